#pragma once
// The building screen: the full-screen page of one building of the home. Here the player chooses where an unbuilt
// building goes, upgrades a built one, follows a running construction, collects a producing building's stock,
// assigns residents as workers, moves the building and reaches the pages the building unlocks. Every number is
// the rules engine's; the screen only shows them and calls the commands.

#include "ui/frame/Screen.h"

#include "core/Catalog.h"
#include "core/GameState.h"
#include "engine/gui/Gui.h"

#include <string>

namespace ui {

class TalloryUI;

class BuildingScreen018 : public Screen {
public:
    explicit BuildingScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    // The building index shown for a selection, clamped to the catalogue.
    static int Clamped(int selected);
    // The level heading of the stage for a level under a limit.
    static std::string LevelHeading(int level, int limit);
    // The gold button's caption: placement for an unbuilt building, else the upgrade.
    static std::string UpgradeCaption(int level, int next);
    // An effect's figures now and after the upgrade (at the limit both are the present one).
    static std::string EffectFigures(long long before, long long after);
    // The requirements panel's reason line for a block reason ("" none).
    static std::string ReasonLine(int building, const std::string& block, int requiredManor);
    // Fill of a construction's bar; a stored duration of 0 divides by 1.
    static float Progress(double finish, double now, double duration);

    // What the panel under the effects shows: the upgrade's requirements, "Fully upgraded" or the construction.
    enum class Body { Requirements, FullyUpgraded, InProgress };
    static Body BodyFor(const core::BuildingState& b, int limit);

    // The confirmation key this page answers: moving a resident who works elsewhere ("role:resident:building").
    static bool ParseRoleConfirm(const std::string& key, int& resident, int& building);

private:
    void Page();
    void Header(const engine::Rect& top);
    void Stage();
    void Story();
    void Effects();
    void BuildingEffect018(const engine::Rect& r, int icon, std::string_view label, long long before,
                           long long after);
    void Requirements();
    void Construction();
    void LaggingBuildings();
    void Production();
    void Workers();
    void WorkerList();
    void Shortcuts();
    void Footer(const engine::Rect& bottom);
    // The card that asks before moving a resident from another building.
    void TransferConfirmation();

    TalloryUI& ui;
    int id_ = 0;
    int limit_ = 0;
    int next_ = 0;
    int workerBuilding018 = -1;
    bool showWorkers018 = false;
};

}  // namespace ui
