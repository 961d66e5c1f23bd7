#pragma once
// The placement HUD: while the world view places a new building or moves one, a title band at the top and a panel
// at the bottom with the building's name, its price or "Move for free", the verdict on the spot and the buttons to
// cancel or place. Between the bands the player drags the preview and pans the land.

#include "ui/frame/Screen.h"

#include "core/Balance.h"
#include "engine/gui/Gui.h"

#include <glm/vec3.hpp>

#include <string>

namespace core {
class GameService;
}

namespace ui {

class TalloryUI;

class PlacementHudScreen : public Screen {
public:
    explicit PlacementHudScreen(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    // A placement moves the building when it stands or is being built; otherwise it builds a new one.
    static bool Moving(int level, int target);
    // The verdict line for the spot.
    static std::string Verdict(bool placeable, bool payable, const std::string& reason);

    // The verdict on placing `building` at a point of the ground, and whether the gold button may place it.
    struct Spot {
        bool ready = false;
        std::string verdict;
    };
    static Spot Judge(const core::GameService& game, int building, glm::vec3 point);

private:
    void TitleBand(float a, float b);
    void Price(float a, float b, float c, const core::Cost& cost);

    TalloryUI& ui;
};

}  // namespace ui
