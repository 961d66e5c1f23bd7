/*
 * Draws the battle overlay anew each frame and turns its taps into changes on the
 * BattleController. BattleHudMobile() is the entry: it looks up the controller, works out the
 * centred column in b_ and c_, then calls the helpers, which rely on both and use Battle() without
 * a null check of their own. The controller's Phase decides what appears: formation controls, the
 * running fight, or the result page in place of everything else. The screen itself keeps little
 * between frames: the card page, the result view's tab and scroll, the last seen Revision, and the
 * lanes of the damage numbers. UpdateBattleInput018() handles result scrolling and the back key
 * apart from the drawing.
 */
#include "ui/creatures/BattleHudScreen.h"

#include "base/Format.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/climb/ClimbClient.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <glm/geometric.hpp>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;
using world::BattleController;
using world::BattleUnit;

namespace {

// A fight that the server decided is titled by its kind and its opponent; the heading translates both.
struct EncounterKind {
    // The prefix is compared with the raw title and cut off, so it must match it byte for byte,
    // separator and trailing space included. The heading is the key given to Locale020::F, with
    // {0} standing for the opponent.
    std::string_view prefix, heading;
};
constexpr std::array<EncounterKind, 6> kEncounterKinds{{{"MOONLIT CLIMB · ", "MOONLIT CLIMB · {0}"},
                                                        {"WORLD BOSS · ", "WORLD BOSS · {0}"},
                                                        {"LEGENDARY · ", "LEGENDARY · {0}"},
                                                        {"EXPEDITION · ", "EXPEDITION · {0}"},
                                                        {"TALLORY RAID · ", "TALLORY RAID · {0}"},
                                                        {"ARENA · ", "ARENA · {0}"}}};
// The climb's opponent is its stage.
constexpr std::string_view kStagePrefix = "STAGE ";

constexpr Color kEnemyBar{.98f, .25f, .32f, 1};
constexpr Color kOwnBar{.42f, .95f, .32f, 1};
constexpr Color kCardHealth{.4f, .92f, .3f, 1};
constexpr Color kSkillBar{.2f, .74f, 1, 1};
constexpr Color kStunned{.8f, .6f, 1, 1};
constexpr Color kBossBar{.85f, .32f, 1, 1};
constexpr Color kEnemyDamage{1, .88f, .4f, 1};
constexpr Color kOwnDamage{1, .52f, .55f, 1};
constexpr Color kTrack{.03f, .05f, .12f, .78f};
constexpr Color kTextShadow{.02f, .04f, .1f, .9f};

// A health or skill bar of plain fills: every bar of the overlay then goes into one draw call.
void FlatBar(const Rect& r, float value, Color colour) {
    // The track reaches one unit beyond the bar on each side, so it shows as a rim even when the
    // bar is full.
    gui::FillRect({r.x - 1, r.y - 1, r.width + 2, r.height + 2}, kTrack, 2);
    // The finite check has to come first, because std::clamp passes NaN through. NaN and
    // infinities draw as an empty bar.
    const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (v > 0) gui::FillRect({r.x, r.y, r.width * v, r.height}, colour, 2);
}

// The battle's line in the player's language. A skill line names a unit and its skill as the rules write them
// ("Gloomfang · Gloomfang Strike"); the unit's name stays and the skill takes its shown name.
std::string StatusLine(const BattleController& battle) {
    // The line is rebuilt for each unit and compared as a whole, since Status carries only text
    // and no reference to the unit that acted. A line that matches no unit is translated as it
    // stands below.
    for (const BattleUnit& unit : battle.Units) {
        // Residents the catalog does not know are passed over before Definition() is asked for
        // them.
        if (!core::MonsterCatalog::Known(unit.resident)) continue;
        const core::MonsterDef& def = core::MonsterCatalog::Definition(unit.resident);
        if (battle.Status == unit.name + " · " + def.SkillName()) {
            return unit.name + " · " + creatures::ShownSkillName(def);
        }
    }
    return Locale020::T(battle.Status);
}

}  // namespace

