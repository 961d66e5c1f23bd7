/*
 * Turns summon and capture requests and timed polls into server calls and applies the answers to
 * the saved game. Update is the frame driver: it either re-sends the journaled action or starts
 * Refresh, while Summon and Capture enter through Launch, which holds Act back until a running
 * poll ends. Both routines fetch through Call and hand a successful reply to Accept, which debits
 * receipts through ApplyReceipts before it keeps the new state. The paths share Busy, next and the
 * journal: Busy keeps polls and actions apart, next spaces them, and a journaled action blocks new
 * requests.
 */
#include "online/pact/PactClient.h"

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
#include "online/commerce/CommerceClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace online {
namespace {

using protocol::PactAction;
using protocol::PactReceipt;
using protocol::PactReply;

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

}  // namespace

PactClient::PactClient() : PactClient(engine::StoredSettings::Shared()) {}

PactClient::PactClient(engine::StoredSettings& settings) : settings_(settings), journal_(kJournal, settings) {}

void PactClient::Awake() {
    app = GetComponent<GameHost>();
    // Gates assigned before Awake are kept; the host's gates only fill the empty ones.
    if (!beforeCommerce) beforeCommerce = BackupGate(app);
    if (!cloudReady) cloudReady = BackupReady(app);
}

std::string PactClient::Key() const { return journal_.Key(app ? app->AccountId() : 0); }

// Tests the raw text, not whether it parses, so an unreadable record still counts as pending and
// keeps Ready false.
bool PactClient::Pending() const {
    const auto text = journal_.Text(app ? app->AccountId() : 0);
    return text && !text->empty();
}

bool PactClient::Ready() const { return State.has_value() && !actions.Active && !Pending(); }

int PactClient::Required(int rarity) {
    return rarity >= 0 && rarity < static_cast<int>(kRequired.size()) ? kRequired[static_cast<std::size_t>(rarity)]
                                                                        : 0;
}

int PactClient::Shards(int creature) const {
    if (!State) return 0;
    for (const auto& entry : State->shards)
        if (entry.creature == creature) return entry.amount;
    return 0;
}

// Weights are hundredths of a percent: 1250 prints as 12.50 and is trimmed to 12.5%, and 500 ends
// as 5%. The ellipsis stands in until a state with exactly four weights is held.
std::string PactClient::Rate(int tier) const {
    if (!State || State->weights.size() != 4 || tier < 0 || tier > 3) return "…";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", State->weights[static_cast<std::size_t>(tier)] / 100.0);
    std::string rate = text;
    while (rate.back() == '0') rate.pop_back();
    if (rate.back() == '.') rate.pop_back();
    return rate + "%";
}

void PactClient::Summon(int count, Summoned done) {
    if (!Ready()) return;
    Launch({.nonce = base::NewGuid(), .path = "/pacts/summon", .count = count, .creature = -1}, true,
          [done](const PactReceipt& receipt) {
              if (done) done(receipt.result);
          });
}

void PactClient::Capture(int creature, Captured done) {
    if (!Ready()) return;
    Launch({.nonce = base::NewGuid(), .path = "/pacts/capture", .count = 0, .creature = creature}, true,
          [done](const PactReceipt&) {
              if (done) done();
          });
}

void PactClient::Launch(PactAction action, bool fresh, Callback done) {
    StartRoutine(actions.RunSignedIn(*app, Busy, Act(std::move(action), fresh, std::move(done))));
}

void PactClient::Update() {
    if (!app) return;
    // Another account signed in. Reset also raises the gate's generation, so a stopped action's
    // hold cannot free a gate taken later, and next = 0 makes the new account's first poll due.
    if (bound != app->AccountId()) {
        StopAllRoutines();
        actions.Reset();
        Busy = false;
        State.reset();
        Status.clear();
        bound = app->AccountId();
        next = 0;
    }
    if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
    if (!polling020.Due(*app, kPollGroup, State.has_value(), Pending(), next)) return;
    // Checked before next moves on, so a poll that is due stays due and is tried again next frame
    // until the cloud is ready.
    if (!cloudReady || !cloudReady()) return;
    next = Unscaled() + kPollInterval;
    const auto text = journal_.Text(bound);
    if (text && !text->empty()) {
        auto action = base::TryFromJson<PactAction>(*text);
        if (!action) {
            Status = kNeedsRecovery;
            return;
        }
        // A replay is not fresh: it keeps its stored nonce and revision, and no caller is left to
        // be told the result.
        Launch(std::move(*action), false, {});
        return;
    }
    StartRoutine(Refresh());
}

base::Routine PactClient::Refresh() {
    const base::ScopedFlag busy{Busy};
    // Only the first state waits for the backup gate; later polls go straight to the server.
    if (!State && !co_await AwaitAnswer(beforeCommerce)) co_return;
    const int through = app->Game->S->pactReceiptThrough;
    const auto reply = co_await Call("/pacts?through=" + std::to_string(through), std::nullopt);
    Accept(reply.Succeeded(kRules) ? reply.record : std::nullopt);
}

