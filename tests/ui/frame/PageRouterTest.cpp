/*
 * Checks the two halves of page routing: free functions turn a page name and its context into a
 * slot and say whether that slot is full screen, while a router object stores one screen per slot.
 * The name lookup needs no router, so the first two tests build none.
 */
#include "ui/frame/PageRouter.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

struct Case {
    const char* page;
    RouteContext context;
    Slot slot;
};

TEST(PageRouter, EachPageNameGoesToTheScreenOfItsRow) {
    const RouteContext plain;
    RouteContext guide;
    guide.tutorialActive = true;
    RouteContext member;
    member.inGuild = true;
    RouteContext tab;
    tab.guildTab = "Rallies";
    // A name listed twice shows the context deciding: "Quests" gives Objectives, but Resident once
    // tutorialActive is set. Section names need the exact " / " separator, so "Settings /Account"
    // falls to None.
    const Case cases[] = {
        {"Privacy & Safety", plain, Slot::SafetyPage},
        {"Climb rankings", plain, Slot::Climb},
        {"Quests", plain, Slot::Objectives},
        {"Quests", guide, Slot::Resident},
        {"Settings", plain, Slot::Settings},
        {"Settings / Account", plain, Slot::Settings},
        {"Settings /Account", plain, Slot::None},
        {"Guild", plain, Slot::Social},
        {"Guild", member, Slot::GuildHub},
        {"Guild activities", plain, Slot::GuildCommunity},
        {"Guild activities", tab, Slot::GuildActivities},
        {"Airship", plain, Slot::Services},
        {"Expansions", plain, Slot::Construction},
        {"Power", plain, Slot::Keeper},
        {"Chat", plain, Slot::Chat},
        {"World", plain, Slot::WorldMap},
        {"Admin / Testing", plain, Slot::Admin},
        {"Made up", plain, Slot::None},
        {"store", plain, Slot::None},  // names are exact, case included
    };
    // A failed row prints its page name and the loop goes on to the rest.
    for (const Case& c : cases) EXPECT_EQ(RouteFor(c.page, c.context), c.slot) << c.page;
}

TEST(PageRouter, OnlyTheTableRowsAreFullScreen) {
    EXPECT_TRUE(FullScreen(Slot::SafetyPage));
    EXPECT_TRUE(FullScreen(Slot::Resident));
    EXPECT_FALSE(FullScreen(Slot::Chat));
    EXPECT_FALSE(FullScreen(Slot::Regions));  // a body of the shared frame
    EXPECT_FALSE(FullScreen(Slot::None));
}

struct CountingScreen final : Screen {
    // The count lives outside the screen because the router takes over the screen's unique_ptr.
    int* draws;
    explicit CountingScreen(int* counter) : draws(counter) {}
    void Draw() override { ++*draws; }
};

TEST(PageRouter, ProvidedScreensAreFoundBySlotAndNoneIsEmpty) {
    PageRouter router;
    int draws = 0;
    EXPECT_EQ(router.At(Slot::Store), nullptr);
    router.Provide(Slot::Store, std::make_unique<CountingScreen>(&draws));
    router.At(Slot::Store)->Draw();
    EXPECT_EQ(draws, 1);
    // Asked after a screen was provided, so None stays empty even in a router in use.
    EXPECT_EQ(router.At(Slot::None), nullptr);
}

}  // namespace
}  // namespace ui
