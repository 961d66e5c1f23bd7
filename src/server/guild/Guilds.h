#pragma once
// Guild membership, administration, the directory, invitations and daily shares. A guild holds at most 200
// members; its leader decides ranks, applications and settings; leadership passes to the longest-standing member.

#include "protocol/Account.h"
#include "server/Allowance.h"
#include "server/Api.h"
#include "server/Settlements.h"

#include <SQLiteCpp/Database.h>

#include <map>

namespace server {

class Accounts;
class Store;

class Guilds {
public:
    Guilds(const Store& store, const Accounts& accounts, const SettlementFacts& settlements)
        : store_(store), accounts_(accounts), settlements_(settlements) {}
    void Register(Api& api) const;

    static constexpr int kMaxMembers = 200;
    static constexpr int kSharesPerDay = 5;
    static constexpr int kDirectoryPage = 20;
    static constexpr int kLeaderRank = 3;
    // A new bulletin lands in every member's updates: a few edits in a row are fine, a stream of them is not.
    static constexpr Allowance::Window kBulletinBurst{5, 600}, kBulletinDaily{20, 86400};
    // A changed rank lands in the member's updates: a leader ranks a few dozen members at a sitting, not thousands.
    static constexpr Allowance::Window kRankBurst{30, 600}, kRankDaily{300, 86400};

private:
    HttpReply Details(const Call& call) const;
    HttpReply Create(const Call& call) const;
    HttpReply Leave(const Call& call) const;
    HttpReply SetRank(const Call& call) const;
    HttpReply Decide(const Call& call) const;
    HttpReply Settings(const Call& call) const;
    HttpReply Browse(const Call& call) const;
    HttpReply Preview(const Call& call) const;
    HttpReply Join(const Call& call) const;
    HttpReply Share(const Call& call) const;

    protocol::ChatProfile ProfileOf(int account) const;
    // 403 for a suspended player: what they write would reach other players.
    void RefuseSuspended(const Call& call) const;
    // The caller's guild when the caller leads it; 403 otherwise.
    protocol::GuildInfo LedGuild(int account) const;
    // Guild id to its place among all guilds by combined power (ties: the older guild first), from 1.
    // Each guild's place among all guilds, strongest first.
    std::map<int, int> WorldRanks(SQLite::Database& db) const;
    std::optional<protocol::PublicGuild> PublicByInvite(SQLite::Database& db, const std::string& code,
                                                        int viewer) const;

    const Store& store_;
    const Accounts& accounts_;
    const SettlementFacts& settlements_;
    Allowance bulletins_{kBulletinBurst, kBulletinDaily};  // by guild
    Allowance ranks_{kRankBurst, kRankDaily};              // by guild
};

}  // namespace server
