/*
 * Draws the home screen's wallet, keeper plate and buttons, and tells the world which points the
 * HUD covers. Button places come from one layout worked out from the screen size and guild
 * membership, and both the drawing and the hit tests at the end read it. Some margins and fixed
 * areas in the hit tests are plain numbers, though, and have to be moved by hand with what they
 * cover. Badges are read from the game and the online clients on each draw, and a client that
 * isn't there simply lights no badge. Opening pages and travelling happen inside the drawing pass,
 * at the moment a button reports its press.
 */
#include "ui/settlement/HudScreen.h"

#include "base/Grid.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/climb/ClimbClient.h"
#include "online/commerce/CommerceClient.h"
#include "online/community/CommunityClient.h"
#include "online/event/HalloweenClient019.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/frame/WrennaGuide018.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr int kWalletCells = 6;
// The last of the six cells is special twice: its amount prefers the store's reply over the
// wallet, and a tap on it opens the Store rather than the Bag.
constexpr int kMoonstones = 5;
constexpr Color kPowerInk{1, .9f, .66f, 1};
constexpr Color kChannelInk{.43f, .95f, .69f, 1};
constexpr Color kAdminInk{1, .78f, .35f, 1};
// The wallet and the keeper plate keep to this width on a wide (landscape) screen, so their cells and plate keep
// their proportions; the buttons at the right edge stay there.
constexpr float kHeaderWidth = 700;

// Whether (x, y) lies in the half-open ranges [x0, x1) and [y0, y1).
bool Inside(float x, float y, float x0, float x1, float y0, float y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

}  // namespace

// ---- measures -------------------------------------------------------------------------------------------------

HomeHudLayout HudScreen::Buttons() const {
    // Worked out afresh on each call, so a turned screen or a newly joined guild shows in the next
    // draw and the next hit test alike.
    const Layout layout = CurrentLayout();
    return LayHomeHud(layout.W, layout.H, layout.guild);
}

// The caller's site is handed on, so that taps from different places aren't all put down to this
// one line.
bool HudScreen::Tap(const Rect& r, gui::CallSite site) { return gui::PushButton(r, gui::Content(), gui::EmptyStyle(), site); }

// ---- drawing pass ---------------------------------------------------------------------------------------------

void HudScreen::Draw() {
    // The drawing methods below use the app and its game without testing them again, so they must
    // be reached through this check.
    if (!ui.app || !ui.app->Game) return;
    const HomeHudLayout buttons = Buttons();
    CompactHudHeader(buttons.helpAll);
    // Building belongs to zone 0, the one ReturnToTallory travels to; elsewhere the button and its
    // badge are neither drawn nor pressable.
    if (ui.app->Game->S->zone == 0) {
        BuildButton(buttons.build);
        BuilderBadge(buttons.badge);
    }
    RightColumn(buttons);
    BottomBar(buttons);
    CompactChatPreview(buttons.chat);
    QuestHud018(buttons.quests);
    // The notice, the update banner and the admin line come after the buttons and so are painted
    // over them where they meet.
    ui.kit.HudNotice(NoticeTop());
    ui.updates.UpdateBanner();
    AdminAssists();
}

float HudScreen::NoticeTop() const {
    // Where the guide's panel stands over the notice's band, the notice goes up over the wallet, where it stands
    // over a page.
    constexpr float kTop = 181, kAside = 8, kBand = 52, kSides = 70;
    // No guide, a guide of another type or one that shows no panel all leave the notice at its
    // usual height.
    const auto* guide = dynamic_cast<const WrennaGuide018*>(ui.guide);
    const auto panel = guide ? guide->PanelInk018() : std::nullopt;
    if (!panel) return kTop;
    const Rect both = engine::Intersect(*panel, {kSides, kTop, ui.layout.W - 2 * kSides, kBand});
    // A real overlap is needed in both directions. The band runs from 181 to 233, so a panel that
    // starts at 233 only touches it and the notice stays, while one that starts at 232 within its
    // width sends it up to 8.
    return both.width > 0 && both.height > 0 ? kAside : kTop;
}

