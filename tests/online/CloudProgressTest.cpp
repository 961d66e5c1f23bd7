/*
 * Tests the backup that must reach the server before a purchase may go ahead. BeforeCommerce
 * writes the state to a pending file, sends it as Base64 slices, closes with a finish request and
 * answers yes or no; the file is removed only on success, so a failed attempt is repeated from it.
 * The fixture counts requests through the endpoint hook and can send one of them to a dead
 * address. Most tests use test mode, in which the component does this work itself; the last shows
 * normal play, where it hands over to the settlement hooks.
 */
#include "OnlineFixture.h"
#include "ScriptedServer.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "online/clock/TrustedClock.h"
#include "online/cloud/CloudProgress.h"
#include "server/GameServer.h"

#include <optional>

namespace {

using online::CloudProgress;

class CloudProgressTest : public testing_support::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        game = std::make_unique<server::GameServer>(folder / "server");
        game->Listen({});
        origin = game->Origin();
        // Backups belong to a signed-in account.
        token = game->AccountBook().Create("Tester", "tester@example.org", "", 0).second;
        // Read afresh for each request, so a test can sign out simply by clearing the member.
        online::Requests().token = [this] { return token; };
        // Every request asks for the API base once; a request numbered in `refused` goes to a closed port.
        online::Requests().endpoint = [this] {
            // Counting starts at 1, so the default of -1 never matches. Setting requests back to 0
            // restarts the numbering for the next attempt.
            ++requests;
            return (requests == refused ? std::string("http://127.0.0.1:1") : origin) + "/quillmoor/api";
        };
        // Test mode, saves and game are in place before the component is attached, because it is
        // ready from that moment. The clock is given a fixed time, which the backup's own time is
        // later compared with.
        host->testMode = true;
        host->Saves = std::make_shared<core::SaveStore>(folder / "save", "1.0");
        host->Game = std::make_shared<core::GameService>(host->Saves->Load());
        root->AddComponent<online::TrustedClock>().Accept(1'800'000'000);
        cloud = &root->AddComponent<CloudProgress>(*settings);
    }
    void TearDown() override {
        OnlineTest::TearDown();
        game.reset();
    }
    // Asks for a purchase and runs frames until the answer comes.
    std::optional<bool> Purchase() {
        std::optional<bool> answer;
        cloud->BeforeCommerce([&](bool go) { answer = go; });
        // No answer in time gives nullopt, which equals neither true nor false, so a purchase that
        // hangs fails either expectation.
        if (!RunUntil([&] { return answer.has_value(); })) return std::nullopt;
        return answer;
    }
    bool Pending() const { return std::filesystem::exists(cloud->PendingPath()); }
    int Slices() const {
        // Works out the number of slices from the pending file, rounding up: one character more
        // than kSlice gives two slices, exactly kSlice gives one. Call it while the file exists,
        // since a successful backup deletes it.
        const auto size = base::Base64Encode(base::files::Read(cloud->PendingPath())).size();
        return static_cast<int>((size + CloudProgress::kSlice - 1) / CloudProgress::kSlice);
    }

    std::unique_ptr<server::GameServer> game;
    std::string origin;
    std::string token;
    int requests = 0;
    int refused = -1;
    CloudProgress* cloud = nullptr;
};

TEST_F(CloudProgressTest, ABackupGoesInSlicesAndAFailedSliceIsResentFromTheStart) {
    EXPECT_TRUE(cloud->Ready) << "test mode: ready from attachment";
    EXPECT_EQ(cloud->Status, CloudProgress::kChecking);
    EXPECT_EQ(cloud->PendingPath(), host->Saves->Path().string() + ".cloud-upload");
    host->Game->S->upgradeAcknowledged.assign(300, "moonlit-lantern");  // a backup of several slices

    // Slice one arrives and slice two fails, so the server is left holding an incomplete upload.
    // The count of 2 below shows that sending stops there.
    refused = 2;  // the second slice finds no server
    ASSERT_EQ(Purchase(), false);
    ASSERT_TRUE(Pending()) << "the backup stays for the next purchase";
    EXPECT_EQ(cloud->Status, CloudProgress::kUnavailable);
    const std::string pending = base::files::Read(cloud->PendingPath());
    const int slices = Slices();
    ASSERT_GE(slices, 3);
    EXPECT_EQ(requests, 2) << "no slice after the failed one, and no finish";

    // The emptied list would make a smaller backup. Seeing the old number of slices plus the
    // finish proves that the stored file was sent and not the current state.
    host->Game->S->upgradeAcknowledged.clear();  // changed meanwhile: the pending backup goes first
    requests = 0;
    refused = -1;
    ASSERT_EQ(Purchase(), true) << cloud->Status;
    EXPECT_EQ(requests, slices + 1) << "the same backup again from part 0, then the finish";
    EXPECT_FALSE(Pending());
    EXPECT_EQ(cloud->Status, CloudProgress::kSaved);
    EXPECT_GE(cloud->LastBackup, 1.8e9);
    EXPECT_EQ(host->Game->S->cloudRevision, 1) << "the server's revision is kept";
    EXPECT_FALSE(cloud->Busy);

    EXPECT_FALSE(base::files::Exists(cloud->PendingPath() + ".tmp"));
}

