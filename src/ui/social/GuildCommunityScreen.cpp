/*
 * Draws the guild's member list, its construction aid and its raven hunt as one full page with a
 * scrolling body and a fixed band of buttons. Body checks in turn for a guild, for the members
 * page and for a loaded realm state, and the content methods rely on those checks and do not
 * repeat them. Members, ranks and leaving go through the chat client; aid and hunts go through
 * RealmClient. The content methods copy the data and status lines they show, because a button may
 * change the client's state in the middle of a pass. The chosen hunt tier, the open rank editor
 * and the armed leave button are kept in the screen between passes.
 */
#include "base/Format.h"
#include "base/Rounding.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/realm/RealmClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PageLayout.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/SocialScreens.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/Squads.h"

#include <algorithm>
#include <array>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;
using protocol::RealmGuild;
using protocol::RealmJob;
using protocol::RealmRally;

namespace {

// The position is the rank number that is compared with the member's and sent to SetGuildRank, so
// reordering the names would change which rank each button gives.
constexpr std::array<const char*, 4> kRanks = {"Recruit", "Member", "Veteran", "Officer"};
// Used twice, as the footer height that the page keeps free and as the distance of the button band
// from the bottom of the screen, so the body and the band cannot drift apart.
constexpr float kBand = 75;
// The share of a job's duration that helpers can save altogether. The aid page states the same cap
// as "30%" in a fixed text, which has to follow a change here.
constexpr double kAidCap = 0.3;

// Gives null without an app or without the client. Body and BottomBand test for that; the aid and
// hunt methods are reached only after Body has found a client with a state.
online::RealmClient* Realm(const TalloryUI& ui) { return ui.app ? ui.app->Find<online::RealmClient>() : nullptr; }

// A tag goes in brackets before the name, as in "[OWL] Night Watch"; without one the name stands
// alone, with no empty brackets.
std::string GuildTitle(const protocol::GuildInfo& guild) {
    return guild.tag.empty() ? guild.name : "[" + guild.tag + "] " + guild.name;
}

// Takes text that is already translated. Wrapping is switched on for sentences that may be wider
// than the column, above all in longer languages.
void Wrapped(TalloryUI& ui, const std::string& text, float size, TextAlign align = TextAlign::MiddleCenter) {
    gui::Style style = ui.kit.Label018(size, align);
    style.wrap = true;
    ui.kit.Text(text, style);
}

}  // namespace

// Shows at most one decimal and drops it when it is zero: 2.5 stays "2.5" and 3 becomes "3".
std::string AidPercentText(float percent) { return base::FormatValue(static_cast<double>(percent), "0.#"); }

// The first reason that applies wins: the player's own job, then help already given, then a full
// job. A helped job therefore still reads "Help Sent" after it has reached its limit. The results
// are untranslated and AidCard compares against one of them.
std::string AidButton(const RealmJob& job, int self, int aidLimit) {
    if (job.player == self) return "Your Builders";
    if (job.helped != 0) return "Help Sent";
    // Either limit closes the job. With a duration of 1000 the cap is 300, so 300 saved closes it
    // even if fewer than aidLimit players have helped.
    if (job.helpers >= aidLimit || job.saved >= kAidCap * job.duration) return "Help Limit Reached";
    return "Send Aid";
}

// Each level of tech adds 5% to the squad's power: tech 4 and a power of 1000 give 1200. Ties go
// to the even number, so tech 1 and a power of 10, about 10.5, give 10.
int HuntOwnPower(int tech, int activityPower) {
    const float own = (1.0f + 0.05f * static_cast<float>(tech)) * static_cast<float>(activityPower);
    return static_cast<int>(base::RoundEven(own));
}

// Preparing comes before marching and both come before the daily count, so the button names the
// most immediate obstacle. It only words the state; whether the button works is decided by the
// caller.
std::string HuntStartLabel(bool preparing, bool marching, int huntsRemaining) {
    if (preparing) return "Preparing squad…";
    if (marching) return "Squad unavailable";
    return huntsRemaining != 0 ? "Start 60-second Rally" : "Daily hunts used";
}

