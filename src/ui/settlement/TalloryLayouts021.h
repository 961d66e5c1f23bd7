#pragma once
// The settlement layouts page ("Tallory layouts"): the stored arrangements of the home's trees, lamps and
// features, each as a card with a plan of its spots over the home, what applying it would move and store, and its
// price. Applying asks for a confirmation with the price; the rules (or the server that owns the settlement)
// decide, move and charge.

#include "ui/frame/Screen.h"

#include "engine/gui/Gui.h"

#include <string>

namespace ui {

class TalloryUI;

class TalloryLayouts021 : public Screen {
public:
    explicit TalloryLayouts021(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    // The confirmation key of layout `layout`, and the layout a confirmation names (-1 for none).
    static std::string ConfirmKey(int layout);
    static int ConfirmedLayout(const std::string& confirm);
    // What applying a layout would do, as the card says it: "Moves 14 · Stores 3", "Already arranged" or
    // "Nothing to arrange yet".
    static std::string PlanLine(int moves, int changed, int stored);
    // Hands the layout to the rules; on success the confirmation is cleared and the page closes.
    void Apply(int layout);

private:
    void Header(float c, float a);
    void Card(int layout, float width, int crowns, bool busy);
    void Plan(const engine::Rect& r, int layout);
    void Confirmation(const engine::Rect& line, const engine::Rect& r, int layout, int price, bool enabled);
    void Footer(float c, float a, int crowns);

    TalloryUI& ui;
};

}  // namespace ui