void HudScreen::CompactHudHeader(const std::optional<Rect>& helpAll) {
    Wallet();
    KeeperPlate();
    // The header's buttons stand where the home's layout puts them; the raid shortcut has its own place on the
    // realm map.
    const HomeHudLayout home = Buttons();
    const bool map = ui.Page() == "World";
    auto* community = ui.app->Find<online::CommunityClient>();
    // New notifications and unread ones each light the badge on their own.
    const bool updates = community && (community->NewNotifications() > 0 || community->Unread > 0);
    if (ui.kit.GameIconButton(home.updates, "Updates", 12, false, updates)) {
        // With a community client the opening is left to it; without one the page is opened
        // directly, so the button works in both cases.
        if (community) community->OpenNotifications();
        else ui.Open("Notifications");
    }
    if (ui.kit.GameIconButton(home.settings, "Settings", 11)) ui.Open("Settings");
    RaidJoinShortcut(map ? RealmRaidShortcut(ui.layout.W) : home.raids);
    if (helpAll) HelpAll(*helpAll);
}

void HudScreen::Wallet() {
    const auto& wallet = ui.app->Game->S->wallet;
    const auto* commerce = ui.app->Find<online::CommerceClient>();
    // Three columns share the width less 9 at each side. A header 618 wide gives c = 200, so the
    // cells start at 9, 209 and 409, each 196 wide, with the rows at 6 and 48.
    const float c = (HeaderWidth() - 18) / 3;
    for (int i = 0; i < kWalletCells; ++i) {
        const base::GridCell at = base::CellOf(i, 3);
        const Rect cell{9 + c * at.column, 6 + 42 * at.row, c - 4, 39};
        ui.kit.HudArt018(cell, 0);
        ui.kit.Icon({cell.x + 8, cell.y + 3, 31, 31}, i);
        const int amount = WalletCell(i, wallet, commerce ? commerce->State : std::nullopt);
        // The text is kept by amount and language revision, so Compact runs only when one of them
        // changes. Leaving the revision out would keep the old language's number format on screen.
        const std::string& text = walletTexts_[static_cast<std::size_t>(i)].Get(amount, Locale020::Revision(),
                                                                                [&] { return Compact(amount); });
        ui.kit.ShadowText({cell.x + 40, cell.y + 1, c - 52, 36}, text, 16, Color::White());
        if (Tap(cell)) ui.Open(i == kMoonstones ? "Store" : "Bag");
    }
}

// Moonstones come from the store's reply once there is one, and from the wallet until then. A
// wallet with fewer slots than cells is allowed: with four entries, slot 4 shows 0 rather than
// reading past the end.
int HudScreen::WalletCell(int i, const std::vector<int>& wallet, const std::optional<protocol::CommerceReply>& commerce) {
    if (i == kMoonstones && commerce) return commerce->moon;
    const auto at = static_cast<std::size_t>(i);
    return at < wallet.size() ? wallet[at] : 0;
}

// A 390 wide screen keeps its width, and a 1000 wide one gets a 700 wide header.
float HudScreen::HeaderWidth() const { return std::min(ui.layout.W, kHeaderWidth); }

void HudScreen::KeeperPlate() {
    const float W = HeaderWidth();
    const auto& game = *ui.app->Game;
    // The order of drawing matters: the avatar overlaps the plate's left end, and the level's
    // small plate lies across the avatar's foot, so each is painted after what it covers.
    ui.kit.HudArt018({57, 101, W - 204, 57}, 2);
    HudAvatar018({6, 87, 84, 91});
    ui.kit.HudArt018({17, 156, 65, 23}, 3);
    const int level = game.S->level;
    const std::string& levelText =
        levelText_.Get(level, Locale020::Revision(), [&] { return Locale020::F("Lv {0}", level); });
    ui.kit.ShadowText({23, 158, 52, 19}, levelText, 12, Color::White());
    // The power is a sum over every creature of the collection: kept while what it is worked out from stays.
    const int power = power_.Get(game.TownPower(), game.S->monsters, core::MonsterCatalog::Shared(),
                                 [&] { return game.TotalPower(); });
    const std::string& powerText =
        powerText_.Get(power, Locale020::Revision(), [&] { return Locale020::F("{0} POWER", Compact(power)); });
    ui.kit.ShadowText({91, 104, W - 248, 28}, powerText, 18, kPowerInk, TextAlign::MiddleLeft);
    const auto* chat = ui.app->Chat;
    // A general name stands in until the chat has a profile. It is then fitted to the plate's
    // width, as a long name would run under the header's buttons.
    const std::string name = chat && chat->Profile ? chat->Profile->DisplayName() : std::string("Keeper");
    ui.kit.ShadowText({91, 132, W - 249, 24}, ui.kit.FitRealmLabel(name, W - 250, 13), 13, Color::White(),
                      TextAlign::MiddleLeft);
    // One tap area covers both the avatar and the plate.
    if (Tap({7, 89, W - 151, 87})) ui.Open("Profile");
}

