// The server on a disk that takes no more writes: reads go on, every write is answered with a readable failure
// that asks for a retry and stores nothing, and once there is room the same action, sent again, is applied once.

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "core/TalloryAction020.h"
#include "protocol/Account.h"
#include "protocol/Tallory.h"
#include "server/GameServer.h"

#include "../DiskLimit.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

namespace {


// Runs the server inside the test process and hands requests straight to Handle, with no socket
// between. The tests can therefore limit the disk around single requests and reopen the same
// folder.
class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-full-disk-" + base::NewGuid());
        Open();
        // The token is still empty here, so Send adds no authorization header to the registration.
        const auto reply = Send("/auth/register", base::ToJson(protocol::ChatRequest{
                                                      .name = "Ash", .email = "ash@example.org", .password = "moonlit-pass"}));
        ASSERT_EQ(reply.status, 200) << reply.body;
        token = base::FromJson<protocol::ChatReply>(reply.body).token;
    }
    void TearDown() override {
        // The server must close its files before the folder is removed.
        game.reset();
        base::files::DeleteTree(folder);
    }
    void Open() {
        // Destroys the old server first. Assigning alone would build the new one while the old
        // still had the folder open.
        game.reset();
        game = std::make_unique<server::GameServer>(folder);
        // Each new server needs its clock set again.
        game->Clock().Set(1'790'900'000);
    }
    server::HttpReply Send(const std::string& path, std::optional<std::string> body) {
        // A request without a body is a GET, one with a body a POST.
        server::HttpRequest request{.method = body ? "POST" : "GET", .path = std::string(server::kApiBase) + path};
        if (body) request.body = *body;
        if (!token.empty()) request.headers["authorization"] = "Bearer " + token;
        return game->Handle(request);
    }
    int Revision() {
        const auto reply = Send("/tallory", std::nullopt);
        EXPECT_EQ(reply.status, 200) << reply.body;
        const auto envelope = base::TryFromJson<protocol::TalloryEnvelope020>(reply.body);
        // -1 equals no real revision, so an unreadable reply fails the comparisons.
        return envelope && envelope->tallory ? envelope->tallory->revision : -1;
    }

    std::filesystem::path folder;
    std::unique_ptr<server::GameServer> game;
    std::string token;
};

TEST_F(FullDiskTest, WritesFailReadablyAndStoreNothingAndTheResentActionIsAppliedOnceThereIsRoom) {
    const int revision = Revision();
    const std::string action =
        base::ToJson(core::TalloryAction020{.kind = "selectFormation", .nonce = base::NewGuid(), .index = 0});
    {
        // Lives until the end of this block, so the writes after it have room again.
        const DiskLimit full;
        for (const auto& [path, body] : std::vector<std::pair<std::string, std::string>>{
                 {"/tallory/action", action},
                 {"/messages", base::ToJson(protocol::ChatRequest{.channel = "world", .body = "hi", .nonce = "m1"})},
                 {"/profile/name", base::ToJson(protocol::ChatRequest{.name = "Ashen"})},
             }) {
            const auto reply = Send(path, body);
            EXPECT_EQ(reply.status, 503) << path << ": " << reply.body;
            EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << path << ": " << reply.body;
        }
        EXPECT_EQ(Revision(), revision) << "reads go on, and the failed action stored nothing";
        const auto profile = Send("/profile", std::nullopt);
        EXPECT_EQ(profile.status, 200) << profile.body;
        EXPECT_EQ(base::FromJson<protocol::ChatReply>(profile.body).profile->name, "Ash");
    }
    // Same body, same nonce. Had the failed attempt stored its nonce, this would pass as a repeat
    // and the revision would not rise.
    EXPECT_EQ(Send("/tallory/action", action).status, 200);
    EXPECT_EQ(Revision(), revision + 1);
    EXPECT_EQ(Send("/tallory/action", action).status, 200);
    EXPECT_EQ(Revision(), revision + 1) << "applied once";

    // A fresh server has only the folder to read from, so this checks what reached the disk and
    // not what was in memory.
    Open();
    EXPECT_EQ(Revision(), revision + 1) << "and kept";
    // SQLite answers with the single row "ok" when it finds no damage, so the failed writes left
    // the database whole.
    EXPECT_EQ(game->Storage().Db().execAndGet("PRAGMA integrity_check").getString(), "ok");
}

}  // namespace
