#pragma once
// The page "Marches" (own marches, attacks on the settlement, the guild's rallies and the merged reports of every
// kind), and the page "Join raid", which sends the activity lodge into one chosen rally.

#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "ui/frame/Screen.h"

#include "engine/render/Geometry.h"
#include "engine/text/TextRenderer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {
class GameService;
}

namespace ui {

class TalloryUI;

// The player's guild id; 0 without a profile or a guild.
int PlayerGuild(const TalloryUI& ui);
// The picture of a march's target: site art, legendary creature, the world boss, the raven, or the defender.
void MarchTarget018(TalloryUI& ui, const engine::Rect& r, const protocol::RaidMarch& march);
// Opens the map centred on a march's target.
void FocusMarch018(TalloryUI& ui, const protocol::RaidMarch& march);
// The four raid resources as "N Crowns · N Timber · N Stone · N Food", zeros included.
std::string RaidLootText(const std::vector<int>& amounts);
// The first rule that blocks joining a rally; empty when the player may join.
std::string RallyJoinBlock018(const protocol::RaidMarch* march, int player, int guild, double now, bool complete,
                              bool marching, bool busy);

// One row of the merged reports.
struct MarchReport018 {
    double time = 0;
    std::string title, target, detail;
    std::function<void(const engine::Rect&)> picture;
    std::function<void()> replay;
    bool replayEnabled = false;
    std::optional<std::vector<int>> loot;
};

class JoinRallyScreen final : public Screen {
public:
    explicit JoinRallyScreen(TalloryUI& ui) : ui(ui) {}
    void Draw() override { JoinRallyScreen018(); }

    void JoinMarch018(const std::optional<protocol::RaidMarch>& march);
    void JoinHunt018(const protocol::RealmRally& rally);
    std::optional<protocol::RaidMarch> CurrentJoiningMarch018() const;
    std::string JoiningBlock018(const std::optional<protocol::RaidMarch>& march) const;
    void SendJoiningMarch018();
    void JoinRallyScreen018();

    std::optional<protocol::RaidMarch> joiningMarch018;
    int joiningAccount018 = 0;

    // Where the page's pieces stand on an interface W x H: the column, the panel, the lodge's slots, the guidance
    // line and the lodge strip. A page too short for the line between the slots and the strip keeps it readable
    // there all the same: the line moves up to the strip, the slots give up height for it, and on the shortest
    // pages the strip moves down towards the send buttons.
    struct Layout {
        float cw = 0, L = 0, ph = 0;
        float slotHeight = 0;
        engine::Rect line, strip;
    };
    static Layout Lay(float W, float H);
    // The slots' top, the least height a slot keeps, the height of one line of guidance, and the gaps kept
    // between the line and what lies above and below it.
    static constexpr float kSlotsTop = 300, kLeastSlot = 44, kLineHeight = 26, kGap = 4;

private:
    // A rally is remembered for the account that is signed in now.
    bool Remembered() const;
    // The pieces of the page, top to bottom, in its column `cw` wide from `L`.
    void RallyTarget(float L, float cw, const protocol::RaidMarch& shown,
                     const std::optional<protocol::RaidMarch>& current);
    // The activity lodge's power and five slots; the slots' height.
    void ActiveLodge(core::GameService& game, float L, float cw, float th);
    void SendButtons(const core::GameService& game, float L, float cw, float H, bool allowed);
    void PageLabel(const engine::Rect& r, const std::string& text, float size, engine::TextAlign align);

    TalloryUI& ui;
};

class MarchesScreen final : public Screen {
public:
    MarchesScreen(TalloryUI& ui, JoinRallyScreen& join) : ui(ui), join_(join) {}
    void Draw() override { MarchesScreen018(); }

    void MarchesScreen018();
    void DrawMarchCard018(const protocol::RaidMarch& march);
    void MarchReports018();
    std::vector<MarchReport018> BuildReports() const;

private:
    void Tabs(float L, float cw);
    void MarchList();
    void EmptyList(int guild);
    void Debt();
    void Footer(float L, float R);
    // The pieces of a march card `r`, top to bottom.
    void CardTitle(const engine::Rect& r, const protocol::RaidMarch& march, int self, double now);
    void CardTarget(const engine::Rect& r, const protocol::RaidMarch& march);
    void CardSlots(const engine::Rect& r, const protocol::RaidMarch& march, int self, bool gathering);
    void GatheringFooter(const engine::Rect& r, const protocol::RaidMarch& march, bool party);
    void MarchingFooter(const engine::Rect& r, const protocol::RaidMarch& march, bool defending, double now);
    // The creatures a card under way shows: the player's own squad's when it has one, else the march's; at most
    // five.
    static std::vector<core::ArenaCreature> ShownCreatures(const protocol::RaidMarch& march, int self);
    // Some client holds an action that a join would wait for.
    bool AnyJoinBusy() const;
    void ReportCard(const MarchReport018& row);

    TalloryUI& ui;
    JoinRallyScreen& join_;
};

}  // namespace ui
