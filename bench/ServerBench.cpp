// Server figures: settlement reads and durable actions a second, with 1,000 and 10,000 accounts and 64 keep-alive
// connections over loopback HTTP. Each figure is the median of several timed rounds after a warm-up round, so that
// one round slowed by the rest of the machine does not decide it; its spread tells how steady the rounds were. The
// server's processor time a request depends far less on what else the machine runs than the rate does, so it is
// the figure to compare between runs on a busy machine.
//
// Three ratios hold the server to what its machine can do, each measured in the same run so that a busy machine
// slows both sides alike: settlement reads against the cheapest signed-in request on the same connections and
// client threads; durable actions from 16 connections against the rate at which 16 threads commit transactions of
// the same size through a bare store on the same disk; and those actions while live polls arrive at a steady pace
// beside them against the same actions alone. The two sides of the first and the last ratio take their rounds in
// turns, so that what else the machine runs meanwhile weighs on both alike.

#include "Bench.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "core/TalloryAction020.h"
#include "protocol/Community.h"
#include "server/GameServer.h"
#include "server/Store.h"
#include "server/march/Realm.h"

#include <curl/curl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnections = 64;
constexpr int kFloorConnections = 16;  // the actions held to the disk's own rate, and the threads of the bare probe
constexpr int kPollConnections = 32;
constexpr int kClientThreads = 8;  // for the 64 connections
constexpr double kPollsPerSecond = 200;
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 1.0;
constexpr double kWarmUpSeconds = 0.5;

struct Connection {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string body;
    std::string reply;
    std::string token;
    Clock::time_point started;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Processor time used so far, in milliseconds, by the whole process or by the calling thread alone.
double ProcessorMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What one round answered: the requests completed inside its time and their latencies, and the server's processor
// time for each request of the round.
struct Round {
    double perSecond = 0;
    double serverMilliseconds = 0;
    std::vector<double> latencies;
    long failures = 0;
    long answered = 0;              // every reply of the round, counted or not
    double clientMilliseconds = 0;  // the processor time of the threads that drove it
    double clientBusy = 0;          // the busiest of those threads' processor time, as a share of the round
};

struct Load {
    double perSecond = 0;           // median of the rounds
    double spreadPercent = 0;       // slowest to fastest round, as a share of the median
    double p99Milliseconds = 0;     // over every timed request
    double serverMilliseconds = 0;  // median of the rounds
    double clientMilliseconds = 0;  // the bench's own processor time a request, median of the rounds
    double clientBusy = 0;          // the busiest client thread's share of the time, median of the rounds
    long failures = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One client thread's connections, each with a request in flight, on one curl multi handle. The connections stay
// open from one round to the next, as a game's do, so rounds time requests and not connection set-up.
class Group {
public:
    explicit Group(int connections) : multi_(curl_multi_init()), pool_(connections) {
        for (auto& c : pool_) {
            c.curl = curl_easy_init();
            curl_easy_setopt(c.curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c.curl, CURLOPT_WRITEFUNCTION, Collect);
            curl_easy_setopt(c.curl, CURLOPT_WRITEDATA, &c.reply);
            curl_easy_setopt(c.curl, CURLOPT_PRIVATE, &c);
        }
    }
    ~Group() {
        for (auto& c : pool_) {
            curl_easy_cleanup(c.curl);
            curl_slist_free_all(c.headers);
        }
        curl_multi_cleanup(multi_);
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // Drives the group's connections on the calling thread, as Clients::Drive describes; the round's server time is
    // left to the caller, which knows every client thread.
    template <class Next, class Answered>
    Round Drive(double seconds, Next& next, const Answered& answeredWith, long limit, double pace) {
        Round round;
        long started = 0, done = 0, running = 0, answered = 0;
        const auto more = [&] { return limit < 0 || started < limit; };
        const double clientBefore = ProcessorMilliseconds(RUSAGE_THREAD);
        const auto began = Clock::now();
        const auto end = began + std::chrono::duration<double>(seconds);
        std::vector<Connection*> idle;
        const auto due = [&] {
            return pace <= 0 ||
                   std::chrono::duration<double>(Clock::now() - began).count() * pace >= static_cast<double>(started);
        };
        for (auto& c : pool_) {
            if (!more() || !due()) {
                idle.push_back(&c);
                continue;
            }
            Start(c, next);
            ++started;
            ++running;
        }
        while (running > 0 || (pace > 0 && Clock::now() < end && more())) {
            Pump();
            const bool timing = Clock::now() < end;
            while (timing && more() && !idle.empty() && due()) {
                Start(*idle.back(), next);
                idle.pop_back();
                ++started;
                ++running;
            }
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                Connection* c = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &c);
                long status = 0;
                curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                curl_multi_remove_handle(multi_, c->curl);
                --running;
                ++answered;
                if (status != 200)
                    ++round.failures;
                else if (answeredWith)
                    answeredWith(c->token, c->reply);
                if (!timing) continue;
                round.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c->started).count());
                ++done;
                if (!due()) {
                    idle.push_back(c);
                } else if (more()) {
                    Start(*c, next);
                    ++started;
                    ++running;
                }
            }
        }
        const double elapsed = std::min(seconds, std::chrono::duration<double>(Clock::now() - began).count());
        round.perSecond = static_cast<double>(done) / elapsed;
        round.answered = answered;
        round.clientMilliseconds = ProcessorMilliseconds(RUSAGE_THREAD) - clientBefore;
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        round.clientBusy = wall > 0 ? round.clientMilliseconds / wall : 0;
        return round;
    }

