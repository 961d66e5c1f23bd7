#pragma once
// The page "VIP": the permanent ladder of tiers bought with Moon Stones, one a point. The player's crest and
// points, the benefits of any tier, the prompt that adds points, the daily gift of the own tier and, for
// administrator test accounts, each tier's one-time bundle.

#include "engine/render/Geometry.h"
#include "protocol/Commerce.h"
#include "ui/frame/Screen.h"
#include "ui/store/StoreParts.h"

#include <vector>

namespace ui {

class TalloryUI;

class VipScreen018 final : public Screen {
public:
    explicit VipScreen018(TalloryUI& ui) : ui(ui) {}

    void Draw() override;
    bool Covers(float, float) const override { return true; }

    // The most points that can be added: what the top tier still needs, but no more than the Moon Stones held.
    static int SpendCap(const protocol::VipState018& vip, int moon);
    // Gift tile width for n stacks in a width w.
    static float GiftTile(float w, int n);

    int vipView018 = -1;
    bool vipSpending018 = false;
    int vipSpend018 = 100;

private:
    void Summary(const protocol::VipState018& vip, float G);
    void Benefits(const protocol::VipState018& vip, float G);
    void AddPoints(const protocol::VipState018& vip, float G);
    void DailyGift(const protocol::CommerceReply& reply, const protocol::VipState018& vip, float G);
    void TierBundle(const protocol::CommerceReply& reply, const protocol::VipState018& vip, float G);
    void VipSpendPrompt018(const protocol::VipState018& vip, int moon);
    void VipRewards018(const engine::Rect& r, const protocol::CommerceReply& reply,
                       const std::vector<protocol::ShopStack>& stacks);

    TalloryUI& ui;
    PageEntry entry;
};

}  // namespace ui
