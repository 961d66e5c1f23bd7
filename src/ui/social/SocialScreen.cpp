#include "base/Format.h"
#include "core/Catalog.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/raid/RaidClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

std::string UpdateTime(double created) { return base::FormatValue(base::DateTime{created}, "MMM d · h:mm tt"); }

}  // namespace

void SocialScreen018::Draw() {
    const float W = ui.layout.W, H = ui.layout.H;
    const float column = std::min(W, 620.0f), c = (W - column) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    const std::string page = ui.Page();
    const char* heading = page == "Notifications"      ? "Tallory Updates"
                          : page == "Player tallory"   ? "Player Tallory"
                          : page == "Guild invitation" ? "Guild Invitation"
                                                       : "Find a Guild";
    ui.kit.Heading018({c + 20, 28, column - 85, 48}, heading, 28);
    if (ui.kit.Action018({c + column - 61, 32, 43, 43}, "×")) ui.nav.Back();
    {
        const gui::AreaScope area({c + 14, 95, column - 28, H - 193});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never, .drag = true});
        const gui::ColumnScope body(gui::EmptyStyle(), {.width = column - 44});
        if (page == "Notifications") UpdatesContent018(column - 44);
        else if (page == "Player tallory") PlayerCard();
        else if (page == "Guild invitation") Invitation(column - 44);
        else Directory(column - 44);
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
               ui.kit.Action018({c + column - 117, H - 69, 101, 48}, "Refresh", {}, !chat->DirectoryBusy)) {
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
                 std::to_string(fresh) + Locale020::T(fresh == 1 ? " new update" : " new updates"),
                 ui.kit.Label018(17, TextAlign::MiddleLeft));
    if (fresh > 0) ui.kit.UpgradeDot({header.x + w * 0.48f, header.y + 9, 12, 12});
    if (ui.kit.Action018({header.x + w * 0.56f, header.y, w * 0.44f, 37}, "Clear Updates", {},
                         !community->Busy && !community->Notifications.empty()))
        community->ClearNotifications();
    std::string label = Locale020::T("Private Messages");
    if (community->Unread >= 1) label += " · " + std::to_string(community->Unread);
    GuildFeature018(ui, {header.x, header.y + 48, w, 52}, GuildIcon::Chat, label, [community] { community->Inbox(); },
                    community->Unread);

    gui::Style body = ui.kit.Label018(16, TextAlign::UpperLeft);
    body.wrap = true;
    const auto list = community->Notifications;  // in the server's order
    for (const auto& entry : list) {
        const float bodyHeight = gui::MeasureHeight(entry.body, body, std::min(ui.layout.W, 620.0f) - 188);
        const Rect card = gui::Reserve(w, std::max(192.0f, bodyHeight + 132));
        ui.kit.ServicePanel018(card);
        NotificationArt018({card.x + 14, card.y + 42, 94, 108}, entry);
        if (entry.seen == 0) ui.kit.UpgradeDot({card.x + 17, card.y + 17, 13, 13});
        gui::Style title = ui.kit.Label018(20, TextAlign::MiddleLeft);
        title.SetTextColor(entry.seen == 0 ? kThemeGold : engine::Color{1, 1, 1, 1});
        ui.kit.Label({card.x + 122, card.y + 14, card.width - 139, 52}, entry.title, title);
        ui.kit.Label({card.x + 123, card.y + 73, card.width - 141, bodyHeight}, entry.body, body);
        ui.kit.Label({card.x + 16, card.y + card.height - 40, 122, 24}, UpdateTime(entry.created),
                     ui.kit.Label018(11, TextAlign::MiddleLeft));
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

void SocialScreen018::NotificationArt018(const Rect& r, const protocol::TalloryNotification& n) {
    if (n.route.starts_with("Building:")) {
        const auto index = std::atoi(n.route.c_str() + 9);
        if (n.route.size() > 9 && index >= 0 && index < static_cast<int>(core::Catalog::Buildings.size())) {
            ui.kit.ArtIn(r, true, index);
            return;
        }
    }
    if (n.kind == "guild") {
        const bool inGuild = ui.app && ui.app->Chat && ui.app->Chat->InGuild();
        GuildBanner018(ui, r, inGuild ? ui.app->Chat->Profile->guild->badge : 0);
    } else if (n.kind == "raid") {
        GuildIcon018(r, GuildIcon::Battles);
    } else if (n.kind == "resource") {
        ui.kit.Art018(r, "quest-chest");
    } else {
        GuildIcon018(r, GuildIcon::Chat);
    }
}

void SocialScreen018::Directory(float w) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat) return;
    ui.kit.Text(Locale020::T("Search by name, tag or invitation code, or found a guild of your own."), ui.styles.small);
    gui::OpenRow();
    guildSearch = EntryBox(ui, gui::Reserve(w - 130, 48), guildSearch, 40, "guild-search");
    if (ui.kit.Btn("Search", {}, !chat->DirectoryBusy)) chat->BrowseGuilds(guildSearch, false);
    gui::CloseRow();
    const auto guilds = chat->Guilds;
    for (const auto& guild : guilds) {
        const Rect card = gui::Reserve(w, 128);
        GuildPanel018(ui, card);
        GuildBanner018(ui, {card.x + 10, card.y + 10, 80, 108}, guild.badge);
        const std::string title = (guild.tag.empty() ? "" : "[" + guild.tag + "] ") + guild.name;
        ui.kit.Label({card.x + 100, card.y + 10, card.width - 110, 30}, "#" + std::to_string(guild.rank) + "  " + title,
                     ui.kit.Label018(18, TextAlign::MiddleLeft));
        ui.kit.Label({card.x + 100, card.y + 40, card.width - 110, 24},
                     Locale020::F("Leader {0} · {1}/200 members · Power {2}", guild.leader, guild.size,
                                  Compact(guild.power)),
                     ui.kit.Label018(13, TextAlign::MiddleLeft));
        ui.kit.Label({card.x + 100, card.y + 62, card.width - 110, 22},
                     guild.language + " · " + Locale020::F("Manor {0}+", guild.minimum) +
                         (guild.approval ? " · " + Locale020::T("Approval") : std::string()),
                     ui.kit.Label018(12, TextAlign::MiddleLeft));
        if (ui.kit.Action018({card.x + 100, card.y + 86, card.width - 116, 34},
                             guild.pending ? "APPLICATION SENT" : "VIEW GUILD"))
            OpenPublicGuild(ui, guild.invite);
        gui::Gap(8);
    }
    if (guilds.empty() && !chat->DirectoryBusy) ui.kit.Text(Locale020::T("No guilds found yet."), ui.styles.subtitle);
    if (chat->GuildHasMore && ui.kit.Btn("Show more guilds", {}, !chat->DirectoryBusy))
        chat->BrowseGuilds(chat->GuildSearch, true);

    ui.kit.Text(Locale020::T("HAVE AN INVITATION CODE?"), ui.styles.subtitle);
    gui::OpenRow();
    inviteCode = EntryBox(ui, gui::Reserve(w - 130, 48), inviteCode, 10, "guild-code");
    if (ui.kit.Btn("Open", {}, inviteCode.size() == 10)) OpenPublicGuild(ui, inviteCode);
    gui::CloseRow();

    ui.kit.Text(Locale020::T("FOUND A GUILD"), ui.styles.subtitle);
    gui::OpenRow();
    newGuildName = EntryBox(ui, gui::Reserve(w - 130, 48), newGuildName, 24, "guild-name");
    if (ui.kit.Btn("Create", {}, !chat->Busy && !chat->InGuild())) chat->Guild("create", newGuildName);
    gui::CloseRow();
    ui.kit.Text(Locale020::T(chat->DirectoryStatus.empty() ? chat->Status : chat->DirectoryStatus), ui.styles.small);
}

