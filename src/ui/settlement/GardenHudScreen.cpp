/*
 * Draws the decoration editor's controls and acts on their presses in the same pass, so a press
 * can change the state halfway through a draw. The tool number ties the parts together: zero and
 * up is a decoration kind, the two negative numbers are move and remove. The tool and the pending
 * edit belong to the world view, while the open category is kept here and the list's open state in
 * the shared UI object. Draw therefore reads the view again after the parts that may change the
 * tool or end the editing.
 */
#include "ui/settlement/GardenHudScreen.h"

#include "base/Grid.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"
#include "world/WorldView.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

// These four tables hold each kind from 0 to 23 exactly once. Their order is the tile order, and
// the first entry becomes the tool when its category is opened. A kind left out couldn't be picked
// from the catalogue, and one listed twice would be found only under its first category.
constexpr std::array kRoads{0, 1, 2, 3, 8, 9, 10, 11};
constexpr std::array kTrees{4, 5, 12, 13, 14, 15};
constexpr std::array kLamps{7, 16, 17, 18, 19};
constexpr std::array kFeatures{6, 20, 21, 22, 23};
constexpr int kCrowns = 0;
constexpr float kTop = 122, kGap = 10;
constexpr Color kChosen{.6f, 1, .71f, 1}, kValid{.67f, 1, .74f, 1};

// Null without an app or when the current world is not a WorldView. It is looked up again at each
// use rather than kept, because a press may end or change what is shown.
world::WorldView* View(TalloryUI& ui) { return ui.app ? dynamic_cast<world::WorldView*>(ui.app->World) : nullptr; }

}  // namespace

std::span<const int> GardenHudScreen::Kinds(int category) {
    switch (category) {
        case 0: return kRoads;
        case 1: return kTrees;
        case 2: return kLamps;
        case 3: return kFeatures;
        default: return {};
    }
}

// The move and remove tools stand in no table and so give -1, which Catalogue takes as "keep the
// open category".
int GardenHudScreen::CategoryOf(int kind) {
    for (int category = 0; category < static_cast<int>(kCategories.size()); ++category)
        for (const int k : Kinds(category))
            if (k == kind) return category;
    return -1;
}

void GardenHudScreen::ChooseCategory(int category) {
    const auto kinds = Kinds(category);
    // Must come before the lines below: front() on an empty span is undefined, and gardenCategory
    // would take a number that has no tab.
    if (kinds.empty()) return;
    gardenCategory = category;
    // The tool has to change along with the category, because Catalogue reopens the category of
    // the held tool on each draw. With tool 4 held, choosing category 2 selects kind 7, and
    // CategoryOf(7) is 2 again; without this the list would jump back to Trees.
    if (auto* view = View(ui)) view->SelectGardenTool(kinds.front());
}

std::string GardenHudScreen::Status(int tool, bool affordable, bool pending, const std::string& reason) {
    // A lack of Crowns hides everything else, even a refusal of the chosen spot. After it, a
    // pending edit with an empty reason counts as ready, and the hints show only while nothing is
    // pending.
    if (!affordable) return "Not enough Crowns for this decoration.";
    if (pending) return reason.empty() ? std::string("Clear ground · Ready to place") : reason;
    if (tool == kMoveTool) return "Tap a decoration, then tap its new position.";
    if (tool == kRemoveTool) return "Tap a decoration to preview its removal.";
    return "Choose a style, then tap the grid to preview it.";
}

std::string GardenHudScreen::ConfirmCaption(int tool, int cost) {
    if (tool == kMoveTool) return "Confirm Move · Free";
    if (tool == kRemoveTool) return "Confirm Remove";
    return "Place · " + std::to_string(cost) + " Crowns";
}

bool GardenHudScreen::Affordable(int tool) const {
    // Move and remove cost nothing here, so the wallet isn't read for them. For a kind, the price
    // is the one GardenCost021 gives, the same figure the heading and the confirm button show.
    if (tool < 0) return true;
    const auto& wallet = ui.app->Game->S->wallet;
    const int crowns = wallet.empty() ? 0 : wallet[kCrowns];
    return crowns >= ui.app->Game->GardenCost021(tool);
}

