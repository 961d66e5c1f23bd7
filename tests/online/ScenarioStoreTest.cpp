// A keeper in the store with their own game: they trade Moon Stones at the night market, research and find the
// bonus in their own build times, spend stones on VIP points and claim the VIP gift; then an administrator
// test-buys one product of every kind and receives exactly what its card shows.

#include "ScenarioFixture.h"
#include "core/Catalog.h"

#include <algorithm>
#include <map>

namespace {

using testing_support::Player;
using testing_support::ScenarioTest;
using testing_support::Session;

// Index of the Moon Stones in the wallet, and the slot compared with the store's own `moon` count.
// Slots 0 to 3 hold the resources that research is paid in.
constexpr std::size_t kMoon = 5;

class ScenarioStoreTest : public ScenarioTest {
protected:
    // Opens the store page and asks for a fresh read, then runs until a state has arrived and
    // neither a read nor an action is pending. Tests call it again after each purchase instead of
    // trusting a state they read earlier.
    online::CommerceClient& Store(Session& game) {
        auto& store = game.Get<online::CommerceClient>();
        game.ui.Open("Store");
        RefreshAfterChange(store);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return store.State.has_value() && !store.Busy && !store.ActionBusy(); }))
            << store.Status;
        return store;
    }
    // Runs one store action to its end and has the settlement read again; true when the server accepted it.
    bool Buy(Session& game, const std::string& kind, protocol::CommerceAction action) {
        // Going through Store first means the action starts from a settled client, so the wait
        // below is for this action alone.
        auto& store = Store(game);
        store.Act(kind, action);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return !store.Busy && !store.ActionBusy(); })) << store.Status;
        // Kept in the fixture so that a failed assertion in the test can print the server's answer
        // after Buy has returned.
        lastStatus = store.Status;
        // An empty status is the only sign of acceptance; any text counts as a refusal.
        const bool accepted = store.Status.empty();
        EXPECT_FALSE(current->settings->HasKey(store.Key())) << "the receipt is settled either way";
        auto& sync = game.Get<online::AuthorityClient020>();
        // The store client only settles the purchase. The tests compare `session->S().wallet`, so
        // the authority client has to read again before Buy returns, or they would see the balance
        // from before the purchase.
        RefreshAfterChange(sync);
        Frame();
        EXPECT_TRUE(RunUntil([&] { return !sync.Busy; }));
        return accepted;
    }
    // Returns the count of the first stack with this id, and 0 when there is none, so an item that
    // was used up and one never owned look the same.
    static int Owned(const protocol::CommerceReply& state, const std::string& item) {
        for (const auto& stack : state.inventory)
            if (stack.ItemId() == item) return stack.count;
        return 0;
    }
    std::string lastStatus;
};