private:
    template <class Next>
    void Start(Connection& c, Next& next) {
        next(c.url, c.token, c.body);
        curl_slist_free_all(c.headers);
        c.headers = curl_slist_append(nullptr, ("Authorization: Bearer " + c.token).c_str());
        c.headers = curl_slist_append(c.headers, "Content-Type: application/json");
        c.reply.clear();
        curl_easy_setopt(c.curl, CURLOPT_URL, c.url.c_str());
        curl_easy_setopt(c.curl, CURLOPT_HTTPHEADER, c.headers);
        if (c.body.empty()) {
            curl_easy_setopt(c.curl, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(c.curl, CURLOPT_POSTFIELDS, c.body.c_str());
            curl_easy_setopt(c.curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(c.body.size()));
        }
        c.started = Clock::now();
        curl_multi_add_handle(multi_, c.curl);
    }

    void Pump() {
        int active = 0;
        curl_multi_perform(multi_, &active);
        curl_multi_poll(multi_, nullptr, 0, 5, nullptr);
        curl_multi_perform(multi_, &active);
    }

    CURLM* multi_;
    std::vector<Connection> pool_;
};

// Keeps a request in flight on each of its connections, spread evenly over `threads` client threads. One thread
// drives a few thousand requests a second with time to spare, but tens of thousands of reads would keep it busy all
// the time, and the rate would then be the client's and not the server's: the reads' connections are therefore
// spread over enough threads that each of them waits for the server most of the time, even on a quiet machine.
class Clients {
public:
    explicit Clients(int connections = kConnections, int threads = 1) {
        threads = std::clamp(threads, 1, connections);
        for (int i = 0; i < threads; ++i)
            groups_.push_back(std::make_unique<Group>(connections / threads + (i < connections % threads ? 1 : 0)));
    }

    // Told of each reply answered with 200, with the token it was asked with, on the client thread that drove it.
    std::function<void(const std::string& token, const std::string& reply)> answered;

