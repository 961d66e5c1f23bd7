#pragma once
// The realm service: the shared map with every settlement (each player gets an even tile on first sight), guild
// gathering points and territories, guild aid on construction jobs, guild credits from the daily gift and guild
// gifts, teleports, and the guild's raven hunts, which march on the shared model.

#include "protocol/Realm.h"
#include "server/Api.h"
#include "server/march/Marches.h"
#include "server/march/Realm.h"

#include <SQLiteCpp/Database.h>

#include <optional>
#include <string>
#include <vector>

namespace core {
struct GameState;
}

namespace server {

class Store;
class Settlements;

class World {
public:
    static constexpr int kDailyCredits = 50;
    // The first helps of a day each pay the helper some guild credits.
    static constexpr int kHelpCredits = 5;
    static constexpr int kPaidHelpsPerDay = 10;
    static constexpr double kTeleportCooldown = 300;
    static constexpr int kAnchorRadius = 14;
    static constexpr int kAidLimit = 5;
    static constexpr float kAidPercent = 6;
    static constexpr double kAidCap = 0.30;
    static constexpr int kHuntDailyLimit = 3;
    static constexpr double kHuntMarch = 30;

    World(const Store& store, Marches& marches);
    void Register(Api& api) const;

    // The visible tile bounds of a request, when it asks for a viewport.
    struct Viewport {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    static std::optional<Viewport> ViewOf(const HttpRequest& http);
    // The window cut to the tiles that a realm can have.
    static Viewport Within(Viewport view);
    // The account's realm state, settled to `now`, for the viewport when one is given.
    protocol::RealmReply State(SQLite::Database& db, int account, double now,
                               const std::optional<Viewport>& view) const;
    // The parts of `State`: all of it but the settlements in view (or their groups), and then those. Between the
    // two, `BasesStamp` tells the versions of the map cells that the second part reads; they change whenever
    // anything that it would show changes.
    protocol::RealmReply Frame(SQLite::Database& db, int account, double now,
                               const std::optional<Viewport>& view) const;
    std::string BasesStamp(SQLite::Database& db, int account, const std::optional<Viewport>& view) const;
    void AddBases(SQLite::Database& db, int account, double now, const std::optional<Viewport>& view,
                  protocol::RealmReply& reply) const;
    // The constructions under way in a server-owned settlement, which guildmates help, as their rows keep them.
    struct JobRow {
        std::string id;
        int building = 0, target = 0;
        double duration = 0, finish = 0;  // `finish` as it was before any help
    };
    static std::vector<JobRow> JobsOf(const core::GameState& state);
    // Keeps the rows of the settlement's constructions as `jobs`; called in the transaction that saves it.
    static void KeepJobs(SQLite::Database& db, int account, const std::vector<JobRow>& jobs);
    // Keeps them once for every settlement of a database from before they were kept with each save.
    static void KeepAllJobs(const Settlements& settlements, SQLite::Database& db, double now);

private:
    HttpReply Read(const Call& call) const;
    HttpReply Sync(const Call& call) const;
    // Runs one nonce-guarded action and answers with the whole state and the action's notice.
    HttpReply Action(const Call& call,
                     const std::function<std::string(SQLite::Database&, const protocol::RealmRequest&)>& act) const;
    std::string Teleport(SQLite::Database& db, int account, const protocol::RealmRequest& r, double now) const;
    std::string Anchor(SQLite::Database& db, int account, const protocol::RealmRequest& r, double now) const;
    bool Help(SQLite::Database& db, int account, int owner, const std::string& job, double now) const;
    // The actions that answer with a notice: help one guildmate's construction or all of them, claim the guild's
    // daily gift or one shared gift.
    std::string HelpOne(SQLite::Database& db, int account, const std::string& job, double now) const;
    std::string HelpAll(SQLite::Database& db, int account, double now) const;
    static std::string ClaimDaily(SQLite::Database& db, int account, double now);
    static std::string ClaimGift(SQLite::Database& db, int account, int gift, double now);
    std::string Hunt(SQLite::Database& db, int account, const protocol::RealmRequest& r, double now) const;
    void ResolveHunt(SQLite::Database& db, const MarchRecord& march, double now) const;
    std::vector<protocol::RealmJob> Jobs(SQLite::Database& db, int account, double now) const;
    // The settlements in an area (or their groups), one settlement, and the player's guild.
    Viewport AreaOf(SQLite::Database& db, int account, const std::optional<Viewport>& view) const;
    void AddBasesIn(SQLite::Database& db, int account, double now, const Viewport& area,
                    protocol::RealmReply& reply) const;
    void Describe(SQLite::Database& db, protocol::RealmBase& base, const std::string& name,
                  const realm::Summary& summary) const;
    protocol::RealmGuild PlayerGuild(SQLite::Database& db, int account, int guild, const std::string& name,
                                     int huntsRemaining, double now) const;
    // Guildmates' unfinished jobs, each marked when the player has helped it.
    std::vector<protocol::RealmJob> AidFor(SQLite::Database& db, int guild, int account, double now) const;
    std::vector<protocol::RealmRally> Rallies(SQLite::Database& db, int guild, int account) const;

    const Store& store_;
    Marches& marches_;
    const Settlements& settlements_;
};

}  // namespace server