void HudScreen::HudAvatar018(const Rect& r) {
    ui.kit.HudRound018(r);
    // The portrait is set in by shares of the frame, so it follows any size: in the 84 by 91 frame
    // it starts about 8 in and 15 down and is about 67 by 66. The ring is drawn last, over the
    // portrait's edges.
    ui.portraits.KeeperAvatar({r.x + .1f * r.width, r.y + .17f * r.height, .8f * r.width, .73f * r.height},
                              ui.app->AccountId());
    ui.kit.HudArt018(r, 1);
}

// marchFacts is a callable that may be unset, which counts as no marches; calling it empty would
// throw. A negative count is raised to 0.
int HudScreen::JoinableRallies() const { return ui.marchFacts ? std::max(0, ui.marchFacts().joinableRallies) : 0; }

bool HudScreen::HasOwnMarch() const { return ui.marchFacts && ui.marchFacts().playerInvolved; }

// A joinable rally takes over the caption on both screens, so three of them read "Join 3" on the
// map as well as at home.
std::string HudScreen::RaidLabel(int rallies, bool map) {
    if (rallies > 0) return "Join " + std::to_string(rallies);
    return map ? "Marches" : "Raids";
}

void HudScreen::RaidJoinShortcut(const Rect& r) {
    const bool map = ui.Page() == "World";
    const int rallies = JoinableRallies();
    if (ui.kit.GameIconButton(r, RaidLabel(rallies, map), 10, false, rallies > 0)) {
        // The tab is set before the page opens. The count was read once above, so the caption
        // pressed and the tab shown agree.
        ui.nav.marchTab018 = rallies > 0 ? 1 : 0;
        ui.ShowMarches();
    }
}

void HudScreen::HelpAll(const Rect& r) {
    auto* realm = ui.app->Find<online::RealmClient>();
    // The button works without a realm client too: it then has no badge, and a press ends in the
    // notice below.
    if (!ui.kit.GameIconButton(r, "Help all", 6, false, realm && realm->HelpAvailable() > 0)) return;
    // Read again: the tap may come after a reply that took the last job away.
    realm = ui.app->Find<online::RealmClient>();
    if (!realm || realm->HelpAvailable() <= 0) {
        ui.app->Notice("No guild members need construction help right now.");
        return;
    }
    realm->Act("/world/help-all", std::nullopt);
}

void HudScreen::BuildButton(const Rect& r) {
    if (ui.kit.GameIconButton(r, "Build", 8)) ui.Open("Build");
}

void HudScreen::BuilderBadge(const Rect& r) {
    const auto& game = *ui.app->Game;
    ui.kit.HudArt018(r, 3);
    ui.kit.ShadowText(r, std::to_string(game.BuildersAvailable()) + "/" + std::to_string(game.BuilderTotal()), 13,
                      Color::White());
    if (Tap(r)) ui.Open("Builders");
}

void HudScreen::RightColumn(const HomeHudLayout& buttons) {
    if (ui.kit.GameIconButton(buttons.right[0], "Guild", 6)) {
        ui.Open("Guild");
        // The guild's data is asked for again on each opening by this button.
        if (ui.app->Chat) ui.app->Chat->RefreshGuild();
    }
    // The airship's picture bobs inside the button; the button itself stays put, so a tap lands on it.
    const auto* commerce = ui.app->Find<online::CommerceClient>();
    if (ui.kit.GameIconButton(buttons.right[1], "Airship", 15, false, commerce && commerce->AirshipCargoReady()))
        ui.Open("Airship");
    if (ui.kit.GameIconButton(buttons.right[2], "Store", 5)) ui.Open("Store");
    HalloweenShortcut019(buttons.right[3]);
    const auto* climb = ui.app->Find<online::ClimbClient>();
    // Slot 4 is the foot of the column as HudBlocks018 sees it: that test blocks down to this
    // slot's lower edge, so a button placed lower would need the test widened too.
    if (ui.kit.GameIconButton(buttons.right[4], "Climb", 7, true, climb && climb->HasRewards())) ui.Open("Climb");
}

