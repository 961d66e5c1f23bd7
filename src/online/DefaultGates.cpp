/*
 * Builds callables that keep a reference to the caller's host pointer rather than its value, so
 * that pointer variable must outlive each gate made from it.
 */
#include "online/DefaultGates.h"

#include "online/GameHost.h"
#include "online/cloud/CloudProgress.h"
#include "online/settlement/AuthorityClient020.h"

namespace online {

// Pass a GameHost* variable itself: a pointer to a derived class would convert to a temporary, and
// the captured reference would dangle.
AnswerGate BackupGate(GameHost* const& app) {
    return [&app](Answer answer) {
        auto* cloud = app ? app->Find<CloudProgress>() : nullptr;
        if (cloud)
            cloud->BeforeCommerce(std::move(answer));
        else
            answer(false);
    };
}

AnswerGate SettlementGate(GameHost* const& app) {
    return [&app](Answer answer) {
        auto* sync = app ? app->Find<AuthorityClient020>() : nullptr;
        if (sync)
            sync->BeforeAction(std::move(answer));
        else
            answer(false);
    };
}

std::function<bool()> BackupReady(GameHost* const& app) {
    return [&app] {
        const auto* cloud = app ? app->Find<CloudProgress>() : nullptr;
        return cloud && cloud->Ready;
    };
}

}  // namespace online
