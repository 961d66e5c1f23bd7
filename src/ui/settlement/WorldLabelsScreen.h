#pragma once
// The world labels: small tags drawn over things of the world view on the home screen, just before the world HUD.
// Buildings show their level or construction timer (with a bar while they build) and a "Full" bubble that collects
// when tapped; deposits show their yield, enemies a health bar, and residents, the guide and the walk target their
// names. It keeps no state: every pass follows the entities and the camera.

#include "ui/frame/Screen.h"
#include "ui/settlement/HudScreen.h"

#include "engine/gui/Gui.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace world {
class WorldView;
struct WorldEntity;
}  // namespace world

namespace ui {

class TalloryUI;

// Where labels went clear of the HUD, by the box each was searched for. An answer holds while the HUD's layout
// stays and its box comes again pass after pass: a camera move or a changed label brings other boxes, which are
// searched anew, and a box that a pass did not ask for is forgotten.
class ClearPlaces {
public:
    using Search = std::function<std::optional<engine::Rect>(engine::Rect)>;
    // Starts a pass over the labels under that HUD layout.
    void BeginPass(const HudScreen::Layout& layout);
    // The remembered answer for the box, or the search's.
    std::optional<engine::Rect> Find(engine::Rect box, const Search& search);
    std::size_t Size() const { return places_.size(); }

private:
    struct Place {
        engine::Rect box;
        std::optional<engine::Rect> clear;
        bool asked = false;
    };
    std::vector<Place> places_;
    HudScreen::Layout layout_;
};

class WorldLabelsScreen : public Screen {
public:
    // Beyond this orthographic size the player has zoomed too far out for labels.
    static constexpr float kMaximumZoom = 38;

    explicit WorldLabelsScreen(TalloryUI& ui) : ui(ui) {}

    void Draw() override;
    // A deposit's label, where this pass drew its letters.
    std::string Labelled(float x, float y) const override;
    // A "Full" bubble that takes a tap, where this pass drew it: the world leaves such a tap to the bubble.
    bool Covers(float x, float y) const override;

    // The units a deposit of that resource yields.
    static int DepositYield(int resource);
    // Whether a label at GUI point (gx, gy) of a W x H interface stays clear of the HUD's bands and the edges.
    static bool InLabelArea(float gx, float gy, float W, float H);
    // Whether a building's storage is full: built, stock at its cap, and it produces something.
    static bool StorageFull(int level, double stock, int capacity, int output);
    // The name tag of a non-building entity: a resident's name gets "  +".
    static std::string NameTag(const world::WorldEntity& entity);
    // A deposit's label box, its letters `letters` wide centred in it, raised until they keep `kBarGap` from
    // every enemy's health bar (GUI rectangles).
    static engine::Rect ClearOfBars(engine::Rect label, float letters, const std::vector<engine::Rect>& bars);
    // What the letters of a deposit's label cover, with their shadow.
    static engine::Rect DepositLetters(engine::Rect label, float letters);
    static bool LettersMeetBars(engine::Rect label, float letters, const std::vector<engine::Rect>& bars);
    // The space kept clear between a label's letters and a health bar above or below them, so that each reads as
    // its own.
    static constexpr float kBarGap = 6;
    static bool LetterMeetsBar(const engine::Rect& letters, const engine::Rect& bar);
    // Where a building's plate goes: where it stands when no HUD button or caption stands on it and it lies within
    // the W units wide screen, else slid sideways by as little as clears it (at most its own width, so it stays by
    // its building); none when nothing clears it. `covers` tells whether the HUD hides a GUI point
    // (`HudScreen::HidesLabels`).
    static std::optional<engine::Rect> ClearOfHud(engine::Rect plate, float W,
                                                  const std::function<bool(float, float)>& covers);

    // Where a "Full" bubble anchored at GUI point `anchor` goes: slid sideways clear of the HUD as a plate is
    // (`ClearOfHud`), so that it is never drawn under a button that takes its taps; none when nothing clears it.
    static std::optional<glm::vec2> BubbleClearOfHud(glm::vec2 anchor, float W,
                                                     const std::function<bool(float, float)>& covers);
    // The same with the places searched by `clear`.
    static std::optional<glm::vec2> BubbleClearOfHud(glm::vec2 anchor, const ClearPlaces::Search& clear);

    // The box of a name tag under GUI point `at`, its letters `letters` wide centred in it, and the ink of those
    // letters with their shadow.
    static engine::Rect NameBox(glm::vec2 at);
    static engine::Rect NameLetters(engine::Rect label, float letters);
    // Where a name tag goes, its letters `letters` wide: slid sideways until no point of its letters' ink lies
    // under the HUD, as a plate is (`ClearOfHud`); none when nothing clears them.
    static std::optional<engine::Rect> NameClearOfHud(engine::Rect label, float letters, float W,
                                                      const std::function<bool(float, float)>& covers);
    static std::optional<engine::Rect> NameClearOfHud(engine::Rect label, float letters,
                                                      const ClearPlaces::Search& clear);

    // The box of a deposit's label under GUI point `at`, for letters `letters` wide centred in it.
    static engine::Rect DepositBox(glm::vec2 at, float letters);
    // Where a deposit's label goes, its letters `letters` wide centred in it: slid sideways clear of the HUD as a
    // plate is (`ClearOfHud`); none when nothing clears them.
    static std::optional<engine::Rect> DepositClearOfHud(engine::Rect label, float letters, float W,
                                                         const std::function<bool(float, float)>& covers);
    // The same with the places searched by `clear`.
    static std::optional<engine::Rect> DepositClearOfHud(engine::Rect label, float letters,
                                                         const ClearPlaces::Search& clear);

private:
    // The GUI point of a world point, or none behind the camera.
    std::optional<glm::vec2> ToGui(const world::WorldView& view, glm::vec3 point) const;
    void Building(const world::WorldView& view, const world::WorldEntity& entity, glm::vec2 at);
    void FullBubble(const world::WorldView& view, const world::WorldEntity& entity, int output);
    // The health bars of the enemies in sight, where `Enemy` draws them.
    std::vector<engine::Rect> EnemyBars(const world::WorldView& view,
                                        const std::vector<world::WorldEntity>& entities) const;
    // Draws a deposit's label and keeps where its letters stand, so that a tap there goes to the deposit even
    // where the deposit itself lies under a HUD button.
    void Deposit(const world::WorldEntity& entity, glm::vec2 at, const std::vector<engine::Rect>& bars);
    // Where an enemy's health bar sits, or none behind the camera.
    std::optional<glm::vec2> BarAnchor(const world::WorldView& view, const world::WorldEntity& entity) const;
    void Enemy(const world::WorldView& view, const world::WorldEntity& entity);
    void Name(const world::WorldEntity& entity, glm::vec2 at);
    // Where a box goes clear of the HUD (`ClearOfHud`), as this pass's labels remember it.
    std::optional<engine::Rect> PlaceClearOfHud(engine::Rect box);

    struct Tag {
        engine::Rect letters;
        std::string entity;
    };

    TalloryUI& ui;
    ClearPlaces places_;
    std::vector<Tag> deposits_;  // the deposits' labels drawn in this pass
    std::vector<engine::Rect> bubbles_;  // the tap areas of the "Full" bubbles drawn in this pass
};

}  // namespace ui
