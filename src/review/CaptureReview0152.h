#pragma once
// The capture tour: the capture scene of a legendary creature at the moments of its timeline, in its welcoming
// form, for four more creatures, without a legend state and for a bond already claimed; it reports whether showing
// the scene left the encounter's progress as it was.

#include "protocol/Legend.h"
#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace online {
class LegendClient;
}

namespace review {

class CaptureReview0152 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_CAPTURE0152_REVIEW_READY";

    void Awake() override;

private:
    base::Routine Tour();
    // Hands the encounter site to the legend client as its only site; the client holds a copy, so every edit of
    // the site is handed over again.
    void ShowSite();
    // The encounter site as the legend client holds it, as JSON text.
    std::string SiteText() const;
    base::Task<> Scene(int creature, float seconds, std::string shot);
    online::LegendClient& Legends() const;

    protocol::LegendarySite site;
};

}  // namespace review
