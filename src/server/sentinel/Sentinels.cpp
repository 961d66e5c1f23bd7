/*
 * Keeps an account's sentinels as one JSON book of counts per hut plus the orders under way, and
 * turns it into replies. No timer completes an order here: Load calls Settle, which books whatever
 * has finished by now. Callers follow the same path of Load, change, Keep, and Keep also brings
 * the notifications in line with the book. Train and Heal go through Ordered, which pays from the
 * settlement and saves the book in one write, while Speedup spends a guild wallet token to move an
 * order's end forward. Deploy and Return do the same for marches, moving sentinels out of and back
 * into the available count.
 */
#include "server/sentinel/Sentinels.h"

#include "core/Catalog.h"
#include "core/GameService.h"
#include "server/Store.h"
#include "server/community/Community.h"
#include "server/settlement/Settlements.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace server {
namespace {

namespace Building = core::Building;
using protocol::SentinelHut;
using protocol::SentinelOrder;
using protocol::SentinelReply;
using protocol::SentinelTraining;

// What one sentinel of a hut's first form is and costs; each later form doubles the stats and adds the base price.
struct HutTable {
    float hp;
    float attack;
    float defense;
    // Seconds to train one sentinel. Describe scales it by form and Train multiplies it by the
    // quantity.
    int seconds;
    std::array<int, 4> cost;  // crowns, timber, stone, food
};

// Indexed by hut id, which is also the offset from Building::LanternHut, so the rows must stay in
// the order of those buildings.
constexpr std::array<HutTable, Sentinels::kHuts> kHutTable{{
    {120, 12, 8, 6, {4, 3, 0, 5}},
    {100, 16, 6, 8, {5, 0, 3, 6}},
    {90, 20, 5, 10, {6, 4, 2, 6}},
    {160, 14, 14, 12, {8, 3, 3, 8}},
}};
// Levels above this add nothing to a hut: a building at 12 counts as 10, with room for 400 and a
// march of up to 100.
constexpr int kMaxHutLevel = 10;
// Injured and deployed sentinels take up this room too, since Train compares it with the total.
constexpr int kCapacityPerLevel = 40;
constexpr int kMarchPerLevel = 10;
// Beds limit the size of one healing order, not how many sentinels may be injured.
constexpr int kBedsPerLevel = 10;
// Per sentinel healed, the same for any hut and form.
constexpr int kHealingSeconds = 20;

// A building the state has no entry for counts as level 0. A negative index becomes a huge value
// in the cast and ends there as well.
int LevelOf(const core::GameState& state, int building) {
    const auto at = static_cast<std::size_t>(building);
    return at < state.buildings.size() ? std::max(0, state.buildings[at].level) : 0;
}

int HutLevel(const core::GameState& state, int building) { return std::min(LevelOf(state, building), kMaxHutLevel); }

// A building with a level counts as placed even when its positioned flag is not set.
bool Placed(const core::GameState& state, int building) {
    const auto at = static_cast<std::size_t>(building);
    return at < state.buildings.size() && (state.buildings[at].positioned || state.buildings[at].level > 0);
}

// Integer division gives a new form at each even level from 4: levels 0 to 3 give 0, 4 and 5 give
// 1, 6 and 7 give 2, 8 and 9 give 3, and 10 gives 4.
int Tier(int level) { return std::clamp(level / 2 - 1, 0, 4); }

core::Cost Price(const SentinelHut& hut, long long quantity) {
    // The product is taken in 64 bits and capped at 2000000000 before the cast, since the amount
    // has to fit an int. The last two resources of the cost are not charged.
    const auto part = [&](std::size_t i) {
        return static_cast<int>(std::min<long long>(quantity * (i < hut.cost.size() ? hut.cost[i] : 0), 2000000000));
    };
    return {part(0), part(1), part(2), part(3), 0, 0};
}

std::string HutName(int hut) { return std::string(core::Catalog::Buildings[Building::LanternHut + hut].name); }

}  // namespace

