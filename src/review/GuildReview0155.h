#pragma once
// The guild and troop tour: the five guild pages for a leader and a member, the four sentinel huts with their
// controls and five troop forms, a training queue, the infirmary in its four states, the buildings of the huts and
// the infirmary, and the construction list; then it checks that the save stayed valid and nothing logged an error.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace review {

class GuildReview0155 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_GUILD0155_REVIEW_READY";
    static constexpr CheckTexts kTexts{"GUILD155 REVIEW PASS: ", "GUILD155 REVIEW FAIL: "};

    void Awake() override;

private:
    base::Routine Tour();
    void Seed();
    void SeedGuildmates();
    void SeedRealm();
    base::Task<> GuildPages();
    base::Task<> SentinelPages();
    base::Task<> InfirmaryPages();
    void Report();
    base::Task<> Shot(const std::string& name);

};

}  // namespace review
