// The battle result: outcome and trophy, rewards, the damage tabs, tips after a defeat and the way back.

#include "base/Format.h"
#include "base/Grid.h"
#include "base/Rounding.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "ui/creatures/BattleHudScreen.h"
#include "ui/creatures/CreatureDetailScreen018.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using world::BattleController;
using world::BattleUnit;

namespace {

constexpr Color kVeil{.035f, .065f, .14f, .35f};
constexpr Color kOwnDamage{.25f, .69f, 1, 1};
constexpr Color kEnemyDamage{.93f, .35f, .49f, 1};
// A reward row takes 119 but its panel only 113, which leaves 6 between rows; kRewardGap is the
// space between cells side by side.
constexpr float kRewardRow = 119, kRewardCell = 113, kRewardGap = 8, kReplayNote = 35, kImproveRow = 80;
constexpr int kXpCell = 1;

// StatusHeight measures with this style and RewardsTab draws with it. Both must keep using it, or
// the reserved height stops matching the wrapped text.
gui::Style StatusStyle(const Kit& kit) {
    auto status = kit.Label018(15, TextAlign::MiddleCenter);
    status.wrap = true;
    return status;
}

}  // namespace

// Places up to three equal cells in a row, and centres a last row that is not full. Five rewards
// in a width of 316 give k = 3 and cells 100 wide: the first row starts at x 0, 108 and 216, and
// the second uses 208, so it starts at 54 and 162 with y 119.
std::vector<BattleHudScreen::RewardCell> BattleHudScreen::RewardGrid(std::size_t count, float width) {
    std::vector<RewardCell> cells;
    // With no rewards k would be zero, and the unsigned k - 1 below would wrap to a huge number.
    if (count == 0) return cells;
    const std::size_t k = std::min<std::size_t>(3, count);
    const float d = (width - kRewardGap * static_cast<float>(k - 1)) / static_cast<float>(k);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = i / k, inRow = std::min(k, count - row * k);
        const float used = d * static_cast<float>(inRow) + kRewardGap * static_cast<float>(inRow - 1);
        const float left = (width - used) / 2;
        cells.push_back({left + (d + kRewardGap) * static_cast<float>(i % k), kRewardRow * static_cast<float>(row), d});
    }
    return cells;
}

// The comparisons are exact, so a page name that matches none of them falls through to the general
// label at the end.
std::string BattleHudScreen::BattleReturnLabel018() const {
    const std::string page = ui.BattleReturnPage018();
    if (page == "Climb") return "Back to Climb";
    if (page == "World") return "Back to World Map";
    if (page == "Arena") return "Back to Raids";
    if (page == "Legends") return "Back to Legendary Encounters";
    if (page == "Marches") return "Back to Marches";
    if (page == "Frontier") return "Back to Explore";
    if (page == "World boss") return "Back to World Boss";
    return "Return to Tallory";
}

// Draws the whole result in one pass and needs a battle to exist, since Battle() is dereferenced
// at once. The heights are worked out before anything that depends on them is placed: the layout
// first, then the trophy, the tabs and the panel under them.
void BattleHudScreen::BattleResult018() {
    auto& battle = *Battle();
    const bool won = battle.Phase == BattleController::Won;
    const bool boss = battle.WorldBossReplay();
    {
        const gui::PixelScope pixels;
        gui::FillRect({0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())},
                      kVeil);
    }
    ui.kit.FrameBand018({b_ + 16, 15, c_ - 32, 48});
    ui.kit.Label({b_ + 32, 22, c_ - 64, 32}, EncounterHeading(battle.Encounter),
                 ui.kit.Label018(17, TextAlign::MiddleCenter));
    const float H = ui.layout.H;
    // The 28 is the panel's inner margin, 14 above and 14 below, which the scroll area takes off
    // again. The second height, passed to ResultLayout, leaves out the defeat tips.
    const float wanted = RewardsTabHeight(won, boss) + 28;
    const ResultPlaces places = ResultLayout(H, c_, wanted, RewardsTabHeight(won, boss, false) + 28);
    Trophy(won, boss, places);
    // Tabs may change battleResultTab018, so it runs before the panel's height and content are
    // chosen; a pressed tab then shows in the same pass.
    Tabs(won, boss, places.tabs);

    const float top = places.tabs + kPanelUnderTabs, room = H - top - kFootButtons;
    // The rewards tab is short and fixed; its panel ends where its rows end instead of leaving a blank field.
    const float height = battleResultTab018 == 0 ? std::min(room, wanted) : room;
    ui.kit.ServicePanel018({b_ + 6, top, c_ - 12, height});
    {
        const gui::AreaScope area({b_ + 19, top + 14, c_ - 38, height - 28});
        const gui::LayoutScrollScope scroll(battleResultsScroll018, {.drag = true});
        // The rows inside reserve this same width, c_ - 54, and the text is measured from it, so
        // the numbers have to change together.
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = c_ - 54});
        if (battleResultTab018 == 0) RewardsTab(won, boss);
        else BattleDamageList018();
        gui::Gap(8);
    }

    if (AutoClimbing()) {
        // Rounded up and held at zero: 2.3 seconds left reads as 3, and a moment already past
        // reads as 0 instead of a negative number.
        const double left = std::max(0.0, std::ceil(battle.NextFloorAt - engine::Time::Unscaled()));
        const std::string label = "Next stage in " + std::to_string(static_cast<int>(left)) + "s · Stop Auto";
        ui.kit.Action018({b_ + 25, H - 98, c_ - 50, 29}, label, [this] { StopAutoClimb(); });
    }
    if (ui.kit.GoldAction018({b_ + 25, H - 65, c_ - 50, 50}, BattleReturnLabel018())) LeaveBattleResult();
}

