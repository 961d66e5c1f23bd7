#pragma once
// Asynchronous HTTP over libcurl's multi interface. Starting a request never blocks; the frame loop polls every
// transfer once a frame and completions happen there, on the main thread. Many requests may be in flight.
//
// Every request has a whole-request time-out and a cap on the reply's size, checked while receiving. Status 0
// means no response (refused, time-out, cancelled, too large, network failure); bodies of 4xx and 5xx replies are
// kept; bodies are bytes. Plain HTTP is allowed to this machine only (127.0.0.0/8, ::1, localhost); every other
// host needs HTTPS with a verified certificate. Redirects are not followed.
//
//     const auto reply = co_await engine::Http::Fetch({.method = "POST", .url = url, .body = json});
//
// Stopping the routine destroys the call, which cancels the transfer.

#include "base/Routine.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;  // sent when not empty, or always for POST, PUT and PATCH
    double timeoutSeconds = 30;
    std::size_t maxReplyBytes = 32u << 20;
};

struct HttpResponse {
    long status = 0;  // 0: no response
    std::string body;
    HttpHeaders headers;  // names in lower case
    std::string error;    // why there is no (whole) response; empty on a response
    bool timedOut = false;
    bool cancelled = false;
    bool tooLarge = false;

    bool Ok() const { return status >= 200 && status < 300; }
    // The first header of that name (any case), or empty.
    std::string Header(std::string_view name) const;
};

namespace http_detail {
struct Transfer;
}

// One request in flight. Move-only; destroying it cancels the transfer when it has not finished.
class HttpCall {
public:
    HttpCall() = default;
    explicit HttpCall(std::shared_ptr<http_detail::Transfer> transfer) : transfer_(std::move(transfer)) {}
    HttpCall(HttpCall&&) noexcept = default;
    HttpCall& operator=(HttpCall&& other) noexcept;
    HttpCall(const HttpCall&) = delete;
    HttpCall& operator=(const HttpCall&) = delete;
    ~HttpCall() { Cancel(); }

    bool Done() const;
    const HttpResponse& Response() const;
    HttpResponse TakeResponse();
    // Ends the transfer now; the response becomes status 0, cancelled.
    void Cancel();
    // Bytes received so far.
    std::size_t Received() const;
    // A wait that a routine can co_await until the call is done.
    base::Wait Wait() const;

private:
    std::shared_ptr<http_detail::Transfer> transfer_;
};

class Http {
public:
    // Sends at once; the call ends only in a later Poll, never inside Start.
    static HttpCall Start(HttpRequest request);
    static base::Task<HttpResponse> Fetch(HttpRequest request);
    // Moves every transfer on and finishes those that ended; the frame loop calls it once a frame.
    static void Poll();
    static std::size_t InFlight();
    // Whether a URL may be requested: http(s) only, plain HTTP to loopback only.
    static bool Allowed(std::string_view url, std::string* why = nullptr);
};

}  // namespace engine
