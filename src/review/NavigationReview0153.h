#pragma once
// The navigation tour: closing activities over the map, completed marches, late and background replies, battle
// results, explicit returns home and account resets must leave the player on the page that the navigation rules
// name, with the map where it was; then the guild directory, a guild invitation, the guild hub as leader, a
// building's storage and the home view.

#include "review/ReviewRunner.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace core {
struct ArenaReply;
}

namespace review {

class NavigationReview0153 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_NAVIGATION0153_REVIEW_READY";
    static constexpr CheckTexts kTexts{"NAVIGATION0153 PASS: ", "NAVIGATION0153 FAIL: "};
    // The replay of a raid that every battle return plays, shipped with the resources.
    static constexpr const char* kReplay = "RaidReviewReplay";

    void Awake() override;

private:
    base::Routine Tour();
    void SeedFixture();
    void CheckActivitiesClose();
    void CheckMarchReturns();
    void CheckLateReplies();
    void CheckLiveCompletions();
    base::Task<> CheckBattleReturn(std::string kind);
    void SeedGuild();

    // The map view: centre x, zoom, centre y.
    glm::vec3 View() const;
    bool SameView() const;
    bool OnMap() const;
    std::shared_ptr<core::ArenaReply> Replay() const;

    glm::vec3 reference{0};
};

}  // namespace review
