/*
 * Composes the running game and keeps its state, its save and the signed-in account together.
 * Awake reads the switches, balance and catalogue, binds a GameService to a SaveStore and attaches
 * the components; Update then advances the game and autosaves. Changes in the game reach Save
 * through Game->Changed, and CanSave decides whether anything is written. EnterAccount binds the
 * save of the account signing in, while ExitAccount only clears the id and leaves the old game
 * bound. The local server starts on another thread and is collected from a future by whoever needs
 * it first.
 */
#include "app/QuillmoorGame.h"


#include "base/Log.h"
#include "core/AdminService.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/LocalErasure020.h"
#include "core/SaveStore.h"
#include "core/StoredSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "online/ClientWiring.h"
#include "online/Hooks.h"
#include "online/avatar/AvatarClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/clock/TrustedClock.h"
#include "online/community/CommunityClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/feedback/FeedbackClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "online/translation/ChatTranslationClient.h"
#include "online/climb/ClimbClient.h"
#include "online/cloud/CloudProgress.h"
#include "online/commerce/CommerceClient.h"
#include "online/event/HalloweenClient019.h"
#include "online/pact/PactClient.h"
#include "online/content/RemoteContent.h"
#include "online/platform/BrowserPlatform.h"
#include "online/safety/SafetyClient020.h"
#include "online/sentinel/SentinelClient.h"
#include "online/settlement/AuthorityClient020.h"
#include "online/updates/AppUpdates.h"
#include "ui/settlement/Screens.h"
#include "online/Request.h"
#include "online/account/ChatClient.h"
#include "review/Runners.h"
#include "server/GameServer.h"
#include "ui/creatures/BattleHudScreen.h"
#include "ui/creatures/Screens.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Screens.h"
#include "ui/store/Screens.h"
#include "ui/social/Screens.h"
#include "world/BattleController.h"
#include "world/TalloryAudio020.h"
#include "world/WorldView.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <numbers>
#include <vector>

namespace app {
namespace {

constexpr std::string_view kAppVersion = "41";

// The core's view of the engine's stored settings; every change is already on disk when it returns.
class CoreSettings final : public core::StoredSettings {
public:
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return engine::StoredSettings::Shared().GetString(key, fallback);
    }
    int GetInt(std::string_view key, int fallback) const override {
        return engine::StoredSettings::Shared().GetInt(key, fallback);
    }
    void SetString(std::string_view key, std::string_view value) override {
        engine::StoredSettings::Shared().SetString(key, value);
    }
    void DeleteKey(std::string_view key) override { engine::StoredSettings::Shared().DeleteKey(key); }
    void Flush() override {}
};

// Holds no data of its own: it forwards to the engine's shared store, so a key written there
// directly, as EnterAccount does, is seen here too.
CoreSettings& Settings() {
    static CoreSettings settings;
    return settings;
}

}  // namespace

QuillmoorGame::QuillmoorGame() = default;

// The handlers added in Bind capture this object, and Game is shared, so they must be removed
// before the object goes. Instance is cleared only if it still points here, so that a later game
// object is not unset.
QuillmoorGame::~QuillmoorGame() {
    Unbind();
    if (Instance == this) Instance = nullptr;
}

std::string QuillmoorGame::AppVersion() const { return std::string(kAppVersion); }

std::filesystem::path QuillmoorGame::LocalRoot() { return engine::Application::DataFolder(); }

// May block until the server's start has finished. The result is empty when no server was started,
// as in test mode or with QUILLMOOR_SERVER set, and when the start failed.
std::string QuillmoorGame::LocalServerOrigin() const {
    AwaitLocalServer();
    return localServer_ ? localServer_->Origin() : std::string();
}

server::GameServer* QuillmoorGame::LocalServer() const {
    AwaitLocalServer();
    return localServer_.get();
}

