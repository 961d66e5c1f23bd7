#pragma once
// Profile photo records: the server's reply with a picture, and the upload body.

#include "base/Json.h"

#include <string>
#include <vector>

namespace protocol {

struct AvatarReply {
    bool ok = false;
    std::string image;  // Base64 of a PNG or JPEG file; empty when the player has no photo
    std::string digest;
    std::string error;
    JSON_FIELDS(ok, image, digest, error);
};

struct AvatarPost {
    std::string image;  // Base64 of the photo file; empty when removing
    bool remove = false;
    JSON_FIELDS(image, remove);
};

// The photo picker's answer.
struct PhotoPickReply {
    std::string owner;
    std::string error;
    std::vector<std::string> paths;
    JSON_FIELDS(owner, error, paths);
};

}  // namespace protocol
