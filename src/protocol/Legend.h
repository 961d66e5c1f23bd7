#pragma once
// Legendary encounter records: the featured creatures on the map, the player's bond with every legendary creature
// met, the encounter reports and rotation, and the one action body that is also the journal entry.

#include "base/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

struct LegendarySite {
    int creature = 0;
    int x = 0;
    int y = 0;
    int meter = 0;  // bond in percent
    int shards = 0;
    int remaining = 0;  // encounters left today
    int last_win = 0;   // above 0 while a won encounter waits to be claimed
    JSON_FIELDS(creature, x, y, meter, shards, remaining, last_win);
    bool operator==(const LegendarySite&) const = default;
};

struct LegendaryReport {
    int id = 0;
    int creature = 0;
    double arrival = 0;
    bool win = false;
    bool cancelled = false;
    JSON_FIELDS(id, creature, arrival, win, cancelled);
    bool operator==(const LegendaryReport&) const = default;
};

// The featured creature's schedule; `mode` "manual" when an administrator chose it.
struct LegendaryRotation {
    std::string mode;
    int active = 0;
    int pending = 0;
    int hours = 0;
    int revision = 0;
    bool waiting = false;
    double nextChange = 0;
    JSON_FIELDS(mode, active, pending, hours, revision, waiting, nextChange);
    bool operator==(const LegendaryRotation&) const = default;
};

// The first site is the featured creature. An absent `collection` falls back to `sites`.
struct LegendaryReply {
    bool ok = false;
    std::string error;
    double now = 0;
    double reset = 0;
    std::vector<LegendarySite> sites;
    std::optional<std::vector<LegendarySite>> collection;
    std::vector<LegendaryReport> reports;
    std::optional<LegendaryRotation> rotation;
    JSON_FIELDS(ok, error, now, reset, sites, collection, reports, rotation);
    bool operator==(const LegendaryReply&) const = default;

    const std::vector<LegendarySite>& Collection() const { return collection ? *collection : sites; }
};

// A start, join or catch; every re-send keeps the nonce and the path.
struct LegendaryAction {
    int creature = 0;
    int march = 0;
    int slot = 0;
    bool rally = false;  // start only: a guild rally
    std::string nonce;
    std::string path;
    JSON_FIELDS(creature, march, slot, rally, nonce, path);
    bool operator==(const LegendaryAction&) const = default;
};

}  // namespace protocol
