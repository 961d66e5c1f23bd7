/*
 * Draws three pages with one class: the page name picks the summoner or the profile, and any other
 * name gets the power breakdown. Draw returns when there is no game service and clears the
 * remembered state when the account changes, so the section functions rely on having been called
 * through it. Summoning is asynchronous: a button calls SummonShards018, whose callback stores the
 * creature ids, and the next Draw shows them on the stage and in the result cards. The profile's
 * rename works alike, with a draft kept between frames and an answer that closes the editor.
 */
#include "ui/creatures/KeeperScreen018.h"

#include "base/Utf8.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/pact/PactClient.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/SettingsScreen018.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/StoreItems.h"

#include <algorithm>
#include <array>

namespace ui::creatures {

namespace gui = engine::gui;
using core::MonsterCatalog;

namespace {
// Summon sizes, one button each; the number is also the price in charms.
constexpr std::array<int, 3> kCounts{1, 10, 20};
}

// Adopts the current account and drops what belonged to the former one, so that one keeper's
// summon results or half-typed name never appear under another. A summoned value of -1 means no
// creature to show.
void KeeperScreen018::ForgetAccount() {
    keeperAccount018 = ui.app ? ui.app->AccountId() : 0;
    summoned = -1;
    summonResults.clear();
    editingName = false;
    renameDraft.clear();
}

void KeeperScreen018::Draw() {
    auto* game = Game(ui);
    if (!game) return;
    // Must come before any section is drawn, since those read the remembered results and draft.
    if (ui.app->AccountId() != keeperAccount018) ForgetAccount();
    Backdrop(ui, "research-background");
    const auto [c, cw] = PageColumn(ui);
    // A reference, not a copy: if a button below changes the page during this Draw, the later
    // comparisons see the new name.
    const std::string& page = ui.nav.Page;
    ui.kit.FrameBand018({c + 5, 20, cw - 10, 73});
    ui.kit.Heading018({c + 21, 34, cw - 85, 44},
                      page == "Summoner" ? "Moon Summoner" : page == "Profile" ? "Keeper Profile" : "Power Breakdown", 29);
    if (ui.kit.Action018({c + cw - 62, 35, 43, 43}, "×")) ui.nav.Back();
    {
        // The region runs from 104 to H - 98 and closes at the end of this block, so the footer
        // band at H - 87 is drawn outside the scrolling content. Sections are 16 narrower than the
        // region.
        const ScrollRegion region(ui, {c + 14, 104, cw - 28, ui.layout.H - 202}, cw - 44);
        if (page == "Summoner")
            Summoner018(cw - 44);
        else if (page == "Profile")
            KeeperProfile018(cw - 44);
        else
            PowerBreakdown018(cw - 44);
        gui::Gap(15);
    }
    const float H = ui.layout.H;
    ui.kit.FrameBand018({c + 4, H - 87, cw - 8, 82});
    if (ui.kit.Action018({c + 16, H - 69, 95, 47}, "‹ Back")) ui.nav.Back();
    if (page == "Summoner" && ui.kit.Action018({c + cw - 218, H - 69, 201, 47}, "Get Pact Charms")) ui.nav.Open("Shop");
    if (page == "Power" && ui.kit.Action018({c + cw - 198, H - 69, 181, 47}, "Arrange Squad")) ui.nav.Open("Formation");
}

// ---- the Moon Summoner ---------------------------------------------------------------------------------------

void KeeperScreen018::Summoner018(float w) {
    const auto& game = *Game(ui);
    // A building list too short to hold the Moon Summoner counts as level 0, the same as not
    // built.
    const int moon = game.S->buildings.size() > core::Building::MoonSummoner
                         ? game.S->buildings[core::Building::MoonSummoner].level
                         : 0;
    SummonStage(w, moon);
    // Until it is built, the page ends here with a way to the building; charms, summon buttons,
    // results and chances are left out.
    if (moon < 1) {
        ui.kit.KeeperNote018(
            T("Build the Moon Summoner to call creatures into your Tallory. Each summon uses one Pact Charm."));
        if (ui.kit.Btn("Build the Moon Summoner")) ui.OpenBuilding(core::Building::MoonSummoner);
        return;
    }
    Charms(w);
    if (const auto* pacts = Pacts(ui); pacts && !pacts->Status.empty()) ui.kit.KeeperNote018(pacts->Status);
    SummonButtons(w);
    Results(w);
    Chances(w);
    ui.kit.KeeperNote018(
        T("Each summon grants 5 shards. Capture from Creatures at 5 Common, 10 Uncommon, 20 Rare or 50 Legendary "
          "shards. Capturing an owned creature gives one spare duplicate for evolution. Higher Manor levels improve "
          "odds. Captain Blackgill stays exclusive."));
}

// Shows the first creature of the last summon, or the building's art when there is none, the id is
// outside the catalogue or the building is missing. The heading follows the same test, so the
// catalogue is read only with a valid id.
void KeeperScreen018::SummonStage(float w, int moon) {
    const Rect r = Row(w, 320);
    const float x = r.x, y = r.y;
    ui.kit.Art018(r, "building-stage", engine::ScaleMode::ScaleAndCrop);
    const bool shown = moon >= 1 && summoned >= 0 && summoned < MonsterCatalog::Count();
    if (shown)
        Creature(ui, {x + 17, y + 4, w - 34, 267}, summoned);
    else
        ui.kit.ArtIn({x + 12, y + 5, w - 24, 267}, true, core::Building::MoonSummoner);
    ui.kit.FrameBand018({x + 5, y + 267, w - 10, 51});
    ui.kit.Heading018({x + 19, y + 274, w - 38, 34},
                      shown ? MonsterCatalog::Definition(summoned).name : std::string("Call Through the Veil"), 25,
                      TextAlign::MiddleCenter);
}

void KeeperScreen018::Charms(float w) {
    const auto& wallet = Game(ui)->S->wallet;
    const Rect r = Row(w, 94);
    ui.kit.ServicePanel018(r);
    ui.kit.Icon({r.x + 23, r.y + 14, 67, 65}, core::Slot(core::Resource::Charms));
    ui.kit.Heading018({r.x + 104, r.y + 10, w - 125, 31}, "Pact Charms", 23);
    // A wallet with fewer than seven entries shows 0 charms.
    Label(ui, {r.x + 105, r.y + 43, w - 128, 38}, N0(wallet.size() > 6 ? wallet[6] : 0), 28);
}

// Three buttons with two gaps of 7 across the width. Each is enabled on its own: 12 charms allow
// the summons of 1 and 10 but not 20, and none is enabled while the pact client is absent or not
// ready. Nothing is taken from the wallet here.
void KeeperScreen018::SummonButtons(float w) {
    const auto& wallet = Game(ui)->S->wallet;
    const auto* pacts = Pacts(ui);
    const Rect r = Row(w, 85);
    const float bw = (w - 14) / 3;
    for (std::size_t i = 0; i < kCounts.size(); ++i) {
        const int n = kCounts[i];
        const std::string label = n == 1 ? Locale020::F("Summon ×{0}\n1 charm", n)
                                         : Locale020::F("Summon ×{0}\n{0} charms", n);
        const bool enabled = wallet.size() > 6 && wallet[6] >= n && pacts && pacts->Ready();
        if (ui.kit.GoldAction018({r.x + static_cast<float>(i) * (bw + 7), r.y + 10, bw, 67}, label, {}, enabled))
            SummonShards018(n);
    }
}

// Lays the results out three a row, in the order received; 10 results make four rows, the last
// with one card. Repeated creatures get a card each.
void KeeperScreen018::Results(float w) {
    if (summonResults.empty()) return;
    Text(ui, Locale020::F("Creature shards · {0} results", static_cast<int>(summonResults.size())),
         ui.styles.subtitle);
    const float cw = (w - 12) / 3;
    for (std::size_t i = 0; i < summonResults.size(); i += 3) {
        const Rect row = Row(w, 194);
        for (std::size_t j = i; j < std::min(summonResults.size(), i + 3); ++j) {
            const int id = summonResults[j];
            // An id outside the catalogue leaves its place in the row empty, though the count in
            // the heading still includes it.
            if (id < 0 || id >= MonsterCatalog::Count()) continue;
            const auto& def = MonsterCatalog::Definition(id);
            const float cx = row.x + static_cast<float>(j - i) * (cw + 6), ry = row.y;
            ui.kit.RarityCard018({cx, ry, cw, 186}, def.rarity);
            Creature(ui, {cx + 7, ry + 12, cw - 14, 117}, id);
            Label(ui, {cx + 9, ry + 126, cw - 18, 32}, def.name, 12, TextAlign::MiddleCenter);
            Label(ui, {cx + 8, ry + 160, cw - 16, 18},
                  Locale020::F("+5 shards · {0}",
                               T(MonsterCatalog::RarityNames[static_cast<std::size_t>(std::clamp(def.rarity, 0, 4))])),
                  10, TextAlign::MiddleCenter);
            // The tap area covers the whole card. Selected is set after Open, so that opening the
            // page cannot overwrite the choice.
            if (Tap({cx, ry, cw, 186})) {
                ui.nav.Open("Creature");
                ui.nav.Selected = id;
            }
        }
    }
    // Offers the creature on the stage, which is the first result, and needs the same range check
    // before its name is read.
    if (summoned >= 0 && summoned < MonsterCatalog::Count() &&
        ui.kit.Btn(Locale020::F("View {0}", MonsterCatalog::Definition(summoned).name))) {
        ui.nav.Open("Creature");
        ui.nav.Selected = summoned;
    }
}

// Lists the rarities from 3 down to 0, each with the size of its creature pool and its rate. The
// rates are the pact client's own; the Manor level appears only in the heading and is not used to
// compute them here.
void KeeperScreen018::Chances(float w) {
    const auto& game = *Game(ui);
    const auto* pacts = Pacts(ui);
    const Rect r = Row(w, 264);
    const float x = r.x, y = r.y;
    ui.kit.ServicePanel018(r);
    // With no buildings at all the heading assumes Manor level 1.
    const int manor = game.S->buildings.empty() ? 1 : game.S->buildings[0].level;
    ui.kit.Heading018({x + 18, y + 14, w - 36, 37}, Locale020::F("Summon Chances · Manor {0}", manor), 23,
                      TextAlign::MiddleCenter);
    for (int k = 0; k < 4; ++k) {
        const int rarity = 3 - k;
        const float ky = y + 61 + 46.0f * static_cast<float>(k);
        ui.kit.Tile018({x + 18, ky, w - 36, 40});
        const auto c = MonsterCatalog::Colors[static_cast<std::size_t>(rarity)];
        // Moves each channel 35% of the way to white, so that a dark rarity colour stays readable
        // as text: 0.2 becomes 0.48, while 1 stays 1.
        const engine::Color light{c.r + 0.35f * (1 - c.r), c.g + 0.35f * (1 - c.g), c.b + 0.35f * (1 - c.b), 1};
        Label(ui, {x + 30, ky + 1, 0.65f * (w - 36), 38},
              T(MonsterCatalog::RarityNames[static_cast<std::size_t>(rarity)]) + " · " +
                  std::to_string(MonsterCatalog::Pool(rarity).size()),
              19, TextAlign::MiddleLeft, light);
        Label(ui, {x + 18 + 0.65f * (w - 36), ky + 1, 0.35f * (w - 36) - 13, 38}, pacts ? pacts->Rate(rarity) : "…",
              19, TextAlign::MiddleRight);
    }
}

// Sends the summon and returns at once; the results arrive through the callback. It holds a bare
// pointer to this screen, which therefore has to outlive the request.
void KeeperScreen018::SummonShards018(int count) {
    auto* pacts = Pacts(ui);
    if (!pacts) return;
    const int revision = ui.nav.NavigationRevision;
    pacts->Summon(count, [this, revision](std::vector<int> ids) {
        // An answer is shown only if the player is still on the page under the navigation revision
        // the request was sent from; otherwise the ids are dropped and the earlier results stay.
        if (ui.nav.Page != "Summoner" || ui.nav.NavigationRevision != revision) return;
        summonResults = std::move(ids);
        // An empty answer puts the building back on the stage. The scroll returns to the top
        // because the stage is there, while the buttons are further down.
        summoned = summonResults.empty() ? -1 : summonResults.front();
        ui.nav.scroll = {0, 0};
    });
}

// ---- the profile and the power breakdown ---------------------------------------------------------------------

void KeeperScreen018::KeeperProfile018(float w) {
    const auto& game = *Game(ui);
    const auto* chat = ui.app->Chat;
    // The conditional makes a copy of the optional profile, and the reference keeps that copy
    // alive to the end of the function. It is empty when there is no chat client, and each use
    // below has a fallback.
    const auto& profile = chat ? chat->Profile : std::nullopt;
    {
        const Rect r = Row(w, 179);
        ui.kit.ServicePanel018(r);
        ui.portraits.KeeperAvatar({r.x + 15, r.y + 26, 119, 119}, ui.app->AccountId());
        Label(ui, {r.x + 148, r.y + 20, w - 168, 55}, profile ? profile->DisplayName() : T("Keeper"), 24);
        Label(ui, {r.x + 149, r.y + 85, w - 170, 32}, Locale020::F("Keeper Level {0}", game.S->level), 18);
        Label(ui, {r.x + 149, r.y + 119, w - 170, 34}, Locale020::F("Tallory Power {0}", N0(game.TotalPower())), 16);
    }
    {
        const Rect r = Row(w, 101);
        const float tw = (w - 14) / 3;
        const int residents = static_cast<int>(
            std::count_if(game.S->residents.begin(), game.S->residents.end(), [](const auto& x) { return x.recruited; }));
        const std::array<std::pair<const char*, long long>, 3> tiles{
            {{"Residents", residents}, {"Victories", game.S->kills}, {"Manor", game.S->buildings[0].level}}};
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const Rect t{r.x + static_cast<float>(i) * (tw + 7), r.y + 7, tw, 89};
            ui.kit.ServicePanel018(t);
            ui.kit.Heading018({t.x + 8, t.y + 12, tw - 16, 29}, tiles[i].first, 18, TextAlign::MiddleCenter);
            Label(ui, {t.x + 8, t.y + 44, tw - 16, 31}, N0(tiles[i].second), 25, TextAlign::MiddleCenter);
        }
    }
    {
        const Rect r = Row(w, 115);
        ui.kit.ServicePanel018(r);
        ui.kit.Heading018({r.x + 17, r.y + 13, w - 34, 33}, "Keeper Experience", 24, TextAlign::MiddleCenter);
        const int need = core::Catalog::LevelXP(game.S->level);
        const Rect bar{r.x + 20, r.y + 58, w - 40, 35};
        // The divisor is at least 1, so a level that needs no experience cannot divide by zero.
        // 250 of 1000 fills a quarter; the text is then drawn over the same rectangle.
        ui.kit.Bar(bar, static_cast<float>(game.S->xp) / static_cast<float>(std::max(1, need)), TalloryUI::teal);
        Label(ui, bar, Locale020::F("{0} / {1} XP", N0(game.S->xp), N0(need)), 17, TextAlign::MiddleCenter);
    }
    gui::Gap(9);
    const int vip = VipLevel(ui);
    // These two make icon drawers for a given cell. The cell is captured by value, since the
    // drawer is used after the maker has returned.
    const auto settingsIcon = [](int cell) { return [cell](const Rect& r) { SettingsScreen018::SettingsIcon018(r, cell); }; };
    const auto guildIcon = [](int cell) { return [cell](const Rect& r) { GuildIcon018(r, cell); }; };
    KeeperLink018(w, Locale020::F("VIP {0}", vip), T("Permanent benefits & daily gifts"),
                  [this, vip](const Rect& r) { VipCrest018(ui, r, vip); }, [this] { ui.nav.Open("VIP"); });
    KeeperLink018(w, T("Change Profile Photo"), T("Your avatar appears in chat"), settingsIcon(5),
                  [this] { ui.nav.Open("Settings / Profile"); });
    // The action may capture the local profile by reference because KeeperLink018 runs it before
    // returning; storing it for later would leave the reference dangling. The row toggles the
    // editor, and each tap starts the draft again from the plain name, not from DisplayName().
    KeeperLink018(w, T("Change Display Name"), T("Keep your guild tag automatically"), guildIcon(GuildIcon::Chat),
                  [this, &profile] {
                      renameDraft = profile ? profile->name : T("Keeper");
                      editingName = !editingName;
                  });
    if (editingName) RenameEditor();
    const int badge = profile && profile->guild ? profile->guild->badge : 0;
    const IconDrawer guildBadge = [this, badge](const Rect& r) { GuildBadge(ui, r, badge); };
    // The guild's name is read right after this test, so InGuild() has to imply that the guild is
    // set.
    if (profile && profile->InGuild())
        KeeperLink018(w, T("Your Guild"), profile->guild->name, guildBadge, [this] { ui.nav.Open("Guild"); });
    else
        KeeperLink018(w, T("Find a Guild"), T("Search for your community"), guildBadge,
                      [this] { ui.nav.Open("Guild"); });
    KeeperLink018(w, T("Power Breakdown"), T("Creatures, buildings and squad"), guildIcon(GuildIcon::Battles),
                  [this] { ui.nav.Open("Power"); });
    KeeperLink018(w, T("Account & Settings"), T("Your Tallory preferences"), settingsIcon(5),
                  [this] { ui.nav.Open("Settings"); });
}

