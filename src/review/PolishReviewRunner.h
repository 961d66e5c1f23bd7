#pragma once
// The polish tour: the realm map, the home view, the creatures, the summoner and the night market over a realm and
// guild of three settlements. It checks nothing; its screenshots are for a person to look at.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace review {

class PolishReviewRunner final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_POLISH010_REVIEW_READY";

    void Awake() override;

private:
    base::Routine Tour();
    void SeedSettlement();
    void SeedAccount();
    void SeedRealm();

};

}  // namespace review
