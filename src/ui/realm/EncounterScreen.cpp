// The encounter screen's frame and shared squad block, and its three pages: the legendary encounter, the world
// boss and the frontier expeditions.

#include "ui/realm/EncounterScreen.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/Lodges.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

// Stands in for the featured creature while the state lists no sites.
constexpr int kFallbackLegend = 170;
constexpr int kShardsToCapture = 50;
const Color kWhite = Color::White();

// Gives null without an app, so callers have to test the result. The helpers of the legend page
// skip that test because `LegendEncounter018` has made it before calling them.
template <class T>
T* Client(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<T>() : nullptr;
}

// Gives the game only when its state `S` is there too, so a caller that tested the result may read
// `game->S` without a further check.
core::GameService* Game(const TalloryUI& ui) {
    return ui.app && ui.app->Game && ui.app->Game->S ? ui.app->Game.get() : nullptr;
}

bool InGuild(const TalloryUI& ui) { return ui.app && ui.app->Chat && ui.app->Chat->InGuild(); }

// The part of the shard bar to fill: 25 shards give 0.5, an unknown count gives 0. The result is
// not capped here, so 60 shards give 1.2.
float ShardFill(const TalloryUI& ui, int creature) {
    return static_cast<float>(LegendShards(ui, creature).value_or(0)) / kShardsToCapture;
}

// A figure written whole, with thousands separators and never shortened.
std::string Whole(double value) { return Grouped(static_cast<long long>(std::floor(value))); }

// A row of two buttons of equal width; returns which was pressed (0, 1) or -1.
int ButtonPair(TalloryUI& ui, const char* left, bool leftEnabled, const char* right, bool rightEnabled, bool gold) {
    const Rect row = gui::Reserve(0, 52, {.stretchWidth = true});
    // A row 410 wide makes two buttons of 200 with 10 between them.
    const float w = (row.width - 10) / 2;
    int pressed = -1;
    // `gold` changes the look of the left button alone. Both buttons are drawn in each pass,
    // whichever is pressed.
    if (gold ? ui.kit.GoldAction018({row.x, row.y, w, 52}, left, {}, leftEnabled)
             : ui.kit.Action018({row.x, row.y, w, 52}, left, {}, leftEnabled))
        pressed = 0;
    if (ui.kit.Action018({row.x + w + 10, row.y, w, 52}, right, {}, rightEnabled)) pressed = 1;
    return pressed;
}

}  // namespace

// These are the names that `EncounterScreen018` tells apart. A page added here needs its own title
// and branch there too, because a name it doesn't know falls through to the frontier's content.
bool EncounterScreen::EncounterPage018() const {
    const std::string& page = ui.nav.Page;
    return page == "Legends" || page == "World boss" || page == "Frontier";
}

// ---- Frame ----------------------------------------------------------------------------------------------------

void EncounterScreen::EncounterScreen018() {
    // One pass of the frame: background, heading and close button, the scrolled content of the
    // current page, then the bar at the foot. The close button returns early, so the content isn't
    // drawn for a page that has just been left.
    const float W = ui.layout.W, H = ui.layout.H;
    ui.Modal = {0, 0, W, H};
    // Must come before the content, because `FrontierLevel` draws its stepper through the same
    // `controls_`.
    controls_.BeginPass();
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    // The content is a centred column of at most 620: an interface 1000 wide gives `cw` 620 and
    // `L` 190, one 400 wide gives 400 and 0.
    const float cw = std::min(W, 620.0f), L = (W - cw) / 2;
    const std::string& page = ui.nav.Page;
    const char* title = page == "Legends" ? "Legendary Encounters" : page == "World boss" ? "World Boss" : "Explore the Realm";
    ui.kit.Heading018({L + 16, 28, cw - 80, 48}, title, cw < 510 ? 24.0f : 29.0f);
    if (ui.kit.Action018({L + cw - 59, 30, 43, 43}, "×")) {
        ui.nav.Back();
        return;
    }
    {
        // The column starts at 104, under the heading, and ends at H - 98, which is 12 above the
        // band of `BottomBar`. The block closes the scroll scope before the bar is drawn, so the
        // bar stays put while the content scrolls.
        const ScrollColumn column{ui, {L + 12, 104, cw - 24, H - 104 - 98}};
        // Keeps the content at least 19 narrower than the column's own rectangle (cw - 43 against
        // cw - 24), and its width from going below zero on a very narrow interface.
        const gui::ColumnScope inner(gui::EmptyStyle(), {.width = std::max(0.0f, std::min(column.width, cw - 43))});
        if (page == "Legends") LegendEncounter018();
        else if (page == "World boss") WorldBossEncounter018();
        else FrontierContent018();
        gui::Gap(14);
    }
    BottomBar(L, cw);
}

// Asks the controls that were drawn in the pass about this touch and returns their answer
// unchanged.
bool EncounterScreen::TakeScroll(const engine::Touch& touch) {
    return controls_.ScrollServiceControls018(touch, ui.Page());
}

