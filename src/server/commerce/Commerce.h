#pragma once
// The server-owned economy of each account under "/commerce": the store and its free test purchases (for
// administrators only; nothing can be bought with money), the Night Market, the item inventory and its uses,
// speed-ups, research, airship voyages and the VIP ladder. Every action is applied once per nonce, in one
// transaction with the settlement it changes, and answers with the whole commerce state and, when the settlement
// changed, its new revision under "tallory". Prices are recomputed here; a client's quote is only compared.

#include "core/GameState.h"
#include "protocol/Commerce.h"
#include "server/Api.h"
#include "server/Settlements.h"
#include "server/commerce/CommerceData.h"
#include "server/sentinel/Sentinels.h"

#include <SQLiteCpp/Database.h>

#include <string_view>

namespace server {

class Accounts;
class Settlements;
class Store;

namespace commerce {

// One request's view of an account: its commerce record and settlement, loaded at `now` inside the transaction.
struct Session {
    SQLite::Database& db;
    int account = 0;
    double now = 0;
    bool admin = false;
    const Catalogue& catalogue;
    Record record;
    core::GameState state;
    int revision = 0;
    // The sentinel troops, whose training and healing jobs speed-ups shorten too; kept back when changed.
    Sentinels::Book sentinels;
    bool sentinelsChanged = false;

    int Moon() const;
    // Takes Moon Stones from the settlement wallet; 409 when there are too few.
    void PayMoon(long long amount);
    // Adds to a wallet resource, up to the wallet's limit.
    void Give(int resource, long long amount);
    void GiveItem(const std::string& item, long long count);
    int Owned(const std::string& item) const;
    // Takes items from the inventory; 409 when there are too few.
    void TakeItem(const std::string& item, int count);
    int ManorLevel() const;
    int ObservatoryLevel() const;
};

// Times of day for the store's resets.
int UtcDay(double now);
int MondayWeek(double now);  // weeks that begin on Monday 00:00 UTC
// The US Central Time day (with daylight saving time) and the time its next day begins.
int CentralDay(double now);
double NextCentralDay(double now);

// The Night Market price of an item in Moon Stones.
int MarketPrice(const protocol::ShopItem& item);
bool OnMarket(const protocol::ShopItem& item);
// The Moon Stone price of finishing a timer with this much time left.
int FinishPrice(double remaining, int secondsPerMoon);

// Research, VIP and store bonuses folded into the one record the rules engine reads.
core::ResearchBonuses Bonuses(const Catalogue& catalogue, const Record& record, double now);
int VipLevel(const Catalogue& catalogue, int points);
const protocol::VipTier018* VipTier(const Catalogue& catalogue, int level);
// Moves research jobs that are due at `now` into their levels; true when any finished.
bool FinishResearch(Record& record, double now);

// The parts of the reply.
protocol::ResearchReply ResearchPart(const Session& session);
protocol::AirshipReply AirshipPart(const Session& session);
protocol::VipState018 VipPart(const Session& session);
std::vector<protocol::ShopProduct> ProductsPart(const Session& session);
std::vector<protocol::ShopPass> PassesPart(const Session& session);
std::vector<protocol::ShopTimer> TimersPart(const Session& session);

// The actions; each throws ApiError to refuse and changes nothing then.
void Exchange(Session& session, const protocol::CommerceAction& action);
void Use(Session& session, const protocol::CommerceAction& action);
void Shield(Session& session, const protocol::CommerceAction& action);
void Speedup(Session& session, const protocol::CommerceAction& action);
void Finish(Session& session, const protocol::CommerceAction& action);
void StartResearch(Session& session, const protocol::CommerceAction& action);
void StartVoyage(Session& session, const protocol::CommerceAction& action);
void Cargo(Session& session, const protocol::CommerceAction& action);
void Claim(Session& session, const protocol::CommerceAction& action);
void Milestone(Session& session, const protocol::CommerceAction& action);
void VipDaily(Session& session, const protocol::CommerceAction& action);
void VipPoints(Session& session, const protocol::CommerceAction& action);
void TestPurchase(Session& session, const protocol::CommerceAction& action);
void TestDaily(Session& session, const protocol::CommerceAction& action);

}  // namespace commerce

class Commerce final : public RulesEntitlements {
public:
    Commerce(const Store& store, const Accounts& accounts, const Settlements& settlements)
        : store_(store), accounts_(accounts), settlements_(settlements) {}
    void Register(Api& api) const;

    std::string Source(SQLite::Database& db, int account) const override;
    bool Holds(SQLite::Database& db, int account, const std::string& source) const override;
    void Apply(const std::string& source, double now, core::GameService& game) const override;

    // The account's commerce record; a new one when there is none.
    static commerce::Record Load(SQLite::Database& db, int account);

private:
    HttpReply Read(const Call& call) const;
    HttpReply Act(const Call& call, std::string_view kind) const;
    commerce::Session Open(SQLite::Database& db, const Call& call) const;
    protocol::CommerceReply Reply(const commerce::Session& session) const;
    static void Save(SQLite::Database& db, int account, const commerce::Record& record);

    const Store& store_;
    const Accounts& accounts_;
    const Settlements& settlements_;
};

}  // namespace server
