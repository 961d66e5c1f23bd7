#include "server/settlement/Settlements.h"

#include "core/Catalog.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "server/Store.h"
#include "server/community/Community.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <cstdio>
#include <utility>


namespace server {
namespace {

using core::GameService;
using core::GameState;
using core::TalloryAction020;

constexpr std::string_view kUnavailable = "That cannot be done in your tallory right now.";
constexpr std::string_view kSquadAway = "This squad is away on a march. Arrange it when it returns.";

// The actions that change a lodge's squad or make it the selected one.
bool EditsLodge(const TalloryAction020& action) {
    return action.kind == "assignFormation" || action.kind == "releaseFormation" || action.kind == "selectFormation";
}

}  // namespace

std::optional<GameState> ParsedSettlements::Find(int account, const std::string& text, long long version) {
    std::shared_ptr<const GameState> state;
    {
        const std::lock_guard lock(mutex_);
        const auto entry = entries_.find(account);
        if (entry == entries_.end()) return std::nullopt;
        if ((entry->second.pieces ? entry->second.pieces->Text() : entry->second.text) != text) return std::nullopt;
        ages_.splice(ages_.begin(), ages_, entry->second.age);
        if (entry->second.version != version) entry->second.shown.reset();
        entry->second.version = version;
        state = entry->second.state;
    }
    return *state;  // copied outside the lock: other threads find theirs meanwhile
}

ParsedSettlements::Kept ParsedSettlements::Find(int account, long long version) {
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(account);
    if (entry == entries_.end() || entry->second.version != version || version == 0) return {};
    ages_.splice(ages_.begin(), ages_, entry->second.age);
    return {entry->second.state, entry->second.shown, entry->second.pieces};
}

void ParsedSettlements::Keep(int account, std::string text, GameState state, long long version) {
    const auto released = Keep(account, std::move(text), nullptr, std::move(state), version);
}

ParsedSettlements::Released ParsedSettlements::Keep(int account, std::shared_ptr<const Pieces> pieces,
                                                    GameState state) {
    return Keep(account, {}, std::move(pieces), std::move(state), 0);
}

void ParsedSettlements::Stored(int account, const Pieces* pieces, long long version) {
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(account);
    if (entry == entries_.end() || !pieces || entry->second.pieces.get() != pieces || entry->second.version != 0)
        return;
    entry->second.version = version;
}

ParsedSettlements::Released ParsedSettlements::Keep(int account, std::string text, std::shared_ptr<const Pieces> pieces,
                                                    GameState state, long long version) {
    // What the entry held goes once the lock is let go, or later still where the caller keeps it.
    Released gone;
    if (capacity_ == 0) return gone;
    auto kept = std::make_shared<const GameState>(std::move(state));
    const std::lock_guard lock(mutex_);
    if (const auto entry = entries_.find(account); entry != entries_.end()) {
        gone.text = std::exchange(entry->second.text, std::move(text));
        gone.pieces = std::exchange(entry->second.pieces, std::move(pieces));
        gone.state = std::exchange(entry->second.state, std::move(kept));
        entry->second.version = version;
        gone.shown = std::exchange(entry->second.shown, nullptr);
        ages_.splice(ages_.begin(), ages_, entry->second.age);
        return gone;
    }
    if (entries_.size() >= capacity_) {
        const auto oldest = entries_.find(ages_.back());
        auto& old = oldest->second;
        gone = {std::move(old.text), std::move(old.pieces), std::move(old.state), std::move(old.shown)};
        entries_.erase(oldest);
        ages_.pop_back();
    }
    ages_.push_front(account);
    entries_.emplace(account,
                     Entry{std::move(text), std::move(pieces), std::move(kept), version, nullptr, ages_.begin()});
    return gone;
}

void ParsedSettlements::Show(int account, long long version, std::shared_ptr<const ShownSettlement> shown) {
    const std::lock_guard lock(mutex_);
    const auto entry = entries_.find(account);
    if (entry != entries_.end() && entry->second.version == version && version != 0)
        entry->second.shown = std::move(shown);
}

bool ShownSettlement::Shows(GameState& settled) const {
    if (settled.buildings.size() != state.buildings.size()) return false;
    // Compared with time's own values set aside, and then given back.
    std::vector<double> stocks(settled.buildings.size());
    for (std::size_t i = 0; i < stocks.size(); ++i)
        stocks[i] = std::exchange(settled.buildings[i].stock, state.buildings[i].stock);
    const double savedUtc = std::exchange(settled.savedUtc, state.savedUtc);
    const bool same = settled == state;
    for (std::size_t i = 0; i < stocks.size(); ++i) settled.buildings[i].stock = stocks[i];
    settled.savedUtc = savedUtc;
    return same;
}

std::string ShownSettlement::At(double now, const GameState& settled) const {
    constexpr base::JsonStyle kStyle{.absent = base::JsonAbsent::Omit};
    std::string reply;
    reply.reserve(text.size() + 16 * spans.size());
    std::size_t from = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        reply.append(text, from, spans[i].first - from);
        const double value = i == 0 ? now : i + 1 < spans.size() ? settled.buildings[i - 1].stock : settled.savedUtc;
        reply += base::ToJson(value, kStyle);
        from = spans[i].second;
    }
    reply.append(text, from);
    return reply;
}

