#pragma once
// The speed-ups page: every running server timer of one kind (construction, research, sentinel training or
// healing) as a card with the player's speed-up items for that kind. Choosing an item expands the card with a
// quantity and what it removes; every card can also finish its timer at once for Moon Stones after a
// confirmation. Timers, items, counts, Moon Stones and server time are the commerce client's last reply; both
// actions are the server's to decide.

#include "protocol/Commerce.h"
#include "ui/frame/Screen.h"

#include "engine/gui/Gui.h"

#include <string>
#include <vector>

namespace ui {

class InventoryScreen018;
class ServiceControls018;
class TalloryUI;

class SpeedupsScreen018 : public Screen {
public:
    static constexpr int kMaxItems = 1000;

    SpeedupsScreen018(TalloryUI& ui, ServiceControls018& controls, const InventoryScreen018& inventory)
        : ui(ui), controls(controls), inventory(inventory) {}

    void Draw() override;
    bool TakeScroll(const engine::Touch& touch) override;

    // Opens the page for timers of `kind`, with `item` preselected ("" none) and only `building`'s timers (-1 all).
    void OpenSpeedups(const std::string& kind, const std::string& item, int building);

    // ---- rules of the page ---------------------------------------------------------------------------------
    // The most items of `seconds` each that one action may use on `remaining` seconds: no more than end it.
    static int SpeedupMaximum0181(int owned, int seconds, double remaining);
    // "1d 1h 1m 1s": the parts above zero, a started second counted whole; "0s" for none.
    static std::string SpeedupTime0181(double seconds);
    // Moon Stones to finish `remaining` seconds at a rate never taken below a minute a stone.
    static int MoonPrice(double remaining, int secondsPerMoon);
    // The finish button and its confirmation for that price, one stone named in the singular.
    static std::string FinishCaption(int price);
    static std::string FinishQuestion(int price);
    // The running timers the page shows, in reply order.
    static std::vector<protocol::ShopTimer> Cards(const protocol::CommerceReply* reply, const std::string& kind,
                                                  int building, double now);
    // The owned items for a kind, shortest first (ties in reply order).
    static std::vector<protocol::ShopItem> Items(const protocol::CommerceReply* reply, const std::string& kind);
    // A card's title before translation.
    static std::string Title(const protocol::CommerceReply* reply, const protocol::ShopTimer& timer);

    std::string speedupKind = "building";
    std::string speedupItem;
    int speedupBuilding018 = -1;
    std::string speedupTarget0181;
    int speedupCount0181 = 1;

private:
    const protocol::CommerceReply* Reply() const;
    void Header(float c, float a);
    void Empty(const protocol::CommerceReply* reply);
    void Card(const protocol::CommerceReply& reply, const protocol::ShopTimer& timer,
              const std::vector<protocol::ShopItem>& items, double now);
    float ItemRows(const engine::Rect& card, const protocol::ShopTimer& timer,
                   const std::vector<protocol::ShopItem>& items, bool expanded);
    float Quantity(const engine::Rect& card, float row, const protocol::ShopTimer& timer,
                   const protocol::ShopItem& item, int owned, double remaining);
    void Finish(const engine::Rect& card, float row, const protocol::ShopTimer& timer, int price, int moon);
    void Footer(float c, float a, const protocol::CommerceReply* reply);

    TalloryUI& ui;
    ServiceControls018& controls;
    const InventoryScreen018& inventory;
};

}  // namespace ui
