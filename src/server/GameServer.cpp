/*
 * Builds one server out of its storage, route table and features, and puts the HTTP front on it
 * only when asked. Construction first tightens the data folder, then opens the store, wires
 * features that depend on each other through callbacks, seeds and fills in stored data, and last
 * registers the routes. Requests then reach the features through the route table, which they share
 * along with the store. Stopping drops the HTTP front alone, so in-process requests still work
 * afterwards.
 */
#include "server/GameServer.h"

#include "base/Files.h"
#include "server/march/LiveParts.h"
#include "server/march/Realm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace server {
namespace {

// The database holds password hashes and e-mail addresses: its folder is the owner's alone, and so are the database
// and its log and index files (which take the database file's permissions when they are made). Both are tightened
// also where an older server left them open. Returns the database's path.
std::string PrivateDatabase(const std::filesystem::path& folder) {
    base::files::MakeFolders(folder);
    namespace fs = std::filesystem;
    // This overload throws on failure, so a folder that cannot be closed to others ends
    // construction before the store opens.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    const auto database = folder / "quillmoor.db";
    // Without O_TRUNC or O_EXCL an existing database keeps its contents. The 0600 mode counts only
    // when the file is made here, so the loop below handles one that was already there.
    if (const int made = ::open(database.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); made >= 0) ::close(made);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        // Taking an error_code keeps a log or index file that does not exist yet from throwing;
        // the result is deliberately not read.
        std::error_code missing;
        fs::permissions(database.string() + suffix, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, missing);
    }
    return database.string();
}

}  // namespace

// Members are built in the order the class declares them, whatever this list says. A feature
// passed to another's constructor must therefore be declared above it.
GameServer::GameServer(const std::filesystem::path& dataFolder, core::GameBalance balance)
    : store_(PrivateDatabase(dataFolder)),
      api_(store_, clock_),
      settlements_(store_, std::move(balance)),
      accounts_(store_),
      chat_(store_, accounts_),
      guilds_(store_, accounts_, settlements_),
      safety_(store_, accounts_),
      content_(dataFolder / "content"),
      avatars_(store_, accounts_),
      backups_(store_),
      community_(store_, accounts_),
      advancement_(store_, accounts_, settlements_),
      feedback_(store_, accounts_),
      marches_(settlements_),
      raids_(store_, marches_),
      world_(store_, marches_),
      sentinels_(store_, settlements_),
      campaigns_(store_, settlements_),
      frontier_(store_, marches_),
      legends_(store_, marches_),
      boss_(store_, marches_),
      commerce_(store_, accounts_, settlements_),
      halloween_(store_, settlements_),
      pacts_(store_, settlements_, halloween_),
      masteries_(store_, settlements_, halloween_),
      climbs_(store_, settlements_, halloween_) {
    // The economy and event features take the settlements in their own constructors, so the
    // settlements can only learn of them afterwards, here and through the callbacks below.
    settlements_.Use(commerce_);
    settlements_.saved = [](const core::GameState& state, long long power) -> Settlements::AlsoStored {
        // The summary is worked out now and captured by value, so the returned function does not
        // depend on `state` living on. The jobs come from `stored`, the state handed in when that
        // function runs.
        return [summary = realm::SummaryOf(state, power)](SQLite::Database& db, int account,
                                                          const core::GameState& stored) {
            realm::StoreSummary(db, account, summary);
            World::KeepJobs(db, account, World::JobsOf(stored));
        };
    };
    settlements_.observer = [this](SQLite::Database& db, int account, const core::TalloryAction020& action,
                                   const Settlements::Totals& before, const core::GameState& after, double now) {
        halloween_.Observe(db, account, action, before, after, now);
    };
    frontier_.banished = [this](SQLite::Database& db, int account, long long shades, double at) {
        halloween_.Count(db, account, "kills", shades, at);
    };
    settlements_.lodgeAway = [this](SQLite::Database& db, int account, int lodge) {
        const auto held = marches_.Assignments(db, account);
        // With lodge 2, an assignment in slot 2 of kind "airship" does not count as away, while
        // one of any other kind does. No assignments gives false.
        return std::any_of(held.begin(), held.end(),
                           [lodge](const auto& a) { return a.slot == lodge && a.kind != "airship"; });
    };
    settlements_.inGuild = [](SQLite::Database& db, int account) { return GuildOf(db, account) > 0; };
    // The clock can be set only through the finished object, so these steps see real time.
    store_.Write([this](SQLite::Database& db) {
        realm::SeedPractice(db, clock_.Now());
        Frontier::Seed(db);
        realm::SummariseMissing(settlements_, db, clock_.Now());
        World::KeepAllJobs(settlements_, db, clock_.Now());
    });
    // The route table is plain maps without a lock, so it is filled here, before any worker thread
    // can read it.
    content_.Register(api_);
    avatars_.Register(api_);
    backups_.Register(api_);
    safety_.Register(api_);
    accounts_.Register(api_);
    settlements_.Register(api_);
    chat_.Register(api_);
    guilds_.Register(api_);
    community_.Register(api_);
    advancement_.Register(api_);
    feedback_.Register(api_);
    raids_.Register(api_);
    world_.Register(api_);
    sentinels_.Register(api_);
    campaigns_.Register(api_);
    frontier_.Register(api_);
    legends_.Register(api_);
    boss_.Register(api_);
    commerce_.Register(api_);
    halloween_.Register(api_);
    pacts_.Register(api_);
    masteries_.Register(api_);
    climbs_.Register(api_);
    AddRealmLiveParts(community_, store_, raids_, world_, boss_);
    community_.AddLiveContributor([this](const LiveQuery& query, protocol::CommunityReply& reply) {
        reply.climbUnclaimed = climbs_.Unclaimed(store_.Db(), query.call.account);
        // Set on every live reply, also when the count is zero.
        reply.hasClimbBadge020 = true;
    });
    AddPolicyPages();
}

