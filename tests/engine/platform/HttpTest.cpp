/*
 * Checks the HTTP client against a small server inside the test program. A test starts a call and
 * polls it to its end on its own thread, while the server answers from threads of its own. The
 * path of the URL picks the server's behaviour, from plain statuses to replies that come late or
 * have no end. The last test leads the same calls through a routine, where stopping the routine
 * must release its request.
 */
#include "base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// A small loopback server for the tests: one thread per connection, so a slow reply holds up nothing else.
class LoopbackServer {
public:
    LoopbackServer() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, so runs side by side do not collide; the
        // chosen one is read back from the daemon below.
        address.sin_port = 0;
        daemon_ = MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr,
                                   nullptr, &LoopbackServer::Handle, this, MHD_OPTION_SOCK_ADDR, &address,
                                   MHD_OPTION_END);
        if (daemon_) port_ = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT)->port;
    }
    ~LoopbackServer() {
        // The flag is raised first, because stopping the daemon waits for its connection threads
        // and one of them may still be sleeping in /slow.
        stopping_ = true;
        if (daemon_) MHD_stop_daemon(daemon_);
    }
    bool Running() const { return daemon_ != nullptr; }
    std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }

private:
    struct Upload {
        std::string body;
    };

    // MUST_COPY has the library take its own copy of the body, so callers may pass a temporary.
    // Destroying the response gives up only this function's hold on it; the queued reply keeps its
    // own.
    static MHD_Result Reply(MHD_Connection* connection, unsigned status, const std::string& body) {
        MHD_Response* response =
            MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
        MHD_add_response_header(response, "X-Served-By", "loopback");
        const auto result = MHD_queue_response(connection, status, response);
        MHD_destroy_response(response);
        return result;
    }

    // Fills whatever room it is given and never signals an end, so the reply lasts until the
    // connection is closed.
    static ssize_t Endless(void*, uint64_t, char* buffer, size_t max) {
        std::memset(buffer, 'y', max);
        return static_cast<ssize_t>(max);
    }

    // The library calls this several times for one request: first with no state, then once for
    // each part of the body, and last with a size of zero, when the reply is due. A body of two
    // parts makes four calls, with the Upload carrying the text between them.
    static MHD_Result Handle(void* self, MHD_Connection* connection, const char* url, const char* method,
                             const char*, const char* data, size_t* size, void** state) {
        auto& server = *static_cast<LoopbackServer*>(self);
        if (!*state) {
            *state = new Upload;
            return MHD_YES;
        }
        auto* upload = static_cast<Upload*>(*state);
        if (*size) {
            upload->body.append(data, *size);
            *size = 0;
            return MHD_YES;
        }
        const std::string path(url), body = upload->body;
        delete upload;
        *state = nullptr;
        if (path.starts_with("/status/")) {
            const unsigned status = static_cast<unsigned>(std::stoul(path.substr(8)));
            return Reply(connection, status, status == 204 ? "" : "status " + path.substr(8));
        }
        if (path == "/slow") {
            // Waits up to 300 times 10 milliseconds, 3 seconds in all, in short sleeps so that the
            // destructor's flag is noticed soon.
            for (int i = 0; i < 300 && !server.stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return Reply(connection, 200, "late");
        }
        if (path == "/big") return Reply(connection, 200, std::string(1'000'000, 'x'));
        if (path == "/endless") {
            MHD_Response* response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &Endless, nullptr, nullptr);
            const auto result = MHD_queue_response(connection, 200, response);
            MHD_destroy_response(response);
            return result;
        }
        if (path == "/binary") {
            std::string bytes;
            // The first byte is zero, so a client that treated the body as a C string would lose
            // all of it.
            for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
            return Reply(connection, 200, bytes);
        }
        if (path == "/echo") {
            const char* header = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Test");
            return Reply(connection, 200, std::string(method) + "|" + (header ? header : "") + "|" + body);
        }
        return Reply(connection, 404, "no route");
    }

    MHD_Daemon* daemon_ = nullptr;
    std::uint16_t port_ = 0;
    // Written by the test's thread and read by the connection threads, hence atomic.
    std::atomic<bool> stopping_{false};
};

