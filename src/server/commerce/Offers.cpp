// The store's side of commerce: the Night Market, the inventory's packs and shields, passes and their daily
// claims, spending milestones and the administrators' free test purchases.

#include "core/Balance.h"
#include "server/commerce/Commerce.h"
#include "server/march/Realm.h"

#include <algorithm>
#include <cmath>

namespace server::commerce {
namespace {

using protocol::CommerceAction;
using protocol::ShopProduct;

constexpr double kLifetime = 100.0 * 365 * 86400;  // a lifetime pass's end lies this far ahead
// The most packs one Use request may open.
constexpr int kMaxUse = 1000;

bool IsPass(const ShopProduct& p) { return p.days >= 1 || p.lifetime; }

const ShopProduct& ProductOf(const Session& s, const std::string& id) {
    const auto* product = s.catalogue.Product(id);
    if (!product) throw ApiError(404, "That offer is not in the store.");
    return *product;
}

// The period a product's stock counts in: today for daily offers, this week for weekly ones, else for ever.
int PeriodOf(const ShopProduct& p, double now) {
    // The numbers are only comparable for one product, as days and weeks count differently. The 0
    // for all other categories tells Remaining to use the lifetime total.
    if (p.category == "Daily") return UtcDay(now);
    if (p.category == "Weekly") return MondayWeek(now);
    return 0;
}

// A template so that a const record yields a const pointer and a mutable one a pointer to write
// through. It points into the vector, so adding a purchase makes it invalid; null means never
// taken.
template <class R>
auto* PurchasesOf(R& r, const std::string& id) {
    const auto found = std::find_if(r.purchases.begin(), r.purchases.end(), [&](const auto& p) { return p.product == id; });
    return found == r.purchases.end() ? nullptr : &*found;
}

// The owned count of a slot kind: researchers, builders, or else squad lodges.
template <class R>
auto& SlotCount(R& r, const std::string& kind) {
    // Returns a reference, so Grant can assign to the count as well as read it.
    if (kind == "researchers") return r.researchers;
    if (kind == "builders") return r.builders;
    return r.teams;
}

// How many can still be taken: 0 is sold out and -1 is without limit, so callers must tell the two
// apart.
int Remaining(const Session& s, const ShopProduct& p) {
    // `slot` is the count owned once the product is taken. With 2 builders, slot 3 has one left
    // and slot 2 has none.
    if (!p.slotKind.empty()) return SlotCount(s.record, p.slotKind) >= p.slot ? 0 : 1;
    if (p.limit <= 0) return -1;
    const auto* bought = PurchasesOf(s.record, p.id);
    int used = 0;
    // Purchases from an earlier period count as none. With a weekly limit of 5 and 3 taken last
    // week, all 5 are open again, though the stored inPeriod is still 3.
    if (bought) used = PeriodOf(p, s.now) == 0 ? bought->total : bought->period == PeriodOf(p, s.now) ? bought->inPeriod : 0;
    return std::max(0, p.limit - used);
}

// Goes by the total, which no reset touches, so the bonus is paid once per product and account and
// not once per period.
bool First(const Session& s, const ShopProduct& p) {
    const auto* bought = PurchasesOf(s.record, p.id);
    return p.firstBonus > 0 && (!bought || bought->total == 0);
}

// Expired passes stay in the list and are skipped, so a renewed pass is a second entry. The
// pointer is valid until a pass is added.
OwnedPass* ActivePass(Session& s, const std::string& product) {
    for (auto& pass : s.record.passes)
        if (pass.product == product && pass.expires > s.now) return &pass;
    return nullptr;
}

// Days are spans of 24 hours from the moment the pass began, not calendar days: 23 hours in is day
// 1 and 24 hours in is day 2.
int PassDay(const OwnedPass& pass, double now) { return static_cast<int>(std::floor((now - pass.started) / 86400)) + 1; }

// Looks at the current day alone, so a missed day cannot be claimed later. A lifetime pass has no
// last day.
bool Claimable(const OwnedPass& pass, const ShopProduct& p, double now) {
    const int day = PassDay(pass, now);
    return (p.lifetime || day <= p.days) &&
           std::find(pass.claimedDays.begin(), pass.claimedDays.end(), day) == pass.claimedDays.end();
}

void GiveStacks(Session& s, const std::vector<protocol::ShopStack>& stacks, long long times = 1) {
    for (const auto& stack : stacks) s.GiveItem(stack.ItemId(), times * stack.count);
}

void CountOffer(Session& s) {
    const int today = UtcDay(s.now);
    // The reset comes before the count, so the first offer of a new day makes offersToday 1 and
    // opens the milestones for claiming again.
    if (s.record.offerDay != today) {
        s.record.offerDay = today;
        s.record.offersToday = 0;
        s.record.milestonesClaimed.clear();
    }
    ++s.record.offersToday;
}

void RequireAdmin(const Session& s) {
    if (!s.admin) throw ApiError(403, "Test purchases are open only to administrator test accounts.");
}

// Gives what a product's card shows, as a free test purchase.
void Grant(Session& s, const ShopProduct& p) {
    // Must run before the purchase is counted below, because First looks for a total of 0 and
    // would otherwise refuse the bonus.
    s.Give(static_cast<int>(core::Resource::Gems), static_cast<long long>(p.moon) + (First(s, p) ? p.firstBonus : 0));
    GiveStacks(s, p.items);
    // Set and not added, since `slot` is already the new count.
    if (!p.slotKind.empty()) SlotCount(s.record, p.slotKind) = p.slot;
    if (IsPass(p))
        s.record.passes.push_back({.product = p.id,
                                   .started = s.now,
                                   .expires = s.now + (p.lifetime ? kLifetime : p.days * 86400.0),
                                   .claimedDays = {}});
    auto* bought = PurchasesOf(s.record, p.id);
    // The pointer to the new entry stays good, as nothing else is added to purchases in this
    // function.
    if (!bought) bought = &s.record.purchases.emplace_back(Purchases{.product = p.id});
    const int period = PeriodOf(p, s.now);
    // A new period starts its own count, while the total runs on. A new entry has period -1, so
    // its period is set here as well.
    if (bought->period != period) {
        bought->period = period;
        bought->inPeriod = 0;
    }
    ++bought->inPeriod;
    ++bought->total;
    CountOffer(s);
}

}  // namespace

std::vector<protocol::ShopProduct> ProductsPart(const Session& s) {
    std::vector<ShopProduct> products;
    // Copied, because stock and first bonus depend on the account and the catalogue is shared by
    // all requests.
    for (auto p : s.catalogue.products) {
        p.remaining = Remaining(s, p);
        p.first = First(s, p);
        products.push_back(std::move(p));
    }
    return products;
}

std::vector<protocol::ShopPass> PassesPart(const Session& s) {
    std::vector<protocol::ShopPass> passes;
    for (const auto& pass : s.record.passes) {
        const auto* p = s.catalogue.Product(pass.product);
        // Expired passes, and those whose product is no longer in the catalogue, are left out of
        // the reply but stay in the record.
        if (!p || pass.expires <= s.now) continue;
        passes.push_back({.product = pass.product,
                          .expires = pass.expires,
                          .day = PassDay(pass, s.now),
                          .claimable = Claimable(pass, *p, s.now),
                          .test = true,
                          .subscription = p->subscription,
                          .lifetime = p->lifetime,
                          .claimedDays = pass.claimedDays});
    }
    return passes;
}

void Exchange(Session& s, const CommerceAction& a) {
    if (a.count != 1) throw ApiError(400, "The market exchanges one pack at a time.");
    const auto* item = s.catalogue.Item(a.item);
    if (!item || !OnMarket(*item)) throw ApiError(404, "That item is not sold at the Night Market.");
    const int price = MarketPrice(*item);
    // The price charged is the one reckoned here; a differing quote refuses the exchange, so the
    // player never pays a price they were not shown.
    if (a.quote != price) throw ApiError(409, "The price has changed. Look at the market again.");
    s.PayMoon(price);
    s.GiveItem(item->id, 1);
}

void Use(Session& s, const CommerceAction& a) {
    if (a.count < 1 || a.count > kMaxUse) throw ApiError(400, "Open 1 to 1,000 packs at a time.");
    const auto* item = s.catalogue.Item(a.item);
    if (!item || item->resource < 0 || item->timer == "shield")
        throw ApiError(400, "That item is not a supply pack.");
    // Taken first, so that too few packs end the action before the wallet changes.
    s.TakeItem(item->id, a.count);
    // Widened before the multiplication: 1,000 packs of 5,000,000 make 5,000,000,000, more than an
    // int holds. Give then caps the sum.
    s.Give(item->resource, static_cast<long long>(a.count) * item->amount);
}

void Shield(Session& s, const CommerceAction& a) {
    if (a.count != 1) throw ApiError(400, "Activate one shield at a time.");
    const auto* item = s.catalogue.Item(a.item);
    if (!item || item->timer != "shield" || item->seconds <= 0) throw ApiError(400, "That item is not a shield.");
    // A shield that an attack of the player's own has broken no longer counts.
    const bool shielded = s.record.shieldUntil > s.now && realm::LoadProfile(s.db, s.account).protectedUntil > s.now;
    if (shielded) throw ApiError(409, "A shield already protects your tallory. Shields do not stack.");
    s.TakeItem(item->id, 1);
    // The same end goes into the record and to the realm, as the test above needs both to lie
    // ahead before it counts a shield as active.
    s.record.shieldUntil = s.now + item->seconds;
    realm::RaiseShield(s.db, s.account, s.record.shieldUntil);
}

void Claim(Session& s, const CommerceAction& a) {
    const auto& p = ProductOf(s, a.product);
    auto* pass = ActivePass(s, p.id);
    if (!pass) throw ApiError(403, "You do not hold that pass.");
    if (!Claimable(*pass, p, s.now)) throw ApiError(409, "Today's rewards are already claimed.");
    // Uses the same time as the test above, so the day marked is the day that was tested.
    pass->claimedDays.push_back(PassDay(*pass, s.now));
    s.Give(static_cast<int>(core::Resource::Gems), p.dailyMoon);
    GiveStacks(s, p.dailyItems);
}

void Milestone(Session& s, const CommerceAction& a) {
    const auto& list = s.catalogue.milestones;
    // For this action `count` carries the milestone's step, not a quantity.
    const auto m = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.step == a.count; });
    if (m == list.end()) throw ApiError(404, "There is no such milestone today.");
    const bool today = s.record.offerDay == UtcDay(s.now);
    // Without the day test, yesterday's offers would still open milestones, since the counters are
    // reset only when an offer is counted.
    if (!today || s.record.offersToday < m->step) throw ApiError(409, "Buy more of today's offers first.");
    auto& claimed = s.record.milestonesClaimed;
    if (std::find(claimed.begin(), claimed.end(), m->step) != claimed.end())
        throw ApiError(409, "That milestone is already claimed today.");
    claimed.push_back(m->step);
    s.GiveItem(m->item, m->count);
}

