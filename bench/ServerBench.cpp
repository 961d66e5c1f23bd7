// Server figures: settlement reads and durable actions a second, with 1,000 and 10,000 accounts and 64 keep-alive
// connections over loopback HTTP. Each figure is the median of several timed rounds after a warm-up round, so that
// one round slowed by the rest of the machine does not decide it; its spread tells how steady the rounds were. The
// server's processor time a request depends far less on what else the machine runs than the rate does, so it is
// the figure to compare between runs on a busy machine.

#include "Bench.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "core/TalloryAction020.h"
#include "server/GameServer.h"

#include <curl/curl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnections = 64;
constexpr int kRounds = 5;
constexpr double kRoundSeconds = 1.0;
constexpr double kWarmUpSeconds = 0.5;

struct Connection {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string body;
    std::string reply;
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

// The server's threads are all the process's but the calling one, which drives the clients.
double ServerProcessorMilliseconds() { return ProcessorMilliseconds(RUSAGE_SELF) - ProcessorMilliseconds(RUSAGE_THREAD); }

// What one round answered: the requests completed inside its time and their latencies, and the server's processor
// time for each request of the round.
struct Round {
    double perSecond = 0;
    double serverMilliseconds = 0;
    std::vector<double> latencies;
    long failures = 0;
};

struct Load {
    double perSecond = 0;           // median of the rounds
    double spreadPercent = 0;       // slowest to fastest round, as a share of the median
    double p99Milliseconds = 0;     // over every timed request
    double serverMilliseconds = 0;  // median of the rounds
    long failures = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Keeps a request in flight on each of its connections. The connections stay open from one round to the next, as a
// game's do, so rounds time requests and not connection set-up.
class Clients {
public:
    Clients() : multi_(curl_multi_init()), pool_(kConnections) {
        for (auto& c : pool_) {
            c.curl = curl_easy_init();
            curl_easy_setopt(c.curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(c.curl, CURLOPT_WRITEFUNCTION, Collect);
            curl_easy_setopt(c.curl, CURLOPT_WRITEDATA, &c.reply);
            curl_easy_setopt(c.curl, CURLOPT_PRIVATE, &c);
        }
    }
    ~Clients() {
        for (auto& c : pool_) {
            curl_easy_cleanup(c.curl);
            curl_slist_free_all(c.headers);
        }
        curl_multi_cleanup(multi_);
    }
    Clients(const Clients&) = delete;
    Clients& operator=(const Clients&) = delete;

    // Starts requests for `seconds`; `next` fills a request's URL, token and body (empty = GET). With a `limit`, no
    // more than that many start, and the round ends once all of them are answered. Requests still in flight when
    // the time is up are answered before it returns but are not counted.
    template <class Next>
    Round Drive(double seconds, Next next, long limit = -1) {
        Round round;
        long started = 0, done = 0, running = 0, answered = 0;
        const auto more = [&] { return limit < 0 || started < limit; };
        const double cpuBefore = ServerProcessorMilliseconds();
        const auto began = Clock::now();
        const auto end = began + std::chrono::duration<double>(seconds);
        for (auto& c : pool_) {
            if (!more()) break;
            Start(c, next);
            ++started;
            ++running;
        }
        while (running > 0) {
            Pump();
            const bool timing = Clock::now() < end;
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
                if (status != 200) ++round.failures;
                if (!timing) continue;
                round.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c->started).count());
                ++done;
                if (more()) {
                    Start(*c, next);
                    ++started;
                    ++running;
                }
            }
        }
        const double elapsed = std::min(seconds, std::chrono::duration<double>(Clock::now() - began).count());
        round.perSecond = static_cast<double>(done) / elapsed;
        round.serverMilliseconds = (ServerProcessorMilliseconds() - cpuBefore) / static_cast<double>(answered);
        return round;
    }

private:
    template <class Next>
    void Start(Connection& c, Next& next) {
        std::string token;
        next(c.url, token, c.body);
        curl_slist_free_all(c.headers);
        c.headers = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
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

// A warm-up round, then the timed rounds.
template <class Next>
Load Measure(Clients& clients, Next next) {
    Load load;
    load.failures = clients.Drive(kWarmUpSeconds, next).failures;
    std::vector<double> rates, processor, latencies;
    for (int i = 0; i < kRounds; ++i) {
        auto round = clients.Drive(kRoundSeconds, next);
        rates.push_back(round.perSecond);
        processor.push_back(round.serverMilliseconds);
        latencies.insert(latencies.end(), round.latencies.begin(), round.latencies.end());
        load.failures += round.failures;
    }
    std::sort(latencies.begin(), latencies.end());
    load.perSecond = Median(rates);
    const auto [slowest, fastest] = std::minmax_element(rates.begin(), rates.end());
    load.spreadPercent = load.perSecond > 0 ? 100 * (*fastest - *slowest) / load.perSecond : 0;
    load.serverMilliseconds = Median(processor);
    load.p99Milliseconds = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
    return load;
}

// One server with `accounts` accounts: reads, then durable actions.
void MeasureServer(Report& report, int accounts, const std::string& suffix) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-bench-" + base::NewGuid());
    {
        server::GameServer game(folder);
        game.Listen({.threads = 8});
        const std::string api = game.Origin() + "/quillmoor/api";
        std::vector<std::string> tokens;
        for (int i = 0; i < accounts; ++i)
            tokens.push_back(game.AccountBook()
                                 .Create("Keeper" + std::to_string(i), "k" + std::to_string(i) + "@bench", "", 0)
                                 .second);
        std::size_t cursor = 0;
        const auto read = [&](std::string& url, std::string& token, std::string& body) {
            url = api + "/tallory";
            token = tokens[cursor++ % tokens.size()];
            body.clear();
        };
        Clients clients;
        // Every settlement is made once by its first read: all of those are answered before the reads are timed.
        const long made = clients.Drive(600, read, static_cast<long>(tokens.size())).failures;
        const auto reads = Measure(clients, read);
        report.Add("server_reads" + suffix, reads.perSecond, "1/s");
        report.Add("server_reads_spread" + suffix, reads.spreadPercent, "%");
        report.Add("server_reads_p99" + suffix, reads.p99Milliseconds, "ms");
        report.Add("server_reads_cpu" + suffix, reads.serverMilliseconds, "ms");
        const auto actions = Measure(clients, [&](std::string& url, std::string& token, std::string& body) {
            url = api + "/tallory/action";
            token = tokens[cursor++ % tokens.size()];
            body =
                base::ToJson(core::TalloryAction020{.kind = "selectFormation", .nonce = base::NewGuid(), .index = 0});
        });
        report.Add("server_actions" + suffix, actions.perSecond, "1/s");
        report.Add("server_actions_spread" + suffix, actions.spreadPercent, "%");
        report.Add("server_actions_p99" + suffix, actions.p99Milliseconds, "ms");
        report.Add("server_actions_cpu" + suffix, actions.serverMilliseconds, "ms");
        report.Add("server_failures" + suffix, static_cast<double>(made + reads.failures + actions.failures),
                   "requests");
    }
    base::files::DeleteTree(folder);
}

}  // namespace

void ServerFigures(Report& report) {
    base::Log::SetTerminal(false);  // one line a request would measure the terminal
    MeasureServer(report, 1000, "");
    MeasureServer(report, 10000, "_10k");
    base::Log::SetTerminal(true);
}

}  // namespace bench
