/*
 * Tries sign-up, sign-in, profile changes and the limits on them against a running game server.
 * Most tests send requests through Register, Post or Fetch and read the status or the ChatReply
 * that comes back, passing on the token from one reply to sign the next request. Tests that need
 * callers at different addresses go through From, which hands the request straight to the server
 * with a chosen peer. Windows of time are passed by advancing the server's clock, not by waiting,
 * and tests that restart the server call Start again and expect the earlier accounts and settings
 * to be dealt with correctly.
 */
#include "ServerFixture.h"
#include "protocol/ChatTranslation.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using protocol::ChatReply;
using protocol::ChatRequest;
using testing_support::Fetch;
using testing_support::ServerTest;

TEST_F(ServerTest, RegisterSignInAndReadTheProfileAfterARestart) {
    // A name may hold letters beyond ASCII, a digit and an underscore, and comes back unchanged.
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

    // Accounts and sign-ins must outlive the process: the token issued before the stop has to open
    // the profile on the server started after it.
    game->Stop();
    Start();
    const auto profile = Fetch(api + "/profile", nullptr, created.token);
    ASSERT_EQ(profile.status, 200) << profile.body;
    EXPECT_EQ(base::FromJson<ChatReply>(profile.body).profile->name, "Mira");

    const auto login = Post("/auth/login", {.email = " MIRA@example.org ", .password = "moonlit-pass"});
    ASSERT_EQ(login.status, 200) << login.body;
    const auto signedIn = base::FromJson<ChatReply>(login.body);
    // Each sign-in gets a token of its own, while the account behind it keeps its id.
    EXPECT_NE(signedIn.token, created.token);
    EXPECT_EQ(signedIn.profile->id, created.profile->id);
}

TEST_F(ServerTest, RefusalsCarryAStatusAndAReadableError) {
    // This account makes the first case below a conflict, and its token serves as the accepted one
    // at the end.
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
        // Even a body that could not be parsed is answered with a well-formed reply, so a client
        // can show the error without a special path for any of these statuses.
        const auto parsed = base::FromJson<ChatReply>(reply.body);
        EXPECT_FALSE(parsed.ok);
        EXPECT_FALSE(parsed.error.empty());
    }
    EXPECT_EQ(Fetch(api + "/nowhere").status, 404);
    EXPECT_EQ(Fetch(api + "/profile").status, 401);
    // A token the server does not know is answered like no token at all, and the real one still
    // works after all the refusals above.
    EXPECT_EQ(Fetch(api + "/profile", nullptr, "not-a-token").status, 401);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, first.token).status, 200);
}

TEST_F(ServerTest, RepeatedFailedSignInsAreLimited) {
    Register("Mira", "mira@example.org");
    // Every failure up to the limit still hears 401; only the try after the last one meets the
    // limit.
    for (int i = 0; i < server::Accounts::kMaxFailedSignIns; ++i)
        EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "wrong-pass"}).status, 401);
    // The right password is refused too: while the limit holds, knowing it makes no difference.
    EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).status, 429);
    // One second more than the window puts all the failures out of it, wherever its edge is
    // counted.
    game->Clock().Advance(server::Accounts::kFailureWindowSeconds + 1);
    EXPECT_EQ(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).status, 200);
}