// The bar has Back on each page. Legends then ends with its map button, the world boss has both a
// map button and Reports, and other pages have Reports alone.
void EncounterScreen::BottomBar(float L, float cw) {
    const float H = ui.layout.H;
    ui.kit.FrameBand018({L + 4, H - 86, cw - 8, 82});
    if (ui.kit.Action018({L + 16, H - 69, 100, 48}, "‹ Back")) {
        ui.nav.Back();
        return;
    }
    // Read after the column has run, so a page opened by a button in the content is already the
    // one seen here.
    const std::string page = ui.nav.Page;
    if (page == "Legends") {
        const auto* legends = Client<online::LegendClient>(ui);
        const protocol::LegendarySite* site = nullptr;
        // The saved shards list has no single place to show, so there `site` stays null and the
        // map button is drawn disabled. The same happens when the selected creature has no site in
        // the current state.
        if (legends && legends->State && !ui.nav.realm.legendArchive)
            for (const auto& s : legends->State->sites)
                if (s.creature == ui.nav.realm.legendSelected) {
                    site = &s;
                    break;
                }
        // The coordinates are copied out before the button is asked. The zeros are mere fillers,
        // as the button is disabled without a site.
        const int x = site ? site->x : 0, y = site ? site->y : 0;
        if (ui.kit.Action018({L + cw - 196, H - 69, 180, 48}, "Find on Map", {}, site != nullptr)) EncounterMap018(x, y);
        return;
    }
    if (page == "World boss") {
        const auto* boss = Client<online::WorldBossClient>(ui);
        // A boss counts as live only while `defeated` is 0, the same test that
        // `WorldBossEncounter018` uses to choose between the countdown and the attack buttons.
        const protocol::RealmBoss* live =
            boss && boss->State && boss->State->boss && boss->State->boss->defeated == 0 ? &*boss->State->boss : nullptr;
        const int x = live ? live->x : 0, y = live ? live->y : 0;
        if (ui.kit.Action018({L + cw / 2 - 80, H - 69, 160, 48}, "Locate on Map", {}, live != nullptr)) {
            EncounterMap018(x, y);
            return;
        }
    }
    if (ui.kit.Action018({L + cw - 136, H - 69, 120, 48}, "Reports")) EncounterReports018();
}

// Opens the realm map centred on a tile. The page is opened first and its selection written
// afterwards, so a player, tile, search or drag left from an earlier visit doesn't carry over and
// the new centre and zoom are what stands.
void EncounterScreen::EncounterMap018(int x, int y) {
    ui.Open(Navigation::kWorld);
    RealmSelection& realm = ui.nav.realm;
    realm.realmPlayer = -1;
    realm.realmMode = 0;
    realm.realmTile = {-1, -1};
    realm.realmCentered = true;
    realm.realmDragging = false;
    realm.mapSearchOpen = false;
    realm.mapTargetKind = -1;
    realm.realmCenter = {static_cast<float>(x), static_cast<float>(y)};
    realm.realmZoom = 0.9f;
}

// The tab is chosen before the marches are shown. This one is 2; the Guild Rallies button of the
// boss page sets 1 in the same way.
void EncounterScreen::EncounterReports018() {
    ui.nav.marchTab018 = 2;
    ui.ShowMarches();
}

// An empty text draws no note at all, so callers may pass one without testing it.
void EncounterScreen::Note(const std::string& text) {
    if (!text.empty()) ui.kit.KeeperNote018(text);
}

// ---- Squad block ----------------------------------------------------------------------------------------------

bool EncounterScreen::EncounterSquadReady018() const {
    // Ready means a full squad that is neither marching nor waiting on a formation request. The
    // null test comes first because the later terms read `game`. The legend, the boss and the
    // frontier's fights use this; harvests use `HarvestReady0191`, which looks at another
    // formation.
    const auto* game = Game(ui);
    return game && FullActivitySquad(ui) && !FormationMarching(ui, game->ActivityFormation()) &&
           !FormationRequestBusy(ui);
}

void EncounterScreen::EncounterSquad018() {
    auto* game = Game(ui);
    if (!game) return;
    // The chooser runs before `ActivityFormation` is read, so the power, the tiles and the note
    // below follow a choice it makes in the same pass.
    HuntFormationChooser018(ui);
    {
        const Card card{ui.kit};
        ui.kit.Text(Locale020::F("Your selected squad · {0} power", Amount018(std::to_string(game->ActivityPower()))));
        LodgeTiles(game->ActivityFormation());
    }
    // At most one note shows, and an incomplete squad comes before a marching one.
    if (!FullActivitySquad(ui)) Note(Locale020::T("Arrange five different creatures before dispatching."));
    else if (FormationMarching(ui, game->ActivityFormation()))
        Note(Locale020::T("This squad is marching. Select another ready squad."));
}

