#pragma once
// The server's storage: one SQLite file in WAL mode, connections of each thread for its reads, one writer thread
// with the one writing connection for every write, a versioned schema, and one transaction or savepoint a request.
// Every statement binds its parameters; the ones that every request runs are prepared once a connection and kept. A
// write returns only once its commit is on disk; writes that arrive together share a commit, and commits that end
// while the log is being synced share the next sync, so the disk's sync time is not paid once a request while many
// wait.

#include <SQLiteCpp/SQLiteCpp.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace server {

// A statement of this thread's connection that stays prepared for the next call with the same text. It is reset
// and its bindings cleared when the handle goes, so that it never holds a read snapshot open.
class Prepared {
public:
    Prepared(Prepared&& other) noexcept;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    Prepared& operator=(Prepared&&) = delete;
    ~Prepared();
    SQLite::Statement* operator->() const { return statement_; }
    SQLite::Statement& operator*() const { return *statement_; }

private:
    friend class Store;
    explicit Prepared(SQLite::Statement& kept, bool& inUse) : statement_(&kept), inUse_(&inUse) {}
    explicit Prepared(std::unique_ptr<SQLite::Statement> own) : statement_(own.get()), own_(std::move(own)) {}
    SQLite::Statement* statement_;
    bool* inUse_ = nullptr;  // the kept statement's flag; none for a statement made for this call alone
    std::unique_ptr<SQLite::Statement> own_;
};

class Store {
public:
    // A connection and the statements kept with it.
    struct Link;

    // Flushes the write-ahead log file named to the disk.
    using LogSync = std::function<void(const std::string& log)>;

    // Opens (creating) `file` and brings its schema up to date. Throws on failure.
    explicit Store(std::string file, LogSync syncLog = SyncLogFile);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // This thread's connection (on the writer's thread, inside a write: the writing connection).
    SQLite::Database& Db() const;

    // `sql` prepared on `db`, kept with a connection of a store for the next call. Give it fixed text only: a text
    // that carries values would fill the connection's list of kept statements. A statement that is still in use
    // (a caller asks for its own text again) or a connection of no store gets one made for this call alone.
    static Prepared Prepare(SQLite::Database& db, const std::string& sql);

    // Runs `work` inside one read transaction on this thread's connection, so that everything it reads comes from
    // one moment, and returns what it returns. Inside a transaction already open, `work` simply joins it.
    template <class F>
    auto Read(F&& work) const {
        const ReadTransaction transaction(Db());
        return work(transaction.db);
    }

    // Runs `work` as Read does, but on a connection that refuses to write; when `work` would write (a read that
    // finds a timer due and settles it), that look is abandoned and `work` runs again inside Write, once. A read
    // therefore takes the writers' turn only when it has something to store.
    template <class F>
    auto ReadOrWrite(F&& work) const {
        using Result = std::invoke_result_t<F&, SQLite::Database&>;
        if constexpr (std::is_void_v<Result>) {
            if (TryRead([&](SQLite::Database& db) { work(db); })) return;
        } else {
            std::optional<Result> result;
            if (TryRead([&](SQLite::Database& db) { result.emplace(work(db)); })) return std::move(*result);
        }
        return Write(work);
    }

    // Runs `work` inside one immediate transaction; commits when it returns, rolls back when it throws, and
    // returns once the commit is on disk. Writes run one at a time and in arrival order on the store's writer, a
    // thread with the one writing connection, so none waits in SQLite's sleeping retry loop and the connection's
    // cache of the file stays valid from one write to the next. The writes that arrive while one runs run next,
    // one after another inside one transaction, each under a savepoint of its own: a write that throws undoes
    // only what it did, and the others commit together and share a sync of the log. Every look of this thread
    // must have ended first: a write begun while a statement stands on a row, inside Read or inside another
    // write throws std::logic_error before it touches the file.
    template <class F>
    auto Write(F&& work) const {
        using Result = std::invoke_result_t<F&, SQLite::Database&>;
        if constexpr (std::is_void_v<Result>) {
            Submit([&](SQLite::Database& db) { work(db); });
        } else {
            std::optional<Result> result;
            Submit([&](SQLite::Database& db) { result.emplace(work(db)); });
            return std::move(*result);
        }
    }

    // While one stands on a thread, that thread's writes return once their commit is made, before it is on disk,
    // so that what follows a write (working out a reply) runs while the log is synced; nothing that depends on
    // the writes may leave the process before WhenDurable answers for Needed(). One deferral a thread: an inner
    // one leaves the outer one in charge.
    class Deferral {
    public:
        explicit Deferral(const Store& store);
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
        // The last commit that the thread's writes made or read since the deferral began; 0 when none.
        std::uint64_t Needed() const;
        // What the thread's reply waits for: that commit, and the write it posted.
        struct Held;
        Held Take() const;

    private:
        bool outer_ = false;
    };
    struct Posting;