// The seasonal event's round button: Wrenna's picture once she is owned, the event's herald's before; hidden
// while the event is off or once she has all her stars.
void HudScreen::HalloweenShortcut019(const Rect& r) {
    const auto* event = ui.app->Find<online::HalloweenClient019>();
    // The event's data is read only past this test, which therefore has to stay ahead of it. While
    // hidden, the slot has no tap area either, and the buttons around it don't close up.
    if (!event || !event->Available() || event->Completed()) return;
    const bool owned = event->Event->owned;
    ui.kit.HudRound018({r.x + 5, r.y + 3, 49, r.height - 20});
    ui.kit.CreaturePicture({r.x + 5, r.y + 5, 49, r.height - 24}, owned ? 176 : 177);
    ui.kit.ShadowText({r.x - 10, r.y + r.height - 19, 79, 20}, Locale020::T(owned ? "Wrenna" : "Halloween"), 11,
                      Color::White());
    // The dot marks something to claim only until she is owned; afterwards it stays off even if
    // something can still be claimed.
    if (!owned && event->AnyClaimable()) ui.kit.UpgradeDot({r.x + 49, r.y + 3, 12, 12});
    if (Tap(r)) ui.Open("Halloween");
}

void HudScreen::BottomBar(const HomeHudLayout& buttons) {
    if (ui.kit.GameIconButton(buttons.bottom[0], "Tallory", 0)) ReturnToTallory();
    if (ui.kit.GameIconButton(buttons.bottom[1], "Explore", 1)) ui.Open("World");
    if (ui.kit.GameIconButton(buttons.bottom[2], "Creatures", 2, false, ui.app->Game->HasUnseenCreatureUpgrade()))
        ui.Open("Creatures");
    if (ui.kit.GameIconButton(buttons.bottom[3], "Bag", 4)) ui.Open("Bag");
    if (ui.kit.GameIconButton(buttons.bottom[4], "Market", 5)) ui.Open("Shop");
}

void HudScreen::ReturnToTallory() {
    const auto game = ui.app->Game;  // kept alive: travel may replace the root's
    // The open page closes only when the travel was accepted, while the camera is centred in
    // either case. At home already, the button thus still brings the view back to the middle.
    if (game->Travel(0)) ui.Close();
    if (auto* view = dynamic_cast<world::WorldView*>(ui.app->World)) view->CenterCamera();
}

void HudScreen::CompactChatPreview(const Rect& r) {
    ui.kit.Ribbon(r, {.035f, .07f, .14f, .87f});
    ui.kit.NavigationArt({r.x + 4, r.y + 7, 29, 29}, 12);
    const auto* chat = ui.app->Chat;
    const bool guild = chat && chat->Channel == "guild";
    // The texts end clear of the slant that cuts the ribbon's right end, where a long line or one aligned right
    // (Arabic) would otherwise stand beside the ribbon rather than on it.
    const float width = std::min(r.width - 42, Kit::RibbonFace(r).XMax() - 4 - (r.x + 36));
    ui.kit.ShadowText({r.x + 36, r.y + 2, width, 16}, Locale020::T(guild ? "GUILD" : "WORLD"), 10, kChannelInk,
                      TextAlign::MiddleLeft);
    std::string line = Locale020::T("Tap to chat");
    if (chat && !chat->Messages.empty()) {
        const auto& last = chat->Messages.back();
        line = last.name + ": " + last.body;
        // The preview has room for one line, so line breaks in the message become spaces before it
        // is fitted to the width.
        std::replace(line.begin(), line.end(), '\n', ' ');
    }
    ui.kit.ShadowText({r.x + 36, r.y + 18, width, 22}, ui.kit.FitRealmLabel(line, width - 2, 11), 11, Color::White(),
                      TextAlign::MiddleLeft);
    if (Tap(r)) ui.Open("Chat");
}

// One unclaimed reward is enough, from the chest or from a quest. A quest at 5 of 5 counts until
// it is claimed; a period that hasn't been loaded counts as not ready.
bool HudScreen::ObjectiveReady018(const std::optional<protocol::ObjectivePeriod>& period) {
    if (!period) return false;
    if (period->chestReady && !period->chestClaimed) return true;
    return std::any_of(period->quests.begin(), period->quests.end(),
                       [](const auto& quest) { return !quest.claimed && quest.progress >= quest.target; });
}

bool HudScreen::QuestRewardReady018() const {
    const auto& game = *ui.app->Game;
    // While the tutorial runs it alone decides the badge, and finished daily or weekly quests
    // don't light it.
    if (game.TutorialActive018()) return game.TutorialReady018();
    const auto* campaign = ui.app->Find<online::CampaignClient>();
    if (!campaign || !campaign->State) return false;
    return ObjectiveReady018(campaign->State->daily) || ObjectiveReady018(campaign->State->weekly);
}

