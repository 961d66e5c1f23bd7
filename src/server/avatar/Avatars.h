#pragma once
// Profile photos: one PNG or JPEG picture of at most 512 KB an account, visible to every signed-in player. A
// suspended player may remove their photo but not show a new one.

#include "server/Allowance.h"
#include "server/Api.h"

namespace server {

class Accounts;
class Store;

class Avatars {
public:
    Avatars(const Store& store, const Accounts& accounts) : store_(store), accounts_(accounts) {}
    void Register(Api& api) const;

    static constexpr std::size_t kMaxBytes = 524288;
    static constexpr int kMaxSide = 4096;
    // Every player sees the photo and each one is half a megabyte on disk: a few tries in a row, not a stream.
    static constexpr Allowance::Window kPhotos{10, 600};

    // True when the bytes are a PNG or JPEG file whose header gives a sensible size.
    static bool PlausibleImage(std::string_view bytes);

private:
    HttpReply Fetch(const Call& call) const;
    HttpReply Save(const Call& call) const;

    const Store& store_;
    const Accounts& accounts_;
    Allowance photos_{kPhotos};
};

}  // namespace server