// Draws the five creatures of the formation with index `lodge`. The caller must have checked that
// there is a game, since `game->S` is read here without a test.
void EncounterScreen::LodgeTiles(int lodge) {
    auto* game = Game(ui);
    const Rect row = gui::Reserve(0, 96, {.stretchWidth = true});
    // Five tiles with four gaps of 6: a row 524 wide gives tiles of 100.
    const float tw = (row.width - 24) / 5;
    const auto& formations = game->S->formations;
    const auto& monsters = game->S->monsters;
    // Also guards the level text below: without `monsters` the count is 0, each id is turned away
    // as empty, and the missing list is not dereferenced.
    const int count = monsters ? static_cast<int>(monsters->size()) : 0;
    for (int i = 0; i < 5; ++i) {
        const Rect tile{row.x + (tw + 6) * static_cast<float>(i), row.y, tw, row.height};
        ui.kit.Tile018(tile);
        int id = -1;
        // The id stays -1, and the tile reads as empty, when there are no formations, when `lodge`
        // is out of range, or when the team has fewer than i + 1 members.
        if (formations && lodge >= 0 && lodge < static_cast<int>(formations->size())) {
            const auto& team = (*formations)[static_cast<std::size_t>(lodge)].team;
            if (i < static_cast<int>(team.size())) id = team[static_cast<std::size_t>(i)];
        }
        if (id < 0 || id >= count) {
            ui.kit.ShadowText(tile, Locale020::T("Empty"), 12, kWhite);
            continue;
        }
        ui.kit.CreaturePicture({tile.x + 3, tile.y + 3, tw - 6, row.height - 28}, id);
        ui.kit.ShadowText({tile.x, tile.y + row.height - 24, tw, 22},
                          Locale020::F("Lv {0}", std::to_string((*monsters)[static_cast<std::size_t>(id)].level)), 12,
                          kWhite);
    }
}

// ---- Legends --------------------------------------------------------------------------------------------------

void EncounterScreen::LegendEncounter018() {
    auto* legends = Client<online::LegendClient>(ui);
    // This guard covers the whole legend page: `LegendArchive`, `LegendCreature` and
    // `LegendReports` use the client and its state without testing them again, so they must be
    // reached through here.
    if (!legends || !legends->State) {
        ui.kit.Text(legends && !legends->Status.empty() ? Locale020::T(legends->Status)
                                                        : Locale020::T("Finding the featured legendary…"));
        return;
    }
    const auto& s = *legends->State;
    const int featured = s.sites.empty() ? kFallbackLegend : s.sites.front().creature;
    RealmSelection& realm = ui.nav.realm;
    // A negative selection means that none was made yet. `FrontierContent018` also hands over -1
    // when it knows no featured creature, and leaves the choice to this line.
    if (realm.legendSelected < 0) realm.legendSelected = featured;
    {
        const Rect row = gui::Reserve(0, 48, {.stretchWidth = true});
        const float w = (row.width - 10) / 2;
        if (ui.kit.Action018({row.x, row.y, w, 48}, "Featured", {}, true, !realm.legendArchive)) {
            // Going back to this tab also drops a creature picked from the saved shards and
            // selects the featured one. Both tabs scroll to the top, because the position belonged
            // to the other tab's content.
            realm.legendArchive = false;
            realm.legendSelected = featured;
            ui.nav.scroll = {0, 0};
        }
        if (ui.kit.Action018({row.x + w + 10, row.y, w, 48}, "Saved Shards", {}, true, realm.legendArchive)) {
            realm.legendArchive = true;
            ui.nav.scroll = {0, 0};
        }
    }
    ui.kit.Text(RotationLine(s.rotation, legends->Now()));
    // The flag is read after the tab buttons, so a press on a tab shows its content in the same
    // pass.
    if (realm.legendArchive) LegendArchive(featured);
    else LegendCreature(featured);
}

std::string EncounterScreen::RotationLine(const std::optional<protocol::LegendaryRotation>& rotation, double now) {
    // The order decides: a rotation that is waiting says so even if its mode is manual, and the
    // countdown is left for the rest.
    if (rotation && rotation->waiting) return Locale020::T("Next legend arrives after active encounters finish.");
    if (rotation && rotation->mode == "manual") return Locale020::T("Admin featured encounter");
    // Without a schedule from the server the rotation still shows, with nothing left of it.
    const double left = rotation ? std::max(0.0, rotation->nextChange - now) : 0.0;
    // A change that lies 600 after `now` leaves 600; one already past leaves 0 instead of a
    // negative time.
    return Locale020::F("48-hour rotation · {0} remaining", Duration(left));
}

void EncounterScreen::LegendArchive(int featured) {
    Note(Locale020::T("Your creature shards stay saved while a legendary rests. Each victory grants 2 shards. Capture "
                      "from Creatures at 50."));
    const auto* legends = Client<online::LegendClient>(ui);
    // The list is held in a vector of its own, so the loop doesn't walk over the client's state
    // while the buttons are handled.
    const std::vector<protocol::LegendarySite> entries = legends->State->Collection();
    for (const auto& entry : entries) {
        const Rect card = gui::Reserve(0, 120, {.stretchWidth = true});
        ui.kit.ServicePanel018(card);
        ui.kit.CreaturePicture({card.x + 10, card.y + 10, 90, 100}, entry.creature);
        ui.kit.ShadowText({card.x + 110, card.y + 10, card.width - 120, 26}, CreatureName(entry.creature), 17, kWhite,
                          engine::TextAlign::MiddleLeft);
        ui.kit.ShadowText({card.x + 110, card.y + 38, card.width - 120, 22},
                          LegendShardText(ui, entry.creature) + " · " +
                              Locale020::T(entry.creature == featured ? "Featured" : "Resting"),
                          13, kWhite, engine::TextAlign::MiddleLeft);
        ui.kit.Bar({card.x + 110, card.y + 64, card.width - 130, 8}, ShardFill(ui, entry.creature), TalloryUI::gold);
        const int creature = entry.creature;
        // The press only records the choice. The archive is drawn to its end in this pass, and
        // `LegendEncounter018` shows the chosen creature in the next one.
        if (ui.kit.Action018({card.x + 110, card.y + 78, 160, 36}, "View Creature")) {
            ui.nav.realm.legendSelected = creature;
            ui.nav.realm.legendArchive = false;
            ui.nav.scroll = {0, 0};
        }
        gui::Gap(8);
    }
}

