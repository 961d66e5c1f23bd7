#include "app/ServerFixtures.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "core/Catalog.h"
#include "core/GameState.h"
#include "protocol/Account.h"
#include "protocol/Commerce.h"
#include "protocol/GuildAdvancement.h"
#include "server/GameServer.h"
#include "server/commerce/Commerce.h"
#include "server/guild/Advancement.h"
#include "server/sentinel/Sentinels.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace app {

namespace {

constexpr int kHutLevel = 10;

// One account on an in-process server, spoken to through the server's own route table.
class Player {
public:
    Player(server::GameServer& server, const std::string& name, const std::string& email) : server_(server) {
        const auto reply = Json<protocol::ChatReply>(
            "POST", "/auth/register", base::ToJson(protocol::ChatRequest{.name = name, .email = email,
                                                                         .password = "moonlit-review"}));
        token_ = reply.token;
        if (!reply.profile) throw std::runtime_error("registering " + name + " gave no profile");
        id = reply.profile->id;
        Send("GET", "/tallory");
    }

    server::HttpReply Send(const std::string& method, const std::string& path, std::string body = {}) {
        server::HttpRequest request;
        request.method = method;
        request.path = std::string(server::kApiBase) + path;
        request.body = std::move(body);
        if (!token_.empty()) request.headers["authorization"] = "Bearer " + token_;
        auto reply = server_.Handle(request);
        if (reply.status != 200) throw std::runtime_error(method + " " + path + ": " + reply.body);
        return reply;
    }
    template <class R>
    R Json(const std::string& method, const std::string& path, std::string body = {}) {
        return base::FromJson<R>(Send(method, path, std::move(body)).body);
    }
    void Commerce(const std::string& kind, protocol::CommerceAction action) {
        action.nonce = base::NewGuid();
        Send("POST", "/commerce/" + kind, base::ToJson(action));
    }
    void Guild(const std::string& path, const std::string& item) {
        Send("POST", path, base::ToJson(protocol::GuildAdvancementOrder{.path = path, .item = item,
                                                                          .nonce = base::NewGuid()}));
    }
    // Changes the stored settlement as many turns of play would.
    void Settle(const std::function<void(core::GameState&)>& change) {
        server_.Storage().Write([&](SQLite::Database& db) {
            server_.SettlementBook().Change(db, id, server_.Clock().Now(), change);
        });
    }

    int id = 0;

private:
    server::GameServer& server_;
    std::string token_;
};

void Rich(core::GameState& state) {
    for (auto& amount : state.wallet) amount = 500000;
}

}  // namespace

// A keeper with Manor 15 and Observatory 4, who bought the day's offers and some market packs, opened a voyage
// route and started researching materials.
protocol::CommerceReply ShopReviewFixture(server::GameServer& server) {
    Player keeper(server, "Review Keeper", "review.keeper@example.org");
    server.AccountBook().GrantAdmin("review.keeper@example.org");
    keeper.Settle([](core::GameState& state) {
        Rich(state);
        state.buildings[core::Building::Manor].level = 15;
        state.buildings[core::Building::Observatory].level = 4;
    });
    keeper.Commerce("test-daily", {});
    keeper.Commerce("test", {.product = "weekly_moonlit"});
    for (const char* item : {"resource_1_1000", "resource_6_1", "shield_8h", "resource_4_100"}) {
        const auto* sold = server::commerce::Catalogue::Get().Item(item);
        if (!sold) throw std::runtime_error(std::string("the market sells no ") + item);
        keeper.Commerce("exchange", {.item = item, .count = 1, .quote = server::commerce::MarketPrice(*sold)});
    }
    // Two levels of Swift Construction open Thrifty Materials, which is still being researched when the tour looks.
    const double now = server.Clock().Now();
    for (const double at : {now - 7200, now - 3600}) {
        server.Clock().Set(at);
        keeper.Commerce("research", {.node = "construction"});
    }
    server.Clock().Set(now - 60);
    keeper.Commerce("research", {.node = "materials"});
    server.Clock().Set(now);
    auto reply = keeper.Json<protocol::CommerceReply>("GET", "/commerce");
    reply.adminTest = false;  // the tour's keeper is no administrator
    return reply;
}

// The store as a new keeper sees it: every offer with its price.
protocol::CommerceReply PricingReviewFixture(server::GameServer& server) {
    Player keeper(server, "Pricing Keeper", "pricing.keeper@example.org");
    return keeper.Json<protocol::CommerceReply>("GET", "/commerce");
}

// The leader of "Moon Wardens", who chose a research priority, donated, bought sentinel tokens in the guild shop and
// has a Manor, four huts and an infirmary at level 10 with troops in every hut, some of them injured.
review::GuildReviewFixture155 GuildReviewFixture(server::GameServer& server) {
    Player leader(server, "Review Keeper", "guild.keeper@example.org");
    leader.Send("POST", "/guild/create",
                base::ToJson(protocol::ChatRequest{.name = "Moon Wardens", .tag = "UNIT", .badge = 2}));
    leader.Settle([](core::GameState& state) {
        Rich(state);
        state.buildings[core::Building::Manor].level = kHutLevel;
        for (int b = core::Building::LanternHut; b <= core::Building::Infirmary; ++b)
            state.buildings[static_cast<std::size_t>(b)].level = kHutLevel;
    });
    auto& db = server.Storage().Db();
    server::Advancement::AddCredits(db, leader.id, 2400);
    leader.Guild("/guild/research/select", "rally");
    for (int i = 0; i < 2; ++i) leader.Guild("/guild/research/donate", "rally");
    for (const char* item : {"training", "training", "healing"}) leader.Guild("/guild/shop/buy", item);
    const auto guild = leader.Json<protocol::ChatReply>("GET", "/guild/details");
    if (guild.profile && guild.profile->guild)
        server::Advancement::GiftGuild(db, guild.profile->guild->id, 90, "Raven Hunt · Tier 3", 40,
                                       server.Clock().Now());

    review::GuildReviewFixture155 fixture;
    fixture.guild = leader.Json<protocol::GuildAdvancementReply>("GET", "/guild/advancement");
    fixture.sentinels = leader.Json<protocol::SentinelReply>("GET", "/sentinels");
    // Troops come from play the server alone decides (training, raids lost), so they are written into the reply.
    constexpr int kTotals[] = {180, 140, 120, 90}, kInjured[] = {24, 12, 0, 6};
    fixture.sentinels.injured = 0;
    for (auto& hut : *fixture.sentinels.huts) {
        const auto at = static_cast<std::size_t>(hut.id);
        hut.total = kTotals[at];
        hut.injured = kInjured[at];
        hut.available = hut.total - hut.injured - hut.deployed;
        fixture.sentinels.injured += hut.injured;
    }
    return fixture;
}

}  // namespace app
