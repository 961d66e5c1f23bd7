#include "base/Crypto.h"
#include "base/Files.h"
#include "server/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace server {
namespace {

class StoreTest : public ::testing::Test {
protected:
    void TearDown() override { base::files::DeleteTree(folder); }
    std::string File() const {
        base::files::MakeFolders(folder);
        return (folder / "store.db").string();
    }
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("quillmoor-store-" + base::NewGuid());
};

// Each writer returns only after a sync that began once its commit was made, and writers that commit while the log
// is being synced share the next sync instead of waiting for one each.
TEST_F(StoreTest, WritesReturnAfterASyncThatCoversThemAndShareSyncs) {
    std::atomic<long long> rowsAtLastSync{0};
    std::atomic<int> syncs{0};
    Store* store = nullptr;
    Store opened(File(), [&](const std::string& log) {
        EXPECT_EQ(log, File() + "-wal");
        if (store) {
            SQLite::Statement count(store->Db(), "SELECT COUNT(*) FROM probe");
            if (count.executeStep()) rowsAtLastSync = std::max<long long>(rowsAtLastSync, count.getColumn(0).getInt64());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++syncs;
    });
    opened.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY, writer INTEGER)"); });
    store = &opened;
    syncs = 0;

    constexpr int kThreads = 12, kWrites = 15;
    std::atomic<int> uncovered{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                const long long row = opened.Write([&](SQLite::Database& db) {
                    SQLite::Statement insert(db, "INSERT INTO probe (writer) VALUES (?)");
                    insert.bind(1, t);
                    insert.exec();
                    return db.getLastInsertRowid();
                });
                if (rowsAtLastSync < row) ++uncovered;
            }
        });
    for (auto& writer : writers) writer.join();

    EXPECT_EQ(uncovered, 0);
    EXPECT_GE(syncs, 1);
    EXPECT_LT(syncs, kThreads * kWrites / 2);
    SQLite::Statement count(opened.Db(), "SELECT COUNT(*) FROM probe");
    ASSERT_TRUE(count.executeStep());
    EXPECT_EQ(count.getColumn(0).getInt(), kThreads * kWrites);
}

