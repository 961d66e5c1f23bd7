#pragma once
// Pieces the store's screens share: the commerce client, the page-entry refresh, the buy buttons of products and
// the test-purchase rule.

#include "engine/render/Geometry.h"
#include "protocol/Commerce.h"

#include <string>
#include <string_view>

namespace online {
class CommerceClient;
}

namespace ui {

class TalloryUI;

// The root's commerce client; null when there is none.
online::CommerceClient* Commerce(const TalloryUI& ui);
// The client's last reply; null before the first.
const protocol::CommerceReply* Reply(const TalloryUI& ui);
// True while an action runs or a receipt waits.
bool ActionBusy(const TalloryUI& ui);
// Whether the administrator's free test purchases are switched on for this account.
bool TestPurchases(const TalloryUI& ui);
// The owned pass of a product that is still running at `now`; null when there is none.
const protocol::ShopPass* ActivePass(const protocol::CommerceReply& reply, std::string_view product, double now);
// The game clock.
double GameNow(const TalloryUI& ui);
// A picture of the game's art by its whole resource path ("Art/Shop016/moon"), fitted into `r`; nothing while it
// is missing.
void StorePicture(const engine::Rect& r, std::string_view path);

// Notices when the player has just opened the page (a navigation since the last draw onto it).
class PageEntry {
public:
    bool Entered(const TalloryUI& ui);

private:
    int revision_ = -1;
};

// A buy button: blue and enabled, or a disabled box with the label centred over it.
bool StoreBuy0191(TalloryUI& ui, const engine::Rect& r, const std::string& label, bool enabled);
// A product's buy button, which sends a free test purchase when that is allowed.
void StorePurchase018(TalloryUI& ui, const engine::Rect& r, const protocol::CommerceReply& reply,
                      const protocol::ShopProduct& product, bool permitted);

}  // namespace ui
