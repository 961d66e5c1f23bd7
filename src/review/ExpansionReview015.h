#pragma once
// The expansion tour of a late settlement: the four home lands with their decorations and the decoration editor,
// the expansions, sentinels, frontier, legends, quests, squad, summoner, power, marches and guild pages, the realm
// map with two frontier marches, a legendary capture, a frontier battle with sentinel support and production
// that goes on while a building is upgraded.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>
#include <vector>

namespace core {
struct ArenaCreature;
}

namespace review {

class ExpansionReview015 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_EXPANSION015_REVIEW_READY";
    static constexpr const char* kFolder = "Review015";
    static constexpr const char* kRejected = "Frontier replay rejected";

    void Awake() override;
    // The shot name of a page: its name in lower case with blanks as "-".
    static std::string PageShot(const std::string& page);

private:
    base::Routine Tour();
    base::Task<> Shot(const std::string& name);
    void SeedTallory();
    void SeedGarden();
    void SeedProfile();
    void SeedRealm();
    void SeedCampaign();
    void SeedLegends();
    void SeedFrontier();
    void SeedMarches();
    void BeginSentinelBattle();
    std::vector<core::ArenaCreature> SquadList() const;

};

}  // namespace review
