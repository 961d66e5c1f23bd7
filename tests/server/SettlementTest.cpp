#include "ServerFixture.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "protocol/Community.h"
#include "protocol/Tallory.h"
#include "server/Store.h"
#include "server/halloween/SeasonalEvent.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using core::TalloryAction020;
using protocol::ChatReply;
using protocol::TalloryEnvelope020;
using testing_support::Fetch;
using testing_support::ServerTest;

class SettlementTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        game->Clock().Set(1'790'000'000);
        const auto registered = Register("Mira", "mira@example.org");
        token = registered.token;
        account = registered.profile ? registered.profile->id : 0;
    }
    // Edits the stored settlement directly, as the rules would have left it.
    void Edit(const std::function<void(core::GameState&)>& change) {
        ASSERT_EQ(Get("/tallory", token).status, 200);
        auto& db = game->Storage().Db();
        SQLite::Statement read(db, "SELECT state FROM settlements WHERE account = ?");
        read.bind(1, account);
        ASSERT_TRUE(read.executeStep());
        auto state = base::FromJson<core::GameState>(read.getColumn(0).getString());
        read.reset();
        change(state);
        SQLite::Statement write(db, "UPDATE settlements SET state = ? WHERE account = ?");
        write.bind(1, base::ToJson(state));
        write.bind(2, account);
        write.exec();
    }
    testing_support::LoopbackReply Act(TalloryAction020 action) {
        if (action.nonce.empty()) action.nonce = base::NewGuid();
        const std::string body = base::ToJson(action);
        return Fetch(api + "/tallory/action", &body, token);
    }
    TalloryEnvelope020 Envelope(const testing_support::LoopbackReply& reply) {
        return base::FromJson<TalloryEnvelope020>(reply.body);
    }
    std::string token;
    int account = 0;
};

