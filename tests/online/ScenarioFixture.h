#pragma once
// Players of one realm: a game server on loopback whose clock the test sets, and for each player a data folder of
// their own (settings, sign-in file, saves) and a session of the game's online clients, composed and wired as the
// game composes them, over a root that binds the rules engine and save store of the signed-in account. One session
// runs at a time: starting a player's session ends the one before, as closing one game and opening another would,
// so every switch of player is also a restart of the clients from what they left on disk.

#include "OnlineFixture.h"
#include "SceneHost.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "core/AdminService.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/Messages.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "online/ClientWiring.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/Request.h"
#include "online/account/ChatClient.h"
#include "online/avatar/AvatarClient.h"
#include "online/boss/WorldBossClient.h"
#include "online/campaign/CampaignClient.h"
#include "online/climb/ClimbClient.h"
#include "online/clock/TrustedClock.h"
#include "online/cloud/CloudProgress.h"
#include "online/commerce/CommerceClient.h"
#include "online/community/CommunityClient.h"
#include "online/event/HalloweenClient019.h"
#include "online/feedback/FeedbackClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/guild/GuildAdvancementClient.h"
#include "online/legend/LegendClient.h"
#include "online/pact/PactClient.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "online/safety/SafetyClient020.h"
#include "online/sentinel/SentinelClient.h"
#include "online/settlement/AuthorityClient020.h"
#include "online/translation/ChatTranslationClient.h"
#include "server/GameServer.h"
#include "server/SettlementEdit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The battle scene as the clients see it: it takes every server-decided fight it is handed and keeps the last one.
struct ReplayingBattle : online::BattleHooks {
    std::vector<std::shared_ptr<const core::ArenaReply>> replays;
    bool Active() const override { return false; }
    int BattlePhase() const override { return 0; }
    void StartFight() override {}
    bool BeginArena(std::shared_ptr<const core::ArenaReply> reply) override {
        if (!reply) return false;
        replays.push_back(std::move(reply));
        return true;
    }
    void Leave() override {}
    bool ClimbBattle() const override { return false; }
    bool RaidReplay() const override { return false; }
    std::string BattleOrigin() const override { return {}; }
};

// The squad of the selected lodge (the starters in a new settlement) raised to `level`, so that it wins its
// marches.
inline void ReadyLodge(core::GameState& s, int level = 60) {
    if (!s.team || !s.monsters) throw std::logic_error("a settlement without a squad");
    for (const int id : *s.team)
        if (id >= 0 && id < static_cast<int>(s.monsters->size()))
            (*s.monsters)[static_cast<std::size_t>(id)].level = level;
}

// One player's machine: their data folder with its settings and sign-in file, and the account id once known.
struct Player {
    std::string name;
    std::filesystem::path data;
    std::unique_ptr<engine::StoredSettings> settings;
    std::unique_ptr<engine::CredentialStore> credentials;
    int id = 0;

    std::string Email() const { return name + "@example.org"; }
};

// The root of a player's session: the rules engine and save store of the signed-in account, bound anew on every
// account change, the gates as the game decides them outside test mode, and the game clock on trusted time.
class PlayerRoot final : public online::GameHost {
public:
    explicit PlayerRoot(std::filesystem::path data) : data_(std::move(data)) {}
    ~PlayerRoot() override {
        if (Instance == this) Instance = nullptr;
    }
    std::vector<std::string> notices;

