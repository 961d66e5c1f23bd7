#pragma once
// Pacts on the server: summons at the Moon Summoner, paid in pact charms, each pull giving five shards of one
// summonable creature drawn with odds that rise with the Manor, and captures that turn a creature's shards into
// the creature (or a spare copy). Every action leaves a receipt; its charms are debited from the settlement in the
// same revision that raises `pactReceiptThrough`, so the client never debits them a second time.

#include "server/Api.h"

#include <SQLiteCpp/Database.h>

namespace core {
struct GameState;
}

namespace server {

class SeasonalEvent;
class Settlements;
class Store;

class Pacts {
public:
    static constexpr int kShardsPerPull = 5;

    Pacts(const Store& store, const Settlements& settlements, const SeasonalEvent& event)
        : store_(store), settlements_(settlements), event_(event) {}
    void Register(Api& api) const;

    // Shards needed to capture a creature of a rarity; 0 for those that cannot be captured.
    static int Required(int rarity);
    // Credits shards of a creature (legendary wins pay this way).
    static void Credit(SQLite::Database& db, int account, int creature, int amount);
    // Turns a creature's shards into the creature, or into a spare copy of one already held, and spends a
    // legendary creature's won encounter with them; refuses when the shards are short. A legendary claim captures
    // through here too, so one set of shards is one creature whichever way it is taken.
    static void Capture(SQLite::Database& db, int account, int creature, core::GameState& state);

private:
    HttpReply Read(const Call& call) const;
    HttpReply Act(const Call& call, bool summon) const;

    const Store& store_;
    const Settlements& settlements_;
    const SeasonalEvent& event_;
};

}  // namespace server
