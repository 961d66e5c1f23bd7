// The controls over the realm map: shortcuts, coordinates, zoom buttons, the live status, the placement prompt and
// the march banner; the placement card for a teleport or the guild's gathering point; and the card of a selected
// settlement.

#include "base/Rounding.h"
#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/raid/MarchTiming.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

const Color kWhite = Color::White();

// Works on a copy of the shared button style, so the size and padding set here stay with one
// button and do not reach the others. The horizontal value fills the first two padding slots and
// the vertical value the last two.
gui::Style ButtonStyle(const TalloryUI& ui, float size, float horizontal, float vertical) {
    gui::Style style = ui.styles.button;
    style.size = size;
    style.padding = {horizontal, horizontal, vertical, vertical};
    return style;
}

}  // namespace

// A selected tile hides the shortcuts only while there is a realm state. Target kinds start at 0
// (`FrontierTarget`), so the test for "no target" has to be `< 0`; `<= 0` would treat a frontier
// target as none.
bool WorldMapScreen::ShortcutsShow() const {
    return !Sel().mapSearchOpen && Sel().mapTargetKind < 0 && (Sel().realmTile.x < 0 || !RealmState());
}

// Uses the same test as the loop in `RealmMarchBanner`, so a true result means that loop finds a
// march to show. It also vouches that the raid client and its state exist, which the banner relies
// on before it reads them.
bool WorldMapScreen::MarchBannerShows() const {
    const auto* raid = Raid();
    if (Sel().realmMode != Browse || !raid || !raid->State) return false;
    const int self = raid->State->self;
    return std::any_of(raid->State->marches.begin(), raid->State->marches.end(),
                       [self](const auto& m) { return InRaidParty(m, self) || m.defender == self; });
}

// The heights repeat those drawn elsewhere: 105 and 65 in `PromptPanel`, 42 in `RealmMarchBanner`.
// Change them together, or the HUD is laid out round a panel of another size. The status panel and
// the banner both start at 180, so the taller one counts, not the sum: offline with a march gives
// max(65, 42) = 65.
float WorldMapScreen::TopPanelHeight() const {
    if (Sel().realmMode > 0) return 105;  // the placement prompt
    const auto* realm = Realm();
    const float status = realm && (!realm->Online || realm->RetryIn() > 0) ? 65 : 0;
    return std::max(status, MarchBannerShows() ? 42.0f : 0.0f);
}

// Gathers all that the layout depends on from the current state. The boss button's place is passed
// only while that button shows; otherwise the field keeps its default.
RealmHudShape WorldMapScreen::HudShape() const {
    RealmHudShape shape{.W = W(), .H = H(), .shortcuts = ShortcutsShow(), .topPanel = TopPanelHeight()};
    shape.guild = ui.app && ui.app->Chat && ui.app->Chat->InGuild();
    if (BossButtonShowing()) shape.boss = BossButtonRect();
    return shape;
}

// Nothing is cached: each call lays the HUD out from the state at that moment, so a press earlier
// in the same pass can change what a later call returns.
RealmHudLayout WorldMapScreen::HudButtons() const { return LayRealmHud(HudShape()); }

void WorldMapScreen::RealmHud() {
    // Taken once, before any button can react. A press such as Search changes what `ShortcutsShow`
    // returns, but the remaining shortcuts of this pass still use these places.
    const RealmHudLayout buttons = HudButtons();
    if (ui.compactHudHeader) ui.compactHudHeader(buttons.helpAll);
    Shortcuts(buttons);
    const Rect& ribbon = buttons.ribbon;
    ui.kit.Ribbon(ribbon, {.04f, .09f, .16f, .8f});
    // The camera's centre is fractional, so the ribbon shows it rounded to whole tiles.
    const int x = static_cast<int>(base::RoundEven(Sel().realmCenter.x));
    const int y = static_cast<int>(base::RoundEven(Sel().realmCenter.y));
    ui.kit.ShadowText(ribbon, Locale020::F("REALM 1   X:{0}  Y:{1}", std::to_string(x), std::to_string(y)), 11, kWhite);
    // Creatures and Tallory depend on the chat strip having a place: without one they are left out
    // too, whatever their own entries hold.
    if (buttons.chat) {
        LateShortcuts(buttons);
        if (ui.compactChatPreview) ui.compactChatPreview(*buttons.chat);
    }
    ZoomButtons();
    StatusRibbon();
    PromptPanel();
    if (Sel().realmMode == Browse) RealmMarchBanner();
    // The two values lie just past the panels that start at 180: the banner ends at 180 + 42 = 222
    // and the placement prompt at 180 + 105 = 285.
    ui.kit.HudNotice(Sel().realmMode == Browse ? 232 : 290);
}

