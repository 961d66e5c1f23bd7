#pragma once
// The feedback tour on a portrait screen and a developed settlement: Back from a creature returns to the squad,
// the decoration preview costs nothing while its confirm places once and a lantern moves, a busy chat channel and
// the feature request pages with a draft carrying two screenshots, and automatic climbing, which clears floors in
// a row, stops on a defeat and ends when the battle is left. Then it quits.

#include "review/ReviewRunner.h"

#include <filesystem>

namespace review {

class FeedbackReviewRunner final : public ReviewRunner {
public:
    static constexpr const char* kMarker = "QUILLMOOR_FEEDBACK07_REVIEW_DONE";
    static constexpr const char* kFolder = "../../Screenshots/Feedback07";
    static constexpr CheckTexts kTexts{"REVIEW07 PASS ", "REVIEW07 FAIL "};
    static constexpr int kWidth = 540, kHeight = 1170;
    static constexpr int kMessages = 25;

    void Awake() override;

private:
    base::Routine Tour();
    base::Task<> Shot(const char* name);
    base::Task<> SquadBack();
    base::Task<> GardenPreview();
    base::Task<> Community();
    base::Task<> AutoClimb();
    static void Check(bool ok, std::string_view label) { ReviewRunner::Check(ok, label, kTexts); }
    void SeedTallory();
    void SeedChat();
    void SeedDraft();

    int crowns = 0;
    std::size_t decorations = 0;
    int floor = 0;
    double deadline = 0;
};

}  // namespace review
