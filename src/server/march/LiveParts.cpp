#include "server/march/LiveParts.h"

#include "base/Crypto.h"
#include "base/Json.h"
#include "server/Store.h"
#include "server/boss/WorldBoss.h"
#include "server/community/Community.h"
#include "server/raid/Raids.h"
#include "server/world/World.h"

namespace server {
namespace {

template <class T>
std::string Revision(T part, const std::string& stamp = {}) {
    part.now = 0;
    return base::Sha256Hex(base::ToJson(part, {.absent = base::JsonAbsent::Omit}) + stamp).substr(0, 16);
}

}  // namespace

void AddRealmLiveParts(Community& community, const Store& store, const Raids& raids, const World& world,
                       const WorldBoss& boss) {
    community.AddLiveContributor([&store, &raids, &world, &boss](const LiveQuery& q, protocol::CommunityReply& reply) {
        const int account = q.call.account;
        const double now = q.call.now;
        std::optional<World::Viewport> view;
        if (q.mx0 >= 0 && q.my0 >= 0 && q.mx1 >= 0 && q.my1 >= 0) view = World::Viewport{q.mx0, q.my0, q.mx1, q.my1};
        // A poll reads beside the writer; only one that finds a timer due (a march arrived, a boss to spawn, a
        // summary or a construction outdated) writes, once, and the polls after it read again.
        store.ReadOrWrite([&](SQLite::Database& db) {
            // A look that was refused its write runs again from the start.
            reply.worldBoss.reset();
            reply.realm.reset();
            reply.raids.reset();
            auto bossState = boss.State(db, account, now);
            reply.worldBossRevision = Revision(bossState);
            if (q.Wants(q.worldBossRevision, reply.worldBossRevision)) reply.worldBoss = std::move(bossState);
            // The settlements in view are read only when their map cells changed since the caller's revision.
            auto realm = world.Frame(db, account, now, view);
            reply.realmRevision = Revision(realm, world.BasesStamp(db, account, view));
            if (q.Wants(q.realmRevision, reply.realmRevision)) {
                world.AddBases(db, account, now, view, realm);
                reply.realm = std::move(realm);
            }
            auto raid = raids.State(db, account, now);
            reply.raidsRevision = Revision(raid);
            if (q.Wants(q.raidsRevision, reply.raidsRevision)) reply.raids = std::move(raid);
        });
    });
}

}  // namespace server