// The order matters. The balance is loaded before Bind and StartLocalServer, which both pass it
// on, and the switches are read before the catalogue and the save folder, which depend on them.
void QuillmoorGame::Awake() {
    Instance = this;
    engine::Application::SetTargetFrameRate(60);
    core::LocalErasure020::Retry(Settings(), LocalRoot());
    LoadBalance();
    switches_ = LaunchSwitches::Read(engine::Application::CommandLine());
    core::ContentCatalog::SetDataFolder(LocalRoot());
    core::ContentCatalog::Bootstrap(switches_.testMode);

    // With "-quillmoorTest" the saves go to Acceptance-release under the data folder; with no
    // switch they stay in the data folder itself until an account signs in.
    const auto folder = switches_.saveFolder.empty() ? LocalRoot() : LocalRoot() / switches_.saveFolder;
    auto saves = std::make_shared<core::SaveStore>(folder, std::string(kAppVersion));
    Bind(switches_.freshState ? core::GameState{} : saves->Load(), std::move(saves));
    chime_ = MakeChime();
    if (!switches_.testMode) StartLocalServer();
    WireRequests();
    AttachComponents();
    InstallAdminCheck();
    Save();  // outside test mode nobody is signed in yet, so this writes nothing
}

void QuillmoorGame::InstallAdminCheck() {
    // A verified, online account whose profile's role is exactly "admin".
    core::AdminService::AllowedCheck = [] {
        // Looked up through Instance at every call instead of captured, so the check answers false
        // once the game object is gone. Any missing link in the chain also means no.
        const auto* root = Instance;
        const auto* chat = root ? root->Chat : nullptr;
        return chat && chat->VerifiedAccount && chat->Online && chat->Profile && chat->Profile->role == "admin";
    };
}

void QuillmoorGame::AttachComponents() {
    // In the fixed order of start-up; each one may rely on those attached before it.
    auto& entity = GetEntity();
    // World, UI and Battle are plain pointers to components that belong to the entity; other
    // methods test them for null because they can run before this point.
    World = &entity.AddComponent<world::WorldView>();
    auto& ui = entity.AddComponent<ui::TalloryUI>();
    UI = &ui;
    ui::AddBattleScreens(ui);
    ui::AddStoreScreens(ui);
    ui::AddSettlementScreens(ui);
    ui::AddSocialScreens(ui);
    ui::AddCreatureScreens(ui);
    ui::AddRealmScreens(ui);
    Battle = &entity.AddComponent<world::BattleController>();
    entity.AddComponent<online::TrustedClock>();  // sets `Clock` as it wakes
    entity.AddComponent<online::ChatClient>();    // sets `Chat` as it wakes
    entity.AddComponent<online::AppUpdates>();
    entity.AddComponent<online::FeedbackClient>();
    entity.AddComponent<online::RealmClient>();
    entity.AddComponent<online::RaidClient>();
    entity.AddComponent<online::AvatarClient>();
    entity.AddComponent<online::CommunityClient>();
    entity.AddComponent<online::ChatTranslationClient>();
    entity.AddComponent<online::WorldBossClient>();
    entity.AddComponent<online::RemoteContent>();
    entity.AddComponent<online::CloudProgress>(engine::StoredSettings::Shared());
    entity.AddComponent<online::CampaignClient>();
    entity.AddComponent<online::PactClient>();
    entity.AddComponent<online::HalloweenClient019>();
    entity.AddComponent<online::CommerceClient>(engine::StoredSettings::Shared());
    entity.AddComponent<online::LegendClient>();
    entity.AddComponent<online::FrontierClient>();
    entity.AddComponent<online::SentinelClient>();
    entity.AddComponent<online::ClimbClient>();
    entity.AddComponent<online::GuildAdvancementClient>();
    entity.AddComponent<online::SafetyClient020>();
    entity.AddComponent<online::AuthorityClient020>();
    // Comes after the online clients above have been attached, so that the wiring can find them on
    // the entity.
    online::WireClients(entity);
    entity.AddComponent<world::TalloryAudio020>();
    review::AttachRunners(entity, switches_.acceptance, switches_.reviewRunner);  // after all others
}

// The balance is replaced only when the whole asset parses, so a broken asset leaves the defaults
// untouched instead of half changed.
void QuillmoorGame::LoadBalance() {
    const auto text = engine::Resources::Text("GameBalance");
    if (!text) return;  // the built-in defaults
    try {
        balance_ = core::GameBalance::Parse(*text);
    } catch (const base::JsonError& e) {
        base::LogWarning("The balance asset could not be read ({}); the built-in balance applies.", e.what());
    }
}