// Draws one creature's page: stage, shards, then the challenge if it is the featured one, or a
// note that it rests. The capture button, the collection button and the past battles follow for
// both.
void EncounterScreen::LegendCreature(int featured) {
    auto* legends = Client<online::LegendClient>(ui);
    // The selected creature may have no progress entry in the client's state; the page then shows
    // a waiting text instead of reading through null.
    const protocol::LegendarySite* found = legends->Progress(ui.nav.realm.legendSelected);
    if (!found) {
        ui.kit.Text(Locale020::T("Your saved encounter is reconnecting."));
        return;
    }
    const protocol::LegendarySite s = *found;  // the buttons below may replace the state
    const bool isFeatured = s.creature == featured;
    LegendStage(s.creature);
    LegendShardCard(s, isFeatured);
    if (isFeatured) LegendChallenge(s);
    else Note(Locale020::T("Resting until a future rotation. Your shards and earned capture scene are saved."));
    // The capture scene is offered only after a win. `MeetButton` is true once the scene has been
    // started, and the rest of the page is then left out.
    if (s.last_win > 0 && MeetButton(s.creature)) return;
    Note(Locale020::T("Each victory grants 2 creature shards. Capture at 50 shards from Creatures. Four encounters per "
                      "creature daily, resetting at midnight UTC."));
    if (ui.kit.Btn("Open Creature Collection")) {
        const int creature = s.creature;
        ui.Open("Creature");
        // The creature is selected after the page is opened, in the same order as on the Arena
        // page.
        ui.nav.Selected = creature;
        return;
    }
    if (!legends->Status.empty()) ui.kit.Text(Locale020::T(legends->Status), ui.styles.small);
    LegendReports(s.creature);
}

void EncounterScreen::LegendStage(int creature) {
    // The heights add up within the 230: the picture takes 10 to 190 and the ribbon with the name
    // 192 to 224.
    const Rect stage = gui::Reserve(0, 230, {.stretchWidth = true});
    ui.kit.Art018(stage, "building-stage", engine::ScaleMode::ScaleAndCrop);
    ui.kit.CreaturePicture({stage.x + stage.width / 2 - 90, stage.y + 10, 180, 180}, creature);
    ui.kit.Ribbon({stage.x + 20, stage.y + 192, stage.width - 40, 32}, {.14f, .1f, .23f, .9f});
    ui.kit.ShadowText({stage.x + 20, stage.y + 192, stage.width - 40, 32}, CreatureName(creature), 18,
                      TalloryUI::gold);
}

// The shard count comes from `LegendShards`, while the encounters left today come from the site
// entry `s`.
void EncounterScreen::LegendShardCard(const protocol::LegendarySite& s, bool featured) {
    const Card card{ui.kit};
    ui.kit.Text(Locale020::T("Creature Shards"), ui.styles.subtitle);
    ui.kit.Bar(gui::Reserve(0, 10, {.stretchWidth = true}), ShardFill(ui, s.creature), TalloryUI::gold);
    ui.kit.Text(std::to_string(LegendShards(ui, s.creature).value_or(0)) + "/" + std::to_string(kShardsToCapture));
    ui.kit.Text(Locale020::F("{0} / 4 encounters left today · {1}", std::to_string(s.remaining),
                             Locale020::T(featured ? "Featured" : "Resting")));
}

void EncounterScreen::LegendChallenge(const protocol::LegendarySite& s) {
    auto* legends = Client<online::LegendClient>(ui);
    EncounterSquad018();
    {
        const Card card{ui.kit};
        ui.kit.Text(Locale020::T("Matched Challenge"), ui.styles.subtitle);
        ui.kit.Text(Locale020::T("Scales to your squad’s health and attack. Guild allies can help."));
    }
    // An attack needs a ready squad, no legend action in flight and an encounter left today. The
    // rally needs all of that and a guild as well.
    const bool allowed = EncounterSquadReady018() && !legends->ActionBusy() && s.remaining > 0;
    const int creature = s.creature;
    const int pressed = ButtonPair(ui, s.remaining == 0 ? "Daily limit reached" : "Attack · 30s March", allowed,
                                   "Guild Rally · 60s", allowed && InGuild(ui), true);
    // `ButtonPair` gives 0 for the solo attack and 1 for the rally, so the last argument says
    // whether it is a rally; -1 means that neither was pressed.
    if (pressed >= 0) legends->Act(std::string(online::LegendClient::kStart), creature, 0, pressed == 1);
}

