#include "base/Format.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"

#include <ctime>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr std::array<const char*, 8> kFeatureLabels = {"Guild Battles", "Guild Aid",  "Guild Gifts", "Guild Techs",
                                                       "Guild Shop",    "Raven Hunt", "Gathering Point", "Guild Chat"};

int TechnologyIcon(const std::string& id) {
    if (id == "rally") return GuildIcon::Battles;
    if (id == "health") return GuildIcon::Gifts;
    if (id == "defense") return GuildIcon::Gathering;
    if (id == "training") return GuildIcon::Research;
    if (id == "healing") return GuildIcon::Aid;
    return GuildIcon::Research;
}

std::string Restock(double reset) {
    return base::FormatValue(base::DateTime{reset}, "MMM d · h:mm tt") + " (Central)";
}

}  // namespace

void GuildScreens018::Draw() {
    const FullPage page{ui, "research-background"};
    const std::string name = ui.Page();
    const char* title = name == "Guild research" ? "Guild Research"
                        : name == "Guild gifts"  ? "Guild Gifts"
                        : name == "Guild shop"   ? "Guild Shop"
                                                 : "Guild";
    PageHeader(ui, page.top, title);
    auto* advancement = ui.app ? ui.app->Find<online::GuildAdvancementClient>() : nullptr;
    {
        const ScrollColumn column{ui, page.body};
        if (name == "Guild") GuildHome018(column.width);
        else if (GuildFeatureReady(column.width)) {
            if (name == "Guild research") Research(column.width);
            else if (name == "Guild gifts") Gifts(column.width);
            else Shop(column.width);
        }
        if (advancement && !advancement->Status.empty()) ui.kit.Text(Locale020::T(advancement->Status), ui.styles.small);
        gui::Gap(16);
    }
}

std::string GuildScreens018::LeaderName(const std::vector<protocol::GuildMember>& members, int owner,
                                        const protocol::ChatProfile& self) {
    for (const auto& member : members)
        if (member.id == owner && !member.name.empty()) return member.name;
    if (self.id == owner && !self.name.empty()) return self.name;
    return Locale020::T("Loading…");
}

void GuildScreens018::GuildHome018(float w) {
    auto* chat = ui.app->Chat;
    if (!chat || !chat->InGuild()) return;
    EnsureGuildDetails(ui);
    const auto guild = *chat->Profile->guild;
    auto* advancement = ui.app->Find<online::GuildAdvancementClient>();
    const Rect top = gui::Reserve(w, 200);
    GuildPanel018(ui, top);
    GuildBanner018(ui, {top.x + 14, top.y + 14, 120, 172}, guild.badge);
    const std::string title = (guild.tag.empty() ? "" : "[" + guild.tag + "] ") + guild.name;
    ui.kit.Label({top.x + 148, top.y + 14, top.width - 160, 34}, title, ui.kit.Label018(22, TextAlign::MiddleLeft));
    const float lineWidth = top.width - 160;
    const std::string leader = ui.kit.FitRealmLabel(LeaderName(chat->Members, guild.owner, *chat->Profile), lineWidth - 70, 14);
    const auto line = [&](float y, const std::string& text, float size = 14) {
        ui.kit.Label({top.x + 148, top.y + y, lineWidth, 24}, text, ui.kit.Label018(size, TextAlign::MiddleLeft));
    };
    line(50, Locale020::F("Leader {0}", leader));
    line(74, Locale020::F("{0}/200 members · {1}", guild.size, guild.language));
    if (advancement && advancement->State) {
        line(98, Locale020::F("Guild power {0}", Compact(advancement->State->power)));
        line(122, Locale020::F("Guild credits {0}", advancement->State->credits));
    }
    line(146, Locale020::F("Invitation code {0}", guild.invite));
    gui::Style bulletin = ui.kit.Label018(14, TextAlign::UpperLeft);
    bulletin.wrap = true;
    ui.kit.Text(chat->Bulletin.empty() ? Locale020::T("No bulletin yet.") : chat->Bulletin, bulletin);

    // Eight feature tiles, two a row.
    const float half = (w - 10) / 2;
    for (int row = 0; row < 4; ++row) {
        const Rect band = gui::Reserve(w, 60);
        for (int col = 0; col < 2; ++col) {
            const int tile = row * 2 + col;
            GuildFeature018(ui, {band.x + col * (half + 10), band.y + 4, half, 52}, tile, Locale020::T(kFeatureLabels[tile]),
                            [this, tile] {
                                switch (tile) {
                                case GuildIcon::Battles: ui.Open("Marches"); break;
                                case GuildIcon::Aid: ui.nav.guildTab = "Aid"; ui.Open("Guild activities"); break;
                                case GuildIcon::Gifts: ui.Open("Guild gifts"); break;
                                case GuildIcon::Research: ui.Open("Guild research"); break;
                                case GuildIcon::Shop: ui.Open("Guild shop"); break;
                                case GuildIcon::Hunt: ui.nav.guildTab = "Hunt"; ui.Open("Guild activities"); break;
                                case GuildIcon::Gathering: ui.Open("World"); break;
                                default: ui.app->Chat->Select("guild"); ui.Open("Chat"); break;
                                }
                            });
        }
    }
    gui::OpenRow();
    if (ui.kit.Btn("Members")) ui.Open("Guild members");
    if (guild.owner == ui.app->AccountId() && ui.kit.Btn("Settings")) ui.Open("Guild settings");
    if (ui.kit.Btn("Copy Code")) CopyGuildInvite018(ui);
    gui::CloseRow();
    if (guild.owner == ui.app->AccountId()) {
        if (ui.kit.Btn(Locale020::F("Share Invitation · {0} left", chat->SharesRemaining), {},
                       chat->SharesRemaining > 0 && !chat->DirectoryBusy))
            chat->ShareGuildInvite();
    }
    if (!chat->GuildNotice.empty()) ui.kit.Text(Locale020::T(chat->GuildNotice), ui.styles.small);
    if (ui.kit.Btn("Leave Guild", {}, !chat->Busy)) chat->Guild("leave", "");
}