base::Task<> PactClient::Act(PactAction action, bool fresh, Callback done) {
    Busy = true;
    struct End {
        PactClient& client;
        ~End() {
            client.Busy = false;
            client.next = Unscaled() + kActionInterval;
        }
    } end{*this};
    const int account = app->AccountId();
    if (!co_await AwaitAnswer(beforeCommerce)) {
        Status = kBackupFirst;
        app->Notice(Status);
        co_return;
    }
    const int before = app->Game->S->pactReceiptThrough;
    const auto caught = co_await Call("/pacts?through=" + std::to_string(before), std::nullopt);
    if (!Accept(caught.Succeeded(kRules) ? caught.record : std::nullopt)) co_return;
    // Receipts caught up just above have changed the wallet and the mark, so the backup gate is
    // passed a second time before a new action is sent.
    if (app->Game->S->pactReceiptThrough != before && !co_await AwaitAnswer(beforeCommerce)) co_return;
    if (fresh) {
        // Read after the gates and the catch-up, so the stored action carries the revision that
        // holds at this point.
        action.revision = app->Game->S->cloudRevision;
        journal_.Store(account, base::ToJson(action));
        settings_.Save();
    }
    // Set on each send and after the journal write, so a replay also reports the current mark
    // instead of a stored one.
    action.through = app->Game->S->pactReceiptThrough;
    const auto reply = co_await Call(action.path, action);
    // The reply belongs to the account that asked. Its journal entry stays under that account's
    // key and is sent again once it is back.
    if (app->AccountId() != account) co_return;
    // The journal is cleared only after Accept has applied the receipts and saved without an
    // error; otherwise the action stays stored and Update sends it again.
    if (reply.Succeeded(kRules) && Accept(reply.record)) {
        journal_.Clear(account);
        settings_.Save();
        // A summon or a capture may complete objectives.
        if (auto* campaign = app->Find<CampaignClient>()) campaign->RefreshRewardsSoon();
        if (auto* cloud = app->Find<CloudProgress>()) cloud->SaveNow();
        if (reply.record->action && done) done(*reply.record->action);
    } else if (!reply.stale && reply.status >= 400 && reply.status < 500 && reply.status != 408 &&
               reply.status != 426 && reply.status != 429) {
        // The server has refused the action for good, so repeating it is pointless: a 400 or 409
        // clears it, while 408, 426, 429 and any 5xx leave it stored for another try.
        journal_.Clear(account);
        settings_.Save();
    }
}

// Receipts go first: if they are refused, the previous State stays. The result also covers the
// save, so false can mean that the state was taken but not written.
bool PactClient::Accept(const std::optional<PactReply>& reply) {
    if (!reply || !app || !app->Game) return false;
    if (!ApplyReceipts(*app->Game->S, reply->receipts)) {
        Status = kReceiptRefused;
        app->Notice(Status);
        return false;
    }
    const bool first = !State;
    State = *reply;
    app->Save();
    // The first pact state after signing in: the store's charm offers and inventory are read afresh with it.
    if (first)
        if (auto* commerce = app->Find<CommerceClient>()) commerce->Refresh();
    return app->SaveError.empty();
}

// Checks all new receipts before touching the wallet, so a refusal needs no undo. With the mark at
// 5, 10 charms and receipts 7 (cost 3), 6 (cost 2) and 5, the last is skipped, the wallet goes 10,
// 8, 5 and the mark ends at 7; the same list then debits nothing.
bool PactClient::ApplyReceipts(core::GameState& state, const std::vector<PactReceipt>& receipts) {
    std::vector<PactReceipt> kept;
    for (const auto& receipt : receipts)
        if (receipt.id > state.pactReceiptThrough) kept.push_back(receipt);
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    long long total = 0;
    for (const auto& receipt : kept) {
        if (receipt.cost < 0 || receipt.cost > 20) return false;
        total += receipt.cost;
    }
    constexpr auto charms = static_cast<std::size_t>(core::Slot(core::Resource::Charms));
    if (kept.empty()) return true;
    if (state.wallet.size() <= charms || state.wallet[charms] < total) return false;
    for (const auto& receipt : kept) {
        state.wallet[charms] -= receipt.cost;
        state.pactReceiptThrough = receipt.id;
    }
    return true;
}

base::Task<ApiReply<PactReply>> PactClient::Call(std::string path, std::optional<PactAction> body) {
    auto reply = co_await PostOrGet<PactReply>(std::move(path), std::move(body), kRules);
    // A stale reply leaves Status alone, so it cannot overwrite the text of the present session.
    if (reply.stale) co_return reply;
    if (reply.Succeeded(kRules))
        Status.clear();
    else
        Status = reply.FailureText(kInterrupted);
    co_return reply;
}

}  // namespace online
