/*
 * Draws the page of one building and handles each tap at the call that draws its button. Draw runs
 * Page and then TransferConfirmation, so the dialog for moving a resident lies over the finished
 * page. Page sets id_, limit_ and next_ first, and the section methods read these, so they depend
 * on Page having run before them in the same pass. Every section looks the building up in the live
 * game state again instead of receiving it. Taps either change navigation or send a command to the
 * game service, which may swap the service or its state while the page is still being drawn.
 */
#include "ui/settlement/BuildingScreen018.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/CostGrid.h"
#include "world/PortraitGallery.h"
#include "world/WorldView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using core::Building::Count;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

// Shown power is this figure times the level, so going from level 3 to 4 reads 300 → 400.
constexpr int kTownPower = 100;
constexpr int kPowerIcon = 11, kStorageIcon = 10, kNoWorkerIcon = 6;
// Index of one resident, used both in the state's resident list and for OpenResident.
constexpr int kGrit = 3;
// Greatest width of the page column. Wider windows centre it and narrower ones use their full
// width.
constexpr float kColumn = 620;

std::string T(std::string_view key) { return Locale020::T(key); }
std::string N0(long long v) { return Grouped(v); }

core::GameService& Game(TalloryUI& ui) { return *ui.app->Game; }

// A negative output marks a building that yields no resource. Otherwise output is an index into
// ResourceNames, so callers test this before using it as one.
bool Produces(int id) { return core::Catalog::Buildings[static_cast<std::size_t>(id)].output >= 0; }

// A layout row of that height as wide as the column.
Rect Row(float height) { return gui::Reserve(100, height, {.stretchWidth = true}); }

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

int BuildingScreen018::Clamped(int selected) { return std::clamp(selected, 0, Count - 1); }

// Covers three cases: level 0 or below invites the player to build, a level under the limit shows
// the step ahead, and the rest show MAX. With a limit of 10, level 4 gives "Level 4  to  5" and
// level 10 gives "Level 10 · MAX".
std::string BuildingScreen018::LevelHeading(int level, int limit) {
    if (level <= 0) return T("Establish your Tallory");
    if (level < limit) return Locale020::F("Level {0}  to  {1}", level, std::min(limit, level + 1));
    return Locale020::F("Level {0} · MAX", level);
}

// Level 0 means the building has no place yet, so the same button starts placement. Requirements
// branches on the same test, and the two must agree or the caption would promise the wrong action.
std::string BuildingScreen018::UpgradeCaption(int level, int next) {
    return level == 0 ? std::string("Choose location") : "Upgrade to Level " + std::to_string(next);
}

std::string BuildingScreen018::EffectFigures(long long before, long long after) {
    return N0(before) + "  →  " + N0(after);
}

// A block reason from the game wins over everything else. Without one, any building but the Manor
// still names the Manor level it needs, even when that level has been reached, and only the Manor
// gets the line about all buildings being ready.
std::string BuildingScreen018::ReasonLine(int building, const std::string& block, int requiredManor) {
    if (!block.empty()) return block;
    if (building != core::Building::Manor) return Locale020::F("Requires Tallory Manor {0}", requiredManor);
    return T("All required buildings are ready.");
}

// Share of the work already done, taken from the time left. With finish 100, now 70 and duration
// 120 it gives 1 - 30/120 = 0.75. The floor of 1 on the duration keeps a zero from dividing.
float BuildingScreen018::Progress(double finish, double now, double duration) {
    return static_cast<float>(1 - (finish - now) / std::max(1.0, duration));
}

// The target is tested first, because a building under construction still carries its old level
// and would otherwise show the requirements again.
BuildingScreen018::Body BuildingScreen018::BodyFor(const core::BuildingState& b, int limit) {
    if (b.target >= 1) return Body::InProgress;
    return b.level < limit ? Body::Requirements : Body::FullyUpgraded;
}

// Reads a key such as "role:3:12" as resident 3 and building 12. The whole string must match, so
// "role:3:12x" is refused. The outputs count only when the result is true, since a bad second
// number leaves resident already written. Negative and too large indexes parse as well, which is
// why TransferConfirmation checks the ranges itself.
bool BuildingScreen018::ParseRoleConfirm(const std::string& key, int& resident, int& building) {
    if (!key.starts_with("role:")) return false;
    const char* p = key.data() + 5;
    const char* end = key.data() + key.size();
    auto first = std::from_chars(p, end, resident);
    // The end test has to come before the dereference: for "role:3" the first number stops at the
    // end of the key and there is no character left to compare.
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ':') return false;
    auto second = std::from_chars(first.ptr + 1, end, building);
    return second.ec == std::errc() && second.ptr == end;
}

