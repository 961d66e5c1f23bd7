/*
 * Runs RemoteContent against real loopback HTTP servers and checks what it reports and what it
 * leaves in ContentCatalog and on disk. A test first puts up a server, which also points the
 * shared online::Requests() hooks at it. It then attaches the component to a fresh runtime, pumps
 * frames until Busy falls, and inspects Status, Ready, the current catalogue and the cache folder.
 * The catalogue, the request hooks and the fixed time step are process-wide, so the fixture sets
 * them before each test and puts them back afterwards.
 */
#include "SceneHost.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "online/Request.h"
#include "online/content/RemoteContent.h"
#include "server/GameServer.h"
#include "server/HttpServer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using core::ContentCatalog;
using core::ContentData;
using online::RemoteContent;

// Expected when no usable catalogue arrives: connection refused, an error status such as 426 or
// 500, or a body that does not parse into content. Compared with Status character for character.
constexpr const char* kUnverified = "Could not verify game resources. Reconnect and retry. Your tallory is preserved.";
// Expected when the catalogue itself was accepted but a picture it names was refused, for its
// digest or its size.
constexpr const char* kInterrupted = "A resource download was interrupted. Retry to resume.";

// The built-in catalogue one revision on, with its first creature drawn by `picture`.
ContentData Newer(const std::string& picture) {
    ContentData content = ContentCatalog::BuiltIn();
    ++content.revision;
    // The catalogue carries the hash of the picture, not its bytes, so a test has to serve those
    // same bytes for the download to pass.
    content.creatures[0].art = ContentCatalog::Hash(picture);
    return content;
}

// Builds the body a hand-written handler returns for the content path. Unset optional fields are
// left out of the JSON rather than written as null.
std::string CatalogueReply(const ContentData& content) {
    return base::ToJson(core::ContentReply{.ok = true, .content = content}, {.absent = base::JsonAbsent::Omit});
}

class RemoteContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new GUID per test gives each one an empty cache, so a catalogue saved by an earlier
        // test cannot be picked up.
        folder = std::filesystem::temp_directory_path() / ("quillmoor-content-" + base::NewGuid());
        base::files::MakeFolders(folder / "client");
        // The folder is set before Bootstrap so that the catalogue works from this test's
        // directory, and the revision is noted only after Bootstrap has chosen the catalogue.
        ContentCatalog::SetDataFolder(folder / "client");
        ContentCatalog::Bootstrap(true);
        activeRevision = ContentCatalog::Current().revision;
        engine::Time::SetFixedStep(1.0 / 60);
    }
    void TearDown() override {
        // The runtime goes first, so the component is gone before the request hooks are cleared
        // and the servers stop. The folder goes last because the game server was opened on a
        // directory inside it.
        runtime.reset();
        engine::Time::SetFixedStep(0);
        online::Requests() = {};
        ContentCatalog::Bootstrap(true);
        game.reset();
        stand.reset();
        base::files::DeleteTree(folder);
    }

    // The real game server, offering an operator's catalogue and pictures from its data folder.
    void ServeFromGameServer(const ContentData& content, const std::vector<std::pair<std::string, std::string>>& files) {
        base::files::MakeFolders(folder / "server" / "content");
        // The catalogue and pictures are on disk before the server is constructed over the folder.
        // Each picture's hash is passed separately from its bytes, which lets a test store the
        // wrong bytes under a promised name.
        base::files::WriteDurably(folder / "server" / "content" / "content.json", base::ToJson(content));
        for (const auto& [hash, bytes] : files)
            base::files::WriteDurably(folder / "server" / "content" / (hash + ".png"), bytes);
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        Point(game->Origin());
    }
    // A loopback server that answers every path with `handler`.
    void Serve(server::HttpHandler handler) {
        stand = std::make_unique<server::HttpServer>(server::ListenOptions{.threads = 2},
                                                     [this, handler = std::move(handler)](const auto& request) {
                                                         // Runs on the server's own threads, which is why the
                                                         // counter is atomic. It counts catalogue and picture
                                                         // requests alike.
                                                         ++requests;
                                                         return handler(request);
                                                     });
        Point(stand->Origin());
    }
    void Point(const std::string& origin) {
        // The origin is captured by value, so the hook does not depend on the caller's string. The
        // revision hook reads the catalogue at call time and so reports the new revision once an
        // update has been applied.
        online::Requests().endpoint = [origin] { return origin + "/quillmoor/api"; };
        online::Requests().contentRevision = [] { return ContentCatalog::Current().revision; };
    }

    RemoteContent& Attach(bool testMode = false) {
        // Replaces any earlier runtime, so a component reference or `host` obtained from a
        // previous call must not be used afterwards.
        runtime = std::make_unique<engine::Runtime>();
        auto& root = runtime->CreateEntity("root");
        host = &root.AddComponent<testing_support::SceneHost>();
        // Set before RemoteContent is added, so the component sees the mode from its very
        // beginning.
        host->testMode = testMode;
        return root.AddComponent<RemoteContent>();
    }
    void Frame() {
        engine::Http::Poll();
        runtime->RunFrame(1.0 / 60);
    }
    void RunWhileBusy(RemoteContent& content) {
        // One frame runs before the loop because Busy may still be false just after attaching, and
        // the loop would then end before any work had begun.
        Frame();
        // The limit is wall-clock time, not game time, because the replies come over real sockets.
        // The short sleep in the loop leaves the server threads room to answer.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (content.Busy && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion returns from this helper only; the calling test carries on with its
        // own checks.
        ASSERT_FALSE(content.Busy) << content.Status;
    }
    // Fits a failed first check, where Ready has never been set. A failure after a successful
    // check keeps Ready true, so it needs different expectations. A test that applies another
    // catalogue must update activeRevision first.
    void ExpectOldCatalogueKept(const RemoteContent& content, const std::string& status) {
        EXPECT_EQ(content.Status, status);
        EXPECT_FALSE(content.Ready);
        EXPECT_EQ(ContentCatalog::Current().revision, activeRevision);
        EXPECT_FALSE(base::files::Exists(ContentCatalog::Root() / "catalog.json"));
    }

    std::filesystem::path folder;
    std::unique_ptr<server::GameServer> game;
    std::unique_ptr<server::HttpServer> stand;
    std::unique_ptr<engine::Runtime> runtime;
    // Owned by `runtime` and dangling once that is reset.
    testing_support::SceneHost* host = nullptr;
    // Hits on servers started with Serve; the real game server is not counted. The total is not
    // cleared when one server replaces another.
    std::atomic<int> requests{0};
    // The revision that must still be current after a refused update.
    int activeRevision = 0;
};

TEST_F(RemoteContentTest, ANewerCatalogueWithOnePictureIsFetchedCheckedCachedAndApplied) {
    const std::string picture = "\x89PNG night moth sprite sheet";
    ContentData newer = Newer(picture);
    newer.creatures.push_back(newer.creatures.back());
    // Gives the copy an id equal to its index: if there were 30 creatures, the push makes 31 and
    // the copy gets id 30.
    newer.creatures.back().id = static_cast<int>(newer.creatures.size()) - 1;
    ServeFromGameServer(newer, {{ContentCatalog::Hash(picture), picture}});
    auto& content = Attach();
    host->world.camera = true;
    // Created while the old catalogue is current, so the save starts with the old roster and the
    // growth checked below can come only from applying the update.
    host->Game = std::make_shared<core::GameService>(core::GameState{});
    ASSERT_TRUE(host->Game->S->monsters);
    EXPECT_EQ(host->Game->S->monsters->size(), newer.creatures.size() - 1);
    RunWhileBusy(content);
    EXPECT_EQ(content.Status, fmt::format("Game resources v{} ready", newer.revision));
    EXPECT_TRUE(content.Ready);
    EXPECT_EQ(content.Progress, 1);
    EXPECT_EQ(ContentCatalog::Current(), newer);
    EXPECT_TRUE(ContentCatalog::HaveAsset(ContentCatalog::Hash(picture)));
    EXPECT_EQ(base::FromJson<ContentData>(base::files::Read(ContentCatalog::Root() / "catalog.json")), newer);
    EXPECT_EQ(host->world.rebuilds, 1);
    EXPECT_EQ(host->Game->S->monsters->size(), newer.creatures.size()) << "the save grows to the new roster";

    // The next start adopts the cache before the network answers.
    ContentCatalog::Bootstrap(false);
    // Bootstrap(false) takes up the saved catalog.json, whereas the fixture passes true to start
    // from the built-in catalogue.
    EXPECT_EQ(ContentCatalog::Current().revision, newer.revision);
}

