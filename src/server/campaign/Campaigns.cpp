/*
 * Keeps daily and weekly objectives with a chest for each period, and sells lands. Every route
 * goes through Run, which applies the settlement, counts the objective events the game rules
 * queued, does the route's own work and describes the result. Progress and claims share rows keyed
 * by account, period, period number and quest, so a new day or week starts at zero without any
 * reset. Payouts go straight into the wallet and are also logged in campaign_rewards, from which a
 * client reads the entries after the last id it knows.
 */
#include "server/campaign/Campaigns.h"

#include "core/GameService.h"
#include "server/Store.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace server {
namespace {

using protocol::CampaignAction;
using protocol::CampaignReply;
using protocol::CampaignReward;
using protocol::ObjectiveGrant;
using protocol::ObjectivePeriod;
using protocol::ObjectiveProgress;

constexpr double kDay = 86400;
constexpr std::string_view kDaily = "daily";
constexpr std::string_view kWeekly = "weekly";
// The position in this list is the quest number stored in the database, and both target lists
// follow the same order. Reordering it would hand existing progress to other quests.
constexpr std::array<std::string_view, Campaigns::kQuests> kKinds{"collect", "train", "raidJoin", "raidStart",
                                                                  "donate"};
constexpr std::array<int, Campaigns::kQuests> kDailyTargets{500, 1, 1, 1, 1};
constexpr std::array<int, Campaigns::kQuests> kWeeklyTargets{5000, 5, 5, 5, 5};

bool Weekly(std::string_view period) { return period == kWeekly; }

// Each grant starts with a resource number, the index into the wallet, followed by the amount: a
// daily quest gives 250 of resource 0 and 5 of resource 4.
std::vector<ObjectiveGrant> QuestRewards(std::string_view period) {
    if (Weekly(period)) return {{0, 750, ""}, {4, 20, ""}};
    return {{0, 250, ""}, {4, 5, ""}};
}

std::vector<ObjectiveGrant> ChestRewards(std::string_view period) {
    if (Weekly(period)) return {{0, 5000, ""}, {6, 10, ""}};
    return {{0, 1000, ""}, {6, 3, ""}};
}

// Weekly() takes any other word for daily, so an unknown period has to be stopped here before it
// reaches a key or a row.
std::string CheckedPeriod(const std::string& period) {
    if (period != kDaily && period != kWeekly) throw ApiError(400, "There is no such objective period.");
    return period;
}

int Through(const Call& call) {
    const auto text = call.http.Query("through");
    int value = 0;
    // Missing, unreadable or too large numbers leave the value at 0, and negative ones are raised
    // to 0. From 0 the reward list starts at its beginning.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::max(0, value);
}

}  // namespace

long long Campaigns::PeriodKey(std::string_view period, double now) {
    // Day 3, a Sunday, gives (3 + 3) / 7 = 0 and day 4, a Monday, gives 1, so the week number
    // changes at midnight UTC between them.
    const auto day = static_cast<long long>(std::floor(now / kDay));
    // 1 January 1970 was a Thursday: three days after it, a week begins on a Monday.
    return Weekly(period) ? static_cast<long long>(std::floor((static_cast<double>(day) + 3) / 7)) : day;
}

double Campaigns::PeriodReset(std::string_view period, double now) {
    const long long key = PeriodKey(period, now);
    // The inverse of PeriodKey for the following period: week 0 ends at day (0 + 1) * 7 - 3 = 4,
    // the Monday on which week 1 begins.
    return Weekly(period) ? static_cast<double>((key + 1) * 7 - 3) * kDay : static_cast<double>(key + 1) * kDay;
}

