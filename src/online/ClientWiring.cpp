#include "online/ClientWiring.h"

#include "online/GameHost.h"
#include "online/boss/WorldBossClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/cloud/CloudProgress.h"
#include "online/commerce/CommerceClient.h"
#include "online/community/CommunityClient.h"
#include "online/content/RemoteContent.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "online/sentinel/SentinelClient.h"
#include "online/settlement/AuthorityClient020.h"

#include <functional>

namespace online {
namespace {

void WireLive(CommunityClient& community, RealmClient& realm, RaidClient& raids, WorldBossClient& boss) {
    community.Receivers.realm = [&realm](const protocol::RealmReply& reply) { realm.AcceptLive(reply); };
    community.Receivers.raids = [&raids](const protocol::RaidReply& reply) { raids.AcceptLive(reply); };
    community.Receivers.worldBoss = [&boss](const protocol::WorldBossReply& reply) { boss.Accept(reply); };
    community.Receivers.realmDirty = [&realm] { realm.Dirty(); };
}

// Outside test mode cloud progress is the settlement sync as the gates and screens see it: online play starts only
// once the server's settlement state has been adopted.
void MirrorSettlement(CloudProgress& cloud, AuthorityClient020& sync) {
    cloud.settlement.ready = [&sync] { return sync.Ready; };
    cloud.settlement.busy = [&sync] { return sync.Busy; };
    cloud.settlement.status = [&sync] { return sync.Status; };
    cloud.settlement.refresh = [&sync] { sync.Refresh(); };
    cloud.settlement.beforeAction = [&sync](std::function<void(bool)> done) { sync.BeforeAction(std::move(done)); };
}

base::Routine AnswerWithSupplies(std::function<void(bool)> go) {
    const bool ready = co_await PrepareSupplies(GameHost::Instance);
    go(ready);
}

void WireCommerce(CommerceClient& commerce, CloudProgress& cloud, AuthorityClient020& sync) {
    commerce.beforeFirstRequest = [&cloud](CommerceClient::Answer go) { cloud.BeforeCommerce(std::move(go)); };
    // Research and voyages spend the server's copy of the supplies, so the settlement must be in step first.
    commerce.prepareSupplies = [&commerce](CommerceClient::Answer go) {
        commerce.StartRoutine(AnswerWithSupplies(std::move(go)));
    };
    // An accepted action may have changed the settlement, the realm's view of it, the squads and the troops.
    commerce.afterAction = [&commerce, &sync](const std::string& path) {
        sync.Refresh();
        if (path == "/commerce/use" || path == "/commerce/cargo")
            if (auto* campaign = commerce.GetComponent<CampaignClient>()) campaign->RefreshRewardsSoon();
        if (auto* realm = commerce.GetComponent<RealmClient>()) realm->Dirty();
        if (auto* raids = commerce.GetComponent<RaidClient>()) raids->Refresh();
        if (auto* sentinels = commerce.GetComponent<SentinelClient>()) sentinels->Refresh();
    };
}

// A content refresh replaces the catalogue under the creatures and areas of a running march, fight or backup, so
// a queued one waits until these clients are idle.
void HoldContentBack(RemoteContent& content, const RaidClient* raids, const CloudProgress* cloud,
                     const RealmClient* realm, const WorldBossClient* boss) {
    if (raids) content.HoldBackWhile([raids] { return raids->Busy; });
    if (cloud) content.HoldBackWhile([cloud] { return cloud->Busy; });
    if (realm) content.HoldBackWhile([realm] { return realm->Busy; });
    if (boss) content.HoldBackWhile([boss] { return boss->Busy; });
}

}  // namespace

void WireClients(engine::Entity& root) {
    auto* community = root.GetComponent<CommunityClient>();
    auto* realm = root.GetComponent<RealmClient>();
    auto* raids = root.GetComponent<RaidClient>();
    auto* boss = root.GetComponent<WorldBossClient>();
    if (community && realm && raids && boss) WireLive(*community, *realm, *raids, *boss);
    auto* cloud = root.GetComponent<CloudProgress>();
    auto* sync = root.GetComponent<AuthorityClient020>();
    if (cloud && sync) MirrorSettlement(*cloud, *sync);
    if (raids && sync) raids->settlementMoved = [sync] { sync->Refresh(); };
    if (auto* commerce = root.GetComponent<CommerceClient>(); commerce && cloud && sync)
        WireCommerce(*commerce, *cloud, *sync);
    if (auto* content = root.GetComponent<RemoteContent>()) HoldContentBack(*content, raids, cloud, realm, boss);
}

}  // namespace online
