#pragma once
// The audit tour: a guild whose daily raven hunts are all used, the regions page, and the settings after a server
// backup, down to their resource figures.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace review {

class AuditReview014 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_AUDIT014_REVIEW_READY";

    void Awake() override;

private:
    base::Routine Tour();
    void Seed();
    void SeedRealm();
    base::Task<> Shot(const std::string& name);

};

}  // namespace review
