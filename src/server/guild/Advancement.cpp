/*
 * Lets guild members donate toward shared research and spend personal credits in a guild shop,
 * with daily limits on both. Definitions and prices come from one parsed data set, while progress,
 * wallets and daily counts live in the database. Select names the technology that Donate will
 * accept; a donation takes supplies from the settlement, adds research and credits, and can set
 * off GiftGuild, which also feeds the shared chest. The changing requests check the order, claim
 * its nonce and do their work inside one Write, then answer with State read afterwards.
 */
#include "server/guild/Advancement.h"

#include "core/Balance.h"
#include "core/Catalog.h"
#include "core/GameState.h"
#include "protocol/Tallory.h"
#include "server/Store.h"
#include "server/account/Accounts.h"
#include "server/campaign/Campaigns.h"
#include "server/march/Realm.h"
#include "server/settlement/Settlements.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace server {

extern const char* const kGuildAdvancementData;

namespace {

using protocol::GuildAdvancementOrder;
using protocol::GuildAdvancementReply;

constexpr double kDay = 86400;
constexpr double kCentralOffset = -6 * 3600.0;  // the reset falls at midnight Central Standard Time
constexpr int kShieldHour = 3600;

// leader is worked out by comparing the guild's owner with the player at the time of the query, so
// it follows a change of owner without an update to the membership row.
struct Member {
    int guild = 0;
    bool leader = false;
};

std::optional<Member> MemberOf(SQLite::Database& db, int account) {
    SQLite::Statement query(db,
                            "SELECT m.guild, g.owner = m.player FROM guild_members m JOIN guilds g ON g.id = m.guild "
                            "WHERE m.player = ?");
    query.bind(1, account);
    if (!query.executeStep()) return std::nullopt;
    return Member{query.getColumn(0).getInt(), query.getColumn(1).getInt() != 0};
}

// Used as a guard: it runs before the nonce is claimed, so an account outside any guild is refused
// with a 403 without spending one.
Member RequireMember(SQLite::Database& db, int account) {
    const auto member = MemberOf(db, account);
    if (!member) throw ApiError(403, "Join a guild first.");
    return *member;
}

// The pointer leads into the static data set and stays valid for the rest of the run. An unknown
// id gives null, which callers must test before use.
const TechnologyDef* Technology(const std::string& id) {
    const auto& list = AdvancementData::Built().technologies;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.id == id; });
    return found == list.end() ? nullptr : &*found;
}

