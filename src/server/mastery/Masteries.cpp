/*
 * Serves the talent levels of a player's creatures and sells the next level of a talent. Both
 * routes open the caller's settlement through a SettlementEdit and end in State, which joins the
 * levels held in the settlement to the receipts stored in mastery_receipts. An upgrade claims its
 * nonce, checks the request, then changes wallet, level and receipt together before it commits and
 * answers. Receipt ids rise per account, so a client that names the last id it has seen gets just
 * the newer ones.
 */
#include "server/mastery/Masteries.h"

#include "core/MonsterCatalog.h"
#include "protocol/SeasonalEvent.h"
#include "server/SettlementEdit.h"
#include "server/Store.h"
#include "server/halloween/SeasonalEvent.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <charconv>

namespace server {
namespace {

using protocol::CreatureEventAction019;
using protocol::CreatureEventReply019;
using protocol::MasteryReceipt019;

// The whole text has to be a number that fits an int: "12" gives 12, while "12x", an empty text or
// an overflowing number gives 0, and "-5" is raised to 0. Zero asks for the full list of receipts,
// so bad input costs a longer reply and not an error.
int Through(const Call& call) {
    const auto text = call.http.Query("through");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::max(0, value) : 0;
}

CreatureEventReply019 State(SQLite::Database& db, int account, const core::GameState& state, int through,
                            double now) {
    CreatureEventReply019 reply;
    reply.ok = true;
    reply.now = now;
    if (state.monsters)
        for (std::size_t id = 0; id < state.monsters->size(); ++id) {
            // The index in the list is the creature's id. Creatures with all three talents at zero
            // are left out, so a reader has to take a missing entry as level 0.
            const auto& m = (*state.monsters)[id];
            if (m.healthMastery || m.defenseMastery || m.abilityMastery)
                reply.levels.push_back({.creature = static_cast<int>(id),
                                        .health = std::clamp(m.healthMastery, 0, 10),
                                        .defense = std::clamp(m.defenseMastery, 0, 10),
                                        .ability = std::clamp(m.abilityMastery, 0, 10)});
        }
    // The comparison is strict: with `through` at 7 the reply starts at receipt 8, in rising
    // order.
    SQLite::Statement receipts(db, "SELECT id, creature, level, resource_cost, charms, slot FROM mastery_receipts "
                                   "WHERE account = ? AND id > ? ORDER BY id");
    receipts.bind(1, account);
    receipts.bind(2, through);
    while (receipts.executeStep())
        reply.receipts.push_back({.id = receipts.getColumn(0).getInt(),
                                  .creature = receipts.getColumn(1).getInt(),
                                  .level = receipts.getColumn(2).getInt(),
                                  .resource_cost = receipts.getColumn(3).getInt(),
                                  .charms = receipts.getColumn(4).getInt(),
                                  .slot = receipts.getColumn(5).getString()});
    return reply;
}

}  // namespace

// The handlers capture `this`, so this object must outlive their use by the Api.
void Masteries::Register(Api& api) const {
    api.Get("/mastery", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/mastery/upgrade", Access::SignedIn, [this](const Call& c) { return Upgrade(c); });
}

HttpReply Masteries::Read(const Call& call) const {
    return store_.ReadOrWrite([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        return ReplyWithTallory(State(db, call.account, settlement.State(), Through(call), call.now),
                                settlement.Tallory());
    });
}

HttpReply Masteries::Upgrade(const Call& call) const {
    const auto action = call.Body<CreatureEventAction019>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    return store_.Write([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        // Builds the reply at the moment it is called, so after an upgrade it holds the raised
        // level and, if `through` is below its id, the new receipt.
        const auto answer = [&] {
            return ReplyWithTallory(State(db, call.account, settlement.State(), action.through, call.now),
                                    settlement.Tallory());
        };
        // A nonce that cannot be claimed, such as one sent again, gets the current state as a
        // normal reply and pays nothing a second time.
        if (!ClaimNonce(db, call.account, "mastery", action.nonce, call.now)) return answer();
        auto& state = settlement.State();
        const int id = action.creature;
        // Without a monster list `held` is 0, so any id ends in the 404 before the list is
        // indexed.
        const int held = state.monsters ? static_cast<int>(state.monsters->size()) : 0;
        if (id < 0 || id >= held || id >= core::MonsterCatalog::Count()) throw ApiError(404, "That creature is unknown.");
        auto& creature = (*state.monsters)[static_cast<std::size_t>(id)];
        if (!creature.owned) throw ApiError(409, "Own this creature before raising its talents.");
        if (core::MonsterCatalog::Definition(id).rarity < 3)
            throw ApiError(409, "Only Legendary and Ultra creatures have talents.");
        // Points into the settlement's own creature, so the later write through it changes the
        // state that is committed.
        int* level = action.slot == "health"    ? &creature.healthMastery
                     : action.slot == "defense" ? &creature.defenseMastery
                     : action.slot == "ability" ? &creature.abilityMastery
                                                : nullptr;
        if (!level) throw ApiError(400, "Choose the health, defense or ability talent.");
        if (*level >= kMaximum) throw ApiError(409, "This talent is already at its highest level.");
        // The client names the level it wants to reach: at level 3 it must send 4, and 3 or 5 is
        // refused. A stale screen thus cannot buy a step other than the one it showed.
        if (action.level != *level + 1) throw ApiError(409, "This talent has changed; refresh and try again.");
        // The costs are set by the level before the raise.
        const int n = *level;
        const int resources = ResourceCost(n), charms = CharmCost(n);
        // Slot 6 is read below, so the wallet needs at least seven slots.
        if (state.wallet.size() <= 6) throw ApiError(409, "Your wallet cannot pay for this talent.");
        // Each of the slots 0 to 4 must cover the full cost by itself. All balances are checked
        // before the first deduction, so a shortage leaves the wallet untouched.
        for (int slot = 0; slot <= 4; ++slot)
            if (state.wallet[static_cast<std::size_t>(slot)] < resources)
                throw ApiError(409, "You need " + std::to_string(resources) +
                                        " each of Crowns, Timber, Stone, Food and Essence.");
        if (state.wallet[6] < charms) throw ApiError(409, "You need " + std::to_string(charms) + " pact charms.");
        for (int slot = 0; slot <= 4; ++slot) state.wallet[static_cast<std::size_t>(slot)] -= resources;
        state.wallet[6] -= charms;
        *level = n + 1;
        SQLite::Statement next(db, "SELECT COALESCE(MAX(id), 0) FROM mastery_receipts WHERE account = ?");
        next.bind(1, call.account);
        next.executeStep();
        // Takes the higher of the stored rows and the settlement's own mark, so an id is not
        // reused if either lags: rows up to 4 and a mark of 7 give 8. With no rows and a mark of 0
        // the first id is 1.
        const int receipt = std::max(next.getColumn(0).getInt(), state.masteryReceiptThrough) + 1;
        SQLite::Statement insert(db, "INSERT INTO mastery_receipts (account, id, creature, level, resource_cost, "
                                     "charms, slot, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // The receipt keeps the cost per resource, not the sum over the five slots, and the level
        // reached.
        SQLite::bind(insert, call.account, receipt, id, n + 1, resources, charms, action.slot, call.now);
        insert.exec();
        state.masteryReceiptThrough = receipt;
        event_.Count(db, call.account, "talents", 1, call.now);
        settlement.Commit();
        return answer();
    });
}

}  // namespace server