void GardenHudScreen::Draw() {
    auto* view = View(ui);
    if (!view || !ui.app->Game || !ui.app->Game->S) return;
    const float W = ui.layout.W, H = ui.layout.H;
    // The column is the screen less 20, at most 620, and centred; d and e are its left and right
    // edges. A width of 400 gives c = 380 from 10 to 390, and 1000 gives c = 620 from 190 to 810.
    const float c = std::min(W - 20, 620.0f), d = (W - c) / 2, e = d + c;
    const float P = ui.GardenPanelHeight018(), Y = H - P;
    ui.kit.Art018({0, 0, W, kTop}, "research-background", engine::ScaleMode::ScaleAndCrop);
    if (ui.layout.portrait)
        ui.kit.Art018({0, H - P - kGap, W, P + kGap}, "research-background", engine::ScaleMode::ScaleAndCrop);
    TopBand(d, c, e);
    // "Done" in the top band may just have ended the editing, so nothing more is drawn for it.
    if (!View(ui) || !View(ui)->EditingGarden()) return;
    ui.kit.ServicePanel018({d, Y, c, P - 10});
    const int tool = view->GardenTool;
    ToolHeading(d, c, Y, tool);
    if (ui.kit.Action018({e - 112, Y + 12, 95, 33}, ui.gardenCatalog0181 ? "Hide list" : "Catalog")) {
        ui.gardenCatalog0181 = !ui.gardenCatalog0181;
        view->SuppressWorldPointer();
        // P and Y were measured before the toggle, so the pass ends here and the next one measures
        // with the list's new state.
        return;
    }
    if (ui.gardenCatalog0181) Catalogue(d, c, Y, view->GardenTool);
    // The open list's tabs and two rows of tiles reach down to 94 + 112 + 106 = 312, so the tool
    // buttons start at 322. A category with more than eight kinds would need a third row and a
    // larger offset.
    const float R = Y + (ui.gardenCatalog0181 ? 322.0f : 72.0f);
    ToolRow(d, c, R, view->GardenTool);
    // "Layouts" and "Buildings" end the editing from within the tool row.
    if (!View(ui) || !View(ui)->EditingGarden()) return;

    // Read again, since the tool row may have switched tools in this pass; the status, price and
    // caption must fit the new one.
    const int current = view->GardenTool;
    const bool affordable = Affordable(current);
    const bool pending = view->GardenPending, valid = view->GardenValid;
    auto status = ui.kit.Label018(14, TextAlign::MiddleCenter);
    status.wrap = true;
    status.SetTextColor(affordable && pending && valid ? kValid : Color::White());
    ui.kit.Label({d + 20, R + 50, c - 40, 40}, Status(current, affordable, pending, view->GardenReason), status);
    const auto* authority = ui.app->Find<online::AuthorityClient020>();
    // A busy authority client holds back only the confirm button; cancelling stays possible.
    // Without such a client nothing is held back.
    const bool syncing = authority && authority->Busy;
    const int cost = current >= 0 ? ui.app->Game->GardenCost021(current) : 0;
    if (ui.kit.GoldAction018({d + 17, R + 97, c - 143, 43}, ConfirmCaption(current, cost), {},
                             affordable && pending && valid && !syncing))
        view->ConfirmGarden();
    if (ui.kit.Action018({e - 118, R + 97, 101, 43}, "Cancel")) view->CancelGardenPreview();
    if (!ui.app->Toast.empty())
        ui.kit.ShadowText({d + 5, 120, c - 10, 50}, Locale020::T(ui.app->Toast), 14, Color::White());
}

void GardenHudScreen::TopBand(float d, float c, float e) {
    ui.kit.FrameBand018({d, 10, c, 98});
    ui.kit.Heading018({d + 16, 20, c - 123, 38}, "Edit Your Tallory", 26, TextAlign::MiddleLeft);
    if (ui.kit.Action018({e - 98, 23, 78, 43}, "Done"))
        if (auto* view = View(ui)) view->EndGarden();
    ui.kit.Label({d + 16, 65, c - 32, 27}, Locale020::T("Drag to pan · Pinch to zoom · Tap to preview"),
                 ui.kit.Label018(14, TextAlign::MiddleCenter));
}

void GardenHudScreen::ToolHeading(float d, float c, float y, int tool) {
    // Stays empty for a number that is neither a known kind nor one of the two edit tools. The
    // range test below also keeps the index into GardenNames within bounds.
    std::string heading;
    if (tool == kMoveTool) heading = "Move · Free";
    else if (tool == kRemoveTool) heading = "Remove Decoration";
    else if (tool >= 0 && tool < core::GameService::GardenKinds)
        heading = std::string(core::GameService::GardenNames[static_cast<std::size_t>(tool)]) + " · " +
                  std::to_string(ui.app->Game->GardenCost021(tool)) + " Crowns · " +
                  std::to_string(ui.app->Game->StoredGarden021(tool)) + " stored";
    ui.kit.Heading018({d + 17, y + 12, c - 136, 33}, heading, 18, TextAlign::MiddleCenter);
}