void EncounterScreen::LegendReports(int creature) {
    auto* legends = Client<online::LegendClient>(ui);
    // Copies the first ten reports on this creature, in the order of the state. `Replay` is called
    // inside the loop below, which therefore runs over the copy and not over the client's own
    // list.
    std::vector<protocol::LegendaryReport> reports;
    for (const auto& r : legends->State->reports)
        if (r.creature == creature && reports.size() < 10) reports.push_back(r);
    if (reports.empty()) return;
    ui.kit.Text(Locale020::T("Recent Encounters"), ui.styles.subtitle);
    for (const auto& r : reports) {
        const Rect card = gui::Reserve(0, 76, {.stretchWidth = true});
        ui.kit.ServicePanel018(card);
        ui.kit.CreaturePicture({card.x + 8, card.y + 6, 64, 64}, r.creature);
        // A cancelled encounter is tested before the result, so it reads as returned whatever
        // `win` holds; its replay button is disabled as well.
        ui.kit.ShadowText({card.x + 80, card.y + 8, card.width - 250, 60},
                          Locale020::T(r.cancelled ? "Returned" : r.win ? "Victory" : "Defeat"), 16, kWhite,
                          engine::TextAlign::MiddleLeft);
        const int id = r.id;
        if (ui.kit.Action018({card.x + card.width - 166, card.y + 16, 156, 44}, "Watch Battle", {},
                             !r.cancelled && !legends->ActionBusy()))
            legends->Replay(id);
        gui::Gap(6);
    }
}

bool EncounterScreen::MeetButton(int creature) {
    const std::string label =
        Locale020::F("Meet {0} · {1} Shards", CreatureName(creature), LegendShards(ui, creature).value_or(0));
    // Without a `beginCapture` hook the button is still drawn, but a press does nothing and the
    // result is false, so the caller goes on drawing its page.
    if (!ui.kit.GoldAction018(gui::Reserve(0, 52, {.stretchWidth = true}), label) || !ui.entries.beginCapture)
        return false;
    ui.entries.beginCapture(creature);
    return true;
}

// ---- World boss -----------------------------------------------------------------------------------------------

void EncounterScreen::WorldBossEncounter018() {
    auto* client = Client<online::WorldBossClient>(ui);
    // The stage needs no data from the client, so it is drawn before the check and stands there
    // while the page is still connecting.
    BossStage();
    if (!client || !client->State || !client->State->boss) {
        ui.kit.Text(client && !client->Status.empty() ? Locale020::T(client->Status)
                                                      : Locale020::T("Connecting to the world boss…"));
        return;
    }
    // Copies, so that the drawing below doesn't hold on to the client's state. For the same reason
    // the state is tested again before the reports, after `BossAttack` may have started a march.
    const protocol::RealmBoss boss = *client->State->boss;
    const double nextSpawn = client->State->nextSpawn;
    {
        const Rect bar = gui::Reserve(0, 26, {.stretchWidth = true});
        // The divisor is at least 1, so a maximum of 0 can't divide by zero, and it is a float, so
        // the fraction is kept: 250 of 1000 fills 0.25 of the bar.
        ui.kit.Bar(bar, boss.hp / static_cast<float>(std::max(1, boss.maximum)), {.81f, .15f, .28f, 1});
        ui.kit.ShadowText(bar, Locale020::F("{0} / {1} HP", Whole(boss.hp), Whole(boss.maximum)), 13, kWhite);
    }
    {
        const Card card{ui.kit};
        ui.kit.Text(Locale020::F("{0} Keepers participating · Your damage: {1}", std::to_string(boss.participants),
                                 Whole(boss.contribution)));
    }
    if (boss.defeated != 0)
        ui.kit.Text(
            Locale020::F("Defeated · Next appearance in {0}", Duration(std::max(0.0, nextSpawn - client->Now()))),
            ui.styles.subtitle);
    else
        BossAttack(*client);
    BossRewards();
    Note(Locale020::T("Qualify by dealing damage, alone or in a rally. Rewards arrive once per boss after defeat, even "
                      "while offline. Damage stays saved; your resources are safe if your squad falls."));
    if (!client->Status.empty()) ui.kit.Text(Locale020::T(client->Status), ui.styles.small);
    // `BossBattles` reads the state without a test of its own and relies on this one.
    if (client->State && !client->State->reports.empty()) BossBattles(*client);
    if (ui.kit.Btn("Guild Rallies", {}, InGuild(ui))) {
        ui.nav.marchTab018 = 1;
        ui.ShowMarches();
    }
}

void EncounterScreen::BossStage() {
    const Rect stage = gui::Reserve(0, 250, {.stretchWidth = true});
    ui.kit.Art018(stage, "building-stage", engine::ScaleMode::ScaleAndCrop);
    BossPortrait(ui, {stage.x + stage.width / 2 - 95, stage.y + 6, 190, 190});
    ui.kit.Ribbon({stage.x + 20, stage.y + 196, stage.width - 40, 30}, {.18f, .07f, .28f, .95f});
    ui.kit.ShadowText({stage.x + 20, stage.y + 196, stage.width - 40, 30}, "Quilltory Dreadmaw", 18, TalloryUI::gold);
    ui.kit.ShadowText({stage.x, stage.y + 226, stage.width, 22}, Locale020::T("11 AM & 11 PM · Central Time"), 13,
                      kWhite);
}

void EncounterScreen::BossAttack(online::WorldBossClient& client) {
    EncounterSquad018();
    const auto* raid = Client<online::RaidClient>(ui);
    // Raid actions hold back the boss attack too, but a missing raid client doesn't.
    const bool allowed = EncounterSquadReady018() && !client.Busy && !(raid && raid->ActionBusy());
    const int pressed =
        ButtonPair(ui, "Attack · 30s March", allowed, "Guild Rally · 60s", allowed && InGuild(ui), true);
    // Index 1 is the rally button, so the argument is true for a rally and false for a solo march.
    if (pressed >= 0) client.StartMarch(pressed == 1);
    Note(Locale020::T("30-second travel from every Tallory. Allies can join during rally assembly."));
}