void AddBattleScreens(TalloryUI& ui) {
    auto hud = std::make_unique<BattleHudScreen>(ui);
    // Review tours leave a finished battle the way the player does.
    ui.review.BindMethod("LeaveBattleResult", [screen = hud.get()](std::span<const ReviewValue>) {
        screen->LeaveBattleResult();
    });
    // The callback above took its raw pointer before this move. Moving the unique_ptr leaves the
    // screen at the same address, so the pointer holds for as long as the router keeps the screen.
    ui.router.Provide(Slot::BattleHud, std::move(hud));
}

// Looked up on every call instead of stored, so no pointer to a controller is kept from one frame
// to the next. The result is null without an app or without a controller in it.
BattleController* BattleHudScreen::Battle() const { return ui.app ? ui.app->Find<BattleController>() : nullptr; }

// Puts back the view state that belongs to one battle. Storing the revision is what stops the
// reset from running again on the next frame, which would undo the player's tab, page and scroll.
void BattleHudScreen::StartFresh(int revision) {
    battleResultTab018 = 0;
    battleSquad = 0;
    battleEnemyStats018 = false;
    battleResultsScroll018 = {0, 0};
    battleRevision018 = revision;
}

glm::vec2 BattleHudScreen::Anchor(glm::vec3 world) const {
    const auto* battle = Battle();
    // At least one pixel each way, so that the projection never gets an empty screen.
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    const glm::vec3 s = battle->Cam.WorldToScreenPoint(world, w, h);
    const auto& m = ui.layout;
    // Screen points count y from the bottom and the interface from the top, hence the flip before
    // the safe-area offset and the scale come off. With h = 1000, s.y = 800, safeY = 40 and scale
    // = 2, y is (1000 - 800 - 40) / 2 = 80.
    return {(s.x - m.safeX) / m.scale, (static_cast<float>(h) - s.y - m.safeY) / m.scale};
}

std::string BattleHudScreen::TimeLeft(float elapsed) {
    // The cast drops the fraction: 75.9 seconds left become 75 and read "01:15". The clamp comes
    // before the cast, so time past the limit stays at zero.
    const int left = static_cast<int>(std::max(0.0f, BattleController::kTimeLimit - elapsed));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", left / 60, left % 60);
    return text;
}

// The pointers lead into the controller's own Units, so callers can change a unit through them.
// They must not be kept past a change to that list, and BottomPanel() gathers them anew each
// frame.
std::vector<BattleUnit*> BattleHudScreen::CardUnits() const {
    std::vector<BattleUnit*> units;
    auto* battle = Battle();
    if (!battle) return units;
    for (auto& u : battle->Units)
        if (!u.enemy) units.push_back(&u);
    // A stable sort leaves units with equal slots in list order, so cards do not swap places
    // between frames.
    if (!battle->PvP)
        std::stable_sort(units.begin(), units.end(), [](const BattleUnit* a, const BattleUnit* b) { return a->slot < b->slot; });
    return units;
}

// ---- the overlay, top to bottom -------------------------------------------------------------------------------------

void BattleHudScreen::BattleHudMobile() {
    auto* battle = Battle();
    if (!battle || !battle->Active()) return;
    // The column is centred and at most kColumn wide: a layout 800 wide gives c_ = 620 and b_ =
    // 90, one 500 wide gives 500 and 0. Both are set before any helper runs, since the helpers
    // place everything by them.
    c_ = std::min(ui.layout.W, kColumn);
    b_ = (ui.layout.W - c_) / 2;
    // Done before the phase is looked at, so that a new battle does not start on the tab, page or
    // scroll of the last one.
    if (battle->Revision != battleRevision018) StartFresh(battle->Revision);
    // This relies on the order of the Phase values: everything after Fighting counts as decided.
    // The return keeps the fight's controls from being drawn or tapped along with the result.
    if (battle->Phase > BattleController::Fighting) {
        BattleResult018();
        return;
    }
    TopBand();
    if (battle->Phase == BattleController::Formation) SidePowers();
    else Timer();
    if (battle->Phase == BattleController::Fighting && AutoClimbing()) AutoClimbStop({b_ + 55, 124, c_ - 110, 32});
    if (battle->WorldBossReplay()) BossBar();
    UnitMarks();
    DamageNumbers();
    BottomPanel();
    BottomButtons();
}

