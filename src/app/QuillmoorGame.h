#pragma once
// The composition root: the one component on the game's scene object that builds every other part at start-up,
// owns the rules engine, the save store and the administration layer of the signed-in account (replacing all
// three together on an account change), decides the gates, advances the game clock each frame and autosaves,
// shows notices, and runs the local game server when no other server is named.

#include "app/LaunchSwitches.h"
#include "base/Routine.h"
#include "core/Balance.h"
#include "core/GameState.h"
#include "engine/audio/AudioClip.h"
#include "online/GameHost.h"

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace server {
class GameServer;
}

namespace app {

class QuillmoorGame final : public online::GameHost {
public:
    static constexpr double kAutosaveSeconds = 10;
    static constexpr double kNoticeSeconds = 5;
    static constexpr std::string_view kSaveFailure =
        "Your latest changes could not be saved. Play is paused to prevent further progress loss. Keep the app "
        "open and retry. If this continues, contact support before closing it.";

    QuillmoorGame();
    ~QuillmoorGame() override;

    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;
    void OnQuit() override;

    bool TestMode() const override { return switches_.testMode; }
    std::string AppVersion() const override;
    int AccountId() const override { return accountId_; }
    void ReviewAccountId(int id) override {
        if (TestMode()) accountId_ = id;
    }
    bool CanSave() const override;
    bool LoggedIn() const override;
    void Save() override;
    void Notice(const std::string& text) override;
    void ReportSaveFailure(const std::exception& failure) override;
    void EnterAccount(int id, bool fresh) override;
    void ExitAccount() override;
    void AdvanceClock() override;

    // The persistent data folder, root of the save folders.
    static std::filesystem::path LocalRoot();
    const core::GameBalance& Balance() const { return balance_; }
    const LaunchSwitches& Switches() const { return switches_; }
    // The notice chime, generated once at start-up.
    const std::shared_ptr<const engine::AudioClip>& Chime() const { return chime_; }
    // The origin of the local server when this process runs it; empty otherwise.
    std::string LocalServerOrigin() const;
    // The local server when this process runs it (its clock is what a play-through test sets); waits for its start.
    server::GameServer* LocalServer() const;

private:
    void AttachComponents();
    static void InstallAdminCheck();
    bool CloudReady() const;
    void LoadBalance();
    // Starts the local server on a thread of its own.
    void StartLocalServer();
    // Takes the started server, or its failure, once it is ready.
    void AwaitLocalServer() const;
    // Points every server client at the named server (QUILLMOOR_SERVER) or the local one.
    void WireRequests();
    // Creates the rules engine over `state` with the store, subscribes to its events and makes the admin layer.
    void Bind(core::GameState state, std::shared_ptr<core::SaveStore> saves);
    void Unbind();
    // Gives the renderer the saved visual quality: 4x anti-aliasing when it is high, none when it is low. From the
    // first frame on, and again whenever the state in play (and so its setting) is another.
    void ApplyVisualQuality() const;
    // The backup check and the trusted clock start over for the next account.
    void ResetAccountClients();
    static std::shared_ptr<const engine::AudioClip> MakeChime();

    core::GameBalance balance_;
    LaunchSwitches switches_;
    int accountId_ = 0;
    double autoSave_ = 0;
    double toastUntil_ = 0;
    int changedHandle_ = 0;
    int messageHandle_ = 0;
    std::shared_ptr<const engine::AudioClip> chime_;
    mutable std::future<std::unique_ptr<server::GameServer>> serverStart_;
    mutable std::unique_ptr<server::GameServer> localServer_;
};

}  // namespace app
