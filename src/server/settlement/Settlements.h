#pragma once
// The server-owned settlements: one GameState and a growing revision an account, run by the same rules engine as
// the game (with no authority hook), settled up to the server's time whenever it is read, and changed only by
// actions, each applied once per nonce in one transaction with its new revision. Fights of the "battle" action are
// decided by the shared combat simulator.

#include "base/JsonPieces.h"
#include "core/ArenaReply.h"
#include "core/Balance.h"
#include "core/GameState.h"
#include "core/TalloryAction020.h"
#include "protocol/Tallory.h"
#include "server/Api.h"
#include "server/Settlements.h"

#include <SQLiteCpp/Database.h>

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {
class GameService;
}

namespace server {

class Store;

// What a read of a settlement answered, kept so that the next read of the same stored row writes anew only what
// time changes in the reply: the reply's time, the stock of each building and the moment the settlement was
// settled up to.
struct ShownSettlement {
    int revision = 0;
    core::GameState state;  // the settlement as the reply showed it
    std::string text;       // the reply
    // Where the reply's time, each building's stock and the settled moment stand in `text`, in that order.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    // Whether `settled` is `state` but for what time changes.
    bool Shows(core::GameState& settled) const;
    // The reply that shows `settled` at `now`, where Shows(settled).
    std::string At(double now, const core::GameState& settled) const;
};

// Settlements as read from their stored text, by account, each with the text it was read from and, once known,
// the version of the row that held it: a row that still holds that text is not read again. A settlement that an
// action stored is kept with its text in pieces, so that the next action writes anew only what it changed. The
// least recently used goes first once it holds `capacity`.
class ParsedSettlements {
public:
    explicit ParsedSettlements(std::size_t capacity) : capacity_(capacity) {}
    // The state read from `text`, when it is the account's last one kept; notes that `version` holds it.
    std::optional<core::GameState> Find(int account, const std::string& text, long long version);
    using Pieces = base::JsonPieces<core::GameState>;
    // The state kept for the account's row at `version`, and what the last read of that row answered.
    struct Kept {
        std::shared_ptr<const core::GameState> state;
        std::shared_ptr<const ShownSettlement> shown;
        std::shared_ptr<const Pieces> pieces;  // the text of `state` in pieces, where an action wrote it
    };
    Kept Find(int account, long long version);
    // What the account's entry held before a Keep replaced it, or the entry that it let go to make room. Letting go
    // of a whole settlement frees thousands of blocks, so a caller with a turn to keep short lets it go later.
    struct Released {
        std::string text;
        std::shared_ptr<const Pieces> pieces;
        std::shared_ptr<const core::GameState> state;
        std::shared_ptr<const ShownSettlement> shown;
    };
    // `version`: the version of the row that `text` was read from, 0 when it is not known.
    void Keep(int account, std::string text, core::GameState state, long long version = 0);
    // Keeps the state that `pieces` was written from, not yet known to be stored: only its text finds it until
    // Stored tells the version of the row that holds it.
    [[nodiscard]] Released Keep(int account, std::shared_ptr<const Pieces> pieces, core::GameState state);
    // Tells that the row at `version` holds the text of `pieces`, while the account's settlement is still the one
    // kept with it.
    void Stored(int account, const Pieces* pieces, long long version);
    // Keeps what a read answered with the account's state, while that is still the one of the row at `version`.
    void Show(int account, long long version, std::shared_ptr<const ShownSettlement> shown);

private:
    Released Keep(int account, std::string text, std::shared_ptr<const Pieces> pieces, core::GameState state,
                  long long version);

    struct Entry {
        std::string text;  // empty where `pieces` holds it
        std::shared_ptr<const Pieces> pieces;
        std::shared_ptr<const core::GameState> state;
        long long version = 0;
        std::shared_ptr<const ShownSettlement> shown;
        std::list<int>::iterator age;
    };
    std::size_t capacity_;
    std::mutex mutex_;
    std::list<int> ages_;  // most recently used first
    std::unordered_map<int, Entry> entries_;
};

class Settlements final : public SettlementFacts {
public:
    Settlements(const Store& store, core::GameBalance balance) : store_(store), balance_(std::move(balance)) {}
    // Settlements read and kept parsed at most, for the players active at the same time.
    static constexpr std::size_t kParsedKept = 1024;
    // The nonces of a settlement's actions are kept while they are among its newest revisions: a game sends only
    // its one journaled action again, and makes no other until that one is answered. Every so many revisions
    // those older go, so that the claim itself stays a single insert.
    static constexpr int kNonceRevisions = 1024;
    static constexpr int kNonceSweepEvery = 256;
    void Register(Api& api) const;

