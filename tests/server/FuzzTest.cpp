// Seeded mutations of real traffic, a few thousand cases each: the server's routes answer any request with a
// success or a readable refusal that changed nothing, and the reply records read any mutated reply of the
// server, or refuse it, and write back what they read. QUILLMOOR_FUZZ_SEED replays another sequence.

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "core/TalloryAction020.h"
#include "protocol/Account.h"
#include "protocol/Avatar.h"
#include "protocol/Campaign.h"
#include "protocol/ChatTranslation.h"
#include "protocol/Climb.h"
#include "protocol/Cloud.h"
#include "protocol/Commerce.h"
#include "protocol/Community.h"
#include "protocol/Feedback.h"
#include "protocol/Frontier.h"
#include "protocol/GuildAdvancement.h"
#include "protocol/Legend.h"
#include "protocol/Pact.h"
#include "protocol/Raid.h"
#include "protocol/Realm.h"
#include "protocol/Safety.h"
#include "protocol/SeasonalEvent.h"
#include "protocol/Sentinel.h"
#include "protocol/Tallory.h"
#include "protocol/WorldBoss.h"
#include "server/GameServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An unset or empty variable gives the fixed default, so plain runs repeat the same cases. Text
// that isn't a number reads as 0, as strtoul does, and so still names a valid sequence. Each test
// builds its own generator from this value, so a test run alone replays the same draws as in the
// whole suite.
unsigned Seed() {
    const char* chosen = std::getenv("QUILLMOOR_FUZZ_SEED");
    return chosen && *chosen ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10)) : 20261229u;
}

const std::vector<std::string> kHostile = {
    "-1", "0", "2147483648", "-2147483649", "9223372036854775808", "1e308", "-1e308", "1e999", "0.5", "NaN",
    "null", "true", "[]", "{}", "[[[[[[[[]]]]]]]]", "\"\"", "\"x\"", "\"../../quillmoor.db\"", "\"\\u0000\"",
    "\"\\ud800\"", "\"" + std::string(300, 'w') + "\"", "\"DELETE\"", "\"world\"", "\"guild\"", "\"build\"",
    "\"battle\"", "\"0-enemy-3\""};

// One random change of a JSON or query text: a byte, a cut, punctuation, a deleted run, or a value replaced by a
// hostile one.
std::string Mutate(std::string text, std::mt19937& random) {
    // One to three edits, each applied to the result of the one before, so a later edit may land
    // inside a value that an earlier one inserted.
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
        // A cut at position 0 leaves nothing, and the remainder by a size of zero on the next line
        // would be undefined. Only the start of an edit refills the text, so the result can still
        // be empty when the last edit emptied it.
        if (text.empty()) text = "{}";
        const auto at = random() % text.size();
        // Cases 0 to 3 take one draw in seven each, and the default takes the other three. Value
        // replacement is thus the commonest edit; it often leaves the JSON well formed, so the
        // text gets past the parser to the checks behind it.
        switch (random() % 7) {
            case 0:
                // The cast keeps the low byte of the draw, so the new byte can be a NUL or break
                // the UTF-8.
                text[at] = static_cast<char>(random());
                break;
            case 1:
                text.resize(at);
                break;
            case 2:
                // The list holds 13 characters, so the remainder by 13 reaches each of them and
                // not the terminator. One to three copies of the chosen one go in.
                text.insert(at, std::string(1 + random() % 3, "{}[],:\"-09en."[random() % 13]));
                break;
            case 3:
                // A run that reaches past the end is clamped by erase, so `at` near the end needs
                // no check.
                text.erase(at, 1 + random() % 12);
                break;
            default: {
                // The value after the first ':' from `at`, up to its ',' or '}', becomes a hostile one.
                const auto colon = text.find(':', at);
                // This leaves the switch, not the loop: with no ':' ahead the edit changes nothing
                // but still counts as one.
                if (colon == std::string::npos) break;
                const auto end = text.find_first_of(",}", colon + 1);
                const std::string& value = kHostile[random() % kHostile.size()];
                // In {"a":1,"b":2} with `at` 0, the colon is at 4 and the comma at 6, so one
                // character is replaced and "-1" gives {"a":-1,"b":2}. With no ',' or '}' left,
                // everything after the colon goes. A comma inside a nested value or a string ends
                // the search too, which leaves a broken tail behind the new value.
                text.replace(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1, value);
                break;
            }
        }
    }
    return text;
}

