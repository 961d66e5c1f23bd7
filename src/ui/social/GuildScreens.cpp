/*
 * Draws the guild pages and carries out what the player presses on them. The entry point is Draw,
 * which takes the page name, lays out the frame and heading, runs one body inside a scrolling
 * column and then draws the bottom band. Drawing and input are one pass: a button call draws the
 * button and returns true when it is pressed, so the action sits in the same branch. The research,
 * gift and shop bodies dereference the advancement state without checks, because GuildFeatureReady
 * must return true before Draw calls them. Actions go out through the advancement, realm and chat
 * clients, and their results show up when a later pass reads the clients' state again.
 */
#include "base/Format.h"
#include "core/GameService.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/StoreItems.h"
#include "world/Art.h"

#include <algorithm>
#include <cmath>
#include <array>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;
using protocol::GuildAdvancementReply;
using protocol::GuildTechnology;

namespace {

// Height of the page footer and also the distance of the bottom buttons from the lower edge, so
// the two move together. The scroll column in Draw ends 96 above the edge, which leaves 21 units
// of space over this band.
constexpr float kBand = 75;
// Indexed by tile number, row * 2 + column, and the same number is compared with the GuildIcon
// values. The order must therefore match GuildIcon, and the eight entries fill the four rows of
// two in FeatureTiles.
constexpr std::array<const char*, 8> kFeatureLabels = {"Guild Battles", "Guild Aid",  "Guild Gifts",     "Guild Techs",
                                                       "Guild Shop",    "Raven Hunt", "Gathering Point", "Guild Chat"};

// Null while there is no host, and possibly with one, so callers test the result unless they run
// behind GuildFeatureReady.
online::GuildAdvancementClient* Advancement(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<online::GuildAdvancementClient>() : nullptr;
}

online::RealmClient* Realm(const TalloryUI& ui) { return ui.app ? ui.app->Find<online::RealmClient>() : nullptr; }

// The last return serves the guild's main page and also any name not matched above.
const char* HeadingOf(const std::string& page) {
    if (page == "Guild research") return "Guild Techs";
    if (page == "Guild gifts") return "Guild Gifts";
    if (page == "Guild shop") return "Guild Shop";
    return "Guild";
}

// Falls back to 0 without a running game. ShareCount then keeps the stored count, since 0 is never
// past a positive reset time.
double GameNow(const TalloryUI& ui) { return ui.app && ui.app->Game ? ui.app->Game->Now : 0; }

// A wrapped label in a rectangle of the row.
void Wrapped(TalloryUI& ui, const Rect& r, const std::string& text, float size, TextAlign align) {
    gui::Style style = ui.kit.Label018(size, align);
    style.wrap = true;
    ui.kit.Label(r, text, style);
}

// A guild with tag "ABC" and name "Wolves" gives "[ABC] Wolves"; an empty tag gives the bare name,
// without brackets.
std::string GuildTitle(const protocol::GuildInfo& guild) {
    return guild.tag.empty() ? guild.name : "[" + guild.tag + "] " + guild.name;
}

}  // namespace

// An id that is not listed shares picture 17, so a new technology still gets an icon before it has
// its own entry here.
int GuildTechArt017(const std::string& id) {
    if (id == "rally") return 12;
    if (id == "health") return 13;
    if (id == "defense") return 14;
    if (id == "training") return 15;
    if (id == "healing") return 16;
    return 17;
}

// Once the reset time is reached the full 5 is reported at once, even if the stored count is still
// the old one. With resets 1000 and remaining 0, now 999 gives 0 and now 1000 gives 5. A reset
// time of 0 or less means the stored count is used as it is.
int ShareCount(int remaining, double resets, double now) { return resets > 0 && now >= resets ? 5 : remaining; }

// Donations go only to the technology the guild has selected, so viewing another one disables the
// button. The two amounts of 1000 are repeated as text in CostRow and must change with it. A
// wallet of {1500, 999} fails on the second entry.
bool CanDonate(const GuildAdvancementReply& state, const GuildTechnology& tech, bool busy,
               const std::vector<int>& wallet) {
    // A wallet that is empty or too short counts as holding 0, which refuses the donation instead
    // of reading past the end.
    const auto held = [&wallet](std::size_t i) { return i < wallet.size() ? wallet[i] : 0; };
    return !busy && tech.id == state.selected && state.donationsRemaining > 0 && tech.level < tech.cap &&
           held(0) >= 1000 && held(1) >= 1000;
}

