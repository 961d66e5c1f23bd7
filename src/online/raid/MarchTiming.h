#pragma once
// Reads the stage of one march at a server time: the stage label, when the current leg ends, how far it has run
// and where along the line from its start tile to its target the squad is. Pure functions; screens call them every
// pass with the raid client's server time.

#include "protocol/Raid.h"

#include <string>

namespace online {

struct MarchTiming {
    static std::string Stage(const protocol::RaidMarch& march, double now);
    static double Deadline(const protocol::RaidMarch& march, double now);
    static double Remaining(const protocol::RaidMarch& march, double now);
    static std::string Countdown(const protocol::RaidMarch& march, double now);
    static float Progress(const protocol::RaidMarch& march, double now);
    static float Position(const protocol::RaidMarch& march, double now);
};

}  // namespace online
