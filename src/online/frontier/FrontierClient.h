#pragma once
// Frontier expeditions on the shared realm: fetches every frontier site and the player's expedition reports, sends
// a lodge to harvest a site or fight its enemy (alone, or as a guild rally that guildmates join) through a durable
// journal re-sent with the same nonce until the server answers, and replays a report's battle.

#include "online/raid/MarchActionClient.h"
#include "protocol/Frontier.h"

#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class FrontierClient : public MarchActionClient<protocol::FrontierAction, protocol::FrontierReply> {
public:
    static constexpr std::string_view kStart = "/frontier/start";
    static constexpr std::string_view kJoin = "/frontier/join";
    static constexpr std::string_view kAssigned = "Your formation is assigned to the expedition.";

    // Site kinds: harvests of the four basic resources, then the two enemies.
    static constexpr int kHarvestKinds = 4;
    static constexpr int kSoloEnemy = 4;
    static constexpr int kGuildEnemy = 5;

    FrontierClient();
    explicit FrontierClient(engine::StoredSettings& settings);

    // What one expedition carries away from a harvest site: min(stock, capacity or tier x 300).
    static int Carry(const protocol::FrontierSite& site);
    static bool Harvest(const protocol::FrontierSite& site) { return site.kind >= 0 && site.kind < kHarvestKinds; }
    const protocol::FrontierSite* FindSite(int id) const;

    // slot below 0 sends the activity lodge without a team; 0 or more sends that lodge with a copy of its team.
    void Act(const std::string& path, int site, int march, int slot);

private:
    static constexpr MarchActionRules kMarch{
        .report = {.timeout = 20, .contentCheck = ContentCheck::Never, .staleness = Staleness::Never},
        .journal = {.prefix = "quillmoor.frontier.pending.", .keptRefusals = {408, 426, 429}},
        .pollGroup = "frontier",
        .statePath = "/frontier",
        .reportPath = "/frontier/report?id=",
        .inProgress = "Your expedition action is already in progress.",
        .backupFirst = "Finish your Tallory backup before sending this lodge. Nothing has been dispatched.",
        .connectionLost = "Connection lost. Your expedition will retry safely.",
        .pollSpacing = 6};

    void Accepted(const protocol::FrontierAction& action, int navigation) override;
    void CleanReply(protocol::FrontierReply& reply) const override;
};

}  // namespace online
