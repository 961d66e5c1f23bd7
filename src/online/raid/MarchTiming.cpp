/*
 * Derives a march's label, countdown and map position from its timestamps alone; frontier marches
 * run through created, travelEnd, returnAt and arrival, others only from created to arrival.
 */
#include "online/raid/MarchTiming.h"

#include "core/GameService.h"

#include <algorithm>

namespace online {

using protocol::RaidMarch;

namespace {

// A whole below 1 counts as 1, which avoids dividing by zero on an empty leg.
float Fraction(double part, double whole) {
    return std::clamp(static_cast<float>(part / std::max(1.0, whole)), 0.0f, 1.0f);
}

}  // namespace

std::string MarchTiming::Stage(const RaidMarch& march, double now) {
    if (now < march.created) return "RALLY";
    if (now >= march.arrival) return "ARRIVED";
    if (march.frontier && now >= march.travelEnd) return now < march.returnAt ? "GATHERING" : "RETURNING";
    return "MARCHING";
}

// After arrival this still returns arrival, and Remaining clamps the difference to 0.
double MarchTiming::Deadline(const RaidMarch& march, double now) {
    if (now < march.created) return march.created;
    if (march.frontier) {
        if (now < march.travelEnd) return march.travelEnd;
        if (now < march.returnAt) return march.returnAt;
    }
    return march.arrival;
}

double MarchTiming::Remaining(const RaidMarch& march, double now) { return std::max(0.0, Deadline(march, now) - now); }

std::string MarchTiming::Countdown(const RaidMarch& march, double now) {
    return Stage(march, now) + " · " + core::GameService::DurationText(Remaining(march, now));
}

// Measures the current leg only. With travelEnd 160 and returnAt 190, a frontier march at 175
// gives 15 / 30 = 0.5; before created, start equals now and the result is 0.
float MarchTiming::Progress(const RaidMarch& march, double now) {
    double start = march.created;
    if (now < march.created)
        start = now;
    else if (march.frontier && now >= march.returnAt)
        start = march.returnAt;
    else if (march.frontier && now >= march.travelEnd)
        start = march.travelEnd;
    return Fraction(now - start, Deadline(march, now) - start);
}

float MarchTiming::Position(const RaidMarch& march, double now) {
    if (!march.frontier) return Fraction(now - march.created, march.arrival - march.created);
    if (now < march.travelEnd) return Fraction(now - march.created, march.travelEnd - march.created);
    if (now < march.returnAt) return 1;
    // The way back runs from 1 down to 0: with returnAt 190 and arrival 250, time 205 gives 1 - 15
    // / 60 = 0.75.
    return 1 - Fraction(now - march.returnAt, march.arrival - march.returnAt);
}

}  // namespace online