const ShopItemDef* ShopItem(const std::string& id) {
    const auto& list = AdvancementData::Built().shop;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// xp is the progress within the current level, not a lifetime total; Donate subtracts the cost of
// each level as it is reached.
struct Research {
    int level = 0;
    int xp = 0;
};

Research ResearchOf(SQLite::Database& db, int guild, const std::string& tech) {
    SQLite::Statement query(db, "SELECT level, xp FROM guild_research WHERE guild = ? AND tech = ?");
    query.bind(1, guild);
    query.bind(2, tech);
    // A technology the guild has never worked on has no row and counts as level 0 with no
    // progress.
    if (!query.executeStep()) return {};
    return {query.getColumn(0).getInt(), query.getColumn(1).getInt()};
}

std::string Selected(SQLite::Database& db, int guild) {
    SQLite::Statement query(db, "SELECT selected FROM guild_progress WHERE guild = ?");
    query.bind(1, guild);
    // A guild without a progress row and one that has chosen nothing both give an empty string,
    // which Donate refuses.
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
}

// The statement must take player, day and, where an item is given, item in that order, and return
// the count first. Counts are kept per day, so a new day simply finds no row and starts from 0,
// with nothing to reset.
int Counted(SQLite::Database& db, const char* sql, int player, int day, const std::string& item = {}) {
    SQLite::Statement query(db, sql);
    query.bind(1, player);
    query.bind(2, day);
    if (!item.empty()) query.bind(3, item);
    return query.executeStep() ? query.getColumn(0).getInt() : 0;
}

int DonationsToday(SQLite::Database& db, int player, double now) {
    return Counted(db, "SELECT count FROM guild_donations WHERE player = ? AND day = ?", player, Advancement::Day(now));
}

int BoughtToday(SQLite::Database& db, int player, const std::string& item, double now) {
    return Counted(db, "SELECT count FROM guild_purchases WHERE player = ? AND day = ? AND item = ?", player,
                   Advancement::Day(now), item);
}

void EnsureWallet(SQLite::Database& db, int player) {
    SQLite::Statement insert(db, "INSERT OR IGNORE INTO guild_wallets (player) VALUES (?)");
    insert.bind(1, player);
    insert.exec();
}

// A column name cannot be bound as a parameter, so it is joined into the SQL text and must stay a
// literal from this code, never a value from a request. The amount may be negative, and nothing
// here stops the balance from going below zero; the caller checks that first.
void AddToWallet(SQLite::Database& db, int player, const char* column, int amount) {
    // An UPDATE on a missing row would change nothing and the amount would be lost, so the wallet
    // is created first.
    EnsureWallet(db, player);
    SQLite::Statement update(db, std::string("UPDATE guild_wallets SET ") + column + " = " + column +
                                     " + ? WHERE player = ?");
    update.bind(1, amount);
    update.bind(2, player);
    update.exec();
}

// A settlement without a Manor entry, or with one at level 0, counts as level 1, so items that ask
// for level 1 are open to everyone.
int ManorOf(const core::GameState& state) {
    const auto at = static_cast<std::size_t>(core::Building::Manor);
    return at < state.buildings.size() ? std::max(1, state.buildings[at].level) : 1;
}

// The reply's record with the changed settlement beside it, as "tallory".
HttpReply WithTallory(const GuildAdvancementReply& reply, const std::optional<protocol::TalloryState020>& tallory) {
    HttpReply http = Reply(reply);
    // The settlement is spliced into finished JSON: the closing brace comes off, the new field is
    // added and the brace goes back. This relies on the reply having at least one field before it.
    // Without a settlement, as after a repeated nonce, the reply goes out unchanged.
    if (tallory && http.body.size() > 1 && http.body.back() == '}') {
        http.body.pop_back();
        http.body += ",\"tallory\":" + base::ToJson(*tallory, {.absent = base::JsonAbsent::Omit}) + "}";
    }
    return http;
}

void CheckOrder(const GuildAdvancementOrder& order) {
    // Both lengths are counted in bytes and must be 1 to 64, and this is tested before the
    // database is touched.
    if (order.nonce.empty() || order.nonce.size() > 64) throw ApiError(400, "The request is not valid.");
    if (order.item.empty() || order.item.size() > 64) throw ApiError(400, "Choose an item first.");
}

}  // namespace

const AdvancementData& AdvancementData::Built() {
    // The data is parsed on the first call and kept, and the language makes that first call safe
    // from several threads. Everything that holds a pointer to a definition depends on this object
    // staying in place.
    static const AdvancementData data = base::FromJson<AdvancementData>(kGuildAdvancementData);
    return data;
}

int Advancement::DonationsRemaining(SQLite::Database& db, int player, double now) {
    // The floor at 0 matters if the daily allowance is lowered below what a player has already
    // given that day.
    return std::max(0, AdvancementData::Built().donation.perDay - DonationsToday(db, player, now));
}

// The floor keeps times before the first boundary in order as well: 21600 falls on day 0 and 21599
// on day -1.
int Advancement::Day(double now) { return static_cast<int>(std::floor((now + kCentralOffset) / kDay)); }
// For now = 100000 the day is 0 and the next reset is 86400 + 21600 = 108000. At the moment of a
// reset the new day has begun, so the answer is a full day ahead.
double Advancement::NextReset(double now) { return (Day(now) + 1) * kDay - kCentralOffset; }

int Advancement::Credits(SQLite::Database& db, int player) {
    SQLite::Statement query(db, "SELECT credits FROM guild_wallets WHERE player = ?");
    query.bind(1, player);
    return query.executeStep() ? query.getColumn(0).getInt() : 0;
}

// Also used to take payment, with a negative number of credits.
void Advancement::AddCredits(SQLite::Database& db, int player, int credits) {
    AddToWallet(db, player, "credits", credits);
}

int Advancement::Level(SQLite::Database& db, int guild, const std::string& tech) {
    return ResearchOf(db, guild, tech).level;
}

