#pragma once
// Privacy and safety: the policy acceptance and analytics choice, blocks, reports to the realm owner, warnings,
// suspensions, deleting a private conversation for both sides, and the two-step erasure of an account. A
// suspended player can still reach every path here.

#include "protocol/Safety.h"
#include "server/Api.h"

#include <SQLiteCpp/Database.h>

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
