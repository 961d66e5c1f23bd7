#include "online/frontier/FrontierClient.h"

#include "base/Crypto.h"
#include "core/ArenaReply.h"
#include "core/GameService.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/cloud/CloudProgress.h"
#include "online/raid/RaidClient.h"

#include <algorithm>
#include <memory>

namespace online {

using protocol::FrontierAction;
using protocol::FrontierReply;
using protocol::FrontierSite;

namespace {

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

// Waits for the backup check of a chosen lodge; a root without cloud progress has nothing to check.
base::Task<bool> SettlementBackedUp(GameHost* app) {
    auto* cloud = app->Find<CloudProgress>();
    if (!cloud) co_return true;
    const auto answer = std::make_shared<std::optional<bool>>();
    cloud->BeforeCommerce([answer](bool ready) { *answer = ready; });
    co_await engine::Until([answer] { return answer->has_value(); });
    co_return answer->value_or(false);
}

}  // namespace

FrontierClient::FrontierClient() : FrontierClient(engine::StoredSettings::Shared()) {}

FrontierClient::FrontierClient(engine::StoredSettings& settings) : settings_(settings), journal_(kJournal, settings) {}

void FrontierClient::Awake() { app = GetComponent<GameHost>(); }

std::string FrontierClient::PendingKey() const { return journal_.Key(app ? app->AccountId() : 0); }

int FrontierClient::Carry(const FrontierSite& site) {
    const int capacity = site.capacity > 0 ? site.capacity : site.tier * 300;
    return std::max(0, std::min(site.stock, capacity));
}

const FrontierSite* FrontierClient::FindSite(int id) const {
    if (!State) return nullptr;
    const auto found = std::find_if(State->sites.begin(), State->sites.end(), [id](const auto& s) { return s.id == id; });
    return found == State->sites.end() ? nullptr : &*found;
}

void FrontierClient::ResetAccount() {
    StopAllRoutines();
    actions.Reset();
    State.reset();
    bound = app->AccountId();
    Status.clear();
    Busy = false;
    next = 0;
}

void FrontierClient::Update() {
    if (!app) return;
    if (app->AccountId() != bound) ResetAccount();
    if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
    const bool pending = journal_.Text(app->AccountId()).has_value();
    if (!polling020.Due(*app, kPollGroup, State.has_value(), pending, next)) return;
    next = Unscaled() + static_cast<float>(kPollSpacing);
    auto stored = journal_.Record<FrontierAction>(app->AccountId());
    if (stored && stored->path.empty()) {
        journal_.Clear(app->AccountId());
        stored.reset();
    }
    if (stored)
        StartRoutine(RunAction(Send(std::move(*stored), -1)));
    else
        StartRoutine(Refresh());
}

base::Routine FrontierClient::RunAction(base::Task<> work) {
    const int account = app->AccountId();
    return actions.Run([this] { return Busy; },
                       [this, account] { return app->AccountId() == account && app->LoggedIn(); }, std::move(work));
}

void FrontierClient::Act(const std::string& path, int site, int march, int slot) {
    if (!app) return;
    if (actions.Active) {
        app->Notice(std::string(kInProgress));
        return;
    }
    // A stored action that has not been answered goes out first; the new tap is not sent.
    if (auto stored = journal_.Record<FrontierAction>(app->AccountId()); stored && !stored->path.empty()) {
        StartRoutine(RunAction(Send(std::move(*stored), -1)));
        return;
    }
    FrontierAction action{.site = site, .march = march, .path = path};
    const auto& state = *app->Game->S;
    if (slot < 0) {
        action.slot = app->Game->ActivityFormation();
    } else {
        action.slot = slot;
        if (state.formations && slot < static_cast<int>(state.formations->size()))
            action.lodgeTeam = (*state.formations)[static_cast<std::size_t>(slot)].team;
    }
    action.nonce = base::NewGuid();
    StartRoutine(RunAction(Send(std::move(action), app->UI ? app->UI->NavigationRevision() : -1)));
}

base::Task<> FrontierClient::Send(FrontierAction action, int navigation) {
    struct Done {
        FrontierClient& client;
        ~Done() {
            client.Busy = false;
            client.next = Unscaled() + static_cast<float>(kRetrySpacing);
        }
    } done{*this};
    Busy = true;
    const int account = app->AccountId();
    const auto gone = [this, account] { return app->AccountId() != account || !app->LoggedIn(); };
    if (!action.lodgeTeam.empty()) {
        const bool saved = co_await SettlementBackedUp(app);
        if (gone()) co_return;
        if (!saved) {
            Status = std::string(kBackupFirst);
            app->Notice(Status);
            co_return;
        }
    }
    const bool ready = co_await PrepareSupplies(app);
    if (gone()) co_return;
    if (!ready) {
        Status = std::string(kNoSync);
        app->Notice(Status);
        co_return;
    }
    journal_.Store(account, base::ToJson(action));
    long code = 0;
    auto reply = co_await Call(action.path, action, &code);
    if (reply) {
        State = std::move(*reply);
        journal_.Clear(account);
        if (auto* raids = app->Find<RaidClient>()) raids->Refresh();
        if (app->UI) app->UI->MarchStarted(navigation);
        app->Notice(std::string(kAssigned));
        co_return;
    }
    if (code >= 400 && code < 500 && code != 408 && code != 426 && code != 429 && app->AccountId() == account)
        journal_.Clear(account);
}

base::Task<std::optional<FrontierReply>> FrontierClient::Call(std::string path, std::optional<FrontierAction> body,
                                                              long* code) {
    auto reply = body ? co_await Post<FrontierReply>(path, *body, kRules) : co_await Get<FrontierReply>(path, kRules);
    if (reply.stale) co_return std::nullopt;
    if (code) *code = reply.status;
    if (reply.Succeeded(kRules)) {
        Status.clear();
        CleanReply(*reply.record);
        co_return std::move(reply.record);
    }
    Status = reply.FailureText(kConnectionLost);
    app->Notice(Status);
    co_return std::nullopt;
}

void FrontierClient::CleanReply(FrontierReply& reply) {
    std::erase_if(reply.sites, [](const FrontierSite& site) {
        return site.id <= 0 || site.kind < 0 || site.kind > kGuildEnemy || site.tier < 0;
    });
    std::erase_if(reply.reports, [](const auto& report) { return report.kind < 0 || report.kind > kGuildEnemy; });
}

base::Routine FrontierClient::Refresh() {
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{Busy};
    Busy = true;
    auto reply = co_await Call("/frontier", std::nullopt, nullptr);
    if (reply) State = std::move(*reply);
}

void FrontierClient::Replay(int report) {
    if (!app || actions.Active) return;
    StartRoutine(RunAction(Report(report)));
}

base::Task<> FrontierClient::Report(int id) {
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{Busy};
    Busy = true;
    const int account = app->AccountId();
    auto reply = co_await Get<core::ArenaReply>("/frontier/report?id=" + std::to_string(id), kReportRules);
    if (app->AccountId() != account) co_return;
    const bool playable = reply.Succeeded(kReportRules) && !reply.record->cancelled && app->Battle &&
                          app->Battle->BeginArena(std::make_shared<const core::ArenaReply>(*reply.record));
    if (playable) {
        app->Battle->StartFight();
        co_return;
    }
    Status = std::string(kReportUnavailable);
    app->Notice(Status);
}

}  // namespace online
