#include "online/legend/LegendClient.h"

#include "base/Crypto.h"
#include "core/ArenaReply.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/raid/RaidClient.h"

#include <algorithm>
#include <memory>

namespace online {

using protocol::LegendaryAction;
using protocol::LegendaryReply;
using protocol::LegendarySite;

namespace {

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool KnownCreature(int creature) { return creature >= 0 && creature < core::MonsterCatalog::Count(); }

}  // namespace

LegendClient::LegendClient() : LegendClient(engine::StoredSettings::Shared()) {}

LegendClient::LegendClient(engine::StoredSettings& settings) : settings_(settings), journal_(kJournal, settings) {}

void LegendClient::Awake() { app = GetComponent<GameHost>(); }

double LegendClient::Now() const { return app && app->Game ? app->Game->Now : 0; }

std::string LegendClient::PendingKey() const { return journal_.Key(app ? app->AccountId() : 0); }

const LegendarySite* LegendClient::Featured() const {
    return State && !State->sites.empty() ? &State->sites.front() : nullptr;
}

const LegendarySite* LegendClient::Progress(int creature) const {
    if (!State) return nullptr;
    const auto& list = State->Collection();
    const auto found = std::find_if(list.begin(), list.end(), [creature](const auto& s) { return s.creature == creature; });
    return found == list.end() ? nullptr : &*found;
}

void LegendClient::ResetAccount() {
    StopAllRoutines();
    actions.Reset();
    State.reset();
    bound = app->AccountId();
    Status.clear();
    Busy = false;
    next = 0;
}

void LegendClient::Update() {
    if (!app) return;
    if (app->AccountId() != bound) ResetAccount();
    if (app->TestMode() || !app->LoggedIn() || Busy || actions.Active) return;
    const bool pending = journal_.Text(app->AccountId()).has_value();
    if (!polling020.Due(*app, kPollGroup, State.has_value(), pending, next)) return;
    next = Unscaled() + static_cast<float>(kPollSpacing);
    auto stored = journal_.Record<LegendaryAction>(app->AccountId());
    if (stored && stored->path.empty()) {
        journal_.Clear(app->AccountId());
        stored.reset();
    }
    if (stored)
        StartRoutine(RunAction(Send(std::move(*stored), -1)));
    else
        StartRoutine(Refresh());
}

base::Routine LegendClient::RunAction(base::Task<> work) {
    const int account = app->AccountId();
    return actions.Run([this] { return Busy; },
                       [this, account] { return app->AccountId() == account && app->LoggedIn(); }, std::move(work));
}

void LegendClient::Act(const std::string& path, int creature, int march, bool rally) {
    if (!app) return;
    if (actions.Active) {
        app->Notice(std::string(kInProgress));
        return;
    }
    // A stored action that has not been answered goes out first; the new tap is not sent.
    if (auto stored = journal_.Record<LegendaryAction>(app->AccountId()); stored && !stored->path.empty()) {
        StartRoutine(RunAction(Send(std::move(*stored), -1)));
        return;
    }
    LegendaryAction action{.creature = creature, .march = march, .slot = app->Game->ActivityFormation(),
                           .rally = rally, .nonce = base::NewGuid(), .path = path};
    StartRoutine(RunAction(Send(std::move(action), app->UI ? app->UI->NavigationRevision() : -1)));
}

base::Task<> LegendClient::Send(LegendaryAction action, int navigation) {
    struct Done {
        LegendClient& client;
        ~Done() {
            client.Busy = false;
            client.next = Unscaled() + static_cast<float>(kRetrySpacing);
        }
    } done{*this};
    Busy = true;
    const int account = app->AccountId();
    if (action.path == kStart || action.path == kJoin) {
        if (!co_await PrepareSupplies(app)) {
            Status = std::string(kNoSync);
            app->Notice(Status);
            co_return;
        }
    }
    journal_.Store(account, base::ToJson(action));
    long code = 0;
    auto reply = co_await Call(action.path, action, &code);
    if (reply) {
        State = std::move(*reply);
        journal_.Clear(account);
        if (auto* raids = app->Find<RaidClient>()) raids->Refresh();
        if (EndsWith(action.path, "start") || EndsWith(action.path, "join")) {
            if (app->UI) app->UI->MarchStarted(navigation);
            app->Notice(std::string(kAssigned));
        } else {
            if (app->UI) app->UI->Open("Legends");
            app->Notice(std::string(kClaimed));
        }
        co_return;
    }
    if (code >= 400 && code < 500 && code != 408 && code != 426 && code != 429 && app->AccountId() == account)
        journal_.Clear(account);
}

base::Task<std::optional<LegendaryReply>> LegendClient::Call(std::string path, std::optional<LegendaryAction> body,
                                                             long* code) {
    auto reply = body ? co_await Post<LegendaryReply>(path, *body, kRules) : co_await Get<LegendaryReply>(path, kRules);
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

void LegendClient::CleanReply(LegendaryReply& reply) {
    const auto unknown = [](const LegendarySite& site) { return !KnownCreature(site.creature); };
    std::erase_if(reply.sites, unknown);
    if (reply.collection) std::erase_if(*reply.collection, unknown);
    std::erase_if(reply.reports, [](const auto& report) { return !KnownCreature(report.creature); });
}

base::Routine LegendClient::Refresh() {
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{Busy};
    Busy = true;
    auto reply = co_await Call("/legends", std::nullopt, nullptr);
    if (reply) State = std::move(*reply);
}

void LegendClient::Replay(int report) {
    if (!app || actions.Active) return;
    StartRoutine(RunAction(Report(report)));
}

base::Task<> LegendClient::Report(int id) {
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{Busy};
    Busy = true;
    const int account = app->AccountId();
    auto reply = co_await Get<core::ArenaReply>("/legends/report?id=" + std::to_string(id), kReportRules);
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
