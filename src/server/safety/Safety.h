#pragma once
// Privacy and safety: the policy acceptance and analytics choice, blocks, reports to the realm owner, warnings,
// suspensions, deleting a private conversation for both sides, and the two-step erasure of an account. A
// suspended player can still reach every path here.

#include "protocol/Safety.h"
#include "server/Api.h"

#include <SQLiteCpp/Database.h>

#include <string_view>
#include <vector>

namespace server {

class Accounts;
class Store;

class Safety {
public:
    Safety(const Store& store, const Accounts& accounts) : store_(store), accounts_(accounts) {}
    void Register(Api& api) const;

    static constexpr std::string_view kPolicyVersion = "2026-12";
    static constexpr double kChallengeSeconds = 600;
    static constexpr int kReportsPerDay = 30;

    // Erases an account and everything that is only its own; shared history stays without its name.
    static void EraseAccount(SQLite::Database& db, int account);

    // A column outside `accounts` that holds an account id without a cascade from it, and what erasure does with the
    // rows that hold the erased one: removes them, or keeps them as shared history under the id 0. Every other
    // column that names an account refers to `accounts` and goes with it.
    struct AccountColumn {
        std::string_view table, column;
        bool kept = false;
    };
    static const std::vector<AccountColumn>& AccountColumns();

private:
    HttpReply PrivacyRecord(const Call& call) const;
    HttpReply SafetyRecord(const Call& call) const;
    HttpReply Preferences(const Call& call) const;
    HttpReply Block(const Call& call) const;
    HttpReply Report(const Call& call) const;
    HttpReply ReadWarning(const Call& call) const;
    HttpReply DeleteConversation(const Call& call) const;
    HttpReply Challenge(const Call& call) const;
    HttpReply Delete(const Call& call) const;

    protocol::SafetyReply020 Privacy(int account) const;
    protocol::SafetyReply020 State(int account, double now) const;

    const Store& store_;
    const Accounts& accounts_;
};

}  // namespace server
