/*
 * Draws small tiles through the kit from state read during the call, keeping nothing between
 * frames.
 */
#include "ui/widgets/ServiceWidgets.h"

#include "core/GameService.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/TalloryUI.h"

#include <array>

namespace ui {

using engine::Rect;
using engine::TextAlign;

namespace {
constexpr int kMoonSlot = 5;
constexpr std::array<int, 5> kSlots{0, 1, 2, 3, kMoonSlot};
}  // namespace

void ResearchWallet018(TalloryUI& ui, const Rect& r) {
    const auto* commerce = ui.app ? ui.app->Find<online::CommerceClient>() : nullptr;
    // Points into the client's own state rather than at a copy, and is used only within this call.
    const auto* reply = commerce && commerce->State ? &*commerce->State : nullptr;
    const auto* game = ui.app && ui.app->Game ? ui.app->Game.get() : nullptr;
    for (std::size_t i = 0; i < kSlots.size(); ++i) {
        const int slot = kSlots[i];
        // Five equal steps, each tile 3 pixels narrower than its step: a row 400 wide has steps of
        // 80 and tiles of 77.
        const Rect t{r.x + static_cast<float>(i) * r.width / 5, r.y, r.width / 5 - 3, r.height};
        ui.kit.Tile018(t);
        ui.kit.Icon({t.x + 3, t.y + 3, 28, 28}, slot);
        long long amount = 0;
        // For the moon slot the reply wins; without one, the wallet's slot 5 is used if the wallet
        // is that long. With neither source the amount stays 0.
        if (slot == kMoonSlot && reply)
            amount = reply->moon;
        else if (game && game->S && static_cast<std::size_t>(slot) < game->S->wallet.size())
            amount = game->S->wallet[static_cast<std::size_t>(slot)];
        ui.kit.Label({t.x + 31, t.y + 2, t.width - 32, 29}, Compact(amount),
                     ui.kit.Label018(12, TextAlign::MiddleLeft));
    }
}

void ServiceStat018(TalloryUI& ui, const Rect& r, std::string_view caption, std::string_view value) {
    ui.kit.Tile018(r);
    ui.kit.Label({r.x + 3, r.y + 3, r.width - 6, 20}, caption, ui.kit.Label018(11, TextAlign::MiddleCenter));
    // The value starts where the 20 pixel caption ends, so `r` has to be taller than 24: a height
    // of 60 leaves it 36.
    ui.kit.Label({r.x + 3, r.y + 23, r.width - 6, r.height - 24}, value, ui.kit.Label018(18, TextAlign::MiddleCenter));
}

}  // namespace ui