void BattleHudScreen::TopBand() {
    const auto& battle = *Battle();
    const bool formation = battle.Phase == BattleController::Formation;
    // The band is taller in formation because it holds two lines, the fixed title and the
    // encounter below it. In later phases the encounter takes the title's place in a smaller size.
    ui.kit.FrameBand018({b_ + 8, 10, c_ - 16, formation ? 91.0f : 66.0f});
    ui.kit.Heading018({b_ + 29, 19, c_ - 58, 40}, formation ? "Battle Formation" : EncounterHeading(battle.Encounter),
                      formation ? 28.0f : 19.0f, TextAlign::MiddleCenter);
    if (formation)
        ui.kit.Label({b_ + 25, 58, c_ - 50, 27}, EncounterHeading(battle.Encounter),
                     ui.kit.Label018(16, TextAlign::MiddleCenter));
}

// The first matching kind wins. "MOONLIT CLIMB · STAGE 12" leaves "STAGE 12", parses 12 and fills
// "STAGE {0}", so a single translation serves all stages. "ARENA · " followed by a name translates
// the name by itself, and a title without a known prefix is translated whole.
std::string BattleHudScreen::EncounterHeading(std::string_view encounter) {
    for (const EncounterKind& kind : kEncounterKinds) {
        if (!encounter.starts_with(kind.prefix)) continue;
        const std::string_view opponent = encounter.substr(kind.prefix.size());
        int stage = 0;
        // The offset is capped at the opponent's length, so an opponent shorter than the stage
        // prefix gives an empty range, which from_chars reports as an error, and not a pointer
        // past the end.
        const char* digits = opponent.data() + std::min(opponent.size(), kStagePrefix.size());
        const auto [end, error] = std::from_chars(digits, opponent.data() + opponent.size(), stage);
        // The number must run to the very end: "STAGE 12" counts as numbered, while "STAGE 12B"
        // stops at the B and is translated as plain text.
        const bool numbered = opponent.starts_with(kStagePrefix) && error == std::errc() &&
                              end == opponent.data() + opponent.size();
        return Locale020::F(kind.heading, numbered ? Locale020::F("STAGE {0}", stage) : Locale020::T(opponent));
    }
    return Locale020::T(encounter);
}

void BattleHudScreen::SidePowers() {
    const auto& battle = *Battle();
    // Two bands with 8 units at each edge and 8 between them: c_ = 620 gives 298 each, the right
    // one starting 314 units into the column.
    const float w = (c_ - 24) / 2;
    const auto style = ui.kit.Label018(17, TextAlign::MiddleCenter);
    const bool sides = battle.PvP && !battle.WorldFightReplay();  // attackers and defenders of a player's battle
    const std::string own = Locale020::F(sides ? "Attackers {0}" : "Squad {0}", Grouped(battle.SidePower(false)));
    const std::string foe = Locale020::F(sides ? "Defenders {0}" : "Enemy {0}", Grouped(battle.SidePower(true)));
    const Rect left{b_ + 8, 103, w, 42}, right{b_ + 16 + w, 103, w, 42};
    ui.kit.FrameBand018(left);
    ui.kit.Label(left, own, style);
    ui.kit.FrameBand018(right);
    ui.kit.Label(right, foe, style);
}