// A reply is taken in only by Poll, so sleeping alone would not finish a call. Returns false if
// the time runs out first.
bool PollUntilDone(const HttpCall& call, double seconds = 30) {  // generous: the suite runs on loaded machines
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!call.Done() && Clock::now() < end) {
        Http::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return call.Done();
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Running());
        base::Log::SetTerminal(false);
    }
    void TearDown() override { base::Log::SetTerminal(true); }
    HttpResponse Get(std::string path, HttpRequest request = {}) {
        request.url = server.Url(path);
        HttpCall call = Http::Start(std::move(request));
        EXPECT_TRUE(PollUntilDone(call)) << path;
        return call.TakeResponse();
    }
    LoopbackServer server;
};

TEST_F(HttpTest, StatusesAndBodiesComeBackAsTheServerSentThem) {
    for (const long status : {200L, 201L, 204L, 400L, 401L, 403L, 404L, 409L, 426L, 429L, 500L, 503L}) {
        const auto reply = Get("/status/" + std::to_string(status));
        EXPECT_EQ(reply.status, status);
        EXPECT_EQ(reply.body, status == 204 ? "" : "status " + std::to_string(status)) << "bodies of errors are kept";
        EXPECT_EQ(reply.Header("x-served-by"), "loopback");
        EXPECT_EQ(reply.Header("X-SERVED-BY"), "loopback");
        EXPECT_EQ(reply.Ok(), status < 300);
    }
    const auto binary = Get("/binary");
    ASSERT_EQ(binary.body.size(), 256u);
    // Plain char may be signed, where byte 200 would read as -56, so each one is compared as
    // unsigned.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(binary.body[static_cast<std::size_t>(i)]), i);
}

TEST_F(HttpTest, MethodsHeadersAndBodiesAreSent) {
    struct Case {
        const char* method;
        const char* body;
        const char* expected;
    };
    for (const Case c : {Case{"POST", "{\"a\":1}", "POST|yes|{\"a\":1}"}, Case{"PUT", "", "PUT|yes|"},
                         Case{"DELETE", "", "DELETE|yes|"}, Case{"GET", "", "GET|yes|"}}) {
        HttpRequest request{.method = c.method, .headers = {{"X-Test", "yes"}, {"Content-Type", "application/json"}},
                            .body = c.body};
        EXPECT_EQ(Get("/echo", request).body, c.expected) << c.method;
    }
    HttpRequest injected{.headers = {{"X-Test", "a\r\nX-Evil: 1"}}};
    // The empty middle field shows that the whole header was left out, not only the part after the
    // line break, while the request itself still went through.
    EXPECT_EQ(Get("/echo", injected).body, "GET||") << "a header with a line break is not sent";
}

TEST_F(HttpTest, ManyRequestsAreInFlightAtOnce) {
    std::vector<HttpCall> calls;
    // The statuses 200 to 223 all differ, so a reply handed to the wrong call would show.
    for (int i = 0; i < 24; ++i) calls.push_back(Http::Start({.url = server.Url("/status/" + std::to_string(200 + i))}));
    EXPECT_GE(Http::InFlight(), 1u);
    for (auto& call : calls) ASSERT_TRUE(PollUntilDone(call));
    for (int i = 0; i < 24; ++i) EXPECT_EQ(calls[static_cast<std::size_t>(i)].Response().status, 200 + i);
    EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, ACallEndsOnlyInAFramesPollHoweverQuicklyTheReplyCame) {
    HttpCall first = Http::Start({.url = server.Url("/status/200")});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reply is on this machine by now
    HttpCall second = Http::Start({.url = server.Url("/status/201")});
    EXPECT_FALSE(first.Done()) << "starting another call takes in no reply";
    EXPECT_FALSE(second.Done());
    ASSERT_TRUE(PollUntilDone(first));
    ASSERT_TRUE(PollUntilDone(second));
    EXPECT_EQ(second.Response().status, 201);
}

TEST_F(HttpTest, TheWholeRequestTimesOutWithStatusZero) {
    const auto start = Clock::now();
    // The server would answer after about 3 seconds; ending within 2 shows that the limit of 0.3
    // cut the call off.
    const auto reply = Get("/slow", {.timeoutSeconds = 0.3});
    EXPECT_EQ(reply.status, 0);
    EXPECT_TRUE(reply.timedOut);
    EXPECT_FALSE(reply.error.empty());
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
}

