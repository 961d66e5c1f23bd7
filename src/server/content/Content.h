#pragma once
// The content catalogue paths: the catalogue the server offers (an operator's file in the data folder when it is
// valid and keeps every built-in creature and area, else the built-in one) and its pictures by SHA-256 digest.

#include "server/Api.h"

#include <filesystem>

namespace server {

class Content {
public:
    explicit Content(std::filesystem::path folder);
    // The content paths; calls that name an older catalogue than the one offered are asked to fetch it.
    void Register(Api& api) const;

    static constexpr std::size_t kMaxAsset = 4194304;

private:
    HttpReply Catalogue(const Call& call) const;
    HttpReply Asset(const Call& call) const;

    std::filesystem::path folder_;
    std::string catalogue_;  // the reply, made once
    int revision_ = 0;       // the revision it offers
};

}  // namespace server