void BattleHudScreen::Timer() {
    const float W = ui.layout.W;
    // Centred on the whole layout, which is also the column's middle because b_ splits the spare
    // width evenly.
    ui.kit.FrameBand018({W / 2 - 73, 79, 146, 40});
    ui.kit.JournalIcon018({W / 2 - 58, 85, 25, 26}, 0);
    ui.kit.Label({W / 2 - 29, 80, 90, 37}, TimeLeft(Battle()->Elapsed), ui.kit.Label018(23, TextAlign::MiddleCenter));
}

void BattleHudScreen::AutoClimbStop(const Rect& r) {
    ui.kit.Action018(r, "Auto Climb · Stop after this stage", [this] { StopAutoClimb(); });
}

bool BattleHudScreen::AutoClimbing() const {
    const auto* battle = Battle();
    const auto* climb = creatures::Climb018(ui);
    return (battle && battle->AutoClimb) || (climb && climb->Auto);
}

// Ends both chains: the local floors after this one, and the server's climb that goes on while the player is away.
void BattleHudScreen::StopAutoClimb() {
    if (auto* battle = Battle()) battle->AutoClimb = false;
    // The client can be null, and StopAuto() is called only while its own chain runs. Clearing the
    // battle's flag above needs no such test.
    if (auto* climb = creatures::Climb018(ui); climb && climb->Auto) climb->StopAuto();
}

void BattleHudScreen::BossBar() {
    const auto& battle = *Battle();
    // The first enemy in the list is taken as the boss. With no enemy there is no bar at all.
    const auto boss = std::find_if(battle.Units.begin(), battle.Units.end(), [](const BattleUnit& u) { return u.enemy; });
    if (boss == battle.Units.end()) return;
    ui.kit.FrameBand018({b_ + 22, 164, c_ - 44, 51});
    // A maximum of zero would divide by zero, so it shows an empty bar instead.
    ui.kit.Bar({b_ + 38, 173, c_ - 76, 7}, boss->maxHP > 0 ? boss->hp / boss->maxHP : 0, kBossBar);
    // Health below zero reads as 0, and the cast drops fractions: 1234.7 is grouped as 1234.
    const auto grouped = [](float v) { return Grouped(static_cast<long long>(std::max(0.0f, v))); };
    ui.kit.Label({b_ + 32, 184, c_ - 64, 23}, Locale020::F("{0} / {1} HP", grouped(boss->hp), grouped(boss->maxHP)),
                 ui.kit.Label018(13, TextAlign::MiddleCenter));
}

void BattleHudScreen::UnitMarks() {
    auto& battle = *Battle();
    auto* scene = battle.Arena();
    if (!scene) return;
    // Fallen units count too, so the bars keep their width when a unit dies. Up to five own units
    // get wide bars, a larger squad narrow ones.
    int own = 0;
    for (const auto& u : battle.Units) own += u.enemy ? 0 : 1;
    // In a world boss replay the enemy's health is already in BossBar(), so enemies get no mark
    // over the creature.
    const bool boss = battle.WorldBossReplay();
    std::vector<std::pair<const BattleUnit*, glm::vec2>> marks;
    for (const auto& u : battle.Units)
        if (u.Alive() && !(boss && u.enemy))
            marks.emplace_back(&u, Anchor(scene->WorldPosition(u.root) + battle.Cam.Up() * (0.85f * u.visualHeight)));
    // Bars first and words after, so that each kind is one batch.
    for (const auto& [u, p] : marks) {
        const float w = u->enemy || own <= 5 ? 64.0f : 28.0f;
        FlatBar({p.x - w / 2, p.y, w, 6}, u->maxHP > 0 ? u->hp / u->maxHP : 0, u->enemy ? kEnemyBar : kOwnBar);
    }
    auto stunned = ui.kit.Label018(13, TextAlign::MiddleCenter);
    stunned.SetTextColor(kStunned);
    const std::string stunText = Locale020::T("STUNNED");
    for (const auto& [u, p] : marks)
        if (u->stunTurns > 0) ui.kit.Label({p.x - 56, p.y - 24, 112, 22}, stunText, stunned);
    // Names and the stun word use the same strip 24 units above the bar. Names are limited to the
    // formation, where the bars' owners are still being arranged.
    if (battle.Phase == BattleController::Formation) NamePlates(marks);
}