TEST_F(CloudProgressTest, TheSlicesCoverTheBase64TextInOrderAndTheFinishCarriesItsDigest) {
    testing_support::ScriptedServer scripted;
    // The same reply serves slices and finish alike, and there are more of them than needed.
    // Revision 4 is one that a first backup on the real server would not give, so it must come
    // from the reply.
    for (int i = 0; i < 40; ++i) scripted.Script({.body = R"({"ok":true,"revision":4})"});
    origin = scripted.Origin();
    host->Game->S->upgradeAcknowledged.assign(300, "moonlit-lantern");
    ASSERT_EQ(Purchase(), true) << cloud->Status;
    EXPECT_EQ(host->Game->S->cloudRevision, 4);

    const auto received = scripted.Received();
    ASSERT_GE(received.size(), 3u);
    std::string joined;
    // The last request is the finish and the others are slices, so the total in each slice must be
    // one less than the number received.
    const auto chunks = static_cast<int>(received.size()) - 1;
    for (int part = 0; part < chunks; ++part) {
        const auto& request = received[static_cast<std::size_t>(part)];
        EXPECT_NE(request.head.find("POST /quillmoor/api/transfer/chunk"), std::string::npos) << request.head;
        const auto chunk = base::FromJson<protocol::UploadChunk>(request.body);
        EXPECT_EQ(chunk.part, part);
        EXPECT_EQ(chunk.total, chunks);
        // Every slice but the last is full; the last holds the remainder, which may be a whole
        // slice but is never empty.
        if (part + 1 < chunks)
            EXPECT_EQ(chunk.body.size(), CloudProgress::kSlice);
        else
            EXPECT_TRUE(chunk.body.size() > 0 && chunk.body.size() <= CloudProgress::kSlice);
        joined += chunk.body;
    }
    EXPECT_NE(received.back().head.find("POST /quillmoor/api/transfer/finish"), std::string::npos);
    const auto finish = base::FromJson<protocol::UploadFinish>(received.back().body);
    EXPECT_EQ(finish.path, "/progress/upload");
    // The digest covers the joined Base64 text, not the decoded bytes, so it has to be checked
    // before decoding.
    EXPECT_EQ(finish.digest, base::Sha256Hex(joined));
    const auto upload = base::FromJson<protocol::ProgressUpload>(*base::Base64Decode(joined));
    // The finish names the upload by the nonce inside the backup, which ties the two together.
    EXPECT_EQ(finish.id, upload.nonce);
    EXPECT_EQ(upload.device, cloud->Device());
    EXPECT_EQ(upload.baseRevision, 0);
    EXPECT_EQ(upload.state.upgradeAcknowledged.size(), 300u);
}

TEST_F(CloudProgressTest, ANewerServerBackupIsFetchedAndLaterPurchasesAreRefused) {
    ASSERT_EQ(Purchase(), true) << cloud->Status;
    ASSERT_EQ(host->Game->S->cloudRevision, 1);
    // The server holds revision 1 and the game now claims to build on 0, so the upload would
    // overwrite a state this copy has not seen. The answer is no, and the server's copy is fetched
    // into Remote.
    host->Game->S->cloudRevision = 0;  // as an older copy of the settlement would have it
    EXPECT_EQ(Purchase(), false);
    EXPECT_TRUE(cloud->Conflict);
    EXPECT_FALSE(cloud->Ready);
    EXPECT_EQ(cloud->Status, CloudProgress::kNewerBackup);
    ASSERT_TRUE(cloud->Remote);
    EXPECT_EQ(cloud->Remote->revision, 1);
    EXPECT_EQ(cloud->Remote->device, cloud->Device());
    EXPECT_TRUE(Pending()) << "neither copy is deleted";

    requests = 0;
    EXPECT_EQ(Purchase(), false);
    EXPECT_EQ(requests, 0) << "refused without asking the server";
    // Reset forgets the conflict and the fetched copy.
    cloud->Reset();
    EXPECT_FALSE(cloud->Conflict);
    EXPECT_FALSE(cloud->Remote);
}