// The buttons stand where the layout puts them; one that a very short view leaves no room for is not drawn.
void WorldMapScreen::Shortcuts(const RealmHudLayout& buttons) {
    // The place is tested before the button call, which both draws and reports the press. A
    // missing place therefore skips drawing and input together; the same pattern holds for every
    // shortcut below.
    if (buttons.search && ui.kit.GameIconButton(*buttons.search, "Search", 1)) ToggleMapSearch();
    if (buttons.guild && ui.kit.GameIconButton(*buttons.guild, "Guild", 6)) {
        ui.Open("Guild");
        // The page opens whether or not the chat client exists; only the refresh needs it.
        if (ui.app && ui.app->Chat) ui.app->Chat->RefreshGuild();
    }
    if (buttons.bag && ui.kit.GameIconButton(*buttons.bag, "Bag", 4)) ui.Open("Bag");
    if (buttons.home && ui.kit.GameIconButton(*buttons.home, "My tallory", 0)) {
        // The camera moves only if the player's own settlement is in the list. The mode goes back
        // to browsing in either case, even without a realm state.
        if (const auto* s = RealmState())
            for (const auto& base : s->bases)
                if (base.id == s->self) {
                    ShowOwnSettlement(base);
                    break;
                }
        Sel().realmMode = Browse;
    }
    if (buttons.guildBase && ui.kit.GameIconButton(*buttons.guildBase, "Guild base", 6)) FocusGuildBase(false);
}

void WorldMapScreen::LateShortcuts(const RealmHudLayout& buttons) {
    if (buttons.creatures && ui.kit.GameIconButton(*buttons.creatures, "Creatures", 2, true)) ui.Open("Creatures");
    if (buttons.tallory && ui.kit.GameIconButton(*buttons.tallory, "Tallory", 0, true)) {
        ui.nav.ReturnToTallory();
        // Without the app, or without a world view in it, the press still leaves the map; only the
        // camera is not centred.
        if (auto* view = ui.app ? ui.app->Find<world::WorldView>() : nullptr) view->CenterCamera();
    }
}

// Each button is 40 high, "+" at the top of the column and "−" measured up from its foot, so a
// change of the column's height moves only the lower one.
void WorldMapScreen::ZoomButtons() {
    const gui::Style style = ButtonStyle(ui, 23, 0, 0);
    const Rect& r = kZoomButtons;
    if (gui::PushButton({r.x, r.y, r.width, 40}, gui::Content("+"), style))
        Sel().realmZoom = std::min(kMaxZoom, Sel().realmZoom * 1.4f);
    if (gui::PushButton({r.x, r.y + r.height - 40, r.width, 40}, gui::Content("−"), style))
        Sel().realmZoom = std::max(kMinZoom, Sel().realmZoom / 1.4f);
}

void WorldMapScreen::StatusRibbon() {
    const auto* realm = Realm();
    const auto* s = RealmState();
    // A positive population from the state wins over the number of listed settlements: population
    // 0 with 12 listed shows 12. Without a state the count is 0.
    const int count = s ? (s->population > 0 ? s->population : static_cast<int>(s->bases.size())) : 0;
    // The word follows the connection and the count follows the state, so a count can stand beside
    // CONNECTING while a state is held.
    const std::string live = Locale020::T(realm && realm->Online ? "● LIVE" : "CONNECTING");
    const Rect r{W() / 2 - 75, 155, 151, 21};
    ui.kit.Ribbon(r, {.06f, .15f, .2f, .6f});
    ui.kit.ShadowText(r, Locale020::F("{0} · {1} tallorys", live, std::to_string(count)), 11, kWhite);
}

