/*
 * Draws the social pages that share one frame: updates, a player's card, a guild invitation and
 * the guild directory with its create form. SocialScreen018::Draw picks the heading, the scrolling
 * content and the footer buttons from the current page name. The content methods read their lists
 * and status texts from the online clients and send button presses back to them, so results appear
 * on a later draw. Text that is typed but not sent stays in the screen's own fields until it is
 * used or ForgetAccount clears it.
 */
#include "base/Utf8.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/raid/RaidClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"
#include "world/Art.h"

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

std::string GuildTitle(const protocol::GuildInfo& guild) {
    // A guild named Oak with the tag OAK reads "[OAK] Oak"; without a tag the name stands alone.
    return guild.tag.empty() ? guild.name : "[" + guild.tag + "] " + guild.name;
}

// The player's own guild, or null outside one.
const protocol::GuildInfo* OwnGuild(const online::ChatClient* chat) {
    // The result points into the chat client's profile, so use it within the current draw and
    // don't store it, since a new profile would leave it dangling.
    if (!chat || !chat->InGuild() || !chat->Profile || !chat->Profile->guild) return nullptr;
    return &*chat->Profile->guild;
}

}  // namespace

// Outer spaces don't count, so "  ab " has length 2 and fails. The upper limit of 24 is set by the
// entry line in CreateTab, not here.
bool GuildNameReady(std::string_view name) { return base::utf8::Utf16Length(base::utf8::Trim(name)) >= 3; }

// The length has to be exactly 10 after trimming; whether such a code exists isn't checked here.
bool InviteCodeReady(std::string_view code) { return base::utf8::Utf16Length(base::utf8::Trim(code)) == 10; }

// The result is an untranslated phrase, which DirectoryCard passes through Locale020::T. A pending
// application hides the joining rule.
std::string JoinMode(const protocol::PublicGuild& guild) {
    if (guild.pending) return "Application pending";
    return guild.approval ? "Approval required" : "Open to join";
}

// The order of the tests decides which obstacle is named. A guild with 200 members and a minimum
// of 5 shows "Guild Full" to a player at level 3, and the level is mentioned once there is room.
// The button in GuildInvitationContent018 is enabled by the same conditions, so change the two
// together.
std::string JoinLabel(const protocol::PublicGuild& guild, bool busy, int manor) {
    if (busy) return "Please wait…";
    if (guild.pending) return "Application Sent";
    if (guild.size >= 200) return "Guild Full";
    if (manor < guild.minimum) return "Upgrade Tallory Manor";
    return guild.approval ? "Apply to Join" : "Join Guild";
}

void SocialScreen018::Draw() {
    const float W = ui.layout.W, H = ui.layout.H;
    const float column = std::min(W, 620.0f), c = (W - column) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    const std::string page = ui.Page();
    // A page name not listed here falls through to the guild directory, and the content below is
    // chosen by the same names.
    const char* heading = page == "Notifications"      ? "Tallory Updates"
                          : page == "Player tallory"   ? "Player Tallory"
                          : page == "Guild invitation" ? "Guild Invitation"
                                                       : "Find a Guild";
    ui.kit.Heading018({c + 20, 28, column - 85, 48}, heading, 28);
    if (ui.kit.Action018({c + column - 61, 32, 43, 43}, "×")) ui.nav.Back();
    {
        // The area ends at H - 98, which leaves 12 units above the footer band at H - 86.
        const gui::AreaScope area({c + 14, 95, column - 28, H - 193});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never, .drag = true});
        const gui::ColumnScope body(gui::EmptyStyle(), {.width = column - 44});
        if (page == "Notifications") UpdatesContent018(column - 44);
        else if (page == "Player tallory") PlayerCard();
        else if (page == "Guild invitation") GuildInvitationContent018(column - 44);
        else GuildDiscoveryContent018(column - 44);
        gui::Gap(16);
    }
    ui.kit.FrameBand018({c + 4, H - 86, column - 8, 81});
    if (ui.kit.Action018({c + 16, H - 69, 91, 48}, "Back")) ui.nav.Back();
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (page == "Notifications") {
        if (ui.kit.Action018({c + column - 158, H - 69, 142, 48}, "Settings")) ui.Open("Settings");
    } else if (page == "Player tallory") {
        PlayerFooter(column);
    } else if (chat &&
               ui.kit.Action018({c + column - 264, H - 69, 101, 48}, "Refresh", {}, !chat->DirectoryBusy)) {
        // On an invitation, Refresh loads the shown guild again by its invite code. Elsewhere it
        // repeats the client's own GuildSearch, not the draft in the box, so text that was typed
        // but not searched has no effect.
        if (page == "Guild invitation" && chat->PublicGuild)
            chat->PreviewGuild(chat->PublicGuild->invite);
        else
            chat->BrowseGuilds(chat->GuildSearch, false);
    }
}

