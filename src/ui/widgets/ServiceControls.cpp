/*
 * Draws the quantity stepper and the cost tiles, and decides affordability and touch claims by
 * plain arithmetic. Drawing a stepper leaves its screen rectangle in serviceQuantityScreen018,
 * which ScrollServiceControls018 later tests against a touch, so within a pass BeginPass comes
 * first, then the stepper, then the question. The caller owns the quantity, and the stepper
 * changes it in place. Slider styles are built at the first stepper and kept for the life of the
 * instance.
 */
#include "ui/widgets/ServiceControls.h"

#include "base/Format.h"
#include "base/Rounding.h"
#include "engine/core/Screen.h"
#include "ui/frame/Formats.h"
#include "ui/frame/StyleSheet.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>
#include <array>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;
using engine::TextAlign;

namespace {

constexpr std::size_t kShownParts = 4;  // crowns, timber, stone, food
constexpr std::array<std::string_view, 4> kSteppedPages{"Sentinels", "Infirmary", "Frontier", "Speed-ups"};

}  // namespace

void ServiceControls018::BuildStyles() {
    // Both styles are stored together at the end, so the rail alone tells whether they exist.
    if (quantityRail018) return;
    auto rail = gui::CurrentSkin().sliderRail;
    rail.fixedHeight = 15;
    rail.border = {7, 7, 7, 7};
    rail.SetBackground(Bevel017({.09f, .32f, .70f, 1}, {.03f, .07f, .21f, 1}, {.30f, .50f, .86f, 1}));
    auto thumb = gui::CurrentSkin().sliderThumb;
    thumb.fixedWidth = 24;
    thumb.fixedHeight = 29;
    thumb.border = {10, 10, 10, 10};
    thumb.SetBackground(Bevel017({1, .91f, .46f, 1}, {.73f, .47f, .07f, 1}, {1, .96f, .7f, 1}));
    quantityRail018 = rail;
    quantityThumb018 = thumb;
}

void ServiceControls018::ServiceQuantity018(const Rect& r, int& quantity, int maximum) {
    BuildStyles();
    const int m = std::max(1, maximum);
    quantity = std::clamp(quantity, 1, m);
    // Stored in screen coordinates because the touch test runs outside the layout of `r`. A second
    // stepper in the same pass replaces the first.
    serviceQuantityScreen018 = gui::ToScreen(Rect{r.x, r.y, r.width, kStepperHeight});
    if (ui.kit.Action018({r.x, r.y, 43, 43}, "-", {}, quantity > 1)) --quantity;
    {
        // Keeps an outer disabled state, and also disables a slider whose range is 1..1. The scope
        // closes before the "+" button, which has its own condition.
        const gui::EnabledScope slide(gui::Enabled() && m > 1);
        // The slider receives the quantity after a "-" click, so its result keeps that step. The
        // 189 pixels taken off the width are 52 on the left and 137 on the right, where "+" and
        // the value stand.
        const float value = gui::Slider({r.x + 52, r.y + 13, r.width - 189, 29}, static_cast<float>(quantity), 1,
                                        static_cast<float>(m), *quantityRail018, *quantityThumb018);
        if (m > 1) quantity = std::clamp(base::RoundToInt(value), 1, m);
    }
    if (ui.kit.Action018({r.x + r.width - 127, r.y, 43, 43}, "+", {}, quantity < m)) ++quantity;
    const Rect value{r.x + r.width - 77, r.y, 77, 43};
    ui.kit.Tile018(value);
    ui.kit.Label(value, Grouped(quantity), ui.kit.Label018(18, TextAlign::MiddleCenter));
}

std::vector<int> ServiceControls018::ShownParts(const std::vector<int>& amounts) {
    std::vector<int> parts;
    for (std::size_t i = 0; i < std::min(kShownParts, amounts.size()); ++i)
        if (amounts[i] > 0) parts.push_back(static_cast<int>(i));
    return parts;
}

void ServiceControls018::ServiceCost018(const Rect& r, const std::vector<int>& amounts) {
    const auto parts = ShownParts(amounts);
    const auto n = static_cast<float>(parts.size());
    // Three tiles in 320 pixels are (320 - 10) / 3 = 103.3 wide and get the small text; two are
    // 157.5 wide and get the large one. The max avoids a division by zero when no part is above
    // zero.
    const float width = (r.width - 5 * (n - 1)) / std::max(1.0f, n);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Rect tile{r.x + static_cast<float>(k) * (width + 5), r.y, width, r.height};
        ui.kit.Tile018(tile);
        ui.kit.Icon({tile.x + 5, tile.y + 4, std::min(38.0f, tile.height - 8), tile.height - 8}, parts[k]);
        const float left = std::min(45.0f, 0.4f * width);
        ui.kit.Label({tile.x + left, tile.y, tile.width - left - 4, tile.height},
                     Grouped(amounts[static_cast<std::size_t>(parts[k])]),
                     ui.kit.Label018(width < 105 ? 12.0f : 16.0f, TextAlign::MiddleLeft));
    }
}

bool ServiceControls018::ServiceCanPay018(const std::vector<int>& cost, const std::vector<int>& wallet,
                                          long long quantity) {
    if (cost.empty() || wallet.size() < cost.size()) return false;
    // Every part of the cost counts here, also those past the four that get a tile. The product is
    // taken in 64 bits, since 3 times 1,000,000,000 does not fit an int.
    for (std::size_t i = 0; i < cost.size(); ++i)
        if (static_cast<long long>(wallet[i]) < static_cast<long long>(cost[i]) * quantity) return false;
    return true;
}

bool ServiceControls018::Claims(const Rect& stepper, glm::vec2 touchFromBottom, std::string_view page,
                                float screenHeight) {
    if (std::find(kSteppedPages.begin(), kSteppedPages.end(), page) == kSteppedPages.end()) return false;
    if (stepper.width <= 0 || stepper.height <= 0) return false;
    // The touch counts y from the bottom and the stepper from the top, so y is flipped: on a
    // screen 1000 high, a touch at 300 is tested at 700.
    return stepper.Contains({touchFromBottom.x, screenHeight - touchFromBottom.y});
}

bool ServiceControls018::ScrollServiceControls018(const engine::Touch& touch, const std::string& page) const {
    return Claims(serviceQuantityScreen018, touch.position, page, static_cast<float>(engine::Screen::Height()));
}

}  // namespace ui