TEST_F(ScenarioStoreTest, AKeeperTradesResearchesRisesInVipAndAnAdministratorTestBuysEveryKind) {
    Player& cora = NewPlayer("Cora");
    Play(cora);
    // The running game is closed before its saved state is edited, and the second Play then starts
    // from the edited values.
    session.reset();
    Edit(cora, [](core::GameState& s) {
        for (int slot = 0; slot < 4; ++slot) s.wallet[static_cast<std::size_t>(slot)] = 50'000;
        s.wallet[kMoon] = 1'000;
        // Level 3 is what makes the build time research available further down.
        s.buildings[core::Building::Observatory].level = 3;
    });
    Play(cora);

    {
        SCOPED_TRACE("the night market: stones for a crown pack, and the pack opened into the wallet");
        auto& store = Store(*session);
        const auto& items = store.State->items;
        const auto pack = std::find_if(items.begin(), items.end(), [](const protocol::ShopItem& i) {
            return i.resource == 0 && i.amount > 0 && i.amount <= 1000 && i.category == "resources";
        });
        ASSERT_NE(pack, items.end()) << "no small crown pack at the night market";
        // Copied, because each later Store or Buy call reads the state again and the iterator
        // points into the list held by that state.
        const auto item = *pack;
        // A listed stone price wins; otherwise it is a hundredth of the amount, but at least 10.
        // With packs capped at 1000 here the fallback always gives 10: 1000 / 100 is 10, and 500 /
        // 100 is 5, raised to 10.
        const int price = item.moonCost >= 1 ? item.moonCost : std::max(10, item.amount / 100);
        const int moon = session->S().wallet[kMoon];
        ASSERT_EQ(store.State->moon, moon);
        ASSERT_TRUE(Buy(*session, "exchange", {.item = item.id, .count = 1, .quote = price})) << lastStatus;
        EXPECT_EQ(session->S().wallet[kMoon], moon - price);
        EXPECT_EQ(Store(*session).State->moon, moon - price);
        EXPECT_EQ(Owned(*Store(*session).State, item.id), 1);

        EXPECT_FALSE(Buy(*session, "exchange", {.item = item.id, .count = 1, .quote = price - 1}))
            << "a quote below the price is refused";
        EXPECT_EQ(session->S().wallet[kMoon], moon - price) << "and takes nothing";

        const int crowns = session->S().wallet[0];
        ASSERT_TRUE(Buy(*session, "use", {.item = item.id, .count = 1})) << lastStatus;
        EXPECT_EQ(session->S().wallet[0], crowns + item.amount);
        EXPECT_EQ(Owned(*Store(*session).State, item.id), 0);
    }
    {
        SCOPED_TRACE("research: paid once, finished on time, and the bonus shortens real build times");
        auto& store = Store(*session);
        ASSERT_TRUE(store.State->research);
        const auto& nodes = store.State->research->nodes;
        const auto node = std::find_if(nodes.begin(), nodes.end(), [](auto& n) { return n.effect == "buildTime"; });
        ASSERT_NE(node, nodes.end());
        const auto research = *node;
        ASSERT_TRUE(research.available) << "Observatory 3 opens the first level";
        ASSERT_EQ(research.cost.size(), 4u);
        // Measured before the research is bought, as the baseline for both later comparisons.
        const double slow = session->Game().BuildDuration(core::Building::Manor);
        const auto wallet = session->S().wallet;
        ASSERT_TRUE(Buy(*session, "research", {.node = research.id})) << lastStatus;
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(session->S().wallet[i], wallet[i] - research.cost[i]) << "resource " << i;
        ASSERT_TRUE(Store(*session).State->research->job);

        // Two seconds past the end, so the job is over when the store is next read.
        Later(research.seconds + 2);
        const auto& done = *Store(*session).State->research;
        const auto finished = std::find_if(done.nodes.begin(), done.nodes.end(),
                                           [&](auto& n) { return n.id == research.id; });
        ASSERT_NE(finished, done.nodes.end());
        EXPECT_EQ(finished->level, 1);
        EXPECT_EQ(done.bonuses.buildTime, research.perLevel);
        // The store already shows the bonus, but the game's own rules pick it up separately, so
        // this waits for the build time to drop.
        ASSERT_TRUE(RunUntil([&] { return session->Game().BuildDuration(core::Building::Manor) < slow; }))
            << "the bonus never reached the rules engine";
        // With a build time of 1000 and 5 percent per level, 950 is expected, give or take 11. The
        // margin leaves room for rounding.
        EXPECT_NEAR(session->Game().BuildDuration(core::Building::Manor), slow * (100 - research.perLevel) / 100.0,
                    slow * 0.011);

        Play(cora);
        EXPECT_EQ(Store(*session).State->research->bonuses.buildTime, research.perLevel)
            << "the bonus survives a restart";
        EXPECT_LT(session->Game().BuildDuration(core::Building::Manor), slow);
    }
    {
        SCOPED_TRACE("VIP: stones become points, the level rises, and the daily gift is claimed once");
        auto& store = Store(*session);
        ASSERT_TRUE(store.State->vip);
        ASSERT_GE(store.State->vip->tiers.size(), 2u);
        // Buying exactly the second tier's threshold should land on level 1, with the points equal
        // to the stones spent. This relies on the keeper starting without points.
        const int points = store.State->vip->tiers[1].points;
        const int moon = session->S().wallet[kMoon];
        ASSERT_GE(moon, points);
        ASSERT_TRUE(Buy(*session, "vip-points", {.count = points})) << lastStatus;
        EXPECT_EQ(session->S().wallet[kMoon], moon - points);
        // A copy, so the gift list and the counts before the claim stay fixed while the claim
        // refreshes the state.
        const auto vip = *Store(*session).State->vip;
        EXPECT_EQ(vip.level, 1);
        EXPECT_EQ(vip.points, points);
        EXPECT_FALSE(vip.claimed);

        std::map<std::string, int> before;
        // Counts are kept by item id, so the check below expects each item to appear in the gift
        // once.
        for (const auto& stack : vip.tiers[1].daily) before[stack.ItemId()] = Owned(*Store(*session).State, stack.ItemId());
        ASSERT_TRUE(Buy(*session, "vip-daily", {})) << lastStatus;
        const auto& state = *Store(*session).State;
        EXPECT_TRUE(state.vip->claimed);
        for (const auto& stack : vip.tiers[1].daily)
            EXPECT_EQ(Owned(state, stack.ItemId()), before[stack.ItemId()] + stack.count) << stack.ItemId();
        EXPECT_FALSE(Buy(*session, "vip-daily", {})) << "once a day";
    }
    {
        SCOPED_TRACE("an ordinary keeper cannot test-buy");
        const auto& products = Store(*session).State->products;
        ASSERT_FALSE(products.empty());
        const int moon = session->S().wallet[kMoon];
        EXPECT_FALSE(Buy(*session, "test", {.product = products.front().id}));
        EXPECT_EQ(session->S().wallet[kMoon], moon);
    }
    {
        SCOPED_TRACE("the administrator test-buys one product of every kind");
        // As with the edit at the start, the game is closed first, and the next Play opens it with
        // the new rights.
        session.reset();
        MakeAdmin(cora);
        Play(cora);
        auto& store = Store(*session);
        ASSERT_TRUE(store.State->adminTest);
        std::map<std::string, protocol::ShopProduct> kinds;
        for (const auto& product : store.State->products) {
            // Products with nothing remaining are left out, since they could not be bought.
            if (product.remaining == 0) continue;
            if (product.id.starts_with("wrenna_star_") || product.id.starts_with("vip_")) continue;
            // Category "a" with slot kind "builders" and 30 days gives "a/builders/pass"; without
            // slot kind or days the key is just "a".
            const std::string kind = product.category + (product.slotKind.empty() ? "" : "/" + product.slotKind) +
                                     (product.days > 0 ? "/pass" : "");
            const auto [at, fresh] = kinds.emplace(kind, product);
            // The first product of a kind is kept, except for slot products, where the lowest slot
            // wins. That is the next one to open, which the checks for one more slot below depend
            // on.
            if (!fresh && !product.slotKind.empty() && product.slot < at->second.slot) at->second = product;
        }
        ASSERT_GE(kinds.size(), 5u);
        for (const auto& [kind, product] : kinds) {
            SCOPED_TRACE(kind + ": " + product.id);
            // Copied before the purchase, because Buy refreshes the state this is compared with.
            const auto state = *Store(*session).State;
            const int moon = session->S().wallet[kMoon];
            const int builders = state.builders, teams = state.teams, researchers = state.researchers;
            ASSERT_TRUE(Buy(*session, "test", {.product = product.id})) << lastStatus;
            const auto after = *Store(*session).State;
            // The first purchase bonus is added only if the product was still marked as first when
            // the list was read.
            const int bonus = product.first ? product.firstBonus : 0;
            EXPECT_EQ(session->S().wallet[kMoon], moon + product.moon + bonus);
            for (const auto& stack : product.items)
                EXPECT_EQ(Owned(after, stack.ItemId()), Owned(state, stack.ItemId()) + stack.count) << stack.ItemId();
            // A slot product names the count it brings the slots to: the next one.
            if (product.slotKind == "builders") EXPECT_EQ(after.builders, builders + 1);
            if (product.slotKind == "teams") EXPECT_EQ(after.teams, teams + 1);
            if (product.slotKind == "researchers") EXPECT_EQ(after.researchers, researchers + 1);
            if (product.days > 0)
                EXPECT_TRUE(std::any_of(after.passes.begin(), after.passes.end(),
                                        [&](auto& p) { return p.product == product.id; }))
                    << "the pass is active";
        }
    }
}

}  // namespace
