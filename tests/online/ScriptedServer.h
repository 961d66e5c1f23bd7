#pragma once
// A tiny loopback HTTP responder that answers each request with the next scripted status and body (or holds it
// unanswered, for time-outs), and records what it received. One request a connection.
//
// A server given a scope scripts only the paths below it ("/world" takes "/world" and "/world/daily"): a request
// for any other path, such as the chat poll of a signed-in fixture, is refused with 503 and neither takes a
// scripted reply nor shows in `Received`. The other clients' timers then cannot steal a test's replies.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct ScriptedReply {
    long status = 200;
    std::string body = "{}";
    bool hold = false;  // never answer: the client's time-out ends it
};

struct ReceivedRequest {
    std::string head;  // request line and headers
    std::string body;
};

class ScriptedServer {
public:
    // Paths are below the API base and without the query; an empty scope scripts every path.
    explicit ScriptedServer(std::vector<std::string> scope = {}) : scope_(std::move(scope)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer() {
        stop_ = true;
        thread_.join();
        for (const int held : held_) ::close(held);
        ::close(listener_);
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Script(ScriptedReply reply) {
        const std::lock_guard lock(mutex_);
        script_.push_back(std::move(reply));
    }
    std::vector<ReceivedRequest> Received() {
        const std::lock_guard lock(mutex_);
        return received_;
    }

private:
    static constexpr std::string_view kApiBase = "/quillmoor/api";

    bool InScope(std::string_view head) const {
        if (scope_.empty()) return true;
        const auto start = head.find(' ') + 1;
        auto path = head.substr(start, head.find_first_of(" ?", start) - start);
        if (path.starts_with(kApiBase)) path.remove_prefix(kApiBase.size());
        for (const std::string_view prefix : scope_)
            if (path == prefix || (path.starts_with(prefix) && path.substr(prefix.size()).starts_with('/'))) return true;
        return false;
    }
    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection >= 0) Answer(connection);
        }
    }
    void Answer(int connection) {
        ReceivedRequest request;
        std::string data;
        char buffer[4096];
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::size_t headEnd = std::string::npos, wanted = 0;
        while (std::chrono::steady_clock::now() < end) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) continue;
            const auto got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            data.append(buffer, static_cast<std::size_t>(got));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                request.head = data.substr(0, headEnd);
                for (const char* name : {"Content-Length: ", "content-length: "})
                    if (const auto at = request.head.find(name); at != std::string::npos)
                        wanted = std::stoul(request.head.substr(at + std::string_view(name).size()));
            }
            if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        }
        if (headEnd != std::string::npos) request.body = data.substr(headEnd + 4);
        ScriptedReply reply;
        if (!InScope(request.head)) {
            reply = {.status = 503, .body = R"({"ok":false,"error":"Not scripted."})"};
        } else {
            const std::lock_guard lock(mutex_);
            received_.push_back(request);
            if (!script_.empty()) {
                reply = script_.front();
                script_.pop_front();
            }
        }
        if (reply.hold) {
            held_.push_back(connection);
            return;
        }
        const std::string text = "HTTP/1.1 " + std::to_string(reply.status) +
                                 " Scripted\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
        ::send(connection, text.data(), text.size(), MSG_NOSIGNAL);
        ::close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<std::string> scope_;
    std::mutex mutex_;
    std::deque<ScriptedReply> script_;
    std::vector<ReceivedRequest> received_;
    std::vector<int> held_;
};

}  // namespace testing_support
