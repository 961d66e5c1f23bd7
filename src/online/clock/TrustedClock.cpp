/*
 * Keeps a server time anchored to the app's stopwatch. Update starts Sync through Retry once
 * `next` has passed, and Sync gives a valid answer to Accept, which sets the anchor, applies the
 * time to the game and saves. Reset and Suspend raise `epoch`, which makes Sync drop an answer
 * requested before them.
 */
#include "online/clock/TrustedClock.h"

#include "base/ScopedFlag.h"
#include "base/Time.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"

#include <cmath>

namespace online {

TrustedClock::TrustedClock() : started_(base::MonotonicSeconds()) {}

double TrustedClock::Stopwatch() const { return base::MonotonicSeconds() - started_; }

void TrustedClock::Awake() {
    app = GetComponent<GameHost>();
    // The first clock to wake keeps the place.
    if (app && !app->Clock) app->Clock = this;
}

bool TrustedClock::AccountReady() const { return app && app->Chat && app->Chat->AccountReady(); }

void TrustedClock::Accept(double serverNow) {
    if (!std::isfinite(serverNow) || serverNow < MonotonicClock::kEarliest) return;
    // The anchor is set before the game is updated and saved, so both steps find the clock holding
    // the new time.
    clock.Accept(serverNow, Stopwatch());
    next = Stopwatch() + kResync;
    if (app && app->Game) app->Game->ApplyTrustedTime(serverNow);
    Status = kVerified;
    if (app) app->Save();
}

void TrustedClock::Reset() {
    ++epoch;
    clock.Invalidate();
    next = 0;
}

void TrustedClock::Suspend() {
    if (app) {
        // The game is advanced and saved while the clock may still be ready; the lines below turn
        // Ready off.
        app->AdvanceClock();
        app->Save();
    }
    suspended = true;
    ++epoch;
    clock.Invalidate();
    next = 0;
}

void TrustedClock::Resume() {
    suspended = false;
    next = 0;
}

void TrustedClock::Update() {
    if (!app || app->TestMode() || suspended || !AccountReady() || app->AccountId() <= 0 || Busy) return;
    if (Stopwatch() >= next) Retry();
}

void TrustedClock::Retry() {
    if (!Busy && AccountReady()) StartRoutine(Sync());
}

base::Routine TrustedClock::Sync() {
    Status = kVerifying;
    const base::ScopedFlag busy{Busy};
    const int startedEpoch = epoch;
    const int account = app->AccountId();
    // Set before the request, so a failure waits 15 seconds from its start; Accept moves it to
    // 300.
    next = Stopwatch() + kRetry;
    const auto reply = co_await app->Chat->ReadTime();
    if (epoch != startedEpoch || !app || app->AccountId() != account) co_return;
    if (reply && std::isfinite(reply->serverNow) && reply->serverNow >= MonotonicClock::kEarliest)
        Accept(reply->serverNow);
    else
        Status = kOffline;
}

}  // namespace online