void SocialScreen018::Invitation(float w) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat) return;
    if (!chat->PublicGuild) {
        ui.kit.Text(Locale020::T(chat->DirectoryBusy ? "Loading guild…" : "That guild could not be found."));
        ui.kit.Text(Locale020::T(chat->DirectoryStatus), ui.styles.small);
        return;
    }
    const auto guild = *chat->PublicGuild;
    const Rect card = gui::Reserve(w, 270);
    GuildPanel018(ui, card);
    GuildBanner018(ui, {card.x + 16, card.y + 16, 120, 160}, guild.badge);
    const std::string title = (guild.tag.empty() ? "" : "[" + guild.tag + "] ") + guild.name;
    ui.kit.Label({card.x + 150, card.y + 16, card.width - 166, 36}, title, ui.kit.Label018(22, TextAlign::MiddleLeft));
    const auto line = [&](float y, const std::string& text) {
        ui.kit.Label({card.x + 150, card.y + y, card.width - 166, 26}, text, ui.kit.Label018(14, TextAlign::MiddleLeft));
    };
    line(56, Locale020::F("Leader {0}", guild.leader));
    line(82, Locale020::F("{0}/200 members · Power {1}", guild.size, Compact(guild.power)));
    line(108, guild.language);
    line(134, Locale020::F("Minimum Manor level {0}", guild.minimum));
    line(160, Locale020::T(guild.approval ? "The leader approves applications." : "Anyone can join."));
    line(186, Locale020::F("Code {0}", guild.invite));
    const bool member = chat->InGuild();
    const char* action = guild.pending ? "APPLICATION SENT" : guild.approval ? "APPLY TO JOIN" : "JOIN GUILD";
    if (ui.kit.GoldAction018({card.x + 16, card.y + 216, card.width - 32, 44}, member ? "YOU ARE IN A GUILD" : action,
                             {}, !member && !guild.pending && !chat->DirectoryBusy))
        chat->JoinPublicGuild();
    ui.kit.Text(Locale020::T(chat->DirectoryStatus), ui.styles.small);
}

void SocialScreen018::PlayerCard() {
    if (Screen* body = ui.router.At(Slot::PlayerTallory)) body->Draw();
}

void SocialScreen018::PlayerFooter(float column) {
    const float c = (ui.layout.W - column) / 2, H = ui.layout.H;
    auto* raid = ui.app ? ui.app->Find<online::RaidClient>() : nullptr;
    if (ui.kit.Action018({c + column - 264, H - 69, 101, 48}, "Refresh", {}, raid && !raid->ActionBusy()))
        raid->Inspect(raid->RequestedProfile);
    if (ui.kit.Action018({c + column - 151, H - 69, 135, 48}, "Show on Map", {}, raid && raid->Profile)) {
        const protocol::RaidProfile shown = *raid->Profile;
        ui.Open(Navigation::kWorld);
        ui.nav.realm.ShowSettlement(shown.id, shown.x, shown.y);
    }
}

}  // namespace ui
