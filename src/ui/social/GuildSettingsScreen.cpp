/*
 * Lets a guild leader edit the guild's name, tag, badge, bulletin and joining rules, and shows
 * other members the same form with its controls disabled. Draw hands the scrolling part to Body,
 * which waits for loaded details before it picks the form or the list of join requests. Edits live
 * in the screen's own fields, which TakeCopy fills, and go to the chat client when Save Settings
 * is pressed. The free functions step through the languages, put tags in capitals and open the
 * page with a fresh copy.
 */
#include "base/Utf8.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

std::string NextGuildLanguage(const std::string& current, int step) {
    const auto& table = GuildSettingsScreen018::GuildLanguages;
    const int count = static_cast<int>(table.size());
    const auto found = std::find(table.begin(), table.end(), current);
    // A language missing from the table has no position to step from, so a forward step gives the
    // first entry and a backward step the last.
    if (found == table.end()) return std::string(step > 0 ? table.front() : table.back());
    const int at = static_cast<int>(found - table.begin());
    // The second remainder is needed because C++ keeps the sign of the left side. With 5
    // languages, stepping back from 0 gives -1 % 5 = -1, then (-1 + 5) % 5 = 4, so the choice
    // wraps to the last entry.
    return std::string(table[static_cast<std::size_t>(((at + step) % count + count) % count)]);
}

// Entry i of GuildLanguages is named by entry i of GuildLanguageKeys, so the two tables must keep
// the same order. An empty language counts as the first entry, and one that the table lacks comes
// back untranslated.
std::string GuildSettingsScreen018::LanguageName(std::string_view language) {
    if (language.empty()) language = GuildLanguages.front();
    for (std::size_t i = 0; i < GuildLanguages.size(); ++i)
        if (GuildLanguages[i] == language) return Locale020::T(GuildLanguageKeys[i]);
    return std::string(language);
}

std::string UpperTag(std::string tag) {
    // The parameter is an unsigned char because std::toupper is undefined for negative values
    // other than EOF. Bytes from 0x80 up pass through unchanged, which keeps multi-byte UTF-8
    // letters whole: "abé" becomes "ABé".
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) {
        return static_cast<char>(c < 0x80 ? std::toupper(c) : c);
    });
    return tag;
}

// Setting editingGuild to 0 is enough to force a new copy: Body turns away guild ids below 1, so
// the next id it accepts can't match and TakeCopy runs.
void OpenGuildSettings(TalloryUI& ui) {
    if (ui.app && ui.app->Chat) ui.app->Chat->InvalidateGuildDetails();
    // Every visit starts from the guild as saved, not from what an earlier visit left unsaved.
    if (auto* page = dynamic_cast<GuildSettingsScreen018*>(ui.router.At(Slot::GuildSettings))) page->editingGuild = 0;
    ui.Open("Guild settings");
    if (ui.app && ui.app->Chat) ui.app->Chat->RefreshGuild();
}

void GuildSettingsScreen018::Draw() {
    // The column is at most 620 wide and centred: a width of 800 gives w = 620 and x = 90, while a
    // narrower screen is filled from edge to edge.
    const float W = ui.layout.W, H = ui.layout.H, w = std::min(W, 620.0f), x = (W - w) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ui.kit.Heading018({x + 24, 32, w - 100, 48}, "Guild Settings", 28);
    if (ui.kit.Action018({x + w - 63, 34, 43, 43}, "×")) {
        ui.nav.Back();
        return;
    }
    ui.kit.ServicePanel018({x + 7, 96, w - 14, H - 174});
    {
        const gui::AreaScope area({x + 29, 117, w - 58, H - 226});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never, .drag = true});
        const gui::ColumnScope body(gui::EmptyStyle(), {.width = w - 73});
        Body(w - 73);
        gui::Gap(18);
    }
    if (ui.kit.Action018({x + 18, H - 67, 95, 46}, "Back")) {
        // Back leaves the request list before it leaves the page. The form and the list share
        // ui.nav.scroll, so the offset of one has to be reset before the other is drawn.
        if (showGuildRequests018) {
            showGuildRequests018 = false;
            ui.nav.scroll = {0, 0};
        } else {
            ui.nav.Back();
        }
    }
}

