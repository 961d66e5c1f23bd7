/*
 * Lays out a cost as a grid of tiles, each with the amount needed and the amount held. The height
 * and the drawing both start from the same filtered list of parts, so a caller can reserve the
 * height first and then draw into it.
 */
#include "ui/settlement/CostGrid.h"

#include "base/Format.h"
#include "core/GameService.h"
#include "online/GameHost.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>

namespace ui {

using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {
constexpr int kCostParts = 6, kPerRow = 3;
// A row is the tile plus the gap, 58 + 6 = 64, so these three change together.
constexpr float kRow = 64, kTile = 58, kGap = 6;
constexpr Color kEnough{.64f, .96f, .90f, 1}, kShort{1, .60f, .62f, 1};
}  // namespace

// Parts that cost nothing are dropped and the rest keep ascending order.
std::vector<int> CostParts(const core::Cost& cost) {
    std::vector<int> parts;
    for (int i = 0; i < kCostParts; ++i)
        if (cost.Get(i) > 0) parts.push_back(i);
    return parts;
}

float CreatureCostHeight018(const core::Cost& cost) {
    const auto n = static_cast<int>(CostParts(cost).size());
    // Four parts give (4 + 2) / 3 = 2 rows and a height of 128; an empty cost gives 0.
    const int rows = (n + kPerRow - 1) / kPerRow;  // a row that is not full still takes its height
    return kRow * static_cast<float>(rows);
}

void CreatureCost018(TalloryUI& ui, const Rect& r, const core::Cost& cost) {
    const std::vector<int> parts = CostParts(cost);
    const auto& wallet = ui.app->Game->S->wallet;
    for (std::size_t start = 0, line = 0; start < parts.size(); start += kPerRow, ++line) {
        const std::size_t k = std::min<std::size_t>(kPerRow, parts.size() - start);
        // A short last row stretches: at width 306, three tiles are 98 wide each and two are 150.
        const float width = (r.width - kGap * static_cast<float>(k - 1)) / static_cast<float>(k);
        const float y = r.y + kRow * static_cast<float>(line);
        for (std::size_t j = 0; j < k; ++j) {
            const int part = parts[start + j];
            const float x = r.x + (width + kGap) * static_cast<float>(j);
            const int amount = cost.Get(part);
            const auto slot = static_cast<std::size_t>(part);
            // A wallet too short to hold this part counts as having 0.
            const int have = slot < wallet.size() ? wallet[slot] : 0;
            ui.kit.Tile018({x, y, width, kTile});
            ui.kit.Icon({x + 4, y + 9, 34, 37}, part);
            ui.kit.Label({x + 39, y + 7, width - 43, 22}, Grouped(amount), ui.kit.Label018(14, TextAlign::MiddleLeft));
            auto style = ui.kit.Label018(11, TextAlign::MiddleLeft);
            style.SetTextColor(have >= amount ? kEnough : kShort);
            ui.kit.Label({x + 39, y + 29, width - 43, 20}, Locale020::F("Have {0}", Compact(have)), style);
        }
    }
}

}  // namespace ui
