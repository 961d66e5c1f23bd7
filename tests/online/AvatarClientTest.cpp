/*
 * Runs the avatar client against a real game server inside the test process, with a signed-up
 * account, and follows a photo from the picker's reply to the server and back. A picked file
 * passes owner, size, folder and decoding before it becomes the draft; SavePhoto then uploads the
 * draft, and the picture lands in the map that Get reads. The tests sign up first, since Get
 * starts no load without an account. The second test covers the way back: one fetch per id, and a
 * picture that outlives its place in the map.
 */
#include "OnlineFixture.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/render/Image.h"
#include "online/account/ChatClient.h"
#include "online/avatar/AvatarClient.h"
#include "server/GameServer.h"

#include <fstream>

namespace {

using online::AvatarClient;

class AvatarClientTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The server listens before its origin is read, and UseServer gets that origin before a
        // component is attached, so the clients start out with the right address.
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        UseServer(game->Origin());
        chat = &root->AddComponent<online::ChatClient>(*settings, *credentials, folder);
        avatars = &root->AddComponent<AvatarClient>(folder / "picked");
        std::filesystem::create_directories(folder / "picked");
        std::filesystem::create_directories(folder / "elsewhere");
    }
    void TearDown() override {
        // The base fixture goes down while the server object still exists; only then is the server
        // released.
        OnlineTest::TearDown();
        game.reset();
    }
    void SignUp() {
        chat->Signup("Mira", "mira@example.org", "moonlit-pass");
        ASSERT_TRUE(RunUntil([&] { return chat->AccountReady() && !chat->Busy; })) << chat->Status;
        Frame();
    }
    std::filesystem::path Write(const std::filesystem::path& path, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void Picked(const std::filesystem::path& path, std::string owner = {}) {
        // Puts the client in the state of a pick under way and hands it the reply directly. An
        // empty owner stands for the current account.
        avatars->Busy = true;
        if (owner.empty()) owner = std::to_string(host->AccountId());
        avatars->OnAvatarPhoto(engine::PhoneBridge::PickReply(owner, "", {path.string()}));
    }
    std::unique_ptr<server::GameServer> game;
    online::ChatClient* chat = nullptr;
    AvatarClient* avatars = nullptr;
};

TEST_F(AvatarClientTest, PicksOnlySmallPhotosOfThePickerAndUploadsThem) {
    EXPECT_FALSE(avatars->Get(3)) << "nobody signed in";
    EXPECT_TRUE(avatars->loading.empty());
    SignUp();
    EXPECT_FALSE(avatars->Get(0));
    EXPECT_TRUE(avatars->loading.empty());

    avatars->SavePhoto(false);
    EXPECT_FALSE(avatars->Busy) << "no draft, nothing to save";

    const std::string png = engine::EncodePng(engine::Image(64, 64, {200, 120, 40, 255}));
    // A valid picture in the right folder, so only the foreign owner can be what turns it away.
    const auto other = Write(folder / "picked" / "other.png", png);
    Picked(other, "999");
    EXPECT_FALSE(avatars->Busy);
    EXPECT_FALSE(avatars->draft) << "a reply for another account changes nothing";

    // The limit is inclusive: one byte over it is refused with a message, while a file of exactly
    // the limit passes the size check.
    const auto large = Write(folder / "picked" / "large.png", std::string(AvatarClient::kMaxPhotoBytes + 1, 'x'));
    Picked(large);
    EXPECT_EQ(avatars->Status, "Choose a photo smaller than 512 KB.");
    const auto exact = Write(folder / "picked" / "exact.png", std::string(AvatarClient::kMaxPhotoBytes, 'x'));
    avatars->Status.clear();
    Picked(exact);
    EXPECT_EQ(avatars->Status, "") << "the size is accepted; it does not decode, so nothing is said";
    EXPECT_TRUE(std::filesystem::exists(exact));

    // The same bytes become a draft further down when they lie in the picked folder, so here the
    // folder alone decides.
    const auto outside = Write(folder / "elsewhere" / "mine.png", png);
    Picked(outside);
    EXPECT_FALSE(avatars->draft) << "a file outside the picker's folder is neither read";
    EXPECT_TRUE(std::filesystem::exists(outside)) << "nor deleted";

    const auto photo = Write(folder / "picked" / "photo.png", png);
    Picked(photo);
    ASSERT_TRUE(avatars->draft);
    ASSERT_TRUE(avatars->Preview);
    EXPECT_EQ(avatars->Preview->Width(), 64);
    EXPECT_FALSE(std::filesystem::exists(photo)) << "the picker's copy is deleted";

    avatars->SavePhoto(false);
    ASSERT_TRUE(RunUntil([&] { return !avatars->Busy; }));
    EXPECT_EQ(avatars->Status, "Profile photo updated.") << avatars->Status;
    EXPECT_FALSE(avatars->draft);
    const int me = host->AccountId();
    ASSERT_TRUE(avatars->pictures.contains(me)) << "the new photo shows at once";
    EXPECT_EQ(avatars->pictures[me]->Width(), 64);

    avatars->SavePhoto(true);
    ASSERT_TRUE(RunUntil([&] { return !avatars->Busy; }));
    EXPECT_EQ(avatars->Status, "Default avatar restored.");
    EXPECT_FALSE(avatars->pictures.contains(me));
}

TEST_F(AvatarClientTest, FetchesOncePerIdAndKeepsAPictureThatAPortraitHolds) {
    SignUp();
    const int me = host->AccountId();
    const std::string png = engine::EncodePng(engine::Image(32, 32, {20, 40, 200, 255}));
    Picked(Write(folder / "picked" / "photo.png", png));
    avatars->SavePhoto(false);
    ASSERT_TRUE(RunUntil([&] { return !avatars->Busy; }));
    // Both maps are emptied because a remaining expiry would hold back the fetch, as the end of
    // this test shows.
    avatars->pictures.clear();
    avatars->expires.clear();

    EXPECT_FALSE(avatars->Get(me));
    EXPECT_FALSE(avatars->Get(me));
    EXPECT_EQ(avatars->RoutineCount(), 1u) << "one fetch for one id";
    ASSERT_TRUE(RunUntil([&] { return avatars->loading.empty(); }));
    const auto held = avatars->Get(me);
    ASSERT_TRUE(held);
    avatars->pictures.clear();  // evicted while a portrait still draws it
    EXPECT_EQ(held->Width(), 32);
    EXPECT_EQ(avatars->RoutineCount(), 0u) << "not fetched again before its expiry";
}

}  // namespace