// Each test gets its own server on its own folder with one registered account, and calls the
// server's handler directly without a socket.
class ServerFuzzTest : public ::testing::Test {
protected:
    static constexpr double kNow = 1'790'900'000;

    void SetUp() override {
        folder = fs::temp_directory_path() / ("quillmoor-fuzz-" + base::NewGuid());
        game = std::make_unique<server::GameServer>(folder);
        game->Clock().Set(kNow);
        // The token is still empty here, so Send leaves out the authorization header although
        // `signedIn` defaults to true.
        const auto reply = Send("POST", "/auth/register",
                                base::ToJson(protocol::ChatRequest{
                                    .name = "Fuzzing Keeper", .email = "fuzz@example.org", .password = "moonlit-pass"}));
        token = base::FromJson<protocol::ChatReply>(reply.body).token;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // session.
        ASSERT_FALSE(token.empty()) << reply.body;
    }
    void TearDown() override {
        // The server goes first, so that it no longer holds its storage open when the folder under
        // it is deleted.
        game.reset();
        base::files::DeleteTree(folder);
    }

    server::HttpReply Send(std::string method, std::string path, std::string body, bool signedIn = true) {
        server::HttpRequest request{.method = std::move(method), .path = std::string(server::kApiBase) + std::move(path)};
        request.body = std::move(body);
        request.headers["x-quillmoor-build"] = "41";
        if (signedIn && !token.empty()) request.headers["authorization"] = "Bearer " + token;
        return game->Handle(request);
    }

    // Every row of every table, as text by table: what a refusal must leave as it was.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> all;
        SQLite::Statement tables(game->Storage().Db(), "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.executeStep()) {
            const std::string table = tables.getColumn(0).getString();
            // The entry is made before any row is read, so an empty table is present with empty
            // text and can be told from a table that doesn't exist.
            auto& text = all[table];
            SQLite::Statement rows(game->Storage().Db(), "SELECT * FROM \"" + table + "\"");
            while (rows.executeStep()) {
                // The mark after each column keeps neighbouring values apart: 1 and 23 give
                // "1|23|", while 12 and 3 give "12|3|".
                for (int column = 0; column < rows.getColumnCount(); ++column)
                    text += rows.getColumn(column).getString() + '|';
                text += '\n';
            }
        }
        return all;
    }
    // The first table but `ignored` that differs, with its rows before and after.
    static std::string Difference(const std::map<std::string, std::string>& before,
                                  const std::map<std::string, std::string>& after, std::string_view ignored) {
        for (const auto& [table, rows] : after) {
            // An empty `ignored` matches no table, so then all of them are compared.
            if (table == ignored) continue;
            const auto was = before.find(table);
            // A table that `before` lacks counts as a difference even when it has no rows. The
            // message shows just the first 600 characters of each side, so a change further down
            // is known by its table name alone.
            if (was == before.end() || was->second != rows)
                return table + ":\n" + (was == before.end() ? "" : was->second.substr(0, 600)) + "\n->\n" +
                       rows.substr(0, 600);
        }
        return {};
    }

    // The bodies the game's clients send, as samples to mutate.
    static std::vector<std::string> RequestSamples() {
        // The fuzz loop draws a sample without regard to the route, so a route often gets a body
        // shaped for another one. The e-mail and password are those of the registered account, so
        // a lightly mutated copy can still match it.
        return {
            base::ToJson(protocol::ChatRequest{.name = "Moonwardens", .code = "ABCDEFGHIJ", .channel = "world",
                                               .body = "hello", .nonce = "n-1", .email = "fuzz@example.org",
                                               .password = "moonlit-pass", .player = 1, .rank = 2}),
            base::ToJson(core::TalloryAction020{.kind = "build", .nonce = "n-2", .target = "0-node-1", .index = 1}),
            base::ToJson(core::TalloryAction020{.kind = "addGarden", .nonce = "n-3", .target = R"({"kind":1})",
                                                .index = -1, .x = 2, .z = 3}),
            base::ToJson(protocol::SafetyPost020{.player = 1, .kind = "world", .reason = "spam here", .nonce = "n-4",
                                                 .language = "en", .accept = true}),
            base::ToJson(protocol::CommerceAction{.nonce = "n-5", .item = "crowns_1", .count = 1, .quote = 10}),
            base::ToJson(protocol::RaidStart{.nonce = "n-6", .opponent = 1, .slot = 0}),
            base::ToJson(protocol::PactAction{.nonce = "n-7", .path = "/pacts/summon", .count = 1}),
            base::ToJson(protocol::RealmRequest{}),
            "{}",
        };
    }

    fs::path folder;
    std::unique_ptr<server::GameServer> game;
    std::string token;
};

