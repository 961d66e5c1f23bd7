#include "ServerFixture.h"
#include "protocol/ChatTranslation.h"

namespace {

using protocol::ChatReply;
using protocol::ChatRequest;
using testing_support::Fetch;
using testing_support::ServerTest;

TEST_F(ServerTest, RegisterSignInAndReadTheProfileAfterARestart) {
    EXPECT_EQ(Register("Мира_2", "mira2@example.org").profile->name, "Мира_2");
    const auto created = Register("Mira", "mira@example.org");
    EXPECT_TRUE(created.ok);
    EXPECT_TRUE(created.newAccount);
    ASSERT_TRUE(created.profile);
    EXPECT_GT(created.profile->id, 0);
    EXPECT_EQ(created.profile->email, "mira@example.org");
    EXPECT_EQ(created.profile->realm, 1);
    EXPECT_GE(created.serverNow, 1600000000);
    EXPECT_EQ(created.token.size(), 64u);

    game->Stop();
    Start();
    const auto profile = Fetch(api + "/profile", nullptr, created.token);
    ASSERT_EQ(profile.status, 200) << profile.body;
    EXPECT_EQ(base::FromJson<ChatReply>(profile.body).profile->name, "Mira");

    const auto login = Post("/auth/login", {.email = " MIRA@example.org ", .password = "moonlit-pass"});
    ASSERT_EQ(login.status, 200) << login.body;
    const auto signedIn = base::FromJson<ChatReply>(login.body);
    EXPECT_NE(signedIn.token, created.token);
    EXPECT_EQ(signedIn.profile->id, created.profile->id);
}

TEST_F(ServerTest, RefusalsCarryAStatusAndAReadableError) {
    const auto first = Register("Mira", "mira@example.org");
    struct Case {
        std::string path;
        std::string body;
        long status;
    };
    const Case cases[] = {
        {"/auth/register", R"({"name":"Mira","email":"mira@example.org","password":"moonlit-pass"})", 409},
        {"/auth/register", R"({"name":"ab","email":"x@y","password":"moonlit-pass"})", 400},
        {"/auth/register", R"({"name":"Abc","email":"no-at-sign","password":"moonlit-pass"})", 400},
        {"/auth/register", R"({"name":"Abc","email":"a@b","password":"short"})", 400},
        // seven characters, though fourteen bytes
        {"/auth/register", R"({"name":"Abc","email":"a@b","password":"ééééééé"})", 400},
        {"/auth/register", R"({"name":"Abc<script>","email":"a@b","password":"moonlit-pass"})", 400},
        // invisible and reordering marks, a non-breaking space, a broken byte
        {"/auth/register", R"({"name":"Mi\u200bra","email":"a@b","password":"moonlit-pass"})", 400},
        {"/auth/register", R"({"name":"Mira\u202e","email":"a@b","password":"moonlit-pass"})", 400},
        {"/auth/register", R"({"name":"Mi\u00a0ra","email":"a@b","password":"moonlit-pass"})", 400},
        {"/auth/register", "{\"name\":\"Mi\xffra\",\"email\":\"a@b\",\"password\":\"moonlit-pass\"}", 400},
        {"/auth/register", "", 400},
        {"/auth/register", "{broken", 400},
        {"/auth/register", R"({"name":5})", 400},
        {"/auth/login", R"({"email":"mira@example.org","password":"wrong-pass"})", 401},
        {"/auth/google", R"({"idToken":"x"})", 403},
    };
    for (const auto& c : cases) {
        const auto reply = Fetch(api + c.path, &c.body);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body << " -> " << reply.body;
        const auto parsed = base::FromJson<ChatReply>(reply.body);
        EXPECT_FALSE(parsed.ok);
        EXPECT_FALSE(parsed.error.empty());
    }
    EXPECT_EQ(Fetch(api + "/nowhere").status, 404);
    EXPECT_EQ(Fetch(api + "/profile").status, 401);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, "not-a-token").status, 401);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, first.token).status, 200);
}