TEST_F(RemoteContentTest, APictureWhoseDigestDiffersIsRefusedAndNothingIsApplied) {
    const std::string picture = "\x89PNG the promised picture";
    // Stored under the promised picture's hash but holding other bytes, so only the digest of the
    // downloaded data gives the mismatch away.
    ServeFromGameServer(Newer(picture), {{ContentCatalog::Hash(picture), "\x89PNG another picture"}});
    auto& content = Attach();
    RunWhileBusy(content);
    ExpectOldCatalogueKept(content, kInterrupted);
    // Refused bytes must not stay under the promised name, where they could pass for the real
    // picture.
    EXPECT_FALSE(base::files::Exists(ContentCatalog::AssetPath(ContentCatalog::Hash(picture))));
}

TEST_F(RemoteContentTest, PicturesAreCappedAtFourMebibytesWhileTheyArrive) {
    // The oversized picture must come first. The one of exactly kMaxAssetBytes is accepted, which
    // changes the current revision and writes catalog.json, and ExpectOldCatalogueKept would then
    // fail for a later refusal.
    for (const std::size_t size : {RemoteContent::kMaxAssetBytes + 1, RemoteContent::kMaxAssetBytes}) {
        SCOPED_TRACE(size);
        // The catalogue's hash matches these bytes in both rounds, so size is the sole ground for
        // refusal.
        const std::string picture(size, 'p');
        const ContentData newer = Newer(picture);
        Serve([&](const server::HttpRequest& request) -> server::HttpReply {
            if (request.path.ends_with("/content")) return {200, CatalogueReply(newer)};
            return {200, picture, "image/png"};
        });
        auto& content = Attach();
        RunWhileBusy(content);
        if (size > RemoteContent::kMaxAssetBytes) {
            ExpectOldCatalogueKept(content, kInterrupted);
        } else {
            EXPECT_TRUE(content.Ready) << content.Status;
            EXPECT_EQ(ContentCatalog::Current().revision, newer.revision);
        }
        runtime.reset();
        // The handler refers to this round's locals, so the server has to stop before they go out
        // of scope.
        stand.reset();
    }
}

