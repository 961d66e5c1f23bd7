// The VIP ladder on the server: permanent points bought with Moon Stones, one a stone, and a daily gift of the
// player's own tier that resets at midnight US Central Time.

#include "core/GameService.h"
#include "server/commerce/Commerce.h"

#include <algorithm>

namespace server::commerce {

protocol::VipState018 VipPart(const Session& s) {
    const auto& c = s.catalogue;
    protocol::VipState018 vip;
    vip.points = s.record.vipPoints;
    vip.level = VipLevel(c, vip.points);
    vip.maximum = c.TopVipLevel();
    const auto* next = VipTier(c, std::min(vip.level + 1, vip.maximum));
    vip.nextPoints = next ? next->points : vip.points;
    vip.reset = NextCentralDay(s.now);
    vip.claimed = s.record.vipClaimDay == CentralDay(s.now);
    vip.tiers = c.vip;
    return vip;
}

void VipDaily(Session& s, const protocol::CommerceAction&) {
    const int level = VipLevel(s.catalogue, s.record.vipPoints);
    if (level < 1) throw ApiError(403, "Reach VIP 1 to receive a daily gift.");
    if (s.record.vipClaimDay == CentralDay(s.now)) throw ApiError(409, "Today's VIP gift is already claimed.");
    s.record.vipClaimDay = CentralDay(s.now);
    if (const auto* tier = VipTier(s.catalogue, level))
        for (const auto& stack : tier->daily) s.GiveItem(stack.ItemId(), stack.count);
}

void VipPoints(Session& s, const protocol::CommerceAction& a) {
    const int top = s.catalogue.vip.empty() ? 0 : s.catalogue.vip.back().points;
    const int room = std::max(0, top - s.record.vipPoints);
    if (a.count < 1 || a.count > room)
        throw ApiError(400, "Add between 1 and " + std::to_string(std::max(1, room)) + " VIP points.");
    s.PayMoon(a.count);
    s.record.vipPoints += a.count;
}

}  // namespace server::commerce
