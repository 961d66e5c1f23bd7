#pragma once
// The elements tour: squads of three, four and five water creatures, the collection's element filters, the water
// ultra creature and a climb battle whose squad must carry the element bonus; then long texts in world chat, a
// private conversation and a feature request, which must grow downwards and stay readable.

#include "review/ReviewRunner.h"

#include <filesystem>
#include <string>

namespace review {

class ElementsReview013 final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_ELEMENTS013_REVIEW_READY";
    static constexpr const char* kLongDraft =
        "This longer message keeps growing down, so I can still see the Send button and read everything I am writing. ";

    void Awake() override;

private:
    base::Routine Tour();
    void SeedFixture();
    void SeedWorldChat();
    void SeedPrivateChat();
    void CheckClimbBonus();

};

}  // namespace review
