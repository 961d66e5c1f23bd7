/*
 * Serves the pact endpoints: one read of the current state, and two actions, summon and capture,
 * that share a single handler. An action is first looked up by its nonce, and a repeat gets its
 * stored receipt back with nothing changed. Otherwise the handler picks a receipt id, lets the
 * summon or capture helper change shards and settlement state, stores the receipt and commits.
 * Shards and receipts live in their own tables keyed by account, while charms, creatures and the
 * receipt mark live in the settlement state. Both the read and the actions build their reply with
 * the same state helper.
 */
#include "server/pact/Pacts.h"

#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "protocol/Pact.h"
#include "server/SettlementEdit.h"
#include "server/Store.h"
#include "server/halloween/SeasonalEvent.h"
#include "server/legend/Legends.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace server {
namespace {

using core::MonsterCatalog;
using protocol::PactAction;
using protocol::PactReceipt;
using protocol::PactReply;

// Indexed by rarity 0 to 3. At five shards a pull, rarity 2 needs 20 shards, which is four pulls
// of the same creature.
constexpr std::array<int, 4> kRequired{5, 10, 20, 50};

// Accepts only a query that is a number from end to end. A missing, malformed or overflowing value
// such as "12x" gives 0, and so does a negative one; 0 makes the reply list every receipt of the
// account, as ids start at 1.
int Through(const Call& call) {
    const auto text = call.http.Query("through");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::max(0, value) : 0;
}

// Reads columns by position, so the SELECT lists in State and ReceiptByNonce must keep the order
// id, cost, creature, kind, result.
PactReceipt ReceiptOf(SQLite::Statement& row) {
    PactReceipt receipt;
    receipt.id = row.getColumn(0).getInt();
    receipt.cost = row.getColumn(1).getInt();
    receipt.creature = row.getColumn(2).getInt();
    receipt.kind = row.getColumn(3).getString();
    receipt.result = base::FromJson<std::vector<int>>(row.getColumn(4).getString());
    return receipt;
}

int Shards(SQLite::Database& db, int account, int creature) {
    SQLite::Statement query(db, "SELECT amount FROM pact_shards WHERE account = ? AND creature = ?");
    query.bind(1, account);
    query.bind(2, creature);
    return query.executeStep() ? query.getColumn(0).getInt() : 0;
}

// Builds the reply from whatever the settlement and tables hold at this moment, so after an action
// it must run once the changes are made. Receipts come in ascending id order and only above
// `through`, the last one the client says it has.
PactReply State(SQLite::Database& db, int account, const core::GameService& game, int through) {
    PactReply reply;
    reply.ok = true;
    reply.revision = 0;
    const auto& wallet = game.S->wallet;
    reply.charms = wallet.size() > 6 ? wallet[6] : 0;
    const auto weights = game.ManorSummonWeights();
    reply.weights.assign(weights.begin(), weights.end());
    SQLite::Statement shards(db, "SELECT creature, amount FROM pact_shards WHERE account = ? AND amount > 0 "
                                 "ORDER BY creature");
    shards.bind(1, account);
    while (shards.executeStep())
        reply.shards.push_back({.creature = shards.getColumn(0).getInt(), .amount = shards.getColumn(1).getInt()});
    SQLite::Statement receipts(db, "SELECT id, cost, creature, kind, result FROM pact_receipts WHERE account = ? "
                                   "AND id > ? ORDER BY id");
    receipts.bind(1, account);
    receipts.bind(2, through);
    while (receipts.executeStep()) reply.receipts.push_back(ReceiptOf(receipts));
    return reply;
}

// Finds the receipt an earlier request with this nonce left for the same account. The lookup is
// per account, so two players may use equal nonces.
std::optional<PactReceipt> ReceiptByNonce(SQLite::Database& db, int account, const std::string& nonce) {
    SQLite::Statement query(db, "SELECT id, cost, creature, kind, result FROM pact_receipts WHERE account = ? "
                                "AND nonce = ?");
    query.bind(1, account);
    query.bind(2, nonce);
    if (!query.executeStep()) return std::nullopt;
    return ReceiptOf(query);
}

// Ids count up from 1 within each account. The aggregate yields one row even for an account with
// no receipts, where COALESCE turns the null into 0, so the step needs no check.
int NextReceipt(SQLite::Database& db, int account) {
    SQLite::Statement query(db, "SELECT COALESCE(MAX(id), 0) FROM pact_receipts WHERE account = ?");
    query.bind(1, account);
    query.executeStep();
    return query.getColumn(0).getInt() + 1;
}

// Storing the nonce beside the receipt is what lets ReceiptByNonce recognise a retry. The result
// list is kept as JSON, which ReceiptOf parses back.
void Remember(SQLite::Database& db, int account, const std::string& nonce, const PactReceipt& receipt, double now) {
    SQLite::Statement insert(db, "INSERT INTO pact_receipts (account, id, nonce, cost, creature, kind, result, "
                                 "created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::bind(insert, account, receipt.id, nonce, receipt.cost, receipt.creature, receipt.kind,
                 base::ToJson(receipt.result), now);
    insert.exec();
}

// A summonable creature of a rarity that the settlement can hold: never the gift or the event's guide.
std::vector<int> SummonPool(int rarity, const core::GameState& state) {
    std::vector<int> pool;
    const int held = state.monsters ? static_cast<int>(state.monsters->size()) : 0;
    for (const int id : MonsterCatalog::Pool(rarity))
        if (id < held && id != MonsterCatalog::UltraId && id != MonsterCatalog::WrennaId) pool.push_back(id);
    return pool;
}

// Draws `count` summons at the Moon Summoner, credits their shards and debits the pact charms.
void Summon(SQLite::Database& db, int account, int count, core::GameState& state, PactReceipt& receipt) {
    const auto summoner = static_cast<std::size_t>(core::Building::MoonSummoner);
    if (summoner >= state.buildings.size() || state.buildings[summoner].level < 1)
        throw ApiError(409, "Build the Moon Summoner before summoning.");
    // Slot 6 of the wallet holds the pact charms. A shorter wallet is treated as holding none, and
    // this check also makes the debit at the end a valid access that cannot go below zero.
    if (state.wallet.size() <= 6 || state.wallet[6] < count)
        throw ApiError(409, "You need " + std::to_string(count) + " pact charms for this summon.");
    // The pools are built and checked for all four tiers before the first draw, because any pull
    // may land on any tier and drawing from an empty pool would have no valid index.
    std::array<std::vector<int>, 4> pools;
    for (int tier = 0; tier < 4; ++tier) {
        pools[static_cast<std::size_t>(tier)] = SummonPool(tier, state);
        if (pools[static_cast<std::size_t>(tier)].empty())
            throw ApiError(409, "The Moon Summoner has no creatures to call right now.");
    }
    const core::GameService game(state);
    for (int n = 0; n < count; ++n) {
        // Two draws per pull: the first picks the tier with the Manor's odds, the second picks
        // evenly by index within that tier's pool. The same creature can come up more than once
        // and then appears in the result each time.
        const int tier = game.SummonTier(core::GameService::Draw(MonsterCatalog::TotalWeight));
        const auto& pool = pools[static_cast<std::size_t>(tier)];
        const int id = pool[static_cast<std::size_t>(core::GameService::Draw(static_cast<int>(pool.size())))];
        receipt.result.push_back(id);
        Pacts::Credit(db, account, id, Pacts::kShardsPerPull);
    }
    // One charm per pull: a summon of 10 costs 10 charms, lists 10 ids and credits 50 shards. The
    // creature is -1 because the ids stand in `result`.
    receipt.cost = count;
    receipt.creature = -1;
    receipt.kind = "summon";
    state.wallet[6] -= count;
}

}  // namespace

