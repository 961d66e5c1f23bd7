#pragma once
// The sentinel troops of each account: four training huts (buildings 13 to 16) and the infirmary (17). The
// settlement decides which huts stand and at what level; this feature keeps the troops and the
// running jobs, settles finished jobs whenever it is read, and charges orders to the settlement in the same
// transaction as the order's nonce. The 30-minute speed-up tokens are kept in the player's guild wallet, where the
// guild shop and the store add them.

#include "protocol/Sentinel.h"
#include "server/Api.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace core {
class GameService;
struct GameState;
}  // namespace core

namespace server {

class Settlements;
class Store;

class Sentinels {
public:
    static constexpr int kHuts = 4;
    static constexpr int kMaxOrder = 2000;
    static constexpr double kSpeedupSeconds = 1800;
    static constexpr int kHealCrowns = 5;
    static constexpr int kHealFood = 10;

    // The troops of one hut as kept between requests.
    struct Troops {
        int total = 0;
        int injured = 0;
        int deployed = 0;
        std::optional<protocol::SentinelTraining> training;
        JSON_FIELDS(total, injured, deployed, training);
    };
    struct Book {
        std::vector<Troops> huts = std::vector<Troops>(kHuts);
        std::optional<protocol::SentinelTraining> healing;
        JSON_FIELDS(huts, healing);
    };

    Sentinels(const Store& store, const Settlements& settlements) : store_(store), settlements_(settlements) {}
    void Register(Api& api) const;

    // The reply for a settlement and its troops at `now` (finished jobs already settled).
    static protocol::SentinelReply Describe(const core::GameState& state, const Book& book, double now);
    // The reply with the tokens of the player's guild wallet.
    protocol::SentinelReply Describe(SQLite::Database& db, int account, const core::GameState& state, const Book& book,
                                     double now) const;
    // Completes every job whose finish has come.
    static void Settle(Book& book, double now);
    // The account's troops with finished jobs settled, and storing them back (inside the caller's transaction).
    static Book Load(SQLite::Database& db, int account, double now);
    static void Keep(SQLite::Database& db, int account, const Book& book, double now);

    // Sentinels march beside the squads of raids and hunts. `Deploy` sends each hut's ready sentinels, up to its
    // march capacity, and returns how many left each hut; `Return` brings them home, where a quarter of those who
    // marched (rounded up) arrive injured. Both run inside the caller's transaction.
    static std::vector<int> Deploy(SQLite::Database& db, int account, const core::GameState& state, double now);
    static void Return(SQLite::Database& db, int account, const std::vector<int>& sent, double now);
    static int InjuredOnReturn(int marched) { return (std::max(0, marched) + 3) / 4; }

private:
    HttpReply Read(const Call& call) const;
    HttpReply Train(const Call& call) const;
    HttpReply Heal(const Call& call) const;
    HttpReply Speedup(const Call& call) const;
    // Runs an order once for its nonce: `change` checks it, pays for it in the settlement's rules and changes the
    // troops; a repeated nonce changes nothing and is answered with the current state.
    HttpReply Ordered(const Call& call, const std::string& nonce,
                      const std::function<void(core::GameService&, Book&)>& change) const;

    // Takes one token of the kind from the guild wallet; false when there is none.
    static bool SpendToken(SQLite::Database& db, int account, bool training);
    protocol::SentinelOrder Order(const Call& call) const;

    const Store& store_;
    const Settlements& settlements_;
};

}  // namespace server
