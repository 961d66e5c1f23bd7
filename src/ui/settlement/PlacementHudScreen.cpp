/*
 * Draws the overlay for placing or moving a building and keeps nothing between frames. Each Draw
 * takes the building id and the ground point from the world view, reads state and cost from the
 * game service, and has Judge turn them into a verdict that both colours the text and enables the
 * gold button. Presses go back to the world view, which cancels or confirms the placement.
 */
#include "ui/settlement/PlacementHudScreen.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/PlacementCover.h"
#include "ui/frame/TalloryUI.h"
#include "ui/settlement/CostGrid.h"
#include "world/WorldView.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {
constexpr Color kClear{.64f, 1, .68f, 1}, kRefused{1, .67f, .67f, 1}, kShort{1, .55f, .58f, 1};
}  // namespace

bool PlacementHudScreen::Moving(int level, int target) { return level > 0 || target > 0; }

// The ground comes before the price: on a bad spot the player reads the caller's reason, even when
// the building is also too dear.
std::string PlacementHudScreen::Verdict(bool placeable, bool payable, const std::string& reason) {
    if (!placeable) return reason;
    return Locale020::T(payable ? "Clear ground · Ready to place" : "Not enough resources to build here.");
}

PlacementHudScreen::Spot PlacementHudScreen::Judge(const core::GameService& game, int building, glm::vec3 point) {
    const auto& b = game.S->buildings.at(static_cast<std::size_t>(building));
    std::string reason;
    const bool placeable = game.CanPlace(building, {point.x, 0, point.z}, reason);
    // A move is free, so Moving short-circuits the price check and an empty wallet cannot block
    // it.
    const bool payable = Moving(b.level, b.target) || game.CanPay(game.BuildCost(building));
    return {placeable && payable, Verdict(placeable, payable, reason)};
}

void PlacementHudScreen::Draw() {
    auto* view = ui.app ? dynamic_cast<world::WorldView*>(ui.app->World) : nullptr;
    if (!view || !ui.app->Game || !ui.app->Game->S) return;
    const auto game = ui.app->Game;  // the buttons may replace the root's
    const float W = ui.layout.W, H = ui.layout.H;
    const float b = PlacementPanelWidth(W), a = (W - b) / 2;
    // The id indexes both the saved buildings and the catalog below, so it is brought into 0 to
    // Count - 1 first; a negative id is treated as 0.
    const int id = std::clamp(view->PlacementId, 0, core::Building::Count - 1);
    const core::BuildingState state = game->S->buildings.at(static_cast<std::size_t>(id));
    const bool moving = Moving(state.level, state.target);

    ui.kit.Art018({0, 0, W, TalloryUI::kPlacementTopBand}, "research-background", engine::ScaleMode::ScaleAndCrop);
    if (ui.layout.portrait)
        ui.kit.Art018({0, H - TalloryUI::kPlacementBottomBand, W, TalloryUI::kPlacementBottomBand},
                      "research-background", engine::ScaleMode::ScaleAndCrop);
    TitleBand(a, b);

    const float c = H - 231;
    ui.kit.ServicePanel018({a, c, b, 221});
    ui.kit.Heading018({a + 19, c + 13, b - 38, 39}, core::Catalog::Buildings[static_cast<std::size_t>(id)].name, 26,
                      TextAlign::MiddleCenter);
    const core::Cost cost = game->BuildCost(id);
    if (moving)
        ui.kit.Label({a, c + 57, b, 42}, Locale020::T("Move for free"), ui.kit.Label018(20, TextAlign::MiddleCenter));
    else
        Price(a, b, c, cost);

    // Judged anew on each draw, so the verdict and the button follow the preview while it is
    // dragged.
    const Spot spot = Judge(*game, id, view->PlacementPoint);
    auto verdict = ui.kit.Label018(16, TextAlign::MiddleCenter);
    verdict.wrap = true;
    verdict.SetTextColor(spot.ready ? kClear : kRefused);
    ui.kit.Label({a + 22, c + 113, b - 44, 42}, spot.verdict, verdict);

    // The two buttons share the panel at 42 to 58. With b = 400, Cancel spans 18 to 166 and the
    // gold button 173 to 382, which leaves 18 at either edge.
    if (ui.kit.Action018({a + 18, c + 163, .42f * b - 20, 47}, "Cancel")) {
        view->CancelPlacement();
        // Leaves before the gold button, so one pass cannot both cancel and confirm.
        return;
    }
    if (ui.kit.GoldAction018({a + .42f * b + 5, c + 163, .58f * b - 23, 47}, moving ? "Confirm Move" : "Place Building",
                             {}, spot.ready))
        view->ConfirmPlacement();
}

void PlacementHudScreen::TitleBand(float a, float b) {
    ui.kit.FrameBand018({a, 10, b, 94});
    ui.kit.Heading018({a + 17, 20, b - 34, 38}, "Arrange Your Tallory", 26, TextAlign::MiddleCenter);
    ui.kit.Label({a + 18, 61, b - 36, 28}, Locale020::T("Drag building or tap a spot · Swipe land to pan"),
                 ui.kit.Label018(15, TextAlign::MiddleCenter));
}

void PlacementHudScreen::Price(float a, float b, float c, const core::Cost& cost) {
    const std::vector<int> parts = CostParts(cost);
    // The parts share the row equally: with b = 402 and three parts a cell is 120 and its tile
    // 115. The lower bound of 1 avoids a division by zero when the cost has no parts.
    const float cell = (b - 42) / static_cast<float>(std::max<std::size_t>(1, parts.size()));
    const auto& wallet = ui.app->Game->S->wallet;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const int part = parts[k];
        const Rect tile{a + 21 + static_cast<float>(k) * cell, c + 57, cell - 5, 48};
        ui.kit.Tile018(tile);
        ui.kit.Icon({tile.x + 5, tile.y + 5, 36, 36}, part);
        const auto slot = static_cast<std::size_t>(part);
        // A slot beyond the wallet's end counts as nothing held.
        const int have = slot < wallet.size() ? wallet[slot] : 0;
        auto style = ui.kit.Label018(16, TextAlign::MiddleLeft);
        // Compared part by part, so red marks just the resources that fall short.
        style.SetTextColor(have >= cost.Get(part) ? Color::White() : kShort);
        ui.kit.Label({tile.x + 43, tile.y + 5, tile.width - 45, 37}, Grouped(cost.Get(part)), style);
    }
}

}  // namespace ui