// A rarity outside the table gives 0 instead of reading past it, and Capture turns that 0 into a
// refusal.
int Pacts::Required(int rarity) {
    return rarity >= 0 && rarity < static_cast<int>(kRequired.size()) ? kRequired[static_cast<std::size_t>(rarity)]
                                                                        : 0;
}

// Adds to an existing row or creates it. The cap applies to the sum, so 999998 plus 5 is stored as
// 1000000.
void Pacts::Credit(SQLite::Database& db, int account, int creature, int amount) {
    SQLite::Statement add(db, "INSERT INTO pact_shards (account, creature, amount) VALUES (?, ?, ?) "
                              "ON CONFLICT (account, creature) DO UPDATE SET amount = min(amount + excluded.amount, "
                              "1000000)");
    SQLite::bind(add, account, creature, amount);
    add.exec();
}

void Pacts::Capture(SQLite::Database& db, int account, int id, core::GameState& state) {
    const int held = state.monsters ? static_cast<int>(state.monsters->size()) : 0;
    // The id must fit both the settlement's list and the catalog, since it indexes the one and
    // looks up the other below. A settlement without a creature list counts as holding 0 and is
    // refused here, so the later dereference is never of null.
    if (id < 0 || id >= held || id >= MonsterCatalog::Count()) throw ApiError(404, "That creature is unknown.");
    const int needed = id == MonsterCatalog::UltraId || id == MonsterCatalog::WrennaId
                           ? 0
                           : Required(MonsterCatalog::Definition(id).rarity);
    if (needed == 0) throw ApiError(409, "This creature cannot be captured with shards.");
    // Checking before subtracting keeps the stored amount from going negative. With 23 shards of a
    // rarity 2 creature, 20 are spent and 3 remain.
    if (Shards(db, account, id) < needed)
        throw ApiError(409, "Collect " + std::to_string(needed) + " shards to capture this creature.");
    SQLite::Statement take(db, "UPDATE pact_shards SET amount = amount - ? WHERE account = ? AND creature = ?");
    SQLite::bind(take, needed, account, id);
    take.exec();
    // The first capture only sets `owned` and leaves `copies` alone; each later one adds a spare
    // copy up to the limit.
    auto& creature = (*state.monsters)[static_cast<std::size_t>(id)];
    if (creature.owned)
        creature.copies = std::min(creature.copies + 1, 1000000);
    else
        creature.owned = true;
    Legends::Captured(db, account, id);
}

