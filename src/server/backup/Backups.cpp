/*
 * Takes a player's save in numbered slices, joins them into one backup and hands the newest backup
 * back. Chunk parks the slices in upload_chunks under the account and an upload id; Finish reads
 * them in order, checks them, writes the account's row in backups and deletes the slices. Latest
 * reads that row alone. The revision in the row ties the routes together: once a backup is stored,
 * a new one is accepted only from a client that already knows its revision.
 */
#include "server/backup/Backups.h"

#include "base/Crypto.h"
#include "protocol/Cloud.h"
#include "server/Store.h"

#include <SQLiteCpp/VariadicBind.h>

namespace server {
namespace {

using protocol::ProgressReply;
using protocol::ProgressUpload;
using protocol::UploadChunk;
using protocol::UploadFinish;

// Accepts 1 to 64 hex digits or hyphens, so a UUID passes and an empty id does not.
bool ValidId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && id.find_first_not_of("0123456789abcdefABCDEF-") == std::string::npos;
}

}  // namespace

void Backups::Register(Api& api) const {
    // Each backup is its owner's alone: without a sign-in there is no owner.
    api.Post("/transfer/chunk", Access::SignedIn, [this](const Call& c) { return Chunk(c); });
    api.Post("/transfer/finish", Access::SignedIn, [this](const Call& c) { return Finish(c); });
    api.Get("/progress", Access::SignedIn, [this](const Call& c) { return Latest(c); });
}

HttpReply Backups::Chunk(const Call& call) const {
    const auto chunk = call.Body<UploadChunk>();
    // Parts count from 0: with a total of 3 the valid parts are 0, 1 and 2. The check runs before
    // the write begins, so a malformed slice touches no table.
    if (!ValidId(chunk.id) || chunk.total < 1 || chunk.total > kMaxSlices || chunk.part < 0 ||
        chunk.part >= chunk.total || chunk.body.size() > kMaxSlice)
        throw ApiError(400, "The backup slice is not valid.");
    store_.Write([&](SQLite::Database& db) {
        if (chunk.part == 0) {  // an upload may start again from its first slice; abandoned ones go
            SQLite::Statement restart(db, "DELETE FROM upload_chunks WHERE owner = ? AND (id = ? OR created < ?)");
            SQLite::bind(restart, call.account, chunk.id, call.now - kAbandonedSeconds);
            restart.exec();
        }
        // Only slices of the account's other uploads count, so a long upload is not stopped by its
        // own. The cleanup above has to come first: slices older than an hour must be gone before
        // they can block a new upload.
        SQLite::Statement held(db, "SELECT COUNT(*) FROM upload_chunks WHERE owner = ? AND id <> ?");
        held.bind(1, call.account);
        held.bind(2, chunk.id);
        held.executeStep();
        if (held.getColumn(0).getInt() >= kMaxSlices)
            throw ApiError(429, "Another backup is still uploading. Please try again later.");
        SQLite::Statement save(db,
                               "INSERT OR REPLACE INTO upload_chunks (id, owner, part, total, body, created) "
                               "VALUES (?, ?, ?, ?, ?, ?)");
        SQLite::bind(save, chunk.id, call.account, chunk.part, chunk.total, chunk.body, call.now);
        save.exec();
    });
    ProgressReply reply;
    reply.ok = true;
    return Reply(reply);
}

HttpReply Backups::Finish(const Call& call) const {
    const auto finish = call.Body<UploadFinish>();
    if (!ValidId(finish.id)) throw ApiError(400, "The backup is not valid.");
    if (finish.path != "/progress/upload") throw ApiError(404, "There is nothing here.");
    ProgressReply reply;
    store_.Write([&](SQLite::Database& db) {
        // Without a stored row the revision counts as 0, so the first backup becomes revision 1.
        SQLite::Statement current(db, "SELECT revision, nonce FROM backups WHERE owner = ?");
        current.bind(1, call.account);
        const bool stored = current.executeStep();
        const int revision = stored ? current.getColumn(0).getInt() : 0;
        const std::string storedNonce = stored ? current.getColumn(1).getString() : std::string();
        // A finish repeated after its slices were joined answers as the first one did.
        if (stored && storedNonce == finish.id) {
            reply.revision = revision;
            return;
        }
        // The order by part matters: the loop joins the slices as they arrive and takes any jump
        // in the numbers for a missing slice.
        SQLite::Statement parts(db,
                                "SELECT part, total, body FROM upload_chunks WHERE owner = ? AND id = ? ORDER BY part");
        parts.bind(1, call.account);
        parts.bind(2, finish.id);
        std::string text;
        int expected = 0, total = -1;
        while (parts.executeStep()) {
            // Parts 0, 1, 3 stop at 3, because 2 was expected.
            if (parts.getColumn(0).getInt() != expected++) throw ApiError(400, "Backup slices are missing.");
            total = parts.getColumn(1).getInt();
            text += parts.getColumn(2).getString();
        }
        // With parts 0, 1 and 2 of 3, expected ends at 3 and matches. Without the last slice it
        // ends at 2, and with no slices at all it is 0 against a total of -1; both are refused.
        if (total != expected) throw ApiError(400, "Backup slices are missing.");
        // The digest covers the joined Base64 text, not the JSON inside it, so it is compared
        // before decoding.
        if (base::Sha256Hex(text) != finish.digest) throw ApiError(400, "The backup does not match its digest.");
        const auto json = base::Base64Decode(text);
        if (!json) throw ApiError(400, "The backup is not valid.");
        ProgressUpload upload;
        try {
            upload = base::FromJson<ProgressUpload>(*json);
        } catch (const base::JsonError&) {
            throw ApiError(400, "The backup is not valid.");
        }
        if (stored) {
            if (storedNonce == upload.nonce) {  // a repeat under another upload id
                reply.revision = revision;
                return;
            }
            // With revision 7 stored, an upload based on 6 is refused, since it would overwrite
            // progress its device has not seen; one based on 7 is stored as 8.
            if (upload.baseRevision < revision) throw ApiError(409, "A newer backup exists on the server.");
        }
        reply.revision = revision + 1;
        SQLite::Statement save(db,
                               "INSERT OR REPLACE INTO backups (owner, revision, device, nonce, updated, state) "
                               "VALUES (?, ?, ?, ?, ?, ?)");
        SQLite::bind(save, call.account, reply.revision, upload.device, upload.nonce, call.now,
                     base::ToJson(upload.state));
        save.exec();
        SQLite::Statement clear(db, "DELETE FROM upload_chunks WHERE owner = ? AND id = ?");
        clear.bind(1, call.account);
        clear.bind(2, finish.id);
        clear.exec();
    });
    reply.ok = true;
    return Reply(reply);
}

HttpReply Backups::Latest(const Call& call) const {
    ProgressReply reply;
    reply.ok = true;
    SQLite::Statement query(store_.Db(), "SELECT revision, device, updated, state FROM backups WHERE owner = ?");
    query.bind(1, call.account);
    // An account without a backup still gets an ok reply, with the other fields left at their
    // defaults.
    if (query.executeStep()) {
        reply.revision = query.getColumn(0).getInt();
        reply.device = query.getColumn(1).getString();
        reply.updated = query.getColumn(2).getDouble();
        reply.state = base::FromJson<core::GameState>(query.getColumn(3).getString());
    }
    return Reply(reply);
}

}  // namespace server