void Settlements::Register(Api& api) const {
    api.Get("/tallory", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/tallory/action", Access::SignedIn, [this](const Call& c) { return Act(c); });
}

Settlements::Stored Settlements::Fetch(SQLite::Database& db, int account, bool text) const {
    Stored stored;
    auto query = Store::Prepare(db, text ? "SELECT revision, version, state FROM settlements WHERE account = ?"
                                         : "SELECT revision, version FROM settlements WHERE account = ?");
    query->bind(1, account);
    if (query->executeStep()) {
        stored.found = true;
        stored.revision = query->getColumn(0).getInt();
        stored.version = query->getColumn(1).getInt64();
        if (text) stored.text = query->getColumn(2).getString();
    }
    return stored;
}

Settlements::Grants Settlements::GrantsOf(SQLite::Database& db, int account) const {
    Grants grants;
    if (entitlements_) grants.entitlements = entitlements_->Source(db, account);
    if (inGuild) grants.guild = inGuild(db, account);
    return grants;
}

Settlements::Loaded Settlements::Load(SQLite::Database& db, int account, double now) const {
    return Settle(account, now, Fetch(db, account), GrantsOf(db, account));
}

Settlements::Loaded Settlements::Settle(int account, double now, const Stored& stored, const Grants& grants,
                                        std::shared_ptr<const GameState> kept) const {
    Loaded loaded;
    if (!stored.found) {
        loaded.created = true;
        loaded.revision = 1;
        loaded.state.savedUtc = now;
        core::SaveMigration::Upgrade(loaded.state);
    } else if (kept) {
        loaded.revision = stored.revision;
        loaded.state = *kept;
    } else if (auto found = parsed_->Find(account, stored.text, stored.version)) {
        loaded.revision = stored.revision;
        loaded.state = std::move(*found);
    } else {
        loaded.revision = stored.revision;
        loaded.state = base::FromJson<GameState>(stored.text);
        core::SaveMigration::Upgrade(loaded.state);
        parsed_->Keep(account, stored.text, loaded.state, stored.version);
    }
    GameService game(std::move(loaded.state), balance_);
    Entitle(grants, now, game);
    if (now > game.Now) game.Advance(now - game.Now);
    loaded.state = std::move(*game.S);
    loaded.state.savedUtc = now;
    loaded.state.clockVersion = 1;
    return loaded;
}

namespace {

constexpr std::string_view kConstructionKey = "building-";

// Keeps one waiting update for each construction under way, due when it completes. A construction that no longer
// waits either finished (its building reached the level: the update is due now at the latest, as after a speed-up)
// or was called off (no update).
void ScheduleConstructions(SQLite::Database& db, int account, const GameState& state) {
    const double now = state.savedUtc;
    for (const auto& key : Community::Waiting(db, account, std::string(kConstructionKey))) {
        int index = -1, target = 0;
        if (std::sscanf(key.c_str() + kConstructionKey.size(), "%d-%d", &index, &target) != 2 || index < 0 ||
            index >= static_cast<int>(state.buildings.size())) {
            Community::CalledOff(db, account, key);
            continue;
        }
        const auto& building = state.buildings[static_cast<std::size_t>(index)];
        if (building.target == target && building.finish > 0) continue;
        if (building.level >= target)
            Community::Finished(db, account, key, now);
        else
            Community::CalledOff(db, account, key);
    }
    for (std::size_t i = 0; i < state.buildings.size() && i < core::Catalog::Buildings.size(); ++i) {
        const auto& building = state.buildings[i];
        if (building.target <= 0 || building.finish <= 0) continue;
        const std::string name(core::Catalog::Buildings[i].name);
        Community::NotifyAt(db, account, fmt::format("{}{}-{}", kConstructionKey, i, building.target),
                            building.finish, "building", "Construction complete",
                            building.target == 1 ? "Your " + name + " is built."
                                                 : "Your " + name + " upgrade is ready.",
                            fmt::format("Building:{}", i));
    }
}

}  // namespace

Settlements::Row Settlements::RowOf(const GameService& game, bool shown, const ParsedSettlements::Kept* from) const {
    const GameState& state = *game.S;
    if (!core::SaveStore::Valid(state)) throw std::runtime_error("the rules left a settlement that is not valid");
    const auto manorAt = static_cast<std::size_t>(core::Building::Manor);
    Row row;
    row.manor = manorAt < state.buildings.size() ? std::max(1, state.buildings[manorAt].level) : 1;
    // The tallory's power as its keeper sees it: every building and every owned creature. Guilds add it up and the
    // realm shows it on the keeper's card.
    row.power = game.TotalPower();
    // Most actions change a few parts of a settlement: the others keep the text they had.
    row.pieces = from && from->state && from->pieces
                     ? std::make_shared<const ParsedSettlements::Pieces>(state, *from->state, *from->pieces)
                     : std::make_shared<const ParsedSettlements::Pieces>(state);
    row.exact = row.pieces->Exact();
    if (shown && !row.exact) row.shown = row.pieces->Shown();
    if (saved) row.also = saved(state, row.power);
    return row;
}

void Settlements::Save(SQLite::Database& db, int account, int revision, const GameState& state) const {
    GameService game(state, balance_);
    Entitle(GrantsOf(db, account), state.savedUtc, game);
    Write(db, account, revision, RowOf(game), state);
}

void Settlements::Write(SQLite::Database& db, int account, int revision, const Row& row,
                        const GameState& state) const {
    ScheduleConstructions(db, account, state);
    auto save = Store::Prepare(db,
                               "INSERT INTO settlements (account, revision, manor, power, state) VALUES (?, ?, ?, ?, ?) "
                               "ON CONFLICT (account) DO UPDATE SET revision = excluded.revision, "
                               "manor = excluded.manor, power = excluded.power, version = version + 1, "
                               "state = excluded.state");
    SQLite::bind(*save, account, revision, row.manor, static_cast<int64_t>(row.power));
    save->bindNoCopy(5, row.Text());  // the row outlives the statement's run: SQLite reads the text where it is
    save->exec();
    if (row.also) row.also(db, account, state);
    if (revision % kNonceSweepEvery == 0) {
        auto older = Store::Prepare(db, "DELETE FROM settlement_actions WHERE account = ? AND revision <= ?");
        SQLite::bind(*older, account, revision - kNonceRevisions);
        older->exec();
    }
}

void Settlements::Entitle(const Grants& grants, double now, GameService& game) const {
    if (entitlements_) entitlements_->Apply(grants.entitlements, now, game);
    if (inGuild) game.TutorialGuildJoined018 = grants.guild;
}

void Settlements::Commit(SQLite::Database& db, int account, int revision, GameState& state, double now) const {
    GameService game(std::move(state), balance_);
    Entitle(GrantsOf(db, account), now, game);
    game.Now = now;
    game.Advance(0);  // constructions that a speed-up finished complete now
    state = std::move(*game.S);
    state.savedUtc = now;
    state.clockVersion = 1;
    Save(db, account, revision, state);
}

protocol::TalloryEnvelope020 Settlements::Envelope(int account, int revision, double now, GameState state) const {
    protocol::TalloryEnvelope020 envelope;
    auto& tallory = envelope.tallory.emplace();
    tallory.ok = true;
    tallory.authority = true;
    tallory.player = account;
    tallory.revision = revision;
    tallory.now = now;
    tallory.state = std::move(state);
    return envelope;
}

protocol::TalloryState020 Settlements::Change(SQLite::Database& db, int account, double now,
                                              const std::function<void(core::GameState&)>& change) const {
    auto loaded = Load(db, account, now);
    change(loaded.state);
    const int revision = loaded.revision + 1;
    Save(db, account, revision, loaded.state);
    return *Envelope(account, revision, now, std::move(loaded.state)).tallory;
}

protocol::TalloryEnvelope020 Settlements::Apply(SQLite::Database& db, int account, double now,
                                                const Rules& change) const {
    auto loaded = Load(db, account, now);
    GameService game(std::move(loaded.state), balance_);
    game.Now = now;
    if (!change(game)) {
        if (loaded.created) Save(db, account, loaded.revision, *game.S);
        return Envelope(account, loaded.revision, now, *game.S);
    }
    const int revision = loaded.revision + 1;
    GameState state = *game.S;
    state.savedUtc = now;
    state.clockVersion = 1;
    Save(db, account, revision, state);
    return Envelope(account, revision, now, std::move(state));
}

HttpReply Settlements::Read(const Call& call) const {
    // The row is looked up by its version first: a settlement kept at that version is not read out again.
    ParsedSettlements::Kept kept;
    auto [stored, grants] = store_.Read([&](SQLite::Database& db) {
        auto stored = Fetch(db, call.account, false);
        if (stored.found) {
            kept = parsed_->Find(call.account, stored.version);
            if (!kept.state) stored = Fetch(db, call.account);
        }
        return std::pair(std::move(stored), GrantsOf(db, call.account));
    });
    auto loaded = Settle(call.account, call.now, stored, grants, kept.state);
    // A new settlement is stored once; after that a read changes nothing and writes nothing.
    if (loaded.created) {
        store_.Write([&](SQLite::Database& write) {
            if (!Exists(write, call.account)) Save(write, call.account, loaded.revision, loaded.state);
        });
        return Reply(Envelope(call.account, loaded.revision, call.now, std::move(loaded.state)));
    }
    // The same row read again gives the same settlement but for what time changed since: the last reply with
    // those values written anew answers it, without writing the whole settlement again.
    if (kept.shown && kept.shown->revision == loaded.revision && kept.shown->Shows(loaded.state))
        return {200, kept.shown->At(call.now, loaded.state)};
    auto envelope = Envelope(call.account, loaded.revision, call.now, std::move(loaded.state));
    auto& tallory = *envelope.tallory;
    base::JsonWriter writer({.absent = base::JsonAbsent::Omit});
    writer.Mark(tallory.now);
    for (const auto& building : tallory.state->buildings) writer.Mark(building.stock);
    writer.Mark(tallory.state->savedUtc);
    writer.Value(envelope);
    auto shown = std::make_shared<ShownSettlement>();
    shown->text = writer.Take();
    HttpReply reply{200, shown->text};
    shown->spans.resize(tallory.state->buildings.size() + 2);
    for (std::size_t i = 0; i < shown->spans.size(); ++i) shown->spans[i] = writer.Marked(i);
    // Each mark is watched for after the one before it: the last one written means all of them were.
    if (shown->spans.back().first != base::JsonWriter::kUnwritten) {
        shown->revision = loaded.revision;
        shown->state = std::move(*tallory.state);
        parsed_->Show(call.account, stored.version, std::move(shown));
    }
    return reply;
}

Settlements::Basis Settlements::BasisOf(SQLite::Database& db, int account, const TalloryAction020& action) const {
    Basis basis;
    // The row's text is read only when no settlement is kept parsed for its version.
    basis.stored = Fetch(db, account, false);
    if (basis.stored.found) {
        basis.kept = parsed_->Find(account, basis.stored.version);
        if (!basis.kept.state) basis.stored = Fetch(db, account);
    }
    basis.grants = GrantsOf(db, account);
    if (EditsLodge(action) && lodgeAway) basis.lodgeAway = lodgeAway(db, account, action.index);
    return basis;
}

bool Settlements::Stands(SQLite::Database& db, int account, const TalloryAction020& action,
                         const Basis& basis) const {
    // Every statement that stores the row raises its version, so an unchanged version is an unchanged row.
    auto stored = Store::Prepare(db, "SELECT version FROM settlements WHERE account = ?");
    stored->bind(1, account);
    if (stored->executeStep() != basis.stored.found) return false;
    if (basis.stored.found && stored->getColumn(0).getInt64() != basis.stored.version) return false;
    if (entitlements_ && !entitlements_->Holds(db, account, basis.grants.entitlements)) return false;
    if (inGuild && inGuild(db, account) != basis.grants.guild) return false;
    return !(EditsLodge(action) && lodgeAway) || lodgeAway(db, account, action.index) == basis.lodgeAway;
}

Settlements::Outcome Settlements::WorkOut(SQLite::Database& db, int account, double now,
                                          const TalloryAction020& action) const {
    Outcome outcome;
    outcome.basis = BasisOf(db, account, action);
    auto loaded = Settle(account, now, outcome.basis.stored, outcome.basis.grants, outcome.basis.kept.state);
    auto seen = Store::Prepare(db, "SELECT 1 FROM settlement_actions WHERE account = ? AND nonce = ?");
    seen->bind(1, account);
    seen->bind(2, action.nonce);
    if (seen->executeStep()) {  // a repeat: the current state, nothing changed
        outcome.repeat = true;
        outcome.revision = loaded.revision;
        outcome.envelope = Envelope(account, loaded.revision, now, std::move(loaded.state));
        return outcome;
    }
    if (outcome.basis.lodgeAway) throw ApiError(409, std::string(kSquadAway));
    outcome.before = Totals::Of(loaded.state);
    GameService game(std::move(loaded.state), balance_);
    Entitle(outcome.basis.grants, now, game);
    game.Now = now;
    auto result = game.Run(action);
    if (!result.ok) throw ApiError(409, result.message.empty() ? std::string(kUnavailable) : result.message);
    outcome.revision = loaded.revision + 1;
    game.S->savedUtc = now;
    game.S->clockVersion = 1;
    outcome.row = RowOf(game, true, &outcome.basis.kept);
    outcome.basis.kept = {};  // let go here rather than where the outcome goes
    outcome.envelope = Envelope(account, outcome.revision, now, std::move(*game.S));
    if (result.battle) {
        protocol::TalloryResult020 battle;
        battle.battle = std::move(result.battle);
        outcome.envelope.result = battle;
        outcome.envelope.tallory->result = battle;
    }
    return outcome;
}

void Settlements::Record(SQLite::Database& db, int account, const TalloryAction020& action, double now,
                         const Outcome& outcome) const {
    Write(db, account, outcome.revision, outcome.row, *outcome.envelope.tallory->state);
    if (observer) observer(db, account, action, outcome.before, *outcome.envelope.tallory->state, now);
}

HttpReply Settlements::Act(const Call& call) const {
    const auto action = call.Body<TalloryAction020>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    // The rules run on a snapshot, beside other requests; the writer's turn only checks that what they read still
    // reads the same, claims the nonce and stores the outcome. When something changed in between (another request
    // changed the settlement, or what it is entitled to), or the nonce is already taken, the turn works the action
    // out again on what is stored now, as it would have without the snapshot.
    //
    // The reply is written from the outcome before the write, which is posted: the worker goes on with the next
    // request while the write waits for its turn and its sync, and the reply leaves once the write's commit is on
    // disk. Only when the turn worked the action out again does it write the reply anew, for the reply to take.
    struct Posted {
        TalloryAction020 action;
        Outcome outcome;
        std::optional<HttpReply> instead;
        // The settlement that the kept one replaced, let go with the rest once the reply has left rather than
        // inside the writer's turn.
        ParsedSettlements::Released replaced;
    };
    auto posted = std::make_shared<Posted>();
    posted->action = action;
    posted->outcome = store_.Read([&](SQLite::Database& db) { return WorkOut(db, call.account, call.now, action); });
    if (workedOut) workedOut(call.account);
    HttpReply reply = ReplyOf(posted->outcome);
    store_.Post([this, posted, account = call.account, now = call.now](SQLite::Database& db) {
        auto& outcome = posted->outcome;
        const auto& action = posted->action;
        auto claim = Store::Prepare(
            db, "INSERT OR IGNORE INTO settlement_actions (account, nonce, revision) VALUES (?, ?, ?)");
        const bool stands = !outcome.repeat && Stands(db, account, action, outcome.basis);
        if (stands) {
            SQLite::bind(*claim, account, action.nonce, outcome.revision);
            if (claim->exec() > 0) {
                Record(db, account, action, now, outcome);
                posted->replaced = Keep(account, outcome);
                return;
            }
            claim->reset();
        }
        outcome = WorkOut(db, account, now, action);
        posted->instead = ReplyOf(outcome);
        if (outcome.repeat) return;
        SQLite::bind(*claim, account, action.nonce, outcome.revision);
        claim->exec();
        Record(db, account, action, now, outcome);
        posted->replaced = Keep(account, outcome);
    });
    reply.hold = [this, posted, account = call.account](HttpReply& kept, const std::function<void()>& send) {
        // On disk now: the kept settlement is found by the version of its row from here on.
        const auto& outcome = posted->outcome;
        if (!outcome.repeat && outcome.basis.stored.found)
            parsed_->Stored(account, outcome.row.pieces.get(), outcome.basis.stored.version + 1);
        if (posted->instead) kept = std::move(*posted->instead);
        send();
    };
    return reply;
}

ParsedSettlements::Released Settlements::Keep(int account, Outcome& outcome) const {
    // The next action of this player finds its settlement parsed: the state just stored is what its text reads
    // as. A settlement made by this very action is not kept, as it never came from a stored text: reading its text
    // back gives defaults where it has nothing. Until its commit is known to be on disk it is found by its text
    // alone, as a commit that fails leaves the row as it was.
    if (!outcome.repeat && outcome.basis.stored.found)
        return parsed_->Keep(account, outcome.row.pieces, std::move(*outcome.envelope.tallory->state));
    return {};
}

HttpReply Settlements::ReplyOf(const Outcome& outcome) {
    base::JsonWriter writer({.absent = base::JsonAbsent::Omit});
    const auto& tallory = outcome.envelope.tallory;
    if (tallory && tallory->state) {
        if (outcome.row.exact)
            writer.Substitute(*tallory->state, outcome.row.Text());
        else if (outcome.row.shown)
            writer.Substitute(*tallory->state, *outcome.row.shown);
    }
    writer.Value(outcome.envelope);
    return {200, writer.Take()};
}

bool Settlements::Exists(SQLite::Database& db, int account) const {
    auto exists = Store::Prepare(db, "SELECT 1 FROM settlements WHERE account = ?");
    exists->bind(1, account);
    return exists->executeStep();
}

bool Settlements::RunRules(SQLite::Database& db, int account, double now,
                         const std::function<bool(core::GameService&)>& change) const {
    if (!Exists(db, account)) return false;
    auto loaded = Load(db, account, now);
    GameService game(std::move(loaded.state), balance_);
    game.Now = now;
    if (!change(game)) return false;
    GameState state = *game.S;
    state.savedUtc = now;
    state.clockVersion = 1;
    Save(db, account, loaded.revision + 1, state);
    return true;
}

int Settlements::ManorLevel(int account) const {
    auto query = Store::Prepare(store_.Db(), "SELECT manor FROM settlements WHERE account = ?");
    query->bind(1, account);
    return query->executeStep() ? std::max(1, query->getColumn(0).getInt()) : 1;
}

long long Settlements::Power(int account) const {
    auto query = Store::Prepare(store_.Db(), "SELECT power FROM settlements WHERE account = ?");
    query->bind(1, account);
    return query->executeStep() ? query->getColumn(0).getInt64() : 0;
}

}  // namespace server