// ---- drawing pass ---------------------------------------------------------------------------------------------

void BuildingScreen018::Draw() {
    // The methods below follow these pointers without checks of their own, so nothing may be drawn
    // until all three exist.
    if (!ui.app || !ui.app->Game || !ui.app->Game->S) return;
    Page();
    TransferConfirmation();
}

void BuildingScreen018::Page() {
    const float W = ui.layout.W, H = ui.layout.H;
    // The clamp makes the selection usable as an index into the catalog and the building list. As
    // id_ is a copy, a tap on the close button in Header changes navigation without switching
    // buildings halfway through the pass.
    id_ = Clamped(ui.nav.Selected);
    const auto& b = Game(ui).S->buildings.at(static_cast<std::size_t>(id_));
    limit_ = core::GameService::BuildingLimit(id_);
    // At the limit next_ equals the current level, so Effects shows the same figure on both sides
    // of the arrow.
    next_ = std::min(limit_, b.level + 1);
    // The worker list stays open between passes for one building only. Showing another building
    // folds it again.
    if (workerBuilding018 != id_) {
        workerBuilding018 = id_;
        showWorkers018 = false;
    }
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    // A window 1000 wide gives a column of 620 with a margin of 190 on each side, while one 400
    // wide gives 400 and no margin.
    const float f = std::min(W, kColumn), g = (W - f) / 2;
    int resident = 0, building = 0;
    // While a transfer is waiting for an answer the page's controls are off. The scope ends with
    // this method, so the dialog that Draw puts on top afterwards keeps working buttons. The two
    // parsed numbers are not needed here.
    const gui::EnabledScope controls(!ParseRoleConfirm(ui.nav.confirm, resident, building));
    Header({g, 0, f, 93});
    {
        // The area runs from 93, just under the header, to H - 94, which leaves 8 units above the
        // footer frame at H - 86.
        const gui::AreaScope area({g + 14, 93, f - 28, H - 187});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = f - 44});
        Stage();
        Story();
        Effects();
        gui::Gap(10);
        switch (BodyFor(Game(ui).S->buildings.at(static_cast<std::size_t>(id_)), limit_)) {
            case Body::InProgress: Construction(); break;
            case Body::Requirements: Requirements(); break;
            case Body::FullyUpgraded: ui.kit.Text(T("Fully upgraded"), ui.styles.subtitle); break;
        }
        LaggingBuildings();
        Production();
        Shortcuts();
        gui::Gap(15);
    }
    Footer({g, H - 86, f, 81});
}

void BuildingScreen018::Header(const Rect& top) {
    const float f = top.width, g = top.x;
    ui.kit.FrameBand018({g + 5, 20, f - 10, 66});
    const std::string_view name = core::Catalog::Buildings[static_cast<std::size_t>(id_)].name;
    // The heading ends at f - 69 from the column's left edge and the close button starts at f -
    // 61, so the two do not touch.
    ui.kit.Heading018({g + 22, 31, f - 91, 43}, name, f < 510 ? 24.0f : 28.0f, TextAlign::MiddleLeft);
    if (ui.kit.Action018({f + g - 61, 32, 43, 43}, "×")) ui.nav.Back();
}

// One row of 302 is reserved and all parts are placed in it by hand. The ribbon starts at 262 and
// covers the last 10 units of the building art, which ends at 272.
void BuildingScreen018::Stage() {
    const Rect r = Row(302);
    ui.kit.Art018(r, "building-stage", engine::ScaleMode::ScaleAndCrop);
    ui.kit.ArtIn({r.x + .12f * r.width, r.y + 2, .76f * r.width, 270}, true, id_);
    const int level = Game(ui).S->buildings.at(static_cast<std::size_t>(id_)).level;
    ui.kit.Ribbon({r.x, r.y + 262, r.width, 40}, {.04f, .08f, .2f, .8f});
    ui.kit.ShadowText({r.x, r.y + 264, r.width, 36}, LevelHeading(level, limit_), 24, Color::White());
}

void BuildingScreen018::Story() {
    const auto& def = core::Catalog::Buildings[static_cast<std::size_t>(id_)];
    ui.kit.Text(T(def.role), ui.styles.subtitle);
    ui.kit.Text(T(def.description), ui.styles.small);
}

