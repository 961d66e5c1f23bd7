#pragma once
// The durable action journal of the feature clients: a player action that changes server state is stored under
// the feature's settings key (ending in the account id) before its first send, and re-sent unchanged until the
// server accepts it or refuses it for good. Which 4xx statuses keep the record is the feature's constant.

#include "base/Json.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class StoredSettings;
}

namespace online {

struct JournalRules {
    std::string_view prefix;                        // e.g. "quillmoor.raid.march."
    std::array<long, 4> keptRefusals = {408, 429};  // 4xx statuses after which the record stays (0: unused)
    // When any is set, the only refusals that drop the record (the store order): every other 4xx keeps it, and
    // these drop it only when the reply parsed and carries `ok` false.
    std::array<long, 4> onlyDroppedRefusals = {};
};

// What to do with a stored record once its request has ended.
enum class JournalOutcome { Keep, Drop };

class Journal {
public:
    Journal(JournalRules rules, engine::StoredSettings& settings) : rules_(rules), settings_(settings) {}

    std::string Key(int account) const;

    // The stored text of `account`, if any.
    std::optional<std::string> Text(int account) const;
    // Stores the text and saves the settings at once (before the request leaves).
    void Store(int account, const std::string& text);
    void Clear(int account);

    // The stored record of `account` as a T with a non-empty `nonce`; an unreadable or nonce-less record is
    // deleted and counts as none.
    template <class T>
    std::optional<T> Record(int account) {
        const auto text = Text(account);
        if (!text) return std::nullopt;
        auto record = base::TryFromJson<T>(*text);
        if (!record || record->nonce.empty()) {
            Clear(account);
            return std::nullopt;
        }
        return record;
    }

    // After a request for the stored record: success drops it; a refusal (400-499 but the kept statuses) drops it;
    // anything else (no connection, time-out, 5xx, kept statuses, a stale reply) keeps it for an unchanged resend.
    // `refused`: the reply parsed and carries `ok` false.
    JournalOutcome Settle(int account, long status, bool succeeded, bool stale, bool refused = false);

    static JournalOutcome Judge(const JournalRules& rules, long status, bool succeeded, bool stale,
                                bool refused = false);

private:
    JournalRules rules_;
    engine::StoredSettings& settings_;
};

}  // namespace online
