/*
 * Polls the server for talent receipts and event state, and sends one player action at a time,
 * backed by a journal entry that outlives a lost reply. Update is the scheduler: it drops
 * everything held when the account changes, resends a stored action when one is due, and otherwise
 * starts Refresh. Act builds a new action with its own nonce and Launch runs it; Run journals it
 * before sending and clears the entry once the reply is adopted or firmly refused. AcceptEvent and
 * AcceptMastery take the replies into the event state, the server clock and the saved game.
 */
#include "online/event/HalloweenClient019.h"

#include "base/Crypto.h"
#include "base/ScopedFlag.h"
#include "core/GameService.h"
#include "core/GameState.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/DefaultGates.h"
#include "online/GameHost.h"
#include "online/campaign/CampaignClient.h"
#include "online/cloud/CloudProgress.h"
#include "online/raid/RaidClient.h"
#include "online/settlement/AuthorityClient020.h"

#include <algorithm>

namespace online {
namespace {

using protocol::CreatureEventAction019;
using protocol::CreatureEventReply019;

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

HalloweenClient019::HalloweenClient019() : HalloweenClient019(engine::StoredSettings::Shared()) {}

// The settings are kept by reference, so they must outlive this client.
HalloweenClient019::HalloweenClient019(engine::StoredSettings& settings)
    : settings_(settings), journal_(kJournal, settings) {}

void HalloweenClient019::Awake() {
    app = GetComponent<GameHost>();
    // Gates that were set before Awake are kept; only empty ones get the root's clients.
    if (!beforeAction) beforeAction = SettlementGate(app);
    if (!beforeCommerce) beforeCommerce = BackupGate(app);
    if (!cloudReady) cloudReady = BackupReady(app);
}

double HalloweenClient019::Now() const { return clock.Read(engine::Time::Unscaled()); }

// False until a reply has set the server clock, and again after an account change invalidates it.
// The end time itself is already outside the event.
bool HalloweenClient019::Available() const { return Event && clock.Ready && Event->active && Now() < Event->ends; }

std::string HalloweenClient019::Key() const { return journal_.Key(app ? app->AccountId() : 0); }

bool HalloweenClient019::Stored() const {
    const auto text = journal_.Text(app ? app->AccountId() : 0);
    return text && !text->empty();
}

// A journaled action counts as busy even while no request is on its way; otherwise a new action
// would overwrite the entry still waiting to be resent.
bool HalloweenClient019::ActionBusy() const { return actions.Active || Stored(); }

bool HalloweenClient019::AnyClaimable() const {
    return Event && std::any_of(Event->tasks.begin(), Event->tasks.end(),
                                [](const protocol::HalloweenTask019& task) { return task.Claimable(); });
}

bool HalloweenClient019::Completed() const { return Event && Event->owned && Event->stars >= 5; }

void HalloweenClient019::Update() {
    if (!app) return;
    if (bound != app->AccountId()) {
        // The routines end before the fields are cleared, so none of them can write the last
        // account's results or waiting time into the new account's state.
        StopAllRoutines();
        actions.Reset();
        Event.reset();
        Busy = false;
        Status.clear();
        bound = app->AccountId();
        next = 0;
        clock.Invalidate();
    }
    if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
    if (!polling020.Due(*app, kPollGroup, Event.has_value(), Stored(), next)) return;
    // The next poll time is not moved yet, so an unready cloud is asked again on the next frame
    // rather than after a full interval.
    if (!cloudReady || !cloudReady()) return;
    next = Unscaled() + kPollInterval;
    const auto text = journal_.Text(bound);
    if (text && !text->empty())
        if (auto action = base::TryFromJson<CreatureEventAction019>(*text)) {
            // The stored action goes out with the nonce and revision it was first written with;
            // false keeps Run from journaling it again.
            Launch(std::move(*action), false);
            return;
        }
    StartRoutine(Refresh());
}

void HalloweenClient019::Act(std::string path, int target, std::string slot, int level) {
    if (!app) return;
    // Only actions count here: a running Refresh does not turn the player's tap away.
    if (ActionBusy()) {
        app->Notice(std::string(kSynchronizing));
        return;
    }
    // The target is sent both as creature and as task, so callers pass one number whichever of the
    // two the path is about.
    Launch({.path = std::move(path),
           .nonce = base::NewGuid(),
           .slot = std::move(slot),
           .creature = target,
           .level = level,
           .task = target},
          true);
}

void HalloweenClient019::Launch(CreatureEventAction019 action, bool fresh) {
    StartRoutine(actions.RunSignedIn(*app, Busy, Run(std::move(action), fresh)));
}

base::Routine HalloweenClient019::Refresh() {
    const base::ScopedFlag busy{Busy};
    // Receipts up to this id have already been debited from the saved wallet, so the server is
    // told how far the save has come.
    const int through = app->Game->S->masteryReceiptThrough;
    const auto talents = co_await Call("/mastery?through=" + std::to_string(through), std::nullopt);
    // A failed request is passed on as an empty reply, which changes nothing, and the event is
    // still asked for afterwards.
    AcceptMastery(talents.Succeeded(kRules) ? talents.record : std::nullopt);
    const auto event = co_await Call("/halloween", std::nullopt);
    AcceptEvent(event.Succeeded(kRules) ? event.record : std::nullopt);
}

base::Task<> HalloweenClient019::Run(CreatureEventAction019 action, bool fresh) {
    Busy = true;
    // Runs on every way out of the routine, early returns included, and brings the next poll
    // close, so a stored action is retried soon after a failure.
    struct End {
        HalloweenClient019& client;
        ~End() {
            client.Busy = false;
            client.next = Unscaled() + kActionInterval;
        }
    } end{*this};
    // The account may change during any wait below. The journal is therefore addressed with this
    // copy, and the routine stops when the current account no longer matches it.
    const int account = app->AccountId();
    // Preparation comes before journaling: a fresh upgrade that cannot be prepared leaves no entry
    // behind, while a resent one keeps its entry for another try.
    if (action.path == kUpgradePath && !co_await PrepareUpgrade()) co_return;
    if (app->AccountId() != account) co_return;
    if (fresh) {
        // Read after the preparation, which may have moved the revision. It is stored with the
        // action, so a resend carries the same number.
        action.revision = app->Game->S->cloudRevision;
        // Stored and saved before the request leaves, so Update can find the action again if the
        // reply is lost or the app ends.
        journal_.Store(account, base::ToJson(action));
        settings_.Save();
    }
    // Set after the journal was written, so even a resent action reports the receipts debited by
    // now rather than those of its first attempt.
    action.through = app->Game->S->masteryReceiptThrough;
    const auto reply = co_await Call(action.path, action);
    // The entry stays in the journal of the account that made the action.
    if (app->AccountId() != account || reply.stale) co_return;
    if (reply.Succeeded(kRules)) {
        const bool accepted = action.path.starts_with("/mastery") ? AcceptMastery(reply.record)
                                                                   : AcceptEvent(reply.record);
        // A reply that was not adopted, for instance because the save failed, keeps the entry, and
        // the action is sent again.
        if (!accepted) co_return;
        journal_.Clear(account);
        settings_.Save();
        // A claim may complete objectives, and a talent changes what the squads bring to a march.
        if (auto* campaign = app->Find<CampaignClient>()) campaign->RefreshRewardsSoon();
        if (auto* raids = app->Find<RaidClient>()) raids->Refresh();
        if (auto* cloud = app->Find<CloudProgress>()) cloud->SaveNow();
        app->Notice(EndsWith(action.path, "upgrade")  ? "Talent upgraded."
                    : EndsWith(action.path, "summon") ? "Wrenna joined your Tallory!"
                                                      : "Wrenna Shard claimed.");
    } else if (reply.status >= 400 && reply.status < 500 && reply.status != 408 && reply.status != 426 &&
               reply.status != 429) {
        // A firm refusal such as 400 or 409 would only repeat, so the entry goes. A timeout, an
        // outdated client, throttling, a server error or no reply at all keeps it for the next
        // attempt.
        journal_.Clear(account);
        settings_.Save();
    }
}

// A talent is paid from the server's copy of the supplies, so they must be in step before it is sent. Online the
// settlement sync sees to that; in test mode the supplies sync runs, then the talents and the backup catch up.
base::Task<bool> HalloweenClient019::PrepareUpgrade() {
    if (!app->TestMode()) {
        if (co_await AwaitAnswer(beforeAction)) co_return true;
        const auto* sync = app->Find<AuthorityClient020>();
        // The most specific reason wins: a failed save first, then what the settlement sync
        // reports, then the general text.
        Status = !app->SaveError.empty() ? app->SaveError : sync ? sync->Status : std::string(kInterrupted);
        app->Notice(Status);
        co_return false;
    }
    if (!co_await PrepareSupplies(app)) {
        Status = kSuppliesFirst;
        app->Notice(Status);
        co_return false;
    }
    const int through = app->Game->S->masteryReceiptThrough;
    const auto talents = co_await Call("/mastery?through=" + std::to_string(through), std::nullopt);
    if (!AcceptMastery(talents.Succeeded(kRules) ? talents.record : std::nullopt)) co_return false;
    if (co_await AwaitAnswer(beforeCommerce)) co_return true;
    Status = kBackupFirst;
    app->Notice(Status);
    co_return false;
}

bool HalloweenClient019::AcceptEvent(const std::optional<CreatureEventReply019>& reply) {
    if (!reply || !app || !app->Game) return false;
    try {
        // The clock goes first, so a reply with an unusable time leaves the present event state as
        // it was.
        clock.Accept(reply->now, engine::Time::Unscaled());
    } catch (const std::invalid_argument&) {
        return false;  // not a server time: the reply is not adopted
    }
    Event = *reply;
    auto& monsters = app->Game->S->monsters;
    constexpr std::size_t wrenna = 176;
    // A save whose creature list is too short to hold this position is left alone, though the
    // event state is still taken.
    if (reply->owned && monsters && wrenna < monsters->size()) {
        auto& creature = (*monsters)[wrenna];
        creature.owned = true;
        // The server's stars replace the saved evolution and are held to 0 to 5, so 7 stars would
        // be stored as 5.
        creature.evolution = std::clamp(reply->stars, 0, 5);
        creature.copies = 0;
        app->Save();
    }
    // Checked even when nothing was saved just now: an earlier save error also keeps the action in
    // its journal.
    return app->SaveError.empty();
}

bool HalloweenClient019::AcceptMastery(const std::optional<CreatureEventReply019>& reply) {
    if (!reply || !app || !app->Game) return false;
    if (ApplyMastery(*app->Game->S, *reply)) {
        app->Save();
        return app->SaveError.empty();
    }
    Status = kReceiptRefused;
    app->Notice(Status);
    return false;
}

// Works in two passes: everything is checked first, then everything is applied, so a refused reply
// leaves the state exactly as it was.
bool HalloweenClient019::ApplyMastery(core::GameState& state, const CreatureEventReply019& reply) {
    std::vector<protocol::MasteryReceipt019> kept;
    for (const auto& receipt : reply.receipts)
        if (receipt.id > state.masteryReceiptThrough) kept.push_back(receipt);
    // The last receipt applied sets the new limit, so the order matters: with a limit of 7,
    // receipts 9, 7 and 8 become 8 and 9, and the limit ends at 9.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    long long essence = 0, charms = 0;
    for (const auto& receipt : kept) {
        if (receipt.resource_cost < 20000 || receipt.resource_cost > 65000 || receipt.charms < 10 ||
            receipt.charms > 19)
            return false;
        essence += receipt.resource_cost;
        charms += receipt.charms;
    }
    constexpr auto essenceSlot = static_cast<std::size_t>(core::Slot(core::Resource::Essence));
    constexpr auto charmSlot = static_cast<std::size_t>(core::Slot(core::Resource::Charms));
    // The wallet must cover the sum, not just each receipt: 30000 essence would pay 20000 or 25000
    // alone, but not both, so neither is taken. Without new receipts the wallet is not looked at.
    if (!kept.empty() &&
        (state.wallet.size() <= charmSlot || state.wallet[essenceSlot] < essence || state.wallet[charmSlot] < charms))
        return false;
    // A save without creatures gives 0, which refuses every level entry; the last loop relies on
    // that when it dereferences the list.
    const int count = state.monsters ? static_cast<int>(state.monsters->size()) : 0;
    const auto level = [](int value) { return value >= 0 && value <= 10; };
    for (const auto& entry : reply.levels)
        if (entry.creature < 0 || entry.creature >= count || !level(entry.health) || !level(entry.defense) ||
            !level(entry.ability))
            return false;
    for (const auto& receipt : kept) {
        state.wallet[essenceSlot] -= receipt.resource_cost;
        state.wallet[charmSlot] -= receipt.charms;
        state.masteryReceiptThrough = receipt.id;
    }
    // Levels are set, not added, so taking the same reply twice gives the same result.
    for (const auto& entry : reply.levels) {
        auto& creature = (*state.monsters)[static_cast<std::size_t>(entry.creature)];
        creature.healthMastery = entry.health;
        creature.defenseMastery = entry.defense;
        creature.abilityMastery = entry.ability;
    }
    return true;
}

base::Task<ApiReply<CreatureEventReply019>> HalloweenClient019::Call(std::string path,
                                                                     std::optional<CreatureEventAction019> body) {
    const bool action = body.has_value();
    auto reply = co_await PostOrGet<CreatureEventReply019>(std::move(path), std::move(body), kRules);
    // A stale reply leaves the status text alone; Run checks the flag again and stops there.
    if (reply.stale) co_return reply;
    if (reply.Succeeded(kRules)) {
        Status.clear();
    } else {
        Status = reply.FailureText(kInterrupted);
        // Failed polls only change the status text; a failed action is also announced to the
        // player who is waiting for it.
        if (action && app) app->Notice(Status);
    }
    co_return reply;
}

}  // namespace online