// Makes room for the panel in two steps, first by moving trophy and tabs up, then by making the
// trophy smaller. With H = 800 and c = 400 the start is trophyTop 144, trophy 240 and tabs 408.
// Both steps move the tabs by the same amount as the trophy's lower edge, so the gap of 24 between
// them stays.
BattleHudScreen::ResultPlaces BattleHudScreen::ResultLayout(float H, float c, float wanted, float essential) {
    ResultPlaces p{0.18f * H, std::min(c - 28, 0.3f * H), 0.51f * H};
    const float room = H - p.tabs - kPanelUnderTabs - kFootButtons;
    // The inner max keeps the upper bound from going below zero when the trophy already starts
    // above kTrophyHighest; std::clamp is undefined when its bounds are reversed.
    const float rise = std::clamp(wanted - room, 0.0f, std::max(0.0f, p.trophyTop - kTrophyHighest));
    p.trophyTop -= rise;
    p.tabs -= rise;
    // Only the essential height can shrink the trophy. Defeat tips that still do not fit after the
    // rise are reached by scrolling.
    const float shrink = std::clamp(essential - room - rise, 0.0f, p.trophy * (1 - kSmallestTrophy));
    p.trophy -= shrink;
    p.tabs -= shrink;
    return p;
}

void BattleHudScreen::Trophy(bool won, bool boss, const ResultPlaces& places) {
    const float W = ui.layout.W, H = ui.layout.H;
    const float s = places.trophy, top = places.trophyTop;
    // The texture is loaded on the first draw and kept in the member. While there is no graphics
    // object or the load gives nothing, each pass tries again and draws the heading without the
    // picture.
    if (!battleTrophies018)
        if (auto* graphics = engine::Graphics::Current()) battleTrophies018 = graphics->Textures().Load("Art/UI018/battle-trophies");
    // One image holds both trophies side by side: the left half for a win, the right half for
    // every other outcome, a boss fight that was not won included.
    if (battleTrophies018)
        gui::DrawPicture({W / 2 - s / 2, top, s, s}, *battleTrophies018,
                         {.mode = engine::ScaleMode::ScaleToFit, .uv = {won ? 0.0f : 0.5f, 0, 0.5f, 1}});
    const char* heading = won ? (boss ? "Boss Defeated" : "Victory") : (boss ? "Damage Saved" : "Defeat");
    // A trophy made smaller to give the rewards room takes its heading down with it.
    const float size = (boss ? 23.0f : 35.0f) * s / std::min(c_ - 28, 0.3f * H);
    ui.kit.Heading018(TrophyHeadingBox(W, top, s, size), heading, size, TextAlign::MiddleCenter);
}

Rect BattleHudScreen::TrophyHeadingBox(float W, float top, float s, float size) {
    // The banner of the trophy art is lower than a line of the heading's size: the box keeps the banner's middle
    // and grows to a whole line, so that the heading clips neither accents nor descenders ("Sieg").
    const Rect banner{W / 2 - s / 2 + 17, top + 0.69f * s, s - 34, 0.13f * s};
    // With s = 240 and size = 35 the banner is 31.2 high and the line needs 52.5, so the box
    // starts 10.65 above the banner and ends as far below it.
    const float height = std::max(banner.height, 1.5f * size);
    return {banner.x, banner.y + (banner.height - height) / 2, banner.width, height};
}

