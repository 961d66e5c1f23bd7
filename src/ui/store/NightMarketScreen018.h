#pragma once
// The page "Shop", the Night Market: Moon Stones exchanged for supply packs, pact charms and tallory shields, in
// cards of three a row under their section headings. Its one action is "exchange" at the price it shows.

#include "engine/render/Geometry.h"
#include "protocol/Commerce.h"
#include "ui/frame/Screen.h"

#include <string>
#include <vector>

namespace ui {

class TalloryUI;

class NightMarketScreen018 final : public Screen {
public:
    explicit NightMarketScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;
    bool Covers(float, float) const override { return true; }

    // The items on sale in market order: shields, ordinary supplies, pact charms, larger supplies.
    static std::vector<protocol::ShopItem> Offers(const std::vector<protocol::ShopItem>& items);
    // The price in Moon Stones the market shows and quotes.
    static int Price(const protocol::ShopItem& item);
    static std::string Heading(const protocol::ShopItem& item);

private:
    void Hero(float G);
    void Grid(const protocol::CommerceReply& reply, float P);
    void ItemCard(const protocol::CommerceReply& reply, const protocol::ShopItem& item, const engine::Rect& r);

    TalloryUI& ui;
};

}  // namespace ui