// Edits the draft that the screen keeps between frames; KeeperProfile018 draws it while
// editingName is set.
void KeeperScreen018::RenameEditor() {
    auto* chat = ui.app->Chat;
    ui.kit.KeeperNote018(T("3–24 letters, numbers, spaces, _ or -. Your guild tag is added automatically."));
    renameDraft = ui.entry.ChatInput(renameDraft, 24, "rename");
    // At least three characters must remain after trimming, counted as code points and not bytes:
    // "Zoë" passes with three, while "ab" surrounded by spaces does not. The upper limit of 24 is
    // given to the input field.
    const bool ready = chat && !chat->Busy && base::utf8::CodePointCount(base::utf8::Trim(renameDraft)) > 2;
    if (ui.kit.Btn("Save Name", {}, ready)) {
        ui.entry.EndChatTyping();
        // The account is captured when the request is sent, so an answer that arrives after a
        // switch does not close the new account's editor. A refused name leaves the editor open
        // with the draft intact.
        chat->Rename(renameDraft, [this, account = ui.app->AccountId()](bool ok) {
            if (!ok || ui.app->AccountId() != account) return;
            editingName = false;
            ui.app->Notice("Keeper name updated.");
        });
    }
    if (ui.kit.Btn("Cancel")) {
        editingName = false;
        ui.entry.EndChatTyping();
    }
    if (chat && !chat->Status.empty()) Text(ui, T(chat->Status), ui.styles.small);
}