// Places are measured from the right edge, and the heading takes what is left. For a column at 0
// with width 400, close starts at 341 and the badge at 193; the heading is 310 wide normally and
// 168 in the shop, where it has to stop before the badge. A very narrow column gives width 0, not
// a negative one.
GuildHeaderPlaces GuildHeader(const Rect& column, bool shop) {
    GuildHeaderPlaces at;
    at.close = {column.XMax() - 59, 33, 43, 43};
    at.badge = {column.XMax() - 207, 30, 32, 36};
    at.credits = {column.XMax() - 168, 31, 101, 35};
    const float end = shop ? at.badge.x - 6 : at.close.x - 12;
    at.heading = {column.x + 19, 31, std::max(0.0f, end - column.x - 19), 46};
    return at;
}

void GuildScreens018::Draw() {
    const FullPage page{ui, "research-background", {.header = 96, .footer = kBand}};
    // Held as a copy, so a press that opens another page during this pass cannot change which body
    // and bottom band are drawn.
    const std::string name = ui.Page();
    const Rect& column = page.column;
    const bool shop = name == "Guild shop";
    const auto header = GuildHeader(column, shop);
    ui.kit.Heading018(header.heading, HeadingOf(name), 28);
    if (shop) ShopHeader(header);
    // Returns straight after going back, so that nothing more is drawn for the page being left.
    if (ui.kit.Action018(header.close, "×")) {
        ui.nav.Back();
        return;
    }
    {
        // The enclosing block ends the scroll column before BottomBand runs; the band is placed in
        // page coordinates and must not scroll with the content.
        const ScrollColumn scroll{ui, {column.x + 12, 96, column.width - 24, ui.layout.H - 192}};
        const float w = scroll.width;
        if (name == "Guild") GuildHome018(w);
        else if (GuildFeatureReady(w)) {
            if (name == "Guild research") GuildTech018(w);
            else if (name == "Guild gifts") GuildGifts018(w);
            else GuildShop018(w);
        }
        gui::Gap(14);
    }
    BottomBand(column, name);
}

void GuildScreens018::ShopHeader(const GuildHeaderPlaces& at) {
    const auto* advancement = Advancement(ui);
    // Shows 0 until the advancement state has arrived.
    const int credits = advancement && advancement->State ? advancement->State->credits : 0;
    ui.kit.Art018(at.badge, "qt-badge");
    ui.kit.Label(at.credits, Grouped(credits), ui.kit.Label018(17, TextAlign::MiddleRight));
}

void GuildScreens018::BottomBand(const Rect& column, const std::string& name) {
    const float y = ui.layout.H - kBand, x = column.x, w = column.width;
    if (ui.kit.Action018({x + 14, y, 58, 51}, "Back")) {
        ui.nav.Back();
        return;
    }
    if (name == "Guild") {
        // Three tabs start 88 from the left with gaps of 3 and stop 9 short of the right edge, and
        // 88 + 6 + 9 gives the 103. A width of 403 makes each tab 100 wide.
        const float tab = (w - 103) / 3;
        ui.kit.Action018({x + 88, y, tab, 51}, "Info", {}, false);
        if (ui.kit.Action018({x + 88 + tab + 3, y, tab, 51}, "Members")) {
            if (ui.app && ui.app->Chat) ui.app->Chat->RefreshGuild();
            ui.Open("Guild members");
        }
        if (ui.kit.Action018({x + 88 + 2 * (tab + 3), y, tab, 51}, "Settings")) OpenGuildSettings(ui);
    } else if (name == "Guild shop") {
        const auto* advancement = Advancement(ui);
        // Without state the reset is 0, and the clamp below turns this, like a reset time already
        // past, into a countdown of zero rather than a negative one.
        const double reset = advancement && advancement->State ? advancement->State->reset : 0;
        ui.kit.Label({x + 82, y, w - 95, 50},
                     Locale020::F("Restocks in {0} · Central",
                                  Duration(std::max(0.0, reset - GameNow(ui)))),
                     ui.kit.Label018(12, TextAlign::MiddleCenter));
    }
}

// ---- Hub -------------------------------------------------------------------------------------------------------

void GuildScreens018::GuildHome018(float w) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    // The code below dereferences Profile and its guild, and the helpers it calls use ui.app and
    // Chat unchecked, so this test has to stay first. Outside a guild the page body is simply
    // empty.
    if (!chat || !chat->InGuild()) return;
    EnsureGuildDetails(ui);
    // A copy, so that the card, the owner test and the invite code agree even if the profile is
    // replaced during the pass.
    const auto guild = *chat->Profile->guild;
    GuildCard(w, guild);
    gui::Gap(13);
    FeatureTiles(w);
    GuildFeature018(ui, Inset(gui::Reserve(w, 56), 18, 51), GuildIcon::Gathering, Locale020::T("Teleport to Guild"),
                    [this] { ui.FocusGuildBase(true); });
    const auto* realm = Realm(ui);
    // The note appears for a placed guild whose radius is 1 to 13, both included; a radius of 0 or
    // 14 shows nothing.
    if (realm && realm->State && realm->State->guild && realm->State->guild->placed &&
        realm->State->guild->radius >= 1 && realm->State->guild->radius <= 13)
        ui.kit.Text(Locale020::T("Your gathering point keeps its original boundary to protect nearby Tallorys. The "
                                 "leader can choose a new location with room for all 200 members."),
                    ui.styles.small);
    // The owner gets the sharing and placement buttons, and other members see the invite code in
    // their place.
    if (guild.owner == ui.app->AccountId()) LeaderButtons(w);
    else ui.kit.Text(Locale020::F("Invite code · {0}", guild.invite), ui.styles.small);
    if (!chat->GuildNotice.empty()) ui.kit.Text(chat->GuildNotice, ui.styles.small);
}

