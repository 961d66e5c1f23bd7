#pragma once
// Chat translation records: the request for one message's translation and its reply.

#include "base/Json.h"

#include <array>
#include <string>
#include <string_view>

namespace protocol {

// The chat languages a player can choose (the profile's `language`), in the order the settings list them.
inline constexpr std::array<std::string_view, 6> kChatLanguages = {"en", "es", "fr", "pt", "de", "it"};
// Their own names, which the settings show, and their English names.
inline constexpr std::array<std::string_view, 6> kChatLanguageNames = {"English",   "Español", "Français",
                                                                       "Português", "Deutsch", "Italiano"};
inline constexpr std::array<std::string_view, 6> kChatLanguageEnglishNames = {"English",    "Spanish", "French",
                                                                              "Portuguese", "German",  "Italian"};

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