// Sets the overall power with its two sources, creatures and buildings, apart from the power of
// the selected squad, which is a separate figure from the game service.
void KeeperScreen018::PowerBreakdown018(float w) {
    const auto& game = *Game(ui);
    {
        const Rect r = Row(w, 233);
        ui.kit.ServicePanel018(r);
        ui.kit.Art018({r.x + w / 2 - 47, r.y + 11, 94, 81}, "qt-badge");
        ui.kit.Heading018({r.x + 18, r.y + 99, w - 36, 38}, "Tallory Power", 30, TextAlign::MiddleCenter);
        Label(ui, {r.x + 20, r.y + 144, w - 40, 65}, N0(game.TotalPower()), 43, TextAlign::MiddleCenter);
    }
    PowerSource018(w, T("All Owned Creatures"), game.CreatureCollectionPower(),
                   [this](const Rect& r) { Creature(ui, r, MonsterCatalog::UltraId); });
    PowerSource018(w, T("All Buildings"), game.TownPower(), [this](const Rect& r) { ui.kit.ArtIn(r, true, 0); });
    ui.kit.KeeperNote018(T("Every owned creature and building contributes to Tallory Power. Buildings contribute 100 per "
                           "level; the Watchtower contributes another 75 per level."));
    {
        const Rect r = Row(w, 245);
        ui.kit.ServicePanel018(r);
        // The formation index counts from zero, so index 0 is shown as Lodge 1.
        ui.kit.Heading018({r.x + 17, r.y + 16, w - 34, 33},
                          Locale020::F("Selected Squad · Lodge {0}", game.S->selectedFormation + 1), 25,
                          TextAlign::MiddleCenter);
        Label(ui, {r.x + 17, r.y + 58, w - 34, 40}, Locale020::F("Battle Power {0}", N0(game.SquadPower())), 26,
              TextAlign::MiddleCenter);
        // Five tiles and four gaps of 5, with a margin of 15 on either side: 5 × tw + 20 + 30 = w.
        const float tw = (w - 50) / 5;
        const int held = game.S->monsters ? static_cast<int>(game.S->monsters->size()) : 0;
        for (int i = 0; i < 5; ++i) {
            const Rect t{r.x + 15 + static_cast<float>(i) * (tw + 5), r.y + 116, tw, 104};
            ui.kit.Tile018(t);
            // A missing team, or one with fewer than five entries, gives -1 for the open places.
            const int id = game.S->team && i < static_cast<int>(game.S->team->size())
                               ? (*game.S->team)[static_cast<std::size_t>(i)]
                               : -1;
            // The id must fit both lists, as the picture and page go by the catalogue and the
            // level is read from the player's monsters. This test is also what makes the
            // dereference of monsters below valid, because held is 0 when there is no list.
            // Skipping the rest leaves an empty tile without a tap.
            if (id < 0 || id >= held || id >= MonsterCatalog::Count()) {
                Label(ui, t, T("Empty"), 12, TextAlign::MiddleCenter);
                continue;
            }
            Creature(ui, {t.x + 2, r.y + 118, tw - 4, 74}, id);
            Label(ui, {t.x, r.y + 194, tw, 23},
                  Locale020::F("Lv {0}", (*game.S->monsters)[static_cast<std::size_t>(id)].level), 12,
                  TextAlign::MiddleCenter);
            if (Tap(t)) {
                ui.nav.Open("Creature");
                ui.nav.Selected = id;
            }
        }
    }
    ui.kit.KeeperNote018(T("Squad Power includes the selected five creatures and their element bonus. Tallory Power "
                           "does not increase battle damage. Actual battles can also include guild, research and "
                           "Sentinel bonuses."));
    KeeperLink018(w, T("View Creatures"), T("Your entire collection"), [this](const Rect& r) { Creature(ui, r, 0); },
                  [this] { ui.nav.Open("Creatures"); });
    KeeperLink018(w, T("View Buildings"), T("Grow your Tallory"), [this](const Rect& r) { ui.kit.ArtIn(r, true, 0); },
                  [this] { ui.nav.Open("Build"); });
}

