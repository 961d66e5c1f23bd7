#pragma once
// The tutorial guide: Wrenna coaches the player through the ten founding lessons that the rules engine keeps. She
// says what to do, points at the button to press (every art button reports itself), opens the right place on
// "Show Me", claims a lesson's reward by herself once its objective is met, and stands in a panel over the game
// that keeps the pointer from reaching what lies beneath it.

#include "engine/core/GuiEvent.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Texture.h"
#include "ui/frame/GuideHooks.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class GameService;
}

namespace ui {

class TalloryUI;

// When the guide claims a reward by itself: once when it turns due, never while an action is in flight, and after
// a refusal only once a pause has passed or the player tapped the guide.
class AutoClaim {
public:
    static constexpr double kRetryPause = 10;

    // Whether to claim now.
    bool Due(bool wanted, bool inFlight, double now);
    // The claim was made: accepted (or handed to the server) or refused.
    void Result(bool accepted, double now);
    // The player tapped the guide: a refused claim may be tried again at once.
    void Tap() { retryAt_ = 0; }

private:
    bool sent_ = false;
    double retryAt_ = 0;
};

// The home panel's spot, searched anew only when what it depends on changes: the panel, what it keeps clear, the
// interface's width or the spot it held.
class HomeSpot {
public:
    struct Inputs {
        engine::Rect panel;
        std::vector<engine::Rect> keep;
        float W = 0;
        engine::Rect held;
        float up = 0, down = 0;
        bool operator==(const Inputs&) const = default;
    };
    // The spot of the last search while the inputs are the same, else the search's.
    engine::Rect Find(const Inputs& inputs, const std::function<engine::Rect(const Inputs&)>& search);

private:
    std::optional<Inputs> inputs_;
    engine::Rect spot_;
};

class WrennaGuide018 final : public GuideHooks {
public:
    static constexpr int kFinalStep = 9;
    // The home HUD's chat line and round buttons at the foot of the screen.
    static constexpr float kHomeFoot = 139;

    explicit WrennaGuide018(TalloryUI& owner) : ui(owner) {}

    void UpdateWrenna018() override;
    void WrennaObserve018(const engine::Rect& r, std::string_view key) override;
    void WrennaHighlight018(const engine::Rect& r, std::string_view key) override;
    bool WrennaReturn018(std::string_view key) override;
    void WrennaBegin018() override;
    void WrennaOverlay018() override;
    bool WrennaBlocks018(float x, float y) const override;
    std::optional<engine::Rect> DockedPanel018() const override;
    std::optional<engine::Rect> KeeperRoom018() const override { return keeperRoom_; }
    std::optional<engine::Rect> RoomBuilding018() const override { return keeperRoom_ ? roomBuilding_ : std::nullopt; }

    bool WrennaActive018() const;
    std::string WrennaText018() const;
    std::string WrennaWords018() const;
    bool WrennaMatches018(std::string_view text) const;
    void WrennaGo018();
    void Track();
    float WrennaHeight018(float width) const;
    // The interface area (width, height) that a page keeps while the panel, `below` high, docks at the foot of an
    // area `area` large: the whole width, and the height above the panel, never less than 320.
    static glm::vec2 DockedArea(glm::vec2 area, float below);
    // The top of a panel `height` high on a screen `H` high: `top` when the panel leaves the target (with its
    // arrow) clear, else the side of the target with room for it.
    static float ClearOf(const engine::Rect& target, float top, float height, float H);
    // The card's form and top while a building is placed on a screen `H` high, the full form `full` high and the
    // compact one `compact` high: the full form at `top` while it leaves the band above the placement HUD's foot
    // room for the building, else the compact one, over the HUD's title band where even that one leaves too little.
    struct PlacingCard {
        bool compact = false;
        float top = 0;
    };
    static PlacingCard PlacingSpot(float full, float compact, float top, float H);
    // Where the home screen's panel stands on an interface `W` wide: at `panel`, its lowest spot, when that leaves
    // `keep` clear (rectangles in order of importance: each outweighs all after it; empty ones are skipped), else
    // the spot nearest it, between the HUD's button columns and below its top band, that covers the least of it.
    // The spot it `held` in the last pass is kept while no other covers less. The portrait stands `up` above the
    // panel and `down` below it (none in the compact form, which holds it inside).
    static engine::Rect ClearOnHome(const engine::Rect& panel, const std::vector<engine::Rect>& keep, float W,
                                    const engine::Rect& held = {}, float up = 32, float down = 6);
    // Whether a home panel `width` wide finds a spot beside the keeper, between the HUD's columns, on an interface
    // `W` wide.
    static bool Aside(float width, float W);
    // The keeper's room over the home (`KeeperRoom018`) while the panel's lowest spot is `panel` and its portrait
    // stands `up` above it.
    static std::optional<engine::Rect> KeeperRoom(const engine::Rect& panel, float W, float up);
    // How much a home panel at `panel` covers of `keep` (as weighed by `ClearOnHome`), its portrait `up` above it
    // and `down` below it: 0 when it leaves all of it clear.
    static int HomeCover(const engine::Rect& panel, const std::vector<engine::Rect>& keep, float up, float down);
    // Where the arrow stands by a target: above it pointing down, or beside it pointing across at it.
    enum class ArrowSide { Above, Left, Right };
    struct ArrowSpot {
        engine::Rect at;  // at rest, in the target's units
        ArrowSide side = ArrowSide::Above;
    };
    // The arrow's spot for a target on an interface `W` wide: over the target's middle; else slid along its top;
    // else beside it; the first where `clear` finds no text under the arrow's whole bob. Over the middle when
    // none is clear.
    static ArrowSpot ArrowBy(const engine::Rect& target, float W, const std::function<bool(const engine::Rect&)>& clear);
    // What the home panel leaves clear: the keeper, the lesson's building and the notice, in that order; an empty
    // rectangle for one that is not on the screen.
    std::vector<engine::Rect> HomeKeeps() const;
    // What the last pass's panel covers, its portrait included; none while it is hidden.
    std::optional<engine::Rect> PanelInk018() const;
    // What Wrenna asks for in the squad lesson (step 7): train a creature, then confirm the squad, then fight.
    static std::string SquadLessonText018(const core::GameService& game);