bool GuildScreens018::GuildFeatureReady(float w) {
    (void)w;
    auto* advancement = ui.app ? ui.app->Find<online::GuildAdvancementClient>() : nullptr;
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat || !chat->InGuild() || (advancement && advancement->State && !advancement->State->joined)) {
        ui.kit.Text(Locale020::T("Join a guild to use its research, gifts and shop."), ui.styles.subtitle);
        if (ui.kit.Btn("Find a Guild")) ui.Open("Guild directory");
        return false;
    }
    if (!advancement || !advancement->State) {
        ui.kit.Text(Locale020::T("Loading your guild…"), ui.styles.subtitle);
        if (advancement && ui.kit.Btn("Refresh", {}, !advancement->Busy)) advancement->Refresh();
        return false;
    }
    return true;
}

void GuildScreens018::Research(float w) {
    auto* advancement = ui.app->Find<online::GuildAdvancementClient>();
    const auto state = *advancement->State;
    const bool busy = advancement->ActionBusy();
    ui.kit.Text(Locale020::F("Donations left today: {0} · Guild credits {1}", state.donationsRemaining, state.credits),
                ui.styles.subtitle);
    ui.kit.Text(Locale020::T(state.selected.empty()
                                 ? (state.leader ? "Choose the guild's research priority to open donations."
                                                 : "Your guild leader has not chosen a research priority yet.")
                                 : "A donation costs 1,000 crowns and 1,000 timber and gives +60 research XP and +60 "
                                   "guild credits."),
                ui.styles.small);
    for (const auto& tech : state.technologies) {
        const Rect card = gui::Reserve(w, 150);
        GuildPanel018(ui, card);
        GuildIcon018({card.x + 10, card.y + 14, 70, 70}, TechnologyIcon(tech.id));
        const bool priority = tech.id == state.selected;
        gui::Style name = ui.kit.Label018(18, TextAlign::MiddleLeft);
        if (priority) name.SetTextColor(kThemeGold);
        ui.kit.Label({card.x + 92, card.y + 8, card.width - 100, 28},
                     tech.name + "  " + Locale020::F("Lv {0}/{1}", tech.level, tech.cap) +
                         (priority ? "  ★ " + Locale020::T("Priority") : std::string()),
                     name);
        ui.kit.Label({card.x + 92, card.y + 36, card.width - 100, 22}, tech.description,
                     ui.kit.Label018(13, TextAlign::MiddleLeft));
        ui.kit.Label({card.x + 92, card.y + 58, card.width - 100, 22},
                     Locale020::F("Bonus {0}% → {1}%", tech.current, tech.next), ui.kit.Label018(13, TextAlign::MiddleLeft));
        const bool capped = tech.level >= tech.cap;
        ui.kit.Bar({card.x + 92, card.y + 84, card.width - 104, 14},
                   capped ? 1.0f : tech.needed > 0 ? static_cast<float>(tech.xp) / tech.needed : 0, kThemeGold);
        const Rect buttons{card.x + 92, card.y + 106, card.width - 104, 36};
        if (capped) {
            ui.kit.Label(buttons, Locale020::T("Fully researched"), ui.kit.Label018(14, TextAlign::MiddleLeft));
        } else if (priority) {
            if (ui.kit.GoldAction018(buttons, "Donate", {}, !busy && state.donationsRemaining > 0))
                advancement->Act("/guild/research/donate", tech.id);
        } else if (state.leader) {
            if (ui.kit.Action018(buttons, "Set Priority", {}, !busy)) advancement->Act("/guild/research/select", tech.id);
        }
        gui::Gap(8);
    }
}