void HudScreen::QuestHud018(const Rect& r) {
    if (ui.kit.GameIconButton(r, "Quests", 3, false, QuestRewardReady018())) ui.Open("Quests");
}

void HudScreen::AdminAssists() {
    const auto& game = *ui.app->Game;
    // One active assist is enough to show the line; it doesn't tell which one.
    if (!game.FreeShop && !game.Invulnerable && !game.InstantBuild) return;
    ui.kit.ShadowText({81, 176, ui.layout.W - 164, 20}, Locale020::T("ADMIN ASSISTS ACTIVE"), 10, kAdminInk);
}

// ---- hit test -------------------------------------------------------------------------------------------------

HudScreen::Layout HudScreen::CurrentLayout() const {
    // Tests the app and the chat itself, since the hit tests don't go through Draw's check.
    // Without either, the layout is the one for a player with no guild.
    return {ui.layout.W, ui.layout.H, ui.app && ui.app->Chat && ui.app->Chat->InGuild()};
}

// The returned test holds its own copies of the rectangles and the height, so many labels can be
// asked about without laying out the buttons again. It is a snapshot: after a change of size or
// guild a new one has to be fetched.
std::function<bool(float, float)> HudScreen::HidesLabels() const {
    std::vector<Rect> drawn;
    for (const HudPiece& piece : Buttons().Pieces()) drawn.push_back(piece.footprint);
    const float H = CurrentLayout().H;
    return [H, drawn = std::move(drawn)](float x, float y) {
        return y < kHeaderBand || y > H - kBottomBand ||
               std::any_of(drawn.begin(), drawn.end(), [x, y](const Rect& r) { return r.Contains({x, y}); });
    };
}

// True means the point belongs to the HUD and not to the world beneath it. The bands and the first
// area hold on both screens; after that the realm branch returns by itself, so the home's button
// areas are never tested on the map.
bool HudScreen::HudBlocks018(float x, float y, bool realm) const {
    const Layout layout = CurrentLayout();
    const float W = layout.W, H = layout.H;
    if (y < kHeaderBand || y > H - kBottomBand) return true;
    if (Inside(x, y, 5, 73, 180, 270)) return true;
    // A left-hand button's area: from 3 left of it to 65 right of its left edge, and from its top to its foot,
    // each moved by the amount given.
    const auto on = [x, y](const Rect& r, float top, float bottom) {
        // With r at x 10 and y 300, 60 high, and the amounts -1 and -3, the area runs from 7 to 75
        // across and from 299 to 357 down.
        return Inside(x, y, r.x - 3, r.x + 65, r.y + top, r.YMax() + bottom);
    };
    if (realm) {
        // This strip is blocked only while the player has a march of their own. The same condition
        // gives LayRealmHud its 42 high top panel below, so the two have to change together.
        if (HasOwnMarch() && Inside(x, y, 78, W - 79, 180, 226)) return true;
        if (Inside(x, y, W - 74, W - 5, 180, 337)) return true;
        const RealmHudLayout map =
            LayRealmHud({.W = W, .H = H, .guild = layout.guild, .topPanel = HasOwnMarch() ? 42.0f : 0});
        if (map.helpAll && on(*map.helpAll, -1, -3)) return true;
        // Each button's area with its margins: left, right, above and below.
        const auto near = [x, y](const std::optional<Rect>& r, float left, float right, float above, float below) {
            // A button that the layout leaves out blocks nothing. A negative margin pulls the edge
            // inwards: 2 above and -2 below moves the whole span up by 2 without making it taller.
            return r && Inside(x, y, r->x - left, r->XMax() + right, r->y - above, r->YMax() + below);
        };
        return near(map.search, 3, 7, 0, 1) || near(map.home, 3, 7, 2, -2) || near(map.guildBase, 3, 7, 2, -2) ||
               near(map.guild, 10, 4, 3, 5) || near(map.bag, 10, 4, 3, 5);
    }
    const HomeHudLayout home = LayHomeHud(W, H, layout.guild);
    if (home.helpAll && on(*home.helpAll, -1, -3)) return true;
    const Rect& slot = home.right[4];
    // The right column is blocked as one strip from 180 down to the last slot, gaps included. The
    // last area below is measured from the screen's foot: at 400 by 800 it covers 324 to 396
    // across and 500 to 590 down.
    return Inside(x, y, W - 74, W - 5, 180, slot.YMax()) || on(home.raids, -1, -3) || on(home.quests, 0, 0) ||
           Inside(x, y, W - 76, W - 4, H - 300, H - 210);
}

}  // namespace ui
