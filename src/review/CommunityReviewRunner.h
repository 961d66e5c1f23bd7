#pragma once
// The community tour: a signed-in keeper with a photo portrait, world chat, a private conversation, notifications,
// the squad and roster pages, the guild settings, the sign-up and sign-in screens, and a guild rally from its
// gathering to its battle.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>
#include <vector>

namespace core {
struct ArenaCreature;
}

namespace review {

class CommunityReviewRunner final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_COMMUNITY011_REVIEW_READY";

    void Awake() override;

private:
    base::Routine Tour();
    void Seed();
    void SeedPortraits();
    void SeedRealm();
    void SeedConversations();
    void SeedRally();
    void BeginRallyBattle();
    // The squad as a march carries it, each creature at its slot.
    std::vector<core::ArenaCreature> SquadList() const;
    base::Task<> Shot(const std::string& name);

};

}  // namespace review