// Routes that end the fuzzing account's session when they succeed.
const std::set<std::string> kEndsTheSession = {"/auth/logout", "/auth/password", "/privacy/delete"};

TEST_F(ServerFuzzTest, EveryRouteAnswersMutatedRequestsReadablyAndARefusalChangesNothing) {
    std::mt19937 random(Seed());
    const auto samples = RequestSamples();
    const std::vector<std::string> keys = {"player", "channel", "after", "before", "delta", "scope", "q",
                                           "offset", "code", "hash", "through", "id", "mx0", "my1", "kind"};
    const auto routes = game->Routes().Routes();
    // The floor also keeps the list from being empty, which the remainder in the loop relies on.
    ASSERT_GT(routes.size(), 50u);

    auto before = Snapshot();
    int refused = 0, answered = 0;
    for (int round = 0; round < 2000; ++round) {
        auto [method, path] = routes[random() % routes.size()];
        server::HttpRequest request{.method = method, .path = std::string(server::kApiBase) + path};
        // About three draws in four carry the real token, but not on the routes that end the
        // session: a success there would leave later rounds with a token that no longer signs in.
        const bool signedIn = random() % 4 != 0 && !kEndsTheSession.contains(path);
        if (signedIn) request.headers["authorization"] = "Bearer " + token;
        else if (random() % 2) request.headers["authorization"] = Mutate("Bearer " + token, random);
        if (random() % 3 == 0) request.headers["x-quillmoor-content"] = kHostile[random() % kHostile.size()];
        if (path.ends_with('1') && random() % 2) {  // an id at the end of the path
            const std::string& id = kHostile[random() % kHostile.size()];
            // The request path ends as the route does, so the character dropped is the '1' of the
            // sample id: a path ending in /1 comes to end in /-1, for instance.
            request.path.pop_back();
            request.path += id;
        }
        if (method == "POST") request.body = Mutate(samples[random() % samples.size()], random);
        for (int arguments = static_cast<int>(random() % 4); arguments > 0; --arguments)
            request.query[keys[random() % keys.size()]] = Mutate(kHostile[random() % kHostile.size()], random);

        const server::HttpReply reply = game->Handle(request);
        const std::string what = method + " " + request.path + " " + request.body.substr(0, 120);
        ASSERT_LT(reply.status, 500) << what << " -> " << reply.body;
        // Success means exactly 200 here; any other status below 400, a redirect included, fails
        // the test.
        ASSERT_TRUE(reply.status == 200 || reply.status >= 400) << what << " -> " << reply.status;
        const auto after = Snapshot();
        if (reply.status >= 400) {
            ++refused;
            EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << what << " -> " << reply.body;
            // A failed sign-in is counted, which is how repeated failures come to be refused.
            const std::string_view counted = path == "/auth/login" ? "sign_in_failures" : "";
            // `path` is the route as registered, not the altered request path, so the exception
            // for sign-in holds whatever was sent.
            EXPECT_EQ(Difference(before, after, counted), "") << what << " -> " << reply.status << ": a refusal changed this";
        } else {
            ++answered;
        }
        // This round's state is the next one's starting point, which takes one snapshot a round
        // and reports a wrong change only in the round that made it.
        before = after;
    }
    // Without these floors the test could pass with nearly all rounds going one way, and so check
    // little of the other.
    EXPECT_GT(refused, 500);
    EXPECT_GT(answered, 20);
    // The account is whole after all that.
    const auto login = Send("POST", "/auth/login",
                            base::ToJson(protocol::ChatRequest{.email = "fuzz@example.org", .password = "moonlit-pass"}),
                            false);
    EXPECT_EQ(login.status, 200) << login.body;
}

