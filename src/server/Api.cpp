#include "server/Api.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/Time.h"
#include "server/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

namespace server {

double ServerClock::Now() const {
    const double fixed = fixed_.load();
    return fixed > 0 ? fixed : base::UnixNow() + skipped_.load();
}

void ServerClock::Skip(double seconds) {
    if (fixed_.load() > 0) fixed_ = fixed_.load() + seconds;
    else skipped_ = skipped_.load() + seconds;
}

namespace {

struct Refused {
    bool ok = false;
    std::string error;
    JSON_FIELDS(ok, error);
};

// A write that the disk could not take (full, over a quota, failing). The transaction was rolled back, or its
// commit may not be on disk yet; either way the client keeps its action and sends it again, so the answer is a
// server failure that asks for a retry, never a refusal that would make the client drop the action.
bool StorageFailed(const std::exception& failure) {
    if (dynamic_cast<const base::IoError*>(&failure)) return true;
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&failure);
    return sqlite && (sqlite->getErrorCode() == SQLITE_FULL || sqlite->getErrorCode() == SQLITE_IOERR);
}

constexpr std::string_view kStorageFailed = "The server cannot store anything right now. Please try again later.";
constexpr std::string_view kOutdatedContent = "New game content is ready. Your game resources are updating.";

// Paths that answer whatever catalogue the client holds: the download itself, and the sign-in, profile, clock and
// settlement calls that run beside it at start-up (the settlement is decided by the server's own catalogue).
bool AnswersAnyContent(std::string_view path) {
    constexpr std::array<std::string_view, 5> kPaths = {"/content", "/auth/", "/profile", "/time", "/tallory"};
    return std::any_of(kPaths.begin(), kPaths.end(), [&](std::string_view start) { return path.starts_with(start); });
}

// The client names a catalogue older than `offered`; a client that names none (or nothing readable) is not asked.
bool OlderContent(const HttpRequest& request, int offered) {
    const std::string_view header = request.Header("x-quillmoor-content");
    int revision = 0;
    const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), revision);
    return !header.empty() && error == std::errc{} && end == header.data() + header.size() && revision < offered;
}

}  // namespace

namespace {

// The reply in place of a held one whose posted write threw (`ran` false) or whose sync failed, as the route table
// answers a handler that threw the same.
HttpReply Failed(const std::exception_ptr& failure, bool ran, const std::string& method, const std::string& path) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& refusal) {
        if (!ran) return Refusal(refusal.status, refusal.what());
    } catch (const std::exception& e) {
        base::LogError("{} {}: {}", method, path, e.what());
        // The commit may not be on disk: the client sends the request again, and its nonce tells whether it was
        // applied.
        if (!ran && !StorageFailed(e))
            return {500, R"({"ok":false,"error":"The server could not complete this request."})"};
    } catch (...) {
        base::LogError("{} {}: the write failed", method, path);
    }
    return Refusal(503, kStorageFailed);
}

}  // namespace

HttpReply Refusal(int status, std::string_view error) { return Reply(Refused{false, std::string(error)}, status); }

void Api::Get(std::string path, Access access, ApiHandler handler) {
    routes_[{"GET", std::move(path)}] = {access, std::move(handler)};
}

void Api::Post(std::string path, Access access, ApiHandler handler) {
    routes_[{"POST", std::move(path)}] = {access, std::move(handler)};
}

void Api::GetUnder(std::string prefix, Access access, ApiHandler handler) {
    prefixes_[{"GET", std::move(prefix)}] = {access, std::move(handler)};
}

void Api::PostUnder(std::string prefix, Access access, ApiHandler handler) {
    prefixes_[{"POST", std::move(prefix)}] = {access, std::move(handler)};
}

void Api::Page(std::string path, std::string contentType, std::string body) {
    pages_[std::move(path)] = {200, std::move(body), std::move(contentType)};
}

int Api::AccountOf(const HttpRequest& request, std::string& tokenHash) const {
    const auto authorization = request.Header("authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (!authorization.starts_with(kBearer)) return 0;
    const auto token = authorization.substr(kBearer.size());
    if (token.empty() || token.size() > 200) return 0;
    tokenHash = base::Sha256Hex(token);
    auto query = Store::Prepare(store_.Db(), "SELECT account FROM tokens WHERE hash = ?");
    query->bind(1, tokenHash);
    return query->executeStep() ? query->getColumn(0).getInt() : 0;
}

HttpReply Api::Dispatch(const HttpRequest& request) const {
    if (const auto page = pages_.find(request.path); page != pages_.end() && request.method == "GET")
        return page->second;
    if (!request.path.starts_with(kApiBase)) return Refusal(404, "There is nothing here.");
    const std::string path = request.path.substr(kApiBase.size());
    if (request.method != "GET" && request.method != "POST") return Refusal(405, "Only GET and POST are used.");
    const Route* route = nullptr;
    std::string rest;
    if (const auto exact = routes_.find({request.method, path}); exact != routes_.end()) route = &exact->second;
    for (const auto& [key, candidate] : prefixes_)
        if (!route && key.first == request.method && path.starts_with(key.second) && path.size() > key.second.size()) {
            route = &candidate;
            rest = path.substr(key.second.size());
        }
    if (!route) return Refusal(404, "There is nothing here.");

    std::string tokenHash;
    const int account = AccountOf(request, tokenHash);
    if (route->access == Access::SignedIn && account <= 0) return Refusal(401, "Please sign in again.");
    if (contentRevision_ > 0 && !AnswersAnyContent(path) && OlderContent(request, contentRevision_))
        return Refusal(426, kOutdatedContent);
    try {
        return route->handler(Call{request, account, tokenHash, clock_.Now(), std::move(rest)});
    } catch (const ApiError& refusal) {
        return Refusal(refusal.status, refusal.what());
    } catch (const std::exception& failure) {
        if (!StorageFailed(failure)) throw;
        base::LogError("{} {}: {}", request.method, request.path, failure.what());
        return Refusal(503, kStorageFailed);
    }
}

std::vector<std::pair<std::string, std::string>> Api::Routes() const {
    std::vector<std::pair<std::string, std::string>> list;
    list.reserve(routes_.size() + prefixes_.size());
    for (const auto& [key, route] : routes_) list.push_back(key);
    for (const auto& [key, route] : prefixes_) list.emplace_back(key.first, key.second + "1");
    return list;
}

HttpReply Api::Handle(const HttpRequest& request) const {
    HttpReply reply = HandleHeld(request);
    AwaitHold(reply);
    return reply;
}

HttpReply Api::HandleHeld(const HttpRequest& request) const {
    const auto started = std::chrono::steady_clock::now();
    const Store::Deferral deferral(store_);
    HttpReply reply = Dispatch(request);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    base::LogInfo("{} {} {} {:.1f} ms", request.method, request.path, reply.status, ms);
    const auto held = deferral.Take();
    if (held.Empty()) return reply;
    reply.hold = [&store = store_, held, own = std::move(reply.hold), method = request.method, path = request.path](
                     HttpReply& kept, std::function<void()> send) {
        store.WhenDurable(held,
                          [&kept, send = std::move(send), own, method, path](std::exception_ptr failure, bool ran) {
                              if (failure) {
                                  kept = Failed(failure, ran, method, path);
                                  send();
                              } else if (own) {
                                  own(kept, send);  // the handler's own hold
                              } else {
                                  send();
                              }
                          });
    };
    return reply;
}

}  // namespace server
