/*
 * Runs the climb's requests one at a time, with Busy as the shared lock that each routine sets and
 * BusyHold releases. Update polls with Read, and the player's calls start Fight, AutoRun020 or
 * ClaimRun when no other routine is busy. Request does the sending and error text for them all.
 * Accept adopts climb replies, while a manual battle's record goes to AcceptBattle, which pays the
 * reward, saves and opens the battle scene. Battle and auto-climb bodies are stored before they
 * are sent, so a lost answer can be asked for again with the same nonce.
 */
#include "online/climb/ClimbClient.h"

#include "base/Crypto.h"
#include "core/GameService.h"
#include "core/GameState.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/DefaultGates.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/cloud/CloudProgress.h"
#include "online/commerce/CommerceClient.h"
#include "online/settlement/AuthorityClient020.h"

#include <algorithm>
#include <memory>

namespace online {
namespace {

using core::ArenaReply;
using protocol::AutoClimbStop020;
using protocol::ClimbAction018;
using protocol::ClimbReply018;

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

// Clears `Busy` when the routine ends, unless another account's routine owns it by then.
struct BusyHold {
    ClimbClient& client;
    GameHost& app;
    int account;
    ~BusyHold() {
        // After an account change Update has already cleared Busy, and a new routine may have set
        // it again.
        if (app.AccountId() == account) client.Busy = false;
    }
};

}  // namespace

ClimbClient::ClimbClient() : ClimbClient(engine::StoredSettings::Shared()) {}

ClimbClient::ClimbClient(engine::StoredSettings& settings) : settings_(settings), journal_(kBattleJournal, settings) {}

void ClimbClient::Awake() {
    app = GetComponent<GameHost>();
    // Gates that were set before Awake are kept.
    if (!beforeCommerce) beforeCommerce = BackupGate(app);
    if (!beforeAction) beforeAction = SettlementGate(app);
}

bool ClimbClient::HasRewards() const {
    // A count of -1 means none has arrived for this account, so State decides. Otherwise the count
    // wins: 0 hides the badge even if State still lists 2 unclaimed.
    if (liveRewards020 >= 0) return liveRewards020 != 0;
    return State && State->unclaimed > 0;
}

std::string ClimbClient::PendingKey() const { return journal_.Key(app ? app->AccountId() : 0); }

std::string ClimbClient::AutoKey(bool start) const {
    // Start and stop have separate keys, such as "quillmoor.climb.auto020.7.start" for account 7,
    // so one pending body does not replace the other.
    return std::string(kAutoPrefix) + std::to_string(app ? app->AccountId() : 0) + (start ? ".start" : ".stop");
}

void ClimbClient::Update() {
    if (!app) return;
    if (bound != app->AccountId()) {
        StopAllRoutines();
        // Busy must be cleared by hand here, because BusyHold leaves it alone once the account
        // differs; otherwise no request could start for the new account.
        Busy = Auto = false;
        State.reset();
        bound = app->AccountId();
        Status.clear();
        liveRewards020 = -1;
        next = 0;
    }
    if (app->TestMode() || !app->LoggedIn() || Busy) return;
    const bool pending = journal_.Text(bound).has_value();
    if (!polling020.Due(*app, kPollGroup, State.has_value(), pending, next)) return;
    next = Unscaled() + kPollInterval;
    // Asks for the page already shown, so a poll does not send the player back to the first one.
    StartRoutine(Read(State ? State->offset : 0));
}

void ClimbClient::OnPause(bool paused) {
    if (!paused) next = 0;
}

void ClimbClient::Page(int offset) {
    if (!Busy) StartRoutine(Read(std::max(0, offset)));
}

void ClimbClient::Claim(int stage) {
    if (!Busy) StartRoutine(ClaimRun(stage));
}

void ClimbClient::Battle(bool automatic) {
    if (!app || Busy || (app->Battle && app->Battle->Active())) return;
    if (automatic) {
        StartRoutine(AutoRun020(true));
    } else if (Auto) {
        Status = kStopAutoFirst;
    } else {
        StartRoutine(Fight());
    }
}

void ClimbClient::StopAuto() {
    if (!Busy) StartRoutine(AutoRun020(false));
}

// An empty or refused reply changes nothing, so the last good State stays on show.
void ClimbClient::Accept(const std::optional<ClimbReply018>& reply) {
    if (!reply || !reply->ok) return;
    State = *reply;
    liveRewards020 = reply->unclaimed;
    Status.clear();
    Auto = reply->autoBattle && reply->autoBattle->active == 1;
}

base::Routine ClimbClient::Read(int offset) {
    Busy = true;
    const BusyHold hold{*this, *app, app->AccountId()};
    const auto outcome = co_await Request("/climb?offset=" + std::to_string(offset), std::nullopt);
    if (outcome.ok) Accept(base::TryFromJson<ClimbReply018>(outcome.text));
}

base::Routine ClimbClient::ClaimRun(int stage) {
    Busy = true;
    const BusyHold hold{*this, *app, app->AccountId()};
    const auto outcome = co_await Request("/climb/claim", base::ToJson(ClimbAction018{.stage = stage}));
    // Request has already set Status and shown the notice.
    if (!outcome.ok) co_return;
    Accept(base::TryFromJson<ClimbReply018>(outcome.text));
    // Moon Stones and speed-ups of the reward land in the store's state.
    if (auto* commerce = app->Find<CommerceClient>()) commerce->Refresh();
    app->Notice(std::string(kClaimed));
}

base::Routine ClimbClient::Fight() {
    Busy = true;
    const int account = app->AccountId();
    const BusyHold hold{*this, *app, account};
    if (!co_await AwaitAnswer(beforeCommerce)) {
        Status = kBackupFirst;
        Auto = false;
        app->Notice(Status);
        co_return;
    }
    std::optional<ClimbAction018> action;
    // A stored battle is sent again with its own nonce, stage and team, even if the squad has
    // changed since. A record that cannot be read or has no nonce is ignored and replaced below.
    if (const auto text = journal_.Text(account))
        if (auto stored = base::TryFromJson<ClimbAction018>(*text); stored && !stored->nonce.empty()) action = stored;
    if (!action) {
        // The next stage is worked out from State, so without one it is read first, and a failed
        // read ends the attempt before anything is stored.
        if (!State) {
            const auto read = co_await Request("/climb", std::nullopt);
            if (read.ok) Accept(base::TryFromJson<ClimbReply018>(read.text));
            if (!State) co_return;
        }
        const auto& team = app->Game->S->team;
        // With 12 stages cleared the battle is for stage 13. The action is stored and saved before
        // it is sent, so it outlives a lost answer or a restart.
        action = ClimbAction018{.nonce = base::NewGuid(), .stage = State->cleared + 1, .team = team.value_or(std::vector<int>{})};
        journal_.Store(account, base::ToJson(*action));
        settings_.Save();
    }
    const auto outcome = co_await Request("/climb/battle", base::ToJson(*action));
    // The stored battle stays under the account that sent it.
    if (app->AccountId() != account) co_return;
    if (outcome.ok) {
        if (const auto record = base::TryFromJson<ArenaReply>(outcome.text); record && record->ok) {
            AcceptBattle(*record);
        }
        co_return;
    }
    const long c = outcome.status;
    // A final refusal such as 400 or 409 drops the stored battle, so the next try builds a new
    // one. Statuses 408, 426 and 429, server errors and a missing answer keep it for sending
    // again.
    if (c >= 400 && c < 500 && c != 408 && c != 426 && c != 429) {
        journal_.Clear(account);
        settings_.Save();
        Auto = false;
        next = 0;
    }
}

void ClimbClient::AcceptBattle(const ArenaReply& record) {
    auto& game = *app->Game;
    // The floor keeps a repeated record from paying twice. A win at stage 13 with the floor at 13
    // pays and, with 13 cleared, lifts the floor to 14; the same record then fails 13 >= 14.
    if (record.win && record.stage >= game.S->climbFloor) {
        game.S->kills = std::min(game.S->kills + 1, 2'000'000'000);
        // Stage 5 gives 15 + 20 = 35 XP; from stage 34 on the stage part stays at 100, for 120 in
        // all.
        game.XP(std::min(100, 3 * record.stage) + 20);
    }
    game.S->climbFloor = std::max(game.S->climbFloor, record.cleared + 1);
    app->Save();
    // Cleared only after the save call, so a stop in between leaves the battle to be sent again,
    // not lost.
    journal_.Clear(app->AccountId());
    settings_.Save();
    if (!record.win) Auto = false;
    // The reward is already booked by now, so leaving the battle scene early costs nothing. The UI
    // closes only if the scene accepts the record.
    if (app->Battle && app->Battle->BeginArena(std::make_shared<const ArenaReply>(record))) {
        if (app->UI) app->UI->Close();
        app->Battle->StartFight();
    }
    next = 0;
}

base::Routine ClimbClient::AutoRun020(bool start) {
    Busy = true;
    const int account = app->AccountId();
    const BusyHold hold{*this, *app, account};
    if (!co_await AwaitAnswer(beforeAction)) {
        const auto* sync = app->Find<AuthorityClient020>();
        Status = sync ? sync->Status : std::string(kReconnecting);
        co_return;
    }
    const std::string key = AutoKey(start);
    std::string body = settings_.GetString(key);
    // A body left from an unanswered request is reused as it is; a new nonce is made only when
    // none is stored.
    if (body.empty()) {
        body = start ? base::ToJson(ClimbAction018{.nonce = base::NewGuid(),
                                                   .stage = 0,
                                                   .team = app->Game->S->team.value_or(std::vector<int>{})})
                     : base::ToJson(AutoClimbStop020{.nonce = base::NewGuid()});
        settings_.SetString(key, body);
        settings_.Save();
    }
    const auto outcome = co_await Request(start ? "/climb/auto/start" : "/climb/auto/stop", body);
    if (app->AccountId() != account) co_return;
    if (outcome.ok) {
        Accept(base::TryFromJson<ClimbReply018>(outcome.text));
        settings_.DeleteKey(key);
        settings_.Save();
        app->Notice(std::string(start ? kAutoStarted : kAutoStopped));
    } else if (outcome.status >= 400 && outcome.status < 500 && outcome.status != 408 && outcome.status != 429) {
        // After a final refusal the same body would only be refused again, so the next try starts
        // with a new nonce.
        settings_.DeleteKey(key);
        settings_.Save();
    }
    next = 0;
}

base::Task<ClimbClient::Outcome> ClimbClient::Request(std::string path, std::optional<std::string> body) {
    const bool action = body.has_value();
    const RawReply raw = co_await SendRequest(std::move(path), std::move(body), kRules);
    Outcome outcome{.status = raw.status};
    if (raw.stale) co_return outcome;
    // Battle answers are parsed as a climb reply too, but only to read `ok` and `error`; the raw
    // text goes back for the caller to parse as its own type.
    const auto parsed = raw.text.empty() ? std::nullopt : base::TryFromJson<ClimbReply018>(raw.text);
    // A status of 200 is not enough: a body that cannot be parsed or has `ok` false counts as a
    // failure.
    if (raw.status > 0 && raw.status < 400 && parsed && parsed->ok) {
        Status.clear();
        outcome.ok = true;
        outcome.text = raw.text;
        co_return outcome;
    }
    Status = parsed && !parsed->error.empty() ? parsed->error : std::string(kReconnecting);
    // Reads fail without a notice, so background polling does not interrupt the player.
    if (action) app->Notice(Status);
    co_return outcome;
}

}  // namespace online