void SocialScreen018::UpdatesContent018(float w) {
    auto* community = ui.app ? ui.app->Find<online::CommunityClient>() : nullptr;
    if (!community) return;
    const Rect header = gui::Reserve(w, 112);
    const int fresh = community->NewNotifications();
    ui.kit.Label({header.x, header.y, w * 0.51f, 37},
                 fresh == 1 ? Locale020::T("1 new update") : Locale020::F("{0} new updates", fresh),
                 ui.kit.Label018(17, TextAlign::MiddleLeft));
    if (fresh > 0) ui.kit.UpgradeDot({header.x + w * 0.48f, header.y + 9, 12, 12});
    if (ui.kit.Action018({header.x + w * 0.56f, header.y, w * 0.44f, 37}, "Clear Updates", {},
                         !community->Busy && !community->Notifications.empty()))
        community->ClearNotifications();
    std::string label = Locale020::T("Private Messages");
    // The count is added from 1 upward, so an empty inbox shows the bare label instead of a zero.
    if (community->Unread >= 1) label += " · " + std::to_string(community->Unread);
    GuildFeature018(ui, {header.x, header.y + 48, w, 52}, GuildIcon::Chat, label, [community] { community->Inbox(); },
                    community->Unread);

    gui::Style body = ui.kit.Label018(16, TextAlign::UpperLeft);
    body.wrap = true;
    const auto list = community->Notifications;  // in the server's order
    for (const auto& entry : list) {
        // The text is measured slightly narrower than it is drawn, so the height doesn't come out
        // too small. At a column of 620 it is measured at 432 and drawn at card.width - 141 = 435.
        // Keep the two widths in step when changing the card.
        const float bodyHeight = gui::MeasureHeight(entry.body, body, std::min(ui.layout.W, 620.0f) - 188);
        // The body starts at 73 and the Open button sits 48 above the bottom, so 132 leaves 11
        // units between them. A body of 40 gives the minimum height of 192, and one of 100 gives
        // 232.
        const Rect card = gui::Reserve(w, std::max(192.0f, bodyHeight + 132));
        ui.kit.ServicePanel018(card);
        NotificationArt018({card.x + 14, card.y + 42, 94, 108}, entry);
        if (entry.seen == 0) ui.kit.UpgradeDot({card.x + 17, card.y + 17, 13, 13});
        gui::Style title = ui.kit.Label018(20, TextAlign::MiddleLeft);
        title.SetTextColor(entry.seen == 0 ? kThemeGold : engine::Color{1, 1, 1, 1});
        ui.kit.Label({card.x + 122, card.y + 14, card.width - 139, 52}, entry.title, title);
        ui.kit.Label({card.x + 123, card.y + 73, card.width - 141, bodyHeight}, entry.body, body);
        ui.kit.Label({card.x + 16, card.y + card.height - 40, 122, 24}, MonthDayTime(entry.created),
                     ui.kit.Label018(11, TextAlign::MiddleLeft));
        // ReadNotification is called in the middle of the loop, which is one reason the loop runs
        // over a copy of the list.
        if (ui.kit.Action018({card.x + 150, card.y + card.height - 48, card.width - 168, 34}, "Open", {},
                             !community->Busy))
            community->ReadNotification(entry);
        gui::Gap(10);
    }
    if (list.empty()) {
        const Rect panel = gui::Reserve(w, 160);
        ui.kit.ServicePanel018(panel);
        gui::Style caught = ui.kit.Label018(19, TextAlign::MiddleCenter);
        caught.wrap = true;
        ui.kit.Label({panel.x + 25, panel.y + 22, panel.width - 50, panel.height - 44},
                     Locale020::T("You're all caught up. Building completions, raids, guild bulletins and storage "
                                  "updates will appear here."),
                     caught);
    }
    ui.kit.Text(Locale020::T(community->Status), ui.styles.small);
}