// What every participant earns: two rows of three tiles.
void EncounterScreen::BossRewards() {
    const Card card{ui.kit};
    ui.kit.Text(Locale020::T("Every Participant Earns"), ui.styles.subtitle);
    // The icons and the labels are read by the same index and must stay in step. The second row's
    // third tile has i = 1 * 3 + 2 = 5, which pairs icon 4 with the Essence label.
    static constexpr int kIcons[] = {6, 0, 1, 2, 3, 4};
    static constexpr const char* kLabels[] = {"50 Summons",  "5,000 Crowns", "5,000 Timber",
                                              "5,000 Stone", "5,000 Food",   "5,000 Essence"};
    for (int row = 0; row < 2; ++row) {
        const Rect r = gui::Reserve(0, 86, {.stretchWidth = true});
        const float tw = (r.width - 12) / 3;
        for (int k = 0; k < 3; ++k) {
            const int i = row * 3 + k;
            const Rect tile{r.x + (tw + 6) * static_cast<float>(k), r.y, tw, 80};
            ui.kit.Tile018(tile);
            ui.kit.Icon(FitCentred({tile.x + 4, tile.y + 4, tile.width - 8, 48}, 1), kIcons[i]);
            ui.kit.ShadowText({tile.x, tile.y + 54, tile.width, 22}, Locale020::T(kLabels[i]), 12, kWhite);
        }
    }
}

// The five latest boss battles, each with its replay.
void EncounterScreen::BossBattles(online::WorldBossClient& client) {
    ui.kit.Text(Locale020::T("Recent Boss Battles"), ui.styles.subtitle);
    const auto& all = client.State->reports;
    // Takes as many as there are, up to five: three reports give three. It is a copy, because a
    // press on Watch Battle calls `Replay` while the loop still runs.
    const std::vector<protocol::BossReport> reports(
        all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, all.size())));
    for (const auto& r : reports) {
        const Rect card = gui::Reserve(0, 64, {.stretchWidth = true});
        ui.kit.ServicePanel018(card);
        // A squad that came back is named first, then the final blow; what remains is a battle
        // that only added damage.
        const std::string text = r.cancelled ? Locale020::T("Squad returned")
                                 : r.win     ? Locale020::T("World boss defeated")
                                             : Locale020::F("Damage saved · {0}", Whole(r.damage));
        ui.kit.ShadowText({card.x + 14, card.y + 8, card.width - 190, 48}, text, 15, kWhite,
                          engine::TextAlign::MiddleLeft);
        const int id = r.id;
        if (ui.kit.Action018({card.x + card.width - 166, card.y + 10, 156, 44}, "Watch Battle", {},
                             !r.cancelled && !client.Busy))
            client.Replay(id);
        gui::Gap(6);
    }
}

// ---- Frontier -------------------------------------------------------------------------------------------------

void EncounterScreen::FrontierContent018() {
    // The filters run first, so the squad block and the list below already follow a kind or level
    // picked in this pass. Kinds 0 to 3 are harvested by the harvest lodge; the others are fought
    // by the activity squad.
    FrontierKinds();
    FrontierLevel();
    if (frontier_.frontierKind < 4) HarvestSquad0191();
    else EncounterSquad018();
    auto* frontier = Client<online::FrontierClient>(ui);
    // The filters and the squad above stay usable while the sites have not arrived; only the list
    // waits for them.
    if (!frontier || !frontier->State) {
        ui.kit.Text(frontier && !frontier->Status.empty() ? Locale020::T(frontier->Status)
                                                          : Locale020::T("Finding map sites…"));
        return;
    }
    if (frontier_.frontierKind < 4 && frontier->State->lucien)
        ui.kit.Text(Locale020::T("Lucien’s Guidance · Harvesting is 20% faster."));
    // A positive `frontierSelected` narrows the list to that one site; 0 lifts this.
    if (frontier_.frontierSelected > 0 && ui.kit.Btn("Show All Matching Sites")) frontier_.frontierSelected = 0;
    // The player's own base, found by account id. It stays empty while the realm's state or the
    // base is missing.
    std::optional<glm::ivec2> home;
    if (const auto* realm = Client<online::RealmClient>(ui); realm && realm->State)
        for (const auto& b : realm->State->bases)
            if (ui.app && b.id == ui.app->AccountId()) home = glm::ivec2(b.x, b.y);
    std::vector<protocol::FrontierSite> sites;
    for (const auto& f : frontier->State->sites) {
        // The chosen site is listed by its id alone. Kind, level and the full-only switch don't
        // apply to it, which is why the filter controls clear the choice when they change.
        if (frontier_.frontierSelected > 0) {
            if (f.id == frontier_.frontierSelected) sites.push_back(f);
            continue;
        }
        // What an untouched site holds: a harvest site of tier 4 has 12000, a site to fight has 1.
        // With the switch on, an occupied site or one with another stock is left out.
        const int fullAmount = f.kind < 4 ? f.tier * 3000 : 1;
        if (f.kind != frontier_.frontierKind || f.tier < frontier_.frontierLevel) continue;
        if (frontierFull && (f.occupied || f.stock != fullAmount)) continue;
        sites.push_back(f);
    }
    // Steps along both axes added up: from a home at 10, 10 a site at 13, 6 is 3 + 4 = 7 away.
    // Without a home each distance is 0, and the stable sort then keeps the order of the client's
    // state.
    const auto distance = [&home](const protocol::FrontierSite& f) {
        return home ? std::abs(f.x - home->x) + std::abs(f.y - home->y) : 0;
    };
    std::stable_sort(sites.begin(), sites.end(), [&](const auto& l, const auto& r) { return distance(l) < distance(r); });
    for (const auto& site : sites) FrontierCard(site);
    if (sites.empty())
        ui.kit.Text(Locale020::T("No matching sites. Lower the minimum level or include partially harvested sites."));
    Note(Locale020::T("One formation per expedition until it returns."));
    if (!frontier->Status.empty()) ui.kit.Text(Locale020::T(frontier->Status), ui.styles.small);
    if (ui.kit.Btn("Featured Legendary")) {
        const auto* legends = Client<online::LegendClient>(ui);
        const int creature = legends && legends->State && !legends->State->sites.empty() ? legends->State->sites.front().creature : -1;
        ui.nav.realm.legendSelected = creature;
        ui.nav.realm.legendArchive = false;
        ui.Open("Legends");
        ui.nav.scroll = {0, 0};
    }
}

