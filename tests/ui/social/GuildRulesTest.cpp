// The rules that the guild pages decide on their own: which aid button a job gets, the hunt's power and start
// label, when a donation may be sent, how many invitation shares the hub counts, where the page header's parts go.
#include "ui/social/SocialScreens.h"
#include "ui/widgets/Squads.h"

#include <gtest/gtest.h>

namespace {

using protocol::RealmJob;

TEST(GuildAid, TheButtonFollowsOwnerHelpedAndTheTwoLimits) {
    // Seen by player 7 with a limit of 5 helpers. The last two rows have just 2 helpers, so the
    // saved time alone decides: 300 of 1000 reaches the limit, 299 leaves room.
    const struct {
        RealmJob job;
        const char* label;
    } cases[] = {
        {{.player = 7, .helpers = 0, .duration = 1000}, "Your Builders"},
        {{.player = 3, .helpers = 1, .helped = 1, .duration = 1000}, "Help Sent"},
        {{.player = 3, .helpers = 5, .duration = 1000}, "Help Limit Reached"},
        {{.player = 3, .helpers = 2, .duration = 1000, .saved = 300}, "Help Limit Reached"},  // exactly 30 %
        {{.player = 3, .helpers = 2, .duration = 1000, .saved = 299}, "Send Aid"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::AidButton(c.job, 7, 5), c.label) << c.job.helpers << " " << c.job.saved;
}

TEST(GuildAid, ThePercentKeepsAtMostOneDecimal) {
    EXPECT_EQ(ui::AidPercentText(10), "10");
    EXPECT_EQ(ui::AidPercentText(12.5f), "12.5");
    EXPECT_EQ(ui::AidPercentText(7.5f), "7.5");
}

TEST(RavenHunt, GuildResearchRaisesThePowerAndTheLabelFollowsTheRatio) {
    // Level 4 adds a fifth to the squad's 10000.
    EXPECT_EQ(ui::HuntOwnPower(4, 10000), 12000);
    EXPECT_EQ(ui::HuntOwnPower(0, 0), 0);
    // 12000 against 10000 is a ratio of 1.2; against 22500 in the next line it is about 0.53. In
    // the third the ratio is 4.8, yet an incomplete squad is named first.
    EXPECT_EQ(ui::CombatReadiness::Label(ui::HuntOwnPower(4, 10000), 2 * 2 * 2500, true), "FAVORED");
    EXPECT_EQ(ui::CombatReadiness::Label(ui::HuntOwnPower(4, 10000), 3 * 3 * 2500, true), "VERY HARD");
    EXPECT_EQ(ui::CombatReadiness::Label(ui::HuntOwnPower(4, 10000), 2500, false), "SQUAD INCOMPLETE");
}

TEST(RavenHunt, TheStartButtonSaysWhyItWaits) {
    // The first flag wins even though the squad is also unavailable and no hunts are left; the
    // second flag wins over hunts that remain.
    EXPECT_EQ(ui::HuntStartLabel(true, true, 0), "Preparing squad…");
    EXPECT_EQ(ui::HuntStartLabel(false, true, 3), "Squad unavailable");
    EXPECT_EQ(ui::HuntStartLabel(false, false, 3), "Start 60-second Rally");
    EXPECT_EQ(ui::HuntStartLabel(false, false, 0), "Daily hunts used");
}

TEST(GuildResearch, ADonationNeedsThePriorityRoomTodayAndAThousandOfEach) {
    protocol::GuildAdvancementReply state;
    state.selected = "rally";
    state.donationsRemaining = 3;
    const protocol::GuildTechnology rally{.id = "rally", .level = 2, .cap = 5};
    // Just the first two amounts need to reach 1000: the zeros behind them do not stop a donation,
    // while 999 in second place does.
    const std::vector<int> enough{1000, 1000, 0, 0}, shortTimber{1000, 999, 0, 0};
    EXPECT_TRUE(ui::CanDonate(state, rally, false, enough));
    EXPECT_FALSE(ui::CanDonate(state, rally, false, shortTimber));
    EXPECT_FALSE(ui::CanDonate(state, rally, true, enough)) << "an order is in flight";
    EXPECT_FALSE(ui::CanDonate(state, {.id = "health", .level = 0, .cap = 5}, false, enough)) << "not the priority";
    EXPECT_FALSE(ui::CanDonate(state, {.id = "rally", .level = 5, .cap = 5}, false, enough)) << "at its cap";
    EXPECT_FALSE(ui::CanDonate(state, rally, false, {})) << "no wallet";
    state.donationsRemaining = 0;
    EXPECT_FALSE(ui::CanDonate(state, rally, false, enough));
    // Room for today is restored first, so the missing priority is the one reason left for the
    // refusal.
    state.donationsRemaining = 3;
    state.selected.clear();
    EXPECT_FALSE(ui::CanDonate(state, rally, false, enough)) << "nobody donates before a priority is chosen";
}

TEST(GuildHub, SharesRenewOnceTheResetHasPassed) {
    // At time 150 a reset at 100 has passed and gives the full 5, while one at 200 is still ahead
    // and leaves 0. A reset time of 0 does not renew anything: 3 stays 3.
    EXPECT_EQ(ui::ShareCount(0, 100, 150), 5);
    EXPECT_EQ(ui::ShareCount(0, 200, 150), 0);
    EXPECT_EQ(ui::ShareCount(3, 0, 150), 3);
    EXPECT_EQ(ui::GuildTechArt017("healing"), 16);
    EXPECT_EQ(ui::GuildTechArt017("moonlore"), 17);
    // A role that was sent wins over ownership; without one, the owner's id makes "Leader" and any
    // other id "Member".
    EXPECT_EQ(ui::MemberRole({.id = 4, .guildRole = "Officer"}, 4), "Officer");
    EXPECT_EQ(ui::MemberRole({.id = 4}, 4), "Leader");
    EXPECT_EQ(ui::MemberRole({.id = 5}, 4), "Member");
}

TEST(GuildDiscovery, NamesAndCodesAreCountedAfterTrimming) {
    EXPECT_FALSE(ui::GuildNameReady("  ab  "));
    EXPECT_TRUE(ui::GuildNameReady(" abc"));
    EXPECT_FALSE(ui::InviteCodeReady("ABCDEFGHI"));
    // Ten characters as typed but nine once the blank is trimmed, one too few.
    EXPECT_FALSE(ui::InviteCodeReady("ABCDEFGHI "));
    EXPECT_TRUE(ui::InviteCodeReady("ABCDEFGHIJ"));
}

TEST(GuildDiscovery, TheJoinButtonSaysWhatStandsInTheWay) {
    // One guild is changed step by step and keeps its earlier settings: it still asks for approval
    // when it becomes pending, which shows that a sent application wins over "Apply to Join".
    protocol::PublicGuild guild;
    guild.size = 200;
    guild.minimum = 5;
    EXPECT_EQ(ui::JoinLabel(guild, false, 9), "Guild Full");
    guild.size = 199;
    EXPECT_EQ(ui::JoinLabel(guild, false, 9), "Join Guild");
    EXPECT_EQ(ui::JoinLabel(guild, false, 4), "Upgrade Tallory Manor");
    // A request under way hides the other labels, even for a player who meets the minimum.
    EXPECT_EQ(ui::JoinLabel(guild, true, 9), "Please wait…");
    guild.approval = true;
    EXPECT_EQ(ui::JoinLabel(guild, false, 9), "Apply to Join");
    EXPECT_EQ(ui::JoinMode(guild), "Approval required");
    guild.pending = true;
    EXPECT_EQ(ui::JoinLabel(guild, false, 9), "Application Sent");
    EXPECT_EQ(ui::JoinMode(guild), "Application pending");
    EXPECT_EQ(ui::JoinMode({}), "Open to join");
}

TEST(GuildSettings, LanguagesWrapAndAStrangeOneStartsOver) {
    EXPECT_EQ(ui::NextGuildLanguage("Portuguese", 1), "All languages");
    EXPECT_EQ(ui::NextGuildLanguage("All languages", -1), "Portuguese");
    EXPECT_EQ(ui::NextGuildLanguage("English", 1), "Spanish");
    // An unknown language has no place in the list, so a step forward lands on the first entry and
    // a step back on the last.
    EXPECT_EQ(ui::NextGuildLanguage("Klingon", 1), "All languages");
    EXPECT_EQ(ui::NextGuildLanguage("Klingon", -1), "Portuguese");
    EXPECT_EQ(ui::UpperTag("abc"), "ABC");
    // Only the plain letter is raised; "ö" and the digit pass through unchanged.
    EXPECT_EQ(ui::UpperTag("mö1"), "Mö1");
}

// A right-to-left heading is right-aligned in its box: on the shop that box must end before the credits, and on
// every page before the "×".
TEST(GuildHeader, TheHeadingBoxKeepsClearOfTheCreditsAndTheCloseSign) {
    // Compares the horizontal extents alone; boxes that just touch count as apart.
    const auto apart = [](const engine::Rect& a, const engine::Rect& b) { return a.XMax() <= b.x || b.XMax() <= a.x; };
    // The second column starts at 170, so a header placed from the window's edge instead of the
    // column's would be noticed.
    for (const engine::Rect column : {engine::Rect{0, 0, 540, 960}, engine::Rect{170, 0, 620, 700}}) {
        for (const bool shop : {false, true}) {
            SCOPED_TRACE(testing::Message() << column.width << " wide column" << (shop ? ", shop" : ""));
            const auto at = ui::GuildHeader(column, shop);
            EXPECT_GE(at.heading.x, column.x);
            // Without a least width, a heading squeezed to nothing would pass the checks for
            // overlap.
            EXPECT_GT(at.heading.width, 200);
            EXPECT_TRUE(apart(at.heading, at.close));
            if (shop) {
                EXPECT_TRUE(apart(at.heading, at.badge));
                EXPECT_TRUE(apart(at.heading, at.credits));
                EXPECT_TRUE(apart(at.credits, at.close));
            }
        }
    }
}

}  // namespace