// The route is tried before the kind because it names a more exact picture. For example,
// "Building:3" draws building 3 whatever the kind is, provided the catalog has that index. A
// number outside the catalog falls through to the later tests, and an entry that matches none of
// them gets the chat icon.
void SocialScreen018::NotificationArt018(const Rect& r, const protocol::TalloryNotification& n) {
    const auto index = online::CommunityClient::RouteNumber(n.route, "Building:");
    if (index && *index >= 0 && *index < static_cast<int>(core::Catalog::Buildings.size())) {
        ui.kit.ArtIn(r, true, *index);
        return;
    }
    if (n.route == "Sentinels") {
        world::MobileArt::Draw(r, world::DurerovuArt::Soldier(0, false));
        return;
    }
    if (n.route == "Infirmary") {
        world::MobileArt::Draw(r, world::DurerovuArt::Building(core::Building::Infirmary));
        return;
    }
    if (n.kind == "guild") {
        const auto* own = OwnGuild(ui.app ? ui.app->Chat : nullptr);
        // Outside a guild there is no badge to show, so badge 0 stands in.
        GuildBanner018(ui, r, own ? own->badge : 0);
    } else if (n.kind == "raid") {
        GuildIcon018(r, GuildIcon::Battles);
    } else if (n.kind == "resource") {
        ui.kit.Art018(r, "quest-chest");
    } else {
        GuildIcon018(r, GuildIcon::Chat);
    }
}

// ---- Guild discovery ------------------------------------------------------------------------------------------

void SocialScreen018::ForgetAccount() {
    // These fields belong to one player: the typed texts would otherwise show up for the next
    // account, and founder_ would still hold the id of the previous one.
    guildSearchDraft.clear();
    guildName.clear();
    inviteCode.clear();
    guildCodeExpanded = false;
    founder_ = 0;
}

void SocialScreen018::GuildDiscoveryContent018(float w) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat) return;
    const Rect tabs = gui::Reserve(w, 56);
    const float half = (w - 8) / 2;
    // The tabs are handled before the content, so a press shows the chosen tab within the same
    // draw.
    if (ui.kit.Action018({tabs.x, tabs.y, half, 48}, "Join", {}, true, !createGuild018)) createGuild018 = false;
    if (ui.kit.Action018({tabs.x + half + 8, tabs.y, half, 48}, "Create", {}, true, createGuild018)) createGuild018 = true;
    if (createGuild018) CreateTab(w);
    else JoinTab(w);
}

void SocialScreen018::CreateTab(float w) {
    auto* chat = ui.app->Chat;
    GuildBanner018(ui, FitCentred(gui::Reserve(w, 150), 105.0f / 135), 0);
    ui.kit.Text(Locale020::T("Create your guild"), ui.styles.subtitle);
    if (chat->InGuild()) {
        // The guild that the player has just founded here is greeted as theirs, not as one they already had.
        const auto& profile = *chat->Profile;
        // Both tests are needed. founder_ shows that this account pressed Create Guild on this
        // screen, and the owner test shows that the guild it is now in is its own and not one it
        // joined.
        const bool founded = founder_ == profile.id && profile.guild->owner == profile.id;
        // The name has served its purpose once the guild exists, so the box is empty if the player
        // comes back to create another.
        if (founded) guildName.clear();
        Wrapped(founded ? Locale020::F("Your guild {0} is founded. You lead it now.", profile.guild->name)
                        : Locale020::T("You already belong to a guild. Open your current guild to manage it."));
        if (ui.kit.Action018(gui::Reserve(w, 48), "Open Your Guild")) ui.Open("Guild");
        return;
    }
    ui.kit.Text(Locale020::T("Guild name · 3–24 characters"), ui.styles.small);
    guildName = EntryLine(ui, gui::Reserve(w, 48), guildName, 24, "guild");
    if (ui.kit.GoldAction018(gui::Reserve(w, 52), chat->Busy ? "Creating…" : "Create Guild", {},
                             !chat->Busy && GuildNameReady(guildName))) {
        ui.entry.EndChatTyping();
        // The id is noted before the request goes out, so it is in place however soon the reply
        // arrives. Without a profile it is 0, the same value that ForgetAccount uses for nobody.
        founder_ = chat->Profile ? chat->Profile->id : 0;
        chat->Guild("create", guildName);
    }
    ui.kit.Text(Locale020::T(chat->Status), ui.styles.small);
}