void BattleHudScreen::NamePlates(const std::vector<std::pair<const BattleUnit*, glm::vec2>>& marks) {
    // A name narrowed beside its neighbours is set smaller, down to the least size, before it is shortened.
    constexpr float kSize = 12, kLeastSize = 9, kWidest = 136, kMargin = 2;
    auto style = ui.kit.Label018(kSize, TextAlign::MiddleCenter);
    // The style is captured by reference on purpose: the loop below lowers style.size, and each
    // later measurement, including those made inside FitWithin, must use the new size.
    const auto measure = [&style](std::string_view text) { return gui::MeasureSize(gui::Content(text), style).x; };
    std::vector<Rect> wished;
    for (const auto& [u, p] : marks) {
        const float w = std::min(kWidest, measure(u->name) + 2 * kMargin);
        wished.push_back({p.x - w / 2, p.y - 24, w, 22});
    }
    // The plates come back in the order of the marks, one for each, so the same index serves both
    // lists.
    const std::vector<Rect> plates = PlatesApart(wished);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Rect& plate = plates[i];
        if (plate.width <= 0) continue;
        const std::string& name = marks[i].first->name;
        // The size is set back for each name, as the one before may have shrunk it. It then drops
        // a point at a time until the name fits or reaches 9, and only then does FitWithin have
        // anything to shorten.
        style.size = kSize;
        while (style.size > kLeastSize && measure(name) > plate.width - 2 * kMargin) --style.size;
        ui.kit.Label(plate, FitWithin(name, plate.width - 2 * kMargin, measure), style);
    }
}

std::vector<Rect> BattleHudScreen::PlatesApart(const std::vector<Rect>& wished) {
    const auto sameRow = [](const Rect& a, const Rect& b) {
        // Plates closer than the gap in height count as one row, so plates that would nearly touch
        // from above also make room for each other.
        return a.y < b.y + b.height + kPlateGap && b.y < a.y + a.height + kPlateGap;
    };
    const auto middle = [](const Rect& r) { return r.x + r.width / 2; };
    std::vector<Rect> plates = wished;
    std::vector<bool> shown(wished.size(), true);
    // Twice: the room of a plate that gives way goes to its neighbours.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass starts again from the wished widths. Otherwise a plate narrowed by a neighbour
        // that has since given way could not widen again.
        std::vector<Rect> narrowed = wished;
        for (std::size_t i = 0; i < wished.size(); ++i) {
            float half = wished[i].width / 2;
            for (std::size_t j = 0; j < wished.size(); ++j) {
                if (j == i || !shown[j] || !sameRow(wished[i], wished[j])) continue;
                // The room is what two half plates may share between their middles. It turns
                // negative for plates at the same point, and both of those end with no width.
                const float room = std::abs(middle(wished[i]) - middle(wished[j])) - kPlateGap;
                // The neighbour keeps the half it needs, but at most half the room. With middles
                // 60 apart the room is 56: plates wishing 100 and 40 get halves of 36 and 20, and
                // two wishing 100 get 28 each. Either way the halves add up to 56, which leaves
                // the gap free.
                half = std::min(half, room - std::min(wished[j].width / 2, room / 2));
            }
            narrowed[i] = {middle(wished[i]) - half, wished[i].y, std::max(0.0f, 2 * half), wished[i].height};
        }
        // Plates are dropped only after all widths of the pass are known, so the outcome does not
        // depend on list order within a pass. A dropped plate does not return.
        for (std::size_t i = 0; i < wished.size(); ++i)
            if (shown[i] && narrowed[i].width < kNarrowestPlate) shown[i] = false;
        plates = narrowed;
    }
    // The second pass can still have computed a width for a dropped plate, so it is zeroed here.
    // The entry stays in the list to keep the indices in step.
    for (std::size_t i = 0; i < plates.size(); ++i)
        if (!shown[i]) plates[i].width = 0;
    return plates;
}