    // Starts requests for `seconds`; `next` fills a request's URL, token and body (empty = GET), one call at a time
    // whichever thread asks. With a `limit`, no more than that many start, and the round ends once all of them are
    // answered. With a `pace`, requests start at that many a second in all on whichever connection is free, instead
    // of as soon as one is answered. Requests still in flight when the time is up are answered before it returns
    // but are not counted. The server's processor time is the process's less that of every client thread.
    template <class Next>
    Round Drive(double seconds, Next next, long limit = -1, double pace = 0) {
        const double processBefore = ProcessorMilliseconds(RUSAGE_SELF);
        const double callerBefore = ProcessorMilliseconds(RUSAGE_THREAD);
        const auto count = static_cast<long>(groups_.size());
        const auto share = [&](int i) { return limit < 0 ? -1 : limit / count + (i < limit % count ? 1 : 0); };
        Round round;
        double clientMilliseconds = 0;
        if (count == 1) {
            round = groups_[0]->Drive(seconds, next, answered, limit, pace);
            clientMilliseconds = ProcessorMilliseconds(RUSAGE_THREAD) - callerBefore;
        } else {
            std::mutex asking;
            const auto guarded = [&](std::string& url, std::string& token, std::string& body) {
                const std::lock_guard lock(asking);
                next(url, token, body);
            };
            std::vector<Round> rounds(groups_.size());
            {
                std::vector<std::jthread> threads;
                for (int i = 0; i < count; ++i)
                    threads.emplace_back([&, i] {
                        auto ask = guarded;
                        rounds[i] = groups_[i]->Drive(seconds, ask, answered, share(i), pace / count);
                    });
            }
            for (auto& part : rounds) {
                round.perSecond += part.perSecond;
                round.latencies.insert(round.latencies.end(), part.latencies.begin(), part.latencies.end());
                round.failures += part.failures;
                round.answered += part.answered;
                round.clientBusy = std::max(round.clientBusy, part.clientBusy);
                clientMilliseconds += part.clientMilliseconds;
            }
            clientMilliseconds += ProcessorMilliseconds(RUSAGE_THREAD) - callerBefore;
        }
        round.clientMilliseconds = clientMilliseconds;
        const double server = ProcessorMilliseconds(RUSAGE_SELF) - processBefore - clientMilliseconds;
        round.serverMilliseconds = server / static_cast<double>(std::max(1L, round.answered));
        return round;
    }

private:
    std::vector<std::unique_ptr<Group>> groups_;
};

// Two loads whose rounds were taken in turns.
struct Paired {
    Load first, second;
    double ratio = 0;  // the median of each pair's first rate ÷ its second
};

// The timed rounds of a load: their medians, spread and latencies, with `failures` of its warm-up besides theirs.
Load Summarise(const std::vector<Round>& rounds, long failures) {
    Load load;
    load.failures = failures;
    std::vector<double> rates, processor, client, busy, latencies;
    for (const auto& round : rounds) {
        rates.push_back(round.perSecond);
        processor.push_back(round.serverMilliseconds);
        client.push_back(round.clientMilliseconds / static_cast<double>(std::max(1L, round.answered)));
        busy.push_back(round.clientBusy);
        latencies.insert(latencies.end(), round.latencies.begin(), round.latencies.end());
        load.failures += round.failures;
    }
    std::sort(latencies.begin(), latencies.end());
    load.perSecond = Median(rates);
    const auto [slowest, fastest] = std::minmax_element(rates.begin(), rates.end());
    load.spreadPercent = load.perSecond > 0 ? 100 * (*fastest - *slowest) / load.perSecond : 0;
    load.serverMilliseconds = Median(processor);
    load.clientMilliseconds = Median(client);
    load.clientBusy = Median(busy);
    load.p99Milliseconds = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
    return load;
}

// A warm-up round, then the timed rounds.
template <class Next>
Load Measure(Clients& clients, Next next, double pace = 0) {
    const long failures = clients.Drive(kWarmUpSeconds, next, -1, pace).failures;
    std::vector<Round> rounds;
    for (int i = 0; i < kRounds; ++i) rounds.push_back(clients.Drive(kRoundSeconds, next, -1, pace));
    return Summarise(rounds, failures);
}

// Two loads that a ratio compares: a warm-up round of each, then their rounds in turns, in pairs A B, B A, A B, ...,
// each half as long as a round of Measure and twice as many, and the ratio the median of the pairs' own ratios. On a
// shared machine the rate moves by a factor of two or three from one second to the next with what else runs; the
// two rounds of a pair run within a second of each other and share it, where the medians of the two loads' rounds
// would each fall on a different second. `first` and `second` each run one round of their load for the given
// seconds and answer it.
template <class First, class Second>
Paired MeasureInTurns(First first, Second second) {
    long failures[2] = {first(kWarmUpSeconds).failures, second(kWarmUpSeconds).failures};
    std::vector<Round> rounds[2];
    std::vector<double> ratios;
    for (int i = 0; i < 2 * kRounds; ++i) {
        if (i % 2 == 0) {
            rounds[0].push_back(first(kRoundSeconds / 2));
            rounds[1].push_back(second(kRoundSeconds / 2));
        } else {
            rounds[1].push_back(second(kRoundSeconds / 2));
            rounds[0].push_back(first(kRoundSeconds / 2));
        }
        if (rounds[1].back().perSecond > 0) ratios.push_back(rounds[0].back().perSecond / rounds[1].back().perSecond);
    }
    return {Summarise(rounds[0], failures[0]), Summarise(rounds[1], failures[1]), ratios.empty() ? 0 : Median(ratios)};
}

