/*
 * Keeps the game state in step with the copy the server holds. Command writes an action to a file
 * beside the save, RunSync sends that file or merely asks for the state, and Accept checks the
 * returned state and puts it in the game. Replies to other requests reach the same Accept through
 * the settlementReply hook. The first adoption for an account or token may halt for the player's
 * decision, which ContinueServer resumes, and BeforeAction lets a caller wait until nothing is
 * outstanding.
 */
#include "online/settlement/AuthorityClient020.h"

#include "base/Crypto.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/ScopedFlag.h"
#include "base/Time.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"
#include "online/content/RemoteContent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace online {

using core::GameState;
using protocol::TalloryEnvelope020;
using protocol::TalloryState020;

namespace {

// The earliest server time that is a real one; anything below, or not finite, is refused.
constexpr double kEarliestServerTime = 1600000000;

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

// The envelope of a reply; none when the body is empty or not one.
std::optional<TalloryEnvelope020> ReadEnvelope(const RawReply& reply) {
    if (reply.text.empty()) return std::nullopt;
    try {
        return base::TryFromJson<TalloryEnvelope020>(reply.text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The statuses that refuse a journaled action for good: it is set aside instead of being sent again.
bool Rejection(long status) { return status == 400 || status == 403 || status == 404 || status == 409; }

std::string ChatToken(const GameHost* app) { return app && app->Chat ? app->Chat->token : std::string(); }

// Answers a waiting caller exactly once: with the value given, or false when the routine is stopped first.
class Answer {
public:
    explicit Answer(std::function<void(bool)> done) : done_(std::move(done)) {}
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    // Does nothing if an answer was already given, because done_ is empty by then.
    ~Answer() { (*this)(false); }
    void operator()(bool value) {
        // The callback is taken out of the member before it runs, so a call made from inside it,
        // or the destructor, finds nothing left to answer. A moved-from std::function has no
        // guaranteed value, hence the explicit nullptr.
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) done(value);
    }

private:
    std::function<void(bool)> done_;
};

// Whether `local` holds progress that `server` lacks; the wallet counts only when `wallet` is set.
bool Ahead(const GameState& local, const GameState& server, bool wallet) {
    // One lead is enough, even if the server is further on elsewhere: local level 5 and floor 12
    // against server level 7 and floor 10 counts as ahead.
    if (server.level < local.level || server.climbFloor < local.climbFloor ||
        server.tutorialStep018 < local.tutorialStep018)
        return true;
    // Lists are compared by position up to the shorter length; entries beyond that are not looked
    // at.
    for (std::size_t i = 0; i < std::min(local.buildings.size(), server.buildings.size()); ++i)
        if (server.buildings[i].level < local.buildings[i].level) return true;
    if (local.monsters && server.monsters) {
        const auto& mine = *local.monsters;
        const auto& theirs = *server.monsters;
        for (std::size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
            // A monster not owned here has no progress to lose.
            if (!mine[i].owned) continue;
            if (!theirs[i].owned || theirs[i].level < mine[i].level || theirs[i].evolution < mine[i].evolution ||
                theirs[i].copies < mine[i].copies)
                return true;
        }
    }
    if (wallet)
        for (std::size_t i = 0; i < std::min(local.wallet.size(), server.wallet.size()); ++i)
            if (server.wallet[i] < local.wallet[i]) return true;
    // Gathered ids are matched by value, so their order in the two lists does not matter.
    for (const auto& id : local.gathered)
        if (std::find(server.gathered.begin(), server.gathered.end(), id) == server.gathered.end()) return true;
    for (std::size_t i = 0; i < std::min(local.residents.size(), server.residents.size()); ++i) {
        if (!local.residents[i].recruited) continue;
        if (!server.residents[i].recruited || server.residents[i].level < local.residents[i].level) return true;
    }
    // Lands are matched by element, and only a missing one counts; their other fields are not
    // compared.
    for (const auto& land : local.lands)
        if (std::none_of(server.lands.begin(), server.lands.end(),
                         [&](const core::ElementLand& other) { return other.element == land.element; }))
            return true;
    return false;
}

const char* KindName(const std::exception& error) {
    if (dynamic_cast<const base::JsonError*>(&error)) return "JsonError";
    if (dynamic_cast<const base::IoError*>(&error)) return "IoError";
    if (dynamic_cast<const std::invalid_argument*>(&error)) return "InvalidArgument";
    // Tested after the more specific types, so one that derives from runtime_error still gets its
    // own name.
    if (dynamic_cast<const std::runtime_error*>(&error)) return "RuntimeError";
    return "Exception";
}

// What only this device knows stays over an adopted state: the seen upgrade, the last boss report, the raid
// journal, sound and quality, and the keeper's spot while the zone is the same.
void KeepDeviceFields(const GameState& current, GameState& adopted) {
    adopted.upgradeAcknowledged = current.upgradeAcknowledged;
    adopted.lastBossReport = current.lastBossReport;
    adopted.raids = current.raids;
    adopted.sound = current.sound;
    adopted.highQuality = current.highQuality;
    // Coordinates mean something only within their zone, so after a zone change the server's
    // position stands.
    if (adopted.zone == current.zone) {
        adopted.x = current.x;
        adopted.z = current.z;
    }
}

}  // namespace

void AuthorityClient020::Awake() {
    app = GetComponent<GameHost>();
    // The hook captures no pointer to this component; AcceptResponse looks the client up each time
    // a reply arrives.
    Requests().settlementReply = [](std::string_view text) { AcceptResponse(text); };
}

base::Path AuthorityClient020::Pending() const {
    // An empty path means there is no save store to sit beside; PendingExists, Command and RunSync
    // test for it before touching a file.
    if (!app || !app->Saves) return {};
    return app->Saves->Sibling(kPendingSuffix);
}

bool AuthorityClient020::PendingExists() const {
    const auto path = Pending();
    return !path.empty() && base::files::Exists(path);
}

bool AuthorityClient020::Prepared() const {
    if (!app || !app->Chat || !app->Chat->AccountReady() || owner <= 0) return false;
    if (!app->Clock || !app->Clock->Ready()) return false;
    // When contentReady is set, its answer replaces the RemoteContent check altogether.
    if (contentReady) return contentReady();
    const auto* content = app->Find<RemoteContent>();
    return content && content->Ready;
}

void AuthorityClient020::Update() {
    if (!app || app->TestMode()) return;
    const std::string session = ChatToken(app);
    if (owner != app->AccountId() || token != session) {
        // Running routines end before the fields are reset, so none goes on with the old account's
        // exchange.
        StopAllRoutines();
        owner = app->AccountId();
        token = session;
        Migration.reset();
        // With initialized cleared, the next state passes the first-adoption checks again, even if
        // only the token changed. Revision 0 below lets the new account's own numbering begin
        // afresh.
        initialized = allowMigration = Ready = Busy = MigrationReview = false;
        revision = 0;
        next = 0;
    }
    if (!Prepared()) return;
    // Set on every pass, so a Game object that appears or is replaced later also sends its actions
    // here.
    if (app->Game) app->Game->Authority020 = [this](const core::TalloryAction020& action) { return Command(action); };
    // While the player has a migration to decide on, no regular sync starts.
    if (Busy || MigrationReview) return;
    if (!polling020.Due(*app, kPollGroup, Ready, PendingExists(), next)) return;
    next = Unscaled() + kPollInterval;
    StartRoutine(Sync());
}

// True means the action is stored and its sending has begun, not that the server has accepted it.
// False means this call stored nothing to be sent, and the player has been told through a notice
// or the save-failure report.
bool AuthorityClient020::Command(core::TalloryAction020 action) {
    if (!app) return false;
    if (Busy) {
        app->Notice("Saving your previous action…");
        return false;
    }
    if (!Ready) {
        app->Notice("Reconnect before changing your Tallory.");
        return false;
    }
    // Made before the file is written, so every resend of that file carries the same nonce.
    action.nonce = base::NewGuid();
    const auto path = Pending();
    if (path.empty()) {
        app->Notice("Reconnect before changing your Tallory.");
        return false;
    }
    // The single pending file still holds an unanswered action, and writing now would destroy it.
    // The new action is refused and the old one's sync brought forward.
    if (base::files::Exists(path)) {
        app->Notice("Reconnecting to finish your previous action…");
        next = 0;
        return false;
    }
    try {
        // On disk before anything is sent, so after a crash or a lost connection the next sync
        // finds the action and sends it again.
        base::files::WriteDurably(path, base::ToJson(action));
    } catch (const std::exception& failure) {
        app->ReportSaveFailure(failure);
        return false;
    }
    StartRoutine(Sync());
    return true;
}

base::Routine AuthorityClient020::Sync() { co_await RunSync(); }

base::Task<void> AuthorityClient020::RunSync() {
    if (Busy || !app) co_return;
    // Covers the whole exchange and clears itself at each co_return, so Command and other syncs
    // stay out until it ends.
    const base::ScopedFlag busy{Busy};
    const int account = app->AccountId();
    const auto path = Pending();
    // Decided once and kept: the same answer later tells whether the reply settles an action or a
    // plain read.
    const bool pending = !path.empty() && base::files::Exists(path);
    std::optional<std::string> body;
    // An unreadable file ends the run here; going on would post an action without a body.
    if (pending && !ReadJournal(path, body)) co_return;
    const RawReply reply = co_await SendRequest(pending ? "/tallory/action" : "/tallory", std::move(body), kRules);
    // The pending file is left alone, so an action whose reply is discarded is sent again later.
    if (reply.stale || app->AccountId() != account) co_return;

    const auto envelope = ReadEnvelope(reply);
    // A success status alone is not enough; without a state in the envelope the reply is handled
    // as a failure.
    if (reply.status >= 200 && reply.status < 300 && envelope && envelope->tallory) {
        Exchanged(*envelope, pending ? path : base::Path{});
        co_return;
    }
    Status = envelope && !envelope->error.empty() ? envelope->error : std::string(kInterrupted);
    next = Unscaled() + kRetryInterval;
    // Other failures, such as status 500, leave the file where it is, and the action is retried
    // after kRetryInterval.
    if (pending && Rejection(reply.status)) SetRejectedAside(path);
}

bool AuthorityClient020::ReadJournal(const base::Path& path, std::optional<std::string>& body) {
    try {
        body = base::files::Read(path);
        return true;
    } catch (const std::exception& failure) {
        app->ReportSaveFailure(failure);
        return false;
    }
}

void AuthorityClient020::Exchanged(const TalloryEnvelope020& envelope, const base::Path& answered) {
    // The file is deleted only once the state has been adopted and saved. If Accept refuses, the
    // action stays pending.
    if (!Accept(envelope.tallory)) return;
    if (!answered.empty()) {
        try {
            base::files::Delete(answered);
        } catch (const std::exception& failure) {
            app->ReportSaveFailure(failure);
            return;
        }
        app->Notice("Tallory saved.");
    }
    ReplayBattle(envelope, !answered.empty());
    Status = std::string(kSaved);
    next = Unscaled() + kPollInterval;
}

void AuthorityClient020::ReplayBattle(const TalloryEnvelope020& envelope, bool answered) {
    auto* battle = app->Battle;
    if (!battle) return;
    const bool reviewed = battle->AwaitingServerFight();
    // A running fight is never replaced, unless it is the one waiting for the server's result.
    if (envelope.result && envelope.result->battle && (!battle->Active() || reviewed)) {
        auto record = std::make_shared<core::ArenaReply>(*envelope.result->battle);
        record->opponent = std::string(kBattleTitle);
        if (battle->BeginArena(std::move(record))) battle->StartFight();
    } else if (answered && reviewed) {
        battle->Leave();  // the server fought nothing: the review it waited on closes
    }
}

void AuthorityClient020::SetRejectedAside(const base::Path& path) {
    try {
        base::Path aside = path;
        // Renamed, not deleted, so the refused action can still be inspected; the ticks in the
        // name keep several apart. The pending path is free again, which lets Command take new
        // actions.
        aside += fmt::format(".rejected-{}", base::UtcTicksNow());
        base::files::Rename(path, aside);
    } catch (const std::exception& failure) {
        app->ReportSaveFailure(failure);
    }
    app->Notice(Status);
    // The awaited fight will not come, so its review closes. The zero below brings the server's
    // state in soon.
    if (app->Battle && app->Battle->AwaitingServerFight()) app->Battle->Leave();
    next = 0;
}

// The account and token are those the caller started with, so a switch during the wait gives false
// even if the new account is in step.
bool AuthorityClient020::InSync(int account, const std::string& session) const {
    return app && app->AccountId() == account && ChatToken(app) == session && Ready && !Busy && !MigrationReview &&
           !PendingExists() && app->SaveError.empty();
}

void AuthorityClient020::BeforeAction(std::function<void(bool)> done) {
    StartRoutine(WaitBeforeAction(std::move(done)));
}

base::Routine AuthorityClient020::WaitBeforeAction(std::function<void(bool)> done) {
    // Created first, so every co_return below, and a stopped routine, still answers the caller
    // with false.
    Answer answer{std::move(done)};
    if (!app) co_return;
    const int account = app->AccountId();
    const std::string session = ChatToken(app);
    // Compared again after waiting, because frames pass in between and the player may have signed
    // out or switched.
    const auto unchanged = [&] { return app->AccountId() == account && ChatToken(app) == session; };
    while (Busy && unchanged()) co_await engine::NextFrame();
    if (!unchanged() || MigrationReview || !app->SaveError.empty()) co_return;
    // Makes one attempt, and only if needed: when Ready is set and nothing is pending, the answer
    // comes without a request.
    if (!Ready || Busy || PendingExists()) co_await RunSync();
    answer(InSync(account, session));
}

void AuthorityClient020::ContinueServer() {
    if (Busy || !Migration) return;
    // Makes FirstAdoption skip its comparison, and stays set until the account or token changes.
    allowMigration = true;
    // A copy, so Accept works on a value of its own while the member stays available.
    const auto held = Migration;
    // On failure the held state and the review both remain, so the player can choose again.
    if (!Accept(held)) return;
    MigrationReview = false;
    Migration.reset();
    next = 0;
}

std::string AuthorityClient020::ReviewMessage() {
    return "This device has progress that is missing from the last server backup. Your local Tallory has not been "
           "replaced. Contact " +
           SupportContact +
           " for recovery, or explicitly continue with the server Tallory below. A local recovery copy will be "
           "kept.";
}

bool AuthorityClient020::Accept(const std::optional<TalloryState020>& reply) {
    if (!app || !app->Game || !app->Saves || !reply) return false;
    const TalloryState020& r = *reply;
    // An older revision is a late reply and is refused, while an equal one is applied again: at
    // revision 12, a reply with 11 is dropped and one with 12 goes through.
    if (!r.authority || r.player != app->AccountId() || r.revision < revision || !r.state) return false;
    // The finite test is needed by itself, since NaN compared with the limit gives false and would
    // slip past.
    if (!std::isfinite(r.now) || r.now < kEarliestServerTime) return false;

    GameState adopted = *r.state;
    // Upgraded before it is validated, and on a copy, so a state that fails leaves the running
    // game untouched.
    core::SaveMigration::Upgrade(adopted);
    if (!core::SaveStore::Valid(adopted)) {
        Status = std::string(kNeedsRecovery);
        return false;
    }
    // Held for the whole adoption: the state may be replaced by what this adoption sets off.
    const auto game = app->Game;
    const auto saves = app->Saves;
    const auto current = game->S;
    if (!initialized && !FirstAdoption(r, current.get(), adopted, *game, *saves)) return false;
    if (current) KeepDeviceFields(*current, adopted);
    adopted.serverOwned020 = true;
    adopted.cloudRevision = r.revision;
    // Worked out before the move below empties adopted, and after the device's fields were put
    // into it.
    const bool changed = !initialized || !current || VisualState(*current) != VisualState(adopted);

    // A new object instead of an overwrite, so whoever still holds the old state, like current
    // here, keeps it intact.
    game->S = std::make_shared<GameState>(std::move(adopted));
    game->Now = r.now;
    initialized = true;
    Ready = true;
    revision = r.revision;
    app->Save();

    FollowInWorld(changed);
    // False here means saving failed although the state is already in the game. Exchanged then
    // keeps the pending file, and the action goes out again with its old nonce.
    return app->SaveError.empty();
}

bool AuthorityClient020::FirstAdoption(const TalloryState020& reply, const GameState* current, const GameState& adopted,
                                       core::GameService& game, core::SaveStore& saves) {
    // Nothing local is replaced at this point: the reply is held in Migration until ContinueServer
    // is called.
    if (!allowMigration && LocalAhead(current, &adopted)) {
        Migration = reply;
        Status = ReviewMessage();
        MigrationReview = true;
        return false;
    }
    try {
        // The backup must succeed before the server's state may take over; any failure in this
        // block refuses the adoption, so local progress is not replaced without a copy.
        saves.Backup(game);
        const base::Path receipt = saves.Sibling(".cloud-upload");
        if (base::files::Exists(receipt)) {
            // An existing receipt is moved out of the way under a dated name instead of being
            // deleted.
            base::Path aside = receipt;
            aside += fmt::format(".before-server020-{}", base::UtcTicksNow());
            base::files::Rename(receipt, aside);
        }
    } catch (const std::exception& failure) {
        app->ReportSaveFailure(failure);
        return false;
    }
    return true;
}

// The world follows an adopted state: an open garden editor keeps its pending edit on the new state and draws the
// zone anew itself; otherwise a changed settlement is built again, unless the player is placing or fighting there.
void AuthorityClient020::FollowInWorld(bool changed) {
    auto* world = app->World;
    if (!world) return;
    if (world->EditingGarden()) {
        world->RebindGardenSelection021(changed);
        return;
    }
    const bool battling = app->Battle && app->Battle->Active();
    if (changed && world->HasCamera() && !battling && !world->Placing()) world->Rebuild(true);
}

void AuthorityClient020::AcceptResponse(std::string_view text) {
    GameHost* app = GameHost::Instance;
    // The text search spares replies without a settlement the cost of parsing.
    if (!app || app->TestMode() || text.empty() || text.find("\"tallory\"") == std::string_view::npos) return;
    try {
        const auto envelope = base::FromJson<TalloryEnvelope020>(text);
        // The result is ignored on purpose of the flow: a refused state, for instance an older
        // revision, simply changes nothing here.
        if (auto* client = app->Find<AuthorityClient020>()) client->Accept(envelope.tallory);
    } catch (const std::exception& error) {
        // Only the kind of error is logged, not its message.
        base::Log::Warning(std::string("Server Tallory response could not be applied: ") + KindName(error));
    }
}

bool AuthorityClient020::NeverPlayed(const GameState& state) {
    // A default state taken through the same upgrade serves as the baseline, so values every new
    // game starts with do not count as play.
    GameState fresh;
    core::SaveMigration::Upgrade(fresh);
    // Production fills an untouched wallet, so the wallet tells nothing about play.
    return state.xp == 0 && state.quest == 0 && state.kills == 0 && state.voyagesCompleted == 0 &&
           !Ahead(state, fresh, false);
}

bool AuthorityClient020::LocalAhead(const GameState* local, const GameState* server) {
    // A state that came from the server is never ahead of it, and an unplayed one has nothing to
    // lose. A missing state on either side also gives false.
    if (!local || !server || local->serverOwned020 || NeverPlayed(*local)) return false;
    return Ahead(*local, *server, true);
}

// Builds a text that changes whenever something it lists does, so two states can be compared in
// one step. A change in the wallet or experience alone leaves it equal, and the world is not
// rebuilt.
std::string AuthorityClient020::VisualState(const GameState& state) {
    std::string text = fmt::format("{}/{}/{}", state.zone, state.homeTheme, state.quest);
    for (const auto& building : state.buildings)
        text += fmt::format("|{}:{}:{}:{}", building.level, building.target, building.x, building.z);
    for (const auto& item : state.garden)
        if (item) text += fmt::format("|{}:{}:{}", item->kind, item->x, item->z);
    for (const auto& id : state.gathered) text += id;
    return text;
}

}  // namespace online