// A row with icon, title, optional detail and an arrow. Both callbacks are used within the call
// and not stored, so callers may pass temporaries and capture locals. Either may be empty: the
// icon is then left out, or the tap does nothing.
void KeeperScreen018::KeeperLink018(float w, std::string_view title, std::string_view detail, const IconDrawer& icon,
                                    const std::function<void()>& action) {
    const Rect r = Row(w, 83);
    ui.kit.SettingsRow018(r);
    if (icon) icon({r.x + 14, r.y + 14, 55, 55});
    // Without a detail line the title takes the height of both, 60 instead of 32.
    Label(ui, {r.x + 82, r.y + 11, w - 120, detail.empty() ? 60.0f : 32.0f}, title, 20);
    if (!detail.empty()) Label(ui, {r.x + 83, r.y + 43, w - 121, 26}, detail, 13);
    Label(ui, {r.x + w - 30, r.y + 17, 20, 48}, ">", 25, TextAlign::MiddleCenter);
    if (Tap(r) && action) action();
    gui::Gap(8);
}

// A panel with an icon, a name and its power. Unlike in KeeperLink018, the icon is called
// untested, so it must not be empty.
void KeeperScreen018::PowerSource018(float w, std::string_view name, long long value, const IconDrawer& icon) {
    const Rect r = Row(w, 105);
    ui.kit.ServicePanel018(r);
    icon({r.x + 13, r.y + 15, 78, 76});
    Label(ui, {r.x + 102, r.y + 14, w - 119, 33}, name, 21);
    Label(ui, {r.x + 103, r.y + 51, w - 120, 37}, N0(value), 28);
    gui::Gap(7);
}

}  // namespace ui::creatures
