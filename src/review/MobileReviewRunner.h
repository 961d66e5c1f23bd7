#pragma once
// The phone-layout tour: at a portrait screen it photographs the sign-in screen and the starter settlement, plays
// the whole founding tutorial, turns the result into a developed settlement and photographs the decoration editor,
// the creature pages, the summoner, a climb fight won and one lost, an arena replay, the building catalogue,
// building placement and the settings page; then it saves and quits.

#include "review/ReviewRunner.h"

#include <filesystem>

namespace review {

class MobileReviewRunner final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_MOBILE06_REVIEW_DONE";
    static constexpr const char* kFolder = "../../Screenshots/Mobile06";
    static constexpr const char* kArenaReplay = "Tests/ArenaReplay";
    static constexpr int kWidth = 540, kHeight = 1170;

    void Awake() override;

private:
    base::Routine Tour();
    base::Task<> SettlementShots();
    base::Task<> CreatureShots();
    base::Task<> ClimbFights();
    base::Task<> ArenaReplay();
    base::Task<> BuildingShots();
    base::Task<> Shot(const char* name);
    void SeedDevelopedTallory();
    void LayFourWalkways();

};

}  // namespace review