void GuildScreens018::Gifts(float w) {
    auto* advancement = ui.app->Find<online::GuildAdvancementClient>();
    const auto state = *advancement->State;
    const Rect chest = gui::Reserve(w, 130);
    GuildPanel018(ui, chest);
    ui.kit.Art018({chest.x + 10, chest.y + 10, 110, 110}, "quest-chest");
    ui.kit.Label({chest.x + 130, chest.y + 14, chest.width - 140, 30}, Locale020::T("Shared Guild Chest"),
                 ui.kit.Label018(18, TextAlign::MiddleLeft));
    ui.kit.Label({chest.x + 130, chest.y + 44, chest.width - 140, 24},
                 Locale020::F("{0} / {1} points", state.chestPoints, state.chestTarget),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    ui.kit.Bar({chest.x + 130, chest.y + 74, chest.width - 146, 16},
               state.chestTarget > 0 ? static_cast<float>(state.chestPoints) / state.chestTarget : 0, kThemeGold);
    ui.kit.Text(Locale020::T("Guild battles and research breakthroughs send gifts to every member; wins fill the shared "
                             "chest."),
                ui.styles.small);
    GuildFeature018(ui, gui::Reserve(w, 56), GuildIcon::Hunt, Locale020::T("Raven Hunt"), [this] {
        ui.nav.guildTab = "Hunt";
        ui.Open("Guild activities");
    });
}

void GuildScreens018::Shop(float w) {
    auto* advancement = ui.app->Find<online::GuildAdvancementClient>();
    const auto state = *advancement->State;
    ui.kit.Text(Locale020::F("Guild credits {0} · Restocks {1}", state.credits, Restock(state.reset)),
                ui.styles.subtitle);
    for (const auto& item : state.shop) {
        const Rect card = gui::Reserve(w, 96);
        GuildPanel018(ui, card);
        if (item.resource >= 0)
            ui.kit.Icon({card.x + 14, card.y + 18, 60, 60}, item.resource);
        else
            GuildIcon018({card.x + 14, card.y + 18, 60, 60}, item.id == "teleport" ? GuildIcon::Gathering : GuildIcon::Shop);
        ui.kit.Label({card.x + 86, card.y + 8, card.width - 230, 30}, Locale020::T(item.name),
                     ui.kit.Label018(17, TextAlign::MiddleLeft));
        ui.kit.Label({card.x + 86, card.y + 38, card.width - 230, 22},
                     Locale020::F("{0} credits · {1}/{2} left", item.price, item.remaining, item.limit),
                     ui.kit.Label018(13, TextAlign::MiddleLeft));
        if (!item.unlocked)
            ui.kit.Label({card.x + 86, card.y + 60, card.width - 230, 22}, Locale020::F("Manor {0} needed", item.manor),
                         ui.kit.Label018(12, TextAlign::MiddleLeft));
        const bool can = item.unlocked && item.remaining > 0 && state.credits >= item.price && !advancement->ActionBusy();
        if (ui.kit.GoldAction018({card.x + card.width - 134, card.y + 26, 120, 44}, "Buy", {}, can))
            advancement->Act("/guild/shop/buy", item.id);
        gui::Gap(8);
    }
}

}  // namespace ui