void Advancement::GiftGuild(SQLite::Database& db, int guild, int credits, const std::string& label, int chestPoints,
                            double now) {
    // The gift is the guild's, listed and claimed with its battle gifts; the guild's expired gifts go as a new one
    // comes, their claims with them.
    SQLite::Statement expired(db, "DELETE FROM realm_gifts WHERE guild = ? AND created <= ?");
    // A gift whose age is exactly kGiftSeconds already counts as expired.
    SQLite::bind(expired, guild, now - kGiftSeconds);
    expired.exec();
    SQLite::Statement gift(db, "INSERT INTO realm_gifts (guild, credits, label, created) VALUES (?, ?, ?, ?)");
    SQLite::bind(gift, guild, credits, label, now);
    gift.exec();
    if (chestPoints <= 0) return;
    // The row may not exist yet, and the read further down takes its column without testing
    // whether a row was found.
    SQLite::Statement ensure(db, "INSERT OR IGNORE INTO guild_progress (guild) VALUES (?)");
    ensure.bind(1, guild);
    ensure.exec();
    // A full chest opens itself into a gift for everyone; what is left over starts the next one.
    const int target = AdvancementData::Built().chestTarget;
    SQLite::Statement read(db, "SELECT chest_points FROM guild_progress WHERE guild = ?");
    read.bind(1, guild);
    read.executeStep();
    // If the target were 1000, 900 points and a gift of 250 would make 1150: one chest opens and
    // 150 points stay. A gift worth several targets opens several chests.
    int points = read.getColumn(0).getInt() + chestPoints;
    int opened = 0;
    // A target of 0 or less would never let the loop end, so it switches the chest off and the
    // points just add up.
    while (target > 0 && points >= target) {
        points -= target;
        ++opened;
    }
    SQLite::Statement update(db,
                             "UPDATE guild_progress SET chest_points = ?, chest_opened = chest_opened + ? "
                             "WHERE guild = ?");
    SQLite::bind(update, points, opened, guild);
    update.exec();
    // A chest gives twice the credits of the gift that filled it. It passes 0 chest points, so the
    // inner call returns before the chest part and chests cannot set off further chests.
    for (int i = 0; i < opened; ++i) GiftGuild(db, guild, credits * 2, "Shared chest", 0, now);
}

