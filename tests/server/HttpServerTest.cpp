#include "LoopbackClient.h"
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace server {
namespace {

// A handler whose "/slow" requests wait until the test lets them go; every other request is answered at once.
class HeldRequests {
public:
    HttpReply Answer(const HttpRequest& request) {
        if (request.path == "/slow") {
            std::unique_lock lock(mutex_);
            ++held_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
            ++finished;
        }
        return {200, R"({"ok":true})"};
    }
    void AwaitHeld(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return held_ >= count; });
    }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }
    std::atomic<int> finished{0};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool released_ = false;
};

// One client connection, kept open from one request to the next.
class KeptConnection {
public:
    KeptConnection() : curl_(curl_easy_init()) {
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(
            curl_, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    }
    ~KeptConnection() { curl_easy_cleanup(curl_); }
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    // The status of a GET; 0 when no reply came.
    long Get(const std::string& url) {
        long status = 0;
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        if (curl_easy_perform(curl_) == CURLE_OK) curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    // Connections opened by the last request: 0 when it went on the one already open.
    long Opened() const {
        long opened = -1;
        curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &opened);
        return opened;
    }

private:
    CURL* curl_;
};

// A request goes to whichever worker is free, not to one that its connection is tied to: while one request is
// held, the requests on every other open connection are answered.
TEST(HttpServerTest, ARequestIsAnsweredByAFreeWorkerWhileAnotherIsHeld) {
    HeldRequests handler;
    HttpServer http({.threads = 2}, [&](const HttpRequest& request) { return handler.Answer(request); });
    std::vector<std::unique_ptr<KeptConnection>> connections;
    for (int i = 0; i < 12; ++i) {  // all opened while every worker is free
        connections.push_back(std::make_unique<KeptConnection>());
        ASSERT_EQ(connections.back()->Get(http.Origin() + "/quick"), 200);
    }
    std::thread slow([&] { EXPECT_EQ(connections[0]->Get(http.Origin() + "/slow"), 200); });
    handler.AwaitHeld(1);
    for (std::size_t i = 1; i < connections.size(); ++i) {
        EXPECT_EQ(connections[i]->Get(http.Origin() + "/quick"), 200) << "connection " << i;
        EXPECT_EQ(connections[i]->Opened(), 0) << "connection " << i;
    }
    EXPECT_EQ(handler.finished, 0);
    handler.Release();
    slow.join();
}

// Stopping waits for the requests that workers are answering, so none is cut off half done.
TEST(HttpServerTest, StoppingLetsTheRequestsInProgressFinish) {
    HeldRequests handler;
    auto http = std::make_unique<HttpServer>(ListenOptions{.threads = 2},
                                             [&](const HttpRequest& request) { return handler.Answer(request); });
    std::thread first([&] { testing_support::Fetch(http->Origin() + "/slow"); });
    std::thread second([&] { testing_support::Fetch(http->Origin() + "/slow"); });
    handler.AwaitHeld(2);
    std::thread stop([&] { http.reset(); });
    handler.Release();
    stop.join();
    EXPECT_EQ(handler.finished, 2);
    first.join();
    second.join();
}

// A reply with a hold leaves only once the hold sends it, as the hold left it, from whichever thread; its worker
// answers other requests meanwhile, and stopping the server waits for the reply to leave.
TEST(HttpServerTest, AHeldReplyLeavesWhenItsHoldSendsItAndItsWorkerGoesOn) {
    std::mutex mutex;
    std::condition_variable holding;
    std::vector<std::pair<HttpReply*, std::function<void()>>> held;
    auto http = std::make_unique<HttpServer>(ListenOptions{.threads = 1}, [&](const HttpRequest& request) {
        HttpReply reply{200, R"({"ok":true})"};
        if (request.path == "/held")
            reply.hold = [&](HttpReply& kept, std::function<void()> send) {
                const std::lock_guard lock(mutex);
                held.emplace_back(&kept, std::move(send));
                holding.notify_all();
            };
        return reply;
    });
    const auto awaitHeld = [&](std::size_t count) {
        std::unique_lock lock(mutex);
        return holding.wait_for(lock, std::chrono::seconds(10), [&] { return held.size() >= count; });
    };
    std::atomic<bool> firstAnswered{false};
    testing_support::LoopbackReply first;
    std::thread waiting([&] {
        first = testing_support::Fetch(http->Origin() + "/held");
        firstAnswered = true;
    });
    ASSERT_TRUE(awaitHeld(1));
    EXPECT_EQ(testing_support::Fetch(http->Origin() + "/quick").status, 200) << "the one worker went on";
    EXPECT_FALSE(firstAnswered);
    std::thread([&] {
        *held[0].first = HttpReply{503, R"({"ok":false})"};
        held[0].second();
    }).join();
    waiting.join();
    EXPECT_EQ(first.status, 503);
    EXPECT_EQ(first.body, R"({"ok":false})");

    testing_support::LoopbackReply second;
    std::thread again([&] { second = testing_support::Fetch(http->Origin() + "/held"); });
    ASSERT_TRUE(awaitHeld(2));
    std::atomic<bool> stopped{false};
    std::thread stop([&] {
        http.reset();
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stopped) << "stopped with a reply still held";
    held[1].second();
    stop.join();
    again.join();
    EXPECT_EQ(second.status, 200);
}

// A raw client socket from a chosen loopback address, for callers that misbehave on purpose.
class RawConnection {
public:
    RawConnection(std::uint16_t port, const char* from = "127.0.0.1") : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Send(const std::string& text) {
        return connected_ &&
               ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    // What the server sent until it closed the connection or, after `waitMs`, has said nothing more.
    std::string Received(int waitMs = 5000) {
        std::string got;
        pollfd ready{socket_, POLLIN, 0};
        while (::poll(&ready, 1, waitMs) == 1) {
            char buffer[4096];
            const auto n = ::recv(socket_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
            waitMs = 100;
        }
        return got;
    }
    // The status line of the answer; empty when the server closed the connection without one.
    std::string StatusLine(int waitMs = 5000) {
        const std::string got = Received(waitMs);
        return got.substr(0, got.find("\r\n"));
    }
    // True once the server has closed its side (read returns the end, or the connection was reset).
    bool ClosedWithin(int waitMs) {
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) != 1) return false;
        char byte;
        return ::recv(socket_, &byte, 1, MSG_PEEK) <= 0;
    }

private:
    int socket_;
    bool connected_ = false;
};

std::unique_ptr<HttpServer> Answering(ListenOptions options) {
    return std::make_unique<HttpServer>(options, [](const HttpRequest& request) {
        return HttpReply{200,
                         R"({"peer":")" + request.peer + R"(","query":)" + std::to_string(request.query.size()) + "}"};
    });
}

// A query of more parameters than the server takes gets 414, where it used to exhaust the connection's memory and
// get no answer at all; a long query that stays within the count, and the requests after it, are answered.
TEST(HttpServerTest, TooManyQueryParametersAre414AndTheServerGoesOn) {
    const auto http = Answering({.maxQueryParameters = 100});
    const auto query = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i ? "&p" : "?p") + std::to_string(i) + "=1";
        return text;
    };
    for (const auto& [count, status] :
         std::vector<std::pair<int, long>>{{100, 200}, {101, 414}, {600, 414}, {5000, 414}}) {
        const auto reply = testing_support::Fetch(http->Origin() + "/time" + query(count));
        EXPECT_EQ(reply.status, status) << count << " parameters";
        if (status == 200) EXPECT_NE(reply.body.find("\"query\":100"), std::string::npos) << reply.body;
    }
    RawConnection heads(http->Port());
    std::string many = "GET /time HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 2000; ++i) many += "X-" + std::to_string(i) + ": v\r\n";
    ASSERT_TRUE(heads.Send(many + "\r\n"));
    EXPECT_EQ(heads.StatusLine(), "HTTP/1.1 431 Request Header Fields Too Large");
    EXPECT_EQ(testing_support::Fetch(http->Origin() + "/time?a=1").status, 200);
}