void WorldMapScreen::PromptPanel() {
    const auto* realm = Realm();
    // The placement prompt takes the panel's place and returns, so the connection status is not
    // drawn during a placement. `TopPanelHeight` follows the same order.
    if (Sel().realmMode > 0) {
        ui.kit.Surface({78, 180, W() - 157, 105}, {.08f, .18f, .28f, .97f}, TalloryUI::gold);
        gui::Style text = ui.styles.small;
        text.size = 14;
        text.wrap = true;
        text.align = engine::TextAlign::MiddleCenter;
        text.SetTextColor(kWhite);
        ui.kit.Label({88, 185, W() - 177, 49},
                     Locale020::T(Sel().realmMode == GatheringPoint ? "Tap clear land for your guild gathering point."
                                                                    : "Choose a free tile in your guild territory."),
                     text);
        if (gui::PushButton({90, 238, W() - 181, 39}, gui::Content(Locale020::T("CANCEL · KEEP MY TALLORY HERE")),
                            ButtonStyle(ui, 13, 4, 2)))
            ClearPlacement();
        return;
    }
    // Also shows while online if a retry is still pending. `TopPanelHeight` reserves its 65 units
    // on the same condition, so the two must stay alike.
    if (realm && (!realm->Online || realm->RetryIn() > 0)) {
        ui.kit.Surface({78, 180, W() - 157, 65}, {.08f, .18f, .28f, .94f}, TalloryUI::gold);
        gui::Style text = ui.kit.Label018(13, engine::TextAlign::MiddleCenter);
        text.wrap = true;
        ui.kit.Label({85, 184, W() - 171, 57}, Locale020::T(realm->Status), text);
    }
}

// Drops the search tray and the map target as well as the placement, so that `ShortcutsShow` holds
// again afterwards. A tile of -1 means none. The camera's centre and zoom stay as they are.
void WorldMapScreen::ClearPlacement() {
    Sel().mapSearchOpen = false;
    Sel().mapTargetKind = NoTarget;
    Sel().realmTile = {-1, -1};
    Sel().realmPlayer = -1;
    Sel().realmMode = Browse;
    Sel().realmDragging = false;
}

// ---- March banner ---------------------------------------------------------------------------------------------

void WorldMapScreen::RealmMarchBanner() {
    const auto* raid = Raid();
    // The first test makes `raid` and its state certain to exist for the lines below. The layout
    // has the second say: where it finds the panel's place not clear, the banner is left out.
    if (!MarchBannerShows() || !HudButtons().panelClear) return;
    const int self = raid->State->self;
    const double now = raid->Now();
    for (const auto& m : raid->State->marches) {
        const bool party = InRaidParty(m, self);
        // A march that the player takes part in shows its own stage, even if the player is also
        // its defender; only the others read INCOMING.
        if (!party && m.defender != self) continue;
        const std::string text = Locale020::T(party ? online::MarchTiming::Stage(m, now) : "INCOMING") + " · " +
                                 Duration(online::MarchTiming::Remaining(m, now)) + "   ›";
        if (gui::PushButton({78, 180, W() - 157, 42}, gui::Content(text), ButtonStyle(ui, 15, 6, 3)))
            ui.ShowMarches();
        // There is room for one banner, so the loop ends at the first march that concerns the
        // player. That is the first in list order, not the one that arrives soonest.
        return;
    }
}

// ---- Selection card -------------------------------------------------------------------------------------------

void WorldMapScreen::RealmSelectionCard() {
    // Call this only while there is a realm state: it is read here without a test.
    const auto* s = RealmState();
    for (const auto& base : s->bases)
        if (base.id == Sel().realmPlayer) {
            // A button of the card may replace the state, so the card reads a copy.
            const protocol::RealmBase copy = base;  // NOLINT(performance-unnecessary-copy-initialization)
            CampProfile018(copy);
            return;
        }
    // No listed settlement matches the selection. Browsing has no card for bare land, so the tile
    // is dropped, which also lets the shortcuts return; only the two placement modes go on to the
    // placement card.
    if (Sel().realmMode == Browse) {
        Sel().realmTile = {-1, -1};
        return;
    }
    PlacementCard();
}

