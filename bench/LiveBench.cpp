// The live poll on a populated realm: the server's time for a home-screen GET "/live" delta poll (no map window,
// every revision held) while the realm holds 100 and then 10,000 settlements, with one march in flight for every
// ten settlements. Every account has its server-owned settlement and its tile on the realm; the polling players
// are the first ones placed, in the middle of the land where the settlements stand closest. Each poll is answered
// in the server's own process, so the figure is the server's work a poll and not the loopback's. Both realms are
// built first and polled in turns. Its median over the polls is printed for each size, and `realm_live_growth` is
// the larger realm's median over the smaller's.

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
#include <memory>
#include <string>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollers = 16;
constexpr int kPollRounds = 50;

struct Poller {
    std::string token;
    protocol::CommunityReply held;
};

server::HttpRequest Request(const std::string& path, const std::string& token) {
    server::HttpRequest request{.method = "GET", .path = std::string(server::kApiBase) + path};
    request.headers["authorization"] = "Bearer " + token;
    return request;
}

// A realm of `settlements` on a server of its own, with its polling players, each holding its first full reply.
class Realm {
public:
    explicit Realm(int settlements)
        : folder_(std::filesystem::temp_directory_path() / ("quillmoor-bench-live-" + base::NewGuid())),
          game_(std::make_unique<server::GameServer>(folder_)) {
        auto& game = *game_;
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
        for (int i = 0; i < kPollers && i < settlements; ++i) {
            Poller p{accounts[static_cast<std::size_t>(i)].second, {}};
            p.held = base::FromJson<protocol::CommunityReply>(game.Handle(Request("/live", p.token)).body);
            pollers_.push_back(std::move(p));
        }
    }
    ~Realm() {
        game_.reset();
        base::files::DeleteTree(folder_);
    }
    Realm(const Realm&) = delete;
    Realm& operator=(const Realm&) = delete;

    // One delta poll of each player, in milliseconds each.
    void PollRound(std::vector<double>& times) {
        for (const auto& p : pollers_) {
            auto request = Request("/live", p.token);
            request.query = {{"delta", "1"},
                             {"realmRevision", p.held.realmRevision},
                             {"raidsRevision", p.held.raidsRevision},
                             {"worldBossRevision", p.held.worldBossRevision},
                             {"notificationsRevision", p.held.notificationsRevision}};
            const auto began = Clock::now();
            game_->Handle(request);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        }
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<server::GameServer> game_;
    std::vector<Poller> pollers_;
};

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

void LiveFigures(Report& report) {
    base::Log::SetTerminal(false);
    // Both realms stand at once and their polls take turns, a round of each at a time, so that whatever else the
    // machine runs slows both medians alike and the growth compares like with like.
    Realm small(100), large(10000);
    std::vector<double> smallTimes, largeTimes;
    for (int round = 0; round < kPollRounds; ++round) {
        small.PollRound(smallTimes);
        large.PollRound(largeTimes);
    }
    base::Log::SetTerminal(true);
    const double smallMedian = Median(smallTimes), largeMedian = Median(largeTimes);
    report.Add("realm_live_ms_100", smallMedian, "ms");
    report.Add("realm_live_ms_10k", largeMedian, "ms");
    report.Add("realm_live_growth", smallMedian > 0 ? largeMedian / smallMedian : 0, "x");
}

}  // namespace bench