// A role sent with the member is used as it is; only an empty one is worked out, as "Leader" for
// the owner's id and "Member" for the rest. The caller translates the result.
std::string MemberRole(const protocol::GuildMember& member, int owner) {
    if (!member.guildRole.empty()) return member.guildRole;
    return member.id == owner ? "Leader" : "Member";
}

void GuildCommunityScreen018::Draw() {
    const FullPage page{ui, "research-background", {.header = 86, .footer = kBand}};
    const bool members = ui.Page() == "Guild members";
    const Rect& column = page.column;
    ui.kit.Heading018({column.x + 16, 20, column.width - 90, 50},
                      members ? "Guild Members" : ui.nav.guildTab == "Hunt" ? "Raven Hunt" : "Guild Aid", 30);
    // After going back, the pass ends here, so that the body and the band are not drawn for a page
    // that has just been left.
    if (ui.kit.Action018({column.XMax() - 62, 23, 46, 44}, "×")) {
        ui.nav.Back();
        return;
    }
    {
        // The scroll column lives only in this block. It has to end before the band is drawn, or
        // the band's buttons would be laid out inside the scrolling body.
        const ScrollColumn scroll{ui, page.body};
        Body(scroll.width, members);
        gui::Gap(14);
    }
    BottomBand(column, members);
}

// The order of the checks matters. Membership comes from the chat client and is needed by all
// three contents; the member list needs nothing more, so it is shown even while the realm state is
// still missing.
void GuildCommunityScreen018::Body(float w, bool members) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat || !chat->InGuild()) {
        Wrapped(ui, Locale020::T("Join a guild to take part in hunts and construction aid."), 17);
        if (ui.kit.Action018(gui::Reserve(w, 50), "Find a Guild")) ui.Open("Guild directory");
        return;
    }
    if (members) {
        GuildMembersContent018(w);
        return;
    }
    auto* realm = Realm(ui);
    // All three links are tested because the aid and hunt contents read the state and its guild
    // straight away, without a check of their own.
    if (realm && realm->State && realm->State->guild) {
        if (ui.nav.guildTab == "Aid") GuildAidContent018(w);
        else RavenHuntContent018(w);
        return;
    }
    ui.kit.Text(Locale020::T("Loading your guild…"));
    if (realm) ui.kit.Text(Locale020::T(realm->Status), ui.styles.small);
    // Realm may be null here, in which case the button is disabled; the call behind it counts on a
    // disabled button never reporting a tap.
    if (ui.kit.Action018(gui::Reserve(w, 48), "Retry", {}, realm && !realm->Busy)) realm->Refresh();
}

void GuildCommunityScreen018::BottomBand(const Rect& column, bool members) {
    const float y = ui.layout.H - kBand, x = column.x, w = column.width;
    if (ui.kit.Action018({x + 14, y, 100, 51}, "Back")) {
        ui.nav.Back();
        return;
    }
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    auto* realm = Realm(ui);
    // The member page is refreshed through chat and the other two through the realm, so each waits
    // only for its own client. A missing client also disables the button, which keeps the calls
    // below from reaching through null.
    const bool enabled = members ? chat && !chat->LoadingGuild : realm && !realm->Busy;
    // The middle button takes what the outer two leave: with w = 400 it runs from 122 to 278, 8
    // away from "Back", which ends at 114, and from "Guild", which starts at 286.
    if (ui.kit.Action018({x + 122, y, w - 244, 51}, "Refresh", {}, enabled)) {
        if (members) chat->RefreshGuild();
        else realm->Refresh();
    }
    if (ui.kit.Action018({x + w - 114, y, 100, 51}, "Guild")) ui.Open("Guild");
}

// ---- Members ---------------------------------------------------------------------------------------------------