// Writes that arrive while another one runs commit together after it, each under a savepoint of its own: one that
// throws undoes only its own rows, and the others' rows are stored, counted as writes and share a sync.
TEST_F(StoreTest, WritesThatArriveTogetherCommitTogetherAndAFailedOneUndoesOnlyItsOwn) {
    std::atomic<int> syncs{0};
    const Store store(File(), [&](const std::string&) { ++syncs; });
    store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY, writer INTEGER)"); });
    const auto insert = [](SQLite::Database& db, int writer) {
        SQLite::Statement row(db, "INSERT INTO probe (writer) VALUES (?)");
        row.bind(1, writer);
        row.exec();
    };
    std::atomic<bool> running{false}, release{false};
    std::thread first([&] {
        store.Write([&](SQLite::Database& db) {
            insert(db, -1);
            running = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
    while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto syncsBefore = syncs.load();
    const auto commitsBefore = store.Commits();

    constexpr int kThreads = 12;
    const auto refuses = [](int writer) { return writer % 3 == 1; };
    std::atomic<int> refused{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            try {
                store.Write([&](SQLite::Database& db) {
                    insert(db, t);
                    insert(db, t);
                    if (refuses(t)) throw std::runtime_error("refused");
                });
            } catch (const std::runtime_error&) {
                ++refused;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // they queue behind the first
    release = true;
    first.join();
    for (auto& writer : writers) writer.join();

    int refusing = 0;
    for (int t = 0; t < kThreads; ++t) refusing += refuses(t) ? 1 : 0;
    EXPECT_EQ(refused, refusing);
    for (int t = -1; t < kThreads; ++t) {
        SQLite::Statement rows(store.Db(), "SELECT COUNT(*) FROM probe WHERE writer = ?");
        rows.bind(1, t);
        ASSERT_TRUE(rows.executeStep());
        EXPECT_EQ(rows.getColumn(0).getInt(), t < 0 ? 1 : refuses(t) ? 0 : 2) << "writer " << t;
    }
    EXPECT_EQ(store.Commits() - commitsBefore, static_cast<std::uint64_t>(1 + kThreads - refusing));
    // How many groups they form depends on how soon each thread queued and on the group's time limit, so the test
    // asks only that commits shared syncs.
    EXPECT_LT(static_cast<std::uint64_t>(syncs - syncsBefore), store.Commits() - commitsBefore)
        << "the writes that waited shared their commits' syncs";
}

// A failed sync fails the write that waited for it; the next write syncs again, and what was committed is kept.
TEST_F(StoreTest, AFailedSyncFailsItsWriteAndTheNextWriteSyncsAgain) {
    bool fail = false;
    int syncs = 0;
    Store store(File(), [&](const std::string&) {
        ++syncs;
        if (fail) throw std::runtime_error("disk gone");
    });
    store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY)"); });
    fail = true;
    EXPECT_THROW(store.Write([](SQLite::Database& db) { db.exec("INSERT INTO probe DEFAULT VALUES"); }),
                 std::runtime_error);
    fail = false;
    const int before = syncs;
    store.Write([](SQLite::Database& db) { db.exec("INSERT INTO probe DEFAULT VALUES"); });
    EXPECT_EQ(syncs, before + 1);
    EXPECT_EQ(store.Db().execAndGet("SELECT COUNT(*) FROM probe").getInt(), 2);
}

// Under a deferral a write returns at its commit, while its sync is still to come; WhenDurable answers once a sync
// that covers the commit has ended (at once when one has), and hands on what a failed sync threw. A write that
// changes nothing needs the commits it may have read.
TEST_F(StoreTest, UnderADeferralAWriteReturnsAtItsCommitAndWhenDurableWaitsForItsSync) {
    std::atomic<bool> gate{true}, fail{false};
    std::atomic<int> syncs{0};
    Store store(File(), [&](const std::string&) {
        while (!gate) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++syncs;
        if (fail) throw std::runtime_error("disk gone");
    });
    store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY)"); });

    gate = false;
    const int syncsBefore = syncs;
    std::uint64_t commit = 0, read = 0;
    {
        const Store::Deferral deferral(store);
        EXPECT_EQ(deferral.Needed(), 0u);
        store.Write([](SQLite::Database& db) { db.exec("INSERT INTO probe DEFAULT VALUES"); });
        commit = deferral.Needed();
        EXPECT_GT(commit, 0u);
        EXPECT_EQ(syncs, syncsBefore) << "the write returned before its sync";
    }
    {
        const Store::Deferral deferral(store);
        store.Write([](SQLite::Database& db) { db.execAndGet("SELECT COUNT(*) FROM probe"); });
        read = deferral.Needed();
    }
    EXPECT_EQ(read, commit) << "what the unchanged write read must be on disk before its reply";
    std::atomic<int> answered{0};
    std::exception_ptr outcome = std::make_exception_ptr(0);
    store.WhenDurable(commit, [&](std::exception_ptr failure) {
        outcome = failure;
        ++answered;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(answered, 0) << "answered before its sync";
    gate = true;
    for (int i = 0; i < 2000 && answered == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(answered, 1);
    EXPECT_FALSE(outcome);
    EXPECT_GT(syncs, syncsBefore);

    const auto caller = std::this_thread::get_id();
    std::thread::id answeredOn;
    store.WhenDurable(commit, [&](std::exception_ptr) { answeredOn = std::this_thread::get_id(); });
    EXPECT_EQ(answeredOn, caller) << "a commit on disk already is answered at once";

    fail = true;
    {
        const Store::Deferral deferral(store);
        store.Write([](SQLite::Database& db) { db.exec("INSERT INTO probe DEFAULT VALUES"); });
        commit = deferral.Needed();
    }
    std::atomic<bool> failed{false}, done{false};
    store.WhenDurable(commit, [&](std::exception_ptr failure) {
        failed = failure != nullptr;
        done = true;
    });
    for (int i = 0; i < 2000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(failed);
    fail = false;
    store.Write([](SQLite::Database& db) { db.exec("INSERT INTO probe DEFAULT VALUES"); });
    EXPECT_EQ(store.Db().execAndGet("SELECT COUNT(*) FROM probe").getInt(), 3);
}

// A posted write returns before it runs; what the deferral holds answers once it has run and its commit is on disk,
// or with its failure when it threw, which undoes only its own rows. Without a deferral a post is a write.
TEST_F(StoreTest, APostedWriteRunsAfterItReturnsAndItsHoldAnswersOnceItIsOnDisk) {
    std::atomic<int> syncs{0};
    Store store(File(), [&](const std::string&) { ++syncs; });
    store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY, writer INTEGER)"); });
    const auto rows = [&] { return store.Db().execAndGet("SELECT COUNT(*) FROM probe").getInt(); };
    std::atomic<bool> running{false}, release{false};
    std::thread first([&] {
        store.Write([&](SQLite::Database& db) {
            db.exec("INSERT INTO probe (writer) VALUES (0)");
            running = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
    while (!running) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    struct Answer {
        std::atomic<bool> done{false};
        bool ran = false;
        std::exception_ptr failure;
        int syncsThen = 0;
    };
    Answer stored, refused;
    const auto post = [&](Answer& answer, bool fails) {
        const Store::Deferral deferral(store);
        store.Post([fails](SQLite::Database& db) {
            db.exec("INSERT INTO probe (writer) VALUES (1)");
            if (fails) throw std::runtime_error("refused");
        });
        store.WhenDurable(deferral.Take(), [&answer, &syncs](std::exception_ptr failure, bool ran) {
            answer.failure = failure;
            answer.ran = ran;
            answer.syncsThen = syncs;
            answer.done = true;
        });
    };
    const int syncsBefore = syncs;
    post(stored, false);
    post(refused, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(stored.done) << "answered before the posted write ran";
    EXPECT_FALSE(refused.done);
    release = true;
    first.join();
    for (int i = 0; i < 2000 && !(stored.done && refused.done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(stored.done && refused.done);
    EXPECT_TRUE(stored.ran);
    EXPECT_FALSE(stored.failure);
    EXPECT_GT(stored.syncsThen, syncsBefore) << "answered before a sync";
    EXPECT_FALSE(refused.ran);
    EXPECT_TRUE(refused.failure);
    EXPECT_EQ(rows(), 2) << "the first write's row and the stored post's; the refused post's row is undone";

    store.Post([](SQLite::Database& db) { db.exec("INSERT INTO probe (writer) VALUES (2)"); });
    EXPECT_EQ(rows(), 3) << "without a deferral the post has run when it returns";
}

// The default sync reaches a real log file: a write on a fresh store succeeds and a second store on the same file
// reads it.
TEST_F(StoreTest, TheDefaultSyncFlushesTheLogOfARealFile) {
    {
        Store store(File());
        store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY)"); });
        store.Write([](SQLite::Database& db) { db.exec("INSERT INTO probe DEFAULT VALUES"); });
    }
    Store reopened(File());
    EXPECT_EQ(reopened.Db().execAndGet("SELECT COUNT(*) FROM probe").getInt(), 1);
}

// A closed store lets go of its files on a thread that outlives it as soon as that thread asks for another
// connection, so a process that opens store after store (a restarted server, a test program) keeps no file of the
// old ones open.
TEST_F(StoreTest, AThreadThatOutlivesAStoreClosesItsConnectionToIt) {
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const std::string lastFile = File();
    const auto before = openFiles();
    for (int i = 0; i < 20; ++i) {
        const Store store((folder / ("store-" + std::to_string(i) + ".db")).string());
        store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY)"); });
    }
    const Store last(lastFile);  // opening it closes this thread's connections to the twenty before it
    EXPECT_LE(openFiles(), before + 3) << "the database, its log and its shared memory file of the last store";
}

// A kept statement serves one caller at a time and lets go of its read when its handle goes: a statement left on a
// row would keep the connection on its old snapshot, so that it missed what other connections commit.
TEST_F(StoreTest, AKeptStatementServesOneCallerAtATimeAndHoldsNoReadOpen) {
    const Store store(File());
    store.Write([](SQLite::Database& db) {
        db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY); INSERT INTO probe VALUES (1), (2), (3)");
    });
    auto& db = store.Db();
    const std::string sql = "SELECT id FROM probe ORDER BY id";
    const SQLite::Statement* kept = nullptr;
    {
        auto outer = Store::Prepare(db, sql);
        ASSERT_TRUE(outer->executeStep());
        kept = &*outer;
        auto inner = Store::Prepare(db, sql);  // the same text while the first is on a row
        EXPECT_NE(&*inner, kept);
        ASSERT_TRUE(inner->executeStep());
        EXPECT_EQ(inner->getColumn(0).getInt(), 1);
        ASSERT_TRUE(outer->executeStep());
        EXPECT_EQ(outer->getColumn(0).getInt(), 2);
    }
    {
        auto again = Store::Prepare(db, sql);
        EXPECT_EQ(&*again, kept);
        ASSERT_TRUE(again->executeStep());  // left on its first row
    }
    std::thread([&] { store.Write([](SQLite::Database& w) { w.exec("INSERT INTO probe VALUES (4)"); }); }).join();
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM probe").getInt(), 4);
}

// Everything a read runs comes from one moment, also when another connection commits in between; inside a write it
// simply joins the write's transaction.
TEST_F(StoreTest, AReadSeesOneMomentAndJoinsAnOpenWrite) {
    const Store store(File());
    store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY)"); });
    const auto count = [](SQLite::Database& db) { return db.execAndGet("SELECT COUNT(*) FROM probe").getInt(); };
    const auto [first, second] = store.Read([&](SQLite::Database& db) {
        const int before = count(db);
        std::thread([&] { store.Write([](SQLite::Database& w) { w.exec("INSERT INTO probe DEFAULT VALUES"); }); })
            .join();
        return std::pair(before, count(db));
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(store.Read(count), 1);
    store.Write([&](SQLite::Database& db) {
        db.exec("INSERT INTO probe DEFAULT VALUES");
        EXPECT_EQ(store.Read(count), 2);
    });
}

// A read that finds nothing to store takes no turn and commits nothing; one that finds a timer due is refused its
// write at the first statement that would change the file, and runs again as a write, once. A refusal of another
// kind is the read's own and is not retried.
TEST_F(StoreTest, AReadWritesOnlyWhenItHasSomethingToStoreAndThenOnce) {
    const Store store(File());
    store.Write([](SQLite::Database& db) {
        db.exec("CREATE TABLE timers (id INTEGER PRIMARY KEY, due REAL NOT NULL, done INTEGER NOT NULL DEFAULT 0);"
                "INSERT INTO timers (id, due) VALUES (1, 10)");
    });
    int runs = 0;
    const auto settle = [&](double now) {
        return store.ReadOrWrite([&](SQLite::Database& db) {
            ++runs;
            if (db.execAndGet("SELECT done = 0 AND due <= " + std::to_string(now) + " FROM timers").getInt())
                db.exec("UPDATE timers SET done = 1");
            return db.execAndGet("SELECT done FROM timers").getInt();
        });
    };
    const auto commits = store.Commits();
    EXPECT_EQ(settle(5), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(store.Commits(), commits) << "nothing due: nothing written";
    EXPECT_EQ(settle(20), 1);
    EXPECT_EQ(runs, 3) << "the read, then the write";
    EXPECT_EQ(store.Commits(), commits + 1);
    EXPECT_EQ(settle(30), 1);
    EXPECT_EQ(runs, 4) << "settled once: later reads read";
    EXPECT_EQ(store.Commits(), commits + 1);
    EXPECT_THROW(store.ReadOrWrite([](SQLite::Database& db) { db.exec("SELECT * FROM missing"); }), SQLite::Exception);
    EXPECT_EQ(store.Write([](SQLite::Database& db) {
        db.exec("INSERT INTO timers (id, due) VALUES (2, 0)");
        return db.execAndGet("SELECT COUNT(*) FROM timers").getInt();
    }), 2) << "the connection writes again after a refused read";
}

// Looks beside the writer and writes alternate on a thread as requests do; neither makes the statements kept with the
// other's connection be prepared again.
TEST_F(StoreTest, LooksAndWritesKeepTheirStatementsPrepared) {
    const Store store(File());
    store.Write([](SQLite::Database& db) { db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY); INSERT INTO probe VALUES (1)"); });
    const std::string sql = "SELECT COUNT(*) FROM probe";
    const auto count = [&](SQLite::Database& db) {
        auto q = Store::Prepare(db, sql);
        q->executeStep();
        return q->getColumn(0).getInt();
    };
    const auto reprepared = [&](SQLite::Database& db) {
        int times = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db.getHandle(), nullptr); s; s = sqlite3_next_stmt(db.getHandle(), s))
            if (sql == sqlite3_sql(s)) times += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
        return times;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.Write(count), 1);
        EXPECT_EQ(store.ReadOrWrite(count), 1);
    }
    EXPECT_EQ(store.Write(reprepared), 0);
    EXPECT_EQ(store.ReadOrWrite(reprepared), 0);
}

// A look that stands on its row holds its connection's read snapshot. Once another connection has committed, a write
// begun from that snapshot would be refused at once ("database is locked"), so the store refuses every such write,
// naming the look, before it touches the file; a look that has ended leaves the write free to see the newer commit.
// A write begun inside a read is refused the same way.
TEST_F(StoreTest, AWriteIsRefusedWhileALookStandsOnItsRowAndSucceedsOnceItEnds) {
    const Store store(File());
    store.Write([](SQLite::Database& db) {
        db.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY); INSERT INTO probe VALUES (1)");
    });
    auto& db = store.Db();
    const auto commitElsewhere = [&] {
        std::thread([&] {
            store.Write([](SQLite::Database& w) { w.exec("INSERT INTO probe DEFAULT VALUES"); });
        }).join();
    };
    const auto insert = [](SQLite::Database& w) {
        w.exec("INSERT INTO probe DEFAULT VALUES");
        return w.execAndGet("SELECT COUNT(*) FROM probe").getInt();
    };
    const std::string sql = "SELECT id FROM probe ORDER BY id";
    int rows = 1;
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "a kept statement" : "a statement of its own");
        {
            auto prepared = Store::Prepare(db, sql);
            SQLite::Statement own(db, sql);
            SQLite::Statement& look = kept ? *prepared : own;
            ASSERT_TRUE(look.executeStep());
            commitElsewhere();
            ++rows;
            try {
                store.Write(insert);
                ADD_FAILURE() << "the write began from the look's snapshot";
            } catch (const std::logic_error& refused) {
                EXPECT_NE(std::string(refused.what()).find(sql), std::string::npos) << refused.what();
            }
        }
        commitElsewhere();
        rows += 2;
        EXPECT_EQ(store.Write(insert), rows) << "the write sees every commit made before it";
    }
    EXPECT_THROW(store.Read([&](SQLite::Database&) { return store.Write(insert); }), std::logic_error);
    EXPECT_EQ(store.Read([](SQLite::Database& r) { return r.execAndGet("SELECT COUNT(*) FROM probe").getInt(); }),
              rows);
}

// A nonce stays a repeat while it is among the newest of its account and kind; claiming more lets the oldest go,
// one kind and one account at a time. A database from before the nonces were numbered keeps its rows, in the order
// they were claimed.
TEST_F(StoreTest, ANonceIsARepeatWhileItIsAmongTheNewestOfItsKind) {
    const auto claim = [](const Store& store, int account, const std::string& kind, const std::string& nonce) {
        return store.Write([&](SQLite::Database& db) { return ClaimNonce(db, account, kind, nonce, 0); });
    };
    const auto rows = [](const Store& store, int account, const std::string& kind) {
        return store.Read([&](SQLite::Database& db) {
            SQLite::Statement q(db, "SELECT COUNT(*) FROM nonces WHERE account = ? AND kind = ?");
            q.bind(1, account);
            q.bind(2, kind);
            q.executeStep();
            return q.getColumn(0).getInt();
        });
    };
    const auto name = [](int i) { return "n" + std::to_string(i); };
    constexpr int kOlder = 40;
    {
        const Store store(File());
        for (int i = 0; i < kKeptNonces + kOlder; ++i) ASSERT_TRUE(claim(store, 1, "realm", name(i)));
        ASSERT_TRUE(claim(store, 1, "chat", "c"));
        ASSERT_TRUE(claim(store, 2, "realm", name(0)));
        EXPECT_EQ(rows(store, 1, "realm"), kKeptNonces);
        EXPECT_TRUE(claim(store, 1, "realm", name(kOlder - 1))) << "past the newest: claimed anew";
        for (const int i : {kOlder + 1, kOlder + kKeptNonces / 2, kOlder + kKeptNonces - 1})
            EXPECT_FALSE(claim(store, 1, "realm", name(i))) << i;
        EXPECT_FALSE(claim(store, 1, "chat", "c")) << "another kind keeps its own";
        EXPECT_FALSE(claim(store, 2, "realm", name(0))) << "another account keeps its own";
        EXPECT_EQ(rows(store, 1, "realm"), kKeptNonces);
    }
    // The same rows as an older database held them, numbered by nothing, with the newest 10 of another account
    // claimed in between.
    const auto& steps = Store::Schema();
    const auto numbered = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
        return step.find("nonces_order") != std::string::npos;
    });
    ASSERT_NE(numbered, steps.end());
    {
        SQLite::Database db(File(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM nonces; DROP INDEX nonces_order; ALTER TABLE nonces DROP COLUMN seq;");
        const auto old = [&](int account, int i) {
            db.exec("INSERT INTO nonces (account, kind, nonce, at) VALUES (" + std::to_string(account) + ", 'realm', '" +
                    name(i) + "', 0)");
        };
        for (int i = 0; i < kKeptNonces + kOlder; ++i) {
            old(1, i);
            if (i % 25 == 0) old(3, i);
        }
        db.exec("PRAGMA user_version = " + std::to_string(numbered - steps.begin()));
    }
    const Store store(File());
    EXPECT_EQ(rows(store, 1, "realm"), kKeptNonces + kOlder) << "the upgrade keeps every row";
    EXPECT_FALSE(claim(store, 1, "realm", name(0)));
    EXPECT_TRUE(claim(store, 1, "realm", "next"));
    EXPECT_EQ(rows(store, 1, "realm"), kKeptNonces);
    EXPECT_TRUE(claim(store, 1, "realm", name(kOlder))) << "the oldest went first";
    EXPECT_FALSE(claim(store, 1, "realm", name(kOlder + 2)));
    EXPECT_FALSE(claim(store, 1, "realm", name(kKeptNonces + kOlder - 1)));
    EXPECT_EQ(rows(store, 3, "realm"), 12);
}

}  // namespace
}  // namespace server