// The height is the one passed in, not the row's own: a reserved row of 56 with height 51 leaves 5
// units free beneath. The side margins cannot push the width below 0.
Rect GuildScreens018::Inset(const Rect& row, float side, float height) {
    return {row.x + side, row.y, std::max(0.0f, row.width - 2 * side), height};
}

// Reserves its full height once and places everything by offsets from that row, so a taller part
// means moving those under it and raising the 296.
void GuildScreens018::GuildCard(float w, const protocol::GuildInfo& guild) {
    auto* chat = ui.app->Chat;
    const auto* advancement = Advancement(ui);
    const Rect row = gui::Reserve(w, 296);
    ui.kit.ServicePanel018(row);
    GuildBanner018(ui, {row.x + 20, row.y + 25, 105, 135}, guild.badge);
    Wrapped(ui, {row.x + 143, row.y + 20, w - 160, 143},
            chat->Bulletin.empty() ? Locale020::T("Welcome, Keeper!\nMove to the guild gathering point, help your "
                                                  "guildmates and join Raven Hunts together.")
                                   : chat->Bulletin,
            15, TextAlign::UpperLeft);
    ui.kit.FrameBand018({row.x + 9, row.y + 174, w - 18, 43});
    ui.kit.Heading018({row.x + 18, row.y + 175, w - 36, 40}, GuildTitle(guild), 21);
    const gui::Style line = ui.kit.Label018(13, TextAlign::MiddleLeft);
    ui.kit.Label({row.x + 18, row.y + 225, w * 0.6f - 20, 25},
                 Locale020::F("Leader: {0}", ui.kit.FitRealmLabel(LeaderName(ui.app->Chat->Members, guild.owner, ui.app->Chat->Profile.value_or(protocol::ChatProfile{})),
                                                           w * 0.42f, 13)), line);
    ui.kit.Label({row.x + w * 0.63f, row.y + 225, w * 0.34f, 25}, Locale020::F("Members {0} / 200", guild.size),
                 ui.kit.Label018(13, TextAlign::MiddleRight));
    ui.kit.Label({row.x + 23, row.y + 251, w * 0.48f, 25},
                 advancement && advancement->State
                     ? Locale020::F("Power {0}", Amount018(std::to_string(advancement->State->power)))
                     : Locale020::T("Loading…"),
                 line);
    ui.kit.Label({row.x + w * 0.5f, row.y + 251, w * 0.43f, 25},
                 GuildSettingsScreen018::LanguageName(guild.language),
                 ui.kit.Label018(12, TextAlign::MiddleRight));
}

// The member list comes first. The player's own profile is the fallback, which lets a leader see
// their own name before the list has arrived. Empty names are passed over in both, so the
// placeholder shows instead of a blank.
std::string GuildScreens018::LeaderName(const std::vector<protocol::GuildMember>& members, int owner,
                                        const protocol::ChatProfile& self) {
    for (const auto& member : members)
        if (member.id == owner && !member.name.empty()) return member.name;
    if (self.id == owner && !self.name.empty()) return self.name;
    return Locale020::T("Loading…");
}

void GuildScreens018::FeatureTiles(float w) {
    const auto* realm = Realm(ui);
    const int aid = realm ? realm->HelpAvailable() : 0;
    const int gifts = realm && realm->State && realm->State->guild
                          ? static_cast<int>(realm->State->guild->gifts.size())
                          : 0;
    // Two tiles with 10 between them fill the width: 410 gives tiles of 200. The 81 reserved per
    // row against a tile height of 72 makes the vertical gap 9.
    const float half = (w - 10) / 2;
    for (int row = 0; row < 4; ++row) {
        const Rect band = gui::Reserve(w, 81);
        for (int col = 0; col < 2; ++col) {
            const int tile = row * 2 + col;
            // Aid and gifts are the two tiles that carry a count; the rest pass 0, as do these two
            // while the realm data is absent.
            const int count = tile == GuildIcon::Aid ? aid : tile == GuildIcon::Gifts ? gifts : 0;
            // The tile number is captured by value because it is a local of the loop body.
            GuildFeature018(ui, {band.x + static_cast<float>(col) * (half + 10), band.y, half, 72}, tile,
                            Locale020::T(kFeatureLabels[static_cast<std::size_t>(tile)]), [this, tile] { OpenFeature(tile); },
                            count);
        }
    }
}