TEST_F(SettlementTest, ANewAccountGetsAValidStateAtTheServersTime) {
    const auto reply = Get("/tallory", token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto envelope = Envelope(reply);
    ASSERT_TRUE(envelope.tallory && envelope.tallory->state);
    const auto& tallory = *envelope.tallory;
    EXPECT_TRUE(tallory.authority);
    EXPECT_EQ(tallory.revision, 1);
    EXPECT_EQ(tallory.now, 1'790'000'000);
    EXPECT_EQ(tallory.state->savedUtc, 1'790'000'000);
    EXPECT_EQ(tallory.state->clockVersion, 1);
    EXPECT_TRUE(core::SaveStore::Valid(*tallory.state));
    EXPECT_EQ(Envelope(Get("/tallory", token)).tallory->revision, 1) << "a read changes nothing";
}

TEST_F(SettlementTest, AGuildAddsUpItsKeepersTalloryPower) {
    const auto supplied = Envelope(Act({.kind = "tutorial", .advance = true})).tallory;
    ASSERT_TRUE(supplied && supplied->state);
    const int power = core::GameService(*supplied->state).TotalPower();
    ASSERT_GT(power, 0);
    const auto created = Post("/guild/create", {.name = "Moonwardens"}, token);
    ASSERT_EQ(created.status, 200) << created.body;
    const auto invite = base::FromJson<ChatReply>(created.body).profile->guild->invite;
    const auto preview = base::FromJson<ChatReply>(Get("/guild/preview?code=" + invite, token).body);
    ASSERT_TRUE(preview.publicGuild);
    EXPECT_EQ(preview.publicGuild->power, power);
}

TEST_F(SettlementTest, ActionsRunTheRulesOncePerNonceAndSurviveARestart) {
    ASSERT_EQ(Act({.kind = "tutorial", .advance = true}).status, 200);  // the welcome supplies
    const std::string nonce = base::NewGuid();
    const auto gathered = Act({.kind = "gather", .nonce = nonce, .target = "0-node-0"});
    ASSERT_EQ(gathered.status, 200) << gathered.body;
    const auto after = Envelope(gathered).tallory;
    EXPECT_EQ(after->revision, 3);
    EXPECT_GE(after->state->woodGathered, 30);
    const auto repeated = Envelope(Act({.kind = "gather", .nonce = nonce, .target = "0-node-0"})).tallory;
    EXPECT_EQ(repeated->revision, 3) << "a repeated nonce changes nothing";
    EXPECT_EQ(repeated->state->wallet, after->state->wallet);

    game->Stop();
    Start();
    const auto restarted = Envelope(Get("/tallory", token)).tallory;
    EXPECT_EQ(restarted->revision, 3);
    EXPECT_EQ(restarted->state->woodGathered, after->state->woodGathered);
}

TEST_F(SettlementTest, AnActionIsWorkedOutAgainWhenWhatItReadChangesBeforeItIsStored) {
    ASSERT_EQ(Act({.kind = "tutorial", .advance = true}).status, 200);
    const std::string repeatedNonce = base::NewGuid();
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        std::string nonce;
    } cases[] = {
        // stored by hand under the same revision: only the stored text tells
        {"the settlement", [&] { Edit([](core::GameState& state) { state.wallet[0] = 4321; }); }, {}},
        // another request with the same nonce is stored first
        {"the nonce", [&] { EXPECT_EQ(Act({.kind = "selectFormation", .nonce = repeatedNonce, .index = 0}).status, 200); },
         repeatedNonce},
    };
    for (const auto& c : cases) {
        const int before = Envelope(Get("/tallory", token)).tallory->revision;
        std::atomic<bool> busy{false};
        game->SettlementBook().workedOut = [&](int) {
            if (busy.exchange(true)) return;
            c.meanwhile();
        };
        const auto reply = Act({.kind = "selectFormation", .nonce = c.nonce, .index = 0});
        game->SettlementBook().workedOut = nullptr;
        ASSERT_EQ(reply.status, 200) << c.name << " " << reply.body;
        const auto stored = Envelope(Get("/tallory", token)).tallory;
        EXPECT_EQ(Envelope(reply).tallory->revision, stored->revision) << c.name;
        EXPECT_EQ(stored->state->wallet[0], 4321) << c.name << ": the change made meanwhile is kept";
        EXPECT_EQ(stored->revision, before + 1) << c.name << ": one action stored, once";
    }
}

// An action's nonce is a repeat while it is within the settlement's newest revisions; every so many revisions the
// older ones go, so that a stream of actions leaves a bounded number of rows.
TEST_F(SettlementTest, ANonceStaysARepeatWithinTheNewestRevisionsAndOlderOnesGo) {
    using server::Settlements;
    ASSERT_EQ(Act({.kind = "tutorial", .advance = true}).status, 200);
    const std::string old = base::NewGuid(), recent = base::NewGuid();
    ASSERT_EQ(Act({.kind = "selectFormation", .nonce = old, .index = 0}).status, 200);
    ASSERT_EQ(Act({.kind = "selectFormation", .nonce = recent, .index = 0}).status, 200);
    // As if many actions had run since: the next one stores a revision at which the older nonces are let go.
    const int next = 2 * Settlements::kNonceRevisions;
    static_assert(2 * Settlements::kNonceRevisions % Settlements::kNonceSweepEvery == 0);
    const auto rows = [&] {
        return game->Storage().Read([&](SQLite::Database& db) {
            return db.execAndGet("SELECT COUNT(*) FROM settlement_actions WHERE account = " + std::to_string(account))
                .getInt();
        });
    };
    ASSERT_EQ(rows(), 3);
    {
        auto& db = game->Storage().Db();
        SQLite::Statement shift(db, "UPDATE settlement_actions SET revision = ? WHERE nonce = ?");
        SQLite::bind(shift, next - Settlements::kNonceRevisions, old);
        shift.exec();
        shift.reset();
        SQLite::bind(shift, next - Settlements::kNonceRevisions + 1, recent);
        shift.exec();
        db.exec("UPDATE settlements SET revision = " + std::to_string(next - 1));
    }
    const auto swept = Envelope(Act({.kind = "selectFormation", .index = 0})).tallory;
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept->revision, next);
    EXPECT_EQ(rows(), 2) << "the tutorial's and the oldest nonce went; the newest two stay";
    const auto repeated = Envelope(Act({.kind = "selectFormation", .nonce = recent, .index = 0})).tallory;
    EXPECT_EQ(repeated->revision, next) << "a nonce within the newest revisions is still a repeat";
    const auto again = Envelope(Act({.kind = "selectFormation", .nonce = old, .index = 0})).tallory;
    EXPECT_EQ(again->revision, next + 1) << "a nonce that went is an action again";
}

// A database from before the settlement rows carried a version keeps its settlements and the nonces of their
// actions, and a change stored by hand afterwards is still seen by an action worked out before it.
TEST_F(SettlementTest, AnOlderDatabaseKeepsItsSettlementsAndTheirNonces) {
    ASSERT_EQ(Act({.kind = "tutorial", .advance = true}).status, 200);
    const std::string nonce = base::NewGuid();
    const auto gathered = Envelope(Act({.kind = "gather", .nonce = nonce, .target = "0-node-0"})).tallory;
    ASSERT_TRUE(gathered && gathered->state);
    const auto& steps = server::Store::Schema();
    const auto versioned = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
        return step.find("settlement_versioned") != std::string::npos;
    });
    ASSERT_NE(versioned, steps.end());
    game.reset();
    {
        SQLite::Database db((folder / "quillmoor.db").string(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER settlement_versioned;"
                "CREATE TEMP TABLE settlements_now AS SELECT account, revision, manor, power, state FROM settlements;"
                "DROP TABLE settlements;"
                "CREATE TABLE settlements (account INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE, "
                "revision INTEGER NOT NULL, manor INTEGER NOT NULL DEFAULT 1, power INTEGER NOT NULL DEFAULT 0, "
                "state TEXT NOT NULL);"
                "INSERT INTO settlements SELECT * FROM settlements_now;"
                "CREATE TEMP TABLE actions_now AS SELECT account, nonce, revision FROM settlement_actions;"
                "DROP TABLE settlement_actions;"
                "CREATE TABLE settlement_actions (account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE "
                "CASCADE, nonce TEXT NOT NULL, revision INTEGER NOT NULL, PRIMARY KEY (account, nonce));"
                "INSERT INTO settlement_actions SELECT * FROM actions_now;"
                "PRAGMA user_version = " + std::to_string(versioned - steps.begin()));
    }
    Start();
    game->Clock().Set(1'790'000'000);
    const auto repeated = Envelope(Act({.kind = "gather", .nonce = nonce, .target = "0-node-0"})).tallory;
    EXPECT_EQ(repeated->revision, gathered->revision) << "a nonce from before the upgrade is still a repeat";
    EXPECT_EQ(repeated->state->wallet, gathered->state->wallet);
    std::atomic<bool> busy{false};
    game->SettlementBook().workedOut = [&](int) {
        if (!busy.exchange(true)) Edit([](core::GameState& state) { state.wallet[0] = 4321; });
    };
    const auto selected = Act({.kind = "selectFormation", .index = 0});
    game->SettlementBook().workedOut = nullptr;
    ASSERT_EQ(selected.status, 200) << selected.body;
    const auto stored = Envelope(Get("/tallory", token)).tallory;
    EXPECT_EQ(stored->revision, gathered->revision + 1);
    EXPECT_EQ(stored->state->wallet[0], 4321) << "the change stored by hand is kept";
}

// After an action the server keeps the settlement it stored as parsed, for the next request; a server that reads
// the stored text afresh must answer the same state.
TEST_F(SettlementTest, ASettlementKeptAfterAnActionReadsTheSameAsItsStoredText) {
    ASSERT_EQ(Act({.kind = "tutorial", .advance = true}).status, 200);  // made by this action: not kept
    ASSERT_EQ(Act({.kind = "gather", .target = "0-node-0"}).status, 200);
    ASSERT_EQ(Act({.kind = "selectFormation", .index = 0}).status, 200);
    const auto kept = Get("/tallory", token);
    ASSERT_EQ(kept.status, 200) << kept.body;
    game->Stop();
    Start();
    game->Clock().Set(1'790'000'000);
    const auto read = Get("/tallory", token);
    ASSERT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(kept.body, read.body);
}

// Each action writes only the parts of the settlement that it changed and copies the rest from the text it stored
// last. Over a run of actions of many kinds, while time passes and while the row is also stored by another path,
// the stored text must be the whole write of the state the rules left, and the reply's state that state as a reply
// writes it.
TEST_F(SettlementTest, EveryStoredSettlementAndReplyReadAsAWholeWriteOfTheStateTheRulesLeft) {
    std::mutex mutex;
    std::string whole, shown;
    auto& book = game->SettlementBook();
    book.observer = [&, chained = book.observer](SQLite::Database& db, int id, const TalloryAction020& action,
                                                 const server::Settlements::Totals& before,
                                                 const core::GameState& after, double now) {
        if (chained) chained(db, id, action, before, after, now);
        const std::lock_guard lock(mutex);
        whole = base::ToJson(after);
        shown = base::ToJson(after, {.absent = base::JsonAbsent::Omit});
    };
    const auto stored = [&] {
        SQLite::Statement read(game->Storage().Db(), "SELECT state FROM settlements WHERE account = ?");
        read.bind(1, account);
        return read.executeStep() ? read.getColumn(0).getString() : std::string();
    };
    Edit([](core::GameState& state) {
        for (int i = 0; i < 4; ++i) state.wallet[static_cast<std::size_t>(i)] = 50000;
    });
    testing_support::LoopbackReply last;
    const auto act = [&](TalloryAction020 action) { return [&, action] { last = Act(action); }; };
    const std::function<void()> steps[] = {
        act({.kind = "tutorial", .advance = true}),
        act({.kind = "gather", .target = "0-node-0"}),
        act({.kind = "selectFormation", .index = 0}),
        act({.kind = "build", .index = core::Building::LumberWorkshop}),
        [&] { game->Clock().Set(game->Clock().Now() + 45); },
        act({.kind = "tutorial", .advance = true}),
        act({.kind = "gather", .target = "0-node-1"}),
        [&] { Edit([](core::GameState& state) { state.xp += 11; }); },
        act({.kind = "selectFormation", .index = 0}),
        [&] { game->Clock().Set(game->Clock().Now() + 4000); },
        act({.kind = "build", .index = core::Building::LumberWorkshop}),
        act({.kind = "gardenLayout", .index = 0, .value = 0}),
        act({.kind = "selectFormation", .index = 0}),
        [&] { game->Clock().Set(game->Clock().Now() + 7); },
    };
    int answered = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            {
                const std::lock_guard lock(mutex);
                whole.clear();
            }
            steps[i]();
            const std::lock_guard lock(mutex);
            if (whole.empty()) continue;  // refused, or no action
            ++answered;
            ASSERT_EQ(last.status, 200) << last.body;
            EXPECT_EQ(stored(), whole) << "round " << round << ", step " << i;
            EXPECT_NE(last.body.find("\"state\":" + shown + ","), std::string::npos)
                << "round " << round << ", step " << i;
        }
    }
    EXPECT_GE(answered, 12);
}

