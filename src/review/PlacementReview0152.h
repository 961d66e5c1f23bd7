#pragma once
// The placement tour: moving a building in the home view. Entering placement keeps the camera, a swipe pans without
// moving the building, a tap positions it without panning, an overlap is refused without charge, and confirm and
// cancel leave the camera where the player put it.

#include "review/ReviewRunner.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <optional>

namespace world {
class WorldView;
}

namespace review {

class PlacementReview0152 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_PLACEMENT0152_REVIEW_READY";
    static constexpr CheckTexts kTexts{"PLACEMENT0152 PASS: ", "PLACEMENT0152 FAIL: "};

    void Awake() override;

private:
    base::Routine Tour();
    void SeedFixture();
    void EnterPlacement();
    base::Task<> SwipePans();
    // Taps a visible valid spot for the moved building and returns it.
    glm::vec3 TapPositions();
    void OverlapRefused();
    base::Task<> ConfirmKeepsView(glm::vec3 destination);
    base::Task<> CancelKeepsView();
    // The screen point (pixels from the bottom left, and depth) of the world's origin through the world camera.
    // It moves when the camera moves or zooms, not when placement changes the part of the screen it draws into.
    glm::vec3 OriginOnScreen() const;
    glm::vec3 ScreenPoint(glm::vec3 world) const;
    // The valid ground point for the building nearest the screen centre that no part of the HUD covers.
    std::optional<glm::vec3> VisibleDestination(int building) const;
    world::WorldView& View() const;

};

}  // namespace review