// The ready time is compared with the realm client's clock. A missing state or client gives 0,
// which reads as "no wait", so a caller that needs a state must test for it separately, as
// `PlacementCard` does.
double WorldMapScreen::TeleportWait() const {
    const auto* s = RealmState();
    const auto* realm = Realm();
    return s && realm ? s->moveReady - realm->Now() : 0;
}

// Scrolls are checked before the cooldown, and `TeleportNote` must keep the same order so that the
// button and the line name the same obstacle. Without a state the ordinary caption stands, while
// `PlacementCard` keeps the button disabled.
const char* WorldMapScreen::TeleportCaption() const {
    const auto* s = RealmState();
    if (s && s->teleports <= 0) return "NO TELEPORT SCROLL";
    if (TeleportWait() > 0) return "TELEPORT COOLING DOWN";
    return "TELEPORT MY TALLORY HERE";
}

std::string WorldMapScreen::TeleportNote() const {
    const auto* s = RealmState();
    if (s && s->teleports <= 0) return Locale020::T("The Guild Shop sells Guild Teleport scrolls.");
    // Rounded up so that a wait still running never reads as zero: 0.2 seconds is shown as 1.
    if (const double wait = TeleportWait(); wait > 0)
        return Locale020::F("Your tallory can move again in {0}.", Duration(std::ceil(wait)));
    return {};
}

void WorldMapScreen::PlacementCard() {
    const float y = H() - 346;
    const bool anchor = Sel().realmMode == GatheringPoint;
    ui.kit.ServicePanel018({12, y, W() - 24, 211});
    if (gui::PushButton({W() - 52, y + 6, 34, 30}, gui::Content("×"), ButtonStyle(ui, 21, 2, 1))) {
        ClearPlacement();
        // The tile and the mode have just been cleared, so the rest of the card would describe a
        // selection that no longer exists.
        return;
    }
    ui.kit.ShadowText({26, y + 9, W() - 81, 27}, Locale020::T(anchor ? "GUILD GATHERING POINT" : "OPEN LAND"), 18,
                      kWhite, engine::TextAlign::MiddleLeft);
    const glm::ivec2 tile = Sel().realmTile;
    ui.kit.ShadowText({26, y + 41, W() - 52, 21},
                      Locale020::F("X:{0}  Y:{1}{2}", std::to_string(tile.x), std::to_string(tile.y),
                                                       Locale020::T("  ·  SNAPPED GRID")),
                      12, {.75f, .91f, .9f, 1}, engine::TextAlign::MiddleLeft);
    auto* realm = Realm();
    const auto* s = RealmState();
    gui::Style body = ui.styles.body;
    body.size = 14;
    body.wrap = true;
    body.SetTextColor(kWhite);
    // Scrolls and the cooldown belong to teleports only, so a gathering point gets no note.
    const std::string note = anchor ? std::string() : TeleportNote();
    std::string text = anchor ? Locale020::T("Reserves space for 200 guild members. The point can move once per day.")
                              : Locale020::F("Cost: 1 teleport scroll · You have {0}\nFive-minute cooldown between moves.",
                                             s ? s->teleports : 0);
    if (!note.empty()) text += "\n" + note;
    ui.kit.Label({26, y + 68, W() - 52, 57}, text, body);
    // Both ends count as land: with the default limits 16 and 110, tile 16 and tile 110 pass while
    // 15 and 111 do not.
    const auto inLand = [this](int v) { return v >= RealmLandMin018() && v <= RealmLandMax018(); };
    // The client is tested before its fields are read. Both modes need a tile on land and an idle,
    // connected client; a teleport also needs a scroll and a finished cooldown, and its `s` test
    // covers the zero that `TeleportWait` gives without a state.
    const bool enabled = inLand(tile.x) && inLand(tile.y) && realm && !realm->Busy && realm->Online &&
                         (anchor || (s && s->teleports > 0 && TeleportWait() <= 0));
    const char* caption = anchor ? "CONFIRM GUILD LOCATION" : TeleportCaption();
    if (ui.kit.GoldAction018({26, y + 137, W() - 52, 48}, caption, {}, enabled)) {
        protocol::RealmRequest request;
        request.x = tile.x;
        request.y = tile.y;
        // Has to be read before the mode is reset below; after that it would be false for a
        // teleport too.
        request.toGuild = Sel().realmMode == Teleport;
        // The selection closes before the request goes out and without looking at its outcome, so
        // trying again means choosing a tile again.
        Sel().realmTile = {-1, -1};
        Sel().realmPlayer = -1;
        Sel().realmMode = Browse;
        realm->Act(anchor ? "/world/anchor" : "/world/teleport", request, ui.NavigationRevision());
    }
}

