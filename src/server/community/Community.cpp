/*
 * Serves a signed-in player's private messages, list of updates, resource reminders and device
 * tokens, and keeps the database tables behind them. Notify adds an entry to the list at once,
 * while NotifyAt stores one for later. FireReminders turns whatever has fallen due into entries;
 * it runs when the player polls Live and when a reminder schedule arrives, not on a timer of its
 * own. Changes by the handlers go through store_.Write, often after a cheap look that skips the
 * write when nothing would change. Such a look must end before the write begins, or its read
 * snapshot can make the write fail.
 */
#include "server/community/Community.h"

#include "server/Fields.h"
#include "server/Store.h"
#include "server/account/Accounts.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <regex>
#include <set>

namespace server {
namespace {

using protocol::CommunityPost;
using protocol::CommunityReply;
using protocol::KeeperConversation;
using protocol::PrivateMessage;
using protocol::TalloryNotification;

// One text for both directions, so the reply does not tell the player which side set the block.
constexpr std::string_view kBlockedText = "You cannot exchange messages with this player.";

// The whole text must be a number that fits an int: "12" gives 12, while "12a", an empty text or
// an overflowing number gives nothing. Negative numbers pass, so callers check the sign
// themselves.
std::optional<int> IntArgument(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// An account that is not found gives an empty name, not an error.
std::string NameOf(SQLite::Database& db, int account) {
    SQLite::Statement query(db, "SELECT name FROM accounts WHERE id = ?");
    query.bind(1, account);
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

bool Exists(SQLite::Database& db, int account) {
    SQLite::Statement query(db, "SELECT 1 FROM accounts WHERE id = ?");
    query.bind(1, account);
    return query.executeStep();
}

// Also the complete answer of the handlers that change something and have no data to return.
CommunityReply Accepted() {
    CommunityReply reply;
    reply.ok = true;
    return reply;
}

// Private messages that count as unread: to the player, not seen, from someone neither blocks.
int UnreadPrivate(SQLite::Database& db, int account) {
    // A block hides the messages from the count without touching them, so they count again as
    // unread once the block is gone. The numbered ?1 is bound once and used in each place.
    auto query = Store::Prepare(db,
                                "SELECT COUNT(*) FROM private_messages p WHERE p.recipient = ?1 AND p.seen = 0 "
                                "AND NOT EXISTS (SELECT 1 FROM blocks b WHERE (b.player = ?1 AND b.blocked = p.sender) "
                                "OR (b.player = p.sender AND b.blocked = ?1))");
    query->bind(1, account);
    // COUNT without grouping gives exactly one row, even when nothing matches, so the result of
    // the step needs no check.
    query->executeStep();
    return query->getColumn(0).getInt();
}

// A revision of the updates list that changes with every new, read or cleared entry.
std::string NotificationsRevision(SQLite::Database& db, int account) {
    // The highest id shows a new entry, the count a cleared one and the unseen sum a read one.
    // Entries 7, 8 and 9 with only 9 unseen give "n9-3-1", reading 9 gives "n9-3-0", and an empty
    // list gives "n0-0-0" because COALESCE replaces the nulls.
    auto query = Store::Prepare(db,
                                "SELECT COALESCE(MAX(id), 0), COUNT(*), COALESCE(SUM(seen = 0), 0) FROM notifications "
                                "WHERE account = ?");
    query->bind(1, account);
    query->executeStep();
    return fmt::format("n{}-{}-{}", query->getColumn(0).getInt64(), query->getColumn(1).getInt(),
                       query->getColumn(2).getInt());
}

std::vector<TalloryNotification> Notifications(SQLite::Database& db, int account) {
    SQLite::Statement query(db,
                            "SELECT id, seen, kind, title, body, route, created FROM notifications WHERE account = ? "
                            "ORDER BY id DESC LIMIT ?");
    query.bind(1, account);
    query.bind(2, Community::kNotificationCount);
    std::vector<TalloryNotification> list;
    while (query.executeStep())
        list.push_back({.id = query.getColumn(0).getInt(),
                        .seen = query.getColumn(1).getInt(),
                        .kind = query.getColumn(2).getString(),
                        .title = query.getColumn(3).getString(),
                        .body = query.getColumn(4).getString(),
                        .route = query.getColumn(5).getString(),
                        .created = query.getColumn(6).getDouble()});
    return list;
}

// A preview of a message for an update: at most 80 UTF-16 units, never cutting a character.
std::string Preview(const std::string& body) {
    // A longer body is cut to at most 77 units so that the ellipsis still fits within the limit.
    if (Length(body) <= 80) return body;
    return std::string(base::utf8::CutUtf16(body, 77)) + "…";
}

// The size is in bytes. SendPrivate needs a nonce that is not empty, since ClaimNonce tells a
// repeated request from a new one by it.
void CheckNonce(const std::string& nonce) {
    if (nonce.empty() || nonce.size() > 64) throw ApiError(400, "The request is not valid.");
}

}  // namespace

// The handlers capture this, so the Community object must live for as long as the Api can call
// them.
void Community::Register(Api& api) const {
    api.Get("/live", Access::SignedIn, [this](const Call& c) { return Live(c); });
    api.Get("/private", Access::SignedIn, [this](const Call& c) { return Private(c); });
    api.Post("/private/read", Access::SignedIn, [this](const Call& c) { return ReadPrivate(c); });
    api.Post("/private/send", Access::SignedIn, [this](const Call& c) { return SendPrivate(c); });
    api.Post("/notifications/read-one", Access::SignedIn, [this](const Call& c) { return ReadOne(c); });
    api.Post("/notifications/clear", Access::SignedIn, [this](const Call& c) { return Clear(c); });
    api.Post("/notifications/schedule", Access::SignedIn, [this](const Call& c) { return Schedule(c); });
    api.Post("/notifications/device", Access::SignedIn, [this](const Call& c) { return Device(c); });
}

void Community::Notify(SQLite::Database& db, int account, const std::string& kind, const std::string& title,
                       const std::string& body, const std::string& route, double now) {
    SQLite::Statement insert(db,
                             "INSERT INTO notifications (account, kind, title, body, route, created) "
                             "VALUES (?, ?, ?, ?, ?, ?)");
    SQLite::bind(insert, account, kind, title, body, route, now);
    insert.exec();
    // Trims the list to the newest kNotificationCount entries. The inner query skips that many and
    // returns the next older id: with a limit of 3 and ids 1 to 4 it finds 1, and ids up to 1 go.
    // A shorter list makes it null, which matches no row, so nothing is deleted.
    auto oldest = Store::Prepare(db,
                                 "DELETE FROM notifications WHERE account = ?1 AND id <= (SELECT id FROM notifications "
                                 "WHERE account = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)");
    SQLite::bind(*oldest, account, kNotificationCount);
    oldest->exec();
}

// Nothing reaches the player's list yet: the row waits in timed_updates until FireReminders finds
// that its due time has come. A new row that clashes with a stored one under the table's unique
// key takes its place instead of failing.
void Community::NotifyAt(SQLite::Database& db, int account, const std::string& key, double due,
                         const std::string& kind, const std::string& title, const std::string& body,
                         const std::string& route) {
    auto upsert = Store::Prepare(db,
                                 "INSERT OR REPLACE INTO timed_updates (account, key, due, kind, title, body, route) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)");
    SQLite::bind(*upsert, account, key, due, kind, title, body, route);
    upsert->exec();
}

// For something that ended ahead of its time. MIN moves the due time only earlier: with now at
// 300, a due time of 500 becomes 300 and one of 200 stays. The entry itself appears at the next
// FireReminders; an unknown key changes nothing.
void Community::Finished(SQLite::Database& db, int account, const std::string& key, double now) {
    auto early = Store::Prepare(db, "UPDATE timed_updates SET due = MIN(due, ?) WHERE account = ? AND key = ?");
    SQLite::bind(*early, now, account, key);
    early->exec();
}

// Deletes the waiting row, so no entry follows. FireReminders uses it too, to remove an update
// that it has just listed. A key that is not there is no error.
void Community::CalledOff(SQLite::Database& db, int account, const std::string& key) {
    auto drop = Store::Prepare(db, "DELETE FROM timed_updates WHERE account = ? AND key = ?");
    SQLite::bind(*drop, account, key);
    drop->exec();
}

// Compares with substr and not LIKE, so that "%" and "_" in a prefix stand for themselves. The
// length is counted in bytes but substr counts characters, so prefixes must be plain ASCII. An
// empty prefix matches all of the account's keys.
std::vector<std::string> Community::Waiting(SQLite::Database& db, int account, const std::string& prefix) {
    auto query = Store::Prepare(db, "SELECT key FROM timed_updates WHERE account = ? AND substr(key, 1, ?) = ?");
    SQLite::bind(*query, account, static_cast<int>(prefix.size()), prefix);
    std::vector<std::string> keys;
    while (query->executeStep()) keys.push_back(query->getColumn(0).getString());
    return keys;
}

// The two accounts can be given in either order with the same result.
bool Community::BlockedEitherWay(SQLite::Database& db, int a, int b) {
    SQLite::Statement query(db,
                            "SELECT 1 FROM blocks WHERE (player = ?1 AND blocked = ?2) OR (player = ?2 AND blocked = ?1)");
    query.bind(1, a);
    query.bind(2, b);
    return query.executeStep();
}

void Community::FireReminders(int account, double now) const {
    // The live poll asks every few seconds; only a reminder or update that fell due is worth a transaction.
    SQLite::Statement any(store_.Db(),
                          "SELECT 1 FROM reminders WHERE account = ?1 AND fired = 0 AND due <= ?2 "
                          "UNION ALL SELECT 1 FROM timed_updates WHERE account = ?1 AND due <= ?2 LIMIT 1");
    any.bind(1, account);
    any.bind(2, now);
    if (!any.executeStep()) return;
    any.reset();  // ends the look's read snapshot before the write begins
    store_.Write([&](SQLite::Database& db) {
        // Timed updates join the list in the order their things finished, each dated when it finished.
        SQLite::Statement timed(db,
                                "SELECT key, due, kind, title, body, route FROM timed_updates "
                                "WHERE account = ? AND due <= ? ORDER BY due, key");
        timed.bind(1, account);
        timed.bind(2, now);
        struct Due {
            std::string key;
            double due;
            std::string kind, title, body, route;
        };
        // The rows are copied out before the first is handled, because CalledOff deletes from the
        // very table that this statement reads.
        std::vector<Due> fallen;
        while (timed.executeStep())
            fallen.push_back({timed.getColumn(0).getString(), timed.getColumn(1).getDouble(),
                              timed.getColumn(2).getString(), timed.getColumn(3).getString(),
                              timed.getColumn(4).getString(), timed.getColumn(5).getString()});
        timed.reset();
        for (const auto& update : fallen) {
            // Listing and removal share one transaction, so an update is neither lost between the
            // two steps nor listed twice. Its due time becomes the date of the entry, even if the
            // player polls hours later.
            Notify(db, account, update.kind, update.title, update.body, update.route, update.due);
            CalledOff(db, account, update.key);
        }
        SQLite::Statement due(db, "SELECT key FROM reminders WHERE account = ? AND fired = 0 AND due <= ?");
        due.bind(1, account);
        due.bind(2, now);
        // Collected first for the same reason: setting fired changes which rows the query selects.
        std::vector<std::string> keys;
        while (due.executeStep()) keys.push_back(due.getColumn(0).getString());
        for (const auto& key : keys) {
            // The row stays, marked as fired, instead of being deleted. That mark is what stops
            // Schedule from arming the same key again while the client keeps listing it.
            SQLite::Statement fire(db, "UPDATE reminders SET fired = 1 WHERE account = ? AND key = ?");
            fire.bind(1, account);
            fire.bind(2, key);
            fire.exec();
            // "full-<building>-<id>"
            const auto building = key.substr(5, key.find('-', 5) - 5);
            // The key "full-12-..." gives building 12 and the route "Building:12", since the
            // number starts after the five characters of "full-" and ends at the next dash. Unlike
            // a timed update, this entry is dated now and not at its due time.
            Notify(db, account, "resource", "Storage full",
                   "A building in your tallory is full. Collect it so that it keeps producing.",
                   "Building:" + building, now);
        }
    });
}

HttpReply Community::Live(const Call& call) const {
    LiveQuery query{.call = call,
                    .delta = call.http.Query("delta") == "1",
                    .realmRevision = std::string(call.http.Query("realmRevision")),
                    .raidsRevision = std::string(call.http.Query("raidsRevision")),
                    .worldBossRevision = std::string(call.http.Query("worldBossRevision")),
                    .notificationsRevision = std::string(call.http.Query("notificationsRevision"))};
    // The four numbers count only together. If one is missing, malformed or negative, the query
    // keeps the window it was created with.
    const auto window = std::array{IntArgument(call.http.Query("mx0")), IntArgument(call.http.Query("my0")),
                                   IntArgument(call.http.Query("mx1")), IntArgument(call.http.Query("my1"))};
    if (std::all_of(window.begin(), window.end(), [](const auto& v) { return v && *v >= 0; })) {
        query.mx0 = *window[0];
        query.my0 = *window[1];
        query.mx1 = *window[2];
        query.my1 = *window[3];
    }
    // Comes before the counts and the revision are read, so that what fell due just now is already
    // part of this answer.
    FireReminders(call.account, call.now);

    CommunityReply reply = Accepted();
    reply.delta = query.delta;
    auto& db = store_.Db();
    reply.unread = UnreadPrivate(db, call.account);
    // The revision goes out with every answer, while the list itself is read only if the query
    // wants it, judged by the revision that the client sent along.
    reply.notificationsRevision = NotificationsRevision(db, call.account);
    if (query.Wants(query.notificationsRevision, reply.notificationsRevision))
        reply.notifications = Notifications(db, call.account);
    // Contributors run last and in their stored order, each adding to the same reply.
    for (const auto& contribute : contributors_) contribute(query, reply);
    return Reply(reply);
}

// Without a player it lists the conversations, and with one it returns that thread. Reading a
// thread here does not mark it as seen; ReadPrivate does that.
HttpReply Community::Private(const Call& call) const {
    auto& db = store_.Db();
    CommunityReply reply = Accepted();
    const auto playerText = call.http.Query("player");
    if (playerText.empty()) {
        // The inner query turns each message into a row about the other side, whichever way it
        // went, and the outer one groups these by peer. Only received messages can be unread. The
        // LEFT JOIN keeps a conversation whose account is gone, with an empty name.
        SQLite::Statement query(db,
                                "SELECT t.peer, COALESCE(a.name, ''), SUM(t.unread), MAX(t.created) FROM ("
                                "  SELECT CASE WHEN sender = ?1 THEN recipient ELSE sender END AS peer, created, "
                                "  (recipient = ?1 AND seen = 0) AS unread FROM private_messages "
                                "  WHERE sender = ?1 OR recipient = ?1) t "
                                "LEFT JOIN accounts a ON a.id = t.peer "
                                "WHERE NOT EXISTS (SELECT 1 FROM blocks b WHERE (b.player = ?1 AND b.blocked = t.peer) "
                                "OR (b.player = t.peer AND b.blocked = ?1)) "
                                "GROUP BY t.peer ORDER BY MAX(t.created) DESC, t.peer ASC LIMIT ?2");
        query.bind(1, call.account);
        query.bind(2, kConversationCount);
        while (query.executeStep())
            reply.conversations.push_back({.id = query.getColumn(0).getInt(),
                                           .unread = query.getColumn(2).getInt(),
                                           .name = query.getColumn(1).getString(),
                                           .updated = query.getColumn(3).getDouble()});
        return Reply(reply);
    }
    const auto peer = IntArgument(playerText);
    if (!peer || *peer <= 0 || *peer == call.account) throw ApiError(400, "That conversation is not valid.");
    if (!Exists(db, *peer)) throw ApiError(404, "That player does not exist.");
    if (BlockedEitherWay(db, call.account, *peer)) throw ApiError(403, std::string(kBlockedText));
    // The reference stays tied to reply.peer, so the unread count and the time set further down
    // still reach the reply.
    auto& thread = reply.peer.emplace();
    thread.id = *peer;
    thread.name = NameOf(db, *peer);
    // Descending order with a limit picks the newest messages of a long thread; they are reversed
    // below so that the reply runs from oldest to newest.
    SQLite::Statement query(db,
                            "SELECT id, sender, recipient, seen, body, created FROM private_messages "
                            "WHERE (sender = ?1 AND recipient = ?2) OR (sender = ?2 AND recipient = ?1) "
                            "ORDER BY id DESC LIMIT ?3");
    SQLite::bind(query, call.account, *peer, kThreadLength);
    const std::string ownName = NameOf(db, call.account);
    while (query.executeStep()) {
        PrivateMessage message{.id = query.getColumn(0).getInt(),
                               .sender = query.getColumn(1).getInt(),
                               .recipient = query.getColumn(2).getInt(),
                               .seen = query.getColumn(3).getInt(),
                               .body = query.getColumn(4).getString(),
                               .created = query.getColumn(5).getDouble()};
        message.name = message.sender == call.account ? ownName : thread.name;
        // Counts within the messages returned here, so older unread ones beyond kThreadLength are
        // not included.
        if (message.recipient == call.account && message.seen == 0) ++thread.unread;
        reply.privateMessages.push_back(std::move(message));
    }
    std::reverse(reply.privateMessages.begin(), reply.privateMessages.end());
    // After the reversal the last message is the newest. A thread without messages keeps its
    // default time.
    if (!reply.privateMessages.empty()) thread.updated = reply.privateMessages.back().created;
    return Reply(reply);
}

HttpReply Community::ReadPrivate(const Call& call) const {
    const auto post = call.Body<CommunityPost>();
    // An open thread marks itself read every two seconds; a mark that changes nothing writes nothing.
    SQLite::Statement unread(store_.Db(),
                             "SELECT 1 FROM private_messages WHERE recipient = ? AND seen = 0 AND sender = ? "
                             "AND id <= ? LIMIT 1");
    // The through value is the highest message id to mark: with 40, a message 41 that arrived in
    // the meantime stays unread.
    SQLite::bind(unread, call.account, post.player, post.through);
    if (!unread.executeStep()) return Reply(Accepted());
    unread.reset();  // ends the look's read snapshot before the write begins
    store_.Write([&](SQLite::Database& db) {
        SQLite::Statement mark(db,
                               "UPDATE private_messages SET seen = 1 "
                               "WHERE recipient = ? AND sender = ? AND id <= ? AND seen = 0");
        SQLite::bind(mark, call.account, post.player, post.through);
        mark.exec();
    });
    return Reply(Accepted());
}

// Checks that need only the request come first, then the suspension and the rate limit, and the
// checks on the other player last, inside the write.
HttpReply Community::SendPrivate(const Call& call) const {
    const auto post = call.Body<CommunityPost>();
    CheckNonce(post.nonce);
    // Trimmed before the checks, so a message of spaces counts as empty and the limit applies to
    // the text that is stored.
    const std::string body = Trimmed(post.body);
    if (body.empty()) throw ApiError(400, "Write a message first.");
    if (Length(body) > kMaxPrivateBody) throw ApiError(400, "Private messages can be at most 1000 characters long.");
    if (post.player == call.account) throw ApiError(400, "You cannot send a message to yourself.");
    if (accounts_.Suspended(call.account, call.now)) throw ApiError(403, "Your account is suspended.");
    // The use is taken before the write, but Keep is reached only once the player exists, no block
    // stands and the nonce is new.
    auto use = messages_.Take(call.account, call.now);
    if (!use) throw ApiError(429, std::string(kTooManyMessages));
    store_.Write([&](SQLite::Database& db) {
        // Checked inside the write, so that no block or account change can come between the check
        // and the insert. A throw here leaves before anything is inserted.
        if (post.player <= 0 || !Exists(db, post.player)) throw ApiError(404, "That player does not exist.");
        if (BlockedEitherWay(db, call.account, post.player)) throw ApiError(403, std::string(kBlockedText));
        // A repeated nonce ends the write without a second message or update. The reply is still
        // ok, so a client that got no answer can send the same request again.
        if (!ClaimNonce(db, call.account, "private", post.nonce, call.now)) return;
        use.Keep();
        // The sender's language is copied into the row as it is now, so a later change of the
        // account's language does not alter old messages.
        SQLite::Statement insert(db,
                                 "INSERT INTO private_messages (sender, recipient, body, created, language) "
                                 "VALUES (?1, ?2, ?3, ?4, (SELECT language FROM accounts WHERE id = ?1))");
        SQLite::bind(insert, call.account, post.player, body, call.now);
        insert.exec();
        // Part of the same transaction as the message, so the recipient never gets one without the
        // other. The route carries the sender's id, which leads to the conversation.
        Notify(db, post.player, "private", "Message from " + NameOf(db, call.account), Preview(body),
               fmt::format("Private:{}", call.account), call.now);
    });
    return Reply(Accepted());
}

HttpReply Community::ReadOne(const Call& call) const {
    const auto post = call.Body<CommunityPost>();
    // The look ends before the write begins: a statement left on its row would hold this connection's read
    // snapshot, and a write from an older snapshot than another's commit is refused at once ("database is locked").
    const bool unseen = [&] {
        // Here through names a single entry and not an upper limit as in Clear. The account
        // condition keeps an id of another player's entry from matching.
        SQLite::Statement look(store_.Db(), "SELECT 1 FROM notifications WHERE account = ? AND id = ? AND seen = 0");
        SQLite::bind(look, call.account, post.through);
        return look.executeStep();
    }();
    // An entry that is unknown or already seen gets the same ok as one that is marked now.
    if (!unseen) return Reply(Accepted());
    store_.Write([&](SQLite::Database& db) {
        SQLite::Statement mark(db, "UPDATE notifications SET seen = 1 WHERE account = ? AND id = ? AND seen = 0");
        mark.bind(1, call.account);
        mark.bind(2, post.through);
        mark.exec();
    });
    return Reply(Accepted());
}

HttpReply Community::Clear(const Call& call) const {
    const auto post = call.Body<CommunityPost>();
    store_.Write([&](SQLite::Database& db) {
        // Deletes up to the id that the client names, so entries that arrive while the request is
        // on its way stay. Updates still waiting in timed_updates are not touched.
        SQLite::Statement drop(db, "DELETE FROM notifications WHERE account = ? AND id <= ?");
        drop.bind(1, call.account);
        drop.bind(2, post.through);
        drop.exec();
    });
    return Reply(Accepted());
}

// Tells whether the write in Schedule would change a row. Its conditions mirror that write one by
// one, so a change to either must be made in both, or real changes are skipped.
bool Community::RemindersChange(int account, const std::vector<protocol::ResourceReminder>& listed,
                                double now) const {
    struct Stored {
        double due = 0;
        bool fired = false;
    };
    std::map<std::string, Stored> stored;
    SQLite::Statement all(store_.Db(), "SELECT key, due, fired FROM reminders WHERE account = ?");
    all.bind(1, account);
    while (all.executeStep())
        stored[all.getColumn(0).getString()] = {all.getColumn(1).getDouble(), all.getColumn(2).getInt() != 0};
    std::set<std::string> keys;
    for (const auto& reminder : listed) {
        // Recorded before the check on the due time, because a listed key keeps its stored row
        // even when the new time is too far ahead.
        keys.insert(reminder.key);
        if (reminder.due - now >= kMaxReminderAhead) continue;  // never stored
        const auto found = stored.find(reminder.key);
        // A key that has fired is no change whatever its new time, since the upsert leaves fired
        // rows alone.
        if (found == stored.end() || (!found->second.fired && found->second.due != reminder.due)) return true;
    }
    // A stored key that is no longer listed means a row to delete.
    return std::any_of(stored.begin(), stored.end(), [&](const auto& entry) { return !keys.contains(entry.first); });
}

HttpReply Community::Schedule(const Call& call) const {
    const auto post = call.Body<CommunityPost>();
    // Also bounds the work below, where each stored key is compared with the whole list.
    if (post.schedules.size() > kMaxSchedules) throw ApiError(400, "Too many reminders.");
    // The building is 0 to 999 without leading zeros, followed by 32 lowercase hex digits.
    // FireReminders cuts the number out by position and relies on this shape. The expression is
    // static, so it is compiled only once.
    static const std::regex kKey("full-(0|[1-9][0-9]{0,2})-[0-9a-f]{32}");
    for (const auto& reminder : post.schedules)
        if (!std::regex_match(reminder.key, kKey)) throw ApiError(400, "A reminder key is not valid.");
    // What fell due under the stored times fires first, so that a key repeated with a later time still fires.
    FireReminders(call.account, call.now);
    // The list comes every 30 seconds and mostly as it was.
    if (!RemindersChange(call.account, post.schedules, call.now)) return Reply(Accepted());
    store_.Write([&](SQLite::Database& db) {
        // Keys no longer listed are gone; a listed key fires once, however often it repeats.
        SQLite::Statement all(db, "SELECT key FROM reminders WHERE account = ?");
        all.bind(1, call.account);
        std::vector<std::string> stale;
        while (all.executeStep()) {
            const auto key = all.getColumn(0).getString();
            if (std::none_of(post.schedules.begin(), post.schedules.end(), [&](const auto& r) { return r.key == key; }))
                stale.push_back(key);
        }
        // Deleting the row also drops its fired mark, so a key that leaves the list and comes back
        // later can fire again.
        for (const auto& key : stale) {
            SQLite::Statement drop(db, "DELETE FROM reminders WHERE account = ? AND key = ?");
            drop.bind(1, call.account);
            drop.bind(2, key);
            drop.exec();
        }
        for (const auto& reminder : post.schedules) {
            // A reminder too far ahead is not added, and it does not move a row already stored
            // under its key.
            if (reminder.due - call.now >= kMaxReminderAhead) continue;
            // The upsert moves the time of a waiting reminder only. If a key has fired and is
            // listed again with a later time, the WHERE turns the update into nothing.
            SQLite::Statement upsert(db,
                                     "INSERT INTO reminders (account, key, due) VALUES (?, ?, ?) "
                                     "ON CONFLICT (account, key) DO UPDATE SET due = excluded.due WHERE fired = 0");
            SQLite::bind(upsert, call.account, reminder.key, reminder.due);
            upsert.exec();
        }
    });
    // A second pass for reminders that were already due when they were listed, so they fire now
    // and not at the next poll.
    FireReminders(call.account, call.now);
    return Reply(Accepted());
}

HttpReply Community::Device(const Call& call) const {
    const auto post = call.Body<CommunityPost>();
    if (post.deviceToken.empty() || post.deviceToken.size() > 4096) throw ApiError(400, "The device token is not valid.");
    store_.Write([&](SQLite::Database& db) {
        if (post.enabled) {
            // A token belongs to one account at a time: when another player signs in on the same
            // device, the conflict moves the row to them instead of adding a second one.
            SQLite::Statement bind(db,
                                   "INSERT INTO devices (token, account, updated) VALUES (?, ?, ?) "
                                   "ON CONFLICT (token) DO UPDATE SET account = excluded.account, "
                                   "updated = excluded.updated");
            SQLite::bind(bind, post.deviceToken, call.account, call.now);
            bind.exec();
            // Keeps the account's kMaxDevices most recently updated tokens, with rowid deciding
            // between equal times. Registering a token again renews its time and so its place.
            SQLite::Statement oldest(db,
                                     "DELETE FROM devices WHERE account = ?1 AND token NOT IN (SELECT token FROM "
                                     "devices WHERE account = ?1 ORDER BY updated DESC, rowid DESC LIMIT ?2)");
            SQLite::bind(oldest, call.account, kMaxDevices);
            oldest.exec();
        } else {
            // The account condition matters when the token has since moved to another player: the
            // former owner's request then deletes nothing.
            SQLite::Statement unbind(db, "DELETE FROM devices WHERE token = ? AND account = ?");
            unbind.bind(1, post.deviceToken);
            unbind.bind(2, call.account);
            unbind.exec();
        }
    });
    return Reply(Accepted());
}

}  // namespace server
