#pragma once
// A small command interpreter for administrators: it changes the local game for testing (grant resources, finish
// constructions, skip the tutorial, make and restore checkpoints, reset the settlement) and keeps a short log of
// what it did. Only a signed-in, online administrator may use it, and while the server owns the settlement it
// accepts only the commands that change nothing of the saved settlement.
//
// Whether the player is an administrator is the account client's knowledge, which the core does not reach: the
// composition root installs the check as `AllowedCheck`.

#include "base/Files.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace core {

class GameService;
class SaveStore;

class AdminService {
public:
    static constexpr std::size_t LogLimit = 200;

    // Answers whether the signed-in account is a verified, online administrator; absent means nobody is.
    static std::function<bool()> AllowedCheck;
    static bool Allowed();

    AdminService(std::shared_ptr<GameService> game, std::shared_ptr<SaveStore> save);

    // Runs one command ("god", "free", "instant", "grant", "bundle", "level", "unlock", "health", "teleport",
    // "finish", "advance", "skip", "backup", "restore", "reset", "export", "clear"); true when it succeeded.
    // File errors of "backup", "restore", "reset" and "export" reach the caller.
    bool Run(const std::string& command, int index, const std::string& value);

    const std::deque<std::string>& Log() const { return log_; }
    const std::shared_ptr<GameService>& Game() const { return g_; }

private:
    bool Execute(const std::string& command, int index, const std::string& value);
    void Skip();
    // Recruits resident `index` (one of the first six) at a level from 1 to 20; false for anything else.
    bool SetResidentLevel(int index, const std::string& value);
    void FinishBuildings();
    // Backs the save up and starts afresh, with every developer switch off.
    void Reset();
    void ExportLog();
    void AddLine(std::string line);

    std::shared_ptr<GameService> g_;
    std::shared_ptr<SaveStore> save_;
    std::deque<std::string> log_;
};

}  // namespace core
