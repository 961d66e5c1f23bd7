/*
 * Serves the guild requests of signed-in players: founding, leaving, joining, ranks, applications,
 * settings, search and sharing an invitation in the world chat. Handlers check the request first,
 * then make their changes in a store_.Write call, where they read again what the change depends
 * on, such as existing membership or the member count. Leadership follows the owner column of
 * guilds, not the member's rank, and LedGuild enforces it for the leader's requests. Create, Join
 * and Decide add people through AddMember, which also clears their open applications. ChatReply
 * carries the answers, with the profile read after the write where it may have changed.
 */
#include "server/guild/Guilds.h"

#include "base/Crypto.h"
#include "protocol/Account.h"
#include "server/Fields.h"
#include "server/Store.h"
#include "server/account/Accounts.h"
#include "server/chat/Chat.h"
#include "server/community/Community.h"

#include <SQLiteCpp/VariadicBind.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace server {
namespace {

using protocol::ChatReply;
using protocol::ChatRequest;
using protocol::GuildMember;
using protocol::PublicGuild;

// Settings accepts a language that equals one of these texts exactly and stores the text itself,
// so changing an entry here affects guilds that already saved it.
constexpr std::array<std::string_view, 6> kGuildLanguages = {"All languages", "English", "Spanish",
                                                             "French",        "German",  "Portuguese"};
// Indexed by the stored rank, 0 to 3, so the order of the names is part of the data's meaning.
constexpr std::array<std::string_view, 4> kRankNames = {"Recruit", "Member", "Veteran", "Officer"};
// Holds 32 characters and leaves out I, O, 0 and 1, which are easily confused when read aloud or
// typed. Letters must stay capital, since PublicByInvite compares against UPPER of the typed code.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Seconds in a day, the unit of the `now` times.
constexpr double kDay = 86400;
// Stronger guilds first; of two equally strong, the older.
constexpr std::string_view kStrongestFirst = "ORDER BY power DESC, id ASC";

// A guild's rank; 0 for one that went between two reads.
int RankIn(const std::map<int, int>& ranks, int guild) {
    // A plain find instead of operator[], which the const map does not offer and which would
    // insert a missing guild.
    const auto found = ranks.find(guild);
    return found == ranks.end() ? 0 : found->second;
}

// Compares character ranges directly, so the result does not depend on the locale and bytes of
// non-ASCII letters are refused.
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Refuses a player who is in a guild already, inside the transaction that would add them to another.
void RequireNoGuild(SQLite::Database& db, int player, const char* refusal) {
    // One row in guild_members, of whatever guild, is enough to refuse. The check has to run in
    // the same write as AddMember, or two requests at once could both pass it.
    SQLite::Statement member(db, "SELECT 1 FROM guild_members WHERE player = ?");
    member.bind(1, player);
    if (member.executeStep()) throw ApiError(409, refusal);
}

// Draws 10 characters independently, which gives 32^10 (2^50) possible codes.
std::string NewInviteCode() {
    std::string code;
    for (int i = 0; i < 10; ++i) code += kCodeAlphabet[base::RandomBelow(kCodeAlphabet.size())];
    return code;
}

void CheckGuildName(const std::string& name) {
    const auto length = Length(name);
    if (length < 3 || length > 24) throw ApiError(400, "Guild names need 3 to 24 characters.");
    if (!AllShown(name)) throw ApiError(400, "Guild names cannot hold hidden or control characters.");
}

// COUNT(*) yields one row even for a guild without members, so the column can be read without
// testing the step.
int MemberCount(SQLite::Database& db, int guild) {
    SQLite::Statement count(db, "SELECT COUNT(*) FROM guild_members WHERE guild = ?");
    count.bind(1, guild);
    count.executeStep();
    return count.getColumn(0).getInt();
}

// Expects the caller to have checked for another guild and for room. All applications of the
// player go, not just the one to this guild: someone who applied to guilds 4 and 9 and is accepted
// by 4 also vanishes from the list of 9.
void AddMember(SQLite::Database& db, int guild, int player, int rank, double now) {
    SQLite::Statement insert(db, "INSERT INTO guild_members (player, guild, rank, joined) VALUES (?, ?, ?, ?)");
    SQLite::bind(insert, player, guild, rank, now);
    insert.exec();
    SQLite::Statement clear(db, "DELETE FROM guild_requests WHERE player = ?");
    clear.bind(1, player);
    clear.exec();
}

// Counts whole days since the epoch, so the day changes at midnight UTC. For example, 172800.5 /
// 86400 floors to day 2.
int Day(double now) { return static_cast<int>(std::floor(now / kDay)); }

// Each day has its own row, so the count renews without a reset job: on a new day no row is found
// and the answer is 0.
int SharesUsed(SQLite::Database& db, int guild, double now) {
    SQLite::Statement used(db, "SELECT count FROM guild_shares WHERE guild = ? AND day = ?");
    used.bind(1, guild);
    used.bind(2, Day(now));
    return used.executeStep() ? used.getColumn(0).getInt() : 0;
}

// Makes typed text match literally within a LIKE pattern, so 50%_a becomes 50\%\_a. The backslash
// is escaped as well, or a typed one would alter the character after it. Works only in a query
// that declares ESCAPE with a backslash, as Browse does.
std::string EscapeLike(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

// The handlers capture `this`, so the Guilds object has to live as long as the Api may call them.
// The Get routes only read, and every change goes through a Post route.
void Guilds::Register(Api& api) const {
    api.Get("/guild/details", Access::SignedIn, [this](const Call& c) { return Details(c); });
    api.Post("/guild/create", Access::SignedIn, [this](const Call& c) { return Create(c); });
    api.Post("/guild/leave", Access::SignedIn, [this](const Call& c) { return Leave(c); });
    api.Post("/guild/rank", Access::SignedIn, [this](const Call& c) { return SetRank(c); });
    api.Post("/guild/request", Access::SignedIn, [this](const Call& c) { return Decide(c); });
    api.Post("/guild/settings", Access::SignedIn, [this](const Call& c) { return Settings(c); });
    api.Get("/guild/browse", Access::SignedIn, [this](const Call& c) { return Browse(c); });
    api.Get("/guild/preview", Access::SignedIn, [this](const Call& c) { return Preview(c); });
    api.Post("/guild/join", Access::SignedIn, [this](const Call& c) { return Join(c); });
    api.Post("/guild/share", Access::SignedIn, [this](const Call& c) { return Share(c); });
}

// An account without a profile is answered with 401, so callers can use the result without testing
// it.
protocol::ChatProfile Guilds::ProfileOf(int account) const {
    auto profile = accounts_.Profile(account);
    if (!profile) throw ApiError(401, "Please sign in again.");
    return *profile;
}

void Guilds::RefuseSuspended(const Call& call) const {
    if (accounts_.Suspended(call.account, call.now)) throw ApiError(403, "Your account is suspended.");
}

// Gate for SetRank, Decide, Settings and Share. It returns a copy of the guild as it stood at the
// time of the call, so name and invite stay usable during the write that follows.
protocol::GuildInfo Guilds::LedGuild(int account) const {
    const auto profile = ProfileOf(account);
    if (!profile.InGuild()) throw ApiError(403, "You are not in a guild.");
    if (profile.guild->owner != account) throw ApiError(403, "Only the guild leader can do that.");
    return *profile.guild;
}

HttpReply Guilds::Details(const Call& call) const {
    ChatReply reply;
    reply.ok = true;
    reply.profile = ProfileOf(call.account);
    reply.sharesRemaining = kSharesPerDay;
    // A player without a guild still gets a successful reply, with the full number of shares and
    // no members.
    if (!reply.profile->InGuild()) return Reply(reply);
    const auto& guild = *reply.profile->guild;
    auto& db = store_.Db();
    // Shared by the member and the application list. Each query must therefore select id, rank and
    // name in this order and take the guild as its one parameter.
    const auto rows = [&](const std::string& sql) {
        std::vector<GuildMember> list;
        SQLite::Statement query(db, sql);
        query.bind(1, guild.id);
        while (query.executeStep()) {
            GuildMember member;
            member.id = query.getColumn(0).getInt();
            member.rank = query.getColumn(1).getInt();
            member.name = query.getColumn(2).getString();
            member.manor = settlements_.ManorLevel(member.id);
            const bool leader = member.id == guild.owner;
            // The clamp keeps a stored rank outside 0 to 3 from reading past the end of
            // kRankNames. Applicants come with the constant rank 0 and so appear as Recruit.
            member.guildRole = leader ? "Leader" : std::string(kRankNames[std::clamp(member.rank, 0, 3)]);
            member.nameColor = leader ? "#F2B84B" : member.rank >= 2 ? "#7FE0D2" : "#E9E4FF";
            list.push_back(std::move(member));
        }
        return list;
    };
    reply.members = rows(
        "SELECT a.id, m.rank, a.name FROM guild_members m JOIN accounts a ON a.id = m.player "
        "WHERE m.guild = ? ORDER BY m.rank DESC, m.joined ASC");
    // Applications go to the leader alone; for other members the list stays empty.
    if (guild.owner == call.account)
        reply.requests = rows(
            "SELECT a.id, 0, a.name FROM guild_requests r JOIN accounts a ON a.id = r.player "
            "WHERE r.guild = ? ORDER BY r.created ASC");
    SQLite::Statement bulletin(db, "SELECT bulletin FROM guilds WHERE id = ?");
    bulletin.bind(1, guild.id);
    // Falls back to an empty bulletin if the guild was dissolved after the profile was read.
    reply.bulletin = bulletin.executeStep() ? bulletin.getColumn(0).getString() : std::string();
    reply.sharesRemaining = kSharesPerDay - SharesUsed(db, guild.id, call.now);
    // Start of the next UTC day, matching the key that SharesUsed looks up. On day 2 this is 3 *
    // 86400 = 259200.
    reply.shareResets = (Day(call.now) + 1) * kDay;
    return Reply(reply);
}

HttpReply Guilds::Create(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    const std::string name = Trimmed(request.name);
    CheckGuildName(name);
    RefuseSuspended(call);
    store_.Write([&](SQLite::Database& db) {
        RequireNoGuild(db, call.account, "Leave your guild before you found another.");
        SQLite::Statement insert(db, "INSERT INTO guilds (name, invite, owner, created) VALUES (?, ?, ?, ?)");
        SQLite::bind(insert, name, NewInviteCode(), call.account, call.now);
        try {
            insert.exec();
        } catch (const SQLite::Exception& e) {
            // The extended code separates a taken name from other failed constraints, which share
            // the same primary code and are passed on unchanged.
            if (e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE)
                throw ApiError(409, "A guild with that name already exists.");
            throw;
        }
        // The row id is evaluated before AddMember runs its own insert, which would replace it as
        // the last one. The founder enters as a member like any other, but with the leader's rank.
        AddMember(db, static_cast<int>(db.getLastInsertRowid()), call.account, kLeaderRank, call.now);
    });
    ChatReply reply;
    reply.ok = true;
    // Read after the write, so that the reply already shows the new guild.
    reply.profile = ProfileOf(call.account);
    return Reply(reply);
}

HttpReply Guilds::Leave(const Call& call) const {
    const auto profile = ProfileOf(call.account);
    if (!profile.InGuild()) throw ApiError(409, "You are not in a guild.");
    const int guild = profile.guild->id;
    store_.Write([&](SQLite::Database& db) {
        // The leaver's row goes first, so the search for an heir below cannot find the leaver
        // again.
        SQLite::Statement remove(db, "DELETE FROM guild_members WHERE player = ?");
        remove.bind(1, call.account);
        remove.exec();
        // For an ordinary member nothing else changes; the rest deals with a leader who leaves.
        if (profile.guild->owner != call.account) return;
        // The longest-standing member inherits, whatever their rank. If members joined at 100 and
        // 200 remain, the one from 100 becomes owner, even if the other is an officer.
        SQLite::Statement heir(db, "SELECT player FROM guild_members WHERE guild = ? ORDER BY joined ASC LIMIT 1");
        heir.bind(1, guild);
        if (heir.executeStep()) {
            const int next = heir.getColumn(0).getInt();
            SQLite::Statement hand(db, "UPDATE guilds SET owner = ? WHERE id = ?");
            hand.bind(1, next);
            hand.bind(2, guild);
            hand.exec();
            // The owner column alone makes the leader; the rank is raised too because Details
            // sorts by it, which keeps the new leader in the top group.
            SQLite::Statement rank(db, "UPDATE guild_members SET rank = ? WHERE player = ?");
            rank.bind(1, kLeaderRank);
            rank.bind(2, next);
            rank.exec();
        } else {
            // What the guild kept goes with it, so that a guild founded later finds none of its lines, its
            // gathering point, its gifts or its day's shares.
            for (const char* sql :
                 {"DELETE FROM guilds WHERE id = ?1", "DELETE FROM messages WHERE channel = 'guild:' || ?1",
                  "DELETE FROM realm_gift_claims WHERE gift IN (SELECT id FROM realm_gifts WHERE guild = ?1)",
                  "DELETE FROM realm_gifts WHERE guild = ?1", "DELETE FROM realm_anchors WHERE guild = ?1",
                  "DELETE FROM guild_shares WHERE guild = ?1"}) {
                // The order of the list matters: the claims are found through the ids in
                // realm_gifts, so they must be deleted before the gifts. For guild 7 the message
                // statement builds the channel name guild:7.
                SQLite::Statement drop(db, sql);
                drop.bind(1, guild);
                drop.exec();
            }
        }
    });
    ChatReply reply;
    reply.ok = true;
    reply.profile = ProfileOf(call.account);
    return Reply(reply);
}

HttpReply Guilds::SetRank(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    const auto guild = LedGuild(call.account);
    if (request.rank < 0 || request.rank > kLeaderRank) throw ApiError(400, "Ranks go from 0 to 3.");
    if (request.player == call.account) throw ApiError(400, "The leader's rank stays as it is.");
    // Declared outside the write so that it can be kept after the write has returned. If the write
    // throws, Keep is not reached.
    Allowance::Use change;
    const int changed = store_.Write([&](SQLite::Database& db) {
        SQLite::Statement current(db, "SELECT rank FROM guild_members WHERE player = ? AND guild = ?");
        SQLite::bind(current, request.player, guild.id);
        // Zero stands for "no such member" and becomes the 404 after the write. The guild is part
        // of the condition, so a leader cannot touch members of another guild.
        if (!current.executeStep()) return 0;
        const int before = current.getColumn(0).getInt();
        // Ends the read, so no cursor is open on guild_members while the same table is updated.
        // The old rank has been copied by then.
        current.reset();
        // Setting the rank a member already has takes nothing from the allowance and sends no
        // notice, yet succeeds, because the update still counts one row.
        if (before != request.rank) {
            change = ranks_.Take(guild.id, call.now);
            if (!change) throw ApiError(429, std::string(kTooOften));
        }
        SQLite::Statement update(db, "UPDATE guild_members SET rank = ? WHERE player = ? AND guild = ?");
        SQLite::bind(update, request.rank, request.player, guild.id);
        const int rows = update.exec();
        if (before != request.rank) {
            const std::string rank = request.rank >= kLeaderRank
                                         ? std::string("Leader")
                                         : std::string(kRankNames[static_cast<std::size_t>(request.rank)]);
            Community::Notify(db, request.player, "guild", "New guild rank",
                              "You are now " + rank + " in " + guild.name + ".", "Guild", call.now);
        }
        return rows;
    });
    if (changed == 0) throw ApiError(404, "That player is not in your guild.");
    if (change) change.Keep();
    ChatReply reply;
    reply.ok = true;
    return Reply(reply);
}

HttpReply Guilds::Decide(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    const auto guild = LedGuild(call.account);
    store_.Write([&](SQLite::Database& db) {
        // Read inside the write, so an application that was decided or cleared meanwhile gets a
        // 404 and a second click cannot add the player twice.
        SQLite::Statement pending(db, "SELECT 1 FROM guild_requests WHERE guild = ? AND player = ?");
        pending.bind(1, guild.id);
        pending.bind(2, request.player);
        if (!pending.executeStep()) throw ApiError(404, "That application is no longer open.");
        // The application is used up by either answer. A refusal ends right after this, without a
        // notice to the applicant.
        SQLite::Statement clear(db, "DELETE FROM guild_requests WHERE guild = ? AND player = ?");
        clear.bind(1, guild.id);
        clear.bind(2, request.player);
        clear.exec();
        if (!request.accept) return;
        RequireNoGuild(db, request.player, "That player has joined another guild.");
        // Counted in the same write as the insert, so two acceptances cannot both take the last
        // place. The 200 in the message is plain text and has to follow kMaxMembers.
        if (MemberCount(db, guild.id) >= kMaxMembers) throw ApiError(409, "The guild is full (200 members).");
        AddMember(db, guild.id, request.player, 0, call.now);
        Community::Notify(db, request.player, "guild", "Welcome to " + guild.name,
                          "Your request to join " + guild.name + " was accepted.", "Guild", call.now);
    });
    ChatReply reply;
    reply.ok = true;
    return Reply(reply);
}

HttpReply Guilds::Settings(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    const auto guild = LedGuild(call.account);
    RefuseSuspended(call);
    const std::string name = Trimmed(request.name);
    CheckGuildName(name);
    const auto tagCharacter = [](char c) { return IsAsciiUpper(c) || IsAsciiDigit(c); };
    // An empty tag passes, which lets a guild go without one. The size counts bytes, which equals
    // the characters for any tag that passes the second test.
    if (request.tag.size() > 5 || !std::all_of(request.tag.begin(), request.tag.end(), tagCharacter))
        throw ApiError(400, "Tags have at most 5 capital letters or digits.");
    if (request.badge < 0 || request.badge > 5) throw ApiError(400, "Choose one of the six badges.");
    if (request.minimum < 1 || request.minimum > 100) throw ApiError(400, "The minimum Manor level is 1 to 100.");
    // The comparison is exact, including capitals, and "All languages" is a valid choice like the
    // others.
    if (std::find(kGuildLanguages.begin(), kGuildLanguages.end(), request.language) == kGuildLanguages.end())
        throw ApiError(400, "Choose one of the guild languages.");
    if (Length(request.body) > 280) throw ApiError(400, "The bulletin can be at most 280 characters long.");
    Allowance::Use bulletin;
    store_.Write([&](SQLite::Database& db) {
        SQLite::Statement before(db, "SELECT bulletin FROM guilds WHERE id = ?");
        before.bind(1, guild.id);
        // Members are told only of a bulletin that is new and has text. Saving other settings with
        // the same bulletin, or clearing it, uses no allowance and sends nothing.
        if (before.executeStep() && before.getColumn(0).getString() != request.body && !request.body.empty()) {
            bulletin = bulletins_.Take(guild.id, call.now);
            if (!bulletin) throw ApiError(429, std::string(kTooOften));
            SQLite::Statement members(db, "SELECT player FROM guild_members WHERE guild = ? AND player <> ?");
            members.bind(1, guild.id);
            members.bind(2, call.account);
            // The ids are gathered first, so the member query has finished before Notify starts to
            // write.
            std::vector<int> readers;
            while (members.executeStep()) readers.push_back(members.getColumn(0).getInt());
            for (const int reader : readers)
                Community::Notify(db, reader, "guild", "New guild bulletin", request.body, "Guild", call.now);
        }
        // All settings are replaced together, so the request must carry the current value of those
        // the leader did not change. Keeping the guild's own name does not violate the unique
        // constraint.
        SQLite::Statement update(db,
                                 "UPDATE guilds SET name = ?, tag = ?, badge = ?, minimum = ?, approval = ?, "
                                 "language = ?, bulletin = ? WHERE id = ?");
        SQLite::bind(update, name, request.tag, request.badge, request.minimum, request.approval ? 1 : 0,
                     request.language, request.body, guild.id);
        try {
            update.exec();
        } catch (const SQLite::Exception& e) {
            if (e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE)
                throw ApiError(409, "A guild with that name already exists.");
            throw;
        }
        bulletin.Keep();
    });
    ChatReply reply;
    reply.ok = true;
    reply.profile = ProfileOf(call.account);
    reply.bulletin = request.body;
    return Reply(reply);
}

// Looks a guild up by its code in any letter case. The viewer matters only for `pending`, which
// tells whether that player has an open application. The rank is not set here; Browse and Preview
// add it from WorldRanks.
std::optional<PublicGuild> Guilds::PublicByInvite(SQLite::Database& db, const std::string& code, int viewer) const {
    SQLite::Statement query(db,
                            "SELECT g.id, g.owner, g.badge, g.minimum, g.approval, g.name, g.invite, g.tag, "
                            "g.language, a.name, g.power FROM guilds g JOIN accounts a ON a.id = g.owner "
                            "WHERE g.invite = UPPER(?)");
    query.bind(1, code);
    if (!query.executeStep()) return std::nullopt;
    PublicGuild guild;
    guild.id = query.getColumn(0).getInt();
    guild.owner = query.getColumn(1).getInt();
    guild.badge = query.getColumn(2).getInt();
    guild.minimum = query.getColumn(3).getInt();
    guild.approval = query.getColumn(4).getInt() != 0;
    guild.name = query.getColumn(5).getString();
    guild.invite = query.getColumn(6).getString();
    guild.tag = query.getColumn(7).getString();
    guild.language = query.getColumn(8).getString();
    guild.leader = query.getColumn(9).getString();
    // Read as 64 bits, because it sums the power of up to a whole guild of members.
    guild.power = query.getColumn(10).getInt64();
    // Counted from the member rows at this moment, which is why Join can use it for its limit when
    // it calls this inside its write.
    guild.size = MemberCount(db, guild.id);
    SQLite::Statement pending(db, "SELECT 1 FROM guild_requests WHERE guild = ? AND player = ?");
    pending.bind(1, guild.id);
    pending.bind(2, viewer);
    guild.pending = pending.executeStep();
    return guild;
}

// Numbers the guilds in the order the query returns them: ids 7, 3, 9 get ranks 1, 2, 3. The size
// is read before the entry is added, hence the + 1. It walks the whole table, so call it once per
// reply, not per guild.
std::map<int, int> Guilds::WorldRanks(SQLite::Database& db) const {
    SQLite::Statement all(db, "SELECT id FROM guilds " + std::string(kStrongestFirst));
    std::map<int, int> ranks;
    while (all.executeStep()) ranks.emplace(all.getColumn(0).getInt(), static_cast<int>(ranks.size()) + 1);
    return ranks;
}

HttpReply Guilds::Browse(const Call& call) const {
    const std::string term = Trimmed(call.http.Query("q"));
    if (Length(term) > 40) throw ApiError(400, "Search for at most 40 characters.");
    int offset = 0;
    if (const auto text = call.http.Query("offset"); !text.empty()) {
        // The number must fill the whole text: "20" is accepted, "20x" stops early, "-5" parses
        // but is negative, and a value too large for int reports an error. Without the parameter
        // the offset stays 0.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
        if (error != std::errc() || end != text.data() + text.size() || offset < 0)
            throw ApiError(400, "The offset is not valid.");
    }
    auto& db = store_.Db();
    // Each guild keeps its members' combined power, so a search reads one page of guild rows.
    SQLite::Statement query(db, std::string("SELECT invite FROM guilds WHERE ? = '' OR name LIKE ? ESCAPE '\\' "
                                            "OR tag LIKE ? ESCAPE '\\' OR invite = UPPER(?) ") +
                                    std::string(kStrongestFirst) + " LIMIT ? OFFSET ?");
    // An empty search gives the pattern %%, which matches every name, so the whole directory is
    // listed.
    const std::string pattern = "%" + EscapeLike(term) + "%";
    // Asks for one row more than a page holds. Names and tags use the escaped pattern, whereas the
    // invitation code is compared with the term as typed.
    SQLite::bind(query, term, pattern, pattern, term, kDirectoryPage + 1, offset);
    ChatReply reply;
    reply.ok = true;
    while (query.executeStep())
        if (auto guild = PublicByInvite(db, query.getColumn(0).getString(), call.account))
            reply.guilds.push_back(*guild);
    // The extra row only shows that another page exists and is dropped again. With a page of 20, a
    // 21st guild sets hasMore and the reply still lists 20.
    reply.hasMore = reply.guilds.size() > static_cast<std::size_t>(kDirectoryPage);
    if (reply.hasMore) reply.guilds.pop_back();
    // The rank is the guild's place among all guilds, also when a search lists only some.
    if (!reply.guilds.empty()) {
        // Built once and only when there is something to rank, since it reads all guilds.
        const auto ranks = WorldRanks(db);
        for (auto& guild : reply.guilds) guild.rank = RankIn(ranks, guild.id);
    }
    return Reply(reply);
}

HttpReply Guilds::Preview(const Call& call) const {
    auto guild = PublicByInvite(store_.Db(), Trimmed(call.http.Query("code")), call.account);
    if (!guild) throw ApiError(404, "No guild has that invitation code.");
    guild->rank = RankIn(WorldRanks(store_.Db()), guild->id);
    ChatReply reply;
    reply.ok = true;
    reply.publicGuild = guild;
    return Reply(reply);
}

HttpReply Guilds::Join(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    bool pending = false;
    store_.Write([&](SQLite::Database& db) {
        RequireNoGuild(db, call.account, "Leave your guild before you join another.");
        // Looked up inside the write, so size, minimum and approval are those in force when the
        // player is added.
        const auto guild = PublicByInvite(db, Trimmed(request.code), call.account);
        if (!guild) throw ApiError(404, "No guild has that invitation code.");
        if (guild->size >= kMaxMembers) throw ApiError(409, "The guild is full (200 members).");
        // A Manor level equal to the minimum is enough.
        if (settlements_.ManorLevel(call.account) < guild->minimum)
            throw ApiError(403, "Your Manor level is below the guild's minimum.");
        if (guild->approval) {
            SQLite::Statement apply(db,
                                    "INSERT OR IGNORE INTO guild_requests (guild, player, created) VALUES (?, ?, ?)");
            SQLite::bind(apply, guild->id, call.account, call.now);
            // A repeated application is ignored by the insert and counts zero rows, so the leader
            // is not notified again, while the player still gets `pending` as the answer.
            if (apply.exec() > 0) {
                SQLite::Statement leader(db, "SELECT owner FROM guilds WHERE id = ?");
                leader.bind(1, guild->id);
                if (leader.executeStep()) {
                    const int owner = leader.getColumn(0).getInt();
                    // Ends the read before Notify writes; the owner's id is already copied.
                    leader.reset();
                    Community::Notify(db, owner, "guild", "New join request",
                                      "A keeper asks to join " + guild->name + ". Review it in the guild's members.",
                                      "Guild", call.now);
                }
            }
            pending = true;
        } else {
            AddMember(db, guild->id, call.account, 0, call.now);
        }
    });
    ChatReply reply;
    reply.ok = true;
    reply.pending = pending;
    reply.profile = ProfileOf(call.account);
    return Reply(reply);
}

HttpReply Guilds::Share(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    // The nonce identifies one press of the button, so it may not be empty, and its length is
    // capped because it is handed on to the database call.
    if (request.nonce.empty() || request.nonce.size() > 64) throw ApiError(400, "The request is not valid.");
    const auto guild = LedGuild(call.account);
    RefuseSuspended(call);
    const auto profile = ProfileOf(call.account);
    ChatReply reply;
    store_.Write([&](SQLite::Database& db) {
        // When the nonce is not claimed, nothing is counted or posted and the reply simply tells
        // the shares left, so sending the same request again is no error.
        if (ClaimNonce(db, call.account, "guild-share", request.nonce, call.now)) {
            if (SharesUsed(db, guild.id, call.now) >= kSharesPerDay)
                throw ApiError(409, "All 5 shares of today are used. They come back tomorrow.");
            // The first share of a day inserts the row with 1, later ones add 1 to it. This relies
            // on guild and day being unique together in guild_shares.
            SQLite::Statement count(db,
                                    "INSERT INTO guild_shares (guild, day, count) VALUES (?, ?, 1) "
                                    "ON CONFLICT (guild, day) DO UPDATE SET count = count + 1");
            count.bind(1, guild.id);
            count.bind(2, Day(call.now));
            count.exec();
            // Posted in the same write as the count, in the sender's realm, with the invitation
            // code and guild name passed along with the text.
            Chat::PostWorld(db, profile.realm, call.account, profile.DisplayName(),
                            "Join our guild " + guild.name + "!", guild.invite, guild.name, call.now);
        }
        // Read after the count was raised, so this share is included: if it was the third today,
        // the reply gives kSharesPerDay minus 3.
        reply.sharesRemaining = kSharesPerDay - SharesUsed(db, guild.id, call.now);
    });
    reply.ok = true;
    reply.shareResets = (Day(call.now) + 1) * kDay;
    return Reply(reply);
}

}  // namespace server
