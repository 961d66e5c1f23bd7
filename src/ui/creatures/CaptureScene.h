#pragma once
// The capture cut-scene on the page "Capture": the keeper walks into a moonlit glade, offers the creature a gift,
// and the creature takes to the keeper or answers with a comic mishap. It lasts 7.2 seconds, can be skipped and
// replayed, and depends only on its clock. It shows the saved bond of a legendary encounter, from which a complete
// bond is claimed, or follows a capture with shards.

#include "engine/render/Texture.h"
#include "ui/frame/Screen.h"

#include <memory>
#include <optional>
#include <string>

namespace protocol {
struct LegendarySite;
}

namespace ui {
class TalloryUI;
}

namespace ui::creatures {

// The timeline of one showing of the scene.
struct CaptureSequence {
    static constexpr float End = 7.2f;
    bool Welcoming = false;
    float began = 0;
    bool skipped = false;

    float Elapsed(float now) const;
    bool Finished(float now) const { return skipped || Elapsed(now) >= End; }
    void Skip() { skipped = true; }
    int KeeperFrame(float now) const;
    int FireFrame(float now) const;
    static int EffectFrame(float t);
    static float Lift(int id, float t);
    // A complete bond with a won encounter that no claim is busy with can be welcomed.
    static bool CanClaim(int meter, int lastWin, bool busy) { return meter >= 100 && lastWin > 0 && !busy; }
};

// What the creature pages and the scene share: the creature shown and its showing.
struct CaptureState {
    int ritualCreature = -1;
    bool pactCaptureScene018 = false;
    std::optional<CaptureSequence> captureSequence;
    float captureReviewTime = -1;  // a frozen clock; below 0 the unscaled time
};

// The player's saved bond with a legendary creature, from the legend client's last reply; null for none.
const protocol::LegendarySite* LegendProgress(const TalloryUI& ui, int creature);
// Plays the scene for the saved bond of a legendary encounter: welcoming when the bond is complete and won.
void BeginCapture(TalloryUI& ui, CaptureState& state, int creature);
// Plays the scene for a creature just captured with shards.
void BeginCapturedShards018(TalloryUI& ui, CaptureState& state, int id);
// Captures a creature with its shards; on success, and while the player still looks at it, plays the scene.
void CaptureShards018(TalloryUI& ui, const std::shared_ptr<CaptureState>& state, int id);

class CaptureScene final : public Screen {
public:
    CaptureScene(TalloryUI& ui, std::shared_ptr<CaptureState> state) : ui(ui), state_(std::move(state)) {}
    void Draw() override;

    static std::string KeeperPath(int id);
    static int EffectRow(int id);
    static std::string Offer(int id);
    static std::string Reaction(int id);
    static engine::Rect EffectUv(int row, int frame);

private:
    // Where the figures stand in this frame and how far the timeline has run: `sw` wide from `left`, the ground at
    // `gy`, the keeper `kh` tall at `kx`, the creature `cs` tall at `cx`.
    struct Stage {
        int id = -1;
        float now = 0, e = 0;
        bool welcoming = false;
        float sw = 0, left = 0, kh = 0, cs = 0, gy = 0, cx = 0, kx = 0;
        float recoil = 0, bob = 0, lift = 0;  // the keeper's start at a mishap, the idle sway, the mishap's lift
    };

    TalloryUI& ui;
    std::shared_ptr<CaptureState> state_;
    int captureArtId = -1;
    std::shared_ptr<engine::Texture> captureGlade, captureEffects, captureFire, captureKeeper;

    float Clock() const;
    void LoadArt(int id);
    void CaptureText(const engine::Rect& r, const std::string& text, float size, engine::Color colour);
    void CaptureFrame(const engine::Rect& r, const std::shared_ptr<engine::Texture>& sheet, int frame, int columns,
                      int rows);
    void CaptureSpeech(const engine::Rect& r, const std::string& text);
    Stage StageAt(int id, const CaptureSequence& sequence, float now) const;
    void Creature(const Stage& s);
    void Keeper(const Stage& s, int frame);
    void Fire(const Stage& s, int frame);
    void Effect(const Stage& s);
    void Sparkles(const Stage& s);
    void Speech(const Stage& s);
    // The bond the scene shows: a complete one in shard mode, else the legendary site; null for none.
    std::optional<protocol::LegendarySite> Site(int id) const;
    // Shards are counted instead of the bond outside test mode while the pact client has a state.
    bool ShardsShown() const;
    // What stands in for the scene when there is no bond to show or its win is already claimed.
    void Unplayable(bool claimed);
    void TopPanel(int id, const protocol::LegendarySite& site, bool finished);
    void BottomPanel(const protocol::LegendarySite& site, float e, bool finished);
};

}  // namespace ui::creatures
