#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"

#include <array>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr std::array<const char*, 4> kRanks = {"Recruit", "Member", "Veteran", "Officer"};

}  // namespace

void GuildCommunityScreen018::Draw() {
    const FullPage page{ui, "research-background"};
    const bool members = ui.Page() == "Guild members";
    PageHeader(ui, page.top, members ? "Guild Members" : "Guild Activities");
    const ScrollColumn column{ui, page.body};
    if (!ui.app || !ui.app->Chat || !ui.app->Chat->InGuild()) {
        ui.kit.Text(Locale020::T("Join a guild first."));
        return;
    }
    if (members)
        Members(column.width);
    else
        Activities(column.width);
}

void GuildCommunityScreen018::Members(float w) {
    EnsureGuildDetails(ui);
    auto* chat = ui.app->Chat;
    const auto& guild = *chat->Profile->guild;
    const bool leader = guild.owner == ui.app->AccountId();
    ui.kit.Text(Locale020::F("{0}/200 members", guild.size), ui.styles.subtitle);
    const auto list = chat->Members;  // in the server's order
    for (const auto& member : list) {
        const Rect row = gui::Reserve(w, leader && member.id != guild.owner ? 112 : 64);
        GuildPanel018(ui, row);
        gui::Style name = ui.kit.Label018(17, TextAlign::MiddleLeft);
        name.SetTextColor(RankColor(member.nameColor));
        ui.kit.Label({row.x + 14, row.y + 6, row.width - 200, 30}, member.name, name);
        ui.kit.Label({row.x + 14, row.y + 34, row.width - 200, 24},
                     Locale020::T(member.guildRole) + " · " + Locale020::F("Manor {0}", member.manor),
                     ui.kit.Label018(13, TextAlign::MiddleLeft));
        if (member.id != ui.app->AccountId() &&
            ui.kit.Action018({row.x + row.width - 176, row.y + 12, 160, 40}, "Message"))
            if (auto* community = ui.app->Find<online::CommunityClient>()) community->OpenPrivate(member.id, member.name);
        if (leader && member.id != guild.owner) {
            const float cell = (row.width - 28) / 4;
            for (int rank = 0; rank < 4; ++rank)
                if (ui.kit.Action018({row.x + 14 + rank * cell, row.y + 64, cell - 6, 40}, kRanks[rank], {},
                                     !chat->Busy && member.rank != rank, member.rank == rank))
                    chat->SetGuildRank(member.id, rank);
        }
        gui::Gap(6);
    }
    if (list.empty()) ui.kit.Text(Locale020::T(chat->LoadingGuild ? "Loading members…" : "No members listed."));
    ui.kit.Text(Locale020::T(chat->Status), ui.styles.small);
}

void GuildCommunityScreen018::Activities(float w) {
    gui::OpenRow();
    if (ui.kit.Btn(ui.nav.guildTab == "Aid" ? "● Guild Aid" : "Guild Aid")) ui.nav.guildTab = "Aid";
    if (ui.kit.Btn(ui.nav.guildTab == "Hunt" ? "● Raven Hunt" : "Raven Hunt")) ui.nav.guildTab = "Hunt";
    gui::CloseRow();
    GuildIcon018(gui::Reserve(w, 120), ui.nav.guildTab == "Aid" ? GuildIcon::Aid : GuildIcon::Hunt);
    const bool aid = ui.nav.guildTab == "Aid";
    ui.kit.Text(Locale020::T(aid ? "Every construction job is shared with your guild automatically. Guild mates' "
                                   "jobs appear here for you to speed up."
                                 : "A raven hunt gathers up to five squads of five creatures; it departs 60 seconds "
                                   "after it is called."),
                ui.styles.small);
    if (ui.kit.Btn(aid ? "Open Marches" : "Guild Rallies")) ui.Open("Marches");
}

}  // namespace ui
