/*
 * Takes issue and feature requests with screenshots, and lets reviewers read everyone's and set
 * their status. A client uploads each screenshot first, gets an id back, then submits a request
 * that names those ids; the comma-separated text in the request's images column is the only link
 * between the two tables. Each handler starts with RequireRequester, which also tells whether the
 * caller reviews. Uploads and requests carry a nonce, so a client that lost the reply can send the
 * same thing again and get the first row's id.
 */
#include "server/feedback/Feedback.h"

#include "base/Crypto.h"
#include "protocol/Feedback.h"
#include "server/Fields.h"
#include "server/Store.h"
#include "server/account/Accounts.h"
#include "server/avatar/Avatars.h"

#include <SQLiteCpp/VariadicBind.h>

#include <array>
#include <charconv>
#include <sstream>

namespace server {
namespace {

using protocol::FeatureRequest;
using protocol::FeedbackPost;
using protocol::FeedbackReply;

// Compared exactly, case included. Submit leaves the status out of its INSERT, so a new row's
// status comes from the table definition.
constexpr std::array<std::string_view, 3> kStatuses = {"Open", "Reviewing", "Resolved"};

// The whole text must be one number: "12" gives 12, while "", "0", "-3", "12a", " 12" and a number
// too large for int all give nothing.
std::optional<int> PositiveId(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// {3, 14} becomes "3,14" and an empty list becomes empty text. Upload's clean-up searches this
// text for an id between commas, so no spaces may be added.
std::string JoinIds(const std::vector<int>& ids) {
    std::string text;
    for (const int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

// Reverses JoinIds; a piece that is not a positive id is skipped, and empty text gives an empty
// list.
std::vector<int> SplitIds(const std::string& text) {
    std::vector<int> ids;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');)
        if (const auto id = PositiveId(part)) ids.push_back(*id);
    return ids;
}

// Relies on Upload having passed the bytes through PlausibleImage first, since whatever lacks the
// PNG signature is labelled JPEG.
std::string MimeOf(std::string_view bytes) { return bytes.starts_with("\x89PNG") ? "image/png" : "image/jpeg"; }

// Refuses one more once `sql` (an account's rows made since a time) counts `limit` in the last day.
void RequireRoomToday(SQLite::Database& db, const char* sql, int account, double now, int limit,
                      const char* refusal) {
    SQLite::Statement count(db, sql);
    count.bind(1, account);
    // A sliding window of 86400 seconds, so room returns as each row passes that age and not at
    // midnight.
    count.bind(2, now - 86400);
    count.executeStep();
    if (count.getColumn(0).getInt() >= limit) throw ApiError(429, refusal);
}

FeedbackReply Accepted() {
    FeedbackReply reply;
    reply.ok = true;
    return reply;
}

}  // namespace

// The handlers keep `this`, so the object must outlive their use by the Api. What follows an Under
// path arrives in call.rest: an image id for Image, "<id>/status" for SetStatus.
void Feedback::Register(Api& api) const {
    api.Get("/feedback", Access::SignedIn, [this](const Call& c) { return List(c); });
    api.GetUnder("/feedback/images/", Access::SignedIn, [this](const Call& c) { return Image(c); });
    api.Post("/feedback/images", Access::SignedIn, [this](const Call& c) { return Upload(c); });
    api.Post("/feedback", Access::SignedIn, [this](const Call& c) { return Submit(c); });
    api.PostUnder("/feedback/", Access::SignedIn, [this](const Call& c) { return SetStatus(c); });
}

// Refuses accounts that may not send requests, reviewers among them, and returns whether the
// caller is a reviewer. The profile is looked up at each call, so the answer follows the account's
// present rights.
bool Feedback::RequireRequester(int account) const {
    const auto profile = accounts_.Profile(account);
    if (!profile) throw ApiError(401, "Please sign in again.");
    if (!profile->canRequest) throw ApiError(403, "This account cannot send requests.");
    return profile->canReviewRequests;
}

HttpReply Feedback::List(const Call& call) const {
    const bool reviewer = RequireRequester(call.account);
    const auto scope = call.http.Query("scope");
    if (scope != "mine" && scope != "all") throw ApiError(400, "Choose mine or all.");
    if (scope == "all" && !reviewer) throw ApiError(403, "Only reviewers can read every request.");
    // Zero stands for the first page. PositiveId refuses a zero from the caller, so it cannot be
    // mixed up with a real id.
    int before = 0;
    if (const auto text = call.http.Query("before"); !text.empty()) {
        const auto id = PositiveId(text);
        if (!id) throw ApiError(400, "The request id is not valid.");
        before = *id;
    }
    // ?1 appears twice but is bound once. ?2 exists only in the "mine" query, so its bind below
    // must keep the same condition: binding a parameter that the SQL lacks throws.
    std::string sql =
        "SELECT r.id, a.name, a.email, r.kind, r.title, r.description, r.version, r.status, r.created, r.images "
        "FROM feedback_requests r JOIN accounts a ON a.id = r.account WHERE (?1 = 0 OR r.id < ?1)";
    if (scope == "mine") sql += " AND r.account = ?2";
    // One row beyond the page tells whether more follow. With a page of 20, a 21st row sets
    // hasMore and is dropped, and the caller passes the last id it was shown as `before` to go on.
    sql += " ORDER BY r.id DESC LIMIT " + std::to_string(kPageSize + 1);
    SQLite::Statement query(store_.Db(), sql);
    query.bind(1, before);
    if (scope == "mine") query.bind(2, call.account);
    FeedbackReply reply = Accepted();
    reply.canReview = reviewer;
    while (query.executeStep()) {
        // The column numbers follow the order of the SELECT above; change both together.
        FeatureRequest request{.id = query.getColumn(0).getInt(),
                               .name = query.getColumn(1).getString(),
                               .email = query.getColumn(2).getString(),
                               .kind = query.getColumn(3).getString(),
                               .title = query.getColumn(4).getString(),
                               .description = query.getColumn(5).getString(),
                               .version = query.getColumn(6).getString(),
                               .status = query.getColumn(7).getString(),
                               .created = query.getColumn(8).getDouble(),
                               .imageIds = SplitIds(query.getColumn(9).getString())};
        reply.requests.push_back(std::move(request));
    }
    reply.hasMore = static_cast<int>(reply.requests.size()) > kPageSize;
    if (reply.hasMore) reply.requests.pop_back();
    return Reply(reply);
}

HttpReply Feedback::Image(const Call& call) const {
    const bool reviewer = RequireRequester(call.account);
    const auto id = PositiveId(call.rest);
    if (!id) throw ApiError(404, "That screenshot is unavailable.");
    SQLite::Statement query(store_.Db(), "SELECT owner, mime, image FROM feedback_images WHERE id = ?");
    query.bind(1, *id);
    // Someone else's screenshot is answered as missing, so that ids tell nothing.
    if (!query.executeStep() || (!reviewer && query.getColumn(0).getInt() != call.account))
        throw ApiError(404, "That screenshot is unavailable.");
    FeedbackReply reply = Accepted();
    reply.mime = query.getColumn(1).getString();
    // The blob's memory belongs to the statement and lasts only until it is stepped, reset or
    // destroyed, so it is encoded while `query` is alive.
    const auto blob = query.getColumn(2);
    reply.image = base::Base64Encode(std::string_view(static_cast<const char*>(blob.getBlob()), blob.getBytes()));
    return Reply(reply);
}

HttpReply Feedback::Upload(const Call& call) const {
    RequireRequester(call.account);
    const auto post = call.Body<FeedbackPost>();
    if (post.nonce.empty() || post.nonce.size() > 64) throw ApiError(400, "The request is not valid.");
    const auto bytes = base::Base64Decode(post.image);
    if (!bytes || bytes->empty()) throw ApiError(400, "The screenshot could not be read.");
    // Measured on the decoded bytes, not on the longer Base64 text.
    if (bytes->size() > kMaxImageBytes) throw ApiError(413, "Screenshots can be at most 512 KB.");
    if (!Avatars::PlausibleImage(*bytes)) throw ApiError(400, "Screenshots must be PNG or JPEG pictures.");
    const int id = store_.Write([&](SQLite::Database& db) {
        // The same nonce gives the same image while it exists; a lost one is stored anew.
        SQLite::Statement known(db, "SELECT id FROM feedback_images WHERE owner = ? AND nonce = ?");
        known.bind(1, call.account);
        known.bind(2, post.nonce);
        if (known.executeStep()) return known.getColumn(0).getInt();
        // Comes after the nonce lookup, so that repeating an upload that was already stored is
        // never refused for the day's limit.
        RequireRoomToday(db, "SELECT COUNT(*) FROM feedback_images WHERE owner = ? AND created > ?", call.account,
                         call.now, kImagesPerDay, "You have sent many screenshots today. Please try again tomorrow.");
        // Drops the caller's old screenshots that no request names, before the held bytes are
        // summed, so that they free room for this one. The commas added around both sides keep ids
        // whole: "3,14" is searched as ",3,14,", which holds ",14," but not ",4,".
        SQLite::Statement unsent(db,
                                 "DELETE FROM feedback_images WHERE owner = ?1 AND created < ?2 AND NOT EXISTS "
                                 "(SELECT 1 FROM feedback_requests r WHERE r.account = ?1 AND "
                                 "',' || r.images || ',' LIKE '%,' || feedback_images.id || ',%')");
        SQLite::bind(unsent, call.account, call.now - kUnsentSeconds);
        unsent.exec();
        // SUM over no rows is NULL, which COALESCE turns into 0 for a first upload.
        SQLite::Statement held(db, "SELECT COALESCE(SUM(LENGTH(image)), 0) FROM feedback_images WHERE owner = ?");
        held.bind(1, call.account);
        held.executeStep();
        // Screenshots of requests already sent count too and are not cleaned up above. Reaching
        // the limit exactly is still allowed.
        if (held.getColumn(0).getInt64() + static_cast<std::int64_t>(bytes->size()) > kMaxHeldBytes)
            throw ApiError(409,
                           "Your screenshots use all the room kept for them. Send your request without more "
                           "screenshots.");
        SQLite::Statement insert(db,
                                 "INSERT INTO feedback_images (owner, nonce, mime, image, created) "
                                 "VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, call.account);
        insert.bind(2, post.nonce);
        insert.bind(3, MimeOf(*bytes));
        insert.bind(4, bytes->data(), static_cast<int>(bytes->size()));
        insert.bind(5, call.now);
        insert.exec();
        // Must directly follow the insert, as another insert on this connection would change the
        // value.
        return static_cast<int>(db.getLastInsertRowid());
    });
    FeedbackReply reply = Accepted();
    reply.imageId = id;
    return Reply(reply);
}

HttpReply Feedback::Submit(const Call& call) const {
    RequireRequester(call.account);
    const auto post = call.Body<FeedbackPost>();
    if (post.nonce.empty() || post.nonce.size() > 64) throw ApiError(400, "The request is not valid.");
    if (post.kind != "Issue" && post.kind != "Feature") throw ApiError(400, "Choose Issue or Feature.");
    const std::string title = Trimmed(post.title);
    const std::string description = Trimmed(post.description);
    // Lengths are taken from the trimmed texts, which are also the ones stored.
    if (Length(title) < 3 || Length(title) > 100) throw ApiError(400, "Titles need 3 to 100 characters.");
    if (Length(description) < 5 || Length(description) > 4000)
        throw ApiError(400, "Descriptions need 5 to 4000 characters.");
    if (Length(post.version) > 40) throw ApiError(400, "The version is not valid.");
    if (post.imageIds.size() > kMaxImages) throw ApiError(400, "A request can have at most 8 screenshots.");
    const int id = store_.Write([&](SQLite::Database& db) {
        SQLite::Statement known(db, "SELECT id FROM feedback_requests WHERE account = ? AND nonce = ?");
        known.bind(1, call.account);
        known.bind(2, post.nonce);
        // A repeated nonce returns the first request's id and leaves that request as it was, even
        // when the new text differs.
        if (known.executeStep()) return known.getColumn(0).getInt();
        RequireRoomToday(db, "SELECT COUNT(*) FROM feedback_requests WHERE account = ? AND created > ?", call.account,
                         call.now, kRequestsPerDay, "You have sent many requests today. Please try again tomorrow.");
        // Checks every id before the insert, so one that is gone or belongs to another account
        // refuses the whole request. An unsent screenshot may have been cleaned up since its
        // upload; its nonce went with it, so uploading it again stores a new row.
        for (const int image : post.imageIds) {
            SQLite::Statement owned(db, "SELECT 1 FROM feedback_images WHERE id = ? AND owner = ?");
            owned.bind(1, image);
            owned.bind(2, call.account);
            if (!owned.executeStep())
                throw ApiError(409, "A screenshot is unavailable. It will be uploaded again.");
        }
        SQLite::Statement insert(db,
                                 "INSERT INTO feedback_requests (account, nonce, kind, title, description, version, "
                                 "images, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // Binds by position from 1, so the values must keep the order of the column list.
        SQLite::bind(insert, call.account, post.nonce, post.kind, title, description, post.version,
                     JoinIds(post.imageIds), call.now);
        insert.exec();
        return static_cast<int>(db.getLastInsertRowid());
    });
    FeedbackReply reply = Accepted();
    reply.requestId = id;
    return Reply(reply);
}

HttpReply Feedback::SetStatus(const Call& call) const {
    const bool reviewer = RequireRequester(call.account);
    constexpr std::string_view kSuffix = "/status";
    if (!call.rest.ends_with(kSuffix)) throw ApiError(404, "There is nothing here.");
    // "12/status" leaves "12"; a bare "/status" leaves empty text and is answered 404. The suffix
    // check above keeps the subtraction from going below zero.
    const auto id = PositiveId(std::string_view(call.rest).substr(0, call.rest.size() - kSuffix.size()));
    if (!id) throw ApiError(404, "There is no such request.");
    // Comes before the database is touched, so other callers get the same 403 whether or not the
    // id exists.
    if (!reviewer) throw ApiError(403, "Only reviewers can change a request's status.");
    const auto post = call.Body<FeedbackPost>();
    if (std::find(kStatuses.begin(), kStatuses.end(), post.status) == kStatuses.end())
        throw ApiError(400, "Choose Open, Reviewing or Resolved.");
    // SQLite counts matched rows even when the value stays the same, so setting the current status
    // again gives 1, and 0 means that no request has this id.
    const int changed = store_.Write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE feedback_requests SET status = ? WHERE id = ?");
        update.bind(1, post.status);
        update.bind(2, *id);
        return update.exec();
    });
    if (changed == 0) throw ApiError(404, "There is no such request.");
    return Reply(Accepted());
}

}  // namespace server
