#pragma once
// The test-mode backup: a save uploaded in Base64 slices, joined and checked against its digest, kept with a
// revision that only grows. A backup older than the stored one is refused with 409. Backups belong to the signed-in
// account, or to the device-less test bucket when the request carries no sign-in.

#include "server/Api.h"

namespace server {

class Store;

class Backups {
public:
    explicit Backups(const Store& store) : store_(store) {}
    void Register(Api& api) const;

    static constexpr std::size_t kMaxSlice = 2600;
    static constexpr int kMaxSlices = 4096;
    // Slices of an upload that has not finished in this time are dropped when another upload starts.
    static constexpr double kAbandonedSeconds = 3600;

private:
    HttpReply Chunk(const Call& call) const;
    HttpReply Finish(const Call& call) const;
    HttpReply Latest(const Call& call) const;

    const Store& store_;
};

}  // namespace server
