/*
 * Checks where the guild home takes its leader's name from: a named member with the owner's id,
 * else the player's own profile if that is the owner, else "Loading…".
 */
#include "ui/social/SocialScreens.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(GuildHome, TheLeaderRowNamesTheOwnerFromTheMembersOrTheOwnProfile) {
    using protocol::GuildMember;
    const protocol::ChatProfile leader{.id = 7, .name = "Tiverlan"};
    const protocol::ChatProfile member{.id = 3, .name = "Odd"};
    const std::vector<GuildMember> members{{.id = 3, .name = "Odd"}, {.id = 7, .name = "Moon Keeper"}};
    // Owner 7 is second in the list, so the match must go by id.
    EXPECT_EQ(GuildScreens018::LeaderName(members, 7, member), "Moon Keeper");
    EXPECT_EQ(GuildScreens018::LeaderName({}, 7, leader), "Tiverlan");  // the list has not come yet
    EXPECT_EQ(GuildScreens018::LeaderName({{.id = 7}}, 7, leader), "Tiverlan");  // an entry without a name
    EXPECT_EQ(GuildScreens018::LeaderName({}, 7, member), "Loading…");
}

}  // namespace
}  // namespace ui