    int ManorLevel(int account) const override;
    long long Power(int account) const override;

    // The account's settlement advanced to `now`, and its revision; a new account gets a fresh one (revision 1).
    struct Loaded {
        core::GameState state;
        int revision = 0;
        bool created = false;
    };
    Loaded Load(SQLite::Database& db, int account, double now) const;
    // Another feature's change of the settlement (a guild donation, a delivery), inside that feature's transaction:
    // applied at `now` as one new revision, whose state is returned for the reply's "tallory".
    protocol::TalloryState020 Change(SQLite::Database& db, int account, double now,
                                     const std::function<void(core::GameState&)>& change) const;
    // True when the account's settlement is stored (the server owns it).
    bool Exists(SQLite::Database& db, int account) const;
    // Runs `change` on the stored settlement advanced to `now` and stores the result under the next revision;
    // false (nothing stored) when the account has no settlement or `change` answers false.
    bool RunRules(SQLite::Database& db, int account, double now,
                  const std::function<bool(core::GameService&)>& change) const;
    // Stores a changed settlement under its new revision; throws when the rules left a state that is not valid.
    void Save(SQLite::Database& db, int account, int revision, const core::GameState& state) const;

    // Runs `change` on the account's settlement, advanced to `now`, inside the caller's transaction. When it
    // answers true the changed state is saved under the next revision. Answers the state as it stands after, to be
    // carried in the reply under "tallory".
    using Rules = std::function<bool(core::GameService&)>;
    protocol::TalloryEnvelope020 Apply(SQLite::Database& db, int account, double now, const Rules& change) const;
    const core::GameBalance& Balance() const { return balance_; }

    // Settles a state changed outside the settlement actions (timers finished at `now`) and stores it under
    // `revision`. Throws when the rules left it invalid.
    void Commit(SQLite::Database& db, int account, int revision, core::GameState& state, double now) const;
    protocol::TalloryEnvelope020 Envelope(int account, int revision, double now, core::GameState state) const;
    // The store's bonuses and entitlements for every rules engine made here; none until it is set.
    void Use(const RulesEntitlements& entitlements) { entitlements_ = &entitlements; }

    // Told of every settlement action that the rules carried out, inside its transaction (the event's task
    // progress counts from it).
    // What the observer is told of the settlement as it stood before the action: the totals that the action's
    // progress counts from, taken before the rules change the state (a copy of the whole state costs far more).
    struct Totals {
        std::vector<int> wallet;
        int voyagesCompleted = 0;
        int kills = 0;
        static Totals Of(const core::GameState& state) {
            return {.wallet = state.wallet, .voyagesCompleted = state.voyagesCompleted, .kills = state.kills};
        }
    };
    using ActionObserver = std::function<void(SQLite::Database&, int account, const core::TalloryAction020&,
                                              const Totals& before, const core::GameState& after, double now)>;
    ActionObserver observer;
    // What else is stored with every stored settlement, worked out from the state and the tallory power stored
    // beside it before the transaction needs it (an action's beside other requests, before its turn), and then
    // stored inside the transaction that saves the settlement.
    using AlsoStored = std::function<void(SQLite::Database&, int account, const core::GameState& state)>;
    std::function<AlsoStored(const core::GameState& state, long long power)> saved;
    // Whether a lodge of the account is away on a march: its squad is kept as it marched until it is home.
    std::function<bool(SQLite::Database&, int account, int lodge)> lodgeAway;
    // Whether the account is a member of a guild (not an applicant): the guide's last lesson counts real
    // membership only.
    std::function<bool(SQLite::Database&, int account)> inGuild;
    // Told when an action has been worked out, before its turn to write (tests change the store in between).
    std::function<void(int account)> workedOut;

private:
    // A settlement's row as stored, before it is read.
    struct Stored {
        bool found = false;
        int revision = 0;
        long long version = 0;  // raised by every statement that stores the row
        std::string text;
    };
    // What the rules engine of an account is given besides its settlement: the source of its entitlements and
    // whether it is a guild member. Read once a transaction and handed to each engine made in it.
    struct Grants {
        std::string entitlements;
        bool guild = false;
    };
    // Everything of the store that an action's outcome follows from besides the action and the time: when all of
    // it still reads the same inside the writer's turn, an outcome worked out before the turn is the one the turn
    // would work out.
    struct Basis {
        Stored stored;
        Grants grants;
        bool lodgeAway = false;
        ParsedSettlements::Kept kept;  // the parsed settlement of the stored row, where one was kept (its text unread)
    };
    // A settlement's row as it is to be stored.
    struct Row {
        int manor = 1;
        long long power = 0;
        std::shared_ptr<const ParsedSettlements::Pieces> pieces;  // the text, in pieces
        bool exact = false;  // the text is also the state's text in a reply: nothing absent was written
        // Otherwise the state's text in a reply, which leaves absent members out, where asked for
        std::optional<std::string> shown;
        const std::string& Text() const { return pieces->Text(); }
        AlsoStored also;
    };
    // An action worked out: the reply, and the row to store with it under its revision.
    struct Outcome {
        Basis basis;
        bool repeat = false;
        int revision = 0;
        Row row;
        Totals before;
        protocol::TalloryEnvelope020 envelope;
    };