void Campaigns::Register(Api& api) const {
    api.Get("/campaign", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/campaign/event", Access::SignedIn, [this](const Call& c) { return Event(c); });
    api.Post("/campaign/claim", Access::SignedIn, [this](const Call& c) { return Claim(c); });
    api.Post("/campaign/claim-all", Access::SignedIn, [this](const Call& c) { return ClaimAll(c); });
    api.Post("/campaign/land", Access::SignedIn, [this](const Call& c) { return Land(c); });
}

void Campaigns::Count(SQLite::Database& db, int account, double now, const core::ObjectiveEvent& event) const {
    // Only collect and train can be advanced by an event. The raid and donate kinds are ignored
    // here, so a client cannot report them itself.
    const int quest = event.kind == kKinds[0] ? 0 : event.kind == kKinds[1] ? 1 : -1;
    if (quest < 0 || event.amount < 1 || event.nonce.empty() || event.nonce.size() > 64) return;
    // The nonce is claimed only after the event has passed the checks, and a repeated one counts
    // nothing. The amount is then capped, so one event cannot add more than kMaxAmount.
    if (!ClaimNonce(db, account, "objective", event.nonce, now)) return;
    Advance(db, account, now, quest, std::min(event.amount, kMaxAmount));
}

void Campaigns::Advance(SQLite::Database& db, int account, double now, int quest, int amount) {
    if (quest < 0 || quest >= kQuests || amount < 1) return;
    // One action counts toward the day and the week at once, each under its own key.
    for (const auto period : {kDaily, kWeekly}) {
        // The sum stops at 2000000000, which still fits the 32-bit integer that Period reads it
        // into.
        SQLite::Statement add(db,
                              "INSERT INTO objective_progress (account, period, key, quest, progress) "
                              "VALUES (?, ?, ?, ?, ?) ON CONFLICT (account, period, key, quest) "
                              "DO UPDATE SET progress = MIN(progress + excluded.progress, 2000000000)");
        SQLite::bind(add, account, std::string(period), static_cast<int64_t>(PeriodKey(period, now)), quest, amount);
        add.exec();
    }
}

ObjectivePeriod Campaigns::Period(SQLite::Database& db, int account, std::string_view period, double now) const {
    ObjectivePeriod out;
    out.period = std::string(period);
    out.reset = PeriodReset(period, now);
    const auto& targets = Weekly(period) ? kWeeklyTargets : kDailyTargets;
    // The full list is built first with zero progress, because a quest has no row until something
    // is counted or claimed. The rows found below are laid over it.
    for (int quest = 0; quest < kQuests; ++quest)
        out.quests.push_back({quest, 0, targets[static_cast<std::size_t>(quest)],
                              std::string(kKinds[static_cast<std::size_t>(quest)]), false, QuestRewards(period)});
    SQLite::Statement rows(db,
                           "SELECT quest, progress, claimed FROM objective_progress "
                           "WHERE account = ? AND period = ? AND key = ?");
    SQLite::bind(rows, account, std::string(period), static_cast<int64_t>(PeriodKey(period, now)));
    int claimed = 0;
    while (rows.executeStep()) {
        const int quest = rows.getColumn(0).getInt();
        const bool done = rows.getColumn(2).getInt() != 0;
        // The chest's claim is stored as a row with its own quest number, next to the quests of
        // the same period.
        if (quest == kChest) out.chestClaimed = done;
        if (quest < 0 || quest >= kQuests) continue;
        auto& row = out.quests[static_cast<std::size_t>(quest)];
        row.progress = rows.getColumn(1).getInt();
        row.claimed = done;
        claimed += done;
    }
    // The chest counts claimed quests, not merely finished ones, so their rewards have to be
    // collected first.
    out.chestReady = !out.chestClaimed && claimed >= kChestAfter;
    out.chestRewards = ChestRewards(period);
    return out;
}

CampaignReply Campaigns::Describe(SQLite::Database& db, int account, const core::GameState& state, int through,
                                  double now) const {
    CampaignReply reply;
    reply.ok = true;
    reply.now = now;
    reply.lands = state.lands;
    reply.landCost.assign(kLandCost.begin(), kLandCost.end());
    reply.daily = Period(db, account, kDaily, now);
    reply.weekly = Period(db, account, kWeekly, now);
    // At most 100 rewards go out at a time, in ascending order, so a client fetches the rest by
    // sending the last id it received.
    SQLite::Statement rewards(db,
                              "SELECT id, resource, amount, creature, copies FROM campaign_rewards "
                              "WHERE account = ? AND id > ? ORDER BY id LIMIT 100");
    rewards.bind(1, account);
    rewards.bind(2, through);
    while (rewards.executeStep())
        reply.rewards.push_back({rewards.getColumn(0).getInt(), rewards.getColumn(1).getInt(),
                                 rewards.getColumn(2).getInt(), rewards.getColumn(3).getInt(),
                                 rewards.getColumn(4).getInt()});
    return reply;
}

// The work returns true when it changed the game state. Only then, or when queued events were
// drained, does the reply carry the settlement along; otherwise the campaign view is enough.
HttpReply Campaigns::Run(const Call& call, int through, const Work& work) const {
    return store_.Write([&](SQLite::Database& db) {
        bool changed = false;
        const auto envelope = settlements_.Apply(db, call.account, call.now, [&](core::GameService& game) {
            const auto events = std::move(game.S->objectiveEvents);
            // A moved-from list may hold anything, so it is emptied explicitly; leftovers would be
            // offered for counting again.
            game.S->objectiveEvents.clear();
            for (const auto& event : events) Count(db, call.account, call.now, event);
            changed = !events.empty();
            // The work runs after the queued events are counted, so a claim already sees progress
            // made a moment ago. Read passes no work at all.
            if (work && work(db, game)) changed = true;
            return changed;
        });
        // Described after the work, so the reply shows the claims and lands as they are now.
        const auto reply = Describe(db, call.account, *envelope.tallory->state, through, call.now);
        return changed ? ReplyWithTallory(reply, envelope) : Reply(reply);
    });
}

HttpReply Campaigns::Read(const Call& call) const { return Run(call, Through(call), nullptr); }

HttpReply Campaigns::Event(const Call& call) const {
    const auto action = call.Body<CampaignAction>();
    if (action.events.size() > kMaxEvents) throw ApiError(400, "Send at most 25 objective events at once.");
    return Run(call, action.through, [&](SQLite::Database& db, core::GameService& game) {
        // Events sent earlier are dropped without an error. The work returns false in either case,
        // because counting changes the database rows and not the game state.
        if (game.S->quest < 9) return false;  // objectives begin once the tutorial chapters are claimed
        for (const auto& event : action.events) Count(db, call.account, call.now, event);
        return false;
    });
}

void Campaigns::Grant(SQLite::Database& db, core::GameService& game, int account,
                      const std::vector<ObjectiveGrant>& grants) const {
    auto& wallet = game.S->wallet;
    // All grants are checked before any is paid, so a full wallet refuses the reward as a whole.
    // The sum is widened to 64 bits to keep it from overflowing before the comparison.
    for (const auto& grant : grants) {
        const auto at = static_cast<std::size_t>(grant.resource);
        if (grant.resource < 0 || at >= wallet.size()) continue;
        if (static_cast<long long>(wallet[at]) + grant.amount > game.Balance.maxWallet)
            throw ApiError(409, "Make room in storage to collect this reward.");
    }
    for (const auto& grant : grants) {
        if (grant.resource < 0 || static_cast<std::size_t>(grant.resource) >= wallet.size()) continue;
        game.Add(grant.resource, grant.amount);
        SQLite::Statement insert(db,
                                 "INSERT INTO campaign_rewards (account, resource, amount, creature, copies, created) "
                                 "VALUES (?, ?, ?, -1, 0, ?)");
        SQLite::bind(insert, account, grant.resource, grant.amount, game.Now);
        insert.exec();
        // The state remembers the highest logged id whose amount is already in the wallet. It must
        // rise together with the payment.
        game.S->campaignRewardThrough =
            std::max(game.S->campaignRewardThrough, static_cast<int>(db.getLastInsertRowid()));
    }
}

// Returns false when there is nothing to claim, and throws if the wallet lacks room. The caller
// must have checked the quest number, which is used as an index here.
bool Campaigns::ClaimOne(SQLite::Database& db, core::GameService& game, int account, const std::string& period,
                         int quest, double now) const {
    // Read afresh for each claim, so claims made earlier in the same request count. Only the
    // current period is looked up; rewards left unclaimed when it ends can no longer be claimed.
    const auto view = Period(db, account, period, now);
    if (quest == kChest) {
        if (!view.chestReady) return false;
        Grant(db, game, account, view.chestRewards);
    } else {
        const auto& row = view.quests[static_cast<std::size_t>(quest)];
        if (row.claimed || row.progress < row.target) return false;
        Grant(db, game, account, row.rewards);
    }
    // A chest has no progress row of its own, so the claim may have to create one; for a quest
    // with progress only the flag changes.
    SQLite::Statement mark(db,
                           "INSERT INTO objective_progress (account, period, key, quest, claimed) VALUES (?, ?, ?, ?, 1) "
                           "ON CONFLICT (account, period, key, quest) DO UPDATE SET claimed = 1");
    SQLite::bind(mark, account, period, static_cast<int64_t>(PeriodKey(period, now)), quest);
    mark.exec();
    return true;
}

HttpReply Campaigns::Claim(const Call& call) const {
    const auto action = call.Body<CampaignAction>();
    const auto period = CheckedPeriod(action.period);
    if (action.quest < 0 || action.quest > kChest) throw ApiError(400, "There is no such objective.");
    return Run(call, action.through, [&](SQLite::Database& db, core::GameService& game) {
        if (!ClaimOne(db, game, call.account, period, action.quest, call.now))
            throw ApiError(409, action.quest == kChest ? "The chest is not ready yet."
                                                       : "This objective is not ready to claim.");
        return true;
    });
}

HttpReply Campaigns::ClaimAll(const Call& call) const {
    const auto action = call.Body<CampaignAction>();
    const auto period = CheckedPeriod(action.period);
    return Run(call, action.through, [&](SQLite::Database& db, core::GameService& game) {
        bool any = false;
        // The chest number comes last, so quests claimed in this very loop can open it. ClaimOne
        // stands before the "or", since the other way round the first success would skip the
        // remaining claims.
        for (int quest = 0; quest <= kChest; ++quest) any = ClaimOne(db, game, call.account, period, quest, call.now) || any;
        if (!any) throw ApiError(409, "Nothing is ready to claim yet.");
        return true;
    });
}

HttpReply Campaigns::Land(const Call& call) const {
    const auto action = call.Body<CampaignAction>();
    if (action.element < 0 || action.element > 3) throw ApiError(400, "There is no such land.");
    return Run(call, action.through, [&](SQLite::Database&, core::GameService& game) {
        auto& lands = game.S->lands;
        // A land counts as owned from the moment it is bought, even while its construction time is
        // still running.
        if (std::any_of(lands.begin(), lands.end(), [&](const auto& land) { return land.element == action.element; }))
            throw ApiError(409, "This land is already yours.");
        if (game.BuildersAvailable() == 0)
            throw ApiError(409, "All builders are busy. Wait for construction to finish.");
        // The price is the same for each land and uses only the first four resources.
        const core::Cost price{kLandCost[0], kLandCost[1], kLandCost[2], kLandCost[3], 0, 0};
        if (!game.CanPay(price)) throw ApiError(409, "Not enough resources: " + core::GameService::Price(price));
        game.Pay(price);
        // The land carries its start and finish times, so nothing has to run when it is completed.
        lands.push_back({action.element, call.now, call.now + kLandSeconds});
        return true;
    });
}

}  // namespace server
