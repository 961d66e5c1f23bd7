#pragma once
// Accounts, sign-ins and profiles: registration with Argon2id passwords, random tokens kept only as hashes, a
// limit on failed sign-ins, and the profile that every reply of the account client carries.
//
// A password hash takes 64 MiB, so only a few run at once and only a few more may wait for them; beyond that a
// request is told that the server is busy, and the workers stay free for everything else. Failed sign-ins are
// counted per address and e-mail, so that nobody elsewhere can lock a player out, and an unknown e-mail costs the
// same hash as a wrong password.

#include "protocol/Account.h"

#include <SQLiteCpp/Database.h>

#include "server/Api.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {

class Store;

class Accounts {
public:
    explicit Accounts(const Store& store) : store_(store) {}

    void Register(Api& api) const;

    // The profile of an account as replies carry it; none for an unknown id.
    std::optional<protocol::ChatProfile> Profile(int account) const;
    // Gives an e-mail's account the administrator role; false when there is no such account.
    bool GrantAdmin(const std::string& email) const;
    // Creates an account directly (tools and benchmarks); returns its id and a fresh sign-in token.
    std::pair<int, std::string> Create(const std::string& name, const std::string& email, const std::string& password,
                                       double now) const;

    // True while the account is suspended at `now`.
    bool Suspended(int account, double now) const;
    // True when the password is the account's own. Every check counts towards the limit on failed sign-ins of the
    // account's e-mail from `address` (a stolen token must not try passwords without end): 429 once it is reached.
    bool PasswordMatches(int account, const std::string& password, const std::string& address, double now) const;

    static constexpr int kMaxFailedSignIns = 8;             // per e-mail from one address
    static constexpr int kMaxFailedSignInsPerAddress = 40;  // over all e-mails from one address
    static constexpr double kFailureWindowSeconds = 900;
    static constexpr int kSignUpsPerAddress = 10;
    static constexpr double kSignUpWindowSeconds = 3600;
    // Sign-ins that an account keeps at once; a new one ends the oldest, so that signing in again and again does not
    // fill the disk.
    static constexpr int kMaxSignIns = 32;

private:
    HttpReply SignUp(const Call& call) const;
    HttpReply SignIn(const Call& call) const;
    HttpReply SignOut(const Call& call) const;
    HttpReply ProfileReply(const Call& call) const;
    HttpReply Rename(const Call& call) const;
    HttpReply ChangeLanguage(const Call& call) const;
    HttpReply ChangePassword(const Call& call) const;
    // Runs a one-column update (value, then account id) and answers with the profile.
    HttpReply SetProfileText(const Call& call, const char* update, const std::string& value) const;

    // Refuses with 429 while `email` has had too many failed password checks from `address` within the window, or
    // `address` too many over all e-mails.
    void LimitAttempts(const std::string& email, const std::string& address, double now) const;
    // Counts a failed password check of `email` from `address`; failures older than the window are forgotten.
    void CountFailure(const std::string& email, const std::string& address, double now) const;
    // Refuses with 429 once `address` has made its share of accounts within the window; counts this one.
    void LimitSignUps(const std::string& address, double now) const;
    std::string IssueToken(SQLite::Database& db, int account, double now) const;
    protocol::ChatProfile RequireProfile(int account) const;

    const Store& store_;
    mutable std::mutex signUpsMutex_;
    mutable std::map<std::string, std::deque<double>> signUps_;  // by address, the times of its recent sign-ups
};

// Field rules shared with the guild and chat paths.
bool ValidPlayerName(std::string_view name);
// A name that the server itself shows for other players (the erased, the practice keepers), in any case.
bool ReservedPlayerName(std::string_view name);
bool ValidEmail(std::string_view email);

}  // namespace server