// Transactions a second that `threads` threads commit through a bare store in `folder`, each replacing a text of
// `bytes` bytes in its own row and recording a new nonce beside it, as a settlement action does; the store is the
// server's own, so the SQLite settings and the shared sync of the log are the same. Median of the rounds after a
// warm-up round; and how many of its commits shared each sync of the log.
//
// A transaction is as large as an action's when it puts as many pages in the log: SQLite writes a stored text's
// pages only where their bytes changed, so each new text differs from the one before it in `writePages` - 1 places a
// page apart or more (the nonce's page is the last one); the pages a write it reports say how near that came.
struct Floor {
    double perSecond = 0;
    double commitsPerSync = 0;
    double pagesPerWrite = 0;
};

Floor CommitFloor(const std::filesystem::path& folder, std::size_t bytes, double writePages, int threads) {
    const server::Store store((folder / "floor.db").string());
    store.Write([&](SQLite::Database& db) {
        db.exec(
            "CREATE TABLE floor_rows (id INTEGER PRIMARY KEY, state TEXT NOT NULL);"
            "CREATE TABLE floor_nonces (id INTEGER NOT NULL, nonce TEXT NOT NULL, PRIMARY KEY (id, nonce)) "
            "WITHOUT ROWID;");
        for (int i = 0; i < threads; ++i)
            db.exec("INSERT INTO floor_rows (id, state) VALUES (" + std::to_string(i) + ", '')");
    });
    std::atomic<long> commits{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            std::string state(std::max<std::size_t>(bytes, 1), 'a');
            const std::size_t places = std::clamp<std::size_t>(
                static_cast<std::size_t>(std::lround(std::max(writePages - 1, 1.0))), 1, state.size());
            long n = 0;
            while (!stop) {
                for (std::size_t place = 0; place < places; ++place)
                    state[place * state.size() / places] = static_cast<char>('a' + n % 26);
                const std::string nonce = base::NewGuid();
                store.Write([&](SQLite::Database& db) {
                    auto update = server::Store::Prepare(db, "UPDATE floor_rows SET state = ? WHERE id = ?");
                    update->bind(1, state);
                    update->bind(2, i);
                    update->exec();
                    auto mark = server::Store::Prepare(db, "INSERT INTO floor_nonces (id, nonce) VALUES (?, ?)");
                    mark->bind(1, i);
                    mark->bind(2, nonce);
                    mark->exec();
                });
                ++commits;
                ++n;
            }
        });
    const auto rate = [&](double seconds) {
        const long before = commits;
        const auto began = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return static_cast<double>(commits - before) / std::chrono::duration<double>(Clock::now() - began).count();
    };
    rate(kWarmUpSeconds);
    const auto commitsBefore = store.Commits(), syncsBefore = store.Syncs(), pagesBefore = store.PagesWritten();
    std::vector<double> rates;
    for (int i = 0; i < kRounds; ++i) rates.push_back(rate(kRoundSeconds));
    const auto synced = static_cast<double>(store.Syncs() - syncsBefore);
    const auto committed = static_cast<double>(store.Commits() - commitsBefore);
    const double perSync = synced > 0 ? committed / synced : 0;
    const double pages = committed > 0 ? static_cast<double>(store.PagesWritten() - pagesBefore) / committed : 0;
    stop = true;
    for (auto& worker : workers) worker.join();
    return {Median(rates), perSync, pages};
}

// Live polls as the home screen sends them, at a steady pace on their own connections and thread, while resumed.
// Each account's poll names the revisions of its last reply, so that every poll is a delta, as a game's are once
// it has shown the home screen: before the first resume, each account polls once, as fast as the server answers.
class Polls {
public:
    Polls(const std::string& api, const std::vector<std::string>& tokens) : api_(api), tokens_(tokens) {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return primed_; });
    }
    ~Polls() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Polls(const Polls&) = delete;
    Polls& operator=(const Polls&) = delete;

    void Resume() {
        {
            const std::lock_guard lock(mutex_);
            wanted_ = true;
        }
        changed_.notify_all();
    }
    // Returns once no poll is in flight.
    void Pause() {
        std::unique_lock lock(mutex_);
        wanted_ = false;
        changed_.wait(lock, [&] { return !polling_; });
    }
    long Failures() const { return failures_; }