// A read of a row that the last read of it saw answers from that reply with what time changes written anew. At
// every moment it must read byte for byte as a server that writes the whole settlement: while production grows,
// when a construction completes as it is read, after an action and after the row is stored by another path.
TEST_F(SettlementTest, ARepeatedReadAnswersAsAServerThatWritesTheWholeSettlement) {
    Edit([](core::GameState& state) {
        for (int i = 0; i < 4; ++i) state.wallet[static_cast<std::size_t>(i)] = 20000;
    });
    const auto started = Act({.kind = "build", .index = core::Building::LumberWorkshop});
    ASSERT_EQ(started.status, 200) << started.body;
    const double begun = game->Clock().Now();
    const double finish =
        Envelope(started).tallory->state->buildings[static_cast<std::size_t>(core::Building::LumberWorkshop)].finish;
    ASSERT_GT(finish, begun + 1);
    const auto nothing = [] {};
    const std::pair<std::function<void()>, double> steps[] = {
        {nothing, begun + 0.25},
        {nothing, (begun + finish) / 2},
        {nothing, finish + 0.125},
        {nothing, finish + 7200},
        {[&] { ASSERT_EQ(Act({.kind = "selectFormation", .index = 0}).status, 200); }, finish + 7300},
        {nothing, finish + 7301},
        {[&] { Edit([](core::GameState& state) { state.wallet[0] = 4321; }); }, finish + 7400},
    };
    for (const auto& [change, at] : steps) {
        change();
        game->Clock().Set(at);
        const auto read = Get("/tallory", token);
        ASSERT_EQ(read.status, 200) << read.body;
        game->Stop();
        Start();
        game->Clock().Set(at);
        const auto whole = Get("/tallory", token);
        EXPECT_EQ(read.body, whole.body) << "at " << at - begun << " s";
    }
    EXPECT_EQ(Envelope(Get("/tallory", token)).tallory->state->wallet[0], 4321);
}