TEST_F(HttpTest, CancellingEndsTheTransferAtOnceAndDestroyingACallCancelsIt) {
    HttpCall call = Http::Start({.url = server.Url("/slow")});
    Http::Poll();
    EXPECT_FALSE(call.Done());
    call.Cancel();
    EXPECT_TRUE(call.Done());
    EXPECT_TRUE(call.Response().cancelled);
    EXPECT_EQ(call.Response().status, 0);
    {
        // The cancelled call above no longer counts, so this one makes 1, and leaving the block
        // destroys it.
        const HttpCall dropped = Http::Start({.url = server.Url("/slow")});
        EXPECT_EQ(Http::InFlight(), 1u);
    }
    EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, RepliesLargerThanTheCapAreRefusedWhileReceiving) {
    // One reply states its length of 1,000,000 in advance and the other states none, so the cap
    // must also hold when the client can only count what arrives.
    for (const char* path : {"/big", "/endless"}) {
        const auto reply = Get(path, {.maxReplyBytes = 100'000});
        EXPECT_EQ(reply.status, 0) << path;
        EXPECT_TRUE(reply.tooLarge) << path;
        EXPECT_TRUE(reply.body.empty());
    }
    EXPECT_EQ(Get("/big", {.maxReplyBytes = 2'000'000}).body.size(), 1'000'000u);
}

TEST_F(HttpTest, NoResponseIsStatusZeroAndOnlyLoopbackMayUsePlainHttp) {
    // Binding to port 0 gets a port that was free, and closing the socket before the request
    // starts leaves nobody listening there, so the connection should be refused.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int closedPort = ntohs(address.sin_port);
    ::close(probe);
    HttpCall refused = Http::Start({.url = "http://127.0.0.1:" + std::to_string(closedPort) + "/"});
    ASSERT_TRUE(PollUntilDone(refused));
    EXPECT_EQ(refused.Response().status, 0);
    EXPECT_FALSE(refused.Response().error.empty());

    struct Case {
        const char* url;
        bool allowed;
    };
    // An address elsewhere in the loopback block is allowed, while a host name that merely begins
    // with the loopback address is not, so comparing only the start of the host would let the
    // wrong one in.
    for (const Case c : {Case{"http://127.0.0.1:8080/quillmoor/api", true}, Case{"http://localhost/", true},
                         Case{"http://[::1]:9/", true}, Case{"http://127.4.5.6/", true},
                         Case{"https://game.example/quillmoor/api", true}, Case{"http://game.example/", false},
                         Case{"http://10.0.0.8/", false}, Case{"http://127.0.0.1.example/", false},
                         Case{"ftp://127.0.0.1/", false}, Case{"file:///etc/passwd", false}, Case{"not a url", false}})
        EXPECT_EQ(Http::Allowed(c.url), c.allowed) << c.url;
    HttpCall plain = Http::Start({.url = "http://game.example/"});
    EXPECT_TRUE(plain.Done()) << "a refused request ends at once, without any traffic";
    EXPECT_EQ(plain.Response().status, 0);
}

struct Client : Component {
    std::string got;
    bool finished = false;
    // The URL is taken by value because the routine outlives the expression that started it; a
    // reference to that temporary would be dead by a later resume.
    base::Routine Ask(std::string url) {
        const auto reply = co_await Http::Fetch({.url = std::move(url)});
        got = reply.body;
        finished = true;
    }
};

TEST_F(HttpTest, ARoutineAwaitsARequestAndStoppingItCancelsTheRequest) {
    Runtime runtime;
    Time::SetFixedStep(1.0 / 60);
    auto& client = runtime.CreateEntity("root").AddComponent<Client>();
    client.StartRoutine(client.Ask(server.Url("/status/200")));
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!client.finished && Clock::now() < end) {
        // Poll takes in the reply and RunFrame moves the runtime on, so the loop calls both.
        Http::Poll();
        runtime.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.got, "status 200");

    client.StartRoutine(client.Ask(server.Url("/slow")));
    // The request is in flight before any further frame has run, so StartRoutine carries the
    // routine up to its first wait.
    EXPECT_EQ(Http::InFlight(), 1u);
    client.StopAllRoutines();
    EXPECT_EQ(Http::InFlight(), 0u) << "the request is released with the routine";
    Time::SetFixedStep(0);
}

}  // namespace
}  // namespace engine