// Without a sign-in the server keeps no backup: the purchase waits, the backup stays on the device, and the status
// is the server's refusal.
TEST_F(CloudProgressTest, AnUnsignedBackupIsRefusedAndStaysOnTheDevice) {
    token.clear();
    EXPECT_EQ(Purchase(), false);
    EXPECT_TRUE(Pending());
    EXPECT_EQ(cloud->Status, "Please sign in again.");
    EXPECT_EQ(host->Game->S->cloudRevision, 0);
    EXPECT_FALSE(cloud->Busy);
}

TEST_F(CloudProgressTest, ABackupWhoseAccountChangedIsNotCompleted) {
    std::optional<bool> answer;
    cloud->BeforeCommerce([&](bool go) { answer = go; });
    // Busy is up before any frame runs, so the account changes during the upload and not before
    // it.
    ASSERT_TRUE(cloud->Busy);
    host->account = 7;  // entered another account while the slices are on their way
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(Pending()) << "kept for the next attempt";
    EXPECT_EQ(host->Game->S->cloudRevision, 0);
    EXPECT_NE(cloud->Status, CloudProgress::kSaved);
    EXPECT_FALSE(cloud->Busy);
}

TEST_F(CloudProgressTest, AResetAnswersAWaitingPurchaseNoAndTestModeStaysReady) {
    std::optional<bool> answer;
    cloud->BeforeCommerce([&](bool go) { answer = go; });
    ASSERT_TRUE(cloud->Busy);
    cloud->Reset();  // the root enters another account while the backup is on its way
    // No frame runs between Reset and this check: the answer must come from Reset itself, or the
    // caller would wait for a routine that no longer exists.
    ASSERT_TRUE(answer.has_value()) << "the stopped backup still answers";
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(cloud->Busy);
    EXPECT_TRUE(cloud->Ready) << "test mode checks no server backup for the next account";
    // The stopped upload leaves nothing behind that blocks the next purchase.
    EXPECT_EQ(Purchase(), true) << cloud->Status;
}

TEST_F(CloudProgressTest, TheDeviceIdIsKeptOnlyWhenItHas32Characters) {
    // Nothing stored, too short and one character too long: each is replaced by a new id of 32
    // hexadecimal digits, and the second call returns the same one.
    for (const std::string& stored : {std::string(), std::string("short"), std::string(33, 'a')}) {
        settings->SetString(CloudProgress::kDeviceKey, stored);
        const std::string id = cloud->Device();
        EXPECT_EQ(id.size(), 32u) << stored;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_EQ(cloud->Device(), id) << "kept once made";
    }
    // Any stored text of the right length is kept as it is.
    settings->SetString(CloudProgress::kDeviceKey, std::string(32, 'b'));
    EXPECT_EQ(cloud->Device(), std::string(32, 'b'));
}

TEST_F(CloudProgressTest, ADamagedPendingBackupIsASaveFailureAndStays) {
    // This is readable JSON with an empty nonce, so the content is what gets refused. It counts as
    // a failure on the host, no request goes out, and the file is not overwritten with a new
    // backup.
    base::files::WriteDurably(cloud->PendingPath(), "{\"nonce\":\"\"}");
    EXPECT_EQ(Purchase(), false);
    EXPECT_EQ(cloud->Status, CloudProgress::kReceiptFailed);
    EXPECT_EQ(host->failures, 1);
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(Pending());
}

TEST_F(CloudProgressTest, NormalPlayMirrorsTheSettlementSync) {
    host->testMode = false;
    bool ready = false;
    int refreshes = 0;
    // These hooks stand in for the settlement sync. Ready and Status are copied from them as
    // frames run, which is why the readiness left over from test mode is gone after the first
    // frame.
    cloud->settlement = {.ready = [&] { return ready; },
                         .busy = [] { return false; },
                         .status = [] { return std::string("Settlement synced"); },
                         .refresh = [&] { ++refreshes; },
                         .beforeAction = [](CloudProgress::Answer answer) { answer(true); }};
    Frame();
    EXPECT_FALSE(cloud->Ready);
    ready = true;
    Frame();
    EXPECT_TRUE(cloud->Ready);
    EXPECT_EQ(cloud->Status, "Settlement synced");
    cloud->Retry();
    cloud->SaveNow();
    // Retry and SaveNow each ask for one refresh, and the purchase takes its answer from
    // beforeAction, so the component sends nothing of its own.
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(Purchase(), true);
    EXPECT_EQ(requests, 0);
}

}  // namespace
