/*
 * Drives the server over its HTTP interface and checks catalogue downloads, profile photos and
 * progress backups sent in slices. Requests carry JSON bodies and, where a player is needed, the
 * token that Register returned; the tests then judge the status and the decoded reply. Some states
 * are awkward to reach by requests, so they are set up behind the interface: a catalogue file
 * written before a restart, rows inserted straight into the database, a clock set by hand. Steps
 * within a test build on each other, since later expectations count on the revisions, photos and
 * slices that earlier calls left behind.
 */
#include "ServerFixture.h"
#include "core/ContentCatalog.h"
#include "protocol/Avatar.h"
#include "protocol/Cloud.h"
#include "server/backup/Backups.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

using testing_support::Fetch;
using testing_support::ServerTest;

// Builds just the start of a PNG, 29 bytes: signature, IHDR length and name, the two dimensions
// and five format bytes. There is no checksum or pixel data, so a test can claim any dimensions at
// no cost, but a check that decodes the whole image would refuse it.
std::string TinyPng(unsigned width, unsigned height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The explicit lengths here and below keep the zero bytes; built from the bare literal, the
    // string would end at the first one.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores its dimensions with the high byte first, so 256 is written as 00 00 01 00.
    for (const unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
    png += std::string("\x08\x06\0\0\0", 5);
    return png;
}

TEST_F(ServerTest, ContentIsTheBuiltInCatalogueAndAssetsNeedADigest) {
    const auto reply = base::FromJson<core::ContentReply>(Fetch(api + "/content").body);
    ASSERT_TRUE(reply.ok);
    // Must stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(reply.content);
    EXPECT_TRUE(core::ContentCatalog::Valid(*reply.content));
    EXPECT_EQ(reply.content->creatures.size(), core::ContentCatalog::BuiltIn().creatures.size());
    // A hash that is not in digest form is a bad request, while 64 hex digits that match no asset
    // are merely not found.
    EXPECT_EQ(Fetch(api + "/content/asset?hash=../../quillmoor.db").status, 400);
    EXPECT_EQ(Fetch(api + "/content/asset?hash=" + std::string(64, 'a')).status, 404);
}

TEST_F(ServerTest, CallsNamingAnOlderCatalogueAreAskedToFetchTheOneOffered) {
    core::ContentData offered = core::ContentCatalog::BuiltIn();
    // Has to be above 0, or call() would leave the header out and the outdated case would not be
    // exercised.
    const int older = offered.revision;
    ++offered.revision;
    base::files::MakeFolders(folder / "content");
    base::files::WriteDurably(folder / "content" / "content.json", base::ToJson(offered));
    // The running server is dropped and started again so that it takes up the content.json just
    // written.
    game.reset();
    Start();
    const auto mira = Register("Mira", "mira@example.org");
    const auto call = [&](const std::string& path, int revision) {
        const std::vector<std::string> header{"X-Quillmoor-Content: " + std::to_string(revision)};
        return Fetch(api + path, nullptr, mira.token, revision > 0 ? header : std::vector<std::string>{});
    };

    const auto outdated = call("/messages?channel=world", older);
    EXPECT_EQ(outdated.status, 426);
    EXPECT_FALSE(base::FromJson<protocol::ChatReply>(outdated.body).error.empty());
    EXPECT_EQ(call("/messages?channel=world", offered.revision).status, 200);
    EXPECT_EQ(call("/messages?channel=world", 0).status, 200) << "a client that names no catalogue is not asked";
    // The download and the calls beside it at start-up answer whatever the client holds.
    for (const char* path : {"/content", "/profile", "/time", "/tallory"})
        EXPECT_EQ(call(path, older).status, 200) << path;
    const auto download = base::FromJson<core::ContentReply>(call("/content", older).body);
    ASSERT_TRUE(download.content);
    EXPECT_EQ(download.content->revision, offered.revision);
}

TEST_F(ServerTest, PhotosAreCheckedStoredAndSharedWithOtherPlayers) {
    const auto mira = Register("Mira", "mira@example.org");
    const auto owen = Register("Owen", "owen@example.org");
    const auto send = [&](const protocol::AvatarPost& post) {
        const std::string body = base::ToJson(post);
        return Fetch(api + "/profile/avatar", &body, mira.token);
    };
    // The first is valid Base64 holding no PNG, the second is not Base64 at all, and the third is
    // a PNG header claiming a width of 100000.
    EXPECT_EQ(send({.image = base::Base64Encode("not a picture")}).status, 400);
    EXPECT_EQ(send({.image = "%%%"}).status, 400);
    EXPECT_EQ(send({.image = base::Base64Encode(TinyPng(100000, 2))}).status, 400);
    // The dimensions are fine here; the 600000 bytes of padding alone bring the 413.
    EXPECT_EQ(send({.image = base::Base64Encode(TinyPng(2, 2) + std::string(600000, '\0'))}).status, 413);
    const std::string picture = base::Base64Encode(TinyPng(256, 256));
    ASSERT_EQ(send({.image = picture}).status, 200);
    const auto seen = base::FromJson<protocol::AvatarReply>(
        Get("/profile/avatar?player=" + std::to_string(mira.profile->id), owen.token).body);
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(seen.image, picture);
    EXPECT_EQ(Get("/profile/avatar?player=x", owen.token).status, 400);
    // A suspended player shows no new photo but may still take theirs down.
    game->Storage().Db().exec("INSERT INTO suspensions (account, until, reason) VALUES (" +
                              std::to_string(mira.profile->id) + ", 0, 'spam')");
    // The row's until of 0 still blocks the post, so 0 does not count as a suspension that has run
    // out.
    EXPECT_EQ(send({.image = base::Base64Encode(TinyPng(64, 64))}).status, 403);
    // The refused post must leave the earlier photo in place.
    EXPECT_EQ(base::FromJson<protocol::AvatarReply>(
                  Get("/profile/avatar?player=" + std::to_string(mira.profile->id), owen.token).body)
                  .image,
              picture);
    ASSERT_EQ(send({.remove = true}).status, 200);
    EXPECT_TRUE(base::FromJson<protocol::AvatarReply>(
                    Get("/profile/avatar?player=" + std::to_string(mira.profile->id), owen.token).body)
                    .image.empty());
}

TEST_F(ServerTest, BackupsJoinSlicesCheckTheDigestAndRefuseOlderRevisions) {
    const auto mira = Register("Mira", "mira@example.org");
    // Sends one backup the way a client does: encode, cut into slices, post each, then finish with
    // the digest of the whole encoded text. The transfer id is new on every call, so a repeated
    // backup can be recognised only by its nonce.
    const auto upload = [&](int baseRevision, const std::string& nonce, bool spoilDigest = false) {
        protocol::ProgressUpload document{.device = "desk", .nonce = nonce, .baseRevision = baseRevision};
        const std::string encoded = base::Base64Encode(base::ToJson(document));
        const std::string id = base::NewGuid();
        // Rounds up, so 2600 characters make one slice and 2601 make two.
        const int total = static_cast<int>((encoded.size() + 2599) / 2600);
        for (int part = 0; part < total; ++part) {
            const std::string body =
                base::ToJson(protocol::UploadChunk{.id = id,
                                                   .body = encoded.substr(static_cast<std::size_t>(part) * 2600, 2600),
                                                   .part = part,
                                                   .total = total});
            // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value
            // and this lambda returns a reply.
            EXPECT_EQ(Fetch(api + "/transfer/chunk", &body, mira.token).status, 200);
        }
        const std::string finish =
            base::ToJson(protocol::UploadFinish{.id = id,
                                                .digest = spoilDigest ? std::string(64, '0') : base::Sha256Hex(encoded),
                                                .path = "/progress/upload"});
        return Fetch(api + "/transfer/finish", &finish, mira.token);
    };
    // A failed digest uses up neither the nonce nor a revision: the same n1 on base 0 then
    // succeeds as revision 1.
    EXPECT_EQ(upload(0, "n1", true).status, 400);
    const auto first = upload(0, "n1");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(base::FromJson<protocol::ProgressReply>(first.body).revision, 1);
    // Base 0 is out of date by now, yet the known nonce gets the stored revision back instead of a
    // conflict.
    EXPECT_EQ(base::FromJson<protocol::ProgressReply>(upload(0, "n1").body).revision, 1);  // a repeat
    EXPECT_EQ(upload(1, "n2").status, 200);
    // Revision 2 is current after n2, so a new nonce built on 1 is refused and the stored backup
    // stays at 2.
    EXPECT_EQ(upload(1, "n3").status, 409);
    const auto latest = base::FromJson<protocol::ProgressReply>(Fetch(api + "/progress", nullptr, mira.token).body);
    EXPECT_EQ(latest.revision, 2);
    EXPECT_EQ(latest.device, "desk");
    ASSERT_TRUE(latest.state);

    // Without a sign-in nobody reads or writes a backup; another player sees none of Mira's.
    const std::string slice = base::ToJson(protocol::UploadChunk{.id = "ab", .body = "QQ==", .part = 0, .total = 1});
    const std::string finish = base::ToJson(protocol::UploadFinish{.id = "ab", .path = "/progress/upload"});
    EXPECT_EQ(Fetch(api + "/progress").status, 401);
    EXPECT_EQ(Fetch(api + "/transfer/chunk", &slice).status, 401);
    EXPECT_EQ(Fetch(api + "/transfer/finish", &finish).status, 401);
    const auto owen = Register("Owen", "owen@example.org");
    const auto theirs = Fetch(api + "/progress", nullptr, owen.token);
    // Having no backup is not an error: the reply has no state and revision 0, the base a first
    // upload names.
    ASSERT_EQ(theirs.status, 200);
    EXPECT_FALSE(base::FromJson<protocol::ProgressReply>(theirs.body).state);
    EXPECT_EQ(base::FromJson<protocol::ProgressReply>(theirs.body).revision, 0);
}

TEST_F(ServerTest, BackupSlicesStayWithinLimitsAndAFinishedUploadAnswersItsRepeats) {
    const auto mira = Register("Mira", "mira@example.org");
    game->Clock().Set(1'800'000'000);
    const auto post = [&](const std::string& path, const auto& record) {
        const std::string body = base::ToJson(record);
        return Fetch(api + path, &body, mira.token);
    };
    const auto slice = [&](const std::string& id, int part, int total, const std::string& body) {
        return post("/transfer/chunk", protocol::UploadChunk{.id = id, .body = body, .part = part, .total = total});
    };
    const auto held = [&](const std::string& id) {
        SQLite::Statement count(game->Storage().Db(), "SELECT COUNT(*) FROM upload_chunks WHERE id = ?");
        count.bind(1, id);
        count.executeStep();
        return count.getColumn(0).getInt();
    };
    // Inserts a full set of slices directly, numbered from 0 to slices - 1, with a creation time
    // of the caller's choosing. The first row comes from the unconditional SELECT 0, so slices
    // must be at least 1.
    const auto hold = [&](const std::string& id, int slices, double created) {
        game->Storage().Db().exec(
            "WITH RECURSIVE n(part) AS (SELECT 0 UNION ALL SELECT part + 1 FROM n WHERE part + 1 < " +
            std::to_string(slices) + ") INSERT INTO upload_chunks (id, owner, part, total, body, created) SELECT '" +
            id + "', " + std::to_string(mira.profile->id) + ", part, " + std::to_string(slices) + ", 'QQ==', " +
            std::to_string(created) + " FROM n");
    };

    // A slice that starts an upload drops the owner's slices that were left for an hour; newer ones stay.
    hold("0a", 3, game->Clock().Now() - 3601);
    hold("0b", 3, game->Clock().Now() - 60);
    // Serves as both the transfer id and the document's nonce, so a repeated finish, which carries
    // only the id, still names this backup.
    const std::string nonce = base::NewGuid();
    const std::string encoded =
        base::Base64Encode(base::ToJson(protocol::ProgressUpload{.device = "desk", .nonce = nonce}));
    const int total = static_cast<int>((encoded.size() + 2599) / 2600);
    for (int part = 0; part < total; ++part)
        ASSERT_EQ(slice(nonce, part, total, encoded.substr(static_cast<std::size_t>(part) * 2600, 2600)).status, 200);
    EXPECT_EQ(held("0a"), 0);
    EXPECT_EQ(held("0b"), 3);

    // A finish whose slices were joined already answers again with its revision.
    const protocol::UploadFinish finish{.id = nonce, .digest = base::Sha256Hex(encoded), .path = "/progress/upload"};
    const auto first = post("/transfer/finish", finish);
    ASSERT_EQ(first.status, 200) << first.body;
    const auto repeated = post("/transfer/finish", finish);
    ASSERT_EQ(repeated.status, 200) << repeated.body;
    EXPECT_EQ(base::FromJson<protocol::ProgressReply>(repeated.body).revision,
              base::FromJson<protocol::ProgressReply>(first.body).revision);

    // Slices of other uploads are held up to one upload's worth; beyond that a new one waits.
    hold("0c", server::Backups::kMaxSlices - 3, game->Clock().Now());
    const auto full = slice("0d", 1, 2, "QQ==");
    EXPECT_EQ(full.status, 429) << full.body;
    // Part 7 is already held, so sending it again adds no new slice; this needs kMaxSlices - 3 to
    // be above 7.
    EXPECT_EQ(slice("0c", 7, server::Backups::kMaxSlices - 3, "QQ==").status, 200) << "the held upload goes on";
}

}  // namespace
