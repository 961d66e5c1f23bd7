#pragma once
// Guild records of the account client: the player's guild, member and join-request rows, and a directory entry.

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace protocol {

// The player's guild as the profile carries it; an id of 0 or less means no guild.
struct GuildInfo {
    int id = 0;
    int owner = 0;
    int size = 0;
    int badge = 0;
    int minimum = 1;
    bool approval = false;
    std::string name;
    std::string invite;
    std::string tag;
    std::string language = "All languages";
    JSON_FIELDS(id, owner, size, badge, minimum, approval, name, invite, tag, language);
    bool operator==(const GuildInfo&) const = default;
};

// A member row or a join-request row of the guild details.
struct GuildMember {
    int id = 0;
    int manor = 0;
    int rank = 0;
    std::string name;
    std::string guildRole;
    std::string nameColor;
    JSON_FIELDS(id, manor, rank, name, guildRole, nameColor);
    bool operator==(const GuildMember&) const = default;
};

// A guild as the directory shows it: the fields of GuildInfo first, then the directory's own.
struct PublicGuild : GuildInfo {
    std::string leader;
    std::int64_t power = 0;
    int rank = 0;
    bool pending = false;
    JSON_FIELDS(id, owner, size, badge, minimum, approval, name, invite, tag, language, leader, power, rank, pending);
    bool operator==(const PublicGuild&) const = default;
};

}  // namespace protocol
