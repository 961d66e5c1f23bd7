// The live poll on a populated realm: the server's time for a home-screen GET "/live" delta poll (no map window,
// every revision held) while the realm holds 100 and then 10,000 settlements, with one march in flight for every
// ten settlements. Every account has its server-owned settlement and its tile on the realm; the polling players
// are the first ones placed, in the middle of the land where the settlements stand closest. Each poll is answered
// in the server's own process, so the figure is the server's work a poll and not the loopback's. Its median over
// the polls is printed for each size, and `realm_live_growth` is the larger realm's median over the smaller's.

#include "Bench.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "protocol/Community.h"
#include "server/GameServer.h"
#include "server/march/Realm.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollers = 16;
constexpr int kPollRounds = 25;

struct Poller {
    std::string token;
    protocol::CommunityReply held;
};

server::HttpRequest Request(const std::string& path, const std::string& token) {
    server::HttpRequest request{.method = "GET", .path = std::string(server::kApiBase) + path};
    request.headers["authorization"] = "Bearer " + token;
    return request;
}

// The median time of a delta poll, in milliseconds, on a realm of `settlements`.
double MedianPoll(int settlements) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-bench-live-" + base::NewGuid());
    double median = 0;
    {
        server::GameServer game(folder);
        const double now = game.Clock().Now();
        std::vector<std::pair<int, std::string>> accounts;
        for (int i = 0; i < settlements; ++i)
            accounts.push_back(game.AccountBook().Create("Keeper" + std::to_string(i),
                                                         "k" + std::to_string(i) + "@live.bench", "", now));
        // Each settlement is made by its keeper's first read, as a game's is.
        for (const auto& [id, token] : accounts) game.Handle(Request("/tallory", token));
        game.Storage().Write([&](SQLite::Database& db) {
            std::vector<server::realm::Tile> tiles;
            for (const auto& [id, token] : accounts) tiles.push_back(server::realm::BaseTile(db, id));
            for (int m = 0; m < settlements / 10; ++m) {
                const std::size_t from = static_cast<std::size_t>(m * 7919) % accounts.size();
                const std::size_t to = static_cast<std::size_t>(m * 104729 + 13) % accounts.size();
                SQLite::Statement march(db,
                                        "INSERT INTO marches (kind, owner, target, ax, ay, dx, dy, created, arrival, "
                                        "owner_name, target_name, squads) VALUES ('raid', ?, ?, ?, ?, ?, ?, ?, ?, "
                                        "'Keeper', 'Keeper', '[]')");
                SQLite::bind(march, accounts[from].first, accounts[to].first, tiles[from].x, tiles[from].y, tiles[to].x,
                             tiles[to].y, now, now + 1e7);
                march.exec();
            }
        });
        std::vector<Poller> pollers;
        for (int i = 0; i < kPollers && i < settlements; ++i) {
            Poller p{accounts[static_cast<std::size_t>(i)].second, {}};
            p.held = base::FromJson<protocol::CommunityReply>(game.Handle(Request("/live", p.token)).body);
            pollers.push_back(std::move(p));
        }
        std::vector<double> times;
        for (int round = 0; round < kPollRounds; ++round)
            for (const auto& p : pollers) {
                auto request = Request("/live", p.token);
                request.query = {{"delta", "1"},
                                 {"realmRevision", p.held.realmRevision},
                                 {"raidsRevision", p.held.raidsRevision},
                                 {"worldBossRevision", p.held.worldBossRevision},
                                 {"notificationsRevision", p.held.notificationsRevision}};
                const auto began = Clock::now();
                game.Handle(request);
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
            }
        std::sort(times.begin(), times.end());
        median = times[times.size() / 2];
    }
    base::files::DeleteTree(folder);
    return median;
}

}  // namespace

void LiveFigures(Report& report) {
    base::Log::SetTerminal(false);
    const double small = MedianPoll(100);
    const double large = MedianPoll(10000);
    base::Log::SetTerminal(true);
    report.Add("realm_live_ms_100", small, "ms");
    report.Add("realm_live_ms_10k", large, "ms");
    report.Add("realm_live_growth", small > 0 ? large / small : 0, "x");
}

}  // namespace bench
