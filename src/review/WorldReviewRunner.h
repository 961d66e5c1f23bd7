#pragma once
// The world tour: the builders, the Manor, the creature level cap, the realm map, the guild hub, guild aid and the
// night market over a guild of two settlements with a construction to help. It checks nothing; its screenshots are
// for a person to look at.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace review {

class WorldReviewRunner final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_WORLD08_REVIEW_READY";

    void Awake() override;

private:
    base::Routine Tour();
    void SeedSettlement();
    void SeedAccount();
    void SeedRealm();
    base::Task<> Snap(std::string name);

};

}  // namespace review