// Sets the filters to the widest choice for one kind, so that neither an old level nor a chosen
// site hides its sites. The kind is held to the six tiles: 9 becomes 5, -1 becomes 0.
void EncounterScreen::FilterFrontier(int kind) {
    frontierFull = false;
    frontier_.frontierLevel = 1;
    frontier_.frontierSelected = 0;
    frontier_.frontierKind = std::clamp(kind, 0, 5);
}

void EncounterScreen::FrontierKinds() {
    for (int row = 0; row < 2; ++row) {
        const Rect r = gui::Reserve(0, 96, {.stretchWidth = true});
        const float tw = (r.width - 12) / 3;
        for (int k = 0; k < 3; ++k) {
            const int kind = row * 3 + k;
            const Rect tile{r.x + (tw + 6) * static_cast<float>(k), r.y, tw, 90};
            // The highlight is drawn before the tile's press is read, so a newly picked kind
            // lights up in the next pass.
            if (kind == frontier_.frontierKind) GuildPanel018(ui, tile);
            else ui.kit.ServicePanel018(tile);
            FrontierArt(ui, FitCentred({tile.x + 6, tile.y + 6, tile.width - 12, 56}, 1), kind);
            ui.kit.ShadowText({tile.x, tile.y + 64, tile.width, 22}, Locale020::T(FrontierName(kind)), 12, kWhite);
            if (gui::PushButton(tile, {}, gui::EmptyStyle())) {
                frontier_.frontierKind = kind;
                frontier_.frontierSelected = 0;
                // The two groups have different top levels. A minimum of 60 set for kind 4 drops
                // to 10 when kind 1 is picked, and it stays 10 on the way back.
                frontier_.frontierLevel = std::min(frontier_.frontierLevel, kind < 4 ? 10 : 80);
            }
        }
        gui::Gap(4);
    }
}

void EncounterScreen::FrontierLevel() {
    const int top = frontier_.frontierKind < 4 ? 10 : 80;
    const Card card{ui.kit};
    ui.kit.Text(Locale020::T("Minimum Level"), ui.styles.subtitle);
    // The stepper works on a copy, so a change can be told from a pass without one. Only a real
    // change clears the chosen site.
    int level = frontier_.frontierLevel;
    controls_.ServiceQuantity018(gui::Reserve(0, ServiceControls018::kStepperHeight, {.stretchWidth = true}), level,
                                 top);
    if (level != frontier_.frontierLevel) {
        frontier_.frontierLevel = level;
        frontier_.frontierSelected = 0;
    }
    const std::string full =
        Locale020::T(frontierFull ? "Full, available sites only · ON" : "Full, available sites only · OFF");
    if (ui.kit.Action018(gui::Reserve(0, 48, {.stretchWidth = true}), full, {}, true, frontierFull)) {
        frontierFull = !frontierFull;
        frontier_.frontierSelected = 0;
    }
}

void EncounterScreen::HarvestSquad0191() {
    auto* game = Game(ui);
    if (!game) return;
    const int total = game->FormationTotal();
    int ready = 0;
    // A lodge counts when it is complete and at home; the condition adds 1 or 0.
    for (int i = 0; i < total; ++i) ready += game->FormationComplete(i) && !FormationMarching(ui, i);
    ui.kit.Text(Locale020::F("Harvesting lodge · {0} / {1} ready", std::to_string(ready), std::to_string(total)),
                ui.kit.Label018(15, engine::TextAlign::MiddleLeft));
    DispatchCard strip(ui);
    strip.DispatchSquads018(gui::Reserve(0, 110, {.stretchWidth = true}), true);
    // Read after the strip of lodges has run, so the text, the tiles and the notes follow a lodge
    // picked there in this pass.
    const int lodge = game->HarvestFormation();
    // Formation indexes start at 0 and are shown from 1: index 2 reads as lodge 3. The gathering
    // lodge and the active one are separate values and may differ.
    ui.kit.Text(Locale020::F("Lodge {0} will gather. Tallory Lodge {1} stays active.", std::to_string(lodge + 1), std::to_string(game->S->selectedFormation + 1)));
    LodgeTiles(lodge);
    if (!game->FormationComplete(lodge)) Note(Locale020::T("Arrange five creatures in this lodge before sending it."));
    else if (FormationMarching(ui, lodge)) Note(Locale020::T("This lodge is away. Choose another ready lodge above."));
}

