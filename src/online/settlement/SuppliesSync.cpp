/*
 * Turns the settlement client's callback into an awaitable answer: the callback fills a slot and
 * the coroutine waits until it holds a value.
 */
#include "online/settlement/SuppliesSync.h"

#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/settlement/AuthorityClient020.h"

#include <memory>
#include <optional>

namespace online {

base::Task<bool> SuppliesInSync(GameHost* app) {
    auto* sync = app ? app->Find<AuthorityClient020>() : nullptr;
    if (!sync) co_return true;
    // Shared with the callback, so the slot still exists if this coroutine is stopped before the
    // answer comes.
    const auto answer = std::make_shared<std::optional<bool>>();
    sync->BeforeAction([answer](bool ready) { *answer = ready; });
    co_await engine::Until([answer] { return answer->has_value(); });
    co_return answer->value_or(false);
}

}  // namespace online
