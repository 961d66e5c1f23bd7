/*
 * Sends the player's boss marches, takes in boss states and hands out what they bring. StartMarch
 * and Join build an action for Send, which journals it and passes the reply to Accept; Update
 * resends a journaled action that is still waiting. Accept takes only newer states, lets Announce
 * report finished battles and starts CollectRewards when the server holds more than has been
 * applied. Busy is shared by sending and replay loading, so one excludes the other, while rewards
 * have a flag of their own.
 */
#include "online/boss/WorldBossClient.h"

#include "base/Crypto.h"
#include "core/GameService.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/raid/RaidClient.h"

namespace online {

using protocol::BossAction;
using protocol::WorldBossReply;

namespace {

constexpr std::string_view kWaitForSupplies = "Wait for supplies to finish syncing, then try again.";
constexpr std::string_view kNoRoom =
    "Make room for your boss reward: 5,000 essence and 50 pact charms. It is saved for you.";
constexpr std::string_view kRewardNotice = "World boss reward: 50 summons + 5,000 of each basic resource!";
constexpr std::string_view kFinished = "World boss battle finished. Open Marches to watch it.";
constexpr std::string_view kUltra = "Captain Blackgill, your exclusive Ultra, has joined your collection!";

// A march id above 0 means joining an existing rally, the same test by which Send picks its path,
// so it comes before the rally flag.
std::string SentNotice(const BossAction& action) {
    if (action.march > 0) return "Your squad joined the world boss rally.";
    if (action.rally) return "Guild rally gathering for 60 seconds, followed by a 30-second march.";
    return "Your squad will reach the boss in 30 seconds.";
}

}  // namespace

WorldBossClient::WorldBossClient() : WorldBossClient(engine::StoredSettings::Shared()) {}

WorldBossClient::WorldBossClient(engine::StoredSettings& settings) : RealmStateClient(kJournal, settings) {}

// The result points into State, so use it at once and do not keep it across a wait, during which a
// new state may be taken.
const protocol::RealmBoss* WorldBossClient::LiveBoss() const {
    if (!State || !State->boss) return nullptr;
    const auto& boss = *State->boss;
    return boss.defeated == 0 && boss.hp > 0 ? &boss : nullptr;
}

bool WorldBossClient::MenuVisible() const {
    if (!State) return false;
    if (LiveBoss()) return true;
    const double wait = State->nextSpawn - Now();
    // With nextSpawn at 1000, the menu shows from 700 (300 s left) to 1000. At 1001 the wait is
    // negative and the menu hides until a newer state brings a living boss or a later spawn.
    return wait >= 0 && wait <= kMenuLead;
}

// A waiting replay belongs to the account being left. A zero nextRetry lets Update resend the new
// account's journaled march without a delay.
void WorldBossClient::ResetAccount(int account) {
    ResetState(account);
    rewardsBusy = false;
    pendingReplay = 0;
    nextRetry = 0;
}

void WorldBossClient::Update() {
    if (!app || app->TestMode()) return;
    // Comes before the login test, so signing out also clears the old account's state.
    if (app->AccountId() != bound) ResetAccount(app->AccountId());
    if (!app->LoggedIn()) return;
    if (app->UI && app->UI->BrowsingRealm()) pendingReplay = 0;
    if (Busy) return;
    // A replay waits here until the current battle ends. It is cleared before it starts, so a
    // report that fails to load is not requested again every frame.
    if (pendingReplay > 0 && !(app->Battle && app->Battle->Active())) {
        const int report = pendingReplay;
        pendingReplay = 0;
        Replay(report);
        return;
    }
    if (Unscaled() >= nextRetry && journal_.Text(app->AccountId())) {
        // Set before sending, so attempts that keep failing stay ten seconds apart. No new action
        // is passed, which makes Send take the journaled one, and -1 stands in place of a
        // navigation revision because no tap led here.
        nextRetry = Unscaled() + static_cast<float>(kRetrySpacing);
        StartRoutine(Send(std::nullopt, -1));
    }
}

void WorldBossClient::StartMarch(bool rally) {
    if (!app) return;
    if (Busy) {
        app->Notice(std::string(kInProgress));
        return;
    }
    if (!State || !State->boss || State->boss->defeated > 0) {
        app->Notice(std::string(kNotYet));
        return;
    }
    // The nonce is made once and is part of the action, so a resend from the journal carries the
    // same one.
    BossAction action{.boss = State->boss->id, .slot = app->Game->ActivityFormation(), .rally = rally,
                      .nonce = base::NewGuid()};
    StartRoutine(Send(action, NavigationRevision()));
}

void WorldBossClient::Join(int rallyMarch) {
    if (!app) return;
    if (Busy) {
        app->Notice(std::string(kInProgress));
        return;
    }
    BossAction action{.march = rallyMarch, .slot = app->Game->ActivityFormation(), .nonce = base::NewGuid()};
    StartRoutine(Send(action, NavigationRevision()));
}

base::Routine WorldBossClient::Send(std::optional<BossAction> desired, int navigation) {
    if (app->TestMode()) {
        Status = "Preview only";
        co_return;
    }
    const ClearOnExit done{Busy};
    Status = "Preparing your squad…";
    Busy = true;
    if (!co_await PrepareSupplies(app)) {
        Tell(std::string(kWaitForSupplies));
        co_return;
    }
    // A journaled action goes first: if an earlier march is still unsettled, this call sends that
    // one and the newly requested action is dropped.
    auto action = journal_.Record<BossAction>(app->AccountId());
    if (!action) action = std::move(desired);
    if (!action) co_return;
    // Worked out from the action itself, so a start or join read back from the journal reaches the
    // right address without the path being stored.
    const std::string path = action->march > 0 ? "/boss/join" : "/boss/start";
    auto reply = co_await SendJournaled<WorldBossReply>(path, *action, kRules);
    if (reply.stale) co_return;
    const bool succeeded = reply.Succeeded(kRules);
    if (succeeded) {
        Accept(reply.record);
        Status = SentNotice(*action);
        MarchStarted(navigation);
    } else {
        Status = reply.FailureText(kInterrupted);
    }
    Busy = false;
    app->Notice(Status);
    // After a success the notice is enough; after a failure the text stays in Status.
    if (succeeded) Status.clear();
}

void WorldBossClient::Accept(const std::optional<WorldBossReply>& reply) {
    if (!reply || !app || !app->LoggedIn() || !app->Game) return;
    // Replies to sent marches and states from the live channel can arrive out of order, and an
    // older one must not overwrite a newer one.
    if (!Newer(*reply)) return;
    TakeState(*reply);
    auto& service = *app->Game;
    const bool granted = service.GrantBetaUltra(reply->betaPlace);
    Announce(*reply, granted);
    if (app->TestMode() || rewardsBusy) return;
    // With rewards applied through 9 and a server mark of 12, there is something to collect; at 9
    // and 9 there is not. nextRewards keeps a burst of states from asking more than once in ten
    // seconds.
    if (Unscaled() >= nextRewards && reply->rewardThrough > service.S->bossRewardThrough && app->LoggedIn())
        StartRoutine(CollectRewards());
}

// Only the first report is compared with the saved mark, so each is announced once: with the mark
// at 41, report 42 gives a notice and moves the mark to 42, and the next state with 42 in front is
// silent. The save in that branch also covers a unit granted by the same reply, whose own notice
// is then left out.
void WorldBossClient::Announce(const WorldBossReply& reply, bool granted) {
    auto& state = *app->Game->S;
    if (!reply.reports.empty() && reply.reports.front().id > state.lastBossReport) {
        const auto& newest = reply.reports.front();
        state.lastBossReport = newest.id;
        if (!newest.cancelled) {
            const std::string page = app->UI ? app->UI->Page() : "";
            const bool browsing = app->UI && app->UI->BrowsingRealm();
            // The battle is queued to play by itself only if the player is already on one of these
            // two pages; elsewhere the notice has to do.
            if (!browsing && (page == "World boss" || page == "Marches")) pendingReplay = newest.id;
            app->Notice(std::string(kFinished));
        } else {
            app->Notice(newest.reason);
        }
        app->Save();
        return;
    }
    if (!granted) return;
    app->Save();
    if (reply.reports.empty() && reply.betaPlace >= 1) app->Notice(std::string(kUltra));
}

base::Routine WorldBossClient::CollectRewards() {
    const ClearOnExit done{rewardsBusy};
    rewardsBusy = true;
    nextRewards = Unscaled() + static_cast<float>(kRewardSpacing);
    const int account = app->AccountId();
    const std::string path = "/boss/rewards?after=" + std::to_string(app->Game->S->bossRewardThrough);
    auto reply = co_await Get<WorldBossReply>(path, kRules);
    // The wait may have spanned a sign-out or an account change, and these rewards must not go to
    // another account.
    if (!reply.record || reply.stale || !reply.exchanged || app->AccountId() != account || !app->LoggedIn())
        co_return;
    for (const auto& reward : reply.record->rewards) {
        auto& service = *app->Game;
        // The mark is read afresh for each reward, so one that has been applied in the meantime is
        // not granted twice.
        if (reward.id <= service.S->bossRewardThrough) continue;
        if (!service.ApplyBossReward(&reward)) {
            Status = std::string(kNoRoom);
            // Stops instead of skipping ahead: once the mark passed this reward, the test above
            // would leave it out for good.
            break;
        }
        // Saved after each reward, so an early stop keeps those already applied.
        app->Save();
        if (!app->LoggedIn()) break;
        app->Notice(std::string(kRewardNotice));
    }
    if (auto* raids = app->Find<RaidClient>()) raids->Refresh();
}

void WorldBossClient::Replay(int report) {
    if (!app || Busy || app->TestMode()) return;
    StartRoutine(LoadReplay(report));
}

base::Routine WorldBossClient::LoadReplay(int id) {
    const ClearOnExit done{Busy};
    Busy = true;
    auto reply = co_await Get<core::ArenaReply>("/boss/report?id=" + std::to_string(id), kRules);
    Busy = false;
    if (reply.stale) co_return;
    if (reply.Succeeded(kRules)) {
        // A cancelled report has no battle to show, so the replay ends without a message.
        if (!reply.record->cancelled) PlayReport(*reply.record);
        co_return;
    }
    Tell(reply.FailureText(kReportUnavailable));
}

}  // namespace online
