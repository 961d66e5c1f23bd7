#pragma once
// The interface on a GL context for tests that draw pages: baked pictures and fonts, stored settings in a fresh
// folder, a signed-in test-mode root with quiet scene hooks, and the guide's record of every art button drawn.
// A fixture makes the root, adds the clients its pages read, attaches the interface, registers its screens and
// starts drawing. Every picture a page asks for must have been baked: a test fails on each one the loader missed.

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Log.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Toolkit.h"
#include "engine/render/Graphics.h"
#include "ui/frame/GuideHooks.h"
#include "ui/frame/TalloryUI.h"

#include "../online/SceneHost.h"
#include "GlTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Every art button of the last pass, by caption, with whether it could be pressed.
struct DrawnButtons final : ui::GuideHooks {
    std::map<std::string, bool, std::less<>> seen;
    void WrennaBegin018() override { seen.clear(); }
    void WrennaObserve018(const engine::Rect&, std::string_view) override {}
    void WrennaHighlight018(const engine::Rect&, std::string_view key) override {
        seen[std::string(key)] = engine::gui::Enabled();
    }
    bool Has(std::string_view key) const { return seen.contains(key); }
    bool Enabled(std::string_view key) const {
        const auto found = seen.find(key);
        return found != seen.end() && found->second;
    }
    bool AnyStarting(std::string_view prefix) const {
        for (const auto& [key, enabled] : seen)
            if (key.starts_with(prefix)) return true;
        return false;
    }
};

// Every art button of the last pass, by caption, with where it was drawn.
struct ButtonPlaces final : ui::GuideHooks {
    std::multimap<std::string, engine::Rect, std::less<>> at;
    void WrennaBegin018() override { at.clear(); }
    void WrennaObserve018(const engine::Rect& r, std::string_view key) override { at.emplace(std::string(key), r); }
    void WrennaHighlight018(const engine::Rect&, std::string_view) override {}
};

class PageHarness : public ::testing::Test {
protected:
    static constexpr int kAccount = 7;

    PageHarness() {
        logHandle_ = base::Log::Subscribe([this](const base::LogLine& line) {
            if (line.kind == base::LogKind::Warning && line.text.starts_with("Texture ") &&
                line.text.ends_with(" is missing"))
                missingPictures_.push_back(line.text);
        });
    }
    ~PageHarness() override { base::Log::Unsubscribe(logHandle_); }

    // The root entity with the host on it, playing the given settlement; its settings live in a fresh folder named
    // after the fixture, so that tests of one fixture running side by side keep apart.
    engine::Entity& MakeRoot(std::string_view folderName, core::GameState state) {
        EXPECT_TRUE(engine::testing::EnsureGlContext());
        core::ContentCatalog::Bootstrap(true);
        folder = std::filesystem::temp_directory_path() / (std::string(folderName) + "-" + base::NewGuid());
        std::filesystem::create_directories(folder);
        settings = std::make_unique<engine::StoredSettings>(folder / "settings.json");
        graphics = std::make_unique<engine::Graphics>(engine::testing::BakedResources());
        toolkit = std::make_unique<engine::gui::Toolkit>(
            graphics->Gui(), engine::testing::BakedResources(),
            engine::gui::FontSetup{.defaultFont = "Fonts/Lato-Regular",
                                   .fallbacks = {"Fonts/Locale020/notosans", "Fonts/Locale020/zh-CN"}});
        root = &runtime.CreateEntity("root");
        host = &root->AddComponent<SceneHost>();
        host->testMode = true;
        host->account = kAccount;
        host->world.camera = true;
        host->Game = std::make_shared<core::GameService>(std::move(state));
        return *root;
    }
    // The interface, after the clients it finds in its Awake.
    ui::TalloryUI& AttachInterface() {
        ui = &root->AddComponent<ui::TalloryUI>();
        host->UI = ui;
        return *ui;
    }
    void StartDrawing() {
        runtime.SetRenderer(graphics.get());
        runtime.SetGuiDriver(toolkit.get());
    }
    void TearDown() override {
        for (const auto& line : missingPictures_) ADD_FAILURE() << line;
        if (ui) ui->guide = nullptr;
        runtime.SetGuiDriver(nullptr);
        runtime.SetRenderer(nullptr);
        base::files::DeleteTree(folder);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame(1.0 / 60);
    }
    // One frame drawn, then the input of the next begun. A fixture that keeps what a frame showed forgets it here.
    virtual void Frame() {
        Frames(1);
        engine::InputFeed::BeginFrame();
    }
    // A press and release at a point of the interface, in its own units, a frame after each.
    void Tap(glm::vec2 point) {
        const auto& m = ui->layout;
        const glm::vec2 at{m.safeX + point.x * m.scale, m.safeY + point.y * m.scale};
        engine::InputFeed::PointerMove(at);
        Frame();
        engine::InputFeed::PointerDown(at);
        Frame();
        engine::InputFeed::PointerUp(at);
        Frame();
    }
    // A press and release on the middle of a rectangle of the interface.
    void Press(const engine::Rect& r) { Tap({r.x + r.width / 2, r.y + r.height / 2}); }
    // A press and release on the first button of the last pass with this caption; a test fails where none was drawn.
    void Press(const ButtonPlaces& buttons, std::string_view caption) {
        const auto button = buttons.at.find(caption);
        ASSERT_NE(button, buttons.at.end()) << caption;
        Press(button->second);
    }
    // The open page, drawn in each of the three window shapes, offers a "×" in the right of its top band.
    void ExpectCloseSign(const std::string& page, const ButtonPlaces& buttons) {
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{800, 500}}) {
            SCOPED_TRACE(page + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::Screen::SetSize(w, h);
            ui->nav.Close();
            ui->Open(page);
            Frames(3);
            const auto close = buttons.at.find("×");
            ASSERT_NE(close, buttons.at.end());
            const engine::Rect& r = close->second;
            EXPECT_LT(r.y + r.height, 140);
            EXPECT_GT(r.x, ui->layout.W / 2);
            EXPECT_LE(r.x + r.width, ui->layout.W);
        }
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::StoredSettings> settings;
    std::unique_ptr<engine::Graphics> graphics;
    std::unique_ptr<engine::gui::Toolkit> toolkit;
    engine::Runtime runtime;
    engine::Entity* root = nullptr;
    SceneHost* host = nullptr;
    ui::TalloryUI* ui = nullptr;

private:
    int logHandle_ = -1;
    std::vector<std::string> missingPictures_;
};

}  // namespace testing_support
