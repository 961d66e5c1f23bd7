#pragma once
// The local game server: storage, clock, route table and every feature's routes, behind one HTTP front. The game
// embeds it on a free loopback port; `quillmoor-server` runs it on its own for several players.

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/Settlements.h"
#include "server/Store.h"
#include "server/account/Accounts.h"
#include "server/avatar/Avatars.h"
#include "server/backup/Backups.h"
#include "server/campaign/Campaigns.h"
#include "server/chat/Chat.h"
#include "server/community/Community.h"
#include "server/commerce/Commerce.h"
#include "server/climb/Climbs.h"
#include "server/content/Content.h"
#include "server/feedback/Feedback.h"
#include "server/guild/Advancement.h"
#include "server/guild/Guilds.h"
#include "server/march/Marches.h"
#include "server/raid/Raids.h"
#include "server/world/World.h"
#include "server/boss/WorldBoss.h"
#include "server/frontier/Frontier.h"
#include "server/legend/Legends.h"
#include "server/halloween/SeasonalEvent.h"
#include "server/mastery/Masteries.h"
#include "server/pact/Pacts.h"
#include "server/safety/Safety.h"
#include "server/sentinel/Sentinels.h"
#include "server/settlement/Settlements.h"

#include <filesystem>
#include <memory>

namespace server {

class GameServer {
public:
    // Opens (creating) the data folder's database and builds the route table. Throws on failure.
    explicit GameServer(const std::filesystem::path& dataFolder, core::GameBalance balance = {});
    ~GameServer();

    // Starts answering requests; throws when the address cannot be used.
    void Listen(const ListenOptions& options);
    void Stop();
    std::string Origin() const { return http_ ? http_->Origin() : std::string(); }

    // Handles one request in-process, as the HTTP front would.
    HttpReply Handle(const HttpRequest& request) const { return api_.Handle(request); }

    const Api& Routes() const { return api_; }
    ServerClock& Clock() { return clock_; }
    const Accounts& AccountBook() const { return accounts_; }
    const Store& Storage() const { return store_; }
    // The live poll; a feature that keeps a part of it adds its contributor here, before the server listens.
    Community& Live() { return community_; }
    const Settlements& SettlementBook() const { return settlements_; }
    Settlements& SettlementBook() { return settlements_; }
    // Translates chat with another engine set-up; before the server listens.
    void UseTranslator(std::shared_ptr<const Translator> translator) { chat_.UseTranslator(std::move(translator)); }
    // The seasonal event's window in Unix seconds; both 0 (the default) is the yearly window.
    void SetEventWindow(EventWindow window) { halloween_.SetWindow(window); }

private:
    void AddPolicyPages();

    Store store_;
    ServerClock clock_;
    Api api_;
    Settlements settlements_;
    Accounts accounts_;
    Chat chat_;
    Guilds guilds_;
    Safety safety_;
    Content content_;
    Avatars avatars_;
    Backups backups_;
    Community community_;
    Advancement advancement_;
    Feedback feedback_;
    Marches marches_;
    Raids raids_;
    World world_;
    Sentinels sentinels_;
    Campaigns campaigns_;
    Frontier frontier_;
    Legends legends_;
    WorldBoss boss_;
    Commerce commerce_;
    SeasonalEvent halloween_;
    Pacts pacts_;
    Masteries masteries_;
    Climbs climbs_;
    std::unique_ptr<HttpServer> http_;
};

}  // namespace server
