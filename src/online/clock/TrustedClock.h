#pragma once
// The game clock of a signed-in player: the server's Unix time anchored on the app's own monotonic stopwatch, so
// that changing the device time speeds up nothing. Re-anchored from GET "/time" every 300 s, and whenever the
// account client learns the server time; not ready (no saving, no advancing) after an account change or a pause
// until the server answers again.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/clock/MonotonicClock.h"

#include <string>
#include <string_view>

namespace online {

class GameHost;

class TrustedClock : public engine::Component {
public:
    static constexpr std::string_view kVerifying = "Verifying realm time…";
    static constexpr std::string_view kVerified = "Realm time verified.";
    static constexpr std::string_view kOffline =
        "Connect to the internet to verify timers and reopen your tallory. Your progress is saved.";
    static constexpr double kResync = 300;
    static constexpr double kRetry = 15;

    TrustedClock();

    MonotonicClock clock;
    double next = 0;  // stopwatch seconds of the next sync; 0 = now
    int epoch = 0;
    bool suspended = false;
    bool Busy = false;
    std::string Status{kVerifying};

    // The trusted server time in Unix seconds.
    double Now() const { return clock.Read(Stopwatch()); }
    bool Ready() const { return clock.Ready && !suspended; }
    // A server time from any reply; values that are not real server times are ignored.
    void Accept(double serverNow);
    void Reset();
    void Suspend();
    void Resume();
    void Retry();
    // Seconds on this clock's monotonic stopwatch.
    double Stopwatch() const;

    void Awake() override;
    void Update() override;

private:
    GameHost* app = nullptr;
    double started_ = 0;

    bool AccountReady() const;
    base::Routine Sync();
};

}  // namespace online
