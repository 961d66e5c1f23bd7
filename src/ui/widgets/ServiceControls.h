#pragma once
// The controls that the troop services, the speed-ups and the expedition dispatch share: a quantity stepper ("-",
// a slider, "+" and the value), a cost row of the four basic resources, the affordability test, and the touch rule
// that keeps a finger on a stepper from scrolling the page. A screen that draws steppers owns an instance (or
// shares one) and clears the recorded rectangle at the start of each pass, so that the rule only sees a stepper
// drawn in this pass; the screen's `TakeScroll` asks the rule.

#include "engine/core/Input.h"
#include "engine/gui/Gui.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TalloryUI;

class ServiceControls018 {
public:
    static constexpr float kStepperHeight = 43;

    explicit ServiceControls018(TalloryUI& ui) : ui(ui) {}

    // A new pass: no stepper drawn yet.
    void BeginPass() { serviceQuantityScreen018 = {}; }
    // The stepper in `r`; the quantity is kept within 1..max(1, maximum).
    void ServiceQuantity018(const engine::Rect& r, int& quantity, int maximum);
    // Tiles of the parts 0-3 above zero of `amounts` (indexed like the wallet), each its icon and amount.
    void ServiceCost018(const engine::Rect& r, const std::vector<int>& amounts);
    // The wallet holds `quantity` times every part of the cost; never for a missing cost or a shorter wallet.
    static bool ServiceCanPay018(const std::vector<int>& cost, const std::vector<int>& wallet, long long quantity);
    // The cost parts 0-3 above zero, in index order.
    static std::vector<int> ShownParts(const std::vector<int>& amounts);
    // True when the touch lies on the stepper drawn in this pass and the page is one whose stepper takes touches.
    bool ScrollServiceControls018(const engine::Touch& touch, const std::string& page) const;
    static bool Claims(const engine::Rect& stepper, glm::vec2 touchFromBottom, std::string_view page,
                       float screenHeight);

    // The last stepper drawn, in screen pixels from the top-left; empty when none.
    engine::Rect serviceQuantityScreen018{};

private:
    void BuildStyles();

    TalloryUI& ui;
    std::optional<engine::gui::Style> quantityRail018, quantityThumb018;
};

}  // namespace ui
