/*
 * Wraps curl's multi interface so that requests run side by side without blocking the caller.
 * `Start` checks the address, builds a `Transfer`, hands it to the one `Multi` and returns an
 * `HttpCall` that shares it. `OnHeader` and `OnBody` fill the response whenever curl is driven,
 * and `Poll` turns curl's end messages into finished calls. A transfer ends by `Finish`, by
 * `Cancel` or as `Refused` before it began; each way sets `done`, which `HttpCall::Done` and
 * `Wait` look at. Nothing here takes a lock, so all calls belong on one thread.
 */
#include "engine/platform/Http.h"

#include "base/Log.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace engine {
namespace http_detail {

// Shared by the caller's `HttpCall`, the running list and any pending wait. Curl holds raw
// pointers into it (the body, the error buffer, the callbacks' user pointer), so it must neither
// move nor die while `easy` is attached.
struct Transfer {
    HttpRequest request;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool done = false;
    // Tells a stop by our own size cap from any other write error, which curl reports with the
    // same code.
    bool overflow = false;

    // Frees the list only here because curl reads it for as long as the easy handle lives; the
    // handle itself is released in `Multi::Detach`, which must take it off the multi handle first.
    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
    }
};

}  // namespace http_detail

namespace {

using http_detail::Transfer;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

class Multi {
public:
    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
    }
    ~Multi() {
        for (const auto& transfer : running_) Detach(*transfer);
        curl_multi_cleanup(multi_);
    }

    void Add(const std::shared_ptr<Transfer>& transfer) {
        curl_multi_add_handle(multi_, transfer->easy);
        running_.push_back(transfer);
    }

    void Finish(Transfer& transfer, CURLcode code) {
        auto& r = transfer.response;
        if (code == CURLE_OK) {
            // A 404 or 500 also arrives here with its body, for curl counts a complete reply as
            // success unless told to fail on such codes.
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &r.status);
        } else {
            r.status = 0;
            r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            // Two ways to be too large: `OnBody` counted past the cap, or curl saw an announced
            // length above it and stopped by itself.
            r.tooLarge = transfer.overflow || code == CURLE_FILESIZE_EXCEEDED;
            if (r.tooLarge)
                r.error = "The reply is larger than " + std::to_string(transfer.request.maxReplyBytes) + " bytes";
            else r.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
            // A partial body is dropped, so that a caller cannot mistake it for a whole one.
            r.body.clear();
        }
        Detach(transfer);
    }

    void Cancel(Transfer& transfer) {
        if (transfer.done) return;
        auto& r = transfer.response;
        r = {};
        r.cancelled = true;
        r.error = "Cancelled";
        Detach(transfer);
    }

    // Moves every transfer on without finishing any: what ended is collected by the next Poll.
    void Perform() {
        int still = 0;
        curl_multi_perform(multi_, &still);
    }

    void Poll() {
        Perform();
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto it = std::find_if(running_.begin(), running_.end(),
                                         [&](const auto& t) { return t->easy == message->easy_handle; });
            if (it == running_.end()) continue;
            const auto transfer = *it;  // Finish removes it from the list
            // The result goes in by value: taking the handle off the multi handle invalidates
            // `message`.
            Finish(*transfer, message->data.result);
        }
    }

    std::size_t InFlight() const { return running_.size(); }

private:
    // Releases the handle in the order curl needs: off the multi handle, then cleaned up. Erasing
    // comes last because the list may hold the final reference to `transfer`, which must not be
    // touched afterwards.
    void Detach(Transfer& transfer) {
        if (transfer.easy) {
            curl_multi_remove_handle(multi_, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        transfer.done = true;
        std::erase_if(running_, [&](const auto& t) { return t.get() == &transfer; });
    }

    CURLM* multi_ = nullptr;
    std::vector<std::shared_ptr<Transfer>> running_;
};

Multi& multi() {
    static Multi instance;
    return instance;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // With a cap of 100 and 90 bytes held, a chunk of 20 makes 110 and stops the transfer, while
    // one of 10 just fits.
    if (transfer.response.body.size() + bytes > transfer.request.maxReplyBytes) {
        transfer.overflow = true;
        return 0;  // ends the transfer with a write error
    }
    transfer.response.body.append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Curl passes one header line without a terminating zero, so its length must be used.
    // "Content-Type: text/html\r\n" is stored as "content-type" and "text/html"; a line without a
    // colon, such as the closing blank one, adds nothing.
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) transfer.response.headers.clear();  // a new response (after 100 Continue)
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        auto value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        transfer.response.headers.emplace_back(Lower(line.substr(0, colon)), std::string(value));
    }
    return bytes;
}

