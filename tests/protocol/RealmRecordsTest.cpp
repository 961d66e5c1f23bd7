/*
 * Tests the world-facing records: realm, raids, world boss, legendary sites and frontier. Replies
 * are parsed from literal JSON, written in the server style and read again, which must give an
 * equal record with the same members absent. Requests are compared as exact strings, since those
 * fix both the key set and its order. Has is the shared helper for asking whether a key was
 * written.
 */
#include "protocol/Frontier.h"
#include "protocol/Legend.h"
#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "protocol/WorldBoss.h"

#include <gtest/gtest.h>

namespace {

constexpr base::JsonStyle kServer{.absent = base::JsonAbsent::Omit};

// Looks for the name in quotes followed directly by a colon, so neither a string value nor a
// longer key matches: asking for boss does not find bossId. It relies on the writer putting no
// space before the colon, and it finds the key at any nesting depth.
bool Has(const std::string& text, std::string_view key) {
    return text.find("\"" + std::string(key) + "\":") != std::string::npos;
}

TEST(RealmRecords, RealmReplyKeepsDefaultsIntFlagsAndAnAbsentGuild) {
    const auto reply = base::FromJson<protocol::RealmReply>(
        R"({"ok":true,"self":9,"now":1767000000.25,"bases":[{"id":9,"x":40,"y":41,"name":"Mira"}],)"
        R"("jobs":[{"id":"b3-5","building":3,"target":5,"helped":1,"aidEvents":[{"helper":4,"seconds":60,"total":60}]}],)"
        R"("completedBuildings":[{"building":2,"level":7}],"future":[1,2]})");
    // An assert and not an expect, because the lines below index the first base and must not run
    // on an empty list.
    ASSERT_EQ(reply.bases.size(), 1u);
    // The base in the reply has only id, position and name, so the 3 comes from the record's
    // default.
    EXPECT_EQ(reply.bases[0].defenseSections, 3);
    EXPECT_FALSE(reply.bases[0].practice) << "a settlement from before the practice mark is a player's";
    // The role is optional inside each base, separate from the guild of the reply itself, so both
    // have to stay absent.
    EXPECT_FALSE(reply.bases[0].guildRole);
    EXPECT_FALSE(reply.guild);
    // The flag arrives as the number 1 and is kept as an int, not turned into a boolean.
    EXPECT_EQ(reply.jobs.at(0).helped, 1);
    EXPECT_EQ(reply.jobs.at(0).aidEvents.at(0).total, 60.0);
    EXPECT_EQ(reply.completedBuildings.at(0), (core::CompletedBuilding{.building = 2, .level = 7}));

    const auto served = base::ToJson(reply, kServer);
    // The opening brace limits the search to a guild object; a numeric guild key, like the nested
    // one in the JSON further down, would not match.
    EXPECT_EQ(served.find(R"("guild":{)"), std::string::npos) << served;
    EXPECT_FALSE(Has(served, "guildRole"));
    EXPECT_EQ(base::FromJson<protocol::RealmReply>(served), reply);

    auto inGuild = base::FromJson<protocol::RealmReply>(
        R"({"guild":{"guild":3,"aidPercent":2.5,"rallies":[{"id":11,"tier":2,"resolved":1,"win":0,"joined":1}]}})");
    ASSERT_TRUE(inGuild.guild);
    EXPECT_EQ(inGuild.guild->rallies.at(0).resolved, 1);
    // 2.5 has an exact float value, so equality is reliable here; a value such as 2.1 would need
    // the same float literal on both sides.
    EXPECT_EQ(inGuild.guild->aidPercent, 2.5f);
    // A realm flag written as a boolean is not an int: the reply is refused rather than misread.
    EXPECT_FALSE(base::TryFromJson<protocol::RealmReply>(R"({"jobs":[{"helped":true}]})"));
}

TEST(RealmRecords, RequestsWriteEveryFieldInOrder) {
    EXPECT_EQ(base::ToJson(protocol::RealmRequest{.nonce = "ab"}),
              R"({"x":0,"y":0,"manor":0,"gift":0,"rally":0,"tier":0,"slot":0,"toGuild":false,"nonce":"ab",)"
              R"("job":"","item":"","jobs":[]})");
    const protocol::RealmPending pending{.path = "/world/help", .request = {.nonce = "cd", .job = "b1-2"}};
    // The pending record holds the path together with the request, and both have to survive the
    // round trip for the same call to be rebuilt.
    EXPECT_EQ(base::FromJson<protocol::RealmPending>(base::ToJson(pending)), pending);

    // The join record has just three members, while the start record below carries joinRally and a
    // boolean rally; rally is therefore a number in one and a flag in the other.
    EXPECT_EQ(base::ToJson(protocol::RaidJoinRally{.nonce = "9a", .slot = 2, .rally = 41}),
              R"({"nonce":"9a","slot":2,"rally":41})");
    EXPECT_EQ(base::ToJson(protocol::RaidStart{.nonce = "ef", .opponent = 7, .slot = 1}),
              R"({"nonce":"ef","opponent":7,"joinRally":0,"slot":1,"rally":false})");
    EXPECT_EQ(base::ToJson(protocol::BossAction{.boss = 4, .nonce = "01"}),
              R"({"boss":4,"march":0,"slot":0,"rally":false,"nonce":"01"})");
    // Path is a member of this record and so is part of the written text, next to the fields of
    // the action.
    EXPECT_EQ(base::ToJson(protocol::FrontierAction{.site = 8, .lodgeTeam = {1, 2, 3, 4, 5}, .path = "/frontier/start"}),
              R"({"site":8,"march":0,"slot":0,"lodgeTeam":[1,2,3,4,5],"nonce":"","path":"/frontier/start"})");
    EXPECT_EQ(base::ToJson(protocol::LegendaryAction{.creature = 30, .rally = true}),
              R"({"creature":30,"march":0,"slot":0,"rally":true,"nonce":"","path":""})");
}

TEST(RealmRecords, RaidReplyCarriesMarchesAndAnOptionalProfile) {
    const auto reply = base::FromJson<protocol::RaidReply>(
        R"({"ok":true,"self":9,"seq":4,"balance":[1,2,3,4],"marches":[{"id":-11,"hunt":true,"members":)"
        R"([{"id":9,"name":"Mira","team":[{"id":3,"level":5}]}],"created":100,"arrival":160}],)"
        R"("assignments":[{"kind":"airship","reference":2,"slot":1}]})");
    EXPECT_FALSE(reply.profile);
    ASSERT_EQ(reply.marches.size(), 1u);
    EXPECT_EQ(reply.marches[0].members.at(0).team.at(0).level, 5);
    EXPECT_TRUE(reply.reports.empty());
    // The same reply is written in both styles: Omit leaves the profile out, while the default
    // style writes the key although the profile is absent.
    EXPECT_FALSE(Has(base::ToJson(reply, kServer), "profile"));
    EXPECT_TRUE(Has(base::ToJson(reply), "profile"));
    EXPECT_EQ(base::FromJson<protocol::RaidReply>(base::ToJson(reply, kServer)), reply);

    const auto inspected = base::FromJson<protocol::RaidReply>(R"({"profile":{"id":5,"guildRole":""}})");
    ASSERT_TRUE(inspected.profile);
    // An empty role is still a value. The optional must be set, and only the string inside it is
    // empty.
    ASSERT_TRUE(inspected.profile->guildRole);
    EXPECT_TRUE(inspected.profile->guildRole->empty());
}

TEST(RealmRecords, AbsentBossRotationAndCollectionStayAbsent) {
    const auto boss = base::FromJson<protocol::WorldBossReply>(
        R"({"ok":true,"nextSpawn":1767003600,"rewards":[{"id":3,"bossId":2,"essence":5000,"charms":50}]})");
    EXPECT_FALSE(boss.boss);
    EXPECT_EQ(boss.rewards.at(0), (core::BossReward{.id = 3, .bossId = 2, .essence = 5000, .charms = 50}));
    // The reward in this reply has a bossId key, so a looser search for boss would report a match
    // here.
    EXPECT_FALSE(Has(base::ToJson(boss, kServer), "boss"));
    const auto present = base::FromJson<protocol::WorldBossReply>(R"({"boss":{"id":2,"maximum":900000,"hp":1.5e5}})");
    ASSERT_TRUE(present.boss);
    // Exponent notation is accepted for a float member: 1.5e5 reads as 150000.
    EXPECT_EQ(present.boss->hp, 150000.0f);

    const auto legends = base::FromJson<protocol::LegendaryReply>(
        R"({"ok":true,"sites":[{"creature":30,"meter":100,"last_win":2}]})");
    EXPECT_FALSE(legends.rotation);
    EXPECT_FALSE(legends.collection);
    // With no collection in the reply, Collection() falls back to the sites, so the site with
    // last_win 2 is found through it.
    EXPECT_EQ(legends.Collection().at(0).last_win, 2);
    const auto served = base::ToJson(legends, kServer);
    EXPECT_FALSE(Has(served, "rotation"));
    EXPECT_FALSE(Has(served, "collection"));
    EXPECT_TRUE(Has(served, "last_win"));
    const auto met = base::FromJson<protocol::LegendaryReply>(R"({"sites":[{"creature":30}],"collection":[]})");
    // A present but empty collection is taken at its word: the site for creature 30 is not used as
    // a substitute.
    EXPECT_TRUE(met.Collection().empty());

    const auto frontier = base::FromJson<protocol::FrontierReply>(
        R"({"ok":true,"lucien":true,"sites":[{"id":4,"kind":5,"tier":3,"stock":1,"name":"Old Watch"}]})");
    // A site without a capacity reads as 0 and does not cause the reply to be refused.
    EXPECT_EQ(frontier.sites.at(0).capacity, 0);
    EXPECT_EQ(base::FromJson<protocol::FrontierReply>(base::ToJson(frontier, kServer)), frontier);
}

}  // namespace
