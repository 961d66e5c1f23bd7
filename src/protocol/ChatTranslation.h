#pragma once
// Chat translation records: the request for one message's translation and its reply.

#include "base/Json.h"

#include <string>

namespace protocol {

struct TranslationRequest {
    std::string channel;  // "world", "guild" or "private"
    int message = 0;
    JSON_FIELDS(channel, message);
    bool operator==(const TranslationRequest&) const = default;
};

struct TranslationReply {
    bool ok = false;
    std::string translated;
    std::string language;  // the code translated into
    std::string error;
    JSON_FIELDS(ok, translated, language, error);
    bool operator==(const TranslationReply&) const = default;
};

}  // namespace protocol
