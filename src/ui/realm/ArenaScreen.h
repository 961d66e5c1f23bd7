#pragma once
// The page "Arena": a short introduction to raids between settlements, the ways to the realm map and the marches,
// and the current squad. Drawn inside the shared page frame.

#include "ui/frame/Screen.h"

namespace ui {

class TalloryUI;

class ArenaScreen final : public Screen {
public:
    explicit ArenaScreen(TalloryUI& ui) : ui(ui) {}
    void Draw() override { ArenaPage(); }
    void ArenaPage();

private:
    // The five cards of the settlement's squad, in the colour of each creature's rarity; a tap selects the slot
    // and opens the creature.
    void TeamCards();

    TalloryUI& ui;
};

}  // namespace ui