void GuildSettingsScreen018::Body(float w) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    // Form, RequestList and TakeCopy dereference the app, the chat client or the profile without
    // testing them, so this check has to stay ahead of them.
    if (!chat || !chat->Profile || !chat->Profile->guild || chat->Profile->guild->id < 1) {
        ui.kit.Text(Locale020::T("Join a guild to view its settings."));
        if (ui.kit.Action018(gui::Reserve(w, 48), "Find a guild")) ui.Open("Guild directory");
        return;
    }
    if (!chat->GuildDetailsReady() || chat->LoadingGuild) {
        ui.kit.Text(Locale020::T("Loading saved guild settings…"), ui.styles.subtitle);
        const double now = engine::Time::Unscaled();
        // While nothing is loading, this asks again by itself once the deadline has passed. The
        // Retry button moves the same deadline, so a press at 100 s puts the next automatic
        // attempt at 112 s or later.
        if (!chat->LoadingGuild && now >= guildDetailsRetry018) {
            guildDetailsRetry018 = now + 12;
            chat->RefreshGuild();
        }
        if (ui.kit.Action018(gui::Reserve(w, 48), "Retry", {}, !chat->LoadingGuild && !chat->Busy)) {
            guildDetailsRetry018 = now + 12;
            chat->RefreshGuild();
        }
        return;
    }
    const auto& guild = *chat->Profile->guild;
    // The copy is renewed when the guild or the account changes, so a refresh of the same guild
    // doesn't overwrite unsaved edits. The account is compared as well because two accounts can
    // belong to one guild.
    if (editingGuild != guild.id || guildSettingsOwner018 != chat->Profile->id) TakeCopy();
    const bool leader = guild.owner == chat->Profile->id;
    if (leader && showGuildRequests018) RequestList(w);
    else Form(w, leader);
}

void GuildSettingsScreen018::TakeCopy() {
    const auto* chat = ui.app->Chat;
    const auto& guild = *chat->Profile->guild;
    editingGuild = guild.id;
    guildSettingsOwner018 = chat->Profile->id;
    guildEditName = guild.name;
    guildTag = guild.tag;
    guildBadge = guild.badge;
    // Raised to 1 so that the draft starts no lower than the selector in Form can go.
    guildMinimum = std::max(1, guild.minimum);
    guildApproval = guild.approval;
    guildLanguage = guild.language.empty() ? std::string("All languages") : guild.language;
    bulletinDraft = chat->Bulletin;
    guildSettingsNotice.clear();
    showGuildRequests018 = false;
}

void GuildSettingsScreen018::Form(float w, bool leader) {
    auto* chat = ui.app->Chat;
    const bool editable = leader && !chat->Busy;
    const Rect banner = gui::Reserve(w, 177);
    const float centre = banner.x + w / 2;
    GuildBanner018(ui, {centre - 81, banner.y, 162, 174}, guildBadge);
    // The badge index runs from 0 to 5, and a press at 5 returns to 0.
    if (ui.kit.Action018({centre + 84, banner.y + 109, 72, 43}, "Change", {}, editable))
        guildBadge = (guildBadge + 1) % 6;
    guildEditName = GuildField018(w, "Guild Name", guildEditName, 24, "guild-setting-name", editable);
    guildTag = UpperTag(GuildField018(w, "Guild Tag", guildTag, 5, "guild-setting-tag", editable));
    bulletinDraft = GuildField018(w, "Guild Bulletin", bulletinDraft, 280, "guild-setting-bulletin", editable);
    // There are two states, so both arrows of the selector do the same thing.
    const auto flip = [this] { guildApproval = !guildApproval; };
    GuildSelector018(w, "Join Requests", Locale020::T(guildApproval ? "Leader approval" : "Join with invite"), flip, flip,
                     editable, editable);
    // Each arrow is disabled at its own end of the range: "<" at level 1 and ">" at level 100.
    GuildSelector018(
        w, "Minimum Manor", Locale020::F("Level {0}", guildMinimum), [this] { guildMinimum = std::max(1, guildMinimum - 1); },
        [this] { guildMinimum = std::min(100, guildMinimum + 1); }, editable && guildMinimum > 1,
        editable && guildMinimum < 100);
    GuildSelector018(
        w, "Language", LanguageName(guildLanguage), [this] { guildLanguage = NextGuildLanguage(guildLanguage, -1); },
        [this] { guildLanguage = NextGuildLanguage(guildLanguage, 1); }, editable, editable);
    if (leader) LeaderButtons(w);
    ui.kit.Text(leader ? guildSettingsNotice : Locale020::T("Your guild leader manages these settings."),
                ui.styles.small);
}

void GuildSettingsScreen018::LeaderButtons(float w) {
    auto* chat = ui.app->Chat;
    const Rect row = gui::Reserve(w, 59);
    if (ui.kit.GoldAction018({row.x, row.y + 4, w * 0.58f, 48}, chat->Busy ? "Saving…" : "Save Settings", {},
                             !chat->Busy)) {
        ui.entry.EndChatTyping();
        // Form has stored the text of its fields before it calls this method, so the request
        // carries what the leader sees. The reply handler writes to this screen, which therefore
        // has to outlive the request.
        protocol::ChatRequest settings{.name = guildEditName, .body = bulletinDraft, .tag = guildTag,
                                       .language = guildLanguage, .badge = guildBadge, .minimum = guildMinimum,
                                       .approval = guildApproval};
        chat->SaveGuildSettings(settings, [this](bool ok) {
            guildSettingsNotice = ok ? "Guild settings saved." : ui.app->Chat->Status;
        });
    }
    // The shares 0.58 and 0.39 leave 0.03 of the width as a gap, about 16 units when w is 547.
    const Rect pending{row.x + w * 0.61f, row.y + 4, w * 0.39f, 48};
    if (ui.kit.Action018(pending, "Pending Requests")) {
        ui.entry.EndChatTyping();
        showGuildRequests018 = true;
        ui.nav.scroll = {0, 0};
        chat->RefreshGuild();
    }
    if (!chat->JoinRequests.empty()) ui.kit.UpgradeDot({pending.XMax() - 23, pending.y - 3, 13, 13});
}