bool IsLoopback(std::string host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const auto lower = Lower(host);
    if (lower == "localhost" || lower.ends_with(".localhost")) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::shared_ptr<Transfer> Refused(HttpRequest request, std::string why) {
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->response.error = std::move(why);
    transfer->done = true;
    return transfer;
}

// The address, limits, certificate checks and callbacks of a transfer.
void SetTransferOptions(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const HttpRequest& r = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // `Allowed` looked at the first address only; a 3xx reply therefore comes back to the caller
    // as it is.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // For curl a time-out of 0 means that none was set, so zero or negative seconds become 1 ms
    // instead: 2.5 s gives 2500, 0 gives 1.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, r.timeoutSeconds) * 1000));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(0.001, r.timeoutSeconds) * 1000));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
}

// The method, in capitals, and the body it sends; the request keeps the body alive while the transfer runs.
void SetMethod(CURL* easy, const HttpRequest& r) {
    std::string method = r.method;
    for (auto& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool sendsBody = !r.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
    if (method == "HEAD") curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (sendsBody) {
        // The explicit size lets a body hold zero bytes; curl keeps only the pointer, so `r.body`
        // must stay unchanged until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    }
    // Setting a body makes curl send a POST, so PUT or PATCH needs its name put over it; a DELETE
    // without a body changes just the name of a plain request.
    if (method != "GET" && method != "HEAD" && !(method == "POST" && sendsBody))
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
}

// No "Expect: 100-continue" pause before bodies; the caller's headers come last and win. A header that could
// smuggle another one in is left out.
void SetHeaders(Transfer& transfer) {
    // A name with nothing after the colon tells curl to leave out the header it would add itself.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    for (const auto& [name, value] : transfer.request.headers) {
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            base::LogWarning("HTTP header {} refused: it holds a line break or a colon in its name", name);
            continue;
        }
        transfer.headers = curl_slist_append(transfer.headers, std::string(name).append(": ").append(value).c_str());
    }
    curl_easy_setopt(transfer.easy, CURLOPT_HTTPHEADER, transfer.headers);
}

}  // namespace

std::string HttpResponse::Header(std::string_view name) const {
    const auto wanted = Lower(name);
    for (const auto& [key, value] : headers)
        if (key == wanted) return value;
    return {};
}

bool Http::Allowed(std::string_view url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    CURLU* parsed = curl_url();
    const std::string text(url);
    // Curl's own parser decides, so the check and the later request read the host alike. An
    // address without a scheme fails here.
    if (curl_url_set(parsed, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        curl_url_cleanup(parsed);
        return refuse("The address is not a valid URL");
    }
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    const std::string schemeText = scheme ? Lower(scheme) : "", hostText = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    if (schemeText == "https") return true;
    if (schemeText != "http") return refuse("Only http and https addresses can be requested");
    if (!IsLoopback(hostText)) return refuse("Plain HTTP is allowed to this machine only; use HTTPS");
    return true;
}

HttpCall Http::Start(HttpRequest request) {
    std::string why;
    if (!Allowed(request.url, &why)) {
        base::LogWarning("HTTP request refused: {}", why);
        return HttpCall(Refused(std::move(request), std::move(why)));
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    multi();  // curl's global set-up comes first
    CURL* easy = curl_easy_init();
    if (!easy) return HttpCall(Refused(std::move(transfer->request), "The HTTP client could not start a request"));
    transfer->easy = easy;
    SetTransferOptions(*transfer);
    SetMethod(easy, transfer->request);
    SetHeaders(*transfer);
    multi().Add(transfer);
    // Starts connecting now rather than at the next frame; a reply is only ever taken in by the frame's Poll, so no
    // call ends inside the code that started it, however quickly this machine answers.
    multi().Perform();
    return HttpCall(std::move(transfer));
}

base::Task<HttpResponse> Http::Fetch(HttpRequest request) {
    HttpCall call = Start(std::move(request));
    co_await call.Wait();
    co_return call.TakeResponse();
}

void Http::Poll() { multi().Poll(); }
std::size_t Http::InFlight() { return multi().InFlight(); }

HttpCall& HttpCall::operator=(HttpCall&& other) noexcept {
    if (this != &other) {
        Cancel();
        transfer_ = std::move(other.transfer_);
    }
    return *this;
}

bool HttpCall::Done() const { return !transfer_ || transfer_->done; }

const HttpResponse& HttpCall::Response() const {
    static const HttpResponse none{.error = "No request"};
    return transfer_ ? transfer_->response : none;
}

// Moves the body and headers out, so it is meant to be called once, after `Done`; with no request
// it gives the "No request" answer.
HttpResponse HttpCall::TakeResponse() {
    if (!transfer_) return Response();
    return std::move(transfer_->response);
}

void HttpCall::Cancel() {
    if (transfer_ && !transfer_->done) multi().Cancel(*transfer_);
}

std::size_t HttpCall::Received() const { return transfer_ ? transfer_->response.body.size() : 0; }

// The wait keeps its own reference to the transfer, so it stays valid if the `HttpCall` is moved
// or destroyed; destroying cancels, which sets `done` and ends the wait.
base::Wait HttpCall::Wait() const {
    return base::Wait(
        base::WaitPhase::Update,
        [transfer = transfer_]() -> std::optional<bool> {
            if (!transfer || transfer->done) return true;
            return std::nullopt;
        },
        true);
}

}  // namespace engine