// For the two activity tiles guildTab is set before Open, so the page already finds its tab when
// it opens. The default branch serves the three pages that read the advancement state and asks for
// fresh data first; a tile that is neither gifts nor research ends at the shop.
void GuildScreens018::OpenFeature(int tile) {
    auto* advancement = Advancement(ui);
    switch (tile) {
    case GuildIcon::Battles: ui.ShowMarches(); break;
    case GuildIcon::Aid: ui.nav.guildTab = "Aid"; ui.Open("Guild activities"); break;
    case GuildIcon::Hunt: ui.nav.guildTab = "Hunt"; ui.Open("Guild activities"); break;
    case GuildIcon::Gathering: ui.FocusGuildBase(false); break;
    case GuildIcon::Chat: ui.app->Chat->Select("guild"); ui.Open("Chat"); break;
    default:
        if (advancement) advancement->Refresh();
        ui.Open(tile == GuildIcon::Gifts ? "Guild gifts" : tile == GuildIcon::Research ? "Guild research" : "Guild shop");
        break;
    }
}

void GuildScreens018::LeaderButtons(float w) {
    auto* chat = ui.app->Chat;
    // Repeats the test in ShareCount so that the button agrees with its label. With 0 shares
    // stored and the reset time passed, the label reads 5 / 5 and the button has to be enabled
    // although SharesRemaining is still 0.
    const bool renewed = chat->ShareResets > 0 && GameNow(ui) >= chat->ShareResets;
    const int shares = ShareCount(chat->SharesRemaining, chat->ShareResets, GameNow(ui));
    const Rect share = gui::Reserve(w, 56);
    if (ui.kit.Action018({share.x + 18, share.y + 5, w - 36, 45},
                         Locale020::F("Share invite to World · {0} / 5", shares), {},
                         !chat->Busy && (renewed || chat->SharesRemaining > 0)))
        chat->ShareGuildInvite();
    const Rect point = gui::Reserve(w, 51);
    if (ui.kit.Action018({point.x + 18, point.y + 3, w - 36, 44}, "Set Gathering Point")) {
        ui.Open(Navigation::kWorld);
        // Written after Open, so these values stand whatever opening the page does to them. The -1
        // entries drop an earlier choice of player and tile.
        auto& realm = ui.nav.realm;
        realm.realmMode = 2;
        realm.realmPlayer = -1;
        realm.realmTile = {-1, -1};
        realm.realmZoom = 0.3f;
    }
}

// ---- The gate of the feature pages -----------------------------------------------------------------------------

bool GuildScreens018::GuildFeatureReady(float w) {
    auto* advancement = Advancement(ui);
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (chat && chat->InGuild()) {
        if (advancement && advancement->State && advancement->State->joined) return true;
        // A message from the client takes precedence over the general connecting text.
        const std::string status = advancement ? advancement->Status : std::string();
        ui.kit.Text(Locale020::T(status.empty() ? "Connecting to your guild…" : status));
        // The button call stands first in the condition so that it is drawn even when there is no
        // client to refresh.
        if (ui.kit.Action018(gui::Reserve(w, 48), "RETRY") && advancement) advancement->Refresh();
        return false;
    }
    ui.kit.Text(Locale020::T("Join a guild to unlock this feature."));
    if (ui.kit.Action018(gui::Reserve(w, 48), "FIND A GUILD")) ui.Open("Guild");
    return false;
}

// ---- Research --------------------------------------------------------------------------------------------------

void GuildScreens018::GuildTech018(float w) {
    auto* advancement = Advancement(ui);
    // A copy, because TechCard can send an action while the loop below still holds references into
    // the technology list; replacing the client's state then leaves this list intact.
    const GuildAdvancementReply state = *advancement->State;
    if (state.technologies.empty()) {
        ui.kit.Text(Locale020::T("Guild technologies are loading…"));
        return;
    }
    const auto has = [&state](const std::string& id) {
        return std::any_of(state.technologies.begin(), state.technologies.end(),
                           [&id](const GuildTechnology& t) { return t.id == id; });
    };
    // The player's choice lasts while its id is in the list. Otherwise the guild's priority is
    // taken, and failing that the first technology, which exists because the empty list has
    // returned above.
    if (!has(guildTechSelected)) guildTechSelected = !state.selected.empty() ? state.selected : state.technologies[0].id;
    // Drawn before the card, so a cell pressed here changes guildTechSelected in time for the loop
    // below to show the new card in the same pass.
    GuildTechStrip018(gui::Reserve(w, 137), state);
    for (const auto& tech : state.technologies)
        if (tech.id == guildTechSelected) TechCard(w, state, tech);
    CostRow(w);
    ui.kit.Text(Locale020::T(advancement->Status), ui.styles.small);
}

