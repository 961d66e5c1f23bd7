#pragma once
// The guild's shared progression: research lines with a priority that the leader chooses and members raise by
// donating, the guild shop paid in guild credits, the shared gift chest and the players' unclaimed guild gifts.
// Donations and shop stock renew together at one daily reset, midnight Central Standard Time. Technologies and
// shop items are data (assets/resources/GuildAdvancement.json).

#include "base/Json.h"
#include "protocol/GuildAdvancement.h"
#include "server/Api.h"

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

namespace server {

class Accounts;
class Settlements;
class Store;

struct TechnologyDef {
    std::string id;
    std::string name;
    std::string description;
    int cap = 0;
    int bonusPerLevel = 0;
    int xpBase = 0;
    int xpStep = 0;
    JSON_FIELDS(id, name, description, cap, bonusPerLevel, xpBase, xpStep);
};

struct ShopItemDef {
    std::string id;
    std::string name;
    int price = 0;
    int limit = 0;
    int manor = 0;
    int resource = -1;
    int amount = 0;
    JSON_FIELDS(id, name, price, limit, manor, resource, amount);
};

struct DonationDef {
    int crowns = 0;
    int timber = 0;
    int xp = 0;
    int credits = 0;
    int perDay = 0;
    JSON_FIELDS(crowns, timber, xp, credits, perDay);
};

struct GiftDef {
    int credits = 0;
    std::string label;
    JSON_FIELDS(credits, label);
};

struct AdvancementData {
    std::vector<TechnologyDef> technologies;
    DonationDef donation;
    GiftDef levelGift;
    int chestTarget = 0;
    std::vector<ShopItemDef> shop;
    JSON_FIELDS(technologies, donation, levelGift, chestTarget, shop);

    // The table carried by the server.
    static const AdvancementData& Built();
};

class Advancement {
public:
    Advancement(const Store& store, const Accounts& accounts, const Settlements& settlements)
        : store_(store), accounts_(accounts), settlements_(settlements) {}
    void Register(Api& api) const;

    // Research progress that a level needs.
    static int Needed(const TechnologyDef& tech, int level) { return tech.xpBase + tech.xpStep * level; }
    // The daily reset: the day number and the time the next day begins.
    static int Day(double now);
    static double NextReset(double now);

    // A player's guild credits, shared with the realm's figures; changes happen inside the caller's transaction.
    static int Credits(SQLite::Database& db, int player);
    static void AddCredits(SQLite::Database& db, int player, int credits);
    // A guild's shared gifts expire this long after they came, claimed or not, as the gift page tells.
    static constexpr double kGiftSeconds = 7 * 86400.0;
    // Gives `guild` a shared gift, which those who are members now may each claim once until it expires, and fills
    // the shared chest (battle wins, research).
    static void GiftGuild(SQLite::Database& db, int guild, int credits, const std::string& label, int chestPoints,
                          double now);
    // Donations the player may still make today; the realm's reply shows the same figure.
    static int DonationsRemaining(SQLite::Database& db, int player, double now);
    // The guild's level of a technology (0 without research), for bonuses elsewhere.
    static int Level(SQLite::Database& db, int guild, const std::string& tech);

private:
    HttpReply Read(const Call& call) const;
    HttpReply Select(const Call& call) const;
    HttpReply Donate(const Call& call) const;
    HttpReply Buy(const Call& call) const;

    protocol::GuildAdvancementReply State(SQLite::Database& db, int account, double now) const;

    const Store& store_;
    const Accounts& accounts_;
    const Settlements& settlements_;
};

}  // namespace server
