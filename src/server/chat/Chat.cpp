/*
 * Serves chat over HTTP. Reading and sending turn a channel name into a storage key and a time
 * window, taken from the caller's own profile, and translating does the same except for private
 * messages. Reads run directly on the store's database, while new lines and kept translations go
 * through its Write callback. Sending spends allowances that are confirmed only once a line is
 * inserted. Translating finds the message under the caller's reading rights, prefers a kept
 * result, and otherwise runs the engine before it opens a write.
 */
#include "server/chat/Chat.h"

#include "protocol/Account.h"
#include "protocol/ChatTranslation.h"
#include "server/Fields.h"
#include "server/Store.h"
#include "server/account/Accounts.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace server {
namespace {

using protocol::ChatMessage;
using protocol::ChatReply;
using protocol::ChatRequest;

// The key is the text stored in messages.channel, so a new format would leave the stored lines
// unreachable.
struct Channel {
    std::string key;     // "world:<realm>" or "guild:<id>"
    double keepSeconds;  // messages older than this are gone
};

// The client names only the kind of channel; realm and guild id come from the profile. A member of
// guild 7 who asks for "guild" gets "guild:7" and 30 days. Other names, the empty one included,
// answer 400.
Channel ChannelOf(const protocol::ChatProfile& profile, std::string_view name) {
    if (name == "world") return {fmt::format("world:{}", profile.realm), Chat::kWorldSeconds};
    if (name == "guild") {
        if (!profile.InGuild()) throw ApiError(403, "Join a guild to use guild chat.");
        return {fmt::format("guild:{}", profile.guild->id), Chat::kGuildSeconds};
    }
    throw ApiError(400, "There is no such chat channel.");
}

// An absent argument counts as 0. The number must fill the whole text, so "12x", "-3" and a value
// too large for long long answer 400 instead of being cut short.
long long IdArgument(std::string_view text) {
    if (text.empty()) return 0;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        throw ApiError(400, "The message id is not valid.");
    return value;
}

}  // namespace