TEST_F(SettlementTest, ConcurrentActionsOfOneKeeperAreEachStoredOnceUnderARevisionOfTheirOwn) {
    ASSERT_EQ(Get("/tallory", token).status, 200);
    constexpr int kThreads = 8, kEach = 6;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                if (Act({.kind = "selectFormation", .index = 0}).status != 200) ++failures[t];
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(std::count(failures.begin(), failures.end(), 0), kThreads);
    EXPECT_EQ(Envelope(Get("/tallory", token)).tallory->revision, 1 + kThreads * kEach);
    SQLite::Statement kept(game->Storage().Db(), "SELECT revision FROM settlement_actions WHERE account = ?");
    kept.bind(1, account);
    std::set<int> revisions;
    while (kept.executeStep()) revisions.insert(kept.getColumn(0).getInt());
    EXPECT_EQ(revisions.size(), static_cast<std::size_t>(kThreads * kEach)) << "no two actions share a revision";
}

TEST_F(SettlementTest, RefusalsAre4xxWithAReasonAndChangeNothing) {
    const struct {
        TalloryAction020 action;
        long status;
    } cases[] = {
        {{.kind = "gather", .target = "0-node-0"}, 200},
        {{.kind = "gather", .target = "0-node-0"}, 409},  // once ever
        {{.kind = "gather", .target = "5-node-0"}, 409},  // not the current zone
        {{.kind = "gather", .target = "../etc"}, 409},
        {{.kind = "build", .index = 999}, 409},
        {{.kind = "build", .index = -7}, 409},
        {{.kind = "recruit", .index = 44}, 409},
        {{.kind = "place", .index = 1, .x = 1e30f, .z = 0}, 409},
        {{.kind = "moveGarden", .target = "{not json", .index = 0}, 409},
        {{.kind = "gardenLayout"}, 409},
        {{.kind = "fly"}, 409},
    };
    for (const auto& c : cases) {
        const auto reply = Act(c.action);
        EXPECT_EQ(reply.status, c.status) << c.action.kind << " " << reply.body;
        if (c.status != 200) EXPECT_FALSE(Envelope(reply).error.empty()) << reply.body;
    }
    EXPECT_EQ(Envelope(Get("/tallory", token)).tallory->revision, 2);
    const std::string empty;
    EXPECT_EQ(Fetch(api + "/tallory/action", &empty, token).status, 400);
    const std::string noNonce = R"({"kind":"build","index":1})";
    EXPECT_EQ(Fetch(api + "/tallory/action", &noNonce, token).status, 400);
    const std::string wrongType = R"({"kind":"build","index":"1","nonce":"abc"})";
    EXPECT_EQ(Fetch(api + "/tallory/action", &wrongType, token).status, 400);
}