private:
    // Polls run in stretches this long; a pause waits for the stretch to end.
    static constexpr double kStretchSeconds = kRoundSeconds / 4;

    void Run() {
        Clients clients(kPollConnections);
        std::map<std::string, protocol::CommunityReply> last;
        clients.answered = [&](const std::string& token, const std::string& reply) {
            if (auto parsed = base::TryFromJson<protocol::CommunityReply>(reply)) last[token] = std::move(*parsed);
        };
        std::size_t cursor = 0;
        const auto next = [&](std::string& url, std::string& token, std::string& body) {
            token = tokens_[cursor++ % tokens_.size()];
            const auto& seen = last[token];
            url = api_ + "/live?delta=1&realmRevision=" + seen.realmRevision + "&raidsRevision=" + seen.raidsRevision +
                  "&worldBossRevision=" + seen.worldBossRevision +
                  "&notificationsRevision=" + seen.notificationsRevision;
            body.clear();
        };
        failures_ += clients.Drive(600, next, static_cast<long>(tokens_.size())).failures;
        std::unique_lock lock(mutex_);
        primed_ = true;
        changed_.notify_all();
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || wanted_; });
            if (stop_) return;
            polling_ = true;
            lock.unlock();
            failures_ += clients.Drive(kStretchSeconds, next, -1, kPollsPerSecond).failures;
            lock.lock();
            polling_ = false;
            changed_.notify_all();
        }
    }

    std::string api_;
    const std::vector<std::string>& tokens_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool primed_ = false, wanted_ = false, polling_ = false, stop_ = false;
    std::atomic<long> failures_{0};
    std::thread thread_;
};