GameServer::~GameServer() { Stop(); }

void GameServer::Listen(const ListenOptions& options) {
    // The held variant frees the worker while the log is synced. If the new server throws, `http_`
    // keeps what it had.
    http_ = std::make_unique<HttpServer>(options, [this](const HttpRequest& request) { return api_.HandleHeld(request); });
}

// Resetting waits for queued requests and held replies, which still use the features, so it must
// come before those are destroyed. Calling it again does nothing.
void GameServer::Stop() { http_.reset(); }

void GameServer::AddPolicyPages() {
    constexpr std::string_view kStyle =
        "<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;background:#15122b;color:#e9e4ff}"
        "h1{color:#f2b84b}</style>";
    // The retention periods are fixed text, not read from the chat code, so a change there must be
    // repeated here.
    api_.Page("/quillmoor/privacy.html", "text/html; charset=utf-8",
              std::string("<!doctype html><meta charset=utf-8><title>Privacy</title>") + std::string(kStyle) +
                  "<h1>Privacy</h1>"
                  "<p>This server keeps what the game needs to work: your e-mail address, your player name, a "
                  "hash of your password, your settlement, your guild and the chat messages you send. Sign-in "
                  "tokens are kept only as hashes.</p>"
                  "<p>World chat is kept for 3 days, guild chat for 30 days, and private messages until they are "
                  "deleted. Nothing is sold or shared with anyone else, and no analytics are collected.</p>"
                  "<p>Deleting your account in the game's Privacy &amp; Safety page erases it at once; messages "
                  "that others can still see are kept without your name.</p>");
    api_.Page("/quillmoor/terms.html", "text/html; charset=utf-8",
              std::string("<!doctype html><meta charset=utf-8><title>Terms</title>") + std::string(kStyle) +
                  "<h1>Terms</h1>"
                  "<p>Be kind in chat. Do not cheat, harass other players or share other people's private "
                  "information. The operator of this server may warn or suspend accounts that break these rules.</p>"
                  "<p>The game and this server come without any warranty. Nothing in the game can be bought "
                  "with money.</p>");
}

}  // namespace server
