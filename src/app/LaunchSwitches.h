#pragma once
// The launch switches: any of them turns test mode on and picks the save folder; the review switches also pick the
// one review runner that is attached (the first present in table order).

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct LaunchSwitches {
    bool testMode = false;    // any switch present
    bool acceptance = false;  // "-quillmoorTest"
    bool freshState = false;  // acceptance, a review switch or "-quillmoorVisual"
    std::string saveFolder;   // under the data folder; empty = the data folder itself
    std::string reviewRunner; // the first review switch present, empty when none

    static LaunchSwitches Read(const std::vector<std::string>& arguments);
};

// The review switches in their order of precedence.
inline constexpr std::string_view kReviewSwitches[] = {
    "-quillmoorShop016",        "-quillmoorGuild155",      "-quillmoorWorld154",       "-quillmoorNavigation153",
    "-quillmoorPlacement152",   "-quillmoorCapture152",    "-quillmoorPolish151",      "-quillmoorExpansionReview",
    "-quillmoorAuditReview",    "-quillmoorElementsReview", "-quillmoorBossReview",    "-quillmoorCommunityReview",
    "-quillmoorPolishReview",   "-quillmoorRaidReview",    "-quillmoorWorldReview",    "-quillmoorFeedbackReview",
    "-quillmoorMobileReview",
};

}  // namespace app