// One server with `accounts` accounts: reads, then durable actions. With `ratios`, also the figures that hold the
// server to its machine.
void MeasureServer(Report& report, int accounts, const std::string& suffix, bool ratios) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-bench-" + base::NewGuid());
    {
        server::GameServer game(folder);
        game.Listen({.connectionsPerAddress = 4 * kConnections});
        const std::string api = game.Origin() + "/quillmoor/api";
        std::vector<std::string> tokens;
        std::vector<int> ids;
        for (int i = 0; i < accounts; ++i) {
            auto [id, token] =
                game.AccountBook().Create("Keeper" + std::to_string(i), "k" + std::to_string(i) + "@bench", "", 0);
            ids.push_back(id);
            tokens.push_back(std::move(token));
        }
        std::size_t cursor = 0;
        const auto read = [&](std::string& url, std::string& token, std::string& body) {
            url = api + "/tallory";
            token = tokens[cursor++ % tokens.size()];
            body.clear();
        };
        const auto time = [&](std::string& url, std::string& token, std::string& body) {
            url = api + "/time";
            token = tokens[cursor++ % tokens.size()];
            body.clear();
        };
        // The reads and "/time" on connections of several threads; the actions, a few thousand a second, keep one
        // client thread, which waits for the server more than half the time.
        Clients clients(kConnections, kClientThreads), actors(kConnections);
        // Every settlement is made once by its first read: all of those are answered before the reads are timed.
        const long made = clients.Drive(600, read, static_cast<long>(tokens.size())).failures;
        // Every keeper has a tile on the realm, as a game's player has once the home screen has shown.
        game.Storage().Write([&](SQLite::Database& db) {
            for (const int id : ids) server::realm::BaseTile(db, id);
        });
        const auto act = [&](std::string& url, std::string& token, std::string& body) {
            url = api + "/tallory/action";
            token = tokens[cursor++ % tokens.size()];
            body =
                base::ToJson(core::TalloryAction020{.kind = "selectFormation", .nonce = base::NewGuid(), .index = 0});
        };
        // The reads and the cheapest signed-in request take turns on the same connections and client threads.
        const auto [reads, times, floorRatio] =
            ratios ? MeasureInTurns([&](double seconds) { return clients.Drive(seconds, read); },
                                    [&](double seconds) { return clients.Drive(seconds, time); })
                   : Paired{Measure(clients, read), {}};
        const auto actions = Measure(actors, act);
        report.Add("server_reads" + suffix, reads.perSecond, "1/s");
        report.Add("server_reads_spread" + suffix, reads.spreadPercent, "%");
        report.Add("server_reads_p99" + suffix, reads.p99Milliseconds, "ms");
        report.Add("server_reads_cpu" + suffix, reads.serverMilliseconds, "ms");
        report.Add("server_reads_client_busy" + suffix, 100 * reads.clientBusy, "%");
        report.Add("server_actions" + suffix, actions.perSecond, "1/s");
        report.Add("server_actions_spread" + suffix, actions.spreadPercent, "%");
        report.Add("server_actions_p99" + suffix, actions.p99Milliseconds, "ms");
        report.Add("server_actions_cpu" + suffix, actions.serverMilliseconds, "ms");
        long failures = made + reads.failures + actions.failures;
        if (ratios) {
            report.Add("server_time_reads" + suffix, times.perSecond, "1/s");
            report.Add("server_time_reads_cpu" + suffix, times.serverMilliseconds, "ms");
            report.Add("server_time_reads_client_busy" + suffix, 100 * times.clientBusy, "%");
            report.Add("server_reads_floor_ratio" + suffix, floorRatio, "x");

            // The actions on 16 connections start after a pause as long as a measurement, in which the store copies
            // back into its file the log that the actions on 64 connections left; started at once, they would share
            // the disk and the processors with that copy.
            std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds + kRounds * kRoundSeconds));
            Clients few(kFloorConnections);
            const auto& storage = game.Storage();
            const auto commitsBefore = storage.Commits(), syncsBefore = storage.Syncs();
            const auto pagesBefore = storage.PagesWritten();
            const auto alone = Measure(few, act);
            const auto synced = static_cast<double>(storage.Syncs() - syncsBefore);
            const auto committed = static_cast<double>(storage.Commits() - commitsBefore);
            const double perSync = synced > 0 ? committed / synced : 0;
            const double pagesPerWrite =
                committed > 0 ? static_cast<double>(storage.PagesWritten() - pagesBefore) / committed : 0;
            const double stateBytes = game.Storage().Read([](SQLite::Database& db) {
                return db.execAndGet("SELECT AVG(LENGTH(state)) FROM settlements").getDouble();
            });
            const auto [floor, floorPerSync, floorPages] =
                CommitFloor(folder, static_cast<std::size_t>(stateBytes), pagesPerWrite, kFloorConnections);
            report.Add("server_actions_16" + suffix, alone.perSecond, "1/s");
            report.Add("server_actions_16_cpu" + suffix, alone.serverMilliseconds, "ms");
            report.Add("server_actions_16_client_cpu" + suffix, alone.clientMilliseconds, "ms");
            report.Add("server_commit_floor_16" + suffix, floor, "1/s");
            report.Add("server_actions_floor_ratio" + suffix, alone.perSecond / floor, "x");
            report.Add("server_actions_16_commits_per_sync" + suffix, perSync, "x");
            report.Add("server_commit_floor_16_commits_per_sync" + suffix, floorPerSync, "x");
            report.Add("server_actions_16_pages_per_write" + suffix, pagesPerWrite, "pages");
            report.Add("server_commit_floor_16_pages_per_write" + suffix, floorPages, "pages");
            report.Add("server_settlement_bytes" + suffix, stateBytes, "bytes");

            // Actions alone and actions beside the polls take turns on the same 16 connections.
            Polls polls(api, tokens);
            const auto [unpolled, polled, pollRatio] =
                MeasureInTurns([&](double seconds) { return few.Drive(seconds, act); },
                               [&](double seconds) {
                                   polls.Resume();
                                   auto round = few.Drive(seconds, act);
                                   polls.Pause();
                                   return round;
                               });
            failures += polls.Failures();
            report.Add("server_actions_16_unpolled" + suffix, unpolled.perSecond, "1/s");
            report.Add("server_actions_16_polled" + suffix, polled.perSecond, "1/s");
            report.Add("server_actions_under_polls" + suffix, pollRatio, "x");
            failures += times.failures + alone.failures + unpolled.failures + polled.failures;
        }
        report.Add("server_failures" + suffix, static_cast<double>(failures), "requests");
    }
    base::files::DeleteTree(folder);
}

}  // namespace

void ServerFigures(Report& report) {
    base::Log::SetTerminal(false);  // one line a request would measure the terminal
    MeasureServer(report, 1000, "", true);
    MeasureServer(report, 10000, "_10k", false);
    base::Log::SetTerminal(true);
}

}  // namespace bench
