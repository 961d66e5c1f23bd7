/*
 * Keeps the server's picture of the player's supplies and defence current and launches marches on
 * top of that agreement. A sync freezes balance, change since the baseline, manor level and team
 * into a pending entry, saves it, posts it and folds the confirmed balance back into the game.
 * SendMarch syncs first and posts a start when CaughtUp finds nothing changed meanwhile,
 * journaling it so that a later Refresh can resend the same nonce. Update handles account changes,
 * queued replays and polling. Busy, syncing and actions.Active keep these paths apart, and raid
 * state from syncs, starts and live updates passes through Accept.
 */
#include "online/raid/RaidClient.h"

#include "base/Crypto.h"
#include "base/Log.h"
#include "core/Catalog.h"
#include "core/Errors.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"

#include <algorithm>
#include <array>
#include <memory>

namespace online {

using core::ArenaCreature;
using core::RaidSync;
using protocol::RaidJoinRally;
using protocol::RaidMarch;
using protocol::RaidReply;
using protocol::RaidStart;

namespace {

constexpr int kSupplyLimit = 10'000'000;
constexpr std::string_view kNeedsRecovery =
    "Your supplies receipt needs recovery. Your tallory is preserved; please send a feature request.";
constexpr std::string_view kNoStorage = "Could not save the supplies receipt. Free some storage and retry.";
constexpr std::string_view kNoStorageAfter = "Could not save the supplies update. Retry after freeing storage.";
constexpr std::string_view kRecovered = "Supplies refreshed after restoring a save.";
constexpr std::string_view kSaved = "Supplies and defense saved · Guildmates protected";
constexpr std::string_view kChanged = "Your team or supplies changed. Tap Send again to use the latest values.";
constexpr std::string_view kPreparing = "Preparing your squad and saving supplies…";
constexpr std::string_view kRaidFinished = "A raid has finished. Open Marches for the result.";

// Takes a long long so that callers can add and subtract balances without int overflow before the
// cut. The lower bound is negative because deltas pass through here too: 12,000,000 becomes
// 10,000,000, while -80 stays -80.
int ClampSupply(long long value) { return static_cast<int>(std::clamp<long long>(value, -kSupplyLimit, kSupplyLimit)); }

std::vector<int> Supplies(const core::GameService& game) {
    const auto supplies = game.RaidSupplies();
    return {supplies.begin(), supplies.end()};
}

int ManorLevel(const core::GameState& state) {
    return state.buildings.size() > core::Building::Manor ? state.buildings[core::Building::Manor].level : 0;
}

// The defence team as the journal sends it: each creature's id, level and evolution.
std::vector<ArenaCreature> DefenseTeam(const core::GameState& state) {
    // An id outside the monster list still gets a unit, with default level and evolution, so the
    // team keeps its size and order. CaughtUp compares the units position by position.
    std::vector<ArenaCreature> team;
    if (!state.team) return team;
    for (const int id : *state.team) {
        ArenaCreature unit{.id = id};
        if (state.monsters && id >= 0 && id < static_cast<int>(state.monsters->size())) {
            unit.level = (*state.monsters)[static_cast<std::size_t>(id)].level;
            unit.evolution = (*state.monsters)[static_cast<std::size_t>(id)].evolution;
        }
        team.push_back(unit);
    }
    return team;
}

// Builds the next entry without touching the save. The number is save.seq + 1, but save.seq itself
// moves only in ApplyConfirmation, so an unconfirmed entry does not use up a number.
RaidSync NewEntry(const core::GameService& game, const core::RaidSave& save) {
    const auto& state = *game.S;
    RaidSync entry{.stream = save.stream, .nonce = base::NewGuid(), .seq = save.seq + 1, .manor = ManorLevel(state)};
    const auto balance = Supplies(game);
    // Without a four-value baseline there is nothing to subtract from, so the entry is marked
    // initial and its deltas stay zero. Otherwise a baseline of 500 and a balance of 420 give a
    // delta of -80.
    entry.initial = !save.baseline || save.baseline->size() != 4;
    std::vector<int> delta(4, 0);
    if (!entry.initial)
        for (std::size_t i = 0; i < 4; ++i) delta[i] = ClampSupply(static_cast<long long>(balance[i]) - (*save.baseline)[i]);
    entry.balance = balance;
    entry.delta = delta;
    entry.team = DefenseTeam(state);
    return entry;
}

std::string MarchNotice(const RaidStart& start) {
    if (start.joinRally > 0) return "Your squad joined the guild raid.";
    if (start.rally) return "Guild rally open · Departs in 60 seconds.";
    return "Your five-creature squad is marching.";
}

}  // namespace

RaidClient::RaidClient() : RaidClient(engine::StoredSettings::Shared()) {}

RaidClient::RaidClient(engine::StoredSettings& settings) : RealmStateClient(kJournal, settings) {
    Status = std::string(kConnecting);
}

const RaidMarch* RaidClient::FindMarch(int id) const {
    if (!State) return nullptr;
    for (const auto& march : State->marches)
        if (march.id == id) return &march;
    return nullptr;
}

bool RaidClient::LodgeMarching(int slot) const {
    if (!State) return false;
    return std::any_of(State->assignments.begin(), State->assignments.end(),
                       [slot](const auto& held) { return held.slot == slot && held.kind != "airship"; });
}

// Clears what was shown for the previous account and binds the new one. A zero nextSync makes the
// first sync due immediately instead of after the old account's spacing.
void RaidClient::ResetAccount(int account) {
    bound = account;
    pendingReplay = 0;
    State.reset();
    Profile.reset();
    Online = false;
    nextSync = 0;
}

void RaidClient::Update() {
    if (!app || app->TestMode()) return;
    const bool ready = app->LoggedIn() && app->Chat && app->Chat->AccountReady();
    if (!ready) {
        // Binding to 0 while signed out means that the next sign-in, even to the same account,
        // differs from bound and starts from a clean state.
        ResetAccount(0);
        return;
    }
    if (app->AccountId() != bound) ResetAccount(app->AccountId());
    // Browsing the realm discards a queued replay instead of postponing it, so the battle does not
    // start when the player leaves the map.
    if (app->UI && app->UI->BrowsingRealm()) pendingReplay = 0;
    // Stands after the account check, so an account switch is noticed even while a request is
    // still running.
    if (Busy || actions.Active) return;
    if (pendingReplay > 0 && !(app->Battle && app->Battle->Active())) {
        const int report = pendingReplay;
        // Cleared before the load starts, so a report that fails to load is not requested again on
        // every update.
        pendingReplay = 0;
        Replay(report);
        return;
    }
    // A raid whose arrival has passed is settled by the server when it is next asked: ask at once, and keep asking
    // at the sync spacing until its report has come, whatever the live channel says.
    const bool arrived = RaidArrived();
    // Only the first update that sees the arrival pulls the sync forward. If the next one was 3
    // seconds away it goes out now, and after that the 5 second spacing holds again.
    if (arrived && !arrivalAsked_) nextSync = 0;
    arrivalAsked_ = arrived;
    if (Unscaled() < nextSync) return;
    // Set before deciding whether to refresh, so a skipped or failed sync also waits out the full
    // spacing.
    nextSync = Unscaled() + static_cast<float>(kSyncSpacing);
    if (arrived || !SkipRefresh()) Refresh();
}

// Frontier, boss, legend and hunt marches do not count here, nor does a march without an arrival
// time. The result stays true until a newer state no longer lists the march as due.
bool RaidClient::RaidArrived() const {
    if (!State) return false;
    const double now = Now();
    return std::any_of(State->marches.begin(), State->marches.end(), [&](const protocol::RaidMarch& m) {
        return !m.frontier && !m.boss && !m.legend && !m.hunt && m.arrival > 0 && now >= m.arrival;
    });
}

// A poll is left out only when it could bring or send nothing new: the live channel is healthy,
// local values match the confirmed ones, and neither an unconfirmed entry nor a journaled start is
// waiting to be sent again.
bool RaidClient::SkipRefresh() const {
    const auto* community = app->Find<CommunityClient>();
    const auto& save = app->Game->S->raids;
    return app->Game->ServerOwned020() && State && save && !save->pending && !journal_.Text(app->AccountId()) &&
           CaughtUp() && community && community->LiveHealthy();
}

void RaidClient::Refresh() {
    if (!app || Busy || actions.Active || app->TestMode() || !app->Chat || !app->Chat->AccountReady()) return;
    // A start left in the journal is resumed through SendMarch, which prefers the stored record
    // over its arguments; the zeros here are therefore not the target that gets sent.
    if (journal_.Text(app->AccountId()))
        StartAction(SendMarch(0, false, 0, -1));
    else
        StartRoutine(SyncRoutine());
}

base::Routine RaidClient::SyncRoutine() { co_await Synchronize(); }

void RaidClient::StartAction(base::Task<> work) { StartRoutine(actions.RunSignedIn(*app, Busy, std::move(work))); }

// Reports its result through Online, which drops to false at the start and becomes true again only
// when ApplyConfirmation has saved the reply. Callers must read Online after awaiting. The two
// guards lower Busy and syncing on every way out.
base::Task<> RaidClient::Synchronize() {
    if (syncing || !app || !app->Game) co_return;
    const ClearOnExit done{Busy};
    const ClearOnExit synced{syncing};
    Busy = true;
    Online = false;
    syncing = true;
    // The game can be replaced while the request is out. The weak pointer lets the check after the
    // await notice this without keeping the old game alive, so a confirmation is not applied to a
    // different save.
    const std::weak_ptr<core::GameService> game = app->Game;
    auto& service = *app->Game;
    auto& save = service.S->raids;
    if (!save) save.emplace();
    if (save->stream.empty()) save->stream = base::NewGuid();
    // An unconfirmed entry is sent again unchanged, with its old nonce, number and balances.
    // Changes made since then are not in it, which is why callers sync a second time when CaughtUp
    // still says no.
    if (!save->pending) save->pending = NewEntry(service, *save);
    // A copy, because ApplyConfirmation resets save.pending and still reads the entry's team and
    // manor afterwards; a reference would dangle.
    const RaidSync entry = *save->pending;
    try {
        // The entry must be on disk before it is posted. Otherwise a restart between the two would
        // lose the nonce and number the server may already have accepted. When saving fails,
        // nothing is sent.
        if (app->Saves) app->Saves->Save(service);
    } catch (const core::InvalidDataError& failure) {
        app->ReportSaveFailure(failure);
        Tell(std::string(kNeedsRecovery));
        co_return;
    } catch (const std::exception& failure) {
        base::LogWarning("Raid journal not saved: {}", failure.what());
        Tell(std::string(kNoStorage));
        co_return;
    }
    auto reply = co_await Post<RaidReply>("/raids/sync", entry, kRules);
    if (reply.stale) co_return;
    if (!reply.Succeeded(kRules)) {
        Status = reply.FailureText(kConnectionLost);
        co_return;
    }
    // ApplyConfirmation indexes four balances without checking, so a reply of another size has to
    // stop here.
    if (reply.record->balance.size() != 4 || game.lock() != app->Game) co_return;
    ApplyConfirmation(*reply.record, entry);
}

// Folds a confirmed entry into the save, all or nothing: the old values are kept aside first, and
// a failed save puts them back and returns false with Online still down.
bool RaidClient::ApplyConfirmation(const RaidReply& reply, const RaidSync& entry) {
    auto& service = *app->Game;
    auto& save = *service.S->raids;
    const auto before = service.RaidSupplies();
    const auto oldBaseline = save.baseline;
    const int oldSeq = save.seq;
    const auto oldPending = save.pending;
    const bool owned = service.ServerOwned020();
    std::vector<int> confirmed(4);
    for (std::size_t i = 0; i < 4; ++i) confirmed[i] = ClampSupply(reply.balance[i]);
    if (!owned) {
        const auto sent = entry.balance && entry.balance->size() == 4 ? *entry.balance : Supplies(service);
        std::array<int, 4> next{};
        // Keeps what the player gained or spent while the request was out. With 500 sent, 450
        // confirmed and 480 held now, the result is 450 + 480 - 500 = 430. If the entry carried no
        // usable balance, the difference is zero and the confirmed value stands.
        for (std::size_t i = 0; i < 4; ++i)
            next[i] = ClampSupply(static_cast<long long>(confirmed[i]) + before[i] - sent[i]);
        service.ApplyRaidSupplies(next);
    }
    // The baseline is the confirmed 450, not the adjusted 430, so the missing -20 shows up as the
    // delta of the next entry. For a server-owned settlement the local supplies were left alone
    // above and serve as the baseline themselves.
    save.baseline = owned ? Supplies(service) : confirmed;
    save.seq = reply.seq;
    save.pending.reset();
    try {
        if (app->Saves) app->Saves->Save(service);
    } catch (const std::exception& failure) {
        base::LogWarning("Raid confirmation not saved: {}", failure.what());
        // With the old pending entry back in place, the next sync posts the same nonce and number
        // again, and the confirmation can be applied then.
        service.ApplyRaidSupplies(before);
        auto& restored = *service.S->raids;
        restored.baseline = oldBaseline;
        restored.seq = oldSeq;
        restored.pending = oldPending;
        Status = std::string(kNoStorageAfter);
        return false;
    }
    Accept(reply);
    Online = true;
    // After a recovery the sent team no longer counts as known. An empty defense makes CaughtUp
    // fail, which leads to another sync carrying the current team.
    if (reply.recovered)
        defense.reset();
    else
        defense = entry.team.value_or(std::vector<ArenaCreature>{});
    defenseManor = entry.manor;
    Status = std::string(reply.recovered ? kRecovered : kSaved);
    return true;
}

// Compares the present game with what was last confirmed. Supplies are checked only when the
// settlement is not server-owned. The team must have five members in the same order, so swapping
// two of them counts as a change.
bool RaidClient::CaughtUp() const {
    if (!app || !app->Game) return false;
    const auto& service = *app->Game;
    const auto& state = *service.S;
    if (!service.ServerOwned020()) {
        if (!state.raids || !state.raids->baseline || *state.raids->baseline != Supplies(service)) return false;
    }
    if (defenseManor != ManorLevel(state)) return false;
    if (!defense || defense->size() != 5) return false;
    const auto current = DefenseTeam(state);
    if (current.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& sent = (*defense)[i];
        if (sent.id != current[i].id || sent.level != current[i].level || sent.evolution != current[i].evolution)
            return false;
    }
    return true;
}

base::Task<> RaidClient::SendMarch(int id, bool rally, int join, int navigation) {
    const ClearOnExit done{Busy};
    const int account = app->AccountId();
    // The lodge is read before the first await, so the march uses the formation selected when the
    // action began, even if the player picks another during the sync.
    const int slot = app->Game->ActivityFormation();
    Busy = true;
    co_await Synchronize();
    // The first sync may have resent an older entry, or supplies may have moved while it ran. One
    // more round sends the present values; if they moved yet again, the player is asked to retry.
    if (Online && !CaughtUp()) co_await Synchronize();
    if (!Online) {
        app->Notice(Status);
        co_return;
    }
    if (!CaughtUp()) {
        Tell(std::string(kChanged));
        co_return;
    }
    // Synchronize lowered Busy when it returned, so it has to be raised again to cover the start
    // request.
    Busy = true;
    // A start already in the journal wins over the arguments, so an unfinished march is completed
    // before a new target can be sent. A new one is stored before posting, so that a retry carries
    // the same nonce.
    auto start = journal_.Record<RaidStart>(account);
    if (!start) {
        start = RaidStart{.nonce = base::NewGuid(), .opponent = id, .joinRally = join, .slot = slot, .rally = rally};
        journal_.Store(account, base::ToJson(*start));
    }
    const RaidJoinRally joining{.nonce = start->nonce, .slot = start->slot, .rally = start->joinRally};
    auto reply = start->joinRally > 0 ? co_await Post<RaidReply>("/raids/join-rally", joining, kRules)
                                      : co_await Post<RaidReply>("/raids/start", *start, kRules);
    // A stale reply leaves the journal alone, so the stored start can still be sent later.
    if (reply.stale) co_return;
    const bool succeeded = reply.Succeeded(kRules);
    journal_.Settle(account, reply.status, succeeded, false);
    if (!succeeded) {
        Status = reply.FailureText(kConnectionLost);
        co_return;
    }
    Accept(std::move(*reply.record));
    // Worded from the stored start, not the arguments, so a resumed rally join is announced as a
    // join.
    Tell(MarchNotice(*start));
    MarchStarted(navigation);
}

void RaidClient::March(int target, bool rally) {
    if (!app) return;
    if (actions.Active) {
        app->Notice(std::string(kInProgress));
        return;
    }
    if (app->TestMode() || !app->Chat || !app->Chat->AccountReady()) return;
    Tell(std::string(kPreparing));
    StartAction(SendMarch(target, rally, 0, NavigationRevision()));
}

// Expects a positive id: SendMarch chooses the join request by joinRally > 0 and would treat zero
// as an ordinary start.
void RaidClient::JoinRally(int rallyMarch) {
    if (!app) return;
    if (actions.Active) {
        app->Notice(std::string(kInProgress));
        return;
    }
    if (app->TestMode() || !app->Chat || !app->Chat->AccountReady()) return;
    StartAction(SendMarch(0, false, rallyMarch, NavigationRevision()));
}

void RaidClient::Inspect(int player) {
    Profile.reset();
    RequestedProfile = player;
    if (app && !app->TestMode()) StartRoutine(FetchProfile(player));
}

base::Routine RaidClient::FetchProfile(int id) {
    auto reply = co_await Get<RaidReply>("/raids/profile?id=" + std::to_string(id), kRules);
    if (!reply.Succeeded(kRules)) {
        if (!reply.stale) Status = reply.FailureText(kConnectionLost);
        co_return;
    }
    // Only the profile asked for last is shown. If player 7 is inspected and then player 9, a late
    // answer for 7 is dropped.
    if (RequestedProfile == id) Profile = reply.record->profile;
}

void RaidClient::Replay(int report) {
    if (!app || actions.Active || app->TestMode()) return;
    StartAction(LoadReplay(report));
}

base::Task<> RaidClient::LoadReplay(int id) {
    const ClearOnExit done{Busy};
    Busy = true;
    auto reply = co_await Get<core::ArenaReply>("/raids/report?id=" + std::to_string(id), kRules);
    Busy = false;
    if (reply.stale) co_return;
    if (!reply.Succeeded(kRules)) {
        Status = reply.FailureText(kReportUnavailable);
        co_return;
    }
    if (!reply.record->cancelled) PlayReport(*reply.record);
}

void RaidClient::AcceptLive(const std::optional<RaidReply>& reply) {
    if (!reply || !app || reply->self != app->AccountId() || !Newer(*reply)) return;
    Accept(*reply);
}

// Assumes the first report in the list is the newest and that ids grow. The last announced id is
// kept in the save, so each new front report is announced once: with lastReport 41 and 43 in
// front, there is one notice and 43 is stored.
void RaidClient::Accept(RaidReply reply) {
    TakeState(std::move(reply));
    if (!app || !app->Game) return;
    auto& save = app->Game->S->raids;
    if (!save || State->reports.empty()) return;
    const auto& newest = State->reports.front();
    if (newest.id <= save->lastReport) return;
    save->lastReport = newest.id;
    // The battle moved supplies on the server; the wallet shows them now rather than at its next poll.
    if (!app->Game->ServerOwned020()) nextSync = 0;
    else if (settlementMoved) settlementMoved();
    // The battle is only queued here; Update plays it once no other battle or action is running.
    // It is limited to the player's own uncancelled attacks seen on the Marches page, so a replay
    // does not interrupt other screens.
    const bool browsing = app->UI && app->UI->BrowsingRealm();
    if (newest.attacking && !newest.cancelled && !browsing && app->UI && app->UI->Page() == "Marches")
        pendingReplay = newest.id;
    app->Notice(std::string(kRaidFinished));
    app->Save();
}

// Waits up to 25 seconds for running work, then syncs at most twice, as SendMarch does. The
// account is compared after each await, because a switch in between would make the answer true for
// the wrong player.
base::Task<bool> RaidClient::PrepareBoss() {
    if (!app) co_return false;
    const int account = app->AccountId();
    co_await engine::Until([this] { return !Busy && !actions.Active; }, kPrepareDeadline);
    if (Busy || actions.Active || app->AccountId() != account) co_return false;
    co_await Synchronize();
    if (app->AccountId() != account) co_return false;
    if (Online && !CaughtUp()) co_await Synchronize();
    co_return app->AccountId() == account && Online && CaughtUp();
}

base::Task<bool> PrepareSupplies(GameHost* app) {
    auto* raids = app ? app->Find<RaidClient>() : nullptr;
    if (!raids) co_return true;
    co_return co_await raids->PrepareBoss();
}

}  // namespace online