// The handlers capture this, so the Chat object must outlive their use by the Api.
void Chat::Register(Api& api) const {
    api.Get("/messages", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/messages", Access::SignedIn, [this](const Call& c) { return Send(c); });
    api.Post("/chat/translate", Access::SignedIn, [this](const Call& c) { return Translate(c); });
}

namespace {

enum class PageKind { Newest, After, Before };

// Up to one more than a page of visible messages of a channel, oldest first.
std::vector<ChatMessage> Page(SQLite::Database& db, const std::string& channel, double cutoff, int viewer,
                              PageKind kind, long long id) {
    // The last column is true for a line whose invite no guild holds now; working it out on each
    // read means that stored lines need no update when an invite changes. Blocking hides lines
    // from the blocker only.
    std::string sql =
        "SELECT m.id, m.player, m.name, m.body, m.guild_invite, m.guild_name, m.created, "
        "(m.guild_invite <> '' AND NOT EXISTS (SELECT 1 FROM guilds g WHERE g.invite = m.guild_invite)) "
        "FROM messages m WHERE m.channel = ? AND m.created >= ? "
        "AND m.player NOT IN (SELECT blocked FROM blocks WHERE player = ?)";
    // After takes the lines that follow the id directly. The other kinds sort downwards, so that
    // the limit keeps the newest lines, and are reversed at the end.
    if (kind == PageKind::After)
        sql += " AND m.id > ? ORDER BY m.id ASC";
    else if (kind == PageKind::Before)
        sql += " AND m.id < ? ORDER BY m.id DESC";
    else
        sql += " ORDER BY m.id DESC";
    // The 101st row only tells Read that there is more than a page.
    sql += " LIMIT " + std::to_string(Chat::kPageSize + 1);
    SQLite::Statement query(db, sql);
    SQLite::bind(query, channel, cutoff, viewer);
    // The Newest query has no fourth placeholder, and binding one would throw.
    if (kind != PageKind::Newest) query.bind(4, static_cast<int64_t>(id));
    std::vector<ChatMessage> messages;
    while (query.executeStep()) {
        ChatMessage message;
        message.id = query.getColumn(0).getInt();
        message.player = query.getColumn(1).getInt();
        message.name = query.getColumn(2).getString();
        message.body = query.getColumn(3).getString();
        message.guildInvite = query.getColumn(4).getString();
        message.guildName = query.getColumn(5).getString();
        message.created = query.getColumn(6).getDouble();
        message.inviteExpired = query.getColumn(7).getInt() != 0;
        messages.push_back(std::move(message));
    }
    if (kind != PageKind::After) std::reverse(messages.begin(), messages.end());
    return messages;
}

}  // namespace

HttpReply Chat::Read(const Call& call) const {
    const auto profile = accounts_.Profile(call.account);
    if (!profile) throw ApiError(401, "Please sign in again.");
    const Channel channel = ChannelOf(*profile, call.http.Query("channel"));
    SQLite::Statement scopeQuery(store_.Db(), "SELECT chat_scope FROM accounts WHERE id = ?");
    scopeQuery.bind(1, call.account);
    scopeQuery.executeStep();
    // Joins both things that decide what the player sees, for example "guild:7.3", so a change in
    // either gives a token that no longer matches the client's.
    const std::string scope = fmt::format("{}.{}", channel.key, scopeQuery.getColumn(0).getInt());
    // Needed although Send deletes old lines, because it deletes only a few at a time and expired
    // ones can linger.
    const double cutoff = call.now - channel.keepSeconds;
    const long long after = IdArgument(call.http.Query("after"));
    const long long before = IdArgument(call.http.Query("before"));

    ChatReply reply;
    reply.ok = true;
    reply.chatEpoch = kEpoch;
    reply.messageScope = scope;
    reply.messageCutoff = cutoff;
    reply.profile = profile;
    auto& db = store_.Db();
    if (call.http.Query("delta") == "1") {
        // A delta under another scope (a channel switch, a new guild, a block), or one with more changes than a
        // page, gets the newest page as a reset instead.
        reply.delta = true;
        // With another scope the list stays empty and the test below resets. With the same scope,
        // 101 rows mean that a delta would leave a gap.
        if (call.http.Query("scope") == scope)
            reply.messages = Page(db, channel.key, cutoff, call.account, PageKind::After, after);
        if (call.http.Query("scope") != scope || static_cast<int>(reply.messages.size()) > kPageSize) {
            reply.delta = false;
            reply.resetMessages = true;
            reply.messages = Page(db, channel.key, cutoff, call.account, PageKind::Newest, 0);
        }
    } else {
        reply.messages =
            Page(db, channel.key, cutoff, call.account, before > 0 ? PageKind::Before : PageKind::Newest, before);
    }
    // The list runs oldest first, so the spare row is at the front. A delta that was too long has
    // been replaced by now, so this drops no unseen change.
    if (static_cast<int>(reply.messages.size()) > kPageSize) reply.messages.erase(reply.messages.begin());
    return Reply(reply);
}

HttpReply Chat::Send(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    const auto profile = accounts_.Profile(call.account);
    if (!profile) throw ApiError(401, "Please sign in again.");
    const Channel channel = ChannelOf(*profile, request.channel);
    if (accounts_.Suspended(call.account, call.now)) throw ApiError(403, "Your account is suspended.");
    const std::string body = Trimmed(request.body);
    if (body.empty()) throw ApiError(400, "Write a message first.");
    if (Length(body) > kMaxBody) throw ApiError(400, "Messages can be at most 280 characters long.");
    if (request.nonce.empty() || request.nonce.size() > 64) throw ApiError(400, "The request is not valid.");
    // Taken after the checks on the request, so a refused message spends nothing. Keep confirms
    // both only after the insert.
    auto mine = byAccount_.Take(call.account, call.now);
    // A request handled in-process has no address.
    auto here = call.http.peer.empty() ? Allowance::Use() : byAddress_.Take(call.http.peer, call.now);
    if (!mine || (!here && !call.http.peer.empty())) throw ApiError(429, std::string(kTooManyMessages));
    store_.Write([&](SQLite::Database& db) {
        // A repeat still gets an ok reply, so a client that lost the answer can resend with the
        // same nonce without doubling its line.
        if (!ClaimNonce(db, call.account, "message", request.nonce, call.now)) return;  // a repeat counts nothing
        SQLite::Statement insert(db,
                                 "INSERT INTO messages (channel, player, name, body, created, language) "
                                 "VALUES (?, ?, ?, ?, ?, ?)");
        // Name and language are stored with the line, as they are at this moment.
        SQLite::bind(insert, channel.key, call.account, profile->DisplayName(), body, call.now, profile->language);
        insert.exec();
        // Lines that no page shows any more go as new ones come, a few at a time, so that a channel keeps what its
        // window holds and the work of a line stays small.
        auto gone = Store::Prepare(db,
                                   "DELETE FROM messages WHERE id IN (SELECT id FROM messages WHERE channel = ?1 "
                                   "ORDER BY id LIMIT ?3) AND created < ?2");
        // The values follow the numbers ?1 to ?3, not their order in the text. The subquery takes
        // the channel's 8 lowest ids whatever their age, and the outer test deletes the expired
        // ones: if 5 of the 8 are too old, 5 go.
        SQLite::bind(*gone, channel.key, call.now - channel.keepSeconds, kExpiredPerLine);
        gone->exec();
        mine.Keep();
        here.Keep();
    });
    ChatReply reply;
    reply.ok = true;
    return Reply(reply);
}

namespace {

// A chat language code as stored; anything else counts as English.
std::string_view KnownLanguage(std::string_view code) {
    // The result may point into the argument, so callers copy it into a string of their own.
    return std::find(protocol::kChatLanguages.begin(), protocol::kChatLanguages.end(), code) !=
                   protocol::kChatLanguages.end()
               ? code
               : std::string_view("en");
}

std::string LanguageName(std::string_view code) {
    // The code must be in kChatLanguages, since its position indexes both name lists, which must
    // keep the same order. Callers pass what KnownLanguage returned.
    const auto at = std::find(protocol::kChatLanguages.begin(), protocol::kChatLanguages.end(), code) -
                    protocol::kChatLanguages.begin();
    const std::string own(protocol::kChatLanguageNames[static_cast<std::size_t>(at)]);
    const std::string english(protocol::kChatLanguageEnglishNames[static_cast<std::size_t>(at)]);
    return own == english ? own : own + " (" + english + ")";
}

// Body and language stay exactly as stored, because the final write compares them with the row.
struct Original {
    std::string kind;  // "chat" or "private"
    std::string body;
    std::string language;
};

}  // namespace

// Translates one message that the caller may read into the caller's chat language. Each translation is kept, so that
// asking again, or another reader of the same language, costs nothing; the engine runs outside the writer's turn.
HttpReply Chat::Translate(const Call& call) const {
    const auto request = call.Body<protocol::TranslationRequest>();
    const auto profile = accounts_.Profile(call.account);
    if (!profile) throw ApiError(401, "Please sign in again.");
    auto& db = store_.Db();
    Original original;
    // Handled apart because ChannelOf knows no "private" channel. Only the sender or recipient
    // matches; for anyone else the message looks missing.
    if (request.channel == "private") {
        SQLite::Statement query(db,
                                "SELECT body, language FROM private_messages WHERE id = ?1 AND (sender = ?2 OR "
                                "recipient = ?2)");
        SQLite::bind(query, request.message, call.account);
        if (!query.executeStep()) throw ApiError(404, "That message is not available.");
        original = {"private", query.getColumn(0).getString(), query.getColumn(1).getString()};
    } else {
        const Channel channel = ChannelOf(*profile, request.channel);
        // Applies the same window and block rules as Page, so a line that the caller cannot list
        // cannot be translated either.
        SQLite::Statement query(db,
                                "SELECT body, language FROM messages WHERE id = ? AND channel = ? AND created >= ? "
                                "AND player NOT IN (SELECT blocked FROM blocks WHERE player = ?)");
        SQLite::bind(query, request.message, channel.key, call.now - channel.keepSeconds, call.account);
        if (!query.executeStep()) throw ApiError(404, "That message is not available.");
        original = {"chat", query.getColumn(0).getString(), query.getColumn(1).getString()};
    }
    const std::string from(KnownLanguage(original.language));
    const std::string to(KnownLanguage(profile->language));

    protocol::TranslationReply reply;
    reply.ok = true;
    reply.language = to;
    if (from == to) {
        reply.translated = original.body;
        return Reply(reply);
    }
    // Chat may offer languages that the engine lacks. The target is checked first, as the caller
    // can change that one.
    if (!Translator::Translatable(to))
        throw ApiError(409, "Messages cannot be translated into " + LanguageName(to) +
                                " on this server. Choose another chat language to translate.");
    if (!Translator::Translatable(from))
        throw ApiError(409, "Messages written in " + LanguageName(from) + " cannot be translated on this server.");
    {
        // The kind is part of the key because ids of the two message tables can coincide. The
        // enclosing block ends this statement before the engine's slow run.
        SQLite::Statement kept(db, "SELECT text FROM translations WHERE kind = ? AND message = ? AND language = ?");
        SQLite::bind(kept, original.kind, request.message, to);
        if (kept.executeStep()) {
            reply.translated = kept.getColumn(0).getString();
            return Reply(reply);
        }
    }

    auto translation = translator_->Translate(original.body, from, to);
    // Busy answers 429 because a later try may succeed. Failed and any other outcome share the
    // default.
    switch (translation.outcome) {
    case Translator::Outcome::Translated: break;
    case Translator::Outcome::Unavailable: throw ApiError(409, std::string(kNoTranslation));
    case Translator::Outcome::Busy: throw ApiError(429, std::string(kTranslationsBusy));
    default: throw ApiError(409, std::string(kTranslationFailed));
    }
    reply.translated = std::move(translation.text);
    store_.Write([&](SQLite::Database& writer) {
        // Kept only while the message still reads as it did: a message erased or changed meanwhile leaves nothing.
        const std::string table = original.kind == "private" ? "private_messages" : "messages";
        // The spliced table name is one of two literals, never client text. Two readers may
        // translate the same line at once and both arrive here, hence OR REPLACE. If the row has
        // changed, nothing is inserted but the caller still gets the translation.
        SQLite::Statement keep(writer, "INSERT OR REPLACE INTO translations (kind, message, language, text) "
                                   "SELECT ?1, ?2, ?3, ?4 WHERE EXISTS (SELECT 1 FROM " +
                                       table + " WHERE id = ?2 AND body = ?5 AND language = ?6)");
        SQLite::bind(keep, original.kind, request.message, to, reply.translated, original.body, original.language);
        keep.exec();
    });
    return Reply(reply);
}

void Chat::PostWorld(SQLite::Database& db, int realm, int player, const std::string& name, const std::string& body,
                     const std::string& invite, const std::string& guildName, double now) {
    // Runs on the caller's database handle and checks no allowance, nonce or suspension, so those
    // are the caller's concern. The key must match the one that ChannelOf builds. Without an
    // account row the language is 'en'.
    SQLite::Statement insert(db,
                             "INSERT INTO messages (channel, player, name, body, guild_invite, guild_name, created, language) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                             "COALESCE((SELECT language FROM accounts WHERE id = ?2), 'en'))");
    SQLite::bind(insert, fmt::format("world:{}", realm), player, name, body, invite, guildName, now);
    insert.exec();
}

}  // namespace server