    // Under a deferral, hands `work` to the writer and returns at once, before it runs: the thread's reply waits for
    // it (WhenDurable of the deferral's Held), and what the thread reads next does not see it. Without a deferral,
    // or once the deferral has posted a write, it runs as Write does.
    void Post(std::function<void(SQLite::Database&)> work) const;

    // Calls `then` once commit `commit` (a number from Deferral::Needed) is on disk, with what the sync that should
    // have put it there threw (null when it did): at once when it is on disk already, otherwise on the store's sync
    // thread, which `then` must not hold up.
    void WhenDurable(std::uint64_t commit, std::function<void(std::exception_ptr)> then) const;
    // Calls `then` once what `held` names is on disk: with the failure of the posted write and false when it threw,
    // otherwise with what the sync threw (null when none) and true.
    void WhenDurable(const Deferral::Held& held, std::function<void(std::exception_ptr, bool ran)> then) const;

    const std::string& File() const { return file_; }
    // Writes committed since the store opened, also those that shared a transaction; a request that changes
    // nothing adds none.
    std::uint64_t Commits() const { return durable_->Commits(); }
    // Syncs of the log since the store opened; commits that share a sync count once.
    std::uint64_t Syncs() const { return durable_->Syncs(); }
    // Database pages that those commits wrote to the log.
    std::uint64_t PagesWritten() const { return durable_->Pages(); }

    // The default LogSync: fsync of the file.
    static void SyncLogFile(const std::string& log);

    // Schema steps in order; step N brings user_version from N to N + 1. Opening a store runs the steps that its
    // database has not run yet, so a new table is a step appended at the end.
    static const std::vector<std::string>& Schema();

private:
    struct ReadTransaction {
        explicit ReadTransaction(SQLite::Database& db);
        ~ReadTransaction();
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;
        SQLite::Database& db;
        bool began = false;
    };
    // Commits counted in order, and how far the log has been synced.
    class Durability {
    public:
        Durability(std::string log, LogSync sync) : log_(std::move(log)), sync_(std::move(sync)) {}
        // Counts a commit of `writes` writes that wrote `pages` pages to the log, on the writer; its number.
        std::uint64_t Committed(std::uint64_t writes, std::uint64_t pages);
        // The number of the last commit, and of the last one on disk.
        std::uint64_t Last();
        std::uint64_t Synced();
        std::uint64_t Commits();
        std::uint64_t Syncs();
        std::uint64_t Pages();
        // Syncs the log, which puts every commit made so far on disk; throws what the sync threw.
        void Sync();

    private:
        std::string log_;
        LogSync sync_;
        std::mutex mutex_;
        std::uint64_t committed_ = 0, synced_ = 0, syncs_ = 0, writes_ = 0, pages_ = 0;
    };

    // Runs `work` on the writer with the writes that arrive beside it, and returns once its commit is on disk. A
    // write that changed no row wrote nothing to sync: it waits only for the commits that it may have read.
    void Submit(const std::function<void(SQLite::Database&)>& work) const;

    // Runs `work` on a read snapshot of this thread's read-only connection, which every statement of the thread
    // uses until it returns; false when `work` tried to write.
    bool TryRead(const std::function<void(SQLite::Database&)>& work) const;

    // Copies the log back into the database file on a thread of its own once the log has grown by a stretch, so
    // that no write, and so no other writer, waits for that copy and its syncs.
    class Checkpoints;
    // The thread that runs the writes, the thread that syncs their commits, and the writes waiting for either.
    class Writer;

    // Throws std::logic_error when this thread's own connections are inside a transaction or on a row: a write
    // begun there would not see what they read, nor they what it wrote.
    void RefuseOpenLooks() const;
    // A writable connection to the file, with the store's settings and a cache of `cacheKiB` (0: SQLite's own).
    std::unique_ptr<SQLite::Database> OpenWritable(std::size_t cacheKiB) const;

    void Migrate() const;
    std::string file_;
    unsigned id_;
    std::shared_ptr<const bool> open_ = std::make_shared<const bool>(true);  // expires with the store
    std::unique_ptr<Durability> durable_;
    std::unique_ptr<Link> writing_;  // the writer's connection
    std::unique_ptr<Checkpoints> checkpoints_;
    std::unique_ptr<Writer> writer_;
};

// How many of an account's newest nonces of one kind are kept. A game journals one request of a feature at a time
// and sends the same one again, however long after, until it is answered; only then does it make the next. So the
// nonce that can come again is the newest of its kind from each of the account's devices, and the few a batch holds
// (25 objective events); older ones are let go as new ones are claimed.
inline constexpr int kKeptNonces = 256;

struct Store::Deferral::Held {
    std::uint64_t commit = 0;
    std::shared_ptr<Posting> posted;
    bool Empty() const { return commit == 0 && !posted; }
};

// Records that `account` used `nonce` for `kind`; false when it was used before (the action is a repeat). Lets go
// of the account's nonces of `kind` older than the newest kKeptNonces.
bool ClaimNonce(SQLite::Database& db, int account, const std::string& kind, const std::string& nonce, double now);

}  // namespace server