void Sentinels::Register(Api& api) const {
    api.Get("/sentinels", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/sentinels/train", Access::SignedIn, [this](const Call& c) { return Train(c); });
    api.Post("/sentinels/heal", Access::SignedIn, [this](const Call& c) { return Heal(c); });
    api.Post("/sentinels/speedup", Access::SignedIn, [this](const Call& c) { return Speedup(c); });
}

// Can run any number of times on the same book: a finished order is added once and then cleared.
// It must run before the book is read by hut index.
void Sentinels::Settle(Book& book, double now) {
    // A new or shorter book gets its missing huts here, which lets the other methods index up to
    // kHuts.
    book.huts.resize(kHuts);
    for (auto& troops : book.huts) {
        if (troops.training && troops.training->finish <= now) {
            // The whole batch arrives at once when its time is up; nothing is added while it is
            // running.
            troops.total += std::max(0, troops.training->quantity);
            troops.training.reset();
        }
    }
    if (book.healing && book.healing->finish <= now) {
        int left = std::max(0, book.healing->quantity);
        for (auto& troops : book.huts) {
            // Healing is ordered for the account as a whole, so it is dealt out from the first hut
            // on. With 10 healed and injured counts of 6, 0, 7 and 2, the huts get 6, 0, 4 and 0,
            // and 3 and 2 stay injured.
            const int healed = std::min(left, troops.injured);
            troops.injured -= healed;
            left -= healed;
        }
        book.healing.reset();
    }
}

// Computes the view from the state and the book alone and changes neither. The order methods take
// their limits and prices from it, so what the client is shown and what is enforced agree.
SentinelReply Sentinels::Describe(const core::GameState& state, const Book& book, double now) {
    SentinelReply reply;
    reply.ok = true;
    reply.now = now;
    auto& huts = reply.huts.emplace();
    for (int i = 0; i < kHuts; ++i) {
        const auto& troops = book.huts[static_cast<std::size_t>(i)];
        const auto& table = kHutTable[static_cast<std::size_t>(i)];
        SentinelHut hut;
        hut.id = i;
        hut.building = Building::LanternHut + i;
        hut.placed = Placed(state, hut.building);
        hut.level = HutLevel(state, hut.building);
        hut.tier = Tier(hut.level);
        hut.total = troops.total;
        hut.injured = troops.injured;
        hut.deployed = troops.deployed;
        // With 50 in total, 8 injured and 20 deployed, 22 are available; the floor keeps the
        // figure from going below 0.
        hut.available = std::max(0, troops.total - troops.injured - troops.deployed);
        hut.capacity = kCapacityPerLevel * hut.level;
        hut.marchCapacity = kMarchPerLevel * hut.level;
        hut.seconds = table.seconds * (hut.tier + 1);
        // Stats double with each form while price and time grow by one base amount. In the first
        // hut at tier 2, hp is 120 * 4 = 480, but training takes 6 * 3 = 18 seconds and 4 * 3 = 12
        // crowns.
        const float strength = std::pow(2.0f, static_cast<float>(hut.tier));
        hut.hp = table.hp * strength;
        hut.attack = table.attack * strength;
        hut.defense = table.defense * strength;
        hut.name = HutName(i);
        hut.form = std::string(protocol::kSentinelForms[static_cast<std::size_t>(hut.tier)]);
        // Six entries to line up with the six amounts of core::Cost; the table fills four and the
        // last two stay 0.
        hut.cost = std::vector<int>(6, 0);
        for (std::size_t r = 0; r < table.cost.size(); ++r) hut.cost[r] = table.cost[r] * (hut.tier + 1);
        hut.training = troops.training;
        reply.injured += hut.injured;
        reply.total += hut.total;
        reply.available += hut.available;
        reply.deployed += hut.deployed;
        reply.capacity += hut.capacity;
        reply.marchCapacity += hut.marchCapacity;
        // Level and tier report the best hut, whereas the figures above are sums over the huts.
        reply.level = std::max(reply.level, hut.level);
        reply.tier = std::max(reply.tier, hut.tier);
        huts.push_back(std::move(hut));
    }
    // Read without the hut level cap, so beds keep growing with the infirmary: level 3 gives 30.
    reply.hospitalLevel = LevelOf(state, Building::Infirmary);
    reply.healingCapacity = kBedsPerLevel * reply.hospitalLevel;
    reply.healingSeconds = kHealingSeconds;
    reply.healing = book.healing;
    return reply;
}

SentinelReply Sentinels::Describe(SQLite::Database& db, int account, const core::GameState& state, const Book& book,
                                  double now) const {
    auto reply = Describe(state, book, now);
    SQLite::Statement tokens(db, "SELECT training_tokens, healing_tokens FROM guild_wallets WHERE player = ?");
    tokens.bind(1, account);
    // A player without a guild wallet row keeps the reply's default token counts.
    if (tokens.executeStep()) {
        reply.trainingTokens = tokens.getColumn(0).getInt();
        reply.healingTokens = tokens.getColumn(1).getInt();
    }
    return reply;
}

// The test and the decrement are one statement, so the count cannot drop below 0. False means no
// token was left or the player has no wallet row.
bool Sentinels::SpendToken(SQLite::Database& db, int account, bool training) {
    SQLite::Statement spend(db, training ? "UPDATE guild_wallets SET training_tokens = training_tokens - 1 "
                                           "WHERE player = ? AND training_tokens > 0"
                                         : "UPDATE guild_wallets SET healing_tokens = healing_tokens - 1 "
                                           "WHERE player = ? AND healing_tokens > 0");
    spend.bind(1, account);
    return spend.exec() == 1;
}

// An account without a row starts with an empty book. Settling changes just the copy in memory; it
// is stored when the caller passes it to Keep.
Sentinels::Book Sentinels::Load(SQLite::Database& db, int account, double now) {
    Book book;
    SQLite::Statement query(db, "SELECT book FROM sentinels WHERE account = ?");
    query.bind(1, account);
    if (query.executeStep()) book = base::FromJson<Book>(query.getColumn(0).getString());
    Settle(book, now);
    return book;
}

void Sentinels::Keep(SQLite::Database& db, int account, const Book& book, double now) {
    SQLite::Statement save(db,
                           "INSERT INTO sentinels (account, book) VALUES (?, ?) "
                           "ON CONFLICT (account) DO UPDATE SET book = excluded.book");
    save.bind(1, account);
    save.bind(2, base::ToJson(book));
    save.exec();
    // An order under way has its update waiting for its end; an order that ended (on time, or sooner after a
    // speed-up) has it due by now.
    for (std::size_t i = 0; i < book.huts.size() && i < static_cast<std::size_t>(kHuts); ++i) {
        // The key depends on the hut alone, "sentinels-training-2" for hut 2, so a later save
        // addresses the same update. This is how a finish time moved by a speed-up reaches it.
        const std::string key = fmt::format("sentinels-training-{}", i);
        if (const auto& training = book.huts[i].training) {
            const int n = training->quantity;
            Community::NotifyAt(db, account, key, training->finish, "sentinel", "Sentinel training complete",
                                fmt::format("{} {} finished training in the {}.", n, n == 1 ? "Sentinel" : "Sentinels",
                                            HutName(static_cast<int>(i))),
                                "Sentinels");
        } else {
            Community::Finished(db, account, key, now);
        }
    }
    // There is one healing order per account, so a single key is enough.
    if (book.healing) {
        const int n = book.healing->quantity;
        Community::NotifyAt(db, account, "sentinels-healing", book.healing->finish, "sentinel", "Healing complete",
                            fmt::format("{} {} healed and back on duty.", n, n == 1 ? "Sentinel is" : "Sentinels are"),
                            "Infirmary");
    } else {
        Community::Finished(db, account, "sentinels-healing", now);
    }
}

// Sends as many as each hut can give, without a choice by the player. The caller has to keep the
// returned counts, because Return needs them to undo this.
std::vector<int> Sentinels::Deploy(SQLite::Database& db, int account, const core::GameState& state, double now) {
    Book book = Load(db, account, now);
    const auto view = Describe(state, book, now);
    std::vector<int> sent(kHuts, 0);
    for (std::size_t i = 0; i < kHuts; ++i) {
        const auto& hut = view.huts->at(i);
        // With 70 available in a hut of level 5, the march limit of 50 decides and 20 stay home.
        sent[i] = std::clamp(std::min(hut.available, hut.marchCapacity), 0, kMaxOrder);
        // Added to the earlier value, not set, because sentinels of another march may still be
        // out.
        book.huts[i].deployed += sent[i];
    }
    Keep(db, account, book, now);
    return sent;
}

void Sentinels::Return(SQLite::Database& db, int account, const std::vector<int>& sent, double now) {
    // A march that took no sentinels changes nothing, so the load and the save are skipped.
    if (std::none_of(sent.begin(), sent.end(), [](int n) { return n > 0; })) return;
    Book book = Load(db, account, now);
    for (std::size_t i = 0; i < kHuts && i < sent.size(); ++i) {
        auto& troops = book.huts[i];
        // No more come back than are recorded as out, which keeps deployed at 0 or above.
        const int back = std::clamp(sent[i], 0, troops.deployed);
        troops.deployed -= back;
        // The total is not reduced: a march costs injuries, not sentinels. The cap holds the
        // injured within the total.
        troops.injured = std::min(troops.total, troops.injured + InjuredOnReturn(back));
    }
    Keep(db, account, book, now);
}

// Checks what can be judged without the book; quantity limits depend on the huts and are left to
// Train and Heal. The hut must be in range for a healing order too, although Heal does not use it.
SentinelOrder Sentinels::Order(const Call& call) const {
    auto order = call.Body<SentinelOrder>();
    if (order.nonce.empty() || order.nonce.size() > 64) throw ApiError(400, "The order has no nonce.");
    if (order.hut < 0 || order.hut >= kHuts) throw ApiError(400, "There is no such Sentinel hut.");
    return order;
}

HttpReply Sentinels::Read(const Call& call) const {
    return store_.ReadOrWrite([&](SQLite::Database& db) {
        const Book book = Load(db, call.account, call.now);
        // A read saves as well, so an order that ended since the last visit is recorded and its
        // notification brought up to date.
        Keep(db, call.account, book, call.now);
        const auto loaded = settlements_.Load(db, call.account, call.now);
        return Reply(Describe(db, call.account, loaded.state, book, call.now));
    });
}

// Runs a paid change on the settlement and the book together. If change throws, Keep is not
// reached and the altered book is not saved.
HttpReply Sentinels::Ordered(const Call& call, const std::string& nonce,
                             const std::function<void(core::GameService&, Book&)>& change) const {
    return store_.Write([&](SQLite::Database& db) {
        Book book = Load(db, call.account, call.now);
        const bool fresh = ClaimNonce(db, call.account, "sentinels", nonce, call.now);
        const auto envelope = settlements_.Apply(db, call.account, call.now, [&](core::GameService& game) {
            // A repeated nonce skips the change and reports the settlement as unchanged. The
            // client still gets the current state, so resending an order does not charge twice.
            if (!fresh) return false;
            change(game, book);
            return true;
        });
        Keep(db, call.account, book, call.now);
        // Describes the state that Apply handed back, not one loaded before the payment.
        return ReplyWithTallory(Describe(db, call.account, *envelope.tallory->state, book, call.now), envelope);
    });
}

HttpReply Sentinels::Train(const Call& call) const {
    const auto order = Order(call);
    return Ordered(call, order.nonce, [&](core::GameService& game, Book& book) {
        // Taken by value on purpose: the reply it comes from is a temporary, and a reference into
        // it would dangle after this line.
        const auto hut = Describe(*game.S, book, call.now).huts->at(static_cast<std::size_t>(order.hut));
        auto& troops = book.huts[static_cast<std::size_t>(order.hut)];
        if (!hut.placed || hut.level < 2)
            throw ApiError(409, "Upgrade the " + hut.name + " to level 2 to train Sentinels.");
        if (troops.training) throw ApiError(409, "Training is already underway in the " + hut.name + ".");
        // With a level 2 hut holding 65 of 80, room is 15, even if some of the 65 are injured or
        // away.
        const int room = std::min(kMaxOrder, hut.capacity - hut.total);
        if (room <= 0) throw ApiError(409, "The " + hut.name + " is full. Upgrade it to house more Sentinels.");
        if (order.quantity < 1 || order.quantity > room)
            throw ApiError(409, "Choose between 1 and " + std::to_string(room) + " Sentinels.");
        const auto price = Price(hut, order.quantity);
        if (!game.CanPay(price)) throw ApiError(409, "Not enough resources: " + core::GameService::Price(price));
        // The checks that can refuse the order come before this, so a refused one has neither paid
        // nor started training.
        game.Pay(price);
        // One finish time for the batch: 10 sentinels at 6 seconds each end 60 seconds from now.
        troops.training = SentinelTraining{order.quantity, call.now + double(hut.seconds) * order.quantity};
    });
}

HttpReply Sentinels::Heal(const Call& call) const {
    const auto order = Order(call);
    return Ordered(call, order.nonce, [&](core::GameService& game, Book& book) {
        const auto view = Describe(*game.S, book, call.now);
        if (view.hospitalLevel < 1) throw ApiError(409, "Build the Durerovu Infirmary to heal Sentinels.");
        if (book.healing) throw ApiError(409, "Healing is already underway at the infirmary.");
        if (view.injured <= 0) throw ApiError(409, "No Sentinels need healing.");
        // With 25 injured and a level 2 infirmary, its 20 beds set the limit, and the other 5 need
        // a later order.
        const int most = std::min({kMaxOrder, view.injured, view.healingCapacity});
        if (order.quantity < 1 || order.quantity > most)
            throw ApiError(409, "Choose between 1 and " + std::to_string(most) + " Sentinels to heal.");
        // The price per sentinel is flat, in crowns and food, whatever the hut or form.
        const core::Cost price{kHealCrowns * order.quantity, 0, 0, kHealFood * order.quantity, 0, 0};
        if (!game.CanPay(price)) throw ApiError(409, "Not enough resources: " + core::GameService::Price(price));
        game.Pay(price);
        // The patients stay counted as injured, and so unavailable, until Settle finds the order
        // finished. 20 of them take 20 * 20 = 400 seconds.
        book.healing = SentinelTraining{order.quantity, call.now + double(view.healingSeconds) * order.quantity};
        Settle(book, call.now);
    });
}

HttpReply Sentinels::Speedup(const Call& call) const {
    const auto order = Order(call);
    if (order.item != "training" && order.item != "healing") throw ApiError(400, "There is no such speed-up.");
    return store_.Write([&](SQLite::Database& db) {
        Book book = Load(db, call.account, call.now);
        // A repeated nonce skips the block, so a resent request spends no second token and just
        // returns the current state.
        if (ClaimNonce(db, call.account, "sentinels", order.nonce, call.now)) {
            const bool training = order.item == "training";
            // Must be a reference: it points at the order inside the book, and a copy would lose
            // the new finish time. The hut matters for training alone.
            auto& job = training ? book.huts[static_cast<std::size_t>(order.hut)].training : book.healing;
            if (!job)
                throw ApiError(409, training ? "No training is underway in the " + HutName(order.hut) + "."
                                             : std::string("No healing is underway at the infirmary."));
            // Spent after the order is known to exist, so a request with nothing to speed up costs
            // no token.
            if (!SpendToken(db, call.account, training))
                throw ApiError(409, training ? "You have no training speed-ups." : "You have no healing speed-ups.");
            job->finish -= kSpeedupSeconds;
            // The new end may already have passed. Settling now completes the order in this same
            // request, and Keep then finds it gone and closes its notification.
            Settle(book, call.now);
        }
        Keep(db, call.account, book, call.now);
        const auto loaded = settlements_.Load(db, call.account, call.now);
        return Reply(Describe(db, call.account, loaded.state, book, call.now));
    });
}

}  // namespace server
