/*
 * Draws one scrolled column between a fixed header and footer, with the body picked from the page
 * name on each draw. The catalogue and the builder list read buildings and lands straight from the
 * game state, while land prices and purchases go through the campaign client, which may be absent.
 * Small static rules turn plain values into status lines, row counts and notes without touching
 * the UI object. Choosing a landscape runs a command on the game, closes the pages and then shows
 * the new home, at once or after the authority client has reported back.
 */
#include "ui/settlement/ConstructionScreen018.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/ServiceControls.h"
#include "world/Art.h"
#include "world/WorldView.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using core::Building::Count;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr int kBuilderArt = 2;
// Serves both as the number of element lands and as the number of parts in a land's price, so the
// price check, the price cells and the land loop all depend on it.
constexpr int kLandCount = 4;
constexpr float kHomeZoom = 19;
constexpr Color kLocked{.46f, .51f, .63f, 1};

std::string T(std::string_view key) { return Locale020::T(key); }
// Takes the next full-width strip of the scrolled column; the cards then place their contents by
// fixed offsets inside the returned rectangle, so a card's height and its offsets must change
// together.
Rect Row(float height) { return gui::Reserve(100, height, {.stretchWidth = true}); }
// The index is not checked here, so callers must pass a catalogue index from 0 to Count - 1.
std::string Name(int building) { return T(core::Catalog::Buildings[static_cast<std::size_t>(building)].name); }

}  // namespace

// ---- rules of the page ----------------------------------------------------------------------------------------

bool ConstructionScreen018::ConstructionPage018(const std::string& page) {
    // The title in Header and the body choice in Draw test for the first two names and treat
    // everything else as the home lands, so a name added here also needs a branch in both.
    return page == "Build" || page == "Builders" || page == "Expansions";
}

// The order of the tests matters. A running construction wins over everything, so a building at
// level 0 with target 1 reads "Level 1" with its remaining time and not a requirement.
std::string ConstructionScreen018::CatalogStatus(int building, int level, int target, double remaining,
                                                 int requiredManor, int manor, int formationTotal) {
    if (target > 0) return Locale020::F("Level {0} · {1}", target, Duration(remaining));
    if (level <= 0) {
        // Only buildings after the Observatory in the catalogue are tied to a squad slot. Slots
        // count from 0, so with a total of 3 the slots 0 to 2 pass and slot 3 is reported as
        // locked, whatever the Manor's level.
        const int lodge = core::GameService::BuildingFormation(building);
        if (building > core::Building::Observatory && lodge >= formationTotal)
            return Locale020::T("Squad slot locked");
        // A requirement that the Manor already meets is no longer one.
        if (manor >= requiredManor) return Locale020::T("Ready to build");
        return Locale020::F("Requires Manor {0}", requiredManor);
    }
    // Reached only by a built building with nothing under way; a level equal to the limit already
    // counts as MAX.
    if (level >= core::GameService::BuildingLimit(building)) return Locale020::F("Level {0} · MAX", level);
    return Locale020::F("Level {0}", level);
}

// With 3 builders, 1 job and 1 land this gives 3 rows, one of them free. With 2 builders and 3
// running works it gives 3, so no running work drops out of the list.
int ConstructionScreen018::BuilderRows(int builders, int jobs, int lands) { return std::max(builders, jobs + lands); }

// LandCard hands in an empty list while there is no campaign state, which fails this test. Passing
// it is also what allows the card to index the four parts directly.
bool ConstructionScreen018::PriceKnown(const std::vector<int>& landCost) { return landCost.size() == kLandCount; }

// The first obstacle found is the one shown. The price comes first because affordability is not
// worked out until it is known, and busy builders hide a lack of resources. An empty note means
// none of the three applies.
std::string ConstructionScreen018::LandNote(bool priceKnown, bool affordable, int buildersAvailable) {
    if (!priceKnown) return "Connecting…";
    if (buildersAvailable == 0) return "All builders are busy";
    return affordable ? std::string() : std::string("More resources needed");
}

// ---- frame ----------------------------------------------------------------------------------------------------

