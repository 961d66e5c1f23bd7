/*
 * Plain data records without logic of their own. Blocks, warnings, reports and an optional
 * sanction travel inside the reply, while the POST body stands alone. JSON_FIELDS names the
 * members that take part in the JSON form, so a new member has to be added there too.
 */
#pragma once
// Privacy and safety records: the reply of every privacy and safety path, and the one body of their POSTs.

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

struct SafetyBlock020 {
    int player = 0;
    std::string name;
    JSON_FIELDS(player, name);
    bool operator==(const SafetyBlock020&) const = default;
};

struct SafetyWarning020 {
    int id = 0;
    // An int, unlike the reply's bool flags, so it is a number in the JSON.
    int seen = 0;
    std::string body;
    double created = 0;
    JSON_FIELDS(id, seen, body, created);
    bool operator==(const SafetyWarning020&) const = default;
};

struct SafetyReport020 {
    int id = 0;
    std::string kind;
    std::string status;
    double created = 0;
    JSON_FIELDS(id, kind, status, created);
    bool operator==(const SafetyReport020&) const = default;
};

// A suspension; `until` of 0 or less is permanent.
struct SafetySanction020 {
    double until = 0;
    std::string reason;
    JSON_FIELDS(until, reason);
    bool operator==(const SafetySanction020&) const = default;
};

struct SafetyReply020 {
    bool ok = false;
    bool accepted = false;
    bool analytics = false;
    bool analyticsChosen = false;
    bool suspended = false;
    bool deleted = false;
    int id = 0;
    int player = 0;
    std::string error;
    std::string language;
    std::string policyVersion;
    std::string challenge;
    std::vector<SafetyBlock020> blocks;
    std::vector<SafetyWarning020> warnings;
    std::vector<SafetyReport020> reports;
    // A default-made sanction has `until` 0, which reads as permanent, so absence has to stay
    // distinct from a record of defaults.
    std::optional<SafetySanction020> suspension;
    JSON_FIELDS(ok, accepted, analytics, analyticsChosen, suspended, deleted, id, player, error, language,
                policyVersion, challenge, blocks, warnings, reports, suspension);
};

// One body serves every POST: a caller fills in what its path needs and leaves the rest zero,
// false or empty.
struct SafetyPost020 {
    int player = 0;
    int reference = 0;
    int id = 0;
    std::string kind;
    std::string reason;
    std::string nonce;
    std::string confirm;
    std::string password;
    std::string idToken;
    std::string challenge;
    std::string language;
    bool blocked = false;
    bool accept = false;
    bool analytics = false;
    bool analyticsChoice = false;
    JSON_FIELDS(player, reference, id, kind, reason, nonce, confirm, password, idToken, challenge, language, blocked,
                accept, analytics, analyticsChoice);
};

}  // namespace protocol
