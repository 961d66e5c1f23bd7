/*
 * Lets client components run without the real application. SetUp builds the stores, the runtime
 * and the host, then points the global request environment at that host, so only one fixture may
 * be live at a time. A test names a server with UseServer before its clients send, and then moves
 * everything on through Frame, which takes in replies and messages before the components run.
 */
#pragma once
// The root as a fake: a GameHost on an entity that records what the clients ask of it, the shared request
// environment wired to it, fresh settings and credential files, and a frame loop that runs until a condition holds.

#include "base/Crypto.h"
#include "base/Files.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/Messages.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/Request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct FakeInterface : online::InterfaceHooks {
    std::string page;
    // Grows with each Open, even when the same page is opened again.
    int revision = 0;
    const std::string& Page() const override { return page; }
    int NavigationRevision() const override { return revision; }
    void Open(const std::string& name) override {
        page = name;
        ++revision;
    }
    void Close() override {}
    void OpenBuilding(int building) override { Open("Building:" + std::to_string(building)); }
    void OpenResident(int resident, bool) override { Open("Resident:" + std::to_string(resident)); }
    bool PlacementBlocks(float, float) const override { return false; }
    bool Blocks(float, float) const override { return false; }
    void ResetAccountNavigation() override {}
    void MarchStarted(int) override {}
};

struct FakeHost : online::GameHost {
    bool testMode = false;
    // 0 means that nobody is logged in; CanSave and LoggedIn follow from it.
    int account = 0;
    int saves = 0;
    int exits = 0;
    int failures = 0;
    std::vector<std::pair<int, bool>> entered;
    std::vector<std::string> notices;

    bool TestMode() const override { return testMode; }
    int AccountId() const override { return account; }
    bool CanSave() const override { return account > 0; }
    bool LoggedIn() const override { return account > 0; }
    void Save() override { ++saves; }
    void Notice(const std::string& text) override { notices.push_back(text); }
    void ReportSaveFailure(const std::exception&) override { ++failures; }
    void EnterAccount(int id, bool fresh) override {
        account = id;
        entered.emplace_back(id, fresh);
    }
    void ExitAccount() override {
        account = 0;
        ++exits;
    }
    void AdvanceClock() override {}
};

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new name for each test, so runs side by side never share settings or credentials.
        folder = std::filesystem::temp_directory_path() / ("quillmoor-online-" + base::NewGuid());
        std::filesystem::create_directories(folder);
        settings = std::make_unique<engine::StoredSettings>(folder / "settings.json");
        credentials = std::make_unique<engine::CredentialStore>(folder / "credentials",
                                                                engine::CredentialStore::Backend::File);
        engine::Time::Reset();
        // Each frame counts as 1/60 s however fast the loop runs, so frame counts give the same
        // times on any machine.
        engine::Time::SetFixedStep(1.0 / 60);
        runtime = std::make_unique<engine::Runtime>();
        root = &runtime->CreateEntity("QuillmoorTallory");
        // Owned by the entity; the pointer is dead once the runtime is reset.
        host = &root->AddComponent<FakeHost>();
        host->UI = &ui;
        auto& env = online::Requests();
        // Asks the host at each call, so a test can switch accounts by setting `account`.
        env.accountId = [this] { return host->AccountId(); };
        env.contentRevision = [] { return 1; };
    }
    void TearDown() override {
        // The runtime goes first, so its components end while the hooks, stores and folder they
        // use are still there.
        runtime.reset();
        engine::Time::SetFixedStep(0);
        online::Requests() = {};
        base::files::DeleteTree(folder);
    }
    // May be called again within a test to move the clients from one server to another.
    void UseServer(const std::string& origin) {
        online::Requests().endpoint = [origin] { return origin + "/quillmoor/api"; };
    }
    void Frame() {
        engine::Http::Poll();
        engine::Messages::Deliver();
        runtime->RunFrame(1.0 / 60);
    }
    // Runs frames until `done` holds (at most 20 s of real time); false when it never did.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Asked before the first frame, so a condition that already holds returns without running
        // one.
        while (!done()) {
            // Measured in real time, because frame time only tells how many frames have run.
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::StoredSettings> settings;
    std::unique_ptr<engine::CredentialStore> credentials;
    std::unique_ptr<engine::Runtime> runtime;
    engine::Entity* root = nullptr;
    FakeHost* host = nullptr;
    FakeInterface ui;
};

}  // namespace testing_support