bool GuildScreens018::TakeScroll(const engine::Touch& touch) { return ScrollGuildTech018(touch); }

// Moves the technology strip by touch and returns true when it has used the touch. It depends on
// the rectangle and scroll limit that GuildTechStrip018 stores while drawing, so both follow the
// last drawn layout.
bool GuildScreens018::ScrollGuildTech018(const engine::Touch& touch) {
    if (ui.Page() != "Guild research") return false;
    // The lower bound keeps the divisions below from dividing by zero.
    const float scale = std::max(ui.layout.scale, 0.01f);
    // Converts screen pixels to layout units and flips y, since touches count from the bottom and
    // the layout from the top. With scale 2, H 800 and no safe margin, a touch at y 1400 becomes
    // (1600 - 1400) / 2 = 100.
    const glm::vec2 point{(touch.position.x - ui.layout.safeX) / scale,
                          (ui.layout.H * scale - touch.position.y - ui.layout.safeY) / scale};
    if (!guildTechHit018.Contains(point)) return false;
    // A mainly vertical drag is refused here, so it stays available for scrolling the page; equal
    // movement counts as horizontal.
    if (std::abs(touch.deltaPosition.x) < std::abs(touch.deltaPosition.y)) return false;
    // Dragging left gives a negative delta and so raises the offset, bringing later cells into
    // view. The clamp stops at both ends of the strip.
    guildTechTabs018.x = std::clamp(guildTechTabs018.x - touch.deltaPosition.x / scale, 0.0f, guildTechMax018);
    // Gives up the pointer, so that the cell under the finger does not also take the drag as a
    // press.
    gui::ReleasePointer();
    return true;
}

void GuildScreens018::GuildTechStrip018(const Rect& r, const GuildAdvancementReply& state) {
    const auto& techs = state.technologies;
    // Four cells fill the visible width. At width 400 a cell takes 100, so six technologies need
    // 600 and can scroll by 200; four or fewer give a limit of 0.
    const float c = r.width * 0.25f, content = c * static_cast<float>(techs.size());
    guildTechMax018 = std::max(0.0f, content - r.width);
    // Kept in the space that ScrollGuildTech018 converts its touch point to, as the two are
    // compared directly.
    guildTechHit018 = ui.InterfaceRect(r);
    guildTechTabs018 = gui::OpenScrollView(r, guildTechTabs018, {0, 0, std::max(content, r.width), 131},
                                           {.horizontalBar = gui::BarMode::Never,
                                            .verticalBar = gui::BarMode::Never,
                                            .drag = true});
    // The strip moves sideways only, so any vertical offset from the scroll view is discarded.
    guildTechTabs018.y = 0;
    for (std::size_t i = 0; i < techs.size(); ++i) {
        const auto& tech = techs[i];
        const float cw = c - 3;
        const Rect cell{c * static_cast<float>(i) + 1, 0, cw, 126};
        ui.kit.Tile018(cell);
        if (tech.id == guildTechSelected) GuildPanel018(ui, cell);
        ResearchIcon017({cell.x + 15, 5, cw - 30, 57}, GuildTechArt017(tech.id));
        gui::Style name = ui.kit.Label018(12, TextAlign::MiddleCenter);
        name.wrap = true;
        ui.kit.Label({cell.x + 3, 64, cw - 6, 40}, Locale020::T(tech.name), name);
        ui.kit.Label({cell.x + 3, 104, cw - 6, 21}, std::to_string(tech.level) + " / " + std::to_string(tech.cap),
                     ui.kit.Label018(13, TextAlign::MiddleCenter));
        if (tech.id == state.selected) ui.kit.UpgradeDot({cell.x + cw - 13, 4, 10, 10});
        // An invisible button covers the whole finished cell. The highlight was drawn above it, so
        // it moves to the new choice on the next pass.
        if (gui::PushButton(cell, "", gui::EmptyStyle())) guildTechSelected = tech.id;
    }
    gui::CloseScrollView();
}

