// Whatever a client sends, every route answers with a reply a player can read: 200 or a 4xx with an error,
// never a server failure.

#include "ServerFixture.h"

namespace {

using testing_support::Fetch;
using testing_support::ServerTest;

std::vector<std::string> HostileBodies() {
    // The bodies go from broken JSON and stray bytes that aren't UTF-8 to well-formed requests
    // with impossible values. Among the numbers are one above the 32-bit maximum, one below the
    // 64-bit minimum, and 1e39, which is too large for a float.
    std::vector<std::string> bodies = {
        "", "{", "}", "[]", "null", "true", "0", "\"text\"", "{}", "{\"\":1}", "\xff\xfe", "{\"name\":\"\xff\"}",
        R"({"index":"a","player":"b","rank":[],"kind":5,"x":"nan","z":{},"channel":1e999})",
        R"({"index":2147483648,"player":-9223372036854775809,"x":1e39,"value":-1})",
        R"({"kind":"build","index":-2147483648,"nonce":"n"})",
        R"({"kind":"battle","target":"0-enemy-99999999999","nonce":"n2"})",
        R"({"kind":"addGarden","index":1000000,"x":1e30,"z":-1e30,"nonce":"n3"})",
        R"({"image":"////","remove":false})",
        R"({"id":"../../x","part":-1,"total":1000000,"body":"x"})",
        R"({"channel":"world","body":"hi","nonce":""})",
        R"({"code":"' OR 1=1 --","name":"x'); DROP TABLE accounts; --"})",
    };
    // Balanced and so valid JSON, but 100,000 levels deep: a reader that recursed for each level
    // without a limit could run out of stack.
    bodies.push_back(std::string(100000, '[') + std::string(100000, ']'));
    bodies.push_back("{\"name\":\"" + std::string(2'000'000, 'a') + "\"}");
    return bodies;
}

TEST_F(ServerTest, EveryRouteRefusesHostileInputReadably) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto bodies = HostileBodies();
    const std::vector<std::string> queries = {
        "", "?player=-1", "?player=abc", "?q=%00%ff&offset=-5", "?offset=99999999999999", "?code=%27%22",
        "?hash=../../quillmoor.db", "?channel=guild&before=abc", "?channel=world&delta=1&after=9999999999999999999",
    };
    for (const auto& [method, path] : game->Routes().Routes()) {
        // The empty token comes first, so each route meets the same input both signed out and with
        // Mira's token.
        for (const std::string& token : {std::string(), mira.token}) {
            if (method == "POST") {
                for (const auto& body : bodies) {
                    // Passing a pointer lets the empty text in the list count as a body, while the
                    // reads below pass none.
                    const auto reply = Fetch(api + path, &body, token);
                    // Expectations that don't stop the test let one run list every route and input
                    // that fails.
                    EXPECT_TRUE(reply.status == 200 || (reply.status >= 400 && reply.status < 500))
                        << method << " " << path << " " << body.substr(0, 60) << " -> " << reply.status;
                    if (reply.status >= 400)
                        EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << path << " " << reply.body;
                }
            } else {
                for (const auto& query : queries) {
                    const auto reply = Fetch(api + path + query, nullptr, token);
                    EXPECT_TRUE(reply.status == 200 || (reply.status >= 400 && reply.status < 500))
                        << method << " " << path << query << " -> " << reply.status;
                }
            }
        }
    }
    // After all that (the sign-out among it), the account is still whole.
    const auto again = Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"});
    // Fatal, because the next line reaches into the profile, which a refusal need not carry.
    ASSERT_EQ(again.status, 200) << again.body;
    // The name shows that none of the hostile bodies, several of which carry a name, renamed the
    // account.
    EXPECT_EQ(base::FromJson<protocol::ChatReply>(again.body).profile->name, "Mira");
}

}  // namespace
