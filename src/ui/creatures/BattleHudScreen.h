#pragma once
// The battle overlay: over the battle scene it shows the formation before a fight (titles, side powers, the row
// cards and the start button), the running fight (timer, health marks, damage numbers, skill cards, speed and
// auto-skill switches) and, once the scene has decided the battle, the result: trophy, rewards, damage tabs, tips
// after a defeat and the way back to the page the battle came from.

#include "ui/frame/Screen.h"

#include "core/ArenaReply.h"
#include "engine/render/Geometry.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Texture;
}

namespace world {
class BattleController;
struct BattleUnit;
struct BattleDamage;
}  // namespace world

namespace ui {

class TalloryUI;

class BattleHudScreen final : public Screen {
public:
    static constexpr float kColumn = 620;

    explicit BattleHudScreen(TalloryUI& ui) : ui(ui) {}

    void Draw() override { BattleHudMobile(); }
    void Step() override { UpdateBattleInput018(); }
    bool Covers(float, float) const override { return true; }

    void BattleHudMobile();
    void UpdateBattleInput018();
    void LeaveBattleResult();

    // ---- the result ---------------------------------------------------------------------------------------------
    void BattleResult018();
    void BattleDamageList018();
    void BattleImprove018(const std::string& title, const std::string& detail, int index, const std::string& page);
    // The return button's label, by the frame's return page.
    std::string BattleReturnLabel018() const;

    // The cards' units: in a replay the non-enemies in list order, else the own units by slot.
    std::vector<world::BattleUnit*> CardUnits() const;
    // Seconds left as "mm:ss", never below 00:00.
    static std::string TimeLeft(float elapsed);
    // Cells of the reward grid at top `y` in a row `width` wide: each cell's x offset and width, row by row.
    struct RewardCell {
        float x = 0, y = 0, width = 0;
    };
    static std::vector<RewardCell> RewardGrid(std::size_t count, float width);
    // Name plates wished for at these places (one creature each), apart: where plates of a row would meet, each
    // narrows to the room its neighbours leave it; a short name leaves the room it does not need to the longer one
    // beside it. A plate with less room than the narrowest plate gives way (width 0) to those beside it.
    static std::vector<engine::Rect> PlatesApart(const std::vector<engine::Rect>& wished);
    static constexpr float kNarrowestPlate = 30, kPlateGap = 4;
    // The battle's title in the player's language: a server-decided fight's kind and opponent translated apart.
    static std::string EncounterHeading(std::string_view encounter);
    // The outcome heading's box on a screen W units wide with the trophy art s units wide from `top` down, for a
    // heading of that size.
    static engine::Rect TrophyHeadingBox(float W, float top, float s, float size);
    // Where the result's trophy and tabs stand on a screen H units high with a column c wide, when the rewards
    // tab's panel wants `wanted` units, of which `essential` (the rewards and the status) should show whole. The
    // trophy rises towards the title band until the whole panel fits above the buttons at the foot; it shrinks, to
    // half its size at most, only for the essential part.
    struct ResultPlaces {
        float trophyTop = 0, trophy = 0, tabs = 0;
    };
    static ResultPlaces ResultLayout(float H, float c, float wanted, float essential);
    static constexpr float kPanelUnderTabs = 47, kFootButtons = 102, kTrophyHighest = 71, kSmallestTrophy = 0.5f;

    int battleSquad = 0;
    int battleRevision018 = -1;
    int battleResultTab018 = 0;
    bool battleEnemyStats018 = false;
    glm::vec2 battleResultsScroll018{0, 0};
    std::shared_ptr<engine::Texture> battleTrophies018;

private:
    world::BattleController* Battle() const;
    void StartFresh(int revision);
    // Interface point of a stage point (units from the top-left).
    glm::vec2 Anchor(glm::vec3 world) const;

    void TopBand();
    void SidePowers();
    void Timer();
    void AutoClimbStop(const engine::Rect& r);
    // A local auto-climb chain or the climb client's own auto-battle runs.
    bool AutoClimbing() const;
    void StopAutoClimb();
    void BossBar();
    void UnitMarks();
    // The creatures' names over their marks (interface points), in plates that stand apart.
    void NamePlates(const std::vector<std::pair<const world::BattleUnit*, glm::vec2>>& marks);
    void DamageNumbers();
    // The lane of a damage number: 0 for the first at its spot, and the lowest free one for a number that comes
    // while others still rise there, so that none is drawn over another. Kept for each number's life.
    int DamageLane(const world::BattleDamage& damage, float now);
    void BottomPanel();
    void Pager(int pages);
    void Cards(const std::vector<std::pair<world::BattleUnit*, engine::Rect>>& cards);
    void BottomButtons();

    void Trophy(bool won, bool boss, const ResultPlaces& places);
    void Tabs(bool won, bool boss, float top);
    void RewardsTab(bool won, bool boss);
    void RewardGridRows();
    // The rewards tab's height, with the tips after a defeat or without them.
    float RewardsTabHeight(bool won, bool boss, bool tips = true);
    float StatusHeight(const std::string& text) const;
    bool ReplayNote() const;
    void DamageRow(const world::BattleUnit& unit, float value, float max, bool own);

    TalloryUI& ui;
    float b_ = 0, c_ = kColumn;  // the column's left edge and width
    struct Lane {
        glm::vec3 position{0.0f};
        float born = 0;
        int amount = 0;
        int lane = 0;
    };
    std::vector<Lane> lanes_;  // of the damage numbers still rising
};

// Provides the battle HUD to the router.
void AddBattleScreens(TalloryUI& ui);

}  // namespace ui
