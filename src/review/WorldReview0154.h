#pragma once
// The realm-map tour: teleport placement and its cancellation, player selection and Back on the map, exact selection
// of legendary creatures, a single notice over the map, and the capture scene of five legendary creatures at four
// moments each; it proves that none of this changes the legendary progress and that the save stays valid.

#include "review/ReviewRunner.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <string>

namespace online {
class LegendClient;
class RealmClient;
}  // namespace online

namespace review {

class WorldReview0154 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_WORLD0154_REVIEW_READY";
    static constexpr CheckTexts kTexts{"WORLD0154 PASS: ", "WORLD0154 FAIL: "};

    void Awake() override;

private:
    base::Routine Tour();
    void SeedSettlement();
    void SeedRealm();
    void SeedLegends();
    // Taps and Back on the map, ending in the guild teleport's placement.
    void CheckMapCalm();
    // Back, Cancel and another page each leave the teleport placement without a cost or a move from `center`.
    void CheckTeleportCancels(glm::vec2 center);
    // The capture scene of the five creatures at four moments each, which must leave every bond as it was.
    base::Task<> CaptureScenes();

    int Mode() const;
    bool TileSelected() const;
    glm::vec2 Center() const;
    online::RealmClient& Realm() const;
    online::LegendClient& Legends() const;

};

}  // namespace review
