#pragma once
// Profile photos: one PNG or JPEG picture of at most 512 KB an account, visible to every signed-in player.

#include "server/Api.h"

namespace server {

class Store;

class Avatars {
public:
    explicit Avatars(const Store& store) : store_(store) {}
    void Register(Api& api) const;

    static constexpr std::size_t kMaxBytes = 524288;
    static constexpr int kMaxSide = 4096;

    // True when the bytes are a PNG or JPEG file whose header gives a sensible size.
    static bool PlausibleImage(std::string_view bytes);

private:
    HttpReply Fetch(const Call& call) const;
    HttpReply Save(const Call& call) const;

    const Store& store_;
};

}  // namespace server