void BattleHudScreen::Tabs(bool won, bool boss, float top) {
    // Three tabs and two gaps of 4 fill c_ - 20, which leaves 10 free on either side.
    const float w = (c_ - 28) / 3;
    const char* names[3] = {won || boss ? "Rewards" : "Power Up", "Damage Dealt", "Damage Taken"};
    for (int i = 0; i < 3; ++i) {
        const Rect r{b_ + 10 + (w + 4) * static_cast<float>(i), top, w, 43};
        if (ui.kit.Action018(r, names[i], {}, true, battleResultTab018 == i)) {
            battleResultTab018 = i;
            // The tabs share one scroll position, so without this reset a new tab would open part
            // of the way down.
            battleResultsScroll018 = {0, 0};
        }
    }
}

// The rows drawn here and their conditions are summed up again in RewardsTabHeight; a row added or
// resized in one must follow in the other, or the panel ends too early or too late.
void BattleHudScreen::RewardsTab(bool won, bool boss) {
    auto& battle = *Battle();
    RewardGridRows();
    const std::string text = Locale020::T(battle.Status);
    ui.kit.Label(gui::Reserve(c_ - 54, StatusHeight(text)), text, StatusStyle(ui.kit));
    if (ReplayNote())
        ui.kit.Label(gui::Reserve(c_ - 54, kReplayNote), Locale020::T("Saved result · Replays do not grant rewards again"),
                     ui.kit.Label018(12, TextAlign::MiddleCenter));
    if (won || boss) return;
    BattleImprove018("Train Creatures", "Increase your creatures' levels.", 0, "Creature");
    BattleImprove018("Evolve Creatures", "Use spare duplicates to evolve.", 1, "Creature");
    BattleImprove018("Arrange Squad", "Choose your five-creature formation.", 2, "Formation");
}

// A saved record pays nothing when it is watched again; the replay of the keeper's own fight just paid.
bool BattleHudScreen::ReplayNote() const {
    const auto& battle = *Battle();
    return battle.PvP && !battle.WorldFightReplay();
}

float BattleHudScreen::StatusHeight(const std::string& text) const {
    // The text is measured 12 narrower than the label it is drawn in, so it may wrap sooner here
    // but not later. A measured height of 20 gives the minimum of 38; one of 40 gives 52.
    return std::max(38.0f, gui::MeasureHeight(gui::Content(text), StatusStyle(ui.kit), c_ - 66) + 12);
}

// Adds up what RewardsTab will reserve, plus the closing gap of 8. A win with five rewards, a
// one-line status and no replay note needs 2 * 119 + 38 + 8 = 284; `tips` adds 240 only after a
// defeat outside a boss fight.
float BattleHudScreen::RewardsTabHeight(bool won, bool boss, bool tips) {
    auto& battle = *Battle();
    const std::size_t n = battle.ResultRewards().size();
    const std::size_t k = std::min<std::size_t>(3, n);
    float h = n ? kRewardRow * base::RowsFor(n, k) : 0;
    h += StatusHeight(Locale020::T(battle.Status));
    if (ReplayNote()) h += kReplayNote;
    if (tips && !won && !boss) h += 3 * kImproveRow;
    return h + 8;
}

void BattleHudScreen::RewardGridRows() {
    const auto rows = Battle()->ResultRewards();
    if (rows.empty()) return;
    const float width = c_ - 54;
    const auto cells = RewardGrid(rows.size(), width);
    const std::size_t k = std::min<std::size_t>(3, rows.size());
    const auto label = [] {
        return [](const core::BattleReward018& row) {
            // The negative case is tested first, because a negative number cast to size_t becomes
            // huge and would be taken for an unknown resource. An index past the catalog gets an
            // empty name, so that cell shows its amount alone.
            const std::string name = row.resource < 0 ? "XP"
                                     : static_cast<std::size_t>(row.resource) < core::Catalog::ResourceNames.size()
                                         ? std::string(core::Catalog::ResourceNames[static_cast<std::size_t>(row.resource)])
                                         : std::string();
            return (row.amount >= 0 ? "+" : "") + Grouped(row.amount) + "\n" + Locale020::T(name);
        };
    }();
    auto style = ui.kit.Label018(14, TextAlign::MiddleCenter);
    style.wrap = true;
    for (std::size_t start = 0; start < rows.size(); start += k) {
        // Each row reserves its own line, so the vertical place comes from the layout, and the
        // grid supplies just x and width.
        const Rect line = gui::Reserve(width, kRewardRow);
        for (std::size_t i = start; i < std::min(rows.size(), start + k); ++i) {
            const auto& cell = cells[i];
            const Rect r{line.x + cell.x, line.y, cell.width, kRewardCell};
            ui.kit.ServicePanel018(r);
            const Rect icon{r.x + r.width / 2 - 29, r.y + 7, 58, 55};
            if (rows[i].resource < 0) ui.kit.JournalIcon018(icon, kXpCell);
            else ui.kit.Icon(icon, rows[i].resource);
            ui.kit.Label({r.x + 7, r.y + 65, r.width - 14, 42}, label(rows[i]), style);
        }
    }
}