    HttpReply Read(const Call& call) const;
    HttpReply Act(const Call& call) const;
    // The reply of an action: the state's text is the row's where that reads the same.
    static HttpReply ReplyOf(const Outcome& outcome);
    // Without `text`, the row's revision and version alone.
    Stored Fetch(SQLite::Database& db, int account, bool text = true) const;
    Grants GrantsOf(SQLite::Database& db, int account) const;
    // With `kept`, the state of the stored row already read.
    Loaded Settle(int account, double now, const Stored& stored, const Grants& grants,
                  std::shared_ptr<const core::GameState> kept = nullptr) const;
    Basis BasisOf(SQLite::Database& db, int account, const core::TalloryAction020& action) const;
    // Whether `basis` still reads the same: the settlement's row by its version, the commerce record's text by the
    // store, without reading it out.
    bool Stands(SQLite::Database& db, int account, const core::TalloryAction020& action, const Basis& basis) const;
    Outcome WorkOut(SQLite::Database& db, int account, double now, const core::TalloryAction020& action) const;
    // Keeps the settlement that `outcome` stored parsed, for the player's next action; returns what it replaced.
    ParsedSettlements::Released Keep(int account, Outcome& outcome) const;
    void Record(SQLite::Database& db, int account, const core::TalloryAction020& action, double now,
                const Outcome& outcome) const;
    // The row of a changed settlement, from the engine that changed it, entitled as at the state's time; throws
    // when the rules left a state that is not valid.
    // With `shown`, also the state's text in a reply. With `from`, the text of each part of the state that reads
    // as in the kept state is copied from the kept text instead of written anew.
    Row RowOf(const core::GameService& game, bool shown = false, const ParsedSettlements::Kept* from = nullptr) const;
    void Write(SQLite::Database& db, int account, int revision, const Row& row, const core::GameState& state) const;
    void Entitle(const Grants& grants, double now, core::GameService& game) const;

    const Store& store_;
    core::GameBalance balance_;
    std::unique_ptr<ParsedSettlements> parsed_ = std::make_unique<ParsedSettlements>(kParsedKept);
    const RulesEntitlements* entitlements_ = nullptr;
};

// The reply of another feature with the settlement carried beside its own fields, under "tallory".
template <class T>
HttpReply ReplyWithTallory(const T& record, const protocol::TalloryEnvelope020& envelope) {
    HttpReply reply = Reply(record);
    if (!envelope.tallory || reply.body.size() < 2 || reply.body.back() != '}') return reply;
    reply.body.pop_back();
    if (reply.body.size() > 1) reply.body += ',';
    reply.body += "\"tallory\":" + base::ToJson(*envelope.tallory, {.absent = base::JsonAbsent::Omit}) + "}";
    return reply;
}

}  // namespace server
