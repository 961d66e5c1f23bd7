// Server figures: settlement reads and durable actions a second, with 1,000 accounts and 64 connections over
// loopback HTTP.

#include "Bench.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "core/TalloryAction020.h"
#include "server/GameServer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Connection {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string reply;
    Clock::time_point started;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

struct Load {
    double perSecond = 0;
    double p99Milliseconds = 0;
    long failures = 0;
};

// Keeps `connections` requests in flight for `seconds`; `next` fills a connection's URL and body for its next
// request (body empty = GET). With a `limit`, no more than that many requests start, and the run ends early once
// all of them have been answered.
template <class Next>
Load Drive(int connections, double seconds, Next next, long limit = -1) {
    CURLM* multi = curl_multi_init();
    std::vector<Connection> pool(static_cast<std::size_t>(connections));
    std::vector<double> latencies;
    long failures = 0;
    const auto start = [&](Connection& c, int index) {
        if (c.curl) {
            curl_multi_remove_handle(multi, c.curl);
            curl_easy_reset(c.curl);
        } else {
            c.curl = curl_easy_init();
        }
        curl_slist_free_all(c.headers);
        c.headers = nullptr;
        c.reply.clear();
        std::string url, token;
        next(index, url, token, c.body);
        c.headers = curl_slist_append(c.headers, ("Authorization: Bearer " + token).c_str());
        c.headers = curl_slist_append(c.headers, "Content-Type: application/json");
        curl_easy_setopt(c.curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c.curl, CURLOPT_HTTPHEADER, c.headers);
        curl_easy_setopt(c.curl, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(c.curl, CURLOPT_WRITEDATA, &c.reply);
        curl_easy_setopt(c.curl, CURLOPT_PRIVATE, &c);
        if (!c.body.empty()) {
            curl_easy_setopt(c.curl, CURLOPT_POSTFIELDS, c.body.c_str());
            curl_easy_setopt(c.curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(c.body.size()));
        }
        c.started = Clock::now();
        curl_multi_add_handle(multi, c.curl);
    };
    long started = 0, done = 0;
    const auto more = [&] { return limit < 0 || started < limit; };
    for (int i = 0; i < connections && more(); ++i, ++started) start(pool[static_cast<std::size_t>(i)], i);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const auto began = Clock::now();
    while (Clock::now() < end && done < started) {
        int running = 0;
        curl_multi_perform(multi, &running);
        curl_multi_poll(multi, nullptr, 0, 5, nullptr);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Connection* c = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &c);
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            if (status != 200) ++failures;
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c->started).count());
            ++done;
            if (more()) {
                start(*c, static_cast<int>(c - pool.data()));
                ++started;
            }
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
    for (auto& c : pool) {
        if (!c.curl) continue;
        curl_multi_remove_handle(multi, c.curl);
        curl_easy_cleanup(c.curl);
        curl_slist_free_all(c.headers);
    }
    curl_multi_cleanup(multi);
    std::sort(latencies.begin(), latencies.end());
    Load load;
    load.perSecond = static_cast<double>(done) / elapsed;
    load.p99Milliseconds = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
    load.failures = failures;
    return load;
}

// One server with `accounts` accounts: reads, then durable actions, each for three seconds over 64 connections.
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
        const auto read = [&](int, std::string& url, std::string& token, std::string& body) {
            url = api + "/tallory";
            token = tokens[cursor++ % tokens.size()];
            body.clear();
        };
        // Every settlement is made once by its first read: all of those are answered before the reads are timed.
        Drive(64, 600, read, static_cast<long>(tokens.size()));
        const auto reads = Drive(64, 3, read);
        report.Add("server_reads" + suffix, reads.perSecond, "1/s");
        report.Add("server_reads_p99" + suffix, reads.p99Milliseconds, "ms");
        const auto actions = Drive(64, 3, [&](int, std::string& url, std::string& token, std::string& body) {
            url = api + "/tallory/action";
            token = tokens[cursor++ % tokens.size()];
            body =
                base::ToJson(core::TalloryAction020{.kind = "selectFormation", .nonce = base::NewGuid(), .index = 0});
        });
        report.Add("server_actions" + suffix, actions.perSecond, "1/s");
        report.Add("server_actions_p99" + suffix, actions.p99Milliseconds, "ms");
        report.Add("server_failures" + suffix, static_cast<double>(reads.failures + actions.failures), "requests");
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
