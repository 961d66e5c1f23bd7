// The game's own clients through a line to the server that loses replies after the server acted and delivers
// resent requests twice: each action the player took (a construction, a collection, a summon, a purchase at the
// night market, a march, a rally join) is kept once by the server and once in the player's wallet.

#include "ScenarioFixture.h"
#include "core/Catalog.h"
#include "server/HttpServer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace {

using testing_support::Player;
using testing_support::ScenarioTest;
using testing_support::Session;

constexpr std::size_t kMoon = 5, kCharms = 6;

// Between the game and its server. On the action paths, the first request of each nonce reaches the server but
// its reply is lost (a gateway failure), and the resend reaches the server twice in a row: a line that repeats
// it. The server's settlement revision right after the first delivery is noted, so a resend that changed it
// shows. Every other request passes unchanged.
class FaultyLine {
public:
    FaultyLine(server::GameServer& game, std::function<int()> revision)
        : game_(game), revision_(std::move(revision)),
          http_({.threads = 4}, [this](const server::HttpRequest& request) { return Pass(request); }) {}

    std::string Api() const { return http_.Origin() + "/quillmoor/api"; }

    struct Seen {
        int sent = 0;
        int revision = 0;  // the server's settlement revision after the first delivery
    };
    std::map<std::string, Seen> Actions() {
        const std::lock_guard lock(mutex_);
        return actions_;
    }
    // Runs after each lost reply, before the resend: what the realm does while the line is down.
    void WhileDown(std::function<void()> meanwhile) {
        const std::lock_guard lock(mutex_);
        meanwhile_ = std::move(meanwhile);
    }

private:
    struct Nonce {
        std::string nonce;
        JSON_FIELDS(nonce);
    };
    static constexpr std::string_view kFaulted[] = {"/tallory/action", "/pacts/summon", "/commerce/exchange",
                                                    "/raids/start", "/raids/join-rally"};

    server::HttpReply Pass(const server::HttpRequest& request) {
        const auto nonce = Faulted(request) ? base::TryFromJson<Nonce>(request.body) : std::nullopt;
        if (!nonce || nonce->nonce.empty()) return game_.Handle(request);
        const std::lock_guard lock(mutex_);  // a repeat follows its original at once
        Seen& seen = actions_[nonce->nonce];
        ++seen.sent;
        server::HttpReply reply = game_.Handle(request);
        if (seen.sent == 1) {
            seen.revision = revision_();
            if (meanwhile_) meanwhile_();
            return {.status = 502, .body = R"({"error":"Bad gateway"})"};
        }
        if (seen.sent == 2) reply = game_.Handle(request);
        return reply;
    }
    static bool Faulted(const server::HttpRequest& request) {
        return std::any_of(std::begin(kFaulted), std::end(kFaulted),
                           [&](std::string_view path) { return request.path.ends_with(path); });
    }

    server::GameServer& game_;
    std::function<int()> revision_;
    std::mutex mutex_;
    std::map<std::string, Seen> actions_;
    std::function<void()> meanwhile_;
    server::HttpServer http_;
};

class LostRepliesTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        line = std::make_unique<FaultyLine>(*server, [this] { return Server(current ? current->id : 0).revision; });
        api = line->Api();
    }
    void TearDown() override {
        session.reset();
        line.reset();
        ScenarioTest::TearDown();
    }

    server::Settlements::Loaded Server(int account) {
        if (account <= 0) return {};
        return server->Storage().Write([&](SQLite::Database& db) {
            return server->SettlementBook().Load(db, account, server->Clock().Now());
        });
    }
    // The settlement sync with nothing left to send, and the settlement read again.
    void Synced() {
        auto& sync = session->Get<online::AuthorityClient020>();
        ASSERT_TRUE(RunUntil([&] { return !sync.Busy && !base::files::Exists(sync.Pending()); })) << sync.Status;
        sync.Refresh();
        Frame();
        ASSERT_TRUE(RunUntil([&] { return !sync.Busy; })) << sync.Status;
    }
    // The one action the line has seen since the last look went out again after its lost reply, and its resends
    // changed nothing on the server; the game holds the server's wallet.
    void ExpectTheActionOnce() {
        const auto seen = line->Actions();
        EXPECT_EQ(seen.size(), checked.size() + 1) << "one action, one nonce";
        const auto now = Server(current->id);
        for (const auto& [nonce, action] : seen) {
            if (!checked.insert(nonce).second) continue;
            EXPECT_GE(action.sent, 2) << nonce << " was never resent after its lost reply";
            EXPECT_EQ(action.revision, now.revision) << nonce << ": a resend changed the settlement again";
        }
        EXPECT_EQ(session->S().wallet, now.state.wallet) << "the game's wallet is the server's";
    }
    // The keeper has been on the realm once, with a tile and a saved defence.
    void OnTheRealm(Player& keeper) {
        Play(keeper);
        auto& realm = session->Get<online::RealmClient>();
        ASSERT_TRUE(RunUntil([&] { return !realm.Busy; })) << realm.Status;  // one set out earlier answers first
        realm.Refresh();
        Frame();
        ASSERT_TRUE(RunUntil([&] { return realm.State.has_value() && !realm.Busy; })) << realm.Status;
        RaidsSynced();
    }
    online::RaidClient& RaidsSynced() {
        auto& raids = session->Get<online::RaidClient>();
        raids.Refresh();
        Frame();
        EXPECT_TRUE(RunUntil([&] { return raids.State.has_value() && !raids.Busy && !raids.ActionBusy(); }))
            << raids.Status;
        return raids;
    }
    // Waits until the raid client's journaled march is answered and settled.
    void MarchAnswered(online::RaidClient& raids) {
        Frame();
        ASSERT_TRUE(RunUntil([&] {
            return !raids.Busy && !raids.ActionBusy() && !current->settings->HasKey(raids.PendingKey());
        })) << raids.Status;
        Synced();
    }

    std::unique_ptr<FaultyLine> line;
    std::set<std::string> checked;
};

