#pragma once
// The one request shape of every server client: the API base plus a path, GET without a body and POST with one,
// JSON both ways, the build and content headers, a whole-request time-out, and the same order of steps when the
// reply arrives (offer the text to the settlement sync, ask for a content check on 426, drop stale replies, parse,
// judge success). What differs between clients is a `RequestRules` constant that the client declares:
//
//     constexpr RequestRules kRules{.timeout = 20.0, .contentCheck = ContentCheck::OnCurrentReplies};
//     const auto reply = co_await ApiRequest::Get<SentinelReply>(host, "/sentinels", kRules);
//     if (!reply.Succeeded()) { Status = reply.FailureText("Sentinels are unavailable."); co_return; }

#include "base/Json.h"
#include "base/Routine.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace online {

class GameHost;

enum class Authorization {
    Always,        // "Bearer " and the token captured at the start, also when it is empty
    WhenSignedIn,  // only with a token (the account client)
    Never,         // content downloads and the release feed
};

// Whether a reply with status 426 (the content catalogue is out of date) asks for a content check. A 426 is always
// a failed reply, so "on failures of current replies" is the same as "on current replies".
enum class ContentCheck {
    Never,
    OnEveryReply,
    OnCurrentReplies,  // only replies that passed the stale test
};

enum class Staleness {
    TokenOrAccount,  // the token or the root's account changed
    TokenOnly,       // the account client: only the token counts
    AccountOnly,     // reports: only the account counts
    Never,           // not account-bound (content)
};

struct RequestRules {
    double timeout = 20;
    Authorization authorization = Authorization::Always;
    bool contentHeader = true;
    ContentCheck contentCheck = ContentCheck::OnEveryReply;
    Staleness staleness = Staleness::TokenOrAccount;
    bool offerToSettlement = true;  // hand the reply text to the settlement sync first
    bool needsOk = true;            // success needs the reply's `ok`
    std::size_t maxReplyBytes = 8u << 20;
};

// The outcome of one request, as every client reads it.
template <class T>
struct ApiReply {
    long status = 0;          // 0: no response
    std::string text;         // the body as received
    std::optional<T> record;  // the parsed reply; none when absent or not valid JSON for T
    bool stale = false;       // the account or token changed while it was in flight
    bool exchanged = false;   // a response arrived with a status below 400

    // The exchange worked, the reply parsed and (when the rules need it) its `ok` is true.
    bool Succeeded(const RequestRules& rules) const {
        if (stale || !exchanged || !record) return false;
        if constexpr (requires { record->ok; })
            return !rules.needsOk || record->ok;
        else
            return true;
    }
    // The reply's `error` when it carries one, else the client's own text.
    std::string FailureText(std::string_view fallback) const {
        if constexpr (requires { record->error; })
            if (record && !record->error.empty()) return record->error;
        return std::string(fallback);
    }
    // The record of a reply that succeeded. Otherwise none, and a current reply leaves its failure text in
    // `status`; a stale one, asked for an account that has gone, leaves `status` alone.
    std::optional<T> RecordOr(const RequestRules& rules, std::string& status, std::string_view fallback) {
        if (Succeeded(rules)) return std::move(record);
        if (!stale) status = FailureText(fallback);
        return std::nullopt;
    }
};

// What every request needs to know and to tell, wired by the root and the clients that own these duties.
struct RequestEnvironment {
    std::function<base::Wait()> ready;                      // the endpoint takes requests (a server starting)
    std::function<std::string()> endpoint;                  // the API base: origin + "/quillmoor/api"
    std::function<std::string()> token;                     // the account client's sign-in token
    std::function<int()> accountId;                         // the root's AccountId
    std::function<int()> contentRevision;                   // the active content catalogue's revision
    std::function<void(std::string_view)> settlementReply;  // the settlement sync's AcceptResponse
    std::function<void()> contentCheck;                     // RemoteContent.RequestUpdate
};

// The shared environment; the root fills it at start-up and tests fill it with fakes.
RequestEnvironment& Requests();

inline constexpr std::string_view kClientBuild = "41";

// The raw request: sends, waits, offers the text to the settlement sync, asks for a content check, and tells
// whether the reply is stale. `body` empty means GET.
struct RawReply {
    long status = 0;
    std::string text;
    bool stale = false;
};
base::Task<RawReply> SendRequest(std::string path, std::optional<std::string> body, RequestRules rules);

// Typed requests over SendRequest.
template <class T>
base::Task<ApiReply<T>> Parse(base::Task<RawReply> sent) {
    RawReply raw = co_await std::move(sent);
    ApiReply<T> reply;
    reply.status = raw.status;
    reply.stale = raw.stale;
    reply.exchanged = raw.status > 0 && raw.status < 400;
    if (!raw.stale && !raw.text.empty()) reply.record = base::TryFromJson<T>(raw.text);
    reply.text = std::move(raw.text);
    co_return reply;
}

template <class T>
base::Task<ApiReply<T>> Get(std::string path, RequestRules rules) {
    return Parse<T>(SendRequest(std::move(path), std::nullopt, rules));
}

template <class T, class Body>
base::Task<ApiReply<T>> Post(std::string path, Body body, RequestRules rules) {
    return Parse<T>(SendRequest(std::move(path), base::ToJson(body), rules));
}

// A POST of the body when there is one, a GET when there is none.
template <class T, class Body>
base::Task<ApiReply<T>> PostOrGet(std::string path, std::optional<Body> body, RequestRules rules) {
    std::optional<std::string> json;
    if (body) json = base::ToJson(*body);
    return Parse<T>(SendRequest(std::move(path), std::move(json), rules));
}

// Standard URI data escaping of free text in a query.
std::string EscapeQuery(std::string_view text);

}  // namespace online