void TestPurchase(Session& s, const CommerceAction& a) {
    RequireAdmin(s);
    const auto& p = ProductOf(s, a.product);
    // Compares with 0 exactly, because -1 means no limit.
    if (Remaining(s, p) == 0) throw ApiError(409, "That offer is sold out.");
    if (IsPass(p) && ActivePass(s, p.id)) throw ApiError(409, "That pass is already active.");
    // Slots open one at a time: with 2 builders slot 3 is accepted and slot 4 refused.
    if (!p.slotKind.empty() && p.slot != SlotCount(s.record, p.slotKind) + 1)
        throw ApiError(409, "Unlock the slots before this one first.");
    if (p.id.starts_with("vip_")) {
        // Skips the 4 characters of the prefix, so "vip_3" needs VIP level 3.
        const int tier = std::atoi(p.id.c_str() + 4);
        if (tier > VipLevel(s.catalogue, s.record.vipPoints)) throw ApiError(403, "Reach that VIP tier first.");
    }
    if (p.id.starts_with("wrenna_star_")) {
        // The prefix has 12 characters. "wrenna_star_3" needs an earlier purchase of
        // "wrenna_star_2", at any time, while star 1 needs none.
        const int star = std::atoi(p.id.c_str() + 12);
        if (star > 1) {
            const auto* before = PurchasesOf(s.record, "wrenna_star_" + std::to_string(star - 1));
            if (!before || before->total == 0) throw ApiError(409, "Take the stars in order.");
        }
    }
    Grant(s, p);
}

void TestDaily(Session& s, const CommerceAction&) {
    RequireAdmin(s);
    bool any = false;
    for (const auto& p : s.catalogue.products) {
        // Takes one of each daily offer still in stock, so an offer with a limit of 3 needs three
        // calls. Offers without a limit give -1 and are passed over; otherwise this action could
        // never run out.
        if (p.category != "Daily" || Remaining(s, p) <= 0) continue;
        Grant(s, p);
        any = true;
    }
    if (!any) throw ApiError(409, "Today's daily offers are sold out.");
}

}  // namespace server::commerce
