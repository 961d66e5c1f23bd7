/*
 * Checks how the account and chat records map to JSON: which defaults replace missing keys, which
 * members stay absent, and in what order the keys are written. Some expectations compare whole
 * strings, so reordering or renaming a member of those records fails here even when reading still
 * works.
 */
#include "protocol/Account.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountRecords, DefaultsSurviveMissingKeysAndAbsentDiffersFromEmpty) {
    const auto reply = base::FromJson<protocol::ChatReply>(R"({"ok":true,"profile":{"id":5,"email":"a@b"}})");
    ASSERT_TRUE(reply.profile);
    EXPECT_EQ(reply.profile->realm, 1);
    EXPECT_EQ(reply.profile->language, "en");
    EXPECT_FALSE(reply.profile->guild);
    EXPECT_FALSE(reply.bulletin);
    // A present but empty string still gives bulletin a value, so the dereference is valid and
    // only the size is zero.
    EXPECT_FALSE(base::FromJson<protocol::ChatReply>(R"({"bulletin":""})").bulletin->size());
}

TEST(AccountRecords, PublicGuildWritesItsBaseFieldsFirst) {
    protocol::PublicGuild guild;
    // Five billion does not fit in 32 bits, so a narrower power would fail the round trip below.
    guild.power = 5'000'000'000LL;
    const auto text = base::ToJson(guild);
    // With a start position of 0, rfind can match only at index 0, which makes this a prefix
    // check.
    EXPECT_EQ(text.rfind(R"({"id":0,"owner":0,"size":0,"badge":0,"minimum":1,)", 0), 0u) << text;
    EXPECT_NE(text.find(R"("power":5000000000)"), std::string::npos);
    EXPECT_EQ(base::FromJson<protocol::PublicGuild>(text), guild);
}

TEST(AccountRecords, DisplayNameAddsTheGuildTag) {
    protocol::ChatProfile profile;
    profile.name = "Mira";
    EXPECT_EQ(profile.DisplayName(), "Mira");
    profile.guild = protocol::GuildInfo{.id = 3, .tag = "MOON"};
    EXPECT_EQ(profile.DisplayName(), "Mira - {MOON}");
    // A set displayName wins outright: the guild is still there, yet no tag is appended.
    profile.displayName = "Mira the Bold";
    EXPECT_EQ(profile.DisplayName(), "Mira the Bold");
}

TEST(AccountRecords, RequestsWriteEveryField) {
    const auto text = base::ToJson(protocol::ChatRequest{.email = "a@b"});
    EXPECT_EQ(text,
              R"({"name":"","code":"","channel":"","body":"","nonce":"","email":"a@b","password":"",)"
              R"("currentPassword":"","newPassword":"","idToken":"","tag":"","language":"","badge":0,"minimum":0,)"
              R"("player":0,"rank":0,"approval":false,"accept":false})");
}

}  // namespace
