#include "ui/creatures/Screens.h"

#include "online/GameHost.h"
#include "online/event/HalloweenClient019.h"
#include "online/legend/LegendClient.h"
#include "ui/creatures/CaptureScene.h"
#include "ui/creatures/ClimbScreens018.h"
#include "ui/creatures/CreatureDetailScreen018.h"
#include "ui/creatures/CreatureScreens018.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/creatures/HalloweenScreen019.h"
#include "ui/creatures/KeeperScreen018.h"
#include "ui/frame/MakeScreen.h"
#include "ui/frame/TalloryUI.h"

#include <memory>

namespace ui {

namespace {

// The members that review tours reach: the element filters and the capture scene with a frozen clock.
void BindReview(TalloryUI& ui, const std::shared_ptr<creatures::CaptureState>& capture) {
    using creatures::CaptureSequence;
    auto* roster = static_cast<creatures::CreatureScreens018*>(ui.router.At(Slot::Creatures));
    ui.review.BindMethod("ReviewElementFilter", [roster](std::span<const ReviewValue> arguments) {
        const int element = ReviewMembers::Argument<int>(arguments, 0);
        roster->elementFilter = element;
        roster->formationElement = element;
    });
    REVIEW_FIELDS(ui.review, capture->captureReviewTime, capture->ritualCreature);
    ui.review.BindMethod("BeginCapture", [&ui, capture](std::span<const ReviewValue> arguments) {
        creatures::BeginCapture(ui, *capture, ReviewMembers::Argument<int>(arguments, 0));
    });
    // The scene of a creature frozen `elapsed` seconds into a timeline that began at 0, welcoming when any of the
    // legend client's saved bonds with it is complete and won.
    ui.review.BindMethod("ReviewCapture152", [&ui, capture](std::span<const ReviewValue> arguments) {
        const int creature = ReviewMembers::Argument<int>(arguments, 0);
        creatures::BeginCapture(ui, *capture, creature);
        const auto* legends = ui.app ? ui.app->Find<online::LegendClient>() : nullptr;
        bool welcoming = false;
        if (legends && legends->State)
            for (const auto& site : legends->State->Collection())
                welcoming = welcoming || (site.creature == creature && site.meter >= 100 && site.last_win > 0);
        capture->captureSequence = CaptureSequence{.Welcoming = welcoming, .began = 0};
        capture->captureReviewTime = ReviewMembers::Argument<float>(arguments, 1);
    });
}

}  // namespace

void AddCreatureScreens(TalloryUI& ui) {
    using namespace creatures;
    auto capture = std::make_shared<CaptureState>();
    MakeScreen<CreatureScreens018>(ui.router, Slot::Creatures, ui);
    MakeScreen<CreatureDetailScreen018>(ui.router, Slot::CreatureDetail, ui, capture);
    MakeScreen<KeeperScreen018>(ui.router, Slot::Keeper, ui);
    MakeScreen<CaptureScene>(ui.router, Slot::Capture, ui, capture);
    MakeScreen<HalloweenScreen019>(ui.router, Slot::Halloween, ui);
    MakeScreen<ClimbScreens018>(ui.router, Slot::Climb, ui);
    ui.entries.beginCapture = [&ui, capture](int creature) { BeginCapture(ui, *capture, creature); };
    BindReview(ui, capture);
    // What opening a page of this area resets (Back returns without it).
    ui.WhenOpened("Formation", [&ui] {
        ui.nav.formationSlot = 0;
        ui.nav.swapSlot = -1;
    });
    // The frame refreshes the store as the page shows.
    ui.WhenShown("Halloween", [&ui] {
        if (auto* event = Halloween019(ui)) event->RefreshSoon();
    });
}

}  // namespace ui
