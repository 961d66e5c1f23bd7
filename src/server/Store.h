#pragma once
// The server's storage: one SQLite file in WAL mode, a connection per thread, a versioned schema, and one
// transaction a request. Every statement binds its parameters.

#include <SQLiteCpp/SQLiteCpp.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace server {

class Store {
public:
    // Opens (creating) `file` and brings its schema up to date. Throws on failure.
    explicit Store(std::string file);

    // This thread's connection.
    SQLite::Database& Db() const;

    // Runs `work` inside one immediate transaction; commits when it returns, rolls back when it throws.
    // Writers of this process queue in arrival order, so none waits in SQLite's sleeping retry loop.
    template <class F>
    decltype(auto) Write(F&& work) const {
        const WriterTurn turn(*writers_);
        Transaction transaction(Db());
        if constexpr (std::is_void_v<std::invoke_result_t<F&, SQLite::Database&>>) {
            work(transaction.db);
            transaction.Commit();
        } else {
            auto result = work(transaction.db);
            transaction.Commit();
            return result;
        }
    }

    const std::string& File() const { return file_; }

    // Schema steps in order; step N brings user_version from N to N + 1. Features add theirs at start-up.
    static const std::vector<std::string>& Schema();

private:
    // A first-come, first-served lock that the thread holding it may take again.
    struct WriterQueue {
        std::mutex mutex;
        std::condition_variable turn;
        std::uint64_t next = 0, serving = 0;
        std::thread::id holder;
        int depth = 0;
    };
    struct WriterTurn {
        explicit WriterTurn(WriterQueue& queue);
        ~WriterTurn();
        WriterTurn(const WriterTurn&) = delete;
        WriterTurn& operator=(const WriterTurn&) = delete;
        WriterQueue& queue;
    };
    struct Transaction {
        explicit Transaction(SQLite::Database& db) : db(db) { db.exec("BEGIN IMMEDIATE"); }
        ~Transaction();
        void Commit() {
            db.exec("COMMIT");
            done = true;
        }
        SQLite::Database& db;
        bool done = false;
    };
    void Migrate() const;
    std::string file_;
    unsigned id_;
    std::unique_ptr<WriterQueue> writers_ = std::make_unique<WriterQueue>();
};

// Records that `account` used `nonce` for `kind`; false when it was used before (the action is a repeat).
bool ClaimNonce(SQLite::Database& db, int account, const std::string& kind, const std::string& nonce, double now);

}  // namespace server