void BuildingScreen018::Effects() {
    const bool produces = Produces(id_);
    // The height follows the number of effect rows: a single row ends at 107 in a panel of 121,
    // and the storage row ends at 163 in a panel of 180.
    const Rect r = Row(produces ? 180 : 121);
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({r.x + 20, r.y + 14, r.width - 40, 36}, "Upgrade Effects", 22);
    const int level = Game(ui).S->buildings.at(static_cast<std::size_t>(id_)).level;
    const Rect row{r.x + 17, r.y + 60, r.width - 34, 47};
    // The cast comes before the multiplication, so the product is formed in long long.
    BuildingEffect018(row, kPowerIcon, "Tallory power", static_cast<long long>(kTownPower) * level,
                      static_cast<long long>(kTownPower) * next_);
    if (produces) {
        const long long capacity = Game(ui).Balance.resourceCapacity;
        BuildingEffect018({row.x, r.y + 116, row.width, 47}, kStorageIcon, "Storage", capacity * level,
                          capacity * next_);
    }
}

void BuildingScreen018::BuildingEffect018(const Rect& r, int icon, std::string_view label, long long before,
                                          long long after) {
    ui.kit.Tile018(r);
    ui.kit.Icon({r.x + 6, r.y + 6, 34, 35}, icon);
    ui.kit.Label({r.x + 47, r.y + 6, .4f * r.width - 38, r.height - 12}, T(label),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    ui.kit.Label({r.x + .42f * r.width, r.y + 5, .56f * r.width, r.height - 10}, EffectFigures(before, after),
                 ui.kit.Label018(18, TextAlign::MiddleRight));
}

void BuildingScreen018::Requirements() {
    auto& game = Game(ui);
    const core::Cost cost = game.BuildCost(id_);
    // The cost grid's height has to be known before the row is reserved, and everything below the
    // grid is shifted by it. With c = 80 the panel is 339 high and the button starts at 270.
    const float c = CreatureCostHeight018(cost);
    const Rect r = Row(c + 259);
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({r.x + 20, r.y + 14, r.width - 40, 36}, "Upgrade requirements", 21);
    const float x = r.x + 20, w = r.width - 40;
    CreatureCost018(ui, {x, r.y + 60, w, c}, cost);
    ui.kit.Label({x, r.y + 65 + c, w, 30},
                 Locale020::F("Time  {0}", Duration(game.BuildSeconds(id_))),
                 ui.kit.Label018(17, TextAlign::MiddleLeft));
    ui.kit.Label({x, r.y + 100 + c, w, 28},
                 Locale020::F("{0} / {1} builders available", game.BuildersAvailable(), game.BuilderTotal()),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    const std::string block = game.BuildBlock(id_);
    gui::Style reason = ui.kit.Label018(14, TextAlign::MiddleLeft);
    reason.wrap = true;
    ui.kit.Label({x, r.y + 134 + c, w, 48}, ReasonLine(id_, block, game.RequiredManor(id_)), reason);
    const int level = game.S->buildings.at(static_cast<std::size_t>(id_)).level;
    const int id = id_;
    // Having no block reason is not enough, because the cost must be payable too.
    const bool enabled = block.empty() && game.CanPay(cost);
    if (ui.kit.GoldAction018({x, r.y + 190 + c, w, 48}, UpgradeCaption(level, next_), {}, enabled)) {
        if (level == 0) {
            // An unbuilt building is not ordered here, as the player first picks its place in the
            // world. If the current world is not a WorldView the cast gives null and the tap does
            // nothing.
            if (auto* view = dynamic_cast<world::WorldView*>(ui.app->World)) view->BeginPlacement(id);
        } else {
            const auto keep = ui.app->Game;  // the command may replace the root's
            keep->Build(id);
        }
    }
}

void BuildingScreen018::Construction() {
    auto& game = Game(ui);
    const core::BuildingState b = game.S->buildings.at(static_cast<std::size_t>(id_));
    const Rect r = Row(237);
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({r.x + 20, r.y + 14, r.width - 40, 36}, "Upgrade in progress", 22);
    ui.kit.Label({r.x + 21, r.y + 57, r.width - 42, 30},
                 Locale020::F("{0} / {1} builders available", game.BuildersAvailable(), game.BuilderTotal()),
                 ui.kit.Label018(17, TextAlign::MiddleLeft));
    ui.kit.Bar({r.x + 21, r.y + 99, r.width - 42, 13}, Progress(b.finish, game.Now, b.duration), TalloryUI::gold);
    ui.kit.Label({r.x + 21, r.y + 120, r.width - 42, 34},
                 Locale020::F("{0} remaining", Duration(b.finish - game.Now)),
                 ui.kit.Label018(20, TextAlign::MiddleCenter));
    // Two equal buttons with margins of 21 and a gap of 8. A panel 576 wide gives 263 each, at 21
    // to 284 and 292 to 555.
    const float bw = (r.width - 50) / 2;
    const int id = id_;
    if (ui.kit.Action018({r.x + 21, r.y + 171, bw, 47}, "Speed-ups")) ui.OpenSpeedups("building", "", id);
    // No chat client counts as not being in a guild, which disables the help button and changes
    // the hint below it.
    const bool guild = ui.app->Chat && ui.app->Chat->InGuild();
    if (ui.kit.Action018({r.x + 29 + bw, r.y + 171, bw, 47}, "Guild Help", {}, guild)) {
        // The tab is set before the page opens, so it is already chosen by then.
        ui.nav.guildTab = "Aid";
        ui.Open("Guild activities");
    }
    ui.kit.Text(T(guild ? "Construction is shared with your guild automatically."
                        : "Join a guild to receive construction help."),
                ui.styles.small);
}

// Lists the buildings whose level is below what ManorRequirement asks at the present Manor level.
// It appears only on the Manor's own page and stops once the Manor is at its limit.
void BuildingScreen018::LaggingBuildings() {
    auto& game = Game(ui);
    const int manor = game.S->buildings.at(core::Building::Manor).level;
    if (id_ != core::Building::Manor || manor >= limit_) return;
    bool heading = false;
    for (int n = 1; n < Count; ++n) {
        const int need = core::GameService::ManorRequirement(n, manor);
        if (game.S->buildings.at(static_cast<std::size_t>(n)).level >= need) continue;
        // Above index 18, a building whose formation number has not been reached yet is left out
        // even if its level is too low. With a FormationTotal of 2, formations 0 and 1 can be
        // listed and formation 2 cannot.
        if (n > 18 && core::GameService::BuildingFormation(n) >= game.FormationTotal()) continue;
        // The heading waits for the first row, so an empty list leaves no lone title.
        if (!heading) {
            ui.kit.Text(T("Required building upgrades"), ui.styles.subtitle);
            heading = true;
        }
        const std::string label = T(core::Catalog::Buildings[static_cast<std::size_t>(n)].name) + " · " +
                                  std::to_string(game.S->buildings.at(static_cast<std::size_t>(n)).level) + " / " +
                                  std::to_string(need);
        // Every row of the list at one caption size: the length rule of a button would switch sizes between
        // names, and a longer translation shrinks to fit instead.
        if (ui.kit.Action018(Row(48), label, {}, true, false, 16)) {
            ui.OpenBuilding(n);
            // The building just opened starts at the top instead of at this list's scroll
            // position, and the return drops the remaining rows of the page being left.
            ui.nav.scroll = {0, 0};
            return;
        }
    }
}

void BuildingScreen018::Production() {
    auto& game = Game(ui);
    const core::BuildingState b = game.S->buildings.at(static_cast<std::size_t>(id_));
    if (!Produces(id_) || b.level < 1) return;
    const int output = core::Catalog::Buildings[static_cast<std::size_t>(id_)].output;
    gui::Gap(10);
    const Rect r = Row(224);
    ui.kit.ServicePanel018(r);
    ui.kit.Heading018({r.x + 20, r.y + 14, r.width - 40, 36}, "Production", 23);
    ui.kit.Icon({r.x + 19, r.y + 66, 68, 68}, output);
    // Only whole units count: a stock of 12.7 shows 12, and 0.9 shows 0 and leaves Collect
    // disabled.
    const auto stock = static_cast<long long>(std::floor(b.stock));
    ui.kit.Label({r.x + 96, r.y + 63, r.width - 110, 32},
                 N0(stock) + " / " + N0(static_cast<long long>(game.Balance.resourceCapacity) * b.level),
                 ui.kit.Label018(23, TextAlign::MiddleLeft));
    const std::string resource = T(core::Catalog::ResourceNames[static_cast<std::size_t>(output)]);
    // Rate is per second, so a rate of 0.5 is shown as 30 per minute.
    ui.kit.Label({r.x + 96, r.y + 98, r.width - 110, 24},
                 Locale020::F("{0} · {1} / minute", resource, base::FormatValue(game.Rate(id_) * 60, "0")),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    ui.kit.Label({r.x + 20, r.y + 133, r.width - 40, 30},
                 T(b.target > 0 ? "Production continues during upgrades."
                                : "Collect stored resources whenever you need them."),
                 ui.kit.Label018(13, TextAlign::MiddleCenter));
    const int id = id_;
    if (ui.kit.GoldAction018({r.x + 20, r.y + 170, r.width - 40, 40}, "Collect", {}, stock > 0)) {
        const auto keep = ui.app->Game;
        keep->Collect(id);
    }
    // Workers fetches the game through ui again instead of taking the reference held here, because
    // Collect may have replaced it.
    Workers();
}

void BuildingScreen018::Workers() {
    const int worker = Game(ui).Worker(id_);
    const Rect r = Row(63);
    ui.kit.ServicePanel018(r);
    if (worker < 0) ui.kit.Icon({r.x + 10, r.y + 12, 41, 41}, kNoWorkerIcon);
    else
        world::PortraitGallery::Draw({r.x + 9, r.y + 7, 49, 49},
                                     core::Catalog::Residents[static_cast<std::size_t>(worker)].sprite);
    ui.kit.Label({r.x + 65, r.y + 8, r.width - 80, 47},
                 Locale020::F("Worker assignment  {0}", showWorkers018 ? "−" : "+"),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    // A button without content or style lies over the whole panel, so a tap anywhere on it toggles
    // the list. The flag flips before the next line reads it.
    if (gui::PushButton(r, gui::Content(), gui::EmptyStyle())) showWorkers018 = !showWorkers018;
    if (showWorkers018) WorkerList();
}

void BuildingScreen018::WorkerList() {
    auto& game = Game(ui);
    const int worker = game.Worker(id_);
    const int id = id_;
    if (worker < 0) ui.kit.Text(T("Automatic production is running."), ui.styles.subtitle);
    else
        ui.kit.Text(Locale020::F("Working: {0}", T(core::Catalog::Residents[static_cast<std::size_t>(worker)].name)),
                    ui.styles.subtitle);
    ui.kit.Text(T("Workers add +50%; specialists add +100% to base output."), ui.styles.small);
    const auto residents = game.S->residents;  // a tap may replace the state
    // The state and the catalog are separate lists, so the index must fit both. The same index is
    // the resident number handed to Transfer.
    for (std::size_t i = 0; i < residents.size() && i < core::Catalog::Residents.size(); ++i) {
        if (!residents[i].recruited) continue;
        const auto& def = core::Catalog::Residents[i];
        std::string label = T(def.name);
        // A resident is a specialist here when the job in the catalog is this very building.
        if (def.job == id) label += T(" · Specialist +100%");
        if (ui.kit.Btn(label)) ui.Transfer(static_cast<int>(i), id);
    }
    if (worker >= 0 && ui.kit.Btn("Release worker")) {
        const auto keep = ui.app->Game;
        // A role of -1 leaves the resident without a building.
        keep->Role(worker, -1);
    }
    const auto& grit = game.S->residents;
    // The size test must precede the indexing. Btn stands last because calling it draws the
    // button, so the offer appears only at the Stoneworks and only while this resident is not
    // recruited.
    if (id == core::Building::Stoneworks && kGrit < static_cast<int>(grit.size()) &&
        !grit[static_cast<std::size_t>(kGrit)].recruited && ui.kit.Btn("Find Grit · Stone specialist"))
        ui.OpenResident(kGrit, false);
}

void BuildingScreen018::Shortcuts() {
    const core::BuildingState b = Game(ui).S->buildings.at(static_cast<std::size_t>(id_));
    if (b.level < 1) return;
    gui::Gap(10);
    const int id = id_;
    // Relies on the hut constants being consecutive: the difference to LanternHut is the hut
    // number, starting at 0. As in the conditions below, Btn comes last so that a button is drawn
    // only for the matching building.
    if (id >= core::Building::LanternHut && id <= core::Building::CrownHut && ui.kit.Btn("Open Training Hut"))
        ui.OpenSentinelHut(id - core::Building::LanternHut);
    if (id == core::Building::Observatory && ui.kit.Btn("Open Research")) {
        // The refresh is requested before the research page opens, and is skipped when the app has
        // no commerce client.
        if (auto* commerce = ui.app->Find<online::CommerceClient>()) commerce->Refresh();
        ui.Open("Research");
    }
    if (id == core::Building::Infirmary && ui.kit.Btn("Open Infirmary")) ui.Open("Infirmary");
    // A negative formation means the building has no creature team, so no button is drawn.
    if (const int lodge = core::GameService::BuildingFormation(id); lodge >= 0 && ui.kit.Btn("Arrange Creature Team"))
        ui.OpenFormation(lodge);
    if (id == core::Building::MoonSummoner && ui.kit.Btn("Summon Creatures")) ui.Open("Summoner");
    if (id == core::Building::Moonwell && ui.kit.Btn("Restore health")) {
        const auto keep = ui.app->Game;
        keep->Heal(true);
    }
    if (id == core::Building::NightMarket && ui.kit.Btn("Open Night Market")) ui.Open("Shop");
}

void BuildingScreen018::Footer(const Rect& bottom) {
    const float g = bottom.x, f = bottom.width, H = ui.layout.H;
    ui.kit.FrameBand018({g + 4, H - 86, f - 8, 81});
    if (ui.kit.Action018({g + 17, H - 69, 102, 48}, "Back")) ui.nav.Back();
    const core::BuildingState b = Game(ui).S->buildings.at(static_cast<std::size_t>(id_));
    const int id = id_;
    // A building at level 0 can be moved while its first construction runs, since its target is
    // then above 0. With neither a level nor a target it has no place to move from, and placement
    // starts from Requirements instead.
    if (ui.kit.Action018({g + f - 222, H - 69, 205, 48}, "Move Building", {}, b.level >= 1 || b.target > 0))
        if (auto* view = dynamic_cast<world::WorldView*>(ui.app->World)) view->BeginPlacement(id);
}

void BuildingScreen018::TransferConfirmation() {
    int resident = 0, building = 0;
    if (!ParseRoleConfirm(ui.nav.confirm, resident, building)) return;
    auto& game = Game(ui);
    const auto& residents = game.S->residents;
    // A key can parse and still name a resident or building that does not exist. It must then be
    // cleared, because Page disables its controls for as long as the key parses, and without a
    // dialog nothing could release them.
    if (resident < 0 || static_cast<std::size_t>(resident) >= residents.size() ||
        static_cast<std::size_t>(resident) >= core::Catalog::Residents.size() || building < 0 || building >= Count) {
        ui.nav.confirm.clear();
        return;
    }
    const int from = residents[static_cast<std::size_t>(resident)].role;
    const float W = ui.layout.W, H = ui.layout.H;
    const float w = std::min(W - 28, 440.0f), h = 210;
    const Rect r{(W - w) / 2, (H - h) / 2, w, h};
    gui::FillRect({0, 0, W, H}, {0, 0, 0, .55f});
    ui.kit.ServicePanel018(r);
    const std::string who = T(core::Catalog::Residents[static_cast<std::size_t>(resident)].name);
    // A role that is not a building index, such as -1, has no catalog entry and takes its wording
    // from RoleName.
    const std::string there = from >= 0 && from < Count ? T(core::Catalog::Buildings[static_cast<std::size_t>(from)].name)
                                                        : T(core::GameService::RoleName(from));
    const std::string here = T(core::Catalog::Buildings[static_cast<std::size_t>(building)].name);
    gui::Style text = ui.kit.Label018(16, TextAlign::MiddleCenter);
    text.wrap = true;
    ui.kit.Label({r.x + 20, r.y + 20, w - 40, 100}, Locale020::F("{0} works at {1}. Move them to {2}?", who, there, here),
                 text);
    // At the full width of 440 each button is 192 wide, at 20 to 212 and 228 to 420, which leaves
    // a gap of 16.
    const float bw = (w - 56) / 2;
    if (ui.kit.GoldAction018({r.x + 20, r.y + 140, bw, 48}, "Confirm")) {
        // Clearing the key first closes the dialog whatever the command does, and the numbers
        // needed for it were already parsed into locals.
        ui.nav.confirm.clear();
        const auto keep = ui.app->Game;
        keep->Role(resident, building);
    }
    if (ui.kit.Action018({r.x + 36 + bw, r.y + 140, bw, 48}, "Cancel")) ui.nav.confirm.clear();
}

}  // namespace ui