TEST_F(SettlementTest, AStoredLayoutIsAppliedAndChargedByTheServer) {
    Edit([](core::GameState& state) { state.wallet[0] = 1000; });
    const int price = core::GameService::GardenLayoutPrice(0);
    const auto applied = Act({.kind = "gardenLayout", .index = 0, .value = price});
    ASSERT_EQ(applied.status, 200) << applied.body;
    const auto envelope = Envelope(applied);
    const auto& state = *envelope.tallory->state;
    EXPECT_EQ(state.wallet[0], 1000 - price);
    const auto [group, spot] = core::GameService::GardenLayoutSpots(0).front();
    EXPECT_TRUE(std::any_of(state.garden.begin(), state.garden.end(), [&](const core::GardenPtr& item) {
        return item->x == spot.x && item->z == spot.z &&
               core::GameService::GardenGroups[static_cast<std::size_t>(item->kind)] == group;
    }));
    const struct {
        TalloryAction020 action;
        std::string error;
    } refusals[] = {
        {{.kind = "gardenLayout", .index = 0, .value = price}, "Your decorations already follow this layout."},
        {{.kind = "gardenLayout", .index = 2, .value = 1}, "The layout's price has changed. Look again."},
        {{.kind = "gardenLayout", .index = 2, .value = core::GameService::GardenLayoutPrice(2)},
         "Not enough supplies: 1800 Crowns"},
    };
    for (const auto& refusal : refusals) {
        const auto reply = Act(refusal.action);
        EXPECT_EQ(reply.status, 409) << reply.body;
        EXPECT_EQ(Envelope(reply).error, refusal.error);
    }
    EXPECT_EQ(Envelope(Get("/tallory", token)).tallory->state->wallet[0], 1000 - price);
}