    void Awake() override {
        Instance = this;
        Bind(std::make_shared<core::SaveStore>(data_, "41"));
    }
    void Update() override { AdvanceClock(); }
    bool TestMode() const override { return false; }
    int AccountId() const override { return account_; }
    bool CanSave() const override {
        return Saves && !Saves->RecoveryRequired() && Chat && Chat->AccountReady() && account_ > 0 && Clock &&
               Clock->Ready();
    }
    bool LoggedIn() const override {
        if (!CanSave() || !SaveError.empty()) return false;
        const auto* cloud = Find<online::CloudProgress>();
        const auto* safety = Find<online::SafetyClient020>();
        return cloud && cloud->Ready && !(safety && safety->Required());
    }
    void Save() override {
        if (!CanSave()) return;
        try {
            Saves->Save(*Game);
            SaveError.clear();
        } catch (const std::exception& e) {
            ReportSaveFailure(e);
        }
    }
    void Notice(const std::string& text) override { notices.push_back(text); }
    void ReportSaveFailure(const std::exception& failure) override { SaveError = failure.what(); }
    void EnterAccount(int id, bool) override {
        if (id == account_) return;
        if (account_ > 0) Save();
        if (Clock) Clock->Reset();
        Bind(std::make_shared<core::SaveStore>(data_ / "Accounts" / std::to_string(id), "41"));
        account_ = id;
        if (UI) UI->ResetAccountNavigation();
        Save();
    }
    void ExitAccount() override {
        if (Clock) Clock->Reset();
        account_ = 0;
        if (UI) UI->ResetAccountNavigation();
    }
    void AdvanceClock() override {
        if (!Clock || !Clock->Ready() || !LoggedIn() || !Game) return;
        Game->Advance(std::max(0.0, Clock->Now() - Game->Now));
    }

private:
    void Bind(std::shared_ptr<core::SaveStore> saves) {
        Saves = std::move(saves);
        Game = std::make_shared<core::GameService>(Saves->Load());
        Game->Message.Add([this](const std::string& text) { Notice(text); });
        Game->Changed.Add([this] { Save(); });
        Admin = std::make_shared<core::AdminService>(Game, Saves);
    }
    std::filesystem::path data_;
    int account_ = 0;
};

// The game's online clients on one root, attached in the game's order and wired by the game's own wiring.
struct Session {
    FakeInterface ui;
    FakeWorld world;
    ReplayingBattle battle;
    engine::Runtime runtime;  // after the hooks, so that its components go first
    PlayerRoot* root = nullptr;

    Session(Player& player, const std::string& api) {
        auto& entity = runtime.CreateEntity("Quillmoor Tallory");
        root = &entity.AddComponent<PlayerRoot>(player.data);
        root->UI = &ui;
        root->World = &world;
        root->Battle = &battle;
        auto& requests = online::Requests();
        requests.endpoint = [api] { return api; };
        requests.accountId = [root = root] { return root->AccountId(); };
        requests.contentRevision = [] { return core::ContentCatalog::Current().revision; };
        requests.contentCheck = [] {};
        auto& settings = *player.settings;
        entity.AddComponent<online::TrustedClock>();
        entity.AddComponent<online::ChatClient>(settings, *player.credentials, player.data);
        entity.AddComponent<online::FeedbackClient>();
        entity.AddComponent<online::RealmClient>(settings);
        entity.AddComponent<online::RaidClient>(settings);
        entity.AddComponent<online::AvatarClient>(player.data / "Picks");
        entity.AddComponent<online::CommunityClient>();
        entity.AddComponent<online::ChatTranslationClient>();
        entity.AddComponent<online::WorldBossClient>(settings);
        entity.AddComponent<online::CloudProgress>(settings);
        entity.AddComponent<online::CommerceClient>(settings);
        entity.AddComponent<online::GuildAdvancementClient>();
        entity.AddComponent<online::CampaignClient>();
        entity.AddComponent<online::LegendClient>(settings);
        entity.AddComponent<online::FrontierClient>(settings);
        entity.AddComponent<online::SafetyClient020>();
        entity.AddComponent<online::SentinelClient>(settings);
        // The catalogue is the one built in; no content download runs here.
        entity.AddComponent<online::AuthorityClient020>().contentReady = [] { return true; };
        entity.AddComponent<online::PactClient>(settings);
        entity.AddComponent<online::HalloweenClient019>(settings);
        entity.AddComponent<online::ClimbClient>(settings);
        online::WireClients(entity);
        core::AdminService::AllowedCheck = [root = root] {
            const auto* chat = root->Chat;
            return chat && chat->VerifiedAccount && chat->Online && chat->Profile && chat->Profile->role == "admin";
        };
    }
    ~Session() { core::AdminService::AllowedCheck = nullptr; }

    template <class T>
    T& Get() {
        auto* component = root->Find<T>();
        if (!component) throw std::logic_error("client missing from the session");
        return *component;
    }
    online::ChatClient& Chat() { return Get<online::ChatClient>(); }
    core::GameService& Game() { return *root->Game; }
    const core::GameState& S() { return *root->Game->S; }
};

