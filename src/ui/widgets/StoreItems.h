#pragma once
// What every screen that shows store items shares: an item's picture (`SupplyArt`), its reward tile, its short
// duration label, the owned count from the server's inventory, the item-detail gesture and popup, and the price
// labels of the store's products (`ShopDetails020`, `StorePrice0191`). Item data is the commerce client's last
// reply.

#include "engine/render/Geometry.h"
#include "protocol/Commerce.h"

#include <string>
#include <string_view>

namespace ui {

class TalloryUI;

// The kind of an item, decided in this order.
enum class ItemKind { ResourcePack, Shield, Plain, Speedup };
ItemKind KindOf(const protocol::ShopItem& item);

// The item's picture fitted into `r`; with `detailCount` 0 or more the rectangle also opens the item's details.
void SupplyArt(TalloryUI& ui, const engine::Rect& r, const protocol::ShopItem* item, int detailCount);
// A reward tile: `count` of the item, or of wallet resource `resource` when that is 0 or more.
void MarketReward017(TalloryUI& ui, const engine::Rect& r, const protocol::ShopItem* item, int count, int resource);
// A reward tile: the item's picture for a negative `resource`, else that wallet icon, over `amount`.
void ObjectiveReward018(TalloryUI& ui, const engine::Rect& r, const protocol::ShopItem* item, int amount,
                        int resource);
// "1h" from 3600 seconds up (whole hours), else "59m" (whole minutes), in the interface language.
std::string SupplyDuration016(int seconds);
// The shown name of a timer kind of the commerce catalogue ("building", "research", "training", "healing",
// "shield"), translated: lower case for running text, and as a title ("Building"). An unknown kind is shown as it is.
std::string TimerName(std::string_view kind);
std::string TimerTitle(std::string_view kind);
// The count of the first inventory stack of that item; 0 without a reply or a stack.
int SupplyOwned(const protocol::CommerceReply* reply, std::string_view item);
// The VIP crest with the level on it; the store's VIP page and the keeper profile show it.
void VipCrest018(TalloryUI& ui, const engine::Rect& r, int level);
// The VIP level of the commerce client's last reply; 0 without one.
int VipLevel(const TalloryUI& ui);
// The catalogue item of that id in the reply; null when there is none.
const protocol::ShopItem* FindItem(const protocol::CommerceReply* reply, std::string_view id);
// Makes `r` a target of the item-detail gesture (hover, press, hold) on the pages "Store" and "Shop".
void ItemDetailTarget020(TalloryUI& ui, const engine::Rect& r, const protocol::ShopItem* item, int count,
                         int resource);
// The popup of the item whose details were asked for; drawn last by the pages that hold targets.
void ItemDetailsOverlay020(TalloryUI& ui);

// Cell `icon` of the 6 x 3 research icon atlas; nothing for a negative cell or without the atlas.
void ResearchIcon017(const engine::Rect& r, int icon);

struct ShopDetails020 {
    static std::string Describe(const protocol::ShopItem* item, int count, int resource);
};

struct StorePrice0191 {
    static std::string Money(int cents);
    static std::string Product(const protocol::ShopProduct* product);
};

}  // namespace ui