void BattleHudScreen::DamageNumbers() {
    const auto& battle = *Battle();
    const float now = static_cast<float>(engine::Time::Elapsed());
    auto style = ui.kit.Label018(21, TextAlign::MiddleCenter);
    style.bold = true;
    // A lane is freed a second after its number was born. One born later than now means that the
    // clock has gone back, and it is dropped as well.
    std::erase_if(lanes_, [now](const Lane& l) { return now - l.born > 1 || now < l.born; });
    for (const auto& d : battle.Damage) {
        const glm::vec2 p = Anchor(d.position);
        // Age drives both movement and fading: over one second the number climbs 50 units and its
        // alpha falls from 1 to 0.
        const float age = std::clamp(now - d.born, 0.0f, 1.0f);
        // Lanes alternate right and left of the spot and each stands higher than the one before.
        const int lane = DamageLane(d, now);
        // Lane 0 stands in the middle, lane 1 is 44 to the right, lane 2 is 44 to the left, and
        // lane 3 is to the right again, 66 units higher than lane 0.
        const float side = lane == 0 ? 0.0f : (lane % 2 == 1 ? 1.0f : -1.0f) * 44;
        const Rect r{p.x - 45 + side, p.y - 50 * age - 22 * static_cast<float>(lane), 90, 30};
        const std::string amount = std::to_string(d.amount);
        style.SetTextColor({kTextShadow.r, kTextShadow.g, kTextShadow.b, kTextShadow.a * (1 - age)});
        // The shadow goes first, so that the coloured number lies over it, and fades at the same
        // rate.
        gui::DrawLabel({r.x + 1, r.y + 2, r.width, r.height}, gui::Content(amount), style);
        Color colour = d.enemy ? kEnemyDamage : kOwnDamage;
        colour.a = 1 - age;
        style.SetTextColor(colour);
        gui::DrawLabel(r, gui::Content(amount), style);
    }
}

int BattleHudScreen::DamageLane(const world::BattleDamage& damage, float now) {
    constexpr float kSameSpot = 0.5f;  // world units between two numbers over one creature
    const auto near = [&](const Lane& l) { return glm::distance(l.position, damage.position) < kSameSpot; };
    // A number already seen is recognised by birth, amount and position and keeps its lane.
    // Without this it would find its own lane taken on the next frame and jump to another.
    for (const Lane& l : lanes_)
        if (l.born == damage.born && l.amount == damage.amount && l.position == damage.position) return l.lane;
    int lane = 0;
    // Tries lanes from 0 upwards and breaks before the increment, so lane holds the free one: with
    // 0 and 2 taken nearby, the result is 1. Numbers at other spots or a second old do not block a
    // lane.
    for (bool taken = true; taken; ++lane) {
        taken = false;
        for (const Lane& l : lanes_)
            if (l.lane == lane && near(l) && now - l.born < 1) taken = true;
        if (!taken) break;
    }
    lanes_.push_back({damage.position, damage.born, damage.amount, lane});
    return lane;
}