class ScenarioTest : public ::testing::Test {
protected:
    static constexpr double kStart = 1'790'900'000;  // an October evening

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-scenario-" + base::NewGuid());
        std::filesystem::create_directories(folder);
        engine::Time::Reset();
        engine::Time::SetFixedStep(1.0 / 60);
        server = std::make_unique<server::GameServer>(folder / "server");
        server->Clock().Set(kStart);
        server->Listen({});
        api = server->Origin() + "/quillmoor/api";
    }
    void TearDown() override {
        session.reset();
        engine::Time::SetFixedStep(0);
        online::Requests() = {};
        server.reset();
        base::files::DeleteTree(folder);
    }

    Player& NewPlayer(const std::string& name) {
        auto& player = *players.emplace_back(std::make_unique<Player>());
        player.name = name;
        player.data = folder / "players" / name;
        std::filesystem::create_directories(player.data);
        player.settings = std::make_unique<engine::StoredSettings>(player.data / "settings.json");
        player.credentials = std::make_unique<engine::CredentialStore>(player.data / "credentials",
                                                                       engine::CredentialStore::Backend::File);
        return player;
    }

    // Ends the running session and opens the game as `player`: signs up the first time, and later signs in from
    // the stored session. Returns once the settlement is adopted and play is open.
    Session& Play(Player& player) {
        session.reset();
        session = std::make_unique<Session>(player, api);
        current = &player;
        auto& chat = session->Chat();
        if (player.id == 0) chat.Signup(player.name, player.Email(), "moonlit-pass");
        // A new account meets the privacy choices first, as the player does on the privacy page.
        auto& safety = session->Get<online::SafetyClient020>();
        bool chosen = false;
        EXPECT_TRUE(RunUntil([&] {
            if (safety.Ready && safety.Required() && !chosen && !(safety.State && safety.State->suspended)) {
                safety.Preferences("en", false, true, true);
                chosen = true;
            }
            return chat.AccountReady() && session->root->LoggedIn();
        }))
            << player.name << " could not open the game: " << chat.Status << " / "
            << session->Get<online::AuthorityClient020>().Status << " / clock "
            << session->Get<online::TrustedClock>().Status << " / backup " << session->Get<online::CloudProgress>().Ready
            << " / privacy " << session->Get<online::SafetyClient020>().Required() << " / can save "
            << session->root->CanSave();
        if (player.id == 0 && chat.Profile) player.id = chat.Profile->id;
        EXPECT_EQ(session->root->AccountId(), player.id);
        return *session;
    }

    // Stops the realm's server and starts it again on the same data folder and clock, as after a shutdown of the
    // machine; the running session closes first, so the next `Play` opens the game anew against the new server.
    void RestartServer() {
        session.reset();
        current = nullptr;
        const double now = server->Clock().Now();
        server.reset();
        server = std::make_unique<server::GameServer>(folder / "server");
        server->Clock().Set(now);
        server->Listen({});
        api = server->Origin() + "/quillmoor/api";
    }

    void MakeAdmin(const Player& player) {
        server->Storage().Db().exec("UPDATE accounts SET role = 'admin' WHERE id = " + std::to_string(player.id));
    }

    // Changes a player's settlement on the server, as play elsewhere would; their game adopts it at its next sync.
    void Edit(const Player& player, const std::function<void(core::GameState&)>& change) {
        server->Storage().Write([&](SQLite::Database& db) {
            server::SettlementEdit edit(server->SettlementBook(), db, player.id, server->Clock().Now());
            change(edit.State());
            edit.Commit();
        });
        if (session && current == &player) RefreshAfterChange(session->Get<online::AuthorityClient020>());
    }

    // Moves the realm's clock on and has the running session's clock read it again.
    void Later(double seconds) {
        server->Clock().Advance(seconds);
        if (!session) return;
        auto& clock = session->Get<online::TrustedClock>();
        const double target = server->Clock().Now();
        clock.Retry();
        EXPECT_TRUE(RunUntil([&] { return clock.Ready() && clock.Now() >= target - 1; })) << clock.Status;
    }

    void Frame() {
        engine::Http::Poll();
        engine::Messages::Deliver();
        session->runtime.RunFrame(1.0 / 60);
    }
    // Frames until `done` holds, for at most 15 s of real time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Has `client` read its state again after the test's last change. A read still in flight set out before that
    // change and answers without it, and a refresh asked for meanwhile is not made, so that read ends first.
    template <class Client>
    void RefreshAfterChange(Client& client) {
        EXPECT_TRUE(RunUntil([&] { return !client.Busy; })) << client.Status;
        client.Refresh();
    }

    std::filesystem::path folder;
    std::unique_ptr<server::GameServer> server;
    std::string api;
    std::vector<std::unique_ptr<Player>> players;
    std::unique_ptr<Session> session;
    Player* current = nullptr;
};

}  // namespace testing_support