TEST_F(LostRepliesTest, EveryActionIsKeptOnceThroughLostAndRepeatedReplies) {
    Player& ada = NewPlayer("Ada");
    Player& bram = NewPlayer("Bram");
    for (Player* keeper : {&bram, &ada}) OnTheRealm(*keeper);
    session.reset();
    Edit(ada, [](core::GameState& s) {
        for (std::size_t slot = 0; slot < 4; ++slot) s.wallet[slot] = 50'000;
        s.wallet[kMoon] = 1'000;
        s.wallet[kCharms] = 40;
        s.buildings[core::Building::MoonSummoner].level = 1;
        s.buildings[core::Building::LumberWorkshop].level = 1;
        s.buildings[core::Building::LumberWorkshop].stock = 500;
        testing_support::ReadyLodge(s, 80);
    });
    Play(ada);

    {
        SCOPED_TRACE("a construction");
        int building = 1;
        while (building < core::Building::Count && !session->Game().BuildBlock(building).empty()) ++building;
        ASSERT_LT(building, core::Building::Count);
        const auto cost = session->Game().BuildCost(building);
        const auto wallet = session->S().wallet;
        ASSERT_TRUE(session->Game().Build(building)) << session->root->notices.back();
        Synced();
        ExpectTheActionOnce();
        const int paid[] = {cost.coins, cost.wood, cost.stone, cost.food, cost.essence, cost.gems};
        for (std::size_t slot = 0; slot < 6; ++slot)
            EXPECT_EQ(session->S().wallet[slot], wallet[slot] - paid[slot]) << "resource " << slot;
        EXPECT_GT(session->S().buildings[static_cast<std::size_t>(building)].target, 0);
    }
    {
        SCOPED_TRACE("a collection");
        const auto output = static_cast<std::size_t>(core::Catalog::Buildings[core::Building::LumberWorkshop].output);
        const int before = session->S().wallet[output];
        ASSERT_TRUE(session->Game().Collect(core::Building::LumberWorkshop)) << session->root->notices.back();
        Synced();
        ExpectTheActionOnce();
        EXPECT_EQ(session->S().wallet[output], before + 500);
    }
    {
        SCOPED_TRACE("a summon of ten");
        auto& pacts = session->Get<online::PactClient>();
        session->ui.Open("Summoner");
        pacts.next = 0;
        ASSERT_TRUE(RunUntil([&] { return pacts.Ready(); })) << pacts.Status;
        const int charms = session->S().wallet[kCharms];
        pacts.Summon(10, {});
        Frame();
        ASSERT_TRUE(RunUntil([&] { return pacts.Ready() && line->Actions().size() == checked.size() + 1; }))
            << pacts.Status;
        Synced();
        ExpectTheActionOnce();
        EXPECT_EQ(session->S().wallet[kCharms], charms - 10);
        int shards = 0;
        for (const auto& entry : pacts.State->shards) shards += entry.amount;
        EXPECT_EQ(shards, 10 * 5) << "ten creatures' shards, once";
        session->ui.Close();
    }
    {
        SCOPED_TRACE("a purchase at the night market");
        auto& store = session->Get<online::CommerceClient>();
        session->ui.Open("Store");
        store.Refresh();
        Frame();
        ASSERT_TRUE(RunUntil([&] { return store.State.has_value() && !store.Busy && !store.ActionBusy(); }));
        const auto& items = store.State->items;
        const auto pack = std::find_if(items.begin(), items.end(), [](const protocol::ShopItem& i) {
            return i.resource == 0 && i.amount > 0 && i.category == "resources";
        });
        ASSERT_NE(pack, items.end());
        const auto item = *pack;
        const int price = item.moonCost >= 1 ? item.moonCost : std::max(10, item.amount / 100);
        const int moon = session->S().wallet[kMoon];
        store.Act("exchange", {.item = item.id, .count = 1, .quote = price});
        Frame();
        ASSERT_TRUE(RunUntil([&] {
            return !store.Busy && !store.ActionBusy() && !current->settings->HasKey(store.Key());
        })) << store.Status;
        EXPECT_EQ(store.Status, "");
        Synced();
        ExpectTheActionOnce();
        EXPECT_EQ(session->S().wallet[kMoon], moon - price);
        int owned = 0;
        for (const auto& stack : store.State->inventory)
            if (stack.ItemId() == item.id) owned += stack.count;
        EXPECT_EQ(owned, 1);
        session->ui.Close();
    }
    {
        SCOPED_TRACE("a march on a neighbour");
        auto& raids = session->Get<online::RaidClient>();
        raids.March(bram.id, false);
        MarchAnswered(raids);
        ExpectTheActionOnce();
        RaidsSynced();
        ASSERT_TRUE(raids.State);
        const auto marches = std::count_if(raids.State->marches.begin(), raids.State->marches.end(),
                                           [&](auto& m) { return m.attacker == ada.id && m.defender == bram.id; });
        EXPECT_EQ(marches, 1) << raids.Status;
        EXPECT_TRUE(raids.LodgeMarching(0));
    }
}