    int wrennaObservedOwner018 = -1;
    int wrennaObservedStep018 = -1;
    int wrennaWorkplace018 = -1;
    bool wrennaDrawing018 = false;
    engine::Rect wrennaPanel018{0, 0, 0, 0};
    engine::Rect wrennaTarget018{0, 0, 0, 0};
    bool wrennaHasTarget018 = false;
    engine::Rect wrennaArrowAt018{0, 0, 0, 0};  // where the last arrow stood at rest, in root units

private:
    // The panel's parts for a panel `width` wide, from its top left corner: the words' column (the portrait to
    // its left), the heading, the words, the action row (from the bottom) and the whole height.
    struct PanelForm {
        float column = 0;
        float headingTop = 0, headingHeight = 0, headingSize = 0;
        float wordsTop = 0, wordsHeight = 0;
        float rowBottom = 0, rowHeight = 0;
        float height = 0;
    };
    // The usual form, or the compact one of a panel docked below a page on a tall screen.
    PanelForm Measure(float width, bool compact) const;
    bool BattleActive() const;
    bool Placing() const;
    bool SetUpPhase() const;
    // The squads clash: the guide stands aside, drawing no panel and keeping no room for one.
    bool Fighting() const;
    std::string TaskText(int step) const;
    std::string DoneText(int step) const;
    std::string FoundingText() const;
    bool MatchesStep(int step, std::string_view text) const;
    void Claim(AutoClaim& guard, bool wanted);
    bool ActionInFlight() const;
    // An action journaled that the server has not answered yet.
    bool ActionUnanswered() const;
    void ActionRow(const engine::Rect& row);
    // Makes room for the docked panel (`DockedArea`).
    void Dock();
    // The interface is taller than wide: there the docked panel takes its compact form.
    bool Tall() const;
    // The keeper's figure on the screen in GUI units, from his feet to over his head; none without a world view,
    // while he is hidden or behind the camera.
    std::optional<engine::Rect> KeeperFigure() const;
    // The building the current lesson is about: the Apothecary while it is built and collected from, the founding
    // objective, else the Manor.
    int LessonBuilding() const;
    // A building's picture on the screen in GUI units; none while it is not built, hidden or behind the camera.
    std::optional<engine::Rect> BuildingFigure(int building) const;
    // A point of the world in GUI units; none behind the camera or without a world view.
    std::optional<glm::vec2> ToGui(glm::vec3 point) const;
    void Approach(const std::string& kind, int index, bool usable, int resource = -1);
    void OpenOrPlace(int building);

    TalloryUI& ui;
    AutoClaim finalClaim_, lessonClaim_;
    // Where the guide last scrolled a page to bring its target into sight: on which opening of a page, for which
    // button, to which position, and whether the player has scrolled it since.
    struct PageScroll {
        int revision = -1;
        std::string key;
        float y = 0;
        bool player = false;
    };
    PageScroll pageScroll_;
    HomeSpot homeSpot_, compactSpot_;  // the home panel's spot in its full and its compact form
    bool homeCompact_ = false;  // the home panel took the compact form to cover less
    std::optional<engine::Rect> keeperRoom_;
    std::optional<engine::Rect> roomBuilding_;  // the lesson's building, when the keeper's room was set
    bool wrennaEnabled018 = true;
    bool arrowInk_ = false;  // this repaint pass records its texts from its start, for the arrow
    bool wrennaPointerCaptured018 = false;
    engine::GuiEventType wrennaPointerEvent018{};
    bool wrennaDocked018 = false;
    bool wrennaCompact018 = false;  // drawn in the compact form, the portrait inside it
    float wrennaFullHeight018 = 0;
    std::shared_ptr<engine::Texture> wrennaArt018;
    std::array<std::shared_ptr<engine::Texture>, 3> wrennaArrow018;  // by `ArrowSide`
};

}  // namespace ui
