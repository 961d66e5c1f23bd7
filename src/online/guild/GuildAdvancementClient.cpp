/*
 * Keeps at most one guild order per account in the settings and runs both orders and plain state
 * polls through one coroutine, Sync. Update decides what is due: a stored order is sent again,
 * otherwise the state is polled. Act starts a new order only when none is stored. Busy, gate and
 * next space the work out, and a change of account resets them.
 */
#include "online/guild/GuildAdvancementClient.h"

#include "base/Crypto.h"
#include "base/ScopedFlag.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"

namespace online {

using protocol::GuildAdvancementOrder;
using protocol::GuildAdvancementReply;

namespace {

engine::StoredSettings& Settings() { return engine::StoredSettings::Shared(); }

std::string NoticeFor(const std::string& path) {
    if (path.ends_with("select")) return "Guild research priority selected.";
    if (path.ends_with("donate")) return "Contribution saved: +60 research XP and +60 guild credits.";
    return "Guild purchase delivered.";
}

// A refusal that no retry can change: 4xx other than time-out, content update and too many requests.
bool Final(long status) { return status >= 400 && status < 500 && status != 408 && status != 426 && status != 429; }

}  // namespace

void GuildAdvancementClient::Awake() { app = GetComponent<GameHost>(); }

float GuildAdvancementClient::Now() const { return static_cast<float>(engine::Time::Unscaled()); }

// The account id is part of the key, so an order left by one account is not sent under another.
std::string GuildAdvancementClient::Key() const {
    return std::string(kKeyPrefix) + std::to_string(app ? app->AccountId() : 0);
}

void GuildAdvancementClient::Update() {
    if (!app) return;
    // Routines are stopped before the fields are cleared, because a running Sync writes State,
    // Status and next itself.
    if (app->AccountId() != bound) {
        StopAllRoutines();
        gate.Reset();
        State.reset();
        bound = app->AccountId();
        Status.clear();
        Busy = false;
        next = 0;
    }
    if (app->TestMode() || !app->LoggedIn() || !app->Chat || !app->Chat->AccountReady() || Busy || gate.Active)
        return;
    if (Now() < next) return;
    if (!app->Chat->InGuild()) {
        State.reset();
        return;
    }
    const std::string page = app->UI ? app->UI->Page() : std::string();
    const bool stored = Settings().HasKey(Key());
    if (!page.starts_with("Guild") && !stored) return;
    // This holds off another start until Sync ends and sets its own time. Started at 100, next is
    // 115; if Sync ends at 101, it becomes 109.
    next = Now() + kGuardSeconds;
    const auto order = stored ? base::TryFromJson<GuildAdvancementOrder>(Settings().GetString(Key())) : std::nullopt;
    if (order)
        Run(Sync(order));
    else
        StartRoutine(Poll());
}

base::Routine GuildAdvancementClient::Poll() { co_await Sync(std::nullopt); }

void GuildAdvancementClient::Run(base::Task<> sync) {
    // The id is captured now, so the second condition turns false once another account is signed
    // in.
    const int account = app->AccountId();
    StartRoutine(gate.Run([this] { return Busy; },
                          [this, account] { return app->AccountId() == account && app->LoggedIn(); }, std::move(sync)));
}

void GuildAdvancementClient::Act(std::string path, std::string item) {
    if (gate.Active || !app) return;
    // The new request is discarded, not queued. Setting next to 0 lets Update send the stored
    // order without waiting out the interval.
    if (Settings().HasKey(Key())) {
        app->Notice(std::string(kFinishing));
        next = 0;
        return;
    }
    Run(Sync(GuildAdvancementOrder{.path = std::move(path), .item = std::move(item), .nonce = base::NewGuid()}));
}

base::Task<> GuildAdvancementClient::Sync(std::optional<GuildAdvancementOrder> order) {
    const base::ScopedFlag busy{Busy};
    // The destructor sets the next poll time on every way out of the coroutine, early returns
    // included.
    struct Later {
        GuildAdvancementClient& client;
        ~Later() { client.next = client.Now() + kPollSeconds; }
    } later{*this};
    // The key is taken before the first suspension, so the later deletes hit the entry of the
    // account that started this call.
    const std::string key = Key();
    // A new order is not stored yet at this point, so a failed sync drops it; an order being
    // re-sent stays stored and is tried again.
    if (order && order->path != "/guild/research/select" && PrepareSupplies && !co_await PrepareSupplies()) {
        Status = kSuppliesFailed;
        app->Notice(Status);
        co_return;
    }
    if (order) {
        Settings().SetString(key, base::ToJson(*order));
        Settings().Save();
    }
    const auto reply = order ? co_await Post<GuildAdvancementReply>(order->path, *order, kRules)
                             : co_await Get<GuildAdvancementReply>("/guild/advancement", kRules);
    // A stale reply changes neither State nor the stored order, which therefore remains for a
    // later send.
    if (reply.stale) co_return;
    if (reply.Succeeded(kRules)) {
        State = *reply.record;
        Status.clear();
        if (order) {
            Settings().DeleteKey(key);
            Settings().Save();
            if (AfterOrder) AfterOrder();
            app->Notice(NoticeFor(order->path));
        }
        co_return;
    }
    Status = reply.FailureText(kInterrupted);
    // A 403 ends the order, while a 429 or 503 leaves it stored for Update to send again with the
    // same nonce.
    if (Final(reply.status)) {
        Settings().DeleteKey(key);
        Settings().Save();
    }
    if (order) app->Notice(Status);
}

}  // namespace online