std::string MemberCount(int size) { return size == 1 ? Locale020::T("1 member") : Locale020::F("{0} members", size); }

void GuildCommunityScreen018::GuildMembersContent018(float w) {
    auto* chat = ui.app->Chat;
    // Reads the guild without a check because Body has already asked InGuild. It is a copy, so the
    // header, the owner tests and the invite code agree to the end of the pass.
    const auto guild = *chat->Profile->guild;
    // A rank change or a leave below sets the status at once, after this pass's layout was measured.
    const std::string status = chat->Status;
    const Rect header = gui::Reserve(w, 150);
    ui.kit.ServicePanel018(header);
    GuildBanner018(ui, {header.x + 16, header.y + 14, 92, 120}, guild.badge);
    ui.kit.Heading018({header.x + 124, header.y + 18, w - 140, 36}, GuildTitle(guild), 21);
    ui.kit.Label({header.x + 124, header.y + 60, w - 140, 26}, MemberCount(guild.size),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.Label({header.x + 124, header.y + 92, w - 140, 26}, Locale020::T("Under the same moon, we go further."),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    if (!chat->GuildDetailsReady()) {
        ui.kit.Text(chat->LoadingGuild ? Locale020::T("Loading guild members…") : Locale020::T(chat->Status));
        const double now = engine::Time::Unscaled();
        // Until the details arrive this page asks for them by itself, but not on every pass: a
        // request made at 100 moves the next one to 112 at the earliest, and none is made while
        // one is loading. The time is stored before the call, so a quick failure is also held
        // back.
        if (!chat->LoadingGuild && now >= guildMembersRetry018) {
            guildMembersRetry018 = now + 12;
            chat->RefreshGuild();
        }
        return;
    }
    const bool owner = chat->Profile->id == guild.owner;
    const auto list = chat->Members;  // in the server's order; a copy, as a button may replace it
    // Only the guild's owner gets rank buttons, and not on the owner's own row.
    for (const auto& member : list) MemberRow(w, member, owner && member.id != guild.owner, guild.owner);
    const Rect footer = gui::Reserve(w, 64);
    ui.kit.ServicePanel018(footer);
    ui.kit.Label({footer.x + 18, footer.y + 10, w - 190, 44}, Locale020::F("Invite code: {0}", guild.invite),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    if (ui.kit.Action018({footer.x + w - 160, footer.y + 10, 144, 44}, "Copy Code")) CopyGuildInvite018(ui);
    LeaveControl(w);
    // This is the text taken at the start of the pass; a status set by a button above shows on the
    // next one.
    ui.kit.Text(Locale020::T(status), ui.styles.small);
}

void GuildCommunityScreen018::MemberRow(float w, const protocol::GuildMember& member, bool editable, int owner) {
    auto* chat = ui.app->Chat;
    // The screen remembers a single member id, so opening one row's editor closes the one that was
    // open before.
    const bool open = editable && rankEditor018 == member.id;
    // The open row is 58 taller to hold the caption at 112 and the rank buttons from 132 to 170.
    // The state is read before the buttons, so a tap changes the height on the next pass.
    const Rect row = gui::Reserve(w, open ? 176 : 118);
    GuildPanel018(ui, row);
    ui.portraits.KeeperAvatar({row.x + 12, row.y + 10, 48, 48}, member.id);
    gui::Style name = ui.kit.Label018(18, TextAlign::MiddleLeft);
    name.SetTextColor(RankColor(member.nameColor));
    ui.kit.Label({row.x + 70, row.y + 8, w - 84, 28}, member.name, name);
    ui.kit.Label({row.x + 70, row.y + 36, w - 84, 22}, Locale020::T(MemberRole(member, owner)),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    // The margins take 12 on each side and the two buttons are 8 apart: w = 324 gives a full width
    // of 300 and halves of 146. Without rank rights "View Tallory" takes the full width.
    const float full = w - 24, half = (full - 8) / 2;
    const int id = member.id;
    if (ui.kit.Action018({row.x + 12, row.y + 66, editable ? half : full, 42}, "View Tallory"))
        ui.OpenPlayerTallory(id);
    // -1 stands for no open editor, so tapping the open row's button again closes it.
    if (editable && ui.kit.Action018({row.x + 20 + half, row.y + 66, half, 42}, open ? "Close Ranks" : "Set Rank"))
        rankEditor018 = open ? -1 : id;
    if (!open) return;
    ui.kit.Label({row.x + 12, row.y + 112, full, 20}, Locale020::T("Set member rank"),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    // Four cells and three gaps of 6 fill the row: a full width of 298 gives 70 each.
    const float cell = (full - 18) / 4;
    for (int rank = 0; rank < 4; ++rank) {
        // The present rank is highlighted and cannot be tapped; the others also wait until the
        // chat client is idle. A rank outside 0 to 3 highlights none.
        const bool current = member.rank == rank;
        if (ui.kit.Action018({row.x + 12 + static_cast<float>(rank) * (cell + 6), row.y + 132, cell, 38},
                             kRanks[static_cast<std::size_t>(rank)], {}, !current && !chat->Busy, current))
            chat->SetGuildRank(id, rank);
    }
}

// Leaving takes two taps. The first arms the button and brings up the warning and "Stay in Guild";
// the second sends the request.
void GuildCommunityScreen018::LeaveControl(float w) {
    auto* chat = ui.app->Chat;
    // The armed caption is longer than the usual size allows for; on this wide button it keeps the size of the
    // captions around it, shrinking only where a translation does not fit.
    constexpr float kCaption = 16;
    if (ui.kit.Action018(gui::Reserve(w, 50), leavingGuild ? "Confirm Leave Guild" : "Leave Guild", {}, true, false,
                         kCaption)) {
        if (leavingGuild) chat->Guild("leave", "");
        // The same flip arms the button on the first tap and disarms it after the second, so the
        // control does not stay armed once the request has gone out.
        leavingGuild = !leavingGuild;
    }
    if (!leavingGuild) return;
    Wrapped(ui,
            Locale020::T("Leaving removes your membership. If you lead, leadership passes to the longest-standing "
                         "member."),
            13);
    if (ui.kit.Action018(gui::Reserve(w, 46), "Stay in Guild", {}, true, false, kCaption)) leavingGuild = false;
}

// ---- Construction aid ------------------------------------------------------------------------------------------

void GuildCommunityScreen018::GuildAidContent018(float w) {
    auto* realm = Realm(ui);
    // A copy, so that the summary and the cards keep describing one state even if a reply replaces
    // the client's while they are drawn.
    const protocol::RealmReply state = *realm->State;
    // A help below starts a request that sets the status at once, after this pass's layout was measured.
    const std::string action = realm->ActionStatus;
    const RealmGuild& guild = *state.guild;
    GuildIcon018(FitCentred(gui::Reserve(w, 96), 1), GuildIcon::Aid);
    ui.kit.Heading018(gui::Reserve(w, 36), "Build faster together", 23, TextAlign::MiddleCenter);
    Wrapped(ui,
            Locale020::F("Each helper saves {0}% of the original timer · 30% total cap", AidPercentText(guild.aidPercent)),
            14);
    const int count = realm->HelpAvailable();
    // Help is held back both while a request is running and while the client still has a wait to
    // sit out. The result is shared by "Help All" and the cards, so they go on and off together.
    const bool free = !realm->Busy && realm->RetryIn() == 0;
    const Rect summary = gui::Reserve(w, 70);
    ui.kit.ServicePanel018(summary);
    ui.kit.Label({summary.x + 18, summary.y + 12, w * 0.5f, 46}, Locale020::F(count == 1 ? "{0} request needs help" : "{0} requests need help", count),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    if (count > 0) ui.kit.UpgradeDot({summary.x + w * 0.5f + 18, summary.y + 27, 16, 16});
    if (ui.kit.GoldAction018({summary.x + w - 176, summary.y + 12, 160, 46}, "Help All", {}, count > 0 && free))
        realm->Act("/world/help-all", protocol::RealmRequest{}, -1);
    const double now = realm->Now();
    int listed = 0;
    for (const auto& job : guild.aid) {
        // Saved time brings the finish forward. A job with finish 1000 and 200 saved is done at
        // 800, and from then on it is left out even if the state still lists it.
        if (now >= job.finish - job.saved) continue;
        AidCard(w, job, state.self, guild.aidLimit, now, free);
        ++listed;
    }
    // Counts the cards drawn and not the jobs received, so the text also appears when every listed
    // job has run out.
    if (listed == 0)
        Wrapped(ui, Locale020::T("No active construction needs help. New construction is shared automatically."), 15);
    ui.kit.Text(Locale020::T("First 10 daily helps award 5 Guild Credits each."), ui.styles.small);
    if (!action.empty()) ui.kit.Text(Locale020::T(action), ui.styles.small);
}

// Draws one job with its time left, its helpers and the aid button. The card takes 132 but the
// panel is 124 high, which leaves a gap of 8 before the next one.
void GuildCommunityScreen018::AidCard(float w, const RealmJob& job, int self, int aidLimit, double now, bool free) {
    const Rect card = gui::Reserve(w, 132);
    ui.kit.ServicePanel018({card.x, card.y, w, 124});
    // The index comes with the reply, so it is held inside the catalog before it picks the art and
    // the name; a number past the end shows the last building instead of reading outside the
    // array.
    const int building = std::clamp(job.building, 0, static_cast<int>(core::Catalog::Buildings.size()) - 1);
    ui.portraits.KeeperAvatar({card.x + 14, card.y + 14, 40, 40}, job.player);
    ui.kit.Label({card.x + 62, card.y + 14, w - 190, 40}, job.name, ui.kit.Label018(15, TextAlign::MiddleLeft));
    ui.kit.ArtIn({card.x + w - 118, card.y + 10, 100, 62}, true, building);
    ui.kit.Label({card.x + 16, card.y + 58, w - 150, 26},
                 Locale020::F("{0} · Level {1}",
                              Locale020::T(std::string(core::Catalog::Buildings[static_cast<std::size_t>(building)].name)),
                              job.target),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    // The same sum that decides whether the card is listed: finish 1000, 200 saved and a present
    // time of 500 leave 300.
    ui.kit.Label({card.x + 16, card.y + 86, w * 0.5f, 26},
                 Locale020::F("{0} · {1} / {2} helpers", Duration(job.finish - job.saved - now),
                              job.helpers, aidLimit),
                 ui.kit.Label018(13, TextAlign::MiddleLeft));
    const std::string label = AidButton(job, self, aidLimit);
    // The button's wording is also its state, so this must match AidButton's text exactly and must
    // be tested before translation. Rewording one without the other would disable aid.
    const bool send = label == "Send Aid";
    const std::string id = job.id;
    if (ui.kit.Action018({card.x + w - 196, card.y + 78, 180, 38}, label, {}, send && free, send)) {
        protocol::RealmRequest request;
        request.job = id;
        Realm(ui)->Act("/world/help", request, -1);
    }
}

// ---- Raven hunt ------------------------------------------------------------------------------------------------

void GuildCommunityScreen018::RavenHuntContent018(float w) {
    auto* realm = Realm(ui);
    auto* game = ui.app->Game.get();
    // Nothing is drawn without a loaded game. The squad and power methods below use the game and
    // its S without testing them again.
    if (!game || !game->S) return;
    const protocol::RealmReply state = *realm->State;
    const RealmGuild& guild = *state.guild;
    // Starting a hunt below sets the status lines at once, after this pass's layout was measured.
    const std::string action = realm->ActionStatus, status = realm->Status;
    // Taken once, so that the daily reset and the rallies' countdowns are measured from the same
    // moment.
    const double now = realm->Now();
    // The calls run from the top of the page down. The stage comes first because its buttons
    // change huntTier, which the power comparison, the rewards and the start button then read in
    // the same pass.
    HuntStage(w);
    HuntDaily(w, guild, now);
    HuntFormationChooser018(ui);
    HuntSquad(w);
    HuntVersus(w, guild.tech);
    HuntRewards(w);
    const bool marching = FormationRequestBusy(ui) || FormationMarching(ui, game->ActivityFormation());
    bool open = false;
    // Every rally that is not resolved gets a card, and one is enough to hide the start button, so
    // a new hunt is offered only when none is open.
    for (const auto& rally : guild.rallies)
        if (rally.resolved == 0) {
            open = true;
            OpenRally(w, rally, now);
        }
    if (!open) {
        // The label names only some of these conditions. An incomplete squad, a busy client or a
        // wait before the next try disables the button while it may still read "Start 60-second
        // Rally".
        const bool enabled = !realm->Busy && !marching && !realm->HuntPreparing && FullActivitySquad(ui) &&
                             guild.huntsRemaining >= 1 && realm->RetryIn() == 0;
        if (ui.kit.GoldAction018(gui::Reserve(w, 54), HuntStartLabel(realm->HuntPreparing, marching, guild.huntsRemaining),
                                 {}, enabled))
            realm->Hunt(huntTier, 0);
        ui.kit.Text(Locale020::T("Up to five squads march together. No entry fee."), ui.styles.small);
    }
    if (ui.kit.Action018(gui::Reserve(w, 48), "View Guild Marches")) {
        // The tab is chosen before the page is opened, so that the marches can come up on it.
        ui.nav.marchTab018 = 1;
        ui.ShowMarches();
    }
    FinishedHunts(w, guild);
    if (!action.empty()) ui.kit.Text(Locale020::T(action), ui.styles.small);
    ui.kit.Text(Locale020::T(status), ui.styles.small);
}

void GuildCommunityScreen018::HuntStage(float w) {
    const Rect stage = gui::Reserve(w, 290);
    ui.kit.Art018(stage, "building-stage", engine::ScaleMode::ScaleAndCrop);
    RavenPortrait018({stage.x + (w - 240) / 2, stage.y, 240, 235});
    const Rect band{stage.x, stage.y + 232, w, 50};
    ui.kit.FrameBand018(band);
    ui.kit.Heading018({band.x + 60, band.y, w - 120, 50}, Locale020::F("Tier {0} of 5", huntTier), 23,
                      TextAlign::MiddleCenter);
    // The tier is kept within 1 to 5 twice, by the disabled button and by the clamp. The heading
    // above is already drawn when a tap lands, so it shows the new tier one pass later.
    if (ui.kit.Action018({band.x + 8, band.y + 4, 46, 42}, "−", {}, huntTier > 1)) huntTier = std::max(1, huntTier - 1);
    if (ui.kit.Action018({band.XMax() - 54, band.y + 4, 46, 42}, "+", {}, huntTier < 5)) huntTier = std::min(5, huntTier + 1);
}

void GuildCommunityScreen018::HuntDaily(float w, const RealmGuild& guild, double now) {
    const Rect panel = gui::Reserve(w, 72);
    ui.kit.ServicePanel018(panel);
    ui.kit.Label({panel.x + 18, panel.y + 8, w * 0.6f, 56},
                 Locale020::F("{0} / {1} hunts remaining today", guild.huntsRemaining, guild.huntDailyLimit),
                 ui.kit.Label018(15, TextAlign::MiddleLeft));
    // The text has its own line break and may wrap further, so a long duration stays inside the
    // right two fifths of the panel.
    gui::Style reset = ui.kit.Label018(13, TextAlign::MiddleRight);
    reset.wrap = true;
    ui.kit.Label({panel.x + w * 0.6f, panel.y + 8, w * 0.4f - 18, 56},
                 Locale020::F("Resets in\n{0}", Duration(guild.huntsReset - now)), reset);
}

void GuildCommunityScreen018::HuntSquad(float w) {
    auto* game = ui.app->Game.get();
    const Rect panel = gui::Reserve(w, 150);
    ui.kit.ServicePanel018(panel);
    ui.kit.Label({panel.x + 16, panel.y + 8, w - 32, 26}, Locale020::T("Your selected squad"),
                 ui.kit.Label018(16, TextAlign::MiddleLeft));
    const std::vector<int> team = game->ActivityTeam();
    const auto& monsters = game->S->monsters;
    // A missing monster list counts as zero owned. Each slot then fails the range test below, so
    // the list is not read through null.
    const int owned = monsters ? static_cast<int>(monsters->size()) : 0;
    // The sides take 16 each and the four gaps 6 each: w = 356 leaves 300, or 60 for each of the
    // five tiles.
    const float tile = (w - 32 - 24) / 5;
    for (int slot = 0; slot < 5; ++slot) {
        const Rect t{panel.x + 16 + static_cast<float>(slot) * (tile + 6), panel.y + 40, tile, 100};
        ui.kit.Tile018(t);
        const int id = slot < static_cast<int>(team.size()) ? team[static_cast<std::size_t>(slot)] : -1;
        // The team holds positions in the monster list. A slot past the team's end, a negative id
        // and one beyond the list all show as an empty tile with a plus.
        if (id < 0 || id >= owned) {
            ui.kit.ShadowText(t, "+", 30, TalloryUI::cream);
            continue;
        }
        ui.kit.CreaturePicture({t.x + 4, t.y + 4, tile - 8, 70}, id);
        ui.kit.ShadowText({t.x, t.y + 74, tile, 24},
                          Locale020::F("Lv {0}", (*monsters)[static_cast<std::size_t>(id)].level), 13, TalloryUI::cream);
    }
}

void GuildCommunityScreen018::HuntVersus(float w, int tech) {
    auto* game = ui.app->Game.get();
    const int own = HuntOwnPower(tech, game->ActivityPower());
    // The raven's power grows with the square of the tier: tier 1 has 2500, tier 3 has 22500 and
    // tier 5 has 62500. FinishedHunts repeats the formula for past hunts, so both must change
    // together.
    const int raven = huntTier * huntTier * 2500;
    const Rect panel = gui::Reserve(w, 170);
    ui.kit.ServicePanel018(panel);
    gui::Style figure = ui.kit.Label018(16, TextAlign::MiddleCenter);
    figure.wrap = true;
    ui.kit.Label({panel.x + 12, panel.y + 12, w * 0.4f, 56},
                 Locale020::F("Creature power\n{0}", Grouped(own)), figure);
    ui.kit.ShadowText({panel.x + w * 0.4f + 12, panel.y + 12, w * 0.2f - 24, 56}, Locale020::T("VS"), 21,
                      TalloryUI::gold);
    ui.kit.Label({panel.x + w * 0.6f, panel.y + 12, w * 0.4f - 12, 56},
                 Locale020::F("Raven power\n{0}", Grouped(raven)), figure);
    // The untranslated label also picks the colour, so it is translated only at the moment of
    // drawing.
    const std::string label = CombatReadiness::Label(own, raven, FullActivitySquad(ui));
    ui.kit.ShadowText({panel.x + 12, panel.y + 76, w - 24, 34}, Locale020::T(label), 20, CombatReadiness::Tint(label));
    gui::Style note = ui.kit.Label018(12, TextAlign::MiddleCenter);
    note.wrap = true;
    ui.kit.Label({panel.x + 16, panel.y + 114, w - 32, 46},
                 Locale020::T("Guild research included. Allies and supporting Sentinels add their power."), note);
}

// The amounts are worked out here from the chosen tier and are not read from the realm's state:
// tier 3 shows 45 Guild Credits for taking part and a guild gift of 90.
void GuildCommunityScreen018::HuntRewards(float w) {
    const Rect panel = gui::Reserve(w, 130);
    ui.kit.ServicePanel018(panel);
    ui.kit.Heading018({panel.x + 16, panel.y + 6, w - 32, 30}, "Rewards", 18, TextAlign::MiddleCenter);
    gui::Style text = ui.kit.Label018(14, TextAlign::MiddleLeft);
    text.wrap = true;
    const float half = (w - 32) / 2;
    ui.kit.Art018({panel.x + 16, panel.y + 46, 56, 64}, "qt-badge");
    ui.kit.Label({panel.x + 78, panel.y + 46, half - 66, 64},
                 Locale020::F("Participant bonus\n{0} Guild Credits", huntTier * 15), text);
    ui.kit.Art018({panel.x + 16 + half, panel.y + 46, 64, 64}, "quest-chest");
    ui.kit.Label({panel.x + 86 + half, panel.y + 46, half - 74, 64}, Locale020::F("Guild gift\n{0} credits", huntTier * 30),
                 text);
}

void GuildCommunityScreen018::OpenRally(float w, const RealmRally& rally, double now) {
    const Rect card = gui::Reserve(w, 96);
    ui.kit.ServicePanel018({card.x, card.y, w, 88});
    ui.kit.Heading018({card.x + 16, card.y + 8, w - 220, 34},
                      Locale020::F("Tier {0} · {1} squads", rally.tier, rally.participants), 18);
    // The countdown runs to the departure first; once that time is reached it switches to the
    // finish of the march.
    ui.kit.Label({card.x + 16, card.y + 46, w - 220, 30},
                 rally.depart > now
                     ? Locale020::F("Departs in {0}", Duration(rally.depart - now))
                     : Locale020::F("Marching · {0}", Duration(rally.finish - now)),
                 ui.kit.Label018(14, TextAlign::MiddleLeft));
    // A hunt holds five squads, so the last can join while four are listed. Joining ends at the
    // moment of departure, and a squad that has joined or a formation request under way also
    // disables the button.
    const bool enabled = rally.joined == 0 && !FormationRequestBusy(ui) && rally.participants <= 4 && rally.depart > now;
    if (ui.kit.GoldAction018({card.x + w - 196, card.y + 22, 180, 46}, rally.joined != 0 ? "Squad Joined" : "Join Hunt",
                             {}, enabled))
        ui.JoinHunt018(rally);
}

void GuildCommunityScreen018::FinishedHunts(float w, const RealmGuild& guild) {
    int shown = 0;
    for (const auto& rally : guild.rallies) {
        if (rally.resolved == 0) continue;
        // Only resolved rallies are counted, so open ones do not use up places. The first five in
        // the guild's own order are shown and the sixth ends the loop.
        if (++shown > 5) break;
        const Rect card = gui::Reserve(w, 76);
        GuildPanel018(ui, {card.x, card.y, w, 70});
        ui.kit.Label({card.x + 16, card.y + 6, w - 32, 30},
                     Locale020::F("Tier {0} · {1}", rally.tier,
                                  Locale020::T(rally.win != 0 ? "Victory · Guild gift ready" : "Defeat")),
                     ui.kit.Label018(16, TextAlign::MiddleLeft));
        // The second figure is the raven's power for that rally's own tier, not for the tier
        // chosen above. The 2500LL makes the product 64 bits wide.
        ui.kit.Label(
            {card.x + 16, card.y + 36, w - 32, 26},
            Locale020::F("Combined power {0} / {1}", Grouped(rally.power), Grouped(2500LL * rally.tier * rally.tier)),
            ui.kit.Label018(13, TextAlign::MiddleLeft));
    }
}

}  // namespace ui
