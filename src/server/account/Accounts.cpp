/*
 * Signs players up, in and out and serves their profiles, with SQLite behind store_ holding
 * accounts, tokens, failures and suspensions. Register binds each route to a handler, which parses
 * the body, checks it, writes through store_.Write and then reads the profile back for the reply.
 * Password work passes through one process-wide gate, and it is done before a write begins, never
 * inside one. Failed password checks are counted in the database, while recent sign-ups are
 * counted in memory under signUpsMutex_. Refusals leave the handlers as a thrown ApiError carrying
 * the HTTP status.
 */
#include "server/account/Accounts.h"

#include "base/Crypto.h"
#include "protocol/ChatTranslation.h"
#include "server/Fields.h"
#include "server/Store.h"

#include <SQLiteCpp/VariadicBind.h>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <optional>
#include <utility>

namespace server {
namespace {

using protocol::ChatReply;
using protocol::ChatRequest;

// The hashes running at once in the process, and the requests that may queue for them. Each hash holds 64 MiB and a
// worker; a request that would wait beyond the queue, or too long, is told that the server is busy.
class HashTurns {
public:
    static constexpr int kRunning = 2;
    static constexpr int kWaiting = 4;
    static constexpr auto kLongestWait = std::chrono::seconds(3);

    // Holds one running place for its lifetime. If Take() throws, the object was never
    // constructed, so the destructor does not run and no place is given back that was not taken.
    class Turn {
    public:
        explicit Turn(HashTurns& turns) : turns_(turns) { turns_.Take(); }
        ~Turn() { turns_.Give(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        HashTurns& turns_;
    };

private:
    void Take() {
        std::unique_lock lock(mutex_);
        // With two hashes running and four requests waiting, a seventh is refused at once. With a
        // place free, a caller passes through the wait below without sleeping.
        if (running_ >= kRunning && waiting_ >= kWaiting) throw Busy();
        ++waiting_;
        // The wait releases the mutex while it sleeps and tests the condition again on each wake,
        // so a spurious wake takes no place. It returns false only if both places are still taken
        // after three seconds.
        const bool free = freed_.wait_for(lock, kLongestWait, [&] { return running_ < kRunning; });
        // This must come before the throw, or each timeout would leave the queue one place shorter
        // for good.
        --waiting_;
        if (!free) throw Busy();
        ++running_;
    }
    void Give() {
        {
            const std::lock_guard lock(mutex_);
            --running_;
        }
        // One place came free, so one waiter is woken. The lock is already released here, so the
        // woken thread need not block on it again.
        freed_.notify_one();
    }
    static ApiError Busy() { return ApiError(503, "The server is busy. Please try again in a moment."); }

    std::mutex mutex_;
    std::condition_variable freed_;
    int running_ = 0, waiting_ = 0;
};

// One gate for all threads, since a limit held per object or per request would not bound the total
// memory. The language makes the first construction of a local static thread-safe.
HashTurns& Turns() {
    static HashTurns turns;
    return turns;
}

// Blocks until a running place is free and lets the busy error through if none comes. The result
// is libsodium's text form, which carries its own salt and cost settings, so one string column is
// enough to check a password later.
std::string HashPassword(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    const HashTurns::Turn turn(Turns());
    // sodium_init() returns 1 when the library is already set up, so only a negative result is a
    // failure and calling it for every hash is fine.
    if (sodium_init() < 0 ||
        crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    // The array becomes a std::string up to its terminating null, which crypto_pwhash_str writes.
    return hash;
}

// A hash of no one's password, checked in place of a missing one so that the answer takes as long either way.
const std::string& StandInHash() {
    // Made on first use and kept afterwards. If HashPassword throws because the server is busy,
    // the static stays uninitialised and the next call tries again.
    static const std::string hash =
        HashPassword(base::HexEncode({reinterpret_cast<const std::uint8_t*>(base::RandomBytes(16).data()), 16}));
    return hash;
}

// An empty hash stands for "no such account" or "no password set" and never matches, whatever
// password is given.
bool HashMatches(const std::string& hash, const std::string& password) {
    const bool known = !hash.empty();
    const std::string& checked = known ? hash : StandInHash();
    const HashTurns::Turn turn(Turns());
    // The verification stands left of && so that it runs in full even when the hash is not known;
    // with the operands swapped, the short circuit would skip the slow work and the answer would
    // come early.
    return crypto_pwhash_str_verify(checked.c_str(), password.data(), password.size()) == 0 && known;
}

void CheckPassword(const std::string& password) {
    if (Length(password) < 8 || Length(password) > 128) throw ApiError(400, "Passwords need 8 to 128 characters.");
}

}  // namespace

bool ValidPlayerName(std::string_view name) {
    const auto length = Length(name);
    // The length test comes first, so front() and back() are not reached for an empty name.
    if (length < 3 || length > 24 || name.front() == ' ' || name.back() == ' ') return false;
    // ASCII is held to letters, digits, spaces, _ and -; letters of other scripts pass when they show as themselves.
    const bool asciiAllowed = std::all_of(name.begin(), name.end(), [](char c) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes of
        // 0x80 and above. Those bytes pass here and are left to AllShown.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u) || c == ' ' || c == '_' || c == '-';
    });
    return asciiAllowed && AllShown(name);
}

bool ReservedPlayerName(std::string_view name) {
    static constexpr std::array<std::string_view, 7> kShownForOthers = {
        "Former keeper", "Practice Hollow", "Practice Mire", "Practice Fen",
        "Practice Crag", "Practice Vale",   "Practice Tor"};
    // Case and runs of spaces do not make a name another one.
    const auto folded = [](std::string_view text) {
        std::string out;
        for (const char c : text)
            if (c != ' ' || (!out.empty() && out.back() != ' '))
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    };
    const std::string wanted = folded(name);
    return std::any_of(kShownForOthers.begin(), kShownForOthers.end(),
                       [&](std::string_view shown) { return folded(shown) == wanted; });
}

// A rough shape test: "a@b" passes, while "@b", "a@" and anything with a space, tab or line break
// inside fail. Callers that accept typed input trim it first.
bool ValidEmail(std::string_view email) {
    const auto at = email.find('@');
    return email.size() <= 254 && at != std::string_view::npos && at > 0 && at + 1 < email.size() &&
           email.find_first_of(" \t\r\n") == std::string_view::npos;
}

// The handlers capture this, so the Accounts object must outlive every use of the routes held by
// the Api.
void Accounts::Register(Api& api) const {
    api.Post("/auth/register", Access::Open, [this](const Call& c) { return SignUp(c); });
    api.Post("/auth/login", Access::Open, [this](const Call& c) { return SignIn(c); });
    api.Post("/auth/logout", Access::SignedIn, [this](const Call& c) { return SignOut(c); });
    api.Post("/auth/password", Access::SignedIn, [this](const Call& c) { return ChangePassword(c); });
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void and not fit a handler that returns HttpReply.
    const auto google = [](const Call&) -> HttpReply {
        throw ApiError(403, "Google sign-in is unavailable on this server. Sign in with your e-mail instead.");
    };
    api.Post("/auth/google", Access::Open, google);
    api.Post("/auth/google-link", Access::SignedIn, google);
    api.Get("/profile", Access::SignedIn, [this](const Call& c) { return ProfileReply(c); });
    api.Post("/profile/name", Access::SignedIn, [this](const Call& c) { return Rename(c); });
    api.Post("/profile/language", Access::SignedIn, [this](const Call& c) { return ChangeLanguage(c); });
    // The realm activity beat: this server keeps one realm without dormancy, so profiles never ask for the beat;
    // a client that calls anyway gets its profile and the time.
    api.Post("/realm/activity", Access::SignedIn, [this](const Call& c) { return ProfileReply(c); });
    api.Get("/time", Access::Open, [](const Call& c) {
        ChatReply reply;
        reply.ok = true;
        reply.serverNow = c.now;
        return Reply(reply);
    });
}

std::optional<protocol::ChatProfile> Accounts::Profile(int account) const {
    SQLite::Statement query(store_.Db(),
                            "SELECT id, realm, name, email, role, language, password FROM accounts WHERE id = ?");
    query.bind(1, account);
    if (!query.executeStep()) return std::nullopt;
    protocol::ChatProfile profile;
    profile.id = query.getColumn(0).getInt();
    profile.realm = query.getColumn(1).getInt();
    profile.name = query.getColumn(2).getString();
    profile.email = query.getColumn(3).getString();
    profile.role = query.getColumn(4).getString();
    profile.language = query.getColumn(5).getString();
    // Only whether a password is set leaves this method, not the hash. An account created with an
    // empty password reads as false here.
    profile.hasPassword = !query.getColumn(6).getString().empty();
    profile.canRequest = true;
    profile.canReviewRequests = profile.role == "admin";
    SQLite::Statement guild(store_.Db(),
                            "SELECT g.id, g.owner, (SELECT COUNT(*) FROM guild_members WHERE guild = g.id), g.badge, "
                            "g.minimum, g.approval, g.name, g.invite, g.tag, g.language "
                            "FROM guild_members m JOIN guilds g ON g.id = m.guild WHERE m.player = ?");
    guild.bind(1, account);
    // An account without a guild has no row here, and profile.guild keeps its default.
    if (guild.executeStep()) {
        protocol::GuildInfo info;
        info.id = guild.getColumn(0).getInt();
        info.owner = guild.getColumn(1).getInt();
        info.size = guild.getColumn(2).getInt();
        info.badge = guild.getColumn(3).getInt();
        info.minimum = guild.getColumn(4).getInt();
        info.approval = guild.getColumn(5).getInt() != 0;
        info.name = guild.getColumn(6).getString();
        info.invite = guild.getColumn(7).getString();
        info.tag = guild.getColumn(8).getString();
        info.language = guild.getColumn(9).getString();
        profile.guild = info;
    }
    return profile;
}

// For callers that need the account to exist. A signed-in caller whose account row is gone gets
// 401 rather than an empty profile.
protocol::ChatProfile Accounts::RequireProfile(int account) const {
    auto profile = Profile(account);
    if (!profile) throw ApiError(401, "Please sign in again.");
    return *profile;
}

// Works on the caller's db so that the token is written in the same store_.Write as the change it
// belongs to. The returned secret cannot be read back later, because the table holds only its
// hash.
std::string Accounts::IssueToken(SQLite::Database& db, int account, double now) const {
    const std::string raw = base::RandomBytes(32);
    std::string secret = base::HexEncode({reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()});
    SQLite::Statement insert(db, "INSERT INTO tokens (hash, account, created) VALUES (?, ?, ?)");
    // The hash covers the 64 hex digits the client receives, not the 32 raw bytes, so a lookup
    // must hash the token text as sent.
    SQLite::bind(insert, base::Sha256Hex(secret), account, now);
    insert.exec();
    // Runs after the insert, so the new token is among those counted: an account with 32 tokens
    // briefly has 33 and loses the oldest. The rowid settles the order of tokens created at the
    // same time.
    SQLite::Statement oldest(db,
                             "DELETE FROM tokens WHERE account = ?1 AND rowid NOT IN (SELECT rowid FROM tokens WHERE "
                             "account = ?1 ORDER BY created DESC, rowid DESC LIMIT ?2)");
    SQLite::bind(oldest, account, kMaxSignIns);
    oldest.exec();
    return secret;
}

std::pair<int, std::string> Accounts::Create(const std::string& name, const std::string& email,
                                             const std::string& password, double now) const {
    // Hashed before the write begins, so that the wait for a turn and the hash itself do not hold
    // up other writers. An empty password is stored as an empty hash, which no sign-in can match.
    // Name, e-mail and password rules are left to the caller.
    const std::string hash = password.empty() ? std::string() : HashPassword(password);
    return store_.Write([&](SQLite::Database& db) {
        SQLite::Statement insert(db, "INSERT INTO accounts (email, name, password, created) VALUES (?, ?, ?, ?)");
        SQLite::bind(insert, email, name, hash, now);
        try {
            insert.exec();
        } catch (const SQLite::Exception& e) {
            // Only a uniqueness conflict becomes 409. Leaving this to the database also covers two
            // sign-ups with one e-mail arriving together, which a lookup beforehand could miss.
            if (e.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE)
                throw ApiError(409, "An account with this e-mail already exists. Sign in instead.");
            throw;
        }
        // Read before IssueToken, whose insert into tokens would replace the last row id.
        const int id = static_cast<int>(db.getLastInsertRowid());
        return std::pair{id, IssueToken(db, id, now)};
    });
}

void Accounts::LimitSignUps(const std::string& address, double now) const {
    const std::lock_guard lock(signUpsMutex_);
    // Each call sweeps every address, so the map does not keep those that signed up once and never
    // returned. New times go to the back, so the oldest is in front: at now = 10000, times up to
    // 6400 are dropped.
    for (auto entry = signUps_.begin(); entry != signUps_.end();) {
        auto& times = entry->second;
        while (!times.empty() && times.front() <= now - kSignUpWindowSeconds) times.pop_front();
        // erase() returns the following entry; advancing an erased iterator would be undefined.
        entry = times.empty() ? signUps_.erase(entry) : std::next(entry);
    }
    auto& times = signUps_[address];
    if (static_cast<int>(times.size()) >= kSignUpsPerAddress)
        throw ApiError(429, "Too many new accounts from here. Please try again later.");
    times.push_back(now);
}

HttpReply Accounts::SignUp(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    const std::string email = Trimmed(request.email);
    if (!ValidPlayerName(request.name)) throw ApiError(400, "Names need 3 to 24 letters, digits, spaces, _ or -.");
    if (ReservedPlayerName(request.name)) throw ApiError(400, "That name is taken. Choose another one.");
    if (!ValidEmail(email)) throw ApiError(400, "Enter a valid e-mail address.");
    CheckPassword(request.password);
    // Comes after the field checks, so a mistyped form uses none of the allowance, and before
    // Create, so a refused address costs no hash. A sign-up that then fails on a duplicate e-mail
    // has still been counted.
    LimitSignUps(call.http.peer, call.now);
    const auto [id, token] = Create(request.name, email, request.password, call.now);
    ChatReply reply;
    reply.ok = true;
    reply.token = token;
    reply.profile = RequireProfile(id);
    reply.serverNow = call.now;
    reply.newAccount = true;
    return Reply(reply);
}

void Accounts::LimitAttempts(const std::string& email, const std::string& address, double now) const {
    const auto count = [&](const char* sql, bool byEmail) {
        SQLite::Statement failures(store_.Db(), sql);
        // The running index lets one lambda serve both queries: e-mail, address and time bind as
        // 1, 2 and 3, or address and time as 1 and 2.
        int index = 0;
        if (byEmail) failures.bind(++index, email);
        failures.bind(++index, address);
        failures.bind(++index, now - kFailureWindowSeconds);
        // COUNT(*) without grouping yields exactly one row, even when nothing matches, so the
        // result needs no test.
        failures.executeStep();
        return failures.getColumn(0).getInt();
    };
    if (count("SELECT COUNT(*) FROM sign_in_failures WHERE email = ? AND address = ? AND at > ?", true) >=
            kMaxFailedSignIns ||
        count("SELECT COUNT(*) FROM sign_in_failures WHERE address = ? AND at > ?", false) >=
            kMaxFailedSignInsPerAddress)
        throw ApiError(429, "Too many sign-in attempts. Wait a few minutes and try again.");
}

void Accounts::CountFailure(const std::string& email, const std::string& address, double now) const {
    store_.Write([&](SQLite::Database& db) {
        // The cutoff mirrors the "at > ?" in LimitAttempts: a row is deleted only once it has
        // stopped counting. The sweep covers all e-mails and addresses, which keeps the table down
        // to recent failures.
        SQLite::Statement forget(db, "DELETE FROM sign_in_failures WHERE at <= ?");
        forget.bind(1, now - kFailureWindowSeconds);
        forget.exec();
        SQLite::Statement insert(db, "INSERT INTO sign_in_failures (email, address, at) VALUES (?, ?, ?)");
        SQLite::bind(insert, email, address, now);
        insert.exec();
    });
}

HttpReply Accounts::SignIn(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    const std::string email = Trimmed(request.email);
    const std::string& address = call.http.peer;
    // Refuses before any hashing, so a blocked address cannot take up the few hash turns.
    LimitAttempts(email, address, call.now);
    // The look ends before either write begins, so that neither starts from the look's old read snapshot.
    const auto account = [&]() -> std::optional<std::pair<int, std::string>> {
        SQLite::Statement query(store_.Db(), "SELECT id, password FROM accounts WHERE email = ?");
        query.bind(1, email);
        if (!query.executeStep()) return std::nullopt;
        return std::pair(query.getColumn(0).getInt(), query.getColumn(1).getString());
    }();
    // An unknown e-mail is checked against a stand-in hash, so that its answer comes no sooner than a wrong password's.
    if (!HashMatches(account ? account->second : std::string(), request.password) || !account) {
        CountFailure(email, address, call.now);
        // One message for an unknown e-mail, an account without a password and a wrong password,
        // so the reply does not tell which it was.
        throw ApiError(401, "The e-mail or password is not right.");
    }
    const int id = account->first;
    ChatReply reply;
    reply.ok = true;
    reply.token = store_.Write([&](SQLite::Database& db) {
        // Success clears only this e-mail's failures from this address. Failures under other
        // e-mails stay and keep counting towards the address's own limit.
        SQLite::Statement clear(db, "DELETE FROM sign_in_failures WHERE email = ? AND address = ?");
        SQLite::bind(clear, email, address);
        clear.exec();
        return IssueToken(db, id, call.now);
    });
    reply.profile = RequireProfile(id);
    reply.serverNow = call.now;
    return Reply(reply);
}

HttpReply Accounts::SignOut(const Call& call) const {
    store_.Write([&](SQLite::Database& db) {
        // Removes just the token this call came with; the account's other sign-ins go on.
        SQLite::Statement revoke(db, "DELETE FROM tokens WHERE hash = ?");
        revoke.bind(1, call.tokenHash);
        revoke.exec();
    });
    ChatReply reply;
    reply.ok = true;
    return Reply(reply);
}

HttpReply Accounts::ProfileReply(const Call& call) const {
    ChatReply reply;
    reply.ok = true;
    reply.profile = RequireProfile(call.account);
    reply.serverNow = call.now;
    return Reply(reply);
}

// The update text goes to SQLite as it stands, so callers must pass fixed SQL with the value as
// the first parameter and the account id as the second. Request text belongs in value, which is
// bound.
HttpReply Accounts::SetProfileText(const Call& call, const char* update, const std::string& value) const {
    store_.Write([&](SQLite::Database& db) {
        SQLite::Statement statement(db, update);
        statement.bind(1, value);
        statement.bind(2, call.account);
        statement.exec();
    });
    ChatReply reply;
    reply.ok = true;
    // Read after the write, so the reply shows the stored value.
    reply.profile = RequireProfile(call.account);
    return Reply(reply);
}

HttpReply Accounts::Rename(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    if (!ValidPlayerName(request.name)) throw ApiError(400, "Names need 3 to 24 letters, digits, spaces, _ or -.");
    if (ReservedPlayerName(request.name)) throw ApiError(400, "That name is taken. Choose another one.");
    // A suspended account can still sign in and change its language or password, but not the name
    // that others see.
    if (Suspended(call.account, call.now)) throw ApiError(403, "Your account is suspended.");
    return SetProfileText(call, "UPDATE accounts SET name = ? WHERE id = ?", request.name);
}

HttpReply Accounts::ChangeLanguage(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    if (std::find(protocol::kChatLanguages.begin(), protocol::kChatLanguages.end(), request.language) ==
        protocol::kChatLanguages.end())
        throw ApiError(400, "That chat language is not offered.");
    return SetProfileText(call, "UPDATE accounts SET language = ? WHERE id = ?", request.language);
}

HttpReply Accounts::ChangePassword(const Call& call) const {
    const auto request = call.Body<ChatRequest>();
    CheckPassword(request.newPassword);
    const auto profile = RequireProfile(call.account);
    // An account without a password may set its first one with no current password. Otherwise a
    // wrong one counts as a failed sign-in, and PasswordMatches may itself throw 429.
    if (profile.hasPassword && !PasswordMatches(call.account, request.currentPassword, call.http.peer, call.now))
        throw ApiError(403, "The current password is not right.");
    const std::string hash = HashPassword(request.newPassword);
    ChatReply reply;
    reply.ok = true;
    reply.token = store_.Write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE accounts SET password = ? WHERE id = ?");
        update.bind(1, hash);
        update.bind(2, call.account);
        update.exec();
        // This also removes the caller's own token, so the reply has to carry a new one. Issuing
        // it before the delete would remove it as well.
        SQLite::Statement revoke(db, "DELETE FROM tokens WHERE account = ?");  // other sign-ins end
        revoke.bind(1, call.account);
        revoke.exec();
        return IssueToken(db, call.account, call.now);
    });
    reply.profile = RequireProfile(call.account);
    return Reply(reply);
}

bool Accounts::Suspended(int account, double now) const {
    SQLite::Statement query(store_.Db(), "SELECT until FROM suspensions WHERE account = ?");
    query.bind(1, account);
    if (!query.executeStep()) return false;
    const double until = query.getColumn(0).getDouble();
    // An end of zero or less means a suspension without end. Otherwise it is over at the moment it
    // names: until = 500 no longer holds at now = 500.
    return until <= 0 || until > now;
}

bool Accounts::PasswordMatches(int account, const std::string& password, const std::string& address, double now) const {
    // The look ends before a failure is counted, so that the count's write does not start from its snapshot.
    const auto stored = [&]() -> std::optional<std::pair<std::string, std::string>> {
        SQLite::Statement query(store_.Db(), "SELECT email, password FROM accounts WHERE id = ?");
        query.bind(1, account);
        if (!query.executeStep()) return std::nullopt;
        return std::pair(query.getColumn(0).getString(), query.getColumn(1).getString());
    }();
    // An unknown account is refused without a hash or a counted failure, since there is no e-mail
    // to count it under.
    if (!stored) return false;
    const auto& [email, hash] = *stored;
    LimitAttempts(email, address, now);
    // Unlike SignIn, a match leaves earlier failures in place until they age out or a sign-in
    // clears them.
    if (HashMatches(hash, password)) return true;
    CountFailure(email, address, now);
    return false;
}

bool Accounts::GrantAdmin(const std::string& email) const {
    return store_.Write([&](SQLite::Database& db) {
        SQLite::Statement update(db, "UPDATE accounts SET role = 'admin' WHERE email = ?");
        update.bind(1, email);
        // SQLite counts the rows an UPDATE matched, changed or not, so granting the role twice
        // returns true both times. The e-mail is compared as given, without trimming.
        return update.exec() > 0;
    });
}

}  // namespace server