// ---- Settlement card ------------------------------------------------------------------------------------------

void WorldMapScreen::CampProfile018(const protocol::RealmBase& b) {
    const Rect card = CampCardRect();
    const CampCardLayout c = CampCardPieces();
    // The layout's pieces are measured from the card's corner: with the card at (12, 200), a piece
    // at (22, 10) lands at (34, 210).
    const auto at = [&](const Rect& r) { return Rect{card.x + r.x, card.y + r.y, r.width, r.height}; };
    const auto* s = RealmState();
    const int self = ui.app ? ui.app->AccountId() : 0;
    const int ownGuild = s && s->guild ? s->guild->guild : 0;
    const bool own = b.id == self;
    // The test for a guild above 0 matters: a player without a guild has `ownGuild` 0, and every
    // guildless settlement would otherwise match as a guildmate.
    const bool guildmate = !own && b.guild > 0 && b.guild == ownGuild;
    if (c.art) ui.kit.Art018(card, "map-profile", engine::ScaleMode::StretchToFill);
    else ui.kit.ServicePanel018(card);
    ui.portraits.KeeperAvatar(at(c.avatar), b.id);
    if (ui.kit.Action018(at(c.close), "×")) {
        CancelRealmPlacement();
        return;
    }
    CampCardHeading(b, card, c);
    CampCardRows(b, card, c, own, guildmate);
    const std::string line = own ? OwnCampButtons(b, card, c) : OtherCampButtons(b, card, c, guildmate);
    if (!line.empty())
        ui.kit.Label(at(c.line), line,
                     ui.kit.Label018(12, c.lineCentred ? engine::TextAlign::MiddleCenter : engine::TextAlign::MiddleLeft));
}

void WorldMapScreen::CampCardHeading(const protocol::RealmBase& b, const Rect& card, const CampCardLayout& c) {
    const auto at = [&](const Rect& r) { return Rect{card.x + r.x, card.y + r.y, r.width, r.height}; };
    ui.kit.Label(at(c.tile), Locale020::F("X: {0}  Y: {1}", std::to_string(b.x), std::to_string(b.y)),
                 ui.kit.Label018(12, engine::TextAlign::MiddleLeft));
    // The name is the player's own text: drawn as it is, never as a translation key. A guild tag at its end
    // ("Keeper - {UNIT}") goes on the line below, as the map's label writes it.
    const RealmName name = SplitRealmName(b.name);
    ui.kit.ShadowText(at(c.name), ui.kit.FitRealmLabel(name.name, c.nameFit, 18), 18, Kit::kHeadingInk,
                      engine::TextAlign::MiddleLeft);
    std::string below = name.tag;
    // The separator appears only after a tag: "{UNIT}" becomes "{UNIT} · Raid Practice", while a
    // name without a tag gives "Raid Practice" alone.
    if (b.practice) below += (below.empty() ? "" : " · ") + Locale020::T("Raid Practice");
    if (below.empty()) return;
    auto style = ui.kit.Label018(12, engine::TextAlign::MiddleLeft);
    if (!name.tag.empty()) style.SetTextColor({.77f, .89f, 1, 1});
    ui.kit.Label(at(c.practice), ui.kit.FitRealmLabel(below, c.practice.width, 12), style);
}

