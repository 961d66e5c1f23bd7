#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr std::array<const char*, 6> kLanguages = {"All languages", "English", "Spanish",
                                                   "French",        "German",  "Portuguese"};

}  // namespace

void GuildSettingsScreen018::Load() {
    const auto& guild = *ui.app->Chat->Profile->guild;
    loadedGuild = guild.id;
    name = guild.name;
    tag = guild.tag;
    badge = guild.badge;
    minimum = guild.minimum;
    approval = guild.approval;
    language = guild.language;
    bulletin = ui.app->Chat->Bulletin;
}

void GuildSettingsScreen018::Draw() {
    const FullPage page{ui, "research-background"};
    PageHeader(ui, page.top, "Guild Settings");
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    const ScrollColumn column{ui, page.body};
    if (!chat || !chat->InGuild()) {
        ui.kit.Text(Locale020::T("Join a guild first."));
        return;
    }
    EnsureGuildDetails(ui);
    if (loadedGuild != chat->Profile->guild->id) {
        if (!chat->GuildDetailsReady()) {
            ui.kit.Text(Locale020::T("Loading guild settings…"));
            return;
        }
        Load();
    }
    const bool leader = chat->Profile->guild->owner == ui.app->AccountId();
    if (!leader) {
        ui.kit.Text(Locale020::T("Only the guild leader can change these settings."), ui.styles.subtitle);
        return;
    }
    const float w = column.width;
    const auto field = [&](const char* label, std::string& value, std::size_t limit, float height = 48) {
        ui.kit.Text(Locale020::T(label), ui.styles.subtitle);
        value = EntryBox(ui, gui::Reserve(w, height), value, limit, label, height > 60);
    };
    field("Guild name", name, 24);
    field("Tag", tag, 5);
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::toupper(c); });
    field("Bulletin", bulletin, 280, 120);

    ui.kit.Text(Locale020::T("Badge"), ui.styles.subtitle);
    const Rect badges = gui::Reserve(w, 96);
    const float cell = std::min(80.0f, w / 6 - 6);
    for (int b = 0; b < 6; ++b) {
        const Rect r{badges.x + b * (cell + 6), badges.y, cell, 92};
        if (b == badge) ui.kit.Surface(r, {0.96f, 0.76f, 0.33f, 0.35f}, kThemeGold);
        GuildBanner018(ui, r, b);
        if (gui::PushButton(r, {}, gui::EmptyStyle())) badge = b;
    }
    ui.kit.Text(Locale020::F("Minimum Manor level: {0}", minimum), ui.styles.subtitle);
    gui::OpenRow();
    if (ui.kit.Btn("−", {}, minimum > 1)) --minimum;
    if (ui.kit.Btn("+", {}, minimum < 100)) ++minimum;
    gui::CloseRow();
    if (ui.kit.Btn(approval ? "● Leader approves applications" : "Anyone can join")) approval = !approval;
    ui.kit.Text(Locale020::T("Language"), ui.styles.subtitle);
    for (const char* option : kLanguages)
        if (ui.kit.Btn(language == option ? std::string("● ") + option : std::string(option))) language = option;
    if (ui.kit.GoldAction018(gui::Reserve(w, 52), "Save Settings", {}, !chat->Busy)) {
        protocol::ChatRequest settings{.name = name, .body = bulletin, .tag = tag, .language = language,
                                       .badge = badge, .minimum = minimum, .approval = approval};
        chat->SaveGuildSettings(settings, [this](bool ok) {
            if (ok) ui.app->Notice("Guild settings saved.");
        });
    }
    ui.kit.Text(Locale020::T("APPLICATIONS"), ui.styles.subtitle);
    const auto requests = chat->JoinRequests;
    for (const auto& request : requests) {
        const Rect row = gui::Reserve(w, 56);
        GuildPanel018(ui, row);
        ui.kit.Label({row.x + 12, row.y, row.width - 250, 56}, request.name, ui.kit.Label018(16, TextAlign::MiddleLeft));
        if (ui.kit.GoldAction018({row.x + row.width - 232, row.y + 8, 110, 40}, "Accept", {}, !chat->Busy))
            chat->DecideGuildRequest(request.id, true);
        if (ui.kit.Action018({row.x + row.width - 116, row.y + 8, 110, 40}, "Decline", {}, !chat->Busy))
            chat->DecideGuildRequest(request.id, false);
        gui::Gap(6);
    }
    if (requests.empty()) ui.kit.Text(Locale020::T("No open applications."), ui.styles.small);
    ui.kit.Text(Locale020::T(chat->Status), ui.styles.small);
}

}  // namespace ui