void GuildSettingsScreen018::RequestList(float w) {
    auto* chat = ui.app->Chat;
    ui.kit.Heading018(gui::Reserve(w, 42), "Pending Requests", 23, TextAlign::MiddleCenter);
    const auto requests = chat->JoinRequests;  // a copy: a decision may replace the list
    if (requests.empty()) ui.kit.Text(Locale020::T("No requests waiting."), ui.styles.small);
    for (const auto& request : requests) {
        const Rect card = gui::Reserve(w, 118);
        ui.kit.Tile018(card);
        ui.kit.Label({card.x + 10, card.y + 8, w - 20, 28}, request.name, ui.kit.Label018(18, TextAlign::MiddleLeft));
        ui.kit.Label({card.x + 10, card.y + 37, w - 20, 23}, Locale020::F("Tallory Manor {0}", request.manor),
                     ui.kit.Label018(13, TextAlign::MiddleLeft));
        // The 28 units are two outer margins of 9 and a gap of 10. For w = 547 each button is
        // 259.5 wide.
        const float half = (w - 28) / 2;
        const int id = request.id;
        if (ui.kit.Action018({card.x + 9, card.y + 69, half, 39}, "Decline", {}, !chat->Busy))
            chat->DecideGuildRequest(id, false);
        if (ui.kit.GoldAction018({card.x + 19 + half, card.y + 69, half, 39}, "Accept", {}, !chat->Busy))
            chat->DecideGuildRequest(id, true);
        gui::Gap(7);
    }
    if (ui.kit.Action018(gui::Reserve(w, 48), "Back to Settings")) {
        showGuildRequests018 = false;
        ui.nav.scroll = {0, 0};
    }
    ui.kit.Text(Locale020::T(chat->Status), ui.styles.small);
}

std::string GuildSettingsScreen018::GuildField018(float w, std::string_view label, const std::string& value,
                                                  std::size_t limit, std::string_view key, bool editable) {
    ui.kit.Label(gui::Reserve(w, 29), Locale020::T(label), ui.kit.Label018(17, TextAlign::MiddleLeft));
    // The limit also picks the shape: 280 for the bulletin gives a tall box with a counter, while
    // 24 and 5 give a single line.
    const bool multiline = limit > 100;
    const Rect box = gui::Reserve(w, multiline ? 96 : 49);
    ui.kit.Tile018(box);
    std::string text = value;
    {
        // The surrounding enabled state is included, so a field can't become active inside a
        // disabled area.
        const gui::EnabledScope enabled(editable && gui::Enabled());
        // Only the bulletin scrolls; a one-line field keeps no room for a scroll bar.
        text = ui.entry.EntryBox({box.x + 3, box.y + 3, box.width - 6, box.height - 6}, value, static_cast<int>(limit),
                                 std::string(key), multiline, multiline);
    }
    // The counter uses the text just returned by the box and counts UTF-16 units, so an emoji
    // outside the basic plane adds 2.
    if (multiline)
        ui.kit.Label(gui::Reserve(w, 19),
                     std::to_string(base::utf8::Utf16Length(text)) + " / " + std::to_string(limit),
                     ui.kit.Label018(11, TextAlign::MiddleRight));
    gui::Gap(7);
    return text;
}

// The handlers run during the draw, but value was formatted by the caller beforehand, so a press
// shows its new choice on the next draw.
void GuildSettingsScreen018::GuildSelector018(float w, std::string_view label, const std::string& value,
                                              const std::function<void()>& previous,
                                              const std::function<void()>& next, bool previousEnabled,
                                              bool nextEnabled) {
    ui.kit.Label(gui::Reserve(w, 29), Locale020::T(label), ui.kit.Label018(17, TextAlign::MiddleLeft));
    const Rect row = gui::Reserve(w, 46);
    if (ui.kit.Action018({row.x, row.y, 43, 43}, "<", {}, previousEnabled)) previous();
    ui.kit.Tile018({row.x + 50, row.y, w - 100, 43});
    ui.kit.Label({row.x + 54, row.y, w - 108, 43}, value, ui.kit.Label018(16, TextAlign::MiddleCenter));
    if (ui.kit.Action018({row.x + w - 43, row.y, 43, 43}, ">", {}, nextEnabled)) next();
    gui::Gap(7);
}

}  // namespace ui
