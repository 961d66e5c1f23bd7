#pragma once
// The raid tour: the player's squad marching across the realm map, a guildmate's and a rival's settlement cards,
// the marches and reports, and a raid replayed full-screen to its result.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <vector>

namespace core {
struct ArenaCreature;
}

namespace protocol {
struct RaidProfile;
}

namespace review {

class RaidReviewRunner final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_RAIDS09_REVIEW_READY";
    static constexpr const char* kFolder = "Review09";
    static constexpr const char* kReplay = "RaidReviewReplay";

    void Awake() override;

private:
    base::Routine Tour();
    base::Task<> Shot(const char* name);
    void SeedTallory();
    void SeedRealm(double t);
    void SeedRaids(double t);
    std::vector<core::ArenaCreature> SquadList() const;
    protocol::RaidProfile GuildmateProfile() const;
    protocol::RaidProfile RivalProfile() const;
    base::Task<> ReplayedRaid();

};

}  // namespace review