void SocialScreen018::JoinTab(float w) {
    auto* chat = ui.app->Chat;
    ui.kit.Text(Locale020::T("Guild name, tag or invite code"), ui.styles.small);
    guildSearchDraft = EntryLine(ui, gui::Reserve(w, 48), guildSearchDraft, 40, "guild-search");
    const Rect buttons = gui::Reserve(w, 56);
    const float half = (w - 8) / 2;
    if (ui.kit.Action018({buttons.x, buttons.y, half, 48}, "Search", {}, !chat->DirectoryBusy)) {
        ui.entry.EndChatTyping();
        chat->BrowseGuilds(guildSearchDraft, false);
    }
    if (ui.kit.Action018({buttons.x + half + 8, buttons.y, half, 48}, "Top Guilds", {}, !chat->DirectoryBusy)) {
        ui.entry.EndChatTyping();
        // Top Guilds is a search with an empty text, so the box is emptied to match the list that
        // it asks for.
        guildSearchDraft.clear();
        chat->BrowseGuilds("", false);
    }
    if (!chat->DirectoryStatus.empty()) ui.kit.Text(Locale020::T(chat->DirectoryStatus), ui.styles.small);
    const auto guilds = chat->Guilds;  // a copy: a button may replace the list
    for (const auto& guild : guilds) DirectoryCard(w, guild);
    // The true argument asks for more of the current search, whereas Search and Top Guilds pass
    // false. The client's GuildSearch is used because the box may hold different text by now.
    if (chat->GuildHasMore && ui.kit.Action018(gui::Reserve(w, 48), "Load More Guilds", {}, !chat->DirectoryBusy))
        chat->BrowseGuilds(chat->GuildSearch, true);
    // The toggle comes before the test below, so the code entry opens or closes within the same
    // draw.
    if (ui.kit.Action018(gui::Reserve(w, 48), guildCodeExpanded ? "Close Invite Code" : "Have an Invite Code?"))
        guildCodeExpanded = !guildCodeExpanded;
    if (guildCodeExpanded) {
        inviteCode = EntryLine(ui, gui::Reserve(w, 48), inviteCode, 10, "invite");
        // The button stays disabled until the code has its full length, so a partly typed code
        // isn't looked up.
        if (ui.kit.GoldAction018(gui::Reserve(w, 50), "View Invitation", {}, InviteCodeReady(inviteCode)))
            OpenPublicGuild(ui, inviteCode);
    }
    if (chat->InGuild() && ui.kit.Action018(gui::Reserve(w, 48), "Return to Your Guild")) ui.Open("Guild");
}

void SocialScreen018::DirectoryCard(float w, const protocol::PublicGuild& guild) {
    // The card reserves 150 but its panel is 142 high, and the remaining 8 units separate it from
    // the next card.
    const Rect card = gui::Reserve(w, 150);
    GuildPanel018(ui, {card.x, card.y, w, 142});
    GuildBanner018(ui, {card.x + 12, card.y + 12, 92, 118}, guild.badge);
    // Text starts 116 from the left, past the banner that ends at 104, and stops 12 short of the
    // right edge. For w = 576 that leaves 448.
    const float x = card.x + 116, tw = w - 128;
    ui.kit.Label({x, card.y + 10, tw, 30}, "#" + std::to_string(guild.rank) + " " + GuildTitle(guild),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    const gui::Style line = ui.kit.Label018(13, TextAlign::MiddleLeft);
    ui.kit.Label({x, card.y + 40, tw, 22}, Locale020::F("Tallory power {0}", Grouped(guild.power)), line);
    ui.kit.Label({x, card.y + 62, tw, 22},
                 std::to_string(guild.size) + " / 200 · " + GuildSettingsScreen018::LanguageName(guild.language), line);
    // This line gets 60% of the text width because the View Guild button shares its height. For w
    // = 576 it ends near 385, and the button starts at 426.
    ui.kit.Label({x, card.y + 84, tw * 0.6f, 22}, Locale020::F("Manor {0}+ · {1}", guild.minimum,
                                                                Locale020::T(JoinMode(guild))),
                 line);
    const std::string code = guild.invite;
    if (ui.kit.Action018({card.x + w - 150, card.y + 92, 136, 40}, "View Guild")) OpenPublicGuild(ui, code);
}

// ---- Public guild card ----------------------------------------------------------------------------------------

void SocialScreen018::GuildInvitationContent018(float w) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat) return;
    // With no guild loaded, because the lookup is still running or has failed, the page shows the
    // client's status text and a way back to the directory.
    if (!chat->PublicGuild) {
        if (!chat->DirectoryStatus.empty()) ui.kit.Text(Locale020::T(chat->DirectoryStatus), ui.styles.small);
        if (ui.kit.Action018(gui::Reserve(w, 48), "Browse Guilds")) ui.Open("Guild directory");
        return;
    }
    // The rest of the page reads a copy, so its texts and conditions stay consistent even if a
    // button press replaces the client's guild.
    const auto guild = *chat->PublicGuild;
    GuildBanner018(ui, FitCentred(gui::Reserve(w, 190), 105.0f / 135), guild.badge);
    ui.kit.Heading018(gui::Reserve(w, 40), GuildTitle(guild), 24, TextAlign::MiddleCenter);
    const gui::Style line = ui.kit.Label018(15, TextAlign::MiddleCenter);
    ui.kit.Text(Locale020::F("World rank #{0} · {1} tallory power", guild.rank, Grouped(guild.power)), line);
    ui.kit.Text(Locale020::F("Leader: {0}", guild.leader), line);
    ui.kit.Text(
        Locale020::F("{0} / 200 members · {1}", guild.size, GuildSettingsScreen018::LanguageName(guild.language)),
        line);
    ui.kit.Text(Locale020::F("Tallory Manor {0} required", guild.minimum), line);
    ui.kit.Text(Locale020::T(guild.approval ? "Applications are reviewed by the guild leader."
                                            : "Open guild · Join immediately."),
                line);
    ui.kit.Text(Locale020::F("Invite code: {0}", guild.invite), ui.styles.small);
    const auto* mine = OwnGuild(chat);
    // An id of 0 stands for no guild and separates the three cases below: a member of this guild,
    // a member of another one, and a player who is free to join.
    const int own = mine ? mine->id : 0;
    if (own == guild.id) ui.kit.Text(Locale020::T("You are a member of this guild."), ui.styles.small);
    else if (!chat->DirectoryStatus.empty())
        ui.kit.Text(Locale020::T(chat->DirectoryStatus), ui.styles.small);
    if (own == guild.id) {
        if (ui.kit.GoldAction018(gui::Reserve(w, 52), "Open Your Guild")) ui.Open("Guild");
    } else if (own > 0) {
        Wrapped(Locale020::T("You already belong to a guild. Leave it from your Guild page before joining another."));
    } else {
        const int manor = ManorLevel();
        // A player at level 4 facing a minimum of 5 gets a disabled button that reads "Upgrade
        // Tallory Manor". A pending application or a full guild disables it in the same way.
        const bool can = !chat->Busy && !guild.pending && guild.size < 200 && manor >= guild.minimum;
        if (ui.kit.GoldAction018(gui::Reserve(w, 52), JoinLabel(guild, chat->Busy, manor), {}, can))
            chat->JoinPublicGuild();
    }
    if (ui.kit.Action018(gui::Reserve(w, 48), "Browse Guilds")) ui.Open("Guild directory");
}

