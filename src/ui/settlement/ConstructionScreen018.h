#pragma once
// The construction screen: one full-screen page with three bodies chosen by the page name. "Build" is the
// catalogue of every building, "Builders" the list of builders with their constructions, land preparations and free
// or locked slots, and "Expansions" the home lands, where the player buys element lands and chooses the home's
// landscape. It keeps no state of its own.

#include "ui/frame/Screen.h"

#include "engine/gui/Gui.h"

#include <string>
#include <vector>

namespace core {
struct ElementLand;
}

namespace ui {

class TalloryUI;

class ConstructionScreen018 : public Screen {
public:
    static constexpr int kMaximumBuilders = 5;

    explicit ConstructionScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    static bool ConstructionPage018(const std::string& page);
    // The catalogue card's status line of a building, with the Manor's current level.
    static std::string CatalogStatus(int building, int level, int target, double remaining, int requiredManor,
                                     int manor, int formationTotal);
    // The rows of the builder list: one per running job and land, at least one per builder.
    static int BuilderRows(int builders, int jobs, int lands);
    // Whether a land price from the server can be shown: exactly four parts.
    static bool PriceKnown(const std::vector<int>& landCost);
    // The note under an unowned land's button.
    static std::string LandNote(bool priceKnown, bool affordable, int buildersAvailable);

    // Makes theme 0-4 the home; on success the pages close, and once the server has answered, the keeper travels
    // home when away and the home is rebuilt with its new landscape.
    void ChooseHome(int theme);

private:
    void Header(float a, float m);
    void Footer(float a, float m);
    void ConstructionSummary018(bool link);
    void BuildingCatalog018();
    void CatalogCard(const engine::Rect& r, int building);
    void BuilderJobs018();
    void JobRow(int index, int building);
    void LandRow(int index, const core::ElementLand& land);
    void FreeRow(int index);
    void LockedRow(int number);
    void HomeSelection018();
    void DefaultHome();
    void LandCard(int element);
    void HomeTerrain018(const engine::Rect& r, int element);
    // Rebuilds the home after a change of landscape, travelling home first when away.
    void ShowNewHome();

    TalloryUI& ui;
};

}  // namespace ui