void ConstructionScreen018::Draw() {
    // The header, the footer and the bodies dereference the game and its state without asking
    // again, so nothing may be drawn before this test.
    if (!ui.app || !ui.app->Game || !ui.app->Game->S) return;
    const float W = ui.layout.W, H = ui.layout.H;
    // The page is at most 620 wide and centred: a layout width of 1000 gives m = 620 and a left
    // edge a = 190, while a width of 400 gives m = 400 and a = 0.
    const float m = std::min(W, 620.0f), a = (W - m) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    Header(a, m);
    {
        // The header band ends at 93 and the footer band starts at H - 90. This area runs from 104
        // to H - 101, which leaves 11 free on either side; moving a band means changing these
        // figures too.
        const gui::AreaScope area({a + 13, 104, m - 26, H - 205});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        // The column is 16 narrower than the area, so the rows, which stretch to the column, stay
        // clear of the area's right edge.
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = m - 42});
        const std::string page = ui.Page();
        if (page == "Build") BuildingCatalog018();
        else if (page == "Builders") BuilderJobs018();
        else HomeSelection018();
        gui::Gap(14);
    }
    Footer(a, m);
}

void ConstructionScreen018::Header(float a, float m) {
    const std::string page = ui.Page();
    const char* title = page == "Build" ? "Build Your Tallory" : page == "Builders" ? "Your Builders" : "Choose Your Home";
    ui.kit.FrameBand018({a + 5, 20, m - 10, 73});
    ui.kit.Heading018({a + 22, 36, m - 88, 41}, title, m < 510 ? 26.0f : 30.0f, TextAlign::MiddleLeft);
    if (ui.kit.Action018({a + m - 62, 35, 43, 43}, "×")) ui.nav.Back();
}

void ConstructionScreen018::Footer(float a, float m) {
    const float H = ui.layout.H;
    ui.kit.FrameBand018({a + 4, H - 90, m - 8, 84});
    if (ui.kit.Action018({a + 17, H - 71, 99, 48}, "‹ Back")) ui.nav.Back();
    const std::string page = ui.Page();
    if (page == "Builders") {
        // Without a chat client or outside a guild the button is still drawn, but disabled.
        const bool guild = ui.app->Chat && ui.app->Chat->InGuild();
        if (ui.kit.Action018({a + m - 167, H - 71, 150, 48}, "Guild Aid", {}, guild)) {
            // The tab is set before the page opens so that the guild page can start on it.
            ui.nav.guildTab = "Aid";
            ui.Open("Guild activities");
        }
    } else if (page == "Build") {
        gui::Style note = ui.kit.Label018(13, TextAlign::MiddleLeft);
        note.wrap = true;
        ui.kit.Label({a + 129, H - 73, m - 148, 51}, T("Training huts max 10\nOther buildings max 100"), note);
    } else if (const auto* campaign = ui.app->Find<online::CampaignClient>(); campaign && !campaign->Status.empty()) {
        gui::Style note = ui.kit.Label018(13, TextAlign::MiddleLeft);
        note.wrap = true;
        // On the home lands page the footer carries the campaign client's latest status text; with
        // no client or an empty status the space stays blank.
        ui.kit.Label({a + 129, H - 73, m - 148, 51}, Locale020::T(campaign->Status), note);
    }
}