void QuillmoorGame::StartLocalServer() {
    // An empty QUILLMOOR_SERVER counts as not set, here and in the endpoint below; the two tests
    // must agree, or requests would look for a server that was never started.
    if (const char* origin = std::getenv("QUILLMOOR_SERVER"); origin && *origin) return;
    // Opening the server's database and its schema steps run beside the first frames; whoever first needs the
    // server waits for the rest.
    serverStart_ = std::async(std::launch::async, [folder = LocalRoot() / "server", balance = balance_] {
        auto server = std::make_unique<server::GameServer>(folder, balance);
        // A window that cannot be parsed costs only the window: the server still starts. Other
        // exceptions are kept in the future and come out in AwaitLocalServer.
        if (const char* window = std::getenv("QUILLMOOR_EVENT_WINDOW"); window && *window) try {
                server->SetEventWindow(server::EventWindow::Parse(window));
            } catch (const std::invalid_argument& e) {
                base::LogWarning("QUILLMOOR_EVENT_WINDOW is not used: {}", e.what());
            }
        // Listening comes last, so the event window is in place before the first request can
        // arrive.
        server->Listen({.threads = 4});
        base::LogInfo("Local game server at {}", server->Origin());
        return server;
    });
}

// Blocks until the start is done, then moves the server over. After get() the future is no longer
// valid, so later calls return at once and a failure is logged a single time.
void QuillmoorGame::AwaitLocalServer() const {
    if (!serverStart_.valid()) return;
    try {
        localServer_ = serverStart_.get();
    } catch (const std::exception& e) {
        base::LogWarning("The local game server could not start: {}", e.what());
    }
}

