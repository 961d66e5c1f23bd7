#pragma once
// The world boss tour: the ultra creature in the roster and on its page, the boss page, a rally gathering and then
// marching on the map, the boss fight replayed with its attack and result, and the boss report. With the map-edge
// switch it photographs the realm map's border at two zoom levels instead and quits.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <vector>

namespace core {
struct ArenaCreature;
}

namespace review {

class BossReviewRunner final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_BOSS012_REVIEW_READY";
    static constexpr const char* kFolder = "Review0121";
    static constexpr const char* kMapEdgeFolder = "Logs/MapEdgePreview";
    static constexpr const char* kMapEdgeSwitch = "-quillmoorMapEdge";
    static constexpr const char* kFight = "BossReviewFight";

    void Awake() override;

private:
    base::Routine Tour();
    base::Task<> Shot(const char* name);
    base::Task<> BossTour();
    base::Task<> MapEdge();
    void SeedTallory();
    void SeedRealm();
    std::vector<core::ArenaCreature> SquadList() const;

};

}  // namespace review
