#include "LoopbackClient.h"
#include "server/HttpServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

}  // namespace
}  // namespace server