// The join's reply is lost and the rally marches and fights before the resend arrives: the resend is answered as
// the join was, not refused as a join of a closed rally.
TEST_F(LostRepliesTest, ARallyJoinResentAfterTheRallyFoughtIsAnsweredAsTheJoinWas) {
    Player& ada = NewPlayer("Ada");
    Player& bram = NewPlayer("Bram");
    for (Player* keeper : {&bram, &ada}) OnTheRealm(*keeper);
    session.reset();
    for (Player* keeper : {&bram, &ada}) Edit(*keeper, [](core::GameState& s) { testing_support::ReadyLodge(s, 80); });

    Play(bram);
    auto& chat = session->Chat();
    chat.Guild("create", "Nightjars");
    Frame();
    ASSERT_TRUE(RunUntil([&] { return !chat.Busy && chat.InGuild(); })) << chat.GuildNotice;
    const std::string code = chat.Profile->guild->invite;
    auto& realm = session->Get<online::RealmClient>();
    ASSERT_TRUE(RunUntil([&] { return !realm.Busy; })) << realm.Status;  // one set out earlier answers first
    realm.Refresh();
    Frame();
    ASSERT_TRUE(RunUntil([&] { return realm.State.has_value() && !realm.Busy; })) << realm.Status;
    const auto& bases = realm.State->bases;
    const auto practice =
        std::find_if(bases.begin(), bases.end(), [&](auto& b) { return b.id != ada.id && b.id != bram.id; });
    ASSERT_NE(practice, bases.end()) << "no practice settlement on the realm";
    const int target = practice->id;
    auto& opener = session->Get<online::RaidClient>();
    opener.March(target, true);
    MarchAnswered(opener);
    ExpectTheActionOnce();
    const auto& opened = RaidsSynced().State->marches;
    const auto rally = std::find_if(opened.begin(), opened.end(), [&](auto& m) { return m.rallyGuild > 0; });
    ASSERT_NE(rally, opened.end()) << opener.Status;
    const int rallyId = rally->id;
    const double arrival = rally->arrival;

    Play(ada);
    auto& hers = session->Chat();
    hers.PreviewGuild(code);
    ASSERT_TRUE(RunUntil([&] { return hers.PublicGuild.has_value(); })) << hers.DirectoryStatus;
    hers.JoinPublicGuild();
    Frame();
    ASSERT_TRUE(RunUntil([&] { return !hers.Busy && hers.InGuild(); })) << hers.DirectoryStatus;
    auto& raids = RaidsSynced();
    line->WhileDown([this, arrival] { server->Clock().Set(arrival + 1); });
    raids.JoinRally(rallyId);
    Frame();
    ASSERT_TRUE(RunUntil([&] {
        return !raids.Busy && !raids.ActionBusy() && !current->settings->HasKey(raids.PendingKey());
    })) << raids.Status;
    line->WhileDown({});
    EXPECT_EQ(raids.Status, "Your squad joined the guild raid.");
    const auto seen = line->Actions();
    EXPECT_EQ(seen.size(), 2u) << "the opening and the join, each with one nonce";
    for (const auto& [nonce, action] : seen) EXPECT_GE(action.sent, 2) << nonce << " was never resent";

    Later(0);
    const auto& reports = RaidsSynced().State->reports;
    const auto fought =
        std::find_if(reports.begin(), reports.end(), [&](auto& r) { return r.rally && r.defender == target; });
    ASSERT_NE(fought, reports.end()) << "Ada's squad fought in the rally";
    EXPECT_TRUE(fought->attacking);
    EXPECT_FALSE(raids.LodgeMarching(session->Game().ActivityFormation())) << "the squad is home";
}

}  // namespace
