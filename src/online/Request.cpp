/*
 * Sends one HTTP request with values read from the shared environment's hooks and reports whether
 * its reply still belongs to the same session. The token and account are captured before the send
 * and compared with fresh values after the reply. The hooks run in between, so their order decides
 * what counts as stale. Parsing and judging success are left to the typed wrappers.
 */
#include "online/Request.h"

#include "engine/platform/Http.h"

#include <fmt/format.h>

namespace online {

RequestEnvironment& Requests() {
    // Created on the first call and kept until program exit, so the reference SendRequest holds
    // across its waits stays valid.
    static RequestEnvironment environment;
    return environment;
}

namespace {

template <class T>
T Ask(const std::function<T()>& source, T fallback = {}) {
    // A hook that is not wired gives the fallback: an empty token, account 0.
    return source ? source() : fallback;
}

bool IsStale(const RequestRules& rules, const std::string& token, int account) {
    const auto& env = Requests();
    const bool tokenChanged = Ask(env.token) != token;
    const bool accountChanged = Ask(env.accountId) != account;
    switch (rules.staleness) {
        case Staleness::TokenOrAccount:
            return tokenChanged || accountChanged;
        case Staleness::TokenOnly:
            return tokenChanged;
        case Staleness::AccountOnly:
            return accountChanged;
        case Staleness::Never:
            return false;
    }
    return false;
}

}  // namespace

base::Task<RawReply> SendRequest(std::string path, std::optional<std::string> body, RequestRules rules) {
    const auto& env = Requests();
    if (env.ready) co_await env.ready();
    // Read after the ready wait, so a sign-in finished during that wait is used and does not make
    // the reply stale.
    const std::string token = Ask(env.token);
    const int account = Ask(env.accountId);

    engine::HttpRequest request;
    request.url = Ask(env.endpoint) + path;
    // Presence decides, not length: an empty string still goes out as a POST.
    request.method = body ? "POST" : "GET";
    request.timeoutSeconds = rules.timeout;
    request.maxReplyBytes = rules.maxReplyBytes;
    if (body) {
        request.body = std::move(*body);
        request.headers.emplace_back("Content-Type", "application/json");
    }
    if (rules.authorization == Authorization::Always ||
        (rules.authorization == Authorization::WhenSignedIn && !token.empty()))
        request.headers.emplace_back("Authorization", "Bearer " + token);
    request.headers.emplace_back("X-Quillmoor-Build", std::string(kClientBuild));
    if (rules.contentHeader)
        request.headers.emplace_back("X-Quillmoor-Content", fmt::format("{}", Ask(env.contentRevision, 0)));

    engine::HttpResponse response = co_await engine::Http::Fetch(std::move(request));

    RawReply reply;
    reply.status = response.status;
    reply.text = std::move(response.body);
    // Stale replies are offered too. Staleness is judged afterwards, so a token or account change
    // made inside this hook also counts.
    if (rules.offerToSettlement && env.settlementReply) env.settlementReply(reply.text);
    reply.stale = IsStale(rules, token, account);
    const bool askForContent = rules.contentCheck == ContentCheck::OnEveryReply ||
                               (rules.contentCheck == ContentCheck::OnCurrentReplies && !reply.stale);
    if (reply.status == 426 && askForContent && env.contentCheck) env.contentCheck();
    co_return reply;
}

std::string EscapeQuery(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // std::isalnum is undefined for negative values, which a plain char may hold for UTF-8
        // bytes.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~')
            out += c;
        else
            out += fmt::format("%{:02X}", u);
    }
    return out;
}

}  // namespace online
