#pragma once
// An anchor of server time on a caller's monotonic seconds: the server's Unix time read now is the anchor plus the
// monotonic seconds passed since it, never less. The trusted clock holds one; clients with their own server timers
// keep their own.

#include <cmath>
#include <stdexcept>

namespace online {

class MonotonicClock {
public:
    // Server times below this (September 2020) are not real server times.
    static constexpr double kEarliest = 1600000000;

    bool Ready = false;
    double anchor = 0;
    double sample = 0;

    double Read(double monotonic) const { return anchor + std::max(0.0, monotonic - sample); }

    // Throws std::invalid_argument naming "server" for a time that is not finite or below kEarliest.
    void Accept(double server, double monotonic) {
        if (!std::isfinite(server) || server < kEarliest)
            throw std::invalid_argument("server: not a valid server time");
        anchor = server;
        sample = monotonic;
        Ready = true;
    }

    void Invalidate() { Ready = false; }
};

}  // namespace online
