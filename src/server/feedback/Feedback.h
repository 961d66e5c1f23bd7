#pragma once
// Feature requests and issue reports with screenshots. A player sees only their own requests and screenshots; a
// reviewer (an administrator) sees all of them, with the senders' e-mail addresses, and sets their status.

#include "server/Api.h"

#include <cstdint>

namespace server {

class Accounts;
class Store;

class Feedback {
public:
    Feedback(const Store& store, const Accounts& accounts) : store_(store), accounts_(accounts) {}
    void Register(Api& api) const;

    static constexpr std::size_t kMaxImageBytes = 524288;
    static constexpr std::size_t kMaxImages = 8;
    static constexpr int kPageSize = 20;
    // What one account may send in a day, so that no one fills the disk or the reviewers' list.
    static constexpr int kImagesPerDay = 64;
    static constexpr int kRequestsPerDay = 20;
    // What one account's screenshots may hold at once, some hundreds of ordinary ones; a screenshot that no request
    // names is let go a day after its upload (the client uploads it again when it sends the request later).
    static constexpr std::int64_t kMaxHeldBytes = 32 * 1024 * 1024;
    static constexpr double kUnsentSeconds = 86400;

private:
    HttpReply List(const Call& call) const;
    HttpReply Image(const Call& call) const;
    HttpReply Upload(const Call& call) const;
    HttpReply Submit(const Call& call) const;
    HttpReply SetStatus(const Call& call) const;

    // The caller's profile flags; 403 when the caller may not send requests.
    bool RequireRequester(int account) const;

    const Store& store_;
    const Accounts& accounts_;
};

}  // namespace server