TEST_F(ServerTest, RepeatedFailedSignInsAreLimited) {
    Register("Mira", "mira@example.org");
    for (int i = 0; i < server::Accounts::kMaxFailedSignIns; ++i)
        EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "wrong-pass"}).status, 401);
    EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).status, 429);
    game->Clock().Advance(server::Accounts::kFailureWindowSeconds + 1);
    EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).status, 200);
}

TEST_F(ServerTest, PasswordChecksBehindATokenCountTowardsTheSameLimit) {
    const auto mira = Register("Mira", "mira@example.org");
    const std::string guess = R"({"password":"guess"})", right = R"({"password":"moonlit-pass"})";
    for (int i = 0; i < server::Accounts::kMaxFailedSignIns; ++i) {
        const auto wrong =
            i % 2 == 0 ? Post("/auth/password", {.currentPassword = "guess", .newPassword = "taken-over"}, mira.token)
                       : Fetch(api + "/privacy/delete-challenge", &guess, mira.token);
        EXPECT_EQ(wrong.status, 403) << wrong.body;
    }
    EXPECT_EQ(Fetch(api + "/privacy/delete-challenge", &right, mira.token).status, 429);
    EXPECT_EQ(Post("/auth/password", {.currentPassword = "moonlit-pass", .newPassword = "new-moonlit"}, mira.token)
                  .status,
              429);
    EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).status, 429);
    game->Clock().Advance(server::Accounts::kFailureWindowSeconds + 1);
    EXPECT_EQ(Post("/auth/password", {.currentPassword = "moonlit-pass", .newPassword = "new-moonlit"}, mira.token)
                  .status,
              200);
}

TEST_F(ServerTest, TheChatLanguageIsOneTheSettingsOffer) {
    const auto mira = Register("Mira", "mira@example.org");
    for (const std::string_view code : protocol::kChatLanguages) {
        const auto reply = Post("/profile/language", {.language = std::string(code)}, mira.token);
        ASSERT_EQ(reply.status, 200) << code << " " << reply.body;
        EXPECT_EQ(base::FromJson<ChatReply>(reply.body).profile->language, code);
    }
    for (const std::string refused : {"ru", "", "EN", "en-US"})
        EXPECT_EQ(Post("/profile/language", {.language = refused}, mira.token).status, 400) << refused;
}

TEST_F(ServerTest, PasswordChangeEndsOtherSignInsAndSignOutRevokes) {
    const auto first = Register("Mira", "mira@example.org");
    const auto second =
        base::FromJson<ChatReply>(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).body);
    EXPECT_EQ(
        Post("/auth/password", {.currentPassword = "wrong-pass", .newPassword = "new-moonlit"}, first.token).status,
        403);
    const auto changed =
        Post("/auth/password", {.currentPassword = "moonlit-pass", .newPassword = "new-moonlit"}, first.token);
    ASSERT_EQ(changed.status, 200) << changed.body;
    const auto reply = base::FromJson<ChatReply>(changed.body);
    ASSERT_TRUE(reply.profile);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, second.token).status, 401);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, reply.token).status, 200);
    EXPECT_EQ(Post("/auth/logout", {}, reply.token).status, 200);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, reply.token).status, 401);
}

TEST_F(ServerTest, PlainHttpRefusesNonLoopbackAddresses) {
    EXPECT_THROW(server::HttpServer({.host = "0.0.0.0"}, {}), std::runtime_error);
    EXPECT_TRUE(server::HttpServer::IsLoopback("127.0.0.5"));
    EXPECT_FALSE(server::HttpServer::IsLoopback("128.0.0.1"));
}

TEST_F(ServerTest, AdministratorsAreGrantedByEmail) {
    const auto created = Register("Mira", "mira@example.org");
    EXPECT_FALSE(game->AccountBook().GrantAdmin("nobody@example.org"));
    EXPECT_TRUE(game->AccountBook().GrantAdmin("mira@example.org"));
    EXPECT_EQ(game->AccountBook().Profile(created.profile->id)->role, "admin");
}

}  // namespace