// The counterpart of `EncounterSquadReady018` for the harvest lodge: complete, at home and with no
// formation request under way. Without a game it is false, which `FrontierCard` relies on.
bool EncounterScreen::HarvestReady0191() const {
    const auto* game = Game(ui);
    if (!game) return false;
    const int lodge = game->HarvestFormation();
    return game->FormationComplete(lodge) && !FormationMarching(ui, lodge) && !FormationRequestBusy(ui);
}

// One site's card with its two buttons. It is called only after `FrontierContent018` has found the
// frontier client, so `frontier` is used without a null test; `game` may still be null.
void EncounterScreen::FrontierCard(const protocol::FrontierSite& f) {
    auto* frontier = Client<online::FrontierClient>(ui);
    auto* game = Game(ui);
    const bool harvest = f.kind >= 0 && f.kind < 4;
    const Rect card = gui::Reserve(0, 206, {.stretchWidth = true});
    const float x = card.x, y = card.y, w = card.width;
    ui.kit.ServicePanel018(card);
    FrontierArt(ui, {x + 12, y + 12, 80, 80}, f.kind);
    ui.kit.ShadowText({x + 104, y + 10, w - 116, 26}, Locale020::F("{0} · Lv {1}", FrontierSiteName(f.name), f.tier),
                      17, kWhite, engine::TextAlign::MiddleLeft);
    ui.kit.ShadowText({x + 104, y + 36, w - 116, 20},
                      Locale020::F("X: {0}   Y: {1}", std::to_string(f.x), std::to_string(f.y)), 12, kWhite,
                      engine::TextAlign::MiddleLeft);
    std::string first, second, third;
    Color thirdColour = kWhite;
    if (harvest) {
        first = Locale020::F("{0} remaining · Carry up to {1}", Whole(f.stock), Whole(online::FrontierClient::Carry(f)));
        // A site of tier 3 takes 120 + 60 = 180 seconds; with `lucien` set, the division by 1.2
        // makes it 150.
        const double gathering = (120.0 + 20.0 * f.tier) / (frontier->State && frontier->State->lucien ? 1.2 : 1.0);
        second = Locale020::F("30s outward → {0} gathering → 30s home", Duration(gathering));
    } else {
        first = Locale020::F("Power {0}", Whole(f.power));
        // At tier 4, kind 5 gives 1800 of each resource and kind 4 gives 600; the Essence is 40
        // for both.
        const int each = f.tier * 150 * (f.kind == 5 ? 3 : 1);
        second = Locale020::F("{0} of each basic resource · {1} Essence", Whole(each), Whole(f.tier * 10));
        const std::string label = DifficultyLabel(ui, static_cast<float>(f.power));
        third = Locale020::F(f.kind == 5 ? "{0} · Guild rally" : "{0} · Solo encounter", Locale020::T(label));
        // `Tint` gets the label as `DifficultyLabel` returned it, not the translated text shown
        // beside it.
        thirdColour = CombatReadiness::Tint(label);
    }
    ui.kit.ShadowText({x + 104, y + 58, w - 116, 20}, first, 13, kWhite, engine::TextAlign::MiddleLeft);
    ui.kit.ShadowText({x + 104, y + 80, w - 116, 20}, second, 12, kWhite, engine::TextAlign::MiddleLeft);
    if (!third.empty()) ui.kit.ShadowText({x + 104, y + 102, w - 116, 20}, third, 12, thirdColour, engine::TextAlign::MiddleLeft);
    const float bw = (w - 34) / 2;
    const int id = f.id, fx = f.x, fy = f.y;
    if (ui.kit.Action018({x + 12, y + 140, bw, 52}, "Show on Map")) {
        // The choice is kept while the map is open, so on return the list shows this site alone
        // until the choice is cleared.
        frontier_.frontierSelected = id;
        EncounterMap018(fx, fy);
        return;
    }
    // The state of the site comes before the kind of action: an occupied site reads as in progress
    // even when its stock is 0.
    const char* label = f.occupied ? "In Progress" : f.stock == 0 ? "Depleted" : harvest ? "Send to Harvest"
                        : f.kind == 5                               ? "Start Guild Raid"
                                                                    : "Attack";
    const bool ready = harvest ? HarvestReady0191() : EncounterSquadReady018();
    // Kind 5 is a guild raid and also needs a guild; the other kinds can be started without one.
    const bool enabled = ready && !frontier->ActionBusy() && !f.occupied && f.stock >= 1 && (f.kind != 5 || InGuild(ui));
    // A harvest sends the lodge's index, a fight sends -1. Reading `game` is sound here, because a
    // harvest button is enabled only when `HarvestReady0191` has found a game.
    if (ui.kit.GoldAction018({x + 22 + bw, y + 140, bw, 52}, label, {}, enabled))
        frontier->Act(std::string(online::FrontierClient::kStart), id, 0, harvest ? game->HarvestFormation() : -1);
    gui::Gap(8);
}

}  // namespace ui