void WorldMapScreen::CampCardRows(const protocol::RealmBase& b, const Rect& card, const CampCardLayout& c, bool own,
                                  bool guildmate) {
    const float x = card.x, y = card.y, w = card.width;
    // Translates the label but draws the value as given, so callers translate values themselves
    // where that is right. On a card 400 wide the label runs from 22 to 186 and the value from 192
    // to 370, so the two columns do not meet.
    const auto row = [&](int i, const std::string& label, const std::string& value) {
        const float top = y + c.rowTop + c.rowPitch * static_cast<float>(i);
        ui.kit.Label({x + 22, top, 0.41f * w, c.rowHeight}, Locale020::T(label),
                     ui.kit.Label018(c.labelSize, engine::TextAlign::MiddleLeft));
        ui.kit.Label({x + 0.48f * w, top, 0.47f * w - 10, c.rowHeight}, value,
                     ui.kit.Label018(c.valueSize, engine::TextAlign::MiddleRight));
    };
    row(0, "Base power", Compact(b.basePower));
    // A rank is a text of the rules, the guild's name the players' own.
    if (guildmate)
        row(1, "Role", Locale020::T(b.guildRole.value_or("")));
    else row(1, "Squad power", Compact(b.power));
    // Rows 1 and 2 vary by relation: the player's own card shows squad power and guild, a
    // guildmate's role and guild, anyone else's squad power and difficulty.
    if (own || guildmate)
        row(2, "Guild", b.guild <= 0 ? Locale020::T("Independent") : b.guildName);
    else
        row(2, "Difficulty", Locale020::T(DifficultyLabel(ui, static_cast<float>(b.power))));
}

std::string WorldMapScreen::OwnCampButtons(const protocol::RealmBase& b, const Rect& card, const CampCardLayout& c) {
    // A card with two buttons gives each half of the first row.
    const int half = c.columns / 2;
    const auto button = [&](int slot, int span) { return CampButton(card, c, slot, span); };
    if (ui.kit.Action018(button(0, half), "Enter Tallory")) ui.nav.ReturnToTallory();
    // The button call comes first in the condition, so it is drawn even when the game state is
    // missing; the press then does nothing.
    if (ui.kit.Action018(button(half, half), "Squads") && ui.app && ui.app->Game && ui.app->Game->S)
        OpenFormation(ui, ui.app->Game->S->selectedFormation);
    return Locale020::F("Your Tallory · Manor {0}", std::to_string(b.manor));
}

std::string WorldMapScreen::OtherCampButtons(const protocol::RealmBase& b, const Rect& card, const CampCardLayout& c,
                                             bool guildmate) {
    const int half = c.columns / 2;
    const auto button = [&](int slot, int span = 1) { return CampButton(card, c, slot, span); };
    const int id = b.id;
    const std::string name = b.name;
    const bool practice = b.practice;  // the buttons below may replace the realm state
    // A guildmate's card has two buttons of half a row each; any other card has four single ones
    // in slots 0 to 3.
    if (ui.kit.Action018(button(0, guildmate ? half : 1), "View Tallory")) OpenPlayerTallory(ui, id);
    // A practice keeper is raided like a rival but nobody reads what is written to it: its "Message" stands in
    // its place, as on every card, and cannot be pressed.
    if (ui.kit.Action018(guildmate ? button(half, half) : button(1), "Message", {}, !practice))
        if (auto* community = ui.app ? ui.app->Find<online::CommunityClient>() : nullptr)
            community->OpenPrivate(id, name);
    // Returning here is what keeps the rally and attack buttons off a guildmate's card.
    if (guildmate) return Locale020::T("Guildmate · Attacks blocked");
    const bool inGuild = ui.app && ui.app->Chat && ui.app->Chat->InGuild();
    if (ui.kit.Action018(button(2), "Guild Rally", {}, inGuild, true)) OpenMapRaid018(id, true);
    if (ui.kit.Action018(button(3), "Attack")) OpenMapRaid018(id, false);
    // An empty text tells `CampProfile018` to draw no line under the buttons.
    return {};
}

// The layout knows only places within the card, so the card's corner is added here for drawing and
// presses.
Rect WorldMapScreen::CampButton(const Rect& card, const CampCardLayout& c, int slot, int span) {
    const Rect r = c.Button(slot, card.width, span);
    return {card.x + r.x, card.y + r.y, r.width, r.height};
}

}  // namespace ui