void BattleHudScreen::BottomPanel() {
    auto& battle = *Battle();
    const float H = ui.layout.H;
    ui.kit.ServicePanel018({b_ + 3, H - 247, c_ - 6, 239});
    const auto units = CardUnits();
    // Rounds up to pages of five: 11 units give 3 pages. No units still give one page, which keeps
    // the clamp below in a valid range.
    const int pages = std::max(1, static_cast<int>((units.size() + 4) / 5));
    battleSquad = std::clamp(battleSquad, 0, pages - 1);
    std::string hint;
    if (battle.Phase >= BattleController::Fighting) hint = StatusLine(battle);
    else hint = Locale020::T(battle.PvP ? "Recorded formation · Rows are fixed" : "Tap a portrait to change its row.");
    auto style = ui.kit.Label018(14, TextAlign::MiddleCenter);
    style.wrap = true;
    ui.kit.Label({b_ + 22, H - 236, c_ - 44, 39}, hint, style);
    // The pager comes before the cards are picked, so a tap on it already shows the new page in
    // this frame.
    if (pages > 1) Pager(pages);
    // Five cards with gaps of 4 and a margin of 17 at each side: c_ = 620 gives a step of 118 and
    // cards 114 wide.
    const float cw = (c_ - 30) / 5;
    std::vector<std::pair<BattleUnit*, Rect>> cards;
    for (int k = 0; k < 5; ++k) {
        const int index = battleSquad * 5 + k;
        const auto i = static_cast<std::size_t>(index);
        if (i >= units.size()) break;
        cards.emplace_back(units[i], Rect{b_ + 17 + cw * static_cast<float>(k), H - 193, cw - 4, 112});
    }
    Cards(cards);
}

void BattleHudScreen::Pager(int pages) {
    const float top = ui.layout.H - 286;
    // Adding pages first keeps the remainder from going negative: from page 0 of 3 the result is
    // (0 + 3 - 1) % 3 = 2, the last page.
    if (ui.kit.Action018({b_ + 10, top, 42, 31}, "‹")) battleSquad = (battleSquad + pages - 1) % pages;
    ui.kit.FrameBand018({b_ + 58, top, c_ - 116, 31});
    ui.kit.Label({b_ + 58, top, c_ - 116, 31}, Locale020::F("Guild squad {0} / {1}", battleSquad + 1, pages),
                 ui.kit.Label018(14, TextAlign::MiddleCenter));
    if (ui.kit.Action018({b_ + c_ - 52, top, 42, 31}, "›")) battleSquad = (battleSquad + 1) % pages;
}

// The cards layer by layer (taps, frames, pictures, bars, words), so that each layer is one batch.
void BattleHudScreen::Cards(const std::vector<std::pair<BattleUnit*, Rect>>& cards) {
    auto& battle = *Battle();
    const bool fighting = battle.Phase >= BattleController::Fighting;
    for (const auto& [unit, r] : cards)
        if (gui::PushButton(r, gui::Content(), gui::EmptyStyle())) {
            // The same tap means two things: in formation it goes to the unit's row, afterwards to
            // its skill. In a replay's fight it does nothing.
            if (battle.Phase == BattleController::Formation) battle.ToggleRow(*unit);
            else if (!battle.PvP) battle.UseSkill(*unit);
        }
    for (const auto& [unit, r] : cards) ui.kit.ServicePanel018(r);
    for (const auto& [unit, r] : cards) {
        gui::SetTint(unit->Alive() ? Color::White() : Color{.55f, .6f, .7f, .8f});
        ui.kit.CreaturePicture({r.x + 2, r.y + 3, r.width - 4, 70}, unit->resident, 0);
    }
    // The tint stays in force for later drawing, so without this reset the frames, bars and words
    // would take on the last card's shade.
    gui::SetTint(Color::White());
    if (!fighting)
        for (const auto& [unit, r] : cards) ui.kit.FrameBand018({r.x + 3, r.y + 89, r.width - 6, 21});
    for (const auto& [unit, r] : cards) {
        if (!fighting) continue;
        FlatBar({r.x + 6, r.y + 73, r.width - 12, 6}, unit->maxHP > 0 ? unit->hp / unit->maxHP : 0, kCardHealth);
        // The bar fills over the last 8 units of Clock before skillAt: 2 left shows 0.75 and 0
        // left shows full. A longer wait gives a negative value, which FlatBar() draws as empty.
        FlatBar({r.x + 6, r.y + 83, r.width - 12, 4}, 1 - std::max(0.0f, unit->skillAt - battle.Clock) / 8, kSkillBar);
    }
    const auto level = ui.kit.Label018(13, TextAlign::MiddleCenter);
    const auto name = ui.kit.Label018(10, TextAlign::MiddleCenter);
    const auto row = ui.kit.Label018(12, TextAlign::MiddleCenter);
    for (const auto& [unit, r] : cards) {
        if (fighting) {
            ui.kit.Label({r.x + 3, r.y + 90, r.width - 6, 20}, Locale020::F("Lv {0}", battle.LevelOf(*unit)), level);
            continue;
        }
        ui.kit.Label({r.x + 3, r.y + 68, r.width - 6, 17}, unit->name, name);
        ui.kit.Label({r.x + 3, r.y + 89, r.width - 6, 21}, Locale020::T(unit->back ? "Back" : "Front"), row);
    }
}