void Advancement::Register(Api& api) const {
    api.Get("/guild/advancement", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/guild/research/select", Access::SignedIn, [this](const Call& c) { return Select(c); });
    api.Post("/guild/research/donate", Access::SignedIn, [this](const Call& c) { return Donate(c); });
    api.Post("/guild/shop/buy", Access::SignedIn, [this](const Call& c) { return Buy(c); });
}

GuildAdvancementReply Advancement::State(SQLite::Database& db, int account, double now) const {
    GuildAdvancementReply reply;
    reply.ok = true;
    reply.reset = NextReset(now);
    const auto member = MemberOf(db, account);
    const auto& data = AdvancementData::Built();
    reply.joined = member.has_value();
    // An account without a guild gets only the reset time and the joined flag; all other fields
    // keep their defaults.
    if (!member) return reply;
    reply.leader = member->leader;
    reply.selected = Selected(db, member->guild);
    for (const auto& def : data.technologies) {
        const auto research = ResearchOf(db, member->guild, def.id);
        // At the cap, progress and cost are shown as 0 and the next bonus equals the current one.
        // Below it, with a bonus of 2 per level, level 3 shows 6 now and 8 next.
        const bool capped = research.level >= def.cap;
        reply.technologies.push_back({.id = def.id,
                                      .name = def.name,
                                      .description = def.description,
                                      .level = research.level,
                                      .cap = def.cap,
                                      .xp = capped ? 0 : research.xp,
                                      .needed = capped ? 0 : Needed(def, research.level),
                                      .current = research.level * def.bonusPerLevel,
                                      .next = (capped ? research.level : research.level + 1) * def.bonusPerLevel});
    }
    // This level only decides what is shown as unlocked. Buy tests the Manor again on the
    // settlement it is about to change.
    const int manor = settlements_.ManorLevel(account);
    for (const auto& def : data.shop)
        reply.shop.push_back({.id = def.id,
                              .name = def.name,
                              .price = def.price,
                              .remaining = std::max(0, def.limit - BoughtToday(db, account, def.id, now)),
                              .limit = def.limit,
                              .manor = def.manor,
                              .resource = def.resource,
                              .amount = def.amount,
                              .unlocked = manor >= def.manor});
    reply.donationsRemaining = DonationsRemaining(db, account, now);
    SQLite::Statement wallet(db,
                             "SELECT credits, training_tokens, healing_tokens FROM guild_wallets WHERE player = ?");
    wallet.bind(1, account);
    // A player who has never earned or bought anything has no wallet row, and the balances keep
    // their defaults.
    if (wallet.executeStep()) {
        reply.credits = wallet.getColumn(0).getInt();
        reply.trainingTokens = wallet.getColumn(1).getInt();
        reply.healingTokens = wallet.getColumn(2).getInt();
    }
    SQLite::Statement chest(db, "SELECT chest_points, chest_opened FROM guild_progress WHERE guild = ?");
    chest.bind(1, member->guild);
    if (chest.executeStep()) {
        reply.chestPoints = chest.getColumn(0).getInt();
        reply.chestOpened = chest.getColumn(1).getInt();
    }
    reply.chestTarget = data.chestTarget;
    SQLite::Statement members(db, "SELECT player FROM guild_members WHERE guild = ?");
    members.bind(1, member->guild);
    while (members.executeStep()) reply.power += settlements_.Power(members.getColumn(0).getInt());
    return reply;
}

HttpReply Advancement::Read(const Call& call) const { return Reply(State(store_.Db(), call.account, call.now)); }

HttpReply Advancement::Select(const Call& call) const {
    const auto order = call.Body<GuildAdvancementOrder>();
    CheckOrder(order);
    store_.Write([&](SQLite::Database& db) {
        const auto member = RequireMember(db, call.account);
        // A repeated order ends here without an error, and the caller still gets the current state
        // below.
        if (!ClaimNonce(db, call.account, "guild-research", order.nonce, call.now)) return;
        if (!member.leader) throw ApiError(403, "Only the guild leader chooses the research priority.");
        const auto* tech = Technology(order.item);
        if (!tech) throw ApiError(404, "There is no such guild technology.");
        // Donate refuses a finished technology, so choosing one would block the guild's donations.
        if (ResearchOf(db, member.guild, tech->id).level >= tech->cap)
            throw ApiError(409, "That technology is fully researched.");
        // The conflict branch sets only the selection, so the chest points and opened count in the
        // same row survive a change of priority.
        SQLite::Statement select(db,
                                 "INSERT INTO guild_progress (guild, selected) VALUES (?, ?) "
                                 "ON CONFLICT (guild) DO UPDATE SET selected = excluded.selected");
        select.bind(1, member.guild);
        select.bind(2, tech->id);
        select.exec();
    });
    return Reply(State(store_.Db(), call.account, call.now));
}

HttpReply Advancement::Donate(const Call& call) const {
    const auto order = call.Body<GuildAdvancementOrder>();
    CheckOrder(order);
    const auto& data = AdvancementData::Built();
    std::optional<protocol::TalloryState020> tallory;
    store_.Write([&](SQLite::Database& db) {
        const auto member = RequireMember(db, call.account);
        if (!ClaimNonce(db, call.account, "guild-donate", order.nonce, call.now)) return;
        const std::string selected = Selected(db, member.guild);
        if (selected.empty()) throw ApiError(409, "Your guild leader has not chosen a research priority yet.");
        // The client must name the technology it means to support. If the leader has switched
        // priority since the player's screen was loaded, the donation is refused instead of going
        // to something else.
        if (order.item != selected) throw ApiError(409, "Donations go to the guild's research priority.");
        const auto* tech = Technology(selected);
        if (!tech) throw ApiError(404, "There is no such guild technology.");
        auto research = ResearchOf(db, member.guild, tech->id);
        // Reaching the cap does not clear the guild's selection, so donations stop here until the
        // leader chooses another technology.
        if (research.level >= tech->cap) throw ApiError(409, "That technology is fully researched.");
        if (DonationsToday(db, call.account, call.now) >= data.donation.perDay)
            throw ApiError(409, "You have made all of today's donations. They renew at the daily reset.");
        tallory = settlements_.Change(db, call.account, call.now, [&](core::GameState& state) {
            auto& wallet = state.wallet;
            // Both supplies are tested before either is taken, so a refusal leaves the wallet as
            // it was.
            if (wallet.size() < 2 || wallet[core::Slot(core::Resource::Coins)] < data.donation.crowns ||
                wallet[core::Slot(core::Resource::Wood)] < data.donation.timber)
                throw ApiError(409, "A donation needs 1,000 crowns and 1,000 timber.");
            wallet[core::Slot(core::Resource::Coins)] -= data.donation.crowns;
            wallet[core::Slot(core::Resource::Wood)] -= data.donation.timber;
        });
        research.xp += data.donation.xp;
        int levels = 0;
        // One donation can carry research through several levels. If the next two levels cost 100
        // and 150, then 90 held plus 200 given makes 290, which pays for both and leaves 40.
        while (research.level < tech->cap && research.xp >= Needed(*tech, research.level)) {
            research.xp -= Needed(*tech, research.level);
            ++research.level;
            ++levels;
        }
        // Progress left over at the cap has no further level to go to and is dropped.
        if (research.level >= tech->cap) research.xp = 0;
        SQLite::Statement save(db,
                               "INSERT INTO guild_research (guild, tech, level, xp) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT (guild, tech) DO UPDATE SET level = excluded.level, xp = excluded.xp");
        SQLite::bind(save, member.guild, tech->id, research.level, research.xp);
        save.exec();
        Campaigns::Advance(db, call.account, call.now, Campaigns::kDonate);
        // The day's first donation inserts a count of 1 and later ones add to it; DonationsToday
        // reads this row for the limit above.
        SQLite::Statement count(db,
                                "INSERT INTO guild_donations (player, day, count) VALUES (?, ?, 1) "
                                "ON CONFLICT (player, day) DO UPDATE SET count = count + 1");
        count.bind(1, call.account);
        count.bind(2, Day(call.now));
        count.exec();
        // The donor is credited for every donation, whereas the whole guild receives a gift only
        // for a level gained.
        AddCredits(db, call.account, data.donation.credits);
        // Each breakthrough's gift also fills the guild's shared chest by what it is worth.
        for (int i = 0; i < levels; ++i)
            GiftGuild(db, member.guild, data.levelGift.credits, data.levelGift.label + ": " + tech->name,
                      data.levelGift.credits, call.now);
    });
    return WithTallory(State(store_.Db(), call.account, call.now), tallory);
}

HttpReply Advancement::Buy(const Call& call) const {
    const auto order = call.Body<GuildAdvancementOrder>();
    CheckOrder(order);
    std::optional<protocol::TalloryState020> tallory;
    store_.Write([&](SQLite::Database& db) {
        // The membership itself is not needed here; the call is made for its 403.
        RequireMember(db, call.account);
        if (!ClaimNonce(db, call.account, "guild-shop", order.nonce, call.now)) return;
        const auto* item = ShopItem(order.item);
        if (!item) throw ApiError(404, "The guild shop has no such item.");
        if (BoughtToday(db, call.account, item->id, call.now) >= item->limit)
            throw ApiError(409, "That item is sold out until the daily restock.");
        // Payment is taken near the end of this block, and this check is what keeps it from
        // driving the balance below zero.
        if (Credits(db, call.account) < item->price) throw ApiError(409, "You need more guild credits.");
        // Change runs for items that are not supplies too, because the Manor test needs the
        // settlement's state. Every completed purchase therefore returns a settlement with the
        // reply.
        tallory = settlements_.Change(db, call.account, call.now, [&](core::GameState& state) {
            if (ManorOf(state) < item->manor)
                throw ApiError(403, "Raise your Manor to level " + std::to_string(item->manor) + " first.");
            // An item whose resource is outside the valid range, such as -1, adds nothing to the
            // stores and takes effect through its id further down.
            if (item->resource >= 0 && item->resource < core::kResourceCount) {
                if (state.wallet.size() < static_cast<std::size_t>(core::kResourceCount))
                    state.wallet.resize(core::kResourceCount, 0);
                auto& held = state.wallet[static_cast<std::size_t>(item->resource)];
                // The sum is made in a wider type so that it cannot overflow before it is
                // compared. Filling the store exactly to the limit is allowed, but a pack that
                // would go over is refused whole, not cut down.
                if (static_cast<long long>(held) + item->amount > settlements_.Balance().maxWallet)
                    throw ApiError(409, "Make room in your storage before you buy this pack.");
                held += item->amount;
            }
        });
        // The amount of a shield is in hours and is added to protection still running: with 2
        // hours left, an 8 hour shield lasts 10 hours from now. If protection has lapsed, it
        // counts from now.
        if (item->id.starts_with("shield_")) {
            const double from = std::max(call.now, realm::LoadProfile(db, call.account).protectedUntil);
            realm::RaiseShield(db, call.account, from + item->amount * kShieldHour);
        }
        // These effects hang on exact ids. A new item that is neither a supply nor a shield needs
        // its own branch here, or the buyer would pay and receive nothing.
        if (item->id == "teleport") AddToWallet(db, call.account, "teleports", item->amount);
        if (item->id == "healing") AddToWallet(db, call.account, "healing_tokens", item->amount);
        if (item->id == "training") AddToWallet(db, call.account, "training_tokens", item->amount);
        AddCredits(db, call.account, -item->price);
        SQLite::Statement count(db,
                                "INSERT INTO guild_purchases (player, item, day, count) VALUES (?, ?, ?, 1) "
                                "ON CONFLICT (player, item, day) DO UPDATE SET count = count + 1");
        // The item comes before the day here, the reverse of the order in BoughtToday, so the two
        // sets of bindings cannot be copied from one another.
        SQLite::bind(count, call.account, item->id, Day(call.now));
        count.exec();
    });
    return WithTallory(State(store_.Db(), call.account, call.now), tallory);
}

}  // namespace server
