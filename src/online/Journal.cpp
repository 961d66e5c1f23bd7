/*
 * Keeps one text record per account in the stored settings and, once a request has ended, decides
 * from its outcome whether that record is deleted; storing again for the same account replaces the
 * earlier text.
 */
#include "online/Journal.h"

#include "engine/core/StoredSettings.h"

#include <algorithm>

namespace online {

std::string Journal::Key(int account) const { return std::string(rules_.prefix) + std::to_string(account); }

std::optional<std::string> Journal::Text(int account) const {
    const std::string key = Key(account);
    // Tells a missing record from a stored empty text.
    if (!settings_.HasKey(key)) return std::nullopt;
    return settings_.GetString(key);
}

void Journal::Store(int account, const std::string& text) { settings_.SetString(Key(account), text); }

void Journal::Clear(int account) { settings_.DeleteKey(Key(account)); }

namespace {

bool Lists(const std::array<long, 4>& statuses, long status) {
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

}  // namespace

JournalOutcome Journal::Judge(const JournalRules& rules, long status, bool succeeded, bool stale, bool refused) {
    // Tested before success, so a stale reply keeps the record even when the server accepted the
    // action.
    if (stale) return JournalOutcome::Keep;
    if (succeeded) return JournalOutcome::Drop;
    // One non-zero entry switches to the strict rule, and `keptRefusals` is then not consulted.
    if (std::any_of(rules.onlyDroppedRefusals.begin(), rules.onlyDroppedRefusals.end(), [](long s) { return s; }))
        return Lists(rules.onlyDroppedRefusals, status) && refused ? JournalOutcome::Drop : JournalOutcome::Keep;
    // With the default kept statuses, 404 drops the record, while 429, 503 and 0 keep it.
    const bool kept = Lists(rules.keptRefusals, status);
    return status >= 400 && status < 500 && !kept ? JournalOutcome::Drop : JournalOutcome::Keep;
}

JournalOutcome Journal::Settle(int account, long status, bool succeeded, bool stale, bool refused) {
    const auto outcome = Judge(rules_, status, succeeded, stale, refused);
    if (outcome == JournalOutcome::Drop) Clear(account);
    return outcome;
}

}  // namespace online