void GuildScreens018::TechCard(float rw, const GuildAdvancementReply& state, const GuildTechnology& t) {
    auto* advancement = Advancement(ui);
    const bool busy = advancement->ActionBusy();
    // Priority is the guild's choice, while the card shows the one the player is viewing; the two
    // can differ, and then donating is disabled.
    const bool priority = t.id == state.selected, capped = t.level >= t.cap;
    const Rect row = gui::Reserve(rw, 513);
    const float x = row.x, y = row.y;
    ui.kit.ServicePanel018(row);
    ui.kit.Heading018({x + 24, y + 21, rw - 48, 44}, t.name, 23, TextAlign::MiddleCenter);
    const char* label = priority ? "Guild priority · Selected"
                        : state.leader ? "Set guild priority"
                                       : "Priority chosen by your leader";
    // Needs a leader, no action in progress, and a technology that is neither the current priority
    // nor at its cap.
    if (ui.kit.Action018({x + 20, y + 64, rw - 40, 40}, label, {}, state.leader && !busy && !priority && !capped))
        advancement->Act("/guild/research/select", t.id);
    ui.kit.Label({x + 16, y + 119, rw - 32, 34},
                 Locale020::F("Level {0} → {1}", t.level, std::min(t.cap, t.level + 1)),
                 ui.kit.Label018(22, TextAlign::MiddleCenter));
    ui.kit.Tile018({x + 18, y + 170, rw - 36, 101});
    Wrapped(ui, {x + 30, y + 179, rw - 60, 47}, Locale020::T(t.description), 14, TextAlign::UpperLeft);
    ui.kit.Label({x + 30, y + 231, rw - 60, 30},
                 "+" + std::to_string(t.current) + "% → +" + std::to_string(t.next) + "%",
                 ui.kit.Label018(22, TextAlign::MiddleCenter));
    ui.kit.Label({x + 22, y + 289, rw - 44, 25}, Locale020::T("Shared research progress"),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    const Rect bar{x + 23, y + 322, rw - 46, 25};
    // A capped technology gets a full bar whatever its xp says. Otherwise the divisor is at least
    // 1, which covers a needed value of 0.
    ui.kit.Bar(bar, capped ? 1.0f : static_cast<float>(t.xp) / static_cast<float>(std::max(1, t.needed)),
               TalloryUI::teal);
    ui.kit.Label(bar,
                 capped ? Locale020::T("Fully researched")
                        : Grouped(t.xp) + " / " + Grouped(t.needed),
                 ui.kit.Label018(13, TextAlign::MiddleCenter));
    ui.kit.Label({x + 20, y + 365, rw - 40, 38}, Locale020::T("Contribution reward: +60 XP · +60 guild credits"),
                 ui.kit.Label018(15, TextAlign::MiddleCenter));
    ui.kit.Label({x + 20, y + 404, rw - 40, 28}, Locale020::F("{0} / 20 donations today", state.donationsRemaining),
                 ui.kit.Label018(13, TextAlign::MiddleCenter));
    const float half = (rw - 50) / 2;
    ui.kit.Action018({x + 19, y + 440, half, 42}, "Moon Stones · Later", {}, false);
    // Without game state the wallet is empty, which CanDonate treats as too little, so the button
    // is disabled.
    const std::vector<int> wallet = ui.app->Game && ui.app->Game->S ? ui.app->Game->S->wallet : std::vector<int>{};
    if (ui.kit.GoldAction018({x + 31 + half, y + 440, half, 42}, "Donate Resources", {},
                             CanDonate(state, t, busy, wallet)))
        advancement->Act("/guild/research/donate", t.id);
}

// The amounts are fixed text for wallet entries 0 and 1, the same two that CanDonate tests.
void GuildScreens018::CostRow(float rw) {
    const Rect row = gui::Reserve(rw, 62);
    const float middle = row.x + rw / 2;
    ui.kit.Icon({row.x + 48, row.y + 7, 37, 37}, 0);
    ui.kit.Label({row.x + 90, row.y + 7, 92, 37}, "1,000", ui.kit.Label018(17, TextAlign::MiddleLeft));
    ui.kit.Icon({middle + 20, row.y + 7, 37, 37}, 1);
    ui.kit.Label({middle + 62, row.y + 7, 92, 37}, "1,000", ui.kit.Label018(17, TextAlign::MiddleLeft));
}

// ---- Gifts -----------------------------------------------------------------------------------------------------

void GuildScreens018::GuildGifts018(float rw) {
    const auto state = *Advancement(ui)->State;
    // The space is reserved before the picture is loaded, so absent art leaves a gap but does not
    // move the bar.
    const Rect chest = gui::Reserve(rw, 201);
    if (const auto art = world::LoadArt("Art/Shop016/supplies"))
        gui::DrawPicture({chest.x + (rw - 192) / 2, chest.y, 192, 152}, *art, {.mode = engine::ScaleMode::ScaleToFit});
    const Rect bar{chest.x + 10, chest.y + 157, rw - 20, 28};
    ui.kit.Bar(bar, static_cast<float>(state.chestPoints) / static_cast<float>(std::max(1, state.chestTarget)),
               TalloryUI::teal);
    ui.kit.Label(bar, std::to_string(state.chestPoints) + " / " + std::to_string(state.chestTarget),
                 ui.kit.Label018(14, TextAlign::MiddleCenter));
    const Rect tabs = gui::Reserve(rw, 55);
    const float half = (rw - 8) / 2;
    // The tabs change the flag before it is tested below, so the body matches the pressed tab in
    // the same pass.
    if (ui.kit.Action018({tabs.x, tabs.y, half, 46}, "Common", {}, true, !rareGuildGifts)) rareGuildGifts = false;
    if (ui.kit.Action018({tabs.x + half + 8, tabs.y, half, 46}, "Rare", {}, true, rareGuildGifts)) rareGuildGifts = true;
    if (rareGuildGifts) {
        const Rect row = gui::Reserve(rw, 195);
        GuildPanel018(ui, row);
        Wrapped(ui, {row.x + 25, row.y + 32, rw - 50, 124},
                Locale020::T("No rare gifts yet.\nPremium guild gifts will appear when purchases are introduced."), 18,
                TextAlign::MiddleCenter);
        return;
    }
    CommonGifts(rw);
}

void GuildScreens018::CommonGifts(float rw) {
    const Rect hunt = gui::Reserve(rw, 86);
    GuildFeature018(ui, {hunt.x, hunt.y, rw, 75}, GuildIcon::Hunt, Locale020::T("Win Raven Hunts together  ›"), [this] {
        ui.nav.guildTab = "Hunt";
        ui.Open("Guild activities");
    });
    const auto* realm = Realm(ui);
    // Until the realm state arrives the daily row is drawn but cannot be claimed, because its
    // claimed flag is not yet known.
    const bool known = realm && realm->State;
    const bool claimed = known && realm->State->dailyClaimed;
    GuildGiftRow018(rw, "Daily guild gift", 50, claimed, known && !claimed, [this] { ClaimGuildGift("/world/daily", {}); });
    // The loop runs over a copy, since a claim pressed inside it works on the realm client that
    // owns the original list.
    std::vector<protocol::RealmGift> gifts;
    if (known && realm->State->guild) gifts = realm->State->guild->gifts;
    for (const auto& gift : gifts) {
        const int id = gift.id;
        GuildGiftRow018(rw, gift.label, gift.credits, false, true, [this, id] {
            protocol::RealmRequest request;
            // A battle or research gift is named by its id, whereas the daily claim above sends no
            // request body.
            request.gift = id;
            ClaimGuildGift("/world/gift", request);
        });
    }
    if (gifts.empty())
        ui.kit.Text(Locale020::T("No unclaimed battle or research gifts. Win together to fill your shared chest."),
                    ui.styles.small);
    ui.kit.Text(Locale020::T("Shared gifts expire after seven days."), ui.styles.small);
    ui.kit.Text(Locale020::T(Advancement(ui)->Status), ui.styles.small);
}

// The row draws itself and calls claim on a press. The button also stays disabled while giftGate
// is active, which blocks the other rows too while one claim is running.
void GuildScreens018::GuildGiftRow018(float rw, const std::string& label, int credits, bool claimed, bool allowed,
                                      const std::function<void()>& claim) {
    const Rect row = gui::Reserve(rw, 112);
    GuildPanel018(ui, {row.x, row.y, rw, 103});
    GuildIcon018({row.x + 9, row.y + 13, 74, 74}, GuildIcon::Gifts);
    ui.kit.Label({row.x + 91, row.y + 13, rw - 106, 29}, label, ui.kit.Label018(16, TextAlign::MiddleLeft));
    ui.kit.Label({row.x + 94, row.y + 49, rw * 0.43f, 38}, Locale020::F("+{0} guild credits", credits),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    if (ui.kit.Action018({row.x + rw - 137, row.y + 52, 121, 38}, claimed ? "Claimed" : "Claim", {},
                         allowed && !claimed && !giftGate.Active, true))
        claim();
}

// Passes the gate a busy test, a test that the same account is still logged in, and the claim
// itself. The account is read at the moment of the press, so a later change of account can be told
// apart.
void GuildScreens018::ClaimGuildGift(const std::string& path, std::optional<protocol::RealmRequest> request) {
    auto* realm = Realm(ui);
    if (!ui.app || !realm) return;
    online::GameHost* app = ui.app;
    const int account = app->AccountId();
    app->StartRoutine(giftGate.Run([realm] { return realm->Busy; },
                                   [app, account] { return app->AccountId() == account && app->LoggedIn(); },
                                   FinishGuildGift(path, std::move(request))));
}

// Takes path and request by value because the coroutine can outlive the caller's arguments across
// its wait.
base::Task<> GuildScreens018::FinishGuildGift(std::string path, std::optional<protocol::RealmRequest> request) {
    auto* realm = Realm(ui);
    if (!realm) co_return;
    realm->Act(path, std::move(request), -1);
    // The refresh has to follow the end of the request, or it could fetch credits and chest points
    // from before the gift. The wait looks only at Busy, so the refresh also follows a claim that
    // failed.
    co_await engine::Until([realm] { return !realm->Busy; });
    if (auto* advancement = Advancement(ui)) advancement->Refresh();
}

// ---- Shop ------------------------------------------------------------------------------------------------------

void GuildScreens018::GuildShop018(float rw) {
    auto* advancement = Advancement(ui);
    const GuildAdvancementReply state = *advancement->State;
    // Three cards with gaps of 6 fill the width: 372 gives cards of 120 at 0, 126 and 252. Seven
    // items make rows of 3, 3 and 1, the last one aligned left.
    const float card = (rw - 12) / 3;
    const std::size_t count = state.shop.size();
    for (std::size_t first = 0; first < count; first += 3) {
        const Rect row = gui::Reserve(rw, 219);
        for (std::size_t i = first; i < std::min(count, first + 3); ++i)
            ShopCard({row.x + static_cast<float>(i - first) * (card + 6), row.y, card, 208}, state, state.shop[i]);
    }
    ui.kit.Text(Locale020::T(advancement->Status), ui.styles.small);
    ui.kit.Text(Locale020::T("Earn guild credits from contributions, help and guild gifts."), ui.styles.small);
}

// A resource index of 0 or more decides the picture before the id is looked at. Among the rest,
// ids starting with shield_ name their own art, and an id not recognised gets the training
// picture. Art that fails to load leaves the place empty.
void GuildScreens018::ShopPicture(const Rect& r, const protocol::GuildShopItem& item) {
    if (item.resource >= 0) {
        ui.kit.Icon(FitCentred(r, 1), item.resource);
        return;
    }
    if (item.id == "teleport") {
        GuildIcon018(FitCentred(r, 1), GuildIcon::Gathering);
        return;
    }
    const std::string art = item.id.starts_with("shield_") ? "Art/Shield020/" + item.id
                            : item.id == "healing"         ? std::string("Art/Shop016/healing")
                                                           : std::string("Art/Shop016/training");
    if (const auto texture = world::LoadArt(art)) gui::DrawPicture(r, *texture, {.mode = engine::ScaleMode::ScaleToFit});
}

void GuildScreens018::ShopCard(const Rect& c, const GuildAdvancementReply& state, const protocol::GuildShopItem& item) {
    auto* advancement = Advancement(ui);
    // The plain tile stands in when the card art cannot be loaded, so the text still has a
    // background.
    if (const auto art = world::LoadArt("Art/UI018/guild-item-card")) gui::DrawPicture(c, *art);
    else ui.kit.Tile018(c);
    gui::Style name = ui.kit.Label018(13, TextAlign::MiddleCenter);
    name.wrap = true;
    ui.kit.Label({c.x + 9, c.y + 21, c.width - 18, 36}, Locale020::T(item.name), name);
    ShopPicture({c.x + 13, c.y + 65, c.width - 26, 72}, item);
    // Resource items put the amount first, as in "×1,000 · 3/5"; others show just the remaining
    // count and the limit, "3/5".
    const std::string quantity = (item.resource >= 0 ? "×" + Grouped(item.amount) + " · " : std::string()) +
                                 std::to_string(item.remaining) + "/" + std::to_string(item.limit);
    ui.kit.Label({c.x + 8, c.y + 134, c.width - 16, 21}, quantity, ui.kit.Label018(11, TextAlign::MiddleCenter));
    const Rect price{c.x + 7, c.y + 163, c.width - 14, 38};
    const bool enabled =
        !advancement->ActionBusy() && item.remaining > 0 && item.unlocked && state.credits >= item.price;
    // Covers the price label and the button until the function ends, so both are drawn in the same
    // enabled or disabled state.
    gui::EnabledScope scope(enabled);
    // A locked item shows the manor it needs in place of its price.
    ui.kit.Label(price, item.unlocked ? Locale020::F("{0} credits", item.price) : Locale020::F("Manor {0}", item.manor),
                 ui.kit.Label018(13, TextAlign::MiddleCenter));
    // Tests enabled again next to the press, so sending the purchase does not rest on the drawing
    // scope alone.
    if (gui::PushButton(price, "", gui::EmptyStyle()) && enabled) advancement->Act("/guild/shop/buy", item.id);
}

}  // namespace ui