void ConstructionScreen018::ConstructionSummary018(bool link) {
    const auto& game = *ui.app->Game;
    // The linked form on the catalogue is shorter and gives up label width, 228 instead of 103, to
    // make room for the button at its right edge.
    const Rect r = Row(link ? 94 : 111);
    ui.kit.ServicePanel018(r);
    ui.portraits.HeadArt({r.x + 14, r.y + 15, 61, 61}, kBuilderArt);
    ui.kit.Label({r.x + 83, r.y + 19, r.width - (link ? 228.0f : 103.0f), 30},
                 Locale020::F("{0} / {1} available", game.BuildersAvailable(), game.BuilderTotal()),
                 ui.kit.Label018(20, TextAlign::MiddleLeft));
    ui.kit.Label({r.x + 84, r.y + 52, r.width - 100, 24},
                 T(link ? "Builders" : "Two builders included · Five maximum"),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    if (link && ui.kit.Action018({r.x + r.width - 140, r.y + 25, 124, 45}, "View Builders ›")) ui.Open("Builders");
    gui::Gap(8);
}

// ---- catalogue ------------------------------------------------------------------------------------------------

void ConstructionScreen018::BuildingCatalog018() {
    ConstructionSummary018(true);
    {
        // The row is 62 high and its buttons 51, so the 11 left over serve as the gap to the next
        // row.
        const Rect row = Row(62);
        const float w = (row.width - 8) / 2;
        if (ui.kit.Action018({row.x, row.y, w, 51}, "Choose Home Land")) ui.Open("Expansions");
        // The cast gives null when the current world is not a WorldView, and the press then does
        // nothing.
        if (ui.kit.Action018({row.x + w + 8, row.y, w, 51}, "Roads & Decorations"))
            if (auto* view = dynamic_cast<world::WorldView*>(ui.app->World)) view->BeginGarden();
    }
    if (const Rect row = Row(62); ui.kit.Action018({row.x, row.y, row.width, 51}, "Tallory Layouts"))
        ui.Open("Tallory layouts");
    // Rounds up so that an odd count keeps its last building: 5 buildings give 3 rows, and the
    // third holds index 4 alone because index 5 fails the test in the inner loop.
    for (int r = 0; r < (Count + 1) / 2; ++r) {
        const Rect row = Row(289);
        // Two cards share the width with a gap of 8 between them; the card height of 281 in a row
        // of 289 leaves the same gap below.
        const float c = (row.width - 8) / 2;
        for (int k = 0; k < 2; ++k)
            if (const int i = 2 * r + k; i < Count) CatalogCard({row.x + (c + 8) * static_cast<float>(k), row.y, c, 281}, i);
    }
}

void ConstructionScreen018::CatalogCard(const Rect& r, int building) {
    const auto& game = *ui.app->Game;
    const core::BuildingState b = game.S->buildings.at(static_cast<std::size_t>(building));
    ui.kit.ServicePanel018(r);
    gui::Style name = ui.kit.Label018(19, TextAlign::MiddleCenter);
    name.wrap = true;
    ui.kit.Label({r.x + 10, r.y + 13, r.width - 20, 45}, Name(building), name);
    ui.kit.ArtIn({r.x + 9, r.y + 55, r.width - 18, 148}, true, building);
    ui.kit.Label({r.x + 9, r.y + 204, r.width - 18, 27},
                 CatalogStatus(building, b.level, b.target, b.finish - game.Now, game.RequiredManor(building),
                               game.S->buildings.at(core::Building::Manor).level, game.FormationTotal()),
                 ui.kit.Label018(13, TextAlign::MiddleCenter));
    // Only the caption differs between the three cases; all of them open the same building page.
    // As in the status line, a running construction is tested before the level.
    const char* action = b.target > 0 ? "View Construction" : b.level > 0 ? "Manage" : "Build";
    if (ui.kit.Action018({r.x + 14, r.y + 233, r.width - 28, 36}, action)) ui.OpenBuilding(building);
}

// ---- builders -------------------------------------------------------------------------------------------------

void ConstructionScreen018::BuilderJobs018() {
    ConstructionSummary018(false);
    const auto& game = *ui.app->Game;
    // A building occupies a builder while its target is above 0, a land while its finish lies
    // ahead of the game's clock. Owned lands that are ready stay in the state but are left out
    // here.
    std::vector<int> jobs;
    for (int i = 0; i < Count; ++i)
        if (game.S->buildings.at(static_cast<std::size_t>(i)).target > 0) jobs.push_back(i);
    std::vector<core::ElementLand> lands;
    for (const auto& land : game.S->lands)
        if (land.finish > game.Now) lands.push_back(land);
    const int total = game.BuilderTotal();
    const int busy = static_cast<int>(jobs.size() + lands.size());
    // Jobs fill the first rows, lands follow and free builders come last. With 3 builders, 1 job
    // and 1 land, row 0 is the job, row 1 is land 1 - 1 = 0 and row 2 is free.
    for (int i = 0; i < BuilderRows(total, static_cast<int>(jobs.size()), static_cast<int>(lands.size())); ++i) {
        if (i < static_cast<int>(jobs.size())) JobRow(i, jobs[static_cast<std::size_t>(i)]);
        else if (i < busy) LandRow(i, lands[static_cast<std::size_t>(i) - jobs.size()]);
        else FreeRow(i);
        gui::Gap(8);
    }
    // Slot numbers count from 1 here, unlike the row index above: a total of 2 gives locked
    // builders 3, 4 and 5, and a total of 5 gives none.
    for (int k = total + 1; k <= kMaximumBuilders; ++k) {
        LockedRow(k);
        gui::Gap(8);
    }
}

void ConstructionScreen018::JobRow(int index, int building) {
    const auto& game = *ui.app->Game;
    const core::BuildingState b = game.S->buildings.at(static_cast<std::size_t>(building));
    const Rect r = Row(205);
    ui.kit.ServicePanel018(r);
    ui.kit.Label({r.x + 113, r.y + 15, r.width - 135, 30}, Locale020::F("Builder {0}", index + 1),
                 ui.kit.Label018(23, TextAlign::MiddleLeft));
    ui.kit.ArtIn({r.x + 12, r.y + 15, 92, 123}, true, building);
    ui.kit.Label({r.x + 113, r.y + 50, r.width - 132, 41}, Locale020::F("{0} · Level {1}", Name(building), b.target),
                 ui.kit.Label018(17, TextAlign::MiddleLeft));
    // The floor of 1 keeps a zero duration from dividing by zero. With 30 left of 120 the bar is
    // at 1 - 30 / 120 = 0.75.
    const double d = std::max(1.0, game.BuildDuration(building));
    ui.kit.Bar({r.x + 114, r.y + 101, r.width - 134, 14}, static_cast<float>(1 - (b.finish - game.Now) / d),
               TalloryUI::gold);
    ui.kit.Label({r.x + 113, r.y + 120, r.width - 132, 28},
                 Locale020::F("{0} remaining", Duration(b.finish - game.Now)),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    const float bw = (r.width - 40) / 2;
    if (ui.kit.Action018({r.x + 14, r.y + 154, bw, 39}, "View Construction")) ui.OpenBuilding(building);
    if (ui.kit.Action018({r.x + 26 + bw, r.y + 154, bw, 39}, "Speed-ups")) ui.OpenSpeedups("building", "", building);
}

void ConstructionScreen018::LandRow(int index, const core::ElementLand& land) {
    const auto& game = *ui.app->Game;
    const Rect r = Row(205);
    ui.kit.ServicePanel018(r);
    ui.kit.Label({r.x + 113, r.y + 15, r.width - 135, 30}, Locale020::F("Builder {0}", index + 1),
                 ui.kit.Label018(23, TextAlign::MiddleLeft));
    // Keeps the element within 0 to 3, since it indexes the name table below; a value of 7 would
    // be shown as land 3.
    const int element = std::clamp(land.element, 0, kLandCount - 1);
    HomeTerrain018({r.x + 15, r.y + 24, 87, 104}, element);
    ui.kit.Label({r.x + 113, r.y + 52, r.width - 132, 30},
                 std::string(core::GameService::LandNames[static_cast<std::size_t>(element)]),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    // A land carries its own start, so its full duration is finish - started, again with a floor
    // of 1 for the division.
    ui.kit.Bar({r.x + 114, r.y + 100, r.width - 134, 14},
               static_cast<float>(1 - (land.finish - game.Now) / std::max(1.0, land.finish - land.started)),
               TalloryUI::gold);
    ui.kit.Label({r.x + 113, r.y + 120, r.width - 132, 28},
                 Locale020::F("{0} remaining", Duration(land.finish - game.Now)),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    if (ui.kit.Action018({r.x + 25, r.y + 154, r.width - 50, 39}, "View Home Land")) ui.Open("Expansions");
}

void ConstructionScreen018::FreeRow(int index) {
    const Rect r = Row(139);
    ui.kit.ServicePanel018(r);
    ui.kit.Label({r.x + 113, r.y + 15, r.width - 135, 30}, Locale020::F("Builder {0}", index + 1),
                 ui.kit.Label018(23, TextAlign::MiddleLeft));
    ui.portraits.HeadArt({r.x + 21, r.y + 23, 78, 93}, kBuilderArt);
    ui.kit.Label({r.x + 114, r.y + 47, r.width - 130, 30}, T("Available"), ui.kit.Label018(17, TextAlign::MiddleLeft));
    if (ui.kit.GoldAction018({r.x + 112, r.y + 84, r.width - 130, 40}, "Start Building")) ui.Open("Build");
}

// The number is already the one shown to the player, so nothing is added to it, whereas the other
// rows get an index from 0 and add 1.
void ConstructionScreen018::LockedRow(int number) {
    const Rect r = Row(115);
    ui.kit.ServicePanel018(r);
    gui::SetTint(kLocked);
    ui.portraits.HeadArt({r.x + 16, r.y + 17, 76, 80}, kBuilderArt);
    // The tint stays in force for whatever is drawn next, so it must go back to white before the
    // label and the rows that follow.
    gui::SetTint(Color::White());
    ui.kit.Label({r.x + 108, r.y + 14, r.width - 127, 32}, Locale020::F("Builder {0} · Locked", number),
                 ui.kit.Label018(20, TextAlign::MiddleLeft));
    // The button is permanently disabled and its result is not used.
    ui.kit.Action018({r.x + 108, r.y + 52, r.width - 127, 44}, "Purchase Unavailable", {}, false);
}

// ---- home lands -----------------------------------------------------------------------------------------------

void ConstructionScreen018::HomeSelection018() {
    {
        const Rect row = Row(69);
        gui::Style text = ui.kit.Label018(18, TextAlign::MiddleCenter);
        text.wrap = true;
        ui.kit.Label({row.x, row.y, row.width, 61},
                     T("Choose one landscape. Your buildings, roads and decorations stay in place."), text);
    }
    DefaultHome();
    gui::Gap(9);
    for (int e = 0; e < kLandCount; ++e) {
        LandCard(e);
        gui::Gap(9);
    }
}

void ConstructionScreen018::DefaultHome() {
    // Theme 0 is the home without an element land. It needs no purchase, so its button is disabled
    // only while it is already the current one.
    const int theme = ui.app->Game->S->homeTheme;
    const Rect r = Row(180);
    ui.kit.ServicePanel018(r);
    ui.kit.ArtIn({r.x + 10, r.y + 10, 123, 154}, true, core::Building::Manor);
    ui.kit.Heading018({r.x + 143, r.y + 21, r.width - 160, 33}, "Moonlit Tallory", 23);
    gui::Style text = ui.kit.Label018(15, TextAlign::UpperLeft);
    text.wrap = true;
    ui.kit.Label({r.x + 144, r.y + 64, r.width - 164, 51}, T("Your original home under the moon."), text);
    if (ui.kit.Action018({r.x + 143, r.y + 125, r.width - 163, 40}, theme == 0 ? "Current Home" : "Make This My Home",
                         {}, theme != 0))
        ChooseHome(0);
}

void ConstructionScreen018::LandCard(int element) {
    const auto& game = *ui.app->Game;
    const auto& lands = game.S->lands;
    // A land that is present in the state counts as owned even while it is still being prepared;
    // the finish time tells the two apart below.
    const auto land = std::find_if(lands.begin(), lands.end(), [&](const auto& l) { return l.element == element; });
    const bool owned = land != lands.end();
    // The unowned card is 56 higher to hold the price cells, the unlock button and the note under
    // it.
    const Rect r = Row(owned ? 203 : 259);
    ui.kit.ServicePanel018(r);
    HomeTerrain018({r.x + 13, r.y + 20, 124, owned ? 162.0f : 208.0f}, element);
    ui.kit.Heading018({r.x + 149, r.y + 18, r.width - 166, 39},
                      core::GameService::LandNames[static_cast<std::size_t>(element)], 22);
    const float x = r.x + 149, w = r.width - 166;
    // A land in preparation returns here, before the button that chooses it, so it cannot become
    // the home until its finish time has passed.
    if (owned && land->finish > game.Now) {
        const core::ElementLand copy = *land;
        ui.kit.Label({x, r.y + 67, w, 40},
                     Locale020::F("Preparing · {0}", Duration(copy.finish - game.Now)),
                     ui.kit.Label018(16, TextAlign::MiddleLeft));
        ui.kit.Bar({x, r.y + 117, w, 14},
                   static_cast<float>(1 - (copy.finish - game.Now) / std::max(1.0, copy.finish - copy.started)),
                   TalloryUI::gold);
        ui.kit.Action018({x, r.y + 149, w, 40}, "Builder Working", {}, false);
        return;
    }
    if (owned) {
        // Themes are shifted by one against elements because 0 is the default home: element 2 is
        // theme 3.
        const bool current = game.S->homeTheme == element + 1;
        ui.kit.Label({x, r.y + 72, w, 40}, T("Unlocked"), ui.kit.Label018(17, TextAlign::MiddleLeft));
        if (ui.kit.Action018({x, r.y + 133, w, 45}, current ? "Current Home" : "Make This My Home", {}, !current))
            ChooseHome(element + 1);
        // Nothing may read the game or land references after ChooseHome, since its command may
        // replace the game object they point into.
        return;
    }
    ui.kit.Label({x, r.y + 64, w, 30}, T("Unlock · 24 hours · 1 builder"), ui.kit.Label018(14, TextAlign::MiddleLeft));
    auto* campaign = ui.app->Find<online::CampaignClient>();
    // The price is copied for this draw; a missing client or state gives an empty list, which
    // leads to the loading text and a disabled button.
    const std::vector<int> cost = campaign && campaign->State ? campaign->State->landCost : std::vector<int>{};
    const bool known = PriceKnown(cost);
    bool affordable = false;
    if (known) {
        // Each of the four parts gets a quarter of the width, with its icon above its amount; the
        // part's index selects both.
        const float cell = w / kLandCount;
        for (int part = 0; part < kLandCount; ++part) {
            const float cx = x + cell * static_cast<float>(part);
            ui.kit.Icon({cx, r.y + 101, cell - 4, 40}, part);
            ui.kit.Label({cx, r.y + 145, cell, 24}, Grouped(cost[static_cast<std::size_t>(part)]),
                         ui.kit.Label018(12, TextAlign::MiddleCenter));
        }
        affordable = ServiceControls018::ServiceCanPay018(cost, game.S->wallet, 1);
    } else {
        ui.kit.Label({x, r.y + 107, w, 60}, T("Loading saved costs…"), ui.kit.Label018(16, TextAlign::MiddleCenter));
    }
    const int free = game.BuildersAvailable();
    const bool busy = campaign && campaign->ActionBusy();
    // A purchase needs a client, a known price, enough resources, no action still in flight and a
    // free builder. The call below goes through the client pointer unchecked and relies on a
    // disabled button never reporting a press.
    const bool enabled = campaign && known && affordable && !busy && free > 0;
    if (ui.kit.GoldAction018({x, r.y + 181, w, 43}, busy ? "Saving…" : "Unlock Home Land", {}, enabled))
        campaign->BuyLand(element);
    ui.kit.Label({x, r.y + 225, w, 23}, LandNote(known, affordable, free), ui.kit.Label018(12, TextAlign::MiddleCenter));
}

void ConstructionScreen018::HomeTerrain018(const Rect& r, int element) {
    ui.kit.Tile018(r);
    // The empty tile has been drawn by now, so an element outside 0 to 3 or art that fails to load
    // leaves a plain frame instead of a hole in the card.
    if (element < 0 || element >= kLandCount) return;
    if (auto texture = world::LoadArt("Art/Expansion015/terrain-" + std::to_string(element)))
        gui::DrawPicture({r.x + 4, r.y + 4, r.width - 8, r.height - 8}, *texture,
                         {.mode = engine::ScaleMode::ScaleAndCrop});
}

void ConstructionScreen018::ChooseHome(int theme) {
    const auto game = ui.app->Game;  // kept alive: the command may replace the root's
    // A refused choice leaves the page open and the world untouched.
    if (!game->SelectHome(theme)) return;
    ui.Close();
    auto* authority = ui.app->Find<online::AuthorityClient020>();
    // A game that is not server-owned, or one without an authority client, has no answer to wait
    // for and shows the home straight away.
    if (!game->ServerOwned020() || !authority) {
        ShowNewHome();
        return;
    }
    // The "home" action is journaled; travel (itself an action) waits until the server has answered it.
    authority->BeforeAction([this](bool synced) {
        if (synced) ShowNewHome();
    });
}

void ConstructionScreen018::ShowNewHome() {
    // Asked again because this can run from the callback, later than the draw that checked it.
    if (!ui.app || !ui.app->Game || !ui.app->Game->S) return;
    const auto game = ui.app->Game;
    // Zone 0 is the home. Travel is tried only when away, and if it is refused the world on
    // display is left as it is.
    if (game->S->zone != 0 && !game->Travel(0)) return;
    auto* view = dynamic_cast<world::WorldView*>(ui.app->World);
    if (!view) return;
    view->Rebuild(false);
    // Set after the rebuild, so the new landscape is seen at the fixed home zoom whatever the zoom
    // was before.
    view->Cam.orthographicSize = kHomeZoom;
}

}  // namespace ui
