#pragma once
// The store tour: a rich keeper with a fixture commerce state in the night market, the inventory's three tabs, the
// four research categories, the airship page, realm-map cards around the own settlement and three squad lodges.
// With the pricing switch it photographs seven tabs of the store page with their prices instead, and quits with
// code 1 when anything logged an error.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace review {

class ShopReview016 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_SHOP016_REVIEW_READY";
    static constexpr const char* kPricingSwitch = "-quillmoorPricing0224";

    void Awake() override;

private:
    base::Routine Tour();
    void Seed();
    base::Task<> PricingRun();
    base::Task<> StoreTour();
    base::Task<> MapCards();
    void SeedRealm();
    void FinalCheck();
    base::Task<> Shot(const std::string& name);
    void Scroll(float y);

};

}  // namespace review