using Replies = std::tuple<protocol::AirshipReply, protocol::AvatarReply, protocol::CampaignReply, protocol::ChatReply,
                           protocol::ClimbReply018, protocol::CommerceReply, protocol::CommunityReply,
                           protocol::CreatureEventReply019, protocol::FeedbackReply, protocol::FrontierReply,
                           protocol::GuildAdvancementReply, protocol::LegendaryReply, protocol::PactReply,
                           protocol::ProgressReply, protocol::RaidReply, protocol::RealmReply,
                           protocol::ResearchReply, protocol::SafetyReply020, protocol::SentinelReply,
                           protocol::TalloryEnvelope020, protocol::TranslationReply, protocol::WorldBossReply>;

// The text that a record read from `body` writes, read again, writes the same; empty when `body` is refused.
template <class T>
std::string RoundTripFailure(std::string_view body) {
    // A refused body counts as a pass. The comparison is between the two written texts and not
    // with `body`, which may differ harmlessly in spacing, field order or unknown fields.
    const auto first = base::TryFromJson<T>(body);
    if (!first) return {};
    const std::string written = base::ToJson(*first);
    const auto second = base::TryFromJson<T>(written);
    if (second && base::ToJson(*second) == written) return {};
    return written.substr(0, 400);
}

// Turns a number known at run time into a type: the fold tests each index in turn and runs only
// the matching branch, so 3 reads the body as ChatReply. A number outside the tuple would match
// none and return empty, like a pass.
template <std::size_t... I>
std::string ReadAs(std::size_t which, std::string_view body, std::index_sequence<I...>) {
    std::string failure;
    ((which == I ? void(failure = RoundTripFailure<std::tuple_element_t<I, Replies>>(body)) : void()), ...);
    return failure;
}

TEST_F(ServerFuzzTest, ReplyRecordsReadMutatedRepliesOrRefuseThemAndWriteBackWhatTheyRead) {
    // Real replies: every read of a new account, and an action's envelope.
    std::vector<std::string> samples;
    for (const auto& [method, path] : game->Routes().Routes()) {
        if (method != "GET") continue;
        const auto reply = Send("GET", path, "");
        // Each round copies its sample, so a very large one would slow the whole loop.
        if (reply.status == 200 && reply.contentType == "application/json" && reply.body.size() < 200'000)
            samples.push_back(reply.body);
    }
    const auto acted = Send("POST", "/tallory/action",
                            base::ToJson(core::TalloryAction020{.kind = "selectFormation", .nonce = "n", .index = 0}));
    ASSERT_EQ(acted.status, 200) << acted.body;
    samples.push_back(acted.body);
    ASSERT_GT(samples.size(), 15u);

    std::mt19937 random(Seed());
    constexpr std::size_t count = std::tuple_size_v<Replies>;
    for (int round = 0; round < 4000; ++round) {
        const std::string body = Mutate(samples[random() % samples.size()], random);
        // The record is drawn apart from the sample, so most bodies were written for another type.
        // With 22 types, 4000 rounds give each about 180 tries.
        const std::size_t which = random() % count;
        const std::string failure = ReadAs(which, body, std::make_index_sequence<count>{});
        ASSERT_EQ(failure, "") << "record " << which << " does not read back as it wrote, from " << body.substr(0, 400);
    }
}

}  // namespace