// A body announced larger than the server takes is refused at its head, before any of it is sent, also to a
// client that waits to be told to continue; a body within the limit on the same server is read and answered.
TEST(HttpServerTest, ABodyAnnouncedTooLargeIsRefusedBeforeItIsSent) {
    const auto http = Answering({.maxBody = 1000, .bodySeconds = 30});
    for (const std::string expect : {"", "Expect: 100-continue\r\n"}) {
        RawConnection big(http->Port());
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(big.Send("POST /time HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n" + expect + "\r\n"));
        const std::string reply = big.Received();
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 413")) << expect << reply;
        EXPECT_NE(reply.find("The request is too large."), std::string::npos) << reply;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    RawConnection fits(http->Port());
    ASSERT_TRUE(fits.Send("POST /time HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                          std::string(1000, 'x')));
    EXPECT_TRUE(fits.Received().starts_with("HTTP/1.1 200 OK"));
}

// One address holds its share of the connections and no more; another address is still answered, and sees its
// own address in the request.
TEST(HttpServerTest, OneAddressCannotTakeEveryConnection) {
    const auto http = Answering({.connections = 12, .connectionsPerAddress = 4});
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 20; ++i) idle.push_back(std::make_unique<RawConnection>(http->Port()));
    int open = 0;
    for (auto& connection : idle) open += connection->ClosedWithin(200) ? 0 : 1;
    EXPECT_EQ(open, 4);
    RawConnection other(http->Port(), "127.0.0.2");
    ASSERT_TRUE(other.Send("GET /time HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string reply = other.Received();
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK")) << reply;
    EXPECT_NE(reply.find("\"peer\":\"127.0.0.2\""), std::string::npos) << reply;
    idle.clear();  // the server notices the closes in its own time
    std::string again;
    for (int attempt = 0; attempt < 40 && again.empty(); ++attempt) {
        RawConnection connection(http->Port());
        if (connection.Send("GET /time HTTP/1.1\r\nHost: x\r\n\r\n")) again = connection.StatusLine(500);
        if (again.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(again, "HTTP/1.1 200 OK") << "the address's share is free again";
}

// A head that trickles in, a header line now and then, is cut off at its deadline; one sent in time is answered,
// and so is the next request on a connection kept open.
TEST(HttpServerTest, ARequestHeadHasATotalDeadline) {
    const auto http = Answering({.headSeconds = 1});
    RawConnection drip(http->Port());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(drip.Send("GET /time HTTP/1.1\r\n"));
    bool closed = false;
    for (int line = 0; line < 20 && !closed; ++line) {
        drip.Send("X-Drip: " + std::to_string(line) + "\r\n");
        closed = drip.ClosedWithin(250);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    RawConnection kept(http->Port());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(kept.Send("GET /time HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_EQ(kept.StatusLine(), "HTTP/1.1 200 OK") << "round " << round;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
}

}  // namespace
}  // namespace server
