#pragma once
// The inventory ("Bag"): what the player holds on the server's commerce account, in three tabs (items, the eight
// resources, speed-ups), and a tray for the selected item with a quantity and one action: open packs, raise a
// shield, or choose the timer a speed-up shortens. Everything shown is the commerce client's last reply.

#include "engine/gui/Gui.h"
#include "protocol/Commerce.h"
#include "ui/frame/Screen.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class TalloryUI;

class InventoryScreen018 : public Screen {
public:
    static constexpr int kMaximumCount = 1000;

    explicit InventoryScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;

    // The items of the tab that the player owns, in reply order.
    static std::vector<protocol::ShopItem> Listed(const protocol::CommerceReply* reply, const std::string& tab);
    // The most that one action takes: a single shield, else up to 1000 of what is owned.
    static int Maximum(const protocol::ShopItem& item, int owned);
    // The tray's description of the item.
    static std::string Describe(const protocol::ShopItem& item);

    std::string supplyTab = "items";
    std::string selectedSupply;
    int supplyCount = 1;

private:
    const protocol::CommerceReply* Reply() const;
    void Select(const std::vector<protocol::ShopItem>& listed);
    void Grid(float a, float b, float tray, const std::vector<protocol::ShopItem>& listed);
    void ResourceTiles(float c, int columns);
    void ItemTile(const engine::Rect& r, const protocol::ShopItem& item);
    void InventoryTray018(const engine::Rect& r, const protocol::ShopItem* item);
    void Quantity(const engine::Rect& r, int maximum);
    void Act(const protocol::ShopItem& item);
    void Tabs(float a, float b);
    void SelectedBox(const engine::Rect& r);

    TalloryUI& ui;
    std::optional<engine::gui::Style> inventorySelected018;  // made on first use
};

}  // namespace ui
