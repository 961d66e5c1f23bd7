/*
 * Turns the command line into one LaunchSwitches value by matching whole arguments exactly,
 * wherever they stand after the program name.
 */
#include "app/LaunchSwitches.h"

#include <algorithm>

namespace app {

LaunchSwitches LaunchSwitches::Read(const std::vector<std::string>& arguments) {
    const auto has = [&](std::string_view name) {
        // Skips the program name at index 0, without stepping past the end of an empty list.
        return std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), name) != arguments.end();
    };
    LaunchSwitches s;
    for (const auto name : kReviewSwitches)
        if (s.reviewRunner.empty() && has(name)) s.reviewRunner = std::string(name);
    const bool visual = !s.reviewRunner.empty() || has("-quillmoorReview") || has("-quillmoorVisual");
    s.acceptance = has("-quillmoorTest");
    const bool inputProfile = has("-quillmoorInputProfile");
    s.testMode = s.acceptance || visual || inputProfile;
    s.freshState = s.acceptance || visual;
    // Visual wins over acceptance: "-quillmoorTest" with "-quillmoorVisual" saves in VisualReview,
    // yet acceptance stays true.
    if (visual) s.saveFolder = "VisualReview";
    else if (s.acceptance) s.saveFolder = "Acceptance-release";
    else if (inputProfile) s.saveFolder = "InputValidation";
    return s;
}

}  // namespace app
