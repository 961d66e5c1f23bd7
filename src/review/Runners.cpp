/*
 * Turns launch switches into runner components on the given entity. The acceptance run depends on
 * its own flag, while the tour is picked by comparing one switch text with each known name.
 */
#include "review/Runners.h"

#include "review/AcceptanceRunner.h"
#include "review/AuditReview014.h"
#include "review/BossReviewRunner.h"
#include "review/CaptureReview0152.h"
#include "review/CommunityReviewRunner.h"
#include "review/ElementsReview013.h"
#include "review/ExpansionReview015.h"
#include "review/FeedbackReviewRunner.h"
#include "review/GuildReview0155.h"
#include "review/MobileReviewRunner.h"
#include "review/NavigationReview0153.h"
#include "review/PlacementReview0152.h"
#include "review/PolishReview0151.h"
#include "review/PolishReviewRunner.h"
#include "review/RaidReviewRunner.h"
#include "review/ShopReview016.h"
#include "review/WorldReview0154.h"
#include "review/WorldReviewRunner.h"

namespace review {

// The names all differ, so at most one tour is attached, and an empty or unknown switch attaches
// none. The acceptance runner can be attached along with a tour. A new tour needs its include and
// a line here with a name not yet used.
void AttachRunners(engine::Entity& entity, bool acceptance, std::string_view reviewSwitch) {
    if (acceptance) entity.AddComponent<AcceptanceRunner>();
    // The whole text is compared, case included, so names that share a beginning, such as
    // "-quillmoorPolish151" and "-quillmoorPolishReview", cannot be confused.
    if (reviewSwitch == "-quillmoorElementsReview") entity.AddComponent<ElementsReview013>();
    if (reviewSwitch == "-quillmoorExpansionReview") entity.AddComponent<ExpansionReview015>();
    if (reviewSwitch == "-quillmoorPlacement152") entity.AddComponent<PlacementReview0152>();
    if (reviewSwitch == "-quillmoorCapture152") entity.AddComponent<CaptureReview0152>();
    if (reviewSwitch == "-quillmoorPolish151") entity.AddComponent<PolishReview0151>();
    if (reviewSwitch == "-quillmoorWorld154") entity.AddComponent<WorldReview0154>();
    if (reviewSwitch == "-quillmoorBossReview") entity.AddComponent<BossReviewRunner>();
    if (reviewSwitch == "-quillmoorRaidReview") entity.AddComponent<RaidReviewRunner>();
    if (reviewSwitch == "-quillmoorFeedbackReview") entity.AddComponent<FeedbackReviewRunner>();
    if (reviewSwitch == "-quillmoorMobileReview") entity.AddComponent<MobileReviewRunner>();
    // This tour looks up its pricing switch on the command line by itself, so a pricing run needs
    // both switches: this one to attach the runner and the other to choose the run.
    if (reviewSwitch == "-quillmoorShop016") entity.AddComponent<ShopReview016>();
    if (reviewSwitch == "-quillmoorAuditReview") entity.AddComponent<AuditReview014>();
    if (reviewSwitch == "-quillmoorCommunityReview") entity.AddComponent<CommunityReviewRunner>();
    if (reviewSwitch == "-quillmoorNavigation153") entity.AddComponent<NavigationReview0153>();
    if (reviewSwitch == "-quillmoorGuild155") entity.AddComponent<GuildReview0155>();
    if (reviewSwitch == "-quillmoorPolishReview") entity.AddComponent<PolishReviewRunner>();
    if (reviewSwitch == "-quillmoorWorldReview") entity.AddComponent<WorldReviewRunner>();
}

}  // namespace review