// Draws one tip. `index` picks the team member whose picture is shown, and the value 1 also marks
// the evolution tip.
void BattleHudScreen::BattleImprove018(const std::string& title, const std::string& detail, int index,
                                       const std::string& page) {
    const Rect r = gui::Reserve(c_ - 54, kImproveRow);
    ui.kit.FrameBand018(r);
    const auto* game = ui.app ? ui.app->Game.get() : nullptr;
    // The two branches differ in value category, so the result is a temporary copy that the
    // reference keeps alive. The team read here therefore stays valid after LeaveBattleResult
    // below.
    const auto& team = game && game->S->team ? *game->S->team : std::vector<int>{};
    // A short team falls back to its last member: index 2 in a team of two gives slot 1. The empty
    // team is caught first, as the clamp's upper bound would be -1; it yields no creature and no
    // picture.
    const int creature = team.empty() ? -1 : team[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(team.size()) - 1))];
    if (creature >= 0) ui.kit.CreaturePicture({r.x + 8, r.y + 9, 58, 61}, creature, 0);
    ui.kit.Label({r.x + 75, r.y + 8, r.width - 145, 31}, Locale020::T(title), ui.kit.Label018(17, TextAlign::MiddleLeft));
    auto small = ui.kit.Label018(12, TextAlign::UpperLeft);
    small.wrap = true;
    ui.kit.Label({r.x + 75, r.y + 37, r.width - 145, 32}, Locale020::T(detail), small);
    if (!ui.kit.Action018({r.x + r.width - 64, r.y + 22, 55, 38}, "Go")) return;
    // The result is left before the tip's page is opened, so that page is the last one asked for.
    LeaveBattleResult();
    ui.Open(page);
    // The formation tip is finished once its page is open, and so is any tip without a creature to
    // select.
    if (page != "Creature" || creature < 0) return;
    ui.nav.Selected = creature;
    // The evolution tip lands on the creature's evolution panel; the others on the top of its page.
    if (auto* detail = static_cast<creatures::CreatureDetailScreen018*>(ui.router.At(Slot::CreatureDetail)))
        detail->creatureFocusEvolution018 = index == 1;
}

void BattleHudScreen::BattleDamageList018() {
    auto& battle = *Battle();
    const bool taken = battleResultTab018 == 2;
    const Rect toggle = gui::Reserve(c_ - 54, 39);
    if (ui.kit.Action018(toggle, battleEnemyStats018 ? "Enemy lineup · Show your squad" : "Your squad · Show enemy lineup")) {
        battleEnemyStats018 = !battleEnemyStats018;
        battleResultsScroll018 = {0, 0};
    }
    std::vector<const BattleUnit*> shown;
    for (const auto& u : battle.Units)
        if (battle.OwnSide(u) != battleEnemyStats018) shown.push_back(&u);
    const auto value = [taken](const BattleUnit* u) { return taken ? u->damageTaken : u->damageDealt; };
    // Stable, so units with equal damage keep their battle order.
    std::stable_sort(shown.begin(), shown.end(), [&](const BattleUnit* a, const BattleUnit* b) { return value(a) > value(b); });
    // Starting at 1 avoids a division by zero in DamageRow when nobody has done or taken damage.
    // With 800 and 200 the bars fill to 1 and 0.25.
    float max = 1;
    for (const auto* u : shown) max = std::max(max, value(u));
    for (const auto* u : shown) DamageRow(*u, value(u), max, !battleEnemyStats018);
}

// `max` must be above zero and no less than `value`, which the caller's loop ensures. The bar uses
// the exact value; just the printed number is rounded.
void BattleHudScreen::DamageRow(const BattleUnit& unit, float value, float max, bool own) {
    const Rect r = gui::Reserve(c_ - 54, 80);
    ui.kit.ServicePanel018(r);
    ui.kit.CreaturePicture({r.x + 8, r.y + 8, 59, 61}, unit.resident, 0);
    ui.kit.Label({r.x + 78, r.y + 8, r.width - 90, 25}, Locale020::F("{0} · Lv {1}", unit.name, Battle()->LevelOf(unit)),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.Bar({r.x + 79, r.y + 41, r.width - 95, 8}, value / max, own ? kOwnDamage : kEnemyDamage);
    ui.kit.Label({r.x + 78, r.y + 51, r.width - 94, 23}, Grouped(base::RoundToInt(value)),
                 ui.kit.Label018(14, TextAlign::MiddleRight));
}

}  // namespace ui