TEST_F(SettlementTest, AHomeBattleIsDecidedByTheSimulatorAndReturnedForReplay) {
    const auto reply = Act({.kind = "battle", .target = "0-enemy-0"});
    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto envelope = Envelope(reply);
    ASSERT_TRUE(envelope.result && envelope.result->battle);
    const auto& battle = *envelope.result->battle;
    EXPECT_GE(battle.units.size(), 6u);
    EXPECT_LE(battle.units.size(), 30u);
    EXPECT_TRUE(battle.win) << "the starters win the home fights";
    EXPECT_EQ(envelope.tallory->state->kills, 1);
    EXPECT_EQ(Act({.kind = "battle", .target = "0-enemy-0"}).status, 409) << "the enemy respawns later";
    EXPECT_EQ(Act({.kind = "battle", .target = "0-enemy-3"}).status, 409) << "two enemies at home";
}

// The event's tasks count what each action changed: the wallet by a gathering, the kills by a battle. The
// settlement before an action is the stored one, so totals changed in between by another path count nothing.
TEST_F(SettlementTest, TheEventCountsWhatEachActionChangedFromTheStoredSettlement) {
    game->SetEventWindow(server::EventWindow::Parse("2026-09-01,2026-10-01"));
    Edit([](core::GameState& state) {
        state.voyagesCompleted = 3;
        state.kills = 4;
    });
    std::map<std::string, long long> expected;
    const auto act = [&](TalloryAction020 action) {
        const auto before = *Envelope(Get("/tallory", token)).tallory->state;
        const auto reply = Act(action);
        ASSERT_EQ(reply.status, 200) << reply.body;
        const auto envelope = Envelope(reply);
        const auto& after = *envelope.tallory->state;
        static constexpr const char* kResources[] = {"crowns", "timber", "stone", "food"};
        if (action.kind == "gather")
            for (std::size_t r = 0; r < std::size(kResources); ++r)
                if (after.wallet[r] > before.wallet[r]) expected[kResources[r]] += after.wallet[r] - before.wallet[r];
        if (action.kind == "battle" && after.kills > before.kills) expected["kills"] += after.kills - before.kills;
    };
    act({.kind = "gather", .target = "0-node-0"});
    act({.kind = "battle", .target = "0-enemy-0"});
    // Changed outside the actions, after the kept settlement of the last one: the next action starts from these.
    Edit([](core::GameState& state) {
        state.voyagesCompleted = 9;
        state.kills = 20;
        state.wallet[1] += 500;
    });
    act({.kind = "gather", .target = "0-node-1"});
    act({.kind = "battle", .target = "0-enemy-1"});
    ASSERT_TRUE(expected.contains("kills"));
    ASSERT_GT(expected.size(), 1u) << "a gathering that filled the wallet";

    std::map<std::string, long long> counted;
    SQLite::Statement progress(game->Storage().Db(), "SELECT metric, amount FROM event_progress WHERE account = ?");
    progress.bind(1, account);
    while (progress.executeStep()) counted[progress.getColumn(0).getString()] = progress.getColumn(1).getInt64();
    EXPECT_EQ(counted, expected);
}

