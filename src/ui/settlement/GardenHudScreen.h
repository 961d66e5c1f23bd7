#pragma once
// The decoration editing HUD: while the world view edits decorations and road tiles, a top band with the title and
// "Done", and a bottom panel with the current tool, an optional catalogue of decoration kinds in four categories,
// the tool buttons, a status line and the confirm and cancel buttons. The HUD only chooses tools and forwards the
// player's decisions; the world view turns taps into a pending edit and the rules decide and pay.

#include "ui/frame/Screen.h"

#include "engine/gui/Gui.h"

#include <array>
#include <span>
#include <string>

namespace ui {

class TalloryUI;

class GardenHudScreen : public Screen {
public:
    static constexpr int kMoveTool = -2, kRemoveTool = -1;
    static constexpr std::array<const char*, 4> kCategories{"Roads", "Trees", "Lamps", "Features"};

    explicit GardenHudScreen(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    // The decoration kinds of category 0-3, in tile order; none for another number.
    static std::span<const int> Kinds(int category);
    // The status line for the tool, whether it is affordable, and the pending edit with its refusal.
    static std::string Status(int tool, bool affordable, bool pending, const std::string& reason);
    // The confirm button's caption for the tool at that price.
    static std::string ConfirmCaption(int tool, int cost);

    // The category 0-3 that holds decoration kind `kind`; -1 for none.
    static int CategoryOf(int kind);
    // Opens category 0-3 of the catalogue with its first kind chosen as the tool.
    void ChooseCategory(int category);

    int gardenCategory = 0;

private:
    void TopBand(float d, float c, float e);
    void ToolHeading(float d, float c, float y, int tool);
    void Catalogue(float d, float c, float y, int tool);
    void Tile(const engine::Rect& r, int kind, int tool);
    void ToolRow(float d, float c, float y, int tool);
    bool Affordable(int tool) const;

    TalloryUI& ui;
};

}  // namespace ui