void BattleHudScreen::BottomButtons() {
    auto& battle = *Battle();
    const float top = ui.layout.H - 66;
    if (battle.Phase == BattleController::Formation) {
        if (ui.kit.Action018({b_ + 17, top, 106, 47}, "‹ Back")) LeaveBattleResult();
        else if (ui.kit.GoldAction018({b_ + 130, top, c_ - 147, 47}, battle.PvP ? "Watch Battle" : "Enter Battle"))
            battle.StartFight();
        return;
    }
    // The label shows the speed in force, not the one that a tap will bring.
    if (ui.kit.Action018({b_ + 16, top, 78, 47}, battle.Speed > 1 ? "2×" : "1×")) battle.Speed = battle.Speed > 1 ? 1 : 2;
    const Rect middle{b_ + 101, top, c_ - 202, 47};
    // A replay has no skills to switch, so a plain caption fills the space of the auto-skill
    // button.
    if (battle.PvP) {
        ui.kit.FrameBand018(middle);
        ui.kit.Label(middle, Locale020::T(battle.Climb ? "Climb Battle" : "Battle Replay"),
                     ui.kit.Label018(14, TextAlign::MiddleCenter));
    } else if (ui.kit.Action018(middle, battle.AutoSkills ? "Auto Skills On" : "Auto Skills Off")) {
        battle.AutoSkills = !battle.AutoSkills;
    }
    if (ui.kit.Action018({b_ + c_ - 94, top, 78, 47}, "Leave")) LeaveBattleResult();
}

// ---- input and leaving ----------------------------------------------------------------------------------------------

void BattleHudScreen::UpdateBattleInput018() {
    auto* battle = Battle();
    if (!battle) return;
    if (battle->Phase >= BattleController::Won && engine::Input::TouchCount() == 1) {
        // A finger's movement is in pixels, so it is divided by the layout scale: 30 pixels at
        // scale 2 scroll 15 units. The floor of 0.1 prevents division by zero, and the scroll
        // stops at 0 on one side only.
        const auto touch = engine::Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Moved)
            battleResultsScroll018.y =
                std::max(0.0f, battleResultsScroll018.y + touch.deltaPosition.y / std::max(ui.layout.scale, 0.1f));
    }
    // The back key leaves in every phase, so it also breaks off a running fight.
    if (engine::Input::BackPressed()) LeaveBattleResult();
}

void BattleHudScreen::LeaveBattleResult() {
    auto* battle = Battle();
    if (!battle) return;
    // The page name is copied before Leave(), so the choice below does not depend on what leaving
    // changes in the battle.
    const std::string page = ui.BattleReturnPage018();
    battle->Leave();
    // Marches has an opening call of its own. An empty name or "World" opens no page, and the call
    // to Leave() is then all that happens.
    if (page == "Marches") ui.ShowMarches();
    else if (!page.empty() && page != "World") ui.Open(page);
}

}  // namespace ui
