/*
 * Keeps the game state's lands and campaign rewards in step with the server. Update starts a Poll
 * when one is due, while claims and land purchases enter through StartAction; both go out through
 * Send and hand the reply to Accept, which changes the game state and saves it. The mark
 * `campaignRewardThrough` ties the two ends together: requests report it and Accept raises it.
 * While Busy or the action gate is set, Update starts no poll.
 */
#include "online/campaign/CampaignClient.h"

#include "base/ScopedFlag.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/commerce/CommerceClient.h"
#include "online/raid/RaidClient.h"

#include <algorithm>
#include <set>

namespace online {

using protocol::CampaignAction;
using protocol::CampaignReply;
using protocol::CampaignReward;

namespace {

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

}  // namespace

void CampaignClient::Awake() { app = GetComponent<GameHost>(); }

// Routines stop before the fields are cleared, so an answer for the former account cannot reach
// Accept and fill State again.
void CampaignClient::ResetAccount() {
    StopAllRoutines();
    actions.Reset();
    State.reset();
    Status.clear();
    landMask = -1;
    next = 0;
    Busy = false;
    bound = app->AccountId();
}

void CampaignClient::WatchLands() {
    if (!app->Game || !app->World || !app->LoggedIn()) return;
    const auto& game = *app->Game;
    // One bit for each land the game has: lands 0 and 2 give 1 + 4 = 5.
    int mask = 0;
    for (int element = 0; element < 4; ++element)
        if (game.HasLand(element)) mask |= 1 << element;
    if (mask == landMask) return;
    const int old = landMask;
    landMask = mask;
    const bool battle = app->Battle && app->Battle->Active();
    // A mask of -1 means no lands were recorded yet for this account, so the first look rebuilds
    // nothing.
    if (old != -1 && game.S->zone == 0 && !battle) app->World->Rebuild(true);
}

void CampaignClient::Update() {
    if (!app) return;
    WatchLands();
    if (bound != app->AccountId()) ResetAccount();
    if (app->TestMode() || !app->LoggedIn() || Busy || ActionBusy() || !app->Game) return;
    const bool pending = !app->Game->S->objectiveEvents.empty();
    if (!polling020.Due(*app, kPollGroup, State.has_value(), pending, next)) return;
    next = Unscaled() + kPollSeconds;
    StartRoutine(Poll());
}

base::Task<std::optional<CampaignReply>> CampaignClient::Send(std::string path, std::optional<CampaignAction> body) {
    if (body && app->Game) body->through = app->Game->S->campaignRewardThrough;
    auto reply = co_await PostOrGet<CampaignReply>(path, std::move(body), kRules);
    // A stale reply is dropped silently: Status keeps its text and no notice appears.
    if (reply.stale) co_return std::nullopt;
    if (reply.Succeeded(kRules)) {
        Status.clear();
        co_return std::move(reply.record);
    }
    Status = reply.FailureText(kInterrupted);
    app->Notice(Status);
    co_return std::nullopt;
}

base::Routine CampaignClient::Poll() {
    const base::ScopedFlag busy{Busy};
    const auto& queue = app->Game->S->objectiveEvents;
    CampaignAction action;
    // At most 25 events go in one post: of 60 queued, 25 are copied and 35 wait for later polls.
    action.events.assign(queue.begin(), queue.begin() + static_cast<long>(std::min(kBatch, queue.size())));
    if (action.events.empty()) {
        const int through = app->Game->S->campaignRewardThrough;
        Accept(co_await Send("/campaign?through=" + std::to_string(through), std::nullopt));
        co_return;
    }
    std::set<std::string> sent;
    // Gathered before the action is moved into Send, since its events cannot be relied on
    // afterwards.
    for (const auto& event : action.events) sent.insert(event.nonce);
    const auto reply = co_await Send("/campaign/event", std::move(action));
    // Without a reply the events stay queued and go out again with the same nonces.
    if (!reply || !app->Game) co_return;
    // The state may have been replaced while the post ran: remove the sent nonces from the current queue.
    std::erase_if(app->Game->S->objectiveEvents, [&](const auto& event) { return sent.contains(event.nonce); });
    // Runs after the removal, so its save covers the shorter queue as well as the rewards.
    Accept(reply);
}

void CampaignClient::StartAction(base::Task<> work) {
    if (!app || ActionBusy()) return;
    StartRoutine(actions.RunSignedIn(*app, Busy, std::move(work)));
}

void CampaignClient::Claim(const std::string& period, int quest) {
    StartAction(ClaimWork("/campaign/claim", {.period = period, .quest = quest}));
}

void CampaignClient::CollectAll(const std::string& period) {
    StartAction(ClaimWork("/campaign/claim-all", {.period = period}));
}

void CampaignClient::BuyLand(int element) { StartAction(LandWork(element)); }

base::Task<> CampaignClient::ClaimWork(std::string path, CampaignAction body) {
    const base::ScopedFlag busy{Busy};
    const auto reply = co_await Send(std::move(path), std::move(body));
    Accept(reply);
    // Rewards may be store items, which the store's inventory holds.
    if (reply)
        if (auto* commerce = app->Find<CommerceClient>()) commerce->Refresh();
}

base::Task<> CampaignClient::LandWork(int element) {
    const base::ScopedFlag busy{Busy};
    if (!co_await PrepareSupplies(app)) {
        Status = std::string(kWaitForSupplies);
        co_return;
    }
    Accept(co_await Send("/campaign/land", CampaignAction{.element = element}));
    // The purchase spent the server's copy of the supplies, answered or not.
    if (auto* raids = app->Find<RaidClient>()) raids->Refresh();
}

void CampaignClient::Accept(const std::optional<CampaignReply>& reply) {
    if (!reply || !app || !app->Game) return;
    State = reply;
    const auto game = app->Game;  // kept alive: a save may replace the root's
    auto& state = *game->S;
    state.lands = reply->lands;
    std::vector<CampaignReward> rewards = reply->rewards;
    // The mark rises with each reward, so order matters: with the mark at 5, ids 7 and 6 taken
    // unsorted would set it to 7 and then skip 6.
    std::stable_sort(rewards.begin(), rewards.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    for (const auto& reward : rewards) {
        if (reward.id <= state.campaignRewardThrough) continue;
        const auto slot = static_cast<std::size_t>(reward.resource);
        if (reward.resource >= 0 && slot < state.wallet.size()) {
            // The amount is taken from the limit because adding it to the wallet could overflow.
            // With a limit of 1000 and an amount of 300, a wallet of 700 passes and 701 stops the
            // loop. Stopping instead of skipping keeps the mark below this reward, so it is not
            // counted as applied.
            if (state.wallet[slot] > game->Balance.maxWallet - reward.amount) {
                Status = std::string(kNoRoom);
                break;
            }
            game->Add(reward.resource, reward.amount);
        }
        // Reached only after the wallet part fitted, so a reward with both parts is not left half
        // applied.
        if (state.monsters && reward.creature >= 0 && reward.creature < static_cast<int>(state.monsters->size())) {
            auto& creature = (*state.monsters)[static_cast<std::size_t>(reward.creature)];
            if (reward.creature == core::MonsterCatalog::WrennaId) {
                creature.owned = true;
                creature.copies = 0;
            } else if (creature.owned) {
                // An owned creature gains at least one copy, even when the reward says 0. A new
                // one is first marked owned and then gains just the stated copies, so 0 adds none.
                creature.copies += std::max(1, reward.copies);
            } else {
                creature.owned = true;
                creature.copies += std::max(0, reward.copies);
            }
        }
        // Raised even when the resource and the creature are both out of range, so such a reward
        // gives nothing and is passed over from then on.
        state.campaignRewardThrough = reward.id;
    }
    app->Save();
}

}  // namespace online