void Pacts::Register(Api& api) const {
    // The handlers hold `this`, so the Pacts object must outlive the Api it registers with.
    api.Get("/pacts", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/pacts/summon", Access::SignedIn, [this](const Call& c) { return Act(c, true); });
    api.Post("/pacts/capture", Access::SignedIn, [this](const Call& c) { return Act(c, false); });
}

HttpReply Pacts::Read(const Call& call) const {
    return store_.ReadOrWrite([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        const core::GameService game(settlement.State());
        return ReplyWithTallory(State(db, call.account, game, Through(call)), settlement.Tallory());
    });
}

// Handles both actions, as `summon` chooses. The nonce is required for either, while the count is
// checked for summons only, since a capture does not use it.
HttpReply Pacts::Act(const Call& call, bool summon) const {
    const auto action = call.Body<PactAction>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    if (summon && action.count != 1 && action.count != 10 && action.count != 20)
        throw ApiError(400, "Summon 1, 10 or 20 creatures at a time.");
    return store_.Write([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        const auto answer = [&](PactReceipt receipt) {
            const core::GameService game(settlement.State());
            auto reply = State(db, call.account, game, action.through);
            reply.action = std::move(receipt);
            return ReplyWithTallory(reply, settlement.Tallory());
        };
        // This must come before any change: a retried request is answered with its first receipt
        // and neither spends charms or shards nor draws again.
        if (auto repeat = ReceiptByNonce(db, call.account, action.nonce)) return answer(std::move(*repeat));
        auto& state = settlement.State();
        PactReceipt receipt;
        // The new id must exceed both the stored receipts and the settlement's own mark. If the
        // table ends at 7 and the mark is 9, the id is 10, so the mark only moves forward.
        receipt.id = std::max(NextReceipt(db, call.account), state.pactReceiptThrough + 1);
        if (summon) {
            Summon(db, call.account, action.count, state, receipt);
            // The event counts creatures, not requests: a summon of 20 adds 20, a capture adds 1.
            event_.Count(db, call.account, "summons", action.count, call.now);
        } else {
            Capture(db, call.account, action.creature, state);
            receipt.cost = 0;
            receipt.creature = action.creature;
            receipt.kind = "capture";
            event_.Count(db, call.account, "captures", 1, call.now);
        }
        // The mark is raised before the commit so that it is saved together with the charm debit
        // or the captured creature.
        state.pactReceiptThrough = receipt.id;
        Remember(db, call.account, action.nonce, receipt, call.now);
        settlement.Commit();
        return answer(std::move(receipt));
    });
}

}  // namespace server
