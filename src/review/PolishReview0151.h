#pragma once
// The home-land polish tour: a single home, the home-land selection, the four unlocked home lands, the squad lodges
// two and three and their independence from lodge one, a wide view of the shadow home; then a 30 s watch over a
// background content refresh, which must neither interrupt the screens nor rebuild the world.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace online {
class RemoteContent;
}

namespace review {

class PolishReview0151 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_POLISH0151_REVIEW_READY";

    void Awake() override;

private:
    base::Routine Tour();
    void SeedFixture();
    void UnlockLands();
    base::Task<> Lodges();
    // Frames on which the content was not ready while it refreshed, then during 30 s after a second refresh.
    base::Task<> WatchStability();
    base::Task<> Snap(std::string name);
    online::RemoteContent& Content() const;

    int interruptions = 0;
    int rebuilds = 0;
};

}  // namespace review