TEST_F(RemoteContentTest, RefusedRepliesLeaveTheOldCatalogueAndSayWhy) {
    struct Case {
        const char* name;
        int status;
        std::function<ContentData()> offered;
        const char* expected;
    };
    // The last two cases carry a well-formed catalogue in the body, so the expected text shows
    // that the HTTP status decides.
    const Case cases[] = {
        {"a catalogue that removes a creature", 200,
         [] {
             auto c = ContentCatalog::BuiltIn();
             // Revision 4 is above the active 3, so the age rule lets it through and the missing
             // creature is what stops it.
             c.revision = 4;
             c.creatures.pop_back();
             return c;
         },
         "Resource update would remove saved content. Your existing resources are preserved."},
        {"an older catalogue", 200,
         [] {
             auto c = ContentCatalog::BuiltIn();
             c.revision = 2;  // the device runs revision 3
             return c;
         },
         "Server content is older than your saved resources. Please contact support."},
        {"content out of date", 426, [] { return ContentCatalog::BuiltIn(); }, kUnverified},
        {"a server failure", 500, [] { return ContentCatalog::BuiltIn(); }, kUnverified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the built-in content at revision 3, placed between the
        // offered revisions 2 and 4.
        ContentData active = ContentCatalog::BuiltIn();
        active.revision = 3;
        ContentCatalog::Apply(active);
        activeRevision = active.revision;
        const ContentData offered = c.offered();
        if (offered.creatures.size() < ContentCatalog::BuiltIn().creatures.size()) {
            // A shrinking catalogue that would still be valid on its own: only the size rule refuses it.
            ASSERT_TRUE(ContentCatalog::Valid(offered));
        }
        Serve([&](const server::HttpRequest&) -> server::HttpReply {
            return {c.status, CatalogueReply(offered)};
        });
        auto& content = Attach();
        RunWhileBusy(content);
        ExpectOldCatalogueKept(content, c.expected);
        runtime.reset();
        stand.reset();
    }
}

TEST_F(RemoteContentTest, NoConnectionOrAnUnreadableReplyIsARetryableFailure) {
    // Relies on nothing listening on this loopback port, so the connection fails without any
    // server.
    online::Requests().endpoint = [] { return std::string("http://127.0.0.1:9/quillmoor/api"); };
    auto& offline = Attach();
    RunWhileBusy(offline);
    ExpectOldCatalogueKept(offline, kUnverified);

    // In turn: an empty body, JSON cut short, success without content, a refusal with empty
    // content, and bytes that are not valid UTF-8. All come with status 200, so the body alone
    // causes the failure.
    for (const char* body : {"", "{\"ok\":true", "{\"ok\":true}", "{\"ok\":false,\"content\":{}}", "\xff\xfe"}) {
        Serve([&](const server::HttpRequest&) -> server::HttpReply { return {200, body}; });
        auto& content = Attach();
        RunWhileBusy(content);
        ExpectOldCatalogueKept(content, kUnverified);
        runtime.reset();
        stand.reset();
    }
}

TEST_F(RemoteContentTest, ACacheThatCannotBeWrittenKeepsTheOldCatalogue) {
    const std::string picture = "\x89PNG ember";
    const ContentData newer = Newer(picture);
    Serve([&](const server::HttpRequest& request) -> server::HttpReply {
        if (request.path.ends_with("/content")) return {200, CatalogueReply(newer)};
        return {200, picture, "image/png"};
    });
    // With a regular file at the cache root, no folder can be created there and saving fails
    // although the download succeeds. The revision check below then shows that an unsaved
    // catalogue is not applied.
    base::files::WriteDurably(ContentCatalog::Root(), "a file where the cache folder belongs");
    auto& content = Attach();
    RunWhileBusy(content);
    EXPECT_EQ(content.Status,
              "Could not save downloaded resources. Free some phone storage, then retry. Your tallory is preserved.");
    EXPECT_FALSE(content.Ready);
    EXPECT_EQ(ContentCatalog::Current().revision, activeRevision);
}

TEST_F(RemoteContentTest, TheSameRevisionRepairsMissingPicturesOnlyAndCachedOnesAreNotFetchedAgain) {
    const std::string picture = "\x89PNG lantern";
    // Keeps the active revision while naming a picture the cache lacks, so there is a file to
    // fetch but no newer catalogue to save.
    ContentData same = ContentCatalog::BuiltIn();
    same.creatures[1].art = ContentCatalog::Hash(picture);
    same.creatures[2].art = ContentCatalog::Hash(picture);
    std::atomic<int> pictures{0};
    Serve([&](const server::HttpRequest& request) -> server::HttpReply {
        if (request.path.ends_with("/content")) return {200, CatalogueReply(same)};
        ++pictures;
        return {200, picture, "image/png"};
    });
    auto& content = Attach();
    RunWhileBusy(content);
    EXPECT_EQ(content.Status, fmt::format("Game resources v{} ready", same.revision));
    EXPECT_EQ(pictures, 1) << "two creatures share one picture";
    EXPECT_TRUE(ContentCatalog::HaveAsset(ContentCatalog::Hash(picture)));
    EXPECT_FALSE(base::files::Exists(ContentCatalog::Root() / "catalog.json")) << "nothing to rewrite";

    // The picture is already cached with the right digest, so this second check must leave the
    // count at 1.
    content.Retry();
    RunWhileBusy(content);
    EXPECT_EQ(pictures, 1);

    // The file still exists under the right name but its contents no longer match the hash, so
    // presence alone must not count as cached.
    base::files::WriteDurably(ContentCatalog::AssetPath(ContentCatalog::Hash(picture)), "damaged");
    content.Retry();
    RunWhileBusy(content);
    EXPECT_EQ(pictures, 2);
    EXPECT_TRUE(ContentCatalog::HaveAsset(ContentCatalog::Hash(picture)));
}

TEST_F(RemoteContentTest, ARequestedRefreshWaitsAMinuteAndForQuietClients) {
    Serve([&](const server::HttpRequest&) -> server::HttpReply {
        return {200, CatalogueReply(ContentCatalog::BuiltIn())};
    });
    auto& content = Attach();
    RunWhileBusy(content);
    ASSERT_TRUE(content.Ready) << content.Status;
    const int afterStart = requests;

    bool raidBusy = true;
    // The predicate captures the flag by reference, so the test can release the hold later without
    // registering again.
    content.HoldBackWhile([&] { return raidBusy; });
    // Too early, so the request is dropped rather than queued: the next frame starts nothing and
    // the queued message does not appear.
    content.RequestUpdate();  // well inside the minute since the run began
    Frame();
    EXPECT_FALSE(content.Busy);
    EXPECT_NE(content.Status, "Resource check queued until the current action finishes.");

    engine::Time::SetFixedStep(1);  // a frame counts at most a third of a second
    // 200 frames at a third of a second come to about 67 seconds, just past the one-minute wait.
    for (int i = 0; i < 200; ++i) runtime->RunFrame(1);
    engine::Time::SetFixedStep(1.0 / 60);
    content.RequestUpdate();
    EXPECT_EQ(content.Status, "Resource check queued until the current action finishes.");
    // The battle starts before the raid flag is cleared, so the next frame tests the battle as the
    // only remaining hold.
    host->battle.active = true;
    raidBusy = false;
    Frame();
    EXPECT_FALSE(content.Busy) << "a battle holds the refresh back";
    host->battle.active = false;
    // The queued check starts by itself on the first frame with no hold left; no second
    // RequestUpdate is needed.
    Frame();
    EXPECT_TRUE(content.Busy);
    RunWhileBusy(content);
    EXPECT_TRUE(content.Ready) << content.Status;
    EXPECT_GT(requests, afterStart);

    // A failed later refresh leaves the game playable.
    stand.reset();
    online::Requests().endpoint = [] { return std::string("http://127.0.0.1:9/quillmoor/api"); };
    // Retry is not bound by the one-minute wait and starts straight after the previous check.
    content.Retry();
    content.Retry();  // does nothing while it runs
    RunWhileBusy(content);
    // Ready survives the failure because an earlier check in this run succeeded; only Status
    // reports the problem.
    EXPECT_TRUE(content.Ready);
    EXPECT_EQ(content.Status, kUnverified);
}

TEST_F(RemoteContentTest, InTestModeItIsReadyAtOnceAndAsksNothing) {
    // The server is there to count: a request of any kind would raise `requests` above zero.
    Serve([&](const server::HttpRequest&) -> server::HttpReply { return {200, "{}"}; });
    auto& content = Attach(true);
    // Several polled frames give a delayed request the chance to show up before the count is
    // checked.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(content.Ready);
    EXPECT_FALSE(content.Busy);
    EXPECT_EQ(requests, 0);
}

}  // namespace