TEST_F(ServerTest, PasswordChecksBehindATokenCountTowardsTheSameLimit) {
    const auto mira = Register("Mira", "mira@example.org");
    // Fetch takes a pointer to its body, so both bodies need a name that outlives the call.
    const std::string guess = R"({"password":"guess"})", right = R"({"password":"moonlit-pass"})";
    for (int i = 0; i < server::Accounts::kMaxFailedSignIns; ++i) {
        // The two routes take turns, so neither reaches the limit alone: were it 10, each would
        // bring 5. Only a shared count can refuse what follows.
        const auto wrong =
            i % 2 == 0 ? Post("/auth/password", {.currentPassword = "guess", .newPassword = "taken-over"}, mira.token)
                       : Fetch(api + "/privacy/delete-challenge", &guess, mira.token);
        // The answer is 403 and not 401, because the token is good and only the password typed
        // with it is wrong.
        EXPECT_EQ(wrong.status, 403) << wrong.body;
    }
    // The right password is now refused on both routes and at sign-in as well, so all three draw
    // on the same count.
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

// A request as the HTTP front hands it over, from a given address.
int From(server::GameServer& game, const std::string& address, const std::string& path, const ChatRequest& body) {
    // The request skips the socket, so the peer is whatever the test names, where Post and Fetch
    // always arrive over loopback. No token is set, which limits this helper to routes that need
    // no sign-in.
    server::HttpRequest request{.method = "POST", .path = std::string(server::kApiBase) + path};
    request.body = base::ToJson(body);
    request.peer = address;
    return game.Handle(request).status;
}

// Failures lock out the address that made them, not the player: a stranger's guesses leave the player's own sign-in
// open, and one address that tries many e-mails is stopped as well.
TEST_F(ServerTest, FailedSignInsLockOutTheirAddressNotThePlayer) {
    Register("Mira", "mira@example.org");
    const auto signIn = [&](const std::string& address, const std::string& email, const std::string& password) {
        return From(*game, address, "/auth/login", {.email = email, .password = password});
    };
    for (int i = 0; i < server::Accounts::kMaxFailedSignIns; ++i)
        EXPECT_EQ(signIn("198.51.100.7", "mira@example.org", "wrong-pass"), 401);
    // The address that failed is shut out even with the right password, while the next line gets
    // in with the same account from elsewhere.
    EXPECT_EQ(signIn("198.51.100.7", "mira@example.org", "moonlit-pass"), 429);
    EXPECT_EQ(signIn("203.0.113.9", "mira@example.org", "moonlit-pass"), 200) << "the player, from elsewhere";

    for (int i = 0; i < server::Accounts::kMaxFailedSignIns; ++i)  // and her own mistakes do not count abroad
        EXPECT_EQ(signIn("203.0.113.9", "mira@example.org", "wrong-pass"), 401);
    // A third address has no failures behind it, so the two that have used up their tries do not
    // matter to it.
    EXPECT_EQ(signIn("203.0.113.10", "mira@example.org", "moonlit-pass"), 200);

    // Each try names another e-mail, so no single e-mail gathers more than one failure, and only
    // the address's own count can stop the sign-in that follows.
    for (int i = 0; i < server::Accounts::kMaxFailedSignInsPerAddress; ++i)
        signIn("192.0.2.1", "guess" + std::to_string(i) + "@example.org", "wrong-pass");
    EXPECT_EQ(signIn("192.0.2.1", "mira@example.org", "moonlit-pass"), 429) << "one address spraying e-mails";
}

// An unknown e-mail is checked against a stand-in hash, so its refusal takes about as long as a wrong password's
// and does not tell which e-mails have accounts.
TEST_F(ServerTest, AnUnknownEmailTakesAsLongAsAWrongPassword) {
    Register("Mira", "mira@example.org");
    // The quickest of a few answers, taken in turns: a busy machine only ever slows one down, and slows both alike.
    const auto answer = [&](const std::string& email) {
        // The steady clock is used because it never steps back, which a wall clock may do in the
        // middle of a measurement.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Post("/auth/login", {.email = email, .password = "wrong-pass"}).status, 401);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // An hour is far longer than any answer, so the first measurement always replaces it.
    double known = 3600, unknown = 3600;
    // Every round is a failed sign-in for both e-mails, so the rounds must stay within the failure
    // limit; beyond it, answer would meet 429 where it expects 401.
    for (int i = 0; i < 5; ++i) {
        known = std::min(known, answer("mira@example.org"));
        unknown = std::min(unknown, answer("nobody@example.org"));
    }
    // Only an answer that comes too fast is a failure, with room for noise: if a wrong password
    // takes 90 ms, an unknown e-mail must take more than 30 ms. A refusal that skipped the hash
    // would be far quicker.
    EXPECT_GT(unknown, known / 3) << "known " << known << " s, unknown " << unknown << " s";
}

// Only a few password hashes run at once, so memory stays bounded however many sign-ups come together; those beyond
// the queue are told that the server is busy, and the rest are served.
TEST_F(ServerTest, ManySignUpsAtOnceKeepMemoryBounded) {
    // Linux reports the resident size in kilobytes, as in "VmRSS:   2048 kB". The label's six
    // characters are cut off, stol skips the blanks and stops at the unit, and 2048 * 1024 gives
    // 2097152 bytes. Where the file or the line is missing, the result is 0.
    const auto residentBytes = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("VmRSS:")) return std::stol(line.substr(6)) * 1024;
        return 0L;
    };
    const long before = residentBytes();
    // Starting from the size before the sign-ups keeps the growth measured below from ever being
    // negative.
    std::atomic<long> peak{before};
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done) {
            // Only this thread writes the peak, so reading it and then storing the larger value
            // loses nothing.
            peak = std::max(peak.load(), residentBytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<std::thread> callers;
    std::atomic<int> made{0}, busy{0}, other{0};
    for (int i = 0; i < 24; ++i)
        callers.emplace_back([&, i] {
            // Each caller has its own address, name and e-mail, so neither the limit per address
            // nor a conflict can answer in place of the hash queue. The index is captured by
            // value, since the loop changes it while the threads run.
            const int status = From(*game, "198.51.100." + std::to_string(i), "/auth/register",
                                    {.name = "Keeper" + std::to_string(i),
                                     .email = "k" + std::to_string(i) + "@example.org",
                                     .password = "moonlit-pass"});
            (status == 200 ? made : status == 503 ? busy : other)++;
        });
    for (auto& caller : callers) caller.join();
    // The flag goes up after the last caller is done, so the whole burst is sampled, and before
    // the join, which would otherwise wait forever.
    done = true;
    sampler.join();
    // Nothing but 200 and 503 may come back: a crowd must not turn into some other error.
    EXPECT_EQ(other, 0);
    EXPECT_GE(made, 2) << "the running hashes are served";
    EXPECT_GT(busy, 0) << "beyond the running and the waiting, callers hear that the server is busy";
#if !defined(__SANITIZE_ADDRESS__) && !__has_feature(address_sanitizer)  // freed memory stays held there a while
    // The bound is six hashes of 64 MiB, or 384 MiB, while 24 of them together would need 1536
    // MiB.
    EXPECT_LT(peak - before, 6L * 64 * 1024 * 1024) << "24 hashes at once would take 1.5 GiB";
#endif
}

// One address makes only its share of accounts within the window; others still can, and so can it later.
TEST_F(ServerTest, SignUpsArePerAddressLimited) {
    // The number goes into both the name and the e-mail, so every call asks for a new account and
    // a refusal can only come from the address's limit.
    const auto signUp = [&](const std::string& address, int n) {
        return From(*game, address, "/auth/register",
                    {.name = "Keeper" + std::to_string(n),
                     .email = "k" + std::to_string(n) + "@example.org",
                     .password = "moonlit-pass"});
    };
    int n = 0;
    for (int i = 0; i < server::Accounts::kSignUpsPerAddress; ++i) EXPECT_EQ(signUp("198.51.100.7", ++n), 200);
    // The number rises for the refused call too, which keeps the later sign-ups from meeting a
    // name used before.
    EXPECT_EQ(signUp("198.51.100.7", ++n), 429);
    EXPECT_EQ(signUp("203.0.113.9", ++n), 200);
    game->Clock().Advance(server::Accounts::kSignUpWindowSeconds + 1);
    EXPECT_EQ(signUp("198.51.100.7", ++n), 200);
}

// Nobody takes a name that the server shows for others: the erased and the practice keepers, in any case or spacing.
TEST_F(ServerTest, NamesTheServerShowsForOthersAreRefused) {
    // An existing player is needed as well, because a name can be taken in two ways: at sign-up
    // and by renaming.
    const auto mira = Register("Mira", "mira@example.org");
    int n = 0;
    for (const std::string name :
         {"Former keeper", "former KEEPER", "Practice Hollow", "practice  tor", "PRACTICE FEN"}) {
        // The e-mail is new each time, so a conflict over it cannot hide the refusal of the name.
        const auto made =
            Post("/auth/register",
                 {.name = name, .email = "n" + std::to_string(++n) + "@example.org", .password = "moonlit-pass"});
        EXPECT_EQ(made.status, 400) << name;
        EXPECT_EQ(Post("/profile/name", {.name = name}, mira.token).status, 400) << name;
    }
    // The whole name has to match: one letter more makes it a name like any other.
    EXPECT_EQ(Post("/profile/name", {.name = "Former keepers"}, mira.token).status, 200);
    EXPECT_EQ(Post("/profile/name", {.name = "Practice Hollows"}, mira.token).status, 200);
}

// The database holds password hashes and e-mail addresses: its folder and files are the owner's alone, also where an
// older server left them open.
TEST_F(ServerTest, TheDatabaseIsReadableByItsOwnerOnly) {
    const auto mode = [](const std::filesystem::path& path) {
        // The file type shares this field with the permissions, so the mask is needed: 0100600 for
        // a regular file becomes 0600.
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    };
    int made = 0;
    const auto check = [&] {
        ++made;
        // A sign-up writes to the database, so its two side files exist when they are checked. The
        // number keeps the second round, on the same database, from asking for an account that is
        // already there.
        Register("Mira" + std::to_string(made), "m" + std::to_string(made) + "@example.org");
        EXPECT_EQ(mode(folder), 0700u);
        for (const char* file : {"quillmoor.db", "quillmoor.db-wal", "quillmoor.db-shm"})
            EXPECT_EQ(mode(folder / file), 0600u) << file;
    };
    check();
    // The server is destroyed first, so the modes are loosened on files that nobody holds open and
    // the new server has to tighten them when it starts.
    game.reset();
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::filesystem::permissions(folder / "quillmoor.db", std::filesystem::perms(0644));
    Start();
    check();
}

TEST_F(ServerTest, TheChatLanguageIsOneTheSettingsOffer) {
    const auto mira = Register("Mira", "mira@example.org");
    // The loop follows the protocol's own list, so a language added there is covered here without
    // a change.
    for (const std::string_view code : protocol::kChatLanguages) {
        const auto reply = Post("/profile/language", {.language = std::string(code)}, mira.token);
        ASSERT_EQ(reply.status, 200) << code << " " << reply.body;
        EXPECT_EQ(base::FromJson<ChatReply>(reply.body).profile->language, code);
    }
    // The code must match exactly: capitals are not folded, a region is not cut off, and an empty
    // code is not taken as a default.
    for (const std::string refused : {"ru", "", "EN", "en-US"})
        EXPECT_EQ(Post("/profile/language", {.language = refused}, mira.token).status, 400) << refused;
}

TEST_F(ServerTest, PasswordChangeEndsOtherSignInsAndSignOutRevokes) {
    // Two sign-ins to one account, so that one can change the password while the other is watched.
    const auto first = Register("Mira", "mira@example.org");
    const auto second =
        base::FromJson<ChatReply>(Post("/auth/login", {.email = "mira@example.org", .password = "moonlit-pass"}).body);
    // A wrong current password changes nothing, as the next request still succeeds with the old
    // one.
    EXPECT_EQ(
        Post("/auth/password", {.currentPassword = "wrong-pass", .newPassword = "new-moonlit"}, first.token).status,
        403);
    const auto changed =
        Post("/auth/password", {.currentPassword = "moonlit-pass", .newPassword = "new-moonlit"}, first.token);
    ASSERT_EQ(changed.status, 200) << changed.body;
    const auto reply = base::FromJson<ChatReply>(changed.body);
    ASSERT_TRUE(reply.profile);
    // The other sign-in ends with the password change, and the caller goes on with the token from
    // the reply.
    EXPECT_EQ(Fetch(api + "/profile", nullptr, second.token).status, 401);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, reply.token).status, 200);
    // Signing out ends the token on the server itself, so a copy of it kept elsewhere stops
    // working too.
    EXPECT_EQ(Post("/auth/logout", {}, reply.token).status, 200);
    EXPECT_EQ(Fetch(api + "/profile", nullptr, reply.token).status, 401);
}

TEST_F(ServerTest, PlainHttpRefusesNonLoopbackAddresses) {
    // This address would listen on every network interface, so the server refuses at construction,
    // before it could take a request.
    EXPECT_THROW(server::HttpServer({.host = "0.0.0.0"}, {}), std::runtime_error);
    // The whole block that begins with 127 is loopback, not one address alone; the next line is
    // the first block after it.
    EXPECT_TRUE(server::HttpServer::IsLoopback("127.0.0.5"));
    EXPECT_FALSE(server::HttpServer::IsLoopback("128.0.0.1"));
}

TEST_F(ServerTest, AdministratorsAreGrantedByEmail) {
    const auto created = Register("Mira", "mira@example.org");
    // An unknown e-mail is reported by the result and makes no account.
    EXPECT_FALSE(game->AccountBook().GrantAdmin("nobody@example.org"));
    EXPECT_TRUE(game->AccountBook().GrantAdmin("mira@example.org"));
    // The role is read back by account id, so the grant must have reached the account that the
    // e-mail belongs to.
    EXPECT_EQ(game->AccountBook().Profile(created.profile->id)->role, "admin");
}

}  // namespace
