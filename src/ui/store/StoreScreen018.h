#pragma once
// The page "Store": a store background, the Moon Stone balance, the toggle of the day's spending milestones, a
// draggable strip of nine tabs and a scrolling body with the offers of the selected tab. Prices are shown in US
// dollars and nothing can be paid for; only administrator test accounts may take offers, as free test purchases.

#include "engine/render/Geometry.h"
#include "protocol/Commerce.h"
#include "ui/frame/Screen.h"
#include "ui/store/StoreParts.h"

#include <glm/vec2.hpp>

#include <array>
#include <string_view>

namespace ui {

class TalloryUI;

struct StoreTab018 {
    std::string_view tab, label;
    float width;
};

// The tabs in strip order, each with the least width it takes in the strip; a caption whose translation needs more
// widens its tab (`TabWidths`).
inline constexpr std::array<StoreTab018, 9> StoreTabs018{{{"Daily", "Daily Deals", 100},
                                                          {"Weekly", "Weekly", 100},
                                                          {"Passes", "Passes", 100},
                                                          {"Handbook", "Handbook", 100},
                                                          {"Explorer", "Explorer", 100},
                                                          {"Supplies", "Supplies", 100},
                                                          {"Moon Stones", "Moon Stones", 113},
                                                          {"Speed-ups", "Speed-ups", 100},
                                                          {"Builders & Squads", "Builders & Squads", 145}}};

class StoreScreen018 final : public Screen {
public:
    explicit StoreScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;
    bool TakeScroll(const engine::Touch& touch) override;
    bool Covers(float, float) const override { return true; }

    // True when a milestone or an owned pass can be claimed now (the dot on the milestone toggle).
    static bool ClaimWaiting(const protocol::CommerceReply& reply);

    // Each tab's width in the strip, in the current language: its least width, or what its caption needs at the
    // strip's caption size, whichever is more, so that every caption reads on one line at that one size.
    std::array<float, StoreTabs018.size()> TabWidths() const;
    // The strip's content width: the tabs' widths added up.
    float TabsWidth() const;

    std::string shopCategory = "Daily";
    bool storeMilestones018 = false;
    glm::vec2 shopTabs017{0, 0};
    engine::Rect shopTabsHit017{};

private:
    void Header(float x, float w);
    void StoreTabsRow018(const engine::Rect& r);
    void TabArrows(const engine::Rect& r, float visible, float limit);
    // The part of the strip that shows tabs: all of it when every tab fits, else all but the arrows' cells.
    engine::Rect TabsView(const engine::Rect& strip) const;
    // How far the tabs scroll in a strip.
    float TabsLimit(const engine::Rect& strip) const;
    void Body(const engine::Rect& r);
    void PreviewNote();
    void Loading();
    void OwnerSwitch();
    void TabBody(const protocol::CommerceReply& reply, float w);
    void Footer(float x, float w);

    // Offers (StoreOffers.cpp); each takes the layout column's width.
    void StoreDaily018(const protocol::CommerceReply& reply, float w);
    void StoreMilestones018(const protocol::CommerceReply& reply, float w);
    void StorePass018(const protocol::CommerceReply& reply, const protocol::ShopProduct& product, float w);
    void StoreHandbook018(const protocol::CommerceReply& reply, const protocol::ShopProduct& product, float w);
    void StoreBundle018(const protocol::CommerceReply& reply, const protocol::ShopProduct& product, float w);
    void StoreSupplies018(const protocol::CommerceReply& reply, float w);
    void MoonPacks016(const protocol::CommerceReply& reply, float w);
    void StoreHero018(std::string_view title, std::string_view description, int creature, float w);
    void StoreRow018(const protocol::CommerceReply& reply, const protocol::ShopProduct& product, float w);
    void SupplyCardArt018(const engine::Rect& r, int index);

    TalloryUI& ui;
    PageEntry entry;
};

}  // namespace ui
