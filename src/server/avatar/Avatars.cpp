/*
 * Stores one photo per account and hands it out as Base64 with a SHA-256 digest. Save decodes the
 * upload and checks its size and header before it spends any of the account's upload allowance,
 * then replaces the old photo. The format checks read only as far as the picture's dimensions and
 * decode no pixels.
 */
#include "server/avatar/Avatars.h"

#include "base/Crypto.h"
#include "protocol/Avatar.h"
#include "server/Store.h"
#include "server/account/Accounts.h"

#include <charconv>

namespace server {
namespace {

using protocol::AvatarPost;
using protocol::AvatarReply;

// Reads two bytes with the high one first, so 0x01 0x2C gives 300. The caller must have checked
// that at + 1 lies within b.
unsigned Big16(std::string_view b, std::size_t at) {
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

unsigned Big32(std::string_view b, std::size_t at) { return (Big16(b, at) << 16) | Big16(b, at + 2); }

bool SensibleSize(unsigned width, unsigned height) {
    return width > 0 && height > 0 && width <= Avatars::kMaxSide && height <= Avatars::kMaxSide;
}

bool PlausiblePng(std::string_view b) {
    // A PNG opens with an 8-byte signature, then a chunk length at 8 and its type at 12; in IHDR
    // the width follows at 16 and the height at 20. The size test runs first and covers all these
    // reads.
    return b.size() > 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR" &&
           SensibleSize(Big32(b, 16), Big32(b, 20));
}

bool PlausibleJpeg(std::string_view b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return false;
    std::size_t at = 2;
    // Walks the segments until a frame header gives the dimensions. The bound covers the furthest
    // read, the width's second byte at at + 8.
    while (at + 9 < b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return false;
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        const unsigned length = Big16(b, at + 2);
        // C4, C8 and CC lie within the range of frame markers but do not start a frame, so their
        // bytes must not be read as dimensions.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // The height is stored before the width, hence the offsets 7 and then 5.
        if (frame) return SensibleSize(Big16(b, at + 7), Big16(b, at + 5));
        if (length < 2) return false;
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next one at 20.
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool Avatars::PlausibleImage(std::string_view bytes) { return PlausiblePng(bytes) || PlausibleJpeg(bytes); }

void Avatars::Register(Api& api) const {
    api.Get("/profile/avatar", Access::SignedIn, [this](const Call& c) { return Fetch(c); });
    api.Post("/profile/avatar", Access::SignedIn, [this](const Call& c) { return Save(c); });
}

HttpReply Avatars::Fetch(const Call& call) const {
    const auto text = call.http.Query("player");
    int player = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), player);
    // Comparing end with the end of the text refuses "12abc", which from_chars would read as 12.
    // Numbers too large for int come back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || player <= 0)
        throw ApiError(400, "The player id is not valid.");
    AvatarReply reply;
    reply.ok = true;
    SQLite::Statement query(store_.Db(), "SELECT image, digest FROM avatars WHERE account = ?");
    query.bind(1, player);
    // A player without a photo is no error: the reply is still ok, with image and digest left at
    // their defaults.
    if (query.executeStep()) {
        const auto column = query.getColumn(0);
        reply.image = base::Base64Encode(
            {static_cast<const char*>(column.getBlob()), static_cast<std::size_t>(column.getBytes())});
        reply.digest = query.getColumn(1).getString();
    }
    return Reply(reply);
}

HttpReply Avatars::Save(const Call& call) const {
    const auto post = call.Body<AvatarPost>();
    AvatarReply reply;
    reply.ok = true;
    // Removal comes before the suspension check and the upload allowance, so a suspended player
    // can still take a photo down.
    if (post.remove) {
        store_.Write([&](SQLite::Database& db) {
            SQLite::Statement drop(db, "DELETE FROM avatars WHERE account = ?");
            drop.bind(1, call.account);
            drop.exec();
        });
        return Reply(reply);
    }
    if (accounts_.Suspended(call.account, call.now)) throw ApiError(403, "Your account is suspended.");
    const auto bytes = base::Base64Decode(post.image);
    if (!bytes || bytes->empty()) throw ApiError(400, "The photo could not be read.");
    if (bytes->size() > kMaxBytes) throw ApiError(413, "Photos can be at most 512 KB.");
    if (!PlausibleImage(*bytes)) throw ApiError(400, "Photos must be PNG or JPEG pictures.");
    reply.digest = base::Sha256Hex(*bytes);
    // Taken only after the checks, so an unreadable or oversized photo costs the player nothing.
    auto use = photos_.Take(call.account, call.now);
    if (!use) throw ApiError(429, std::string(kTooOften));
    store_.Write([&](SQLite::Database& db) {
        SQLite::Statement save(db,
                               "INSERT INTO avatars (account, image, digest) VALUES (?, ?, ?) "
                               "ON CONFLICT (account) DO UPDATE SET image = excluded.image, digest = excluded.digest");
        save.bind(1, call.account);
        save.bind(2, bytes->data(), static_cast<int>(bytes->size()));
        save.bind(3, reply.digest);
        save.exec();
        // Reached only when the row was saved; an exception from exec() skips it.
        use.Keep();
    });
    reply.image = post.image;
    return Reply(reply);
}

}  // namespace server
