#pragma once
// The seasonal creature event "Halloween" on the server: a window each year from October 1 to November 3
// (Central Time), or another window that the operator sets; fifty tasks from the resource "HalloweenTasks" whose
// progress counts what the player does while the event runs, one Wrenna shard for each finished task claimed,
// and Wrenna herself once all fifty are claimed.

#include "base/Json.h"
#include "protocol/SeasonalEvent.h"
#include "server/Api.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

namespace core {
struct GameState;
struct TalloryAction020;
}  // namespace core

namespace server {

class Store;

struct EventTaskDef {
    int id = 0;
    std::string title;
    std::string group;
    std::string page;
    std::string metric;  // what the task counts
    int target = 0;
    int kind = 0;
    JSON_FIELDS(id, title, group, page, metric, target, kind);
};

struct EventTasks {
    std::vector<int> prices;
    std::vector<EventTaskDef> tasks;
    JSON_FIELDS(prices, tasks);

    // The built-in list; throws std::runtime_error when it is not fifty sound tasks.
    static const EventTasks& Shipped();
};

// Start and end in Unix seconds; both 0 means the yearly window.
struct EventWindow {
    double start = 0;
    double end = 0;

    // The window that holds `now`, or the next one when none does.
    EventWindow At(double now) const;
    bool Open(double now) const {
        const auto w = At(now);
        return now >= w.start && now < w.end;
    }
    // October 1 and November 3 at midnight in Central Time of that year.
    static EventWindow Yearly(int year);
    // "YYYY-MM-DD,YYYY-MM-DD": from the first day's start to the last day's end, UTC. Throws
    // std::invalid_argument on anything else.
    static EventWindow Parse(std::string_view text);
};

class SeasonalEvent {
public:
    SeasonalEvent(const Store& store, const Settlements& settlements) : store_(store), settlements_(settlements) {}
    void Register(Api& api) const;

    void SetWindow(EventWindow window) { window_ = window; }
    const EventWindow& Window() const { return window_; }

    // Adds to a task metric of the account while the event runs.
    void Count(SQLite::Database& db, int account, const std::string& metric, long long amount, double now) const;
    // What a settlement action counts towards the tasks.
    void Observe(SQLite::Database& db, int account, const core::TalloryAction020& action,
                 const Settlements::Totals& before, const core::GameState& after, double now) const;

private:
    HttpReply Read(const Call& call) const;
    HttpReply Act(const Call& call, const std::string& what) const;
    protocol::CreatureEventReply019 State(SQLite::Database& db, int account, const core::GameState& state,
                                          double now) const;

    const Store& store_;
    const Settlements& settlements_;
    EventWindow window_;
};

}  // namespace server