// The first building in the list is taken as the manor, so the order of that list matters here.
// Without a game, a state or buildings the level is 0, which keeps the join button disabled for a
// guild whose minimum is 1 or more.
int SocialScreen018::ManorLevel() const {
    const auto* game = ui.app && ui.app->Game ? ui.app->Game.get() : nullptr;
    return game && game->S && !game->S->buildings.empty() ? game->S->buildings[0].level : 0;
}

void SocialScreen018::Wrapped(const std::string& text) {
    gui::Style style = ui.kit.Label018(15, TextAlign::MiddleCenter);
    style.wrap = true;
    ui.kit.Text(text, style);
}

void SocialScreen018::PlayerCard() {
    // The card is a screen of its own, drawn here inside the scroll area that Draw has opened, so
    // its layout falls within that column. If its slot is empty, the page body stays blank.
    if (Screen* body = ui.router.At(Slot::PlayerTallory)) body->Draw();
}

void SocialScreen018::PlayerFooter(float column) {
    const float c = (ui.layout.W - column) / 2, H = ui.layout.H;
    auto* raid = ui.app ? ui.app->Find<online::RaidClient>() : nullptr;
    // raid may be null inside the branch as far as the compiler knows; the code relies on a
    // disabled button reporting no press. Show on Map depends on the same rule for profile.
    if (ui.kit.Action018({c + column - 264, H - 69, 101, 48}, "Refresh", {}, raid && !raid->ActionBusy()))
        raid->Inspect(raid->RequestedProfile);
    const protocol::RaidProfile* profile = raid && raid->Profile ? &*raid->Profile : nullptr;
    if (ui.kit.Action018({c + column - 151, H - 69, 135, 48}, "Show on Map", {}, profile != nullptr)) {
        // The profile is copied before the page changes, so the id and position passed to the map
        // don't depend on what opening it does to the raid client's data.
        const protocol::RaidProfile shown = *profile;
        ui.Open(Navigation::kWorld);
        ui.nav.realm.ShowSettlement(shown.id, shown.x, shown.y);
    }
}

}  // namespace ui
