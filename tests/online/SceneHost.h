#pragma once
// A root for clients that reach the scene: test mode, the account and the save outcome are fields, and the world
// and battle hooks count calls.

#include "online/GameHost.h"
#include "online/Hooks.h"

#include <string>
#include <vector>

namespace testing_support {

struct FakeWorld : online::WorldHooks {
    bool camera = false;
    bool editing = false;
    int rebuilds = 0;
    std::vector<bool> rebinds;  // the redraw flag of each re-binding of the garden editor
    bool HasCamera() const override { return camera; }
    void Rebuild(bool) override { ++rebuilds; }
    bool EditingGarden() const override { return editing; }
    void RebindGardenSelection021(bool redraw) override { rebinds.push_back(redraw); }
    void EndGarden() override {}
    bool Placing() const override { return false; }
    void CancelPlacement() override {}
};

struct FakeBattle : online::BattleHooks {
    bool active = false;
    bool climb = false, raidReplay = false;
    std::string origin;  // the page the battle was started from
    bool Active() const override { return active; }
    int BattlePhase() const override { return 0; }
    void StartFight() override {}
    bool BeginArena(std::shared_ptr<const core::ArenaReply>) override { return false; }
    void Leave() override {}
    bool ClimbBattle() const override { return climb; }
    bool RaidReplay() const override { return raidReplay; }
    std::string BattleOrigin() const override { return origin; }
};

struct SceneHost : online::GameHost {
    bool testMode = false;
    int account = 0;
    int saves = 0;
    std::string saveErrorAfterSave;
    std::vector<std::string> notices;
    FakeWorld world;
    FakeBattle battle;

    SceneHost() {
        World = &world;
        Battle = &battle;
    }
    bool TestMode() const override { return testMode; }
    int AccountId() const override { return account; }
    bool CanSave() const override { return true; }
    bool LoggedIn() const override { return true; }
    void Save() override {
        ++saves;
        SaveError = saveErrorAfterSave;
    }
    void Notice(const std::string& text) override { notices.push_back(text); }
    void ReportSaveFailure(const std::exception& failure) override { SaveError = failure.what(); }
    void EnterAccount(int id, bool) override { account = id; }
    void ExitAccount() override { account = 0; }
    void AdvanceClock() override {}
};

}  // namespace testing_support