TEST_F(SettlementTest, TheGuildLessonCountsRealMembershipOnly) {
    // The guide's last lesson, its earlier lessons claimed.
    auto state = *Envelope(Get("/tallory", token)).tallory->state;
    state.tutorialStep018 = 9;
    state.quest = 9;
    state.tutorialClaims018 = (1 << 9) - 1;
    SQLite::Statement write(game->Storage().Db(), "UPDATE settlements SET state = ?");
    write.bind(1, base::ToJson(state));
    write.exec();
    const auto claim = [&] { return Act({.kind = "tutorial", .advance = true}); };

    const auto alone = claim();
    EXPECT_EQ(alone.status, 409) << alone.body;
    const auto owen = Register("Owen", "owen@example.org");
    const auto guild = base::FromJson<ChatReply>(Post("/guild/create", {.name = "Moonwardens"}, owen.token).body);
    ASSERT_EQ(Post("/guild/settings", {.name = "Moonwardens", .tag = "MOON", .language = "English", .minimum = 1, .approval = true},
                   owen.token)
                  .status,
              200);
    ASSERT_TRUE(base::FromJson<ChatReply>(Post("/guild/join", {.code = guild.profile->guild->invite}, token).body).pending);
    EXPECT_EQ(claim().status, 409) << "an application is not membership";

    const int mira = base::FromJson<ChatReply>(Get("/profile", token).body).profile->id;
    ASSERT_EQ(Post("/guild/request", {.player = mira, .accept = true}, owen.token).status, 200);
    const auto joined = claim();
    ASSERT_EQ(joined.status, 200) << joined.body;
    EXPECT_EQ(Envelope(joined).tallory->state->tutorialStep018, 10);
}

}  // namespace

namespace {

TEST_F(SettlementTest, AFinishedConstructionIsAnUpdateDatedWhenItFinishedAndOpensItsBuilding) {
    Edit([](core::GameState& state) {
        for (int i = 0; i < 4; ++i) state.wallet[static_cast<std::size_t>(i)] = 20000;
    });
    const int lumber = core::Building::LumberWorkshop;
    const auto started = Act({.kind = "build", .index = lumber});
    ASSERT_EQ(started.status, 200) << started.body;
    const auto building = Envelope(started).tallory->state->buildings[static_cast<std::size_t>(lumber)];
    ASSERT_GT(building.finish, game->Clock().Now());
    const double finish = building.finish;
    const int target = building.target;
    const auto updates = [&] {
        const auto live = Get("/live", token);
        EXPECT_EQ(live.status, 200) << live.body;
        return base::FromJson<protocol::CommunityReply>(live.body).notifications.value_or(
            std::vector<protocol::TalloryNotification>{});
    };
    EXPECT_TRUE(updates().empty());

    game->Clock().Set(finish + 3600);  // nothing looked at the settlement meanwhile
    const auto done = updates();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].kind, "building");
    EXPECT_EQ(done[0].title, "Construction complete");
    EXPECT_EQ(done[0].body, target == 1 ? "Your Lumber Workshop is built." : "Your Lumber Workshop upgrade is ready.");
    EXPECT_EQ(done[0].route, "Building:" + std::to_string(lumber));
    EXPECT_EQ(done[0].created, finish);
    game->Storage().Write([&](SQLite::Database& db) {
        game->SettlementBook().RunRules(db, account, game->Clock().Now(), [](core::GameService&) { return true; });
    });
    EXPECT_EQ(updates().size(), 1u) << "a settlement saved after the construction finished announces nothing more";
}

}  // namespace