void QuillmoorGame::WireRequests() {
    auto& requests = online::Requests();
    // Requests made while the local server starts go out once it listens.
    requests.ready = [this] {
        // Looks at the future without blocking, once per check. With no start under way the future
        // is invalid and requests go out immediately; a start that failed also counts as ready, so
        // requests do not wait forever.
        return base::Wait(
            base::WaitPhase::Update,
            [this]() -> std::optional<bool> {
                if (serverStart_.valid() && serverStart_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                    return std::nullopt;
                return true;
            },
            true);
    };
    requests.endpoint = [this, api = std::string()]() mutable {
        if (api.empty()) {
            std::string origin;
            if (const char* named = std::getenv("QUILLMOOR_SERVER"); named && *named) {
                origin = named;
            } else {
                origin = LocalServerOrigin();
                // The policy and terms pages the player opens come from the same server.
                online::BrowserPlatform::SetLocalOrigin(origin);
            }
            while (!origin.empty() && origin.back() == '/') origin.pop_back();
            api = origin + "/quillmoor/api";
        }
        return api;
    };
    // Read afresh at every call, so signing in or out needs no new wiring; 0 means nobody is
    // signed in.
    requests.accountId = [this] { return accountId_; };
    requests.contentRevision = [] { return core::ContentCatalog::Current().revision; };
    // A reply that says our content is out of date asks the content client for the current catalogue.
    requests.contentCheck = [this] {
        if (auto* content = Find<online::RemoteContent>()) content->RequestUpdate();
    };
    if (const char* support = std::getenv("QUILLMOOR_SUPPORT"); support && *support)
        online::AuthorityClient020::SupportContact = support;
}

// Replaces the game, its saves and the admin service together, since Admin holds both of the
// others. The old game's handlers go first, while Game and the handles still belong to each other.
void QuillmoorGame::Bind(core::GameState state, std::shared_ptr<core::SaveStore> saves) {
    Unbind();
    Saves = std::move(saves);
    Game = std::make_shared<core::GameService>(std::move(state), balance_);
    messageHandle_ = Game->Message.Add([this](const std::string& text) { Notice(text); });
    // Every reported change asks for a save at once; the autosave in Update covers what only the
    // passing of time alters.
    changedHandle_ = Game->Changed.Add([this] { Save(); });
    Admin = std::make_shared<core::AdminService>(Game, Saves);
    ApplyVisualQuality();
}

void QuillmoorGame::ApplyVisualQuality() const {
    auto* graphics = engine::Graphics::Current();
    if (graphics && Game && Game->S) graphics->SetAntiAliasing(Game->S->highQuality);
}

// Removes the handlers only: Game and Saves stay set, so the state can still be read afterwards.
void QuillmoorGame::Unbind() {
    if (!Game) return;
    Game->Message.Remove(messageHandle_);
    Game->Changed.Remove(changedHandle_);
}

// 660 Hz over 0.15 s is 99 whole cycles. The sine starts at zero and the fade ends at 1/6615 of
// the amplitude, so neither end of the clip jumps.
std::shared_ptr<const engine::AudioClip> QuillmoorGame::MakeChime() {
    // 0.15 s of a 660 Hz tone at amplitude 0.1, fading linearly to silence.
    constexpr int kSamples = 6615;
    std::vector<float> samples(kSamples);
    for (int i = 0; i < kSamples; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<float>(
            std::sin(2.0 * i * std::numbers::pi * 660 / 44100) * 0.1 * (1.0 - static_cast<double>(i) / kSamples));
    return engine::AudioClip::FromSamples("Tallory chime • procedural", samples, 1, 44100);
}

// A store that requires recovery is never written, not even in test mode. Otherwise test mode may
// always save, while normal play needs a ready account, a positive id and a ready clock.
bool QuillmoorGame::CanSave() const {
    if (!Saves || Saves->RecoveryRequired()) return false;
    if (TestMode()) return true;
    return Chat && Chat->AccountReady() && accountId_ > 0 && Clock && Clock->Ready();
}

// Stricter than CanSave: a failed save also counts as not logged in, which halts Update and its
// autosave. Save itself asks only CanSave, so a later one from a game change, lost focus or
// quitting can clear the error and let play go on.
bool QuillmoorGame::LoggedIn() const {
    if (!CanSave() || !SaveError.empty()) return false;
    if (TestMode()) return true;
    const auto* content = Find<online::RemoteContent>();
    const auto* safety = Find<online::SafetyClient020>();
    // A missing content or cloud client means not ready, whereas a missing safety client means
    // nothing is required.
    return content && content->Ready && CloudReady() && !(safety && safety->Required());
}

// Does not let a std::exception out, so handlers and frame code can call it freely. An earlier
// error is cleared only after the write has succeeded.
void QuillmoorGame::Save() {
    if (!CanSave() || !Game || !Saves) return;
    try {
        Saves->Save(*Game);
        SaveError.clear();
    } catch (const std::exception& e) {
        ReportSaveFailure(e);
    }
}

// SaveError gets a fixed text, and the actual cause goes to the log alone.
void QuillmoorGame::ReportSaveFailure(const std::exception& failure) {
    SaveError = std::string(kSaveFailure);
    base::LogError("Save failed: {}", failure.what());
}

// A new notice replaces the one showing and starts its time again. Before the audio component is
// attached, the notice is silent.
void QuillmoorGame::Notice(const std::string& text) {
    Toast = text;
    toastUntil_ = engine::Time::Unscaled() + kNoticeSeconds;
    if (auto* audio = Find<world::TalloryAudio020>()) audio->Notice(chime_);
}

void QuillmoorGame::Update() {
    ApplyVisualQuality();  // a backup restored or a state started afresh brings its own
    // Until LoggedIn holds, the game does not advance, a toast does not expire and the autosave
    // timer stands still.
    if (!LoggedIn()) return;
    // Test mode advances by the frame's own time and does not depend on the trusted clock.
    if (TestMode()) Game->Advance(engine::Time::Delta());
    else AdvanceClock();
    // A notice raised under a scene that covers the whole screen (a battle, the capture) waits for it to close: its
    // time runs only while it can be read.
    const bool covered = (Battle && Battle->Active()) || (UI && UI->Page() == "Capture");
    // Moves the deadline on by exactly the time that passes: a toast with 2 s left when a 10 s
    // battle begins still has 2 s left when it ends.
    if (covered && !Toast.empty()) toastUntil_ += engine::Time::UnscaledDelta();
    if (engine::Time::Unscaled() > toastUntil_) Toast.clear();
    autoSave_ += engine::Time::UnscaledDelta();
    if (autoSave_ > kAutosaveSeconds) {
        Save();
        // Reset even if the save failed or was refused, so the next attempt comes a full interval
        // later and not on the next frame.
        autoSave_ = 0;
    }
}

bool QuillmoorGame::CloudReady() const {
    const auto* cloud = Find<online::CloudProgress>();
    return cloud && cloud->Ready;
}

// Feeds the game the gap between the trusted clock and its own time: at clock 1000 and game 940 it
// advances 60, and at clock 930 it advances 0. Time spent away is thus caught up in one step. The
// checks are repeated here because OnFocus and OnQuit call it without passing through Update.
void QuillmoorGame::AdvanceClock() {
    if (TestMode() || !Clock || !Clock->Ready() || !LoggedIn() || !Game) return;
    Game->Advance(std::max(0.0, Clock->Now() - Game->Now));  // the game clock never runs backwards
}

// Switches to the save of account id. Entering the account already in use changes nothing. With
// fresh set, an old save from before accounts is neither adopted nor marked as claimed.
void QuillmoorGame::EnterAccount(int id, bool fresh) {
    if (id == accountId_) return;
    // The account being left is saved first, while accountId_, Game and Saves are all still its
    // own.
    if (accountId_ > 0) Save();
    // From here a change in the old game no longer triggers a save while the stores are being
    // exchanged.
    Unbind();
    // Each account has its own folder: id 7 uses Accounts/7 under the data folder.
    auto saves = std::make_shared<core::SaveStore>(LocalRoot() / "Accounts" / std::to_string(id),
                                                   std::string(kAppVersion));
    const auto claimed = std::string(core::LocalErasure020::ClaimedSave);
    if (!fresh && Settings().GetInt(claimed, 0) == 0) {
        // A save made before accounts existed is adopted, once, by the first account that signs in here.
        core::SaveStore legacy(LocalRoot(), std::string(kAppVersion));
        // Copied only when this account has no save yet, so existing progress is not overwritten;
        // the old file stays where it is.
        if (!std::filesystem::exists(saves->Path()) && std::filesystem::exists(legacy.Path()))
            std::filesystem::copy_file(legacy.Path(), saves->Path());
        // Marked as claimed even if nothing was copied, so an account that signs in later does not
        // adopt the old save.
        engine::StoredSettings::Shared().SetInt(claimed, id);
    }
    ResetAccountClients();
    Bind(saves->Load(), saves);
    Toast.clear();
    // Said once: the backup becomes the save at the first save below, and the next start loads it as it is.
    if (Saves->RecoveredFromBackup()) Notice(Saves->Notice());
    // From now on requests carry the new id, and CanSave can pass for this account.
    accountId_ = id;
    if (World && World->HasCamera()) World->Rebuild(false);
    if (UI) UI->ResetAccountNavigation();
    Save();
}

// Ends the garden, battle and placement while the account is still set, because clearing the id
// stops saving outside test mode. Game and Saves stay bound until the next sign-in. With the id at
// 0, even the same account passes the check in EnterAccount and has its save loaded again.
void QuillmoorGame::ExitAccount() {
    if (World && World->EditingGarden()) World->EndGarden();
    if (Battle && Battle->Active()) Battle->Leave();
    if (World && World->Placing()) World->CancelPlacement();
    if (Game) {
        // The game object lives on after signing out, so these flags would otherwise stay on in
        // it.
        Game->InstantBuild = false;
        Game->FreeShop = false;
        Game->Invulnerable = false;
    }
    ResetAccountClients();
    accountId_ = 0;
    if (UI) UI->ResetAccountNavigation();
}

void QuillmoorGame::ResetAccountClients() {
    if (auto* cloud = Find<online::CloudProgress>()) cloud->Reset();
    if (Clock) Clock->Reset();
}

void QuillmoorGame::OnPause(bool paused) {
    if (TestMode() || !Clock) return;
    if (paused) Clock->Suspend();
    else Clock->Resume();
}

// Only losing focus matters. The game is brought up to the present first, so that the save
// includes the time up to this moment; on return, Update catches up by itself.
void QuillmoorGame::OnFocus(bool focused) {
    if (focused) return;
    AdvanceClock();
    Save();
}

// The last chance to write the time played since the latest save, in the same order as in OnFocus.
void QuillmoorGame::OnQuit() {
    AdvanceClock();
    Save();
}

}  // namespace app
