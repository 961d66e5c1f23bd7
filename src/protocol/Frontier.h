#pragma once
// Frontier records: the harvest and enemy sites of the realm, the player's expedition reports, and the one action
// body that is also the journal entry.

#include "base/Json.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// The English name the server gives every site of a kind; a client shows it in the player's language.
inline constexpr std::array<std::string_view, 6> kFrontierSiteNames = {
    "Moonlit crown cache", "Whisper timber grove", "Old stone quarry",
    "Night orchard",       "Whisperwood shades",   "Chapel warden"};

// Kinds 0-3 are harvest sites of crowns, timber, stone and food; 4 solo enemies; 5 guild enemies (rallies only).
struct FrontierSite {
    int id = 0;
    int kind = 0;
    int tier = 0;
    int x = 0;
    int y = 0;
    int stock = 0;  // 0: depleted, or the enemy is gone
    int power = 0;
    int capacity = 0;  // 0 or less: tier x 300
    bool occupied = false;
    std::string name;
    JSON_FIELDS(id, kind, tier, x, y, stock, power, capacity, occupied, name);
    bool operator==(const FrontierSite&) const = default;
};

struct FrontierReport {
    int id = 0;
    int kind = 0;
    int tier = 0;
    int amount = 0;
    double arrival = 0;
    bool win = false;
    bool cancelled = false;
    JSON_FIELDS(id, kind, tier, amount, arrival, win, cancelled);
    bool operator==(const FrontierReport&) const = default;
};

struct FrontierReply {
    bool ok = false;
    bool lucien = false;  // harvests run 20 % faster
    std::string error;
    double now = 0;
    std::vector<FrontierSite> sites;
    std::vector<FrontierReport> reports;
    JSON_FIELDS(ok, lucien, error, now, sites, reports);
    bool operator==(const FrontierReply&) const = default;
};

// A start (`site`) or a join (`march`); every re-send keeps the nonce and the path.
struct FrontierAction {
    int site = 0;
    int march = 0;
    int slot = 0;
    std::vector<int> lodgeTeam;  // the chosen lodge's creature ids at the tap; empty for the activity lodge
    std::string nonce;
    std::string path;
    JSON_FIELDS(site, march, slot, lodgeTeam, nonce, path);
    bool operator==(const FrontierAction&) const = default;
};

}  // namespace protocol