void GardenHudScreen::Catalogue(float d, float c, float y, int tool) {
    // The open tab follows the held kind. With move or remove held, the last open category stays.
    if (const int held = CategoryOf(tool); held >= 0) gardenCategory = held;
    const float w4 = (c - 30) / 4;
    for (int i = 0; i < static_cast<int>(kCategories.size()); ++i) {
        const Rect r{d + 15 + static_cast<float>(i) * w4, y + 51, w4 - 4, 36};
        const bool chosen = i == gardenCategory;
        if (chosen) ui.kit.Surface(r, TalloryUI::teal, {.7f, 1, .95f, 1});
        // The chosen tab already has its teal surface, so it gets an invisible button and its
        // caption is painted afterwards. Pressing it still counts and selects the category's first
        // kind again.
        if (chosen ? gui::PushButton(r, gui::Content(), gui::EmptyStyle()) : ui.kit.Action018(r, kCategories[static_cast<std::size_t>(i)])) {
            ChooseCategory(i);
            return;
        }
        if (chosen)
            ui.kit.ShadowText(r, Locale020::T(kCategories[static_cast<std::size_t>(i)]), 14, Color::White());
    }
    const auto kinds = Kinds(gardenCategory);
    for (std::size_t j = 0; j < kinds.size(); ++j) {
        // With four to a row, the sixth kind (j = 5) stands in column 1 of row 1, its top at y +
        // 94 + 112 = y + 206.
        const base::GridCell at = base::CellOf(j, 4);
        const float x = d + 15 + w4 * at.column, ty = y + 94 + 112 * at.row;
        Tile({x, ty, w4 - 5, 106}, kinds[j], tool);
        // A tile that was picked has closed the list, so the remaining tiles are skipped.
        if (!ui.gardenCatalog0181) return;
    }
}

void GardenHudScreen::Tile(const Rect& r, int kind, int tool) {
    // The tint colours only the tile's background; it is set back to white straight after, or the
    // picture and texts would take it too.
    if (kind == tool) gui::SetTint(kChosen);
    ui.kit.Tile018(r);
    gui::SetTint(Color::White());
    const Rect picture{r.x + 6, r.y + 5, r.width - 12, 57};
    if (core::GameService::IsRoad(kind)) {
        // Kind 2 loads road-2, and kind 9 loads roads-1 from the second set, which starts at kind
        // 8. If the picture can't be loaded, the tile keeps its name and price without it.
        const std::string path = kind <= 3 ? "Art/Garden/road-" + std::to_string(kind)
                                           : "Art/Expansion015/roads-" + std::to_string(kind - 8);
        if (auto texture = world::LoadArt(path)) gui::DrawPicture(picture, *texture, {.mode = engine::ScaleMode::ScaleToFit});
    } else {
        world::MobileArt::Draw(picture, world::CreatureArt::Decoration(kind));
    }
    const auto& game = *ui.app->Game;
    ui.kit.Label({r.x + 3, r.y + 61, r.width - 6, 27},
                 std::string(core::GameService::GardenNames[static_cast<std::size_t>(kind)]),
                 ui.kit.Label018(12, TextAlign::MiddleCenter));
    const int stored = game.StoredGarden021(kind);
    // Pieces in store are shown in place of the price, from one piece up.
    const std::string price = stored >= 1 ? std::to_string(stored) + " stored"
                                          : Locale020::F("{0} Crowns", core::GameService::GardenPrices[static_cast<std::size_t>(kind)]);
    ui.kit.Label({r.x + 3, r.y + 86, r.width - 6, 18}, price, ui.kit.Label018(11, TextAlign::MiddleCenter));
    if (gui::PushButton(r, gui::Content(), gui::EmptyStyle())) {
        auto* view = View(ui);
        if (!view) return;
        view->SelectGardenTool(kind);
        ui.gardenCatalog0181 = false;
        view->SuppressWorldPointer();
    }
}

void GardenHudScreen::ToolRow(float d, float c, float y, int tool) {
    // The starts below add 2 per button to m, and each button is m - 4 wide, so neighbours stand 6
    // apart.
    const float m = (c - 36) / 4;
    auto* view = View(ui);
    const auto button = [&](float x, const char* key, bool chosen) {
        const Rect r{x, y, m - 4, 41};
        if (chosen) ui.kit.Surface(r, TalloryUI::teal, {.7f, 1, .95f, 1});
        return chosen ? gui::PushButton(r, gui::Content(Locale020::T(key)), ui.styles.button) : ui.kit.Action018(r, key);
    };
    // One chain on purpose: after a press the later buttons are not even drawn in that pass, so at
    // most one action runs.
    if (button(d + 15, "Move", tool == kMoveTool)) {
        view->SelectGardenTool(kMoveTool);
        ui.gardenCatalog0181 = false;
    } else if (button(d + 17 + m, "Remove", tool == kRemoveTool)) {
        view->SelectGardenTool(kRemoveTool);
        ui.gardenCatalog0181 = false;
    } else if (button(d + 19 + 2 * m, "Layouts", false)) {
        // Editing ends before the page opens, and Draw's check after this row then stops the pass.
        view->EndGarden();
        ui.Open("Tallory layouts");
    } else if (button(d + 21 + 3 * m, "Buildings", false)) {
        view->EndGarden();
        ui.Open("Build");
    }
}

}  // namespace ui
