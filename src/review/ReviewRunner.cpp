/*
 * Holds the common steps of a tour: finding the game, seeding a save, reaching the interface by
 * member name, taking pictures and reading switches. A derived tour awaits Begin before it uses
 * app or folder, since both are unset until then. Steps that cannot go on throw ReviewFailure,
 * while logged errors are only counted, and the tour decides what the count means.
 */
#include "review/ReviewRunner.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "core/GameState.h"
#include "core/GameTables.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "engine/render/Graphics.h"
#include "engine/render/Image.h"
#include "online/GameHost.h"
#include "ui/frame/TalloryUI.h"

#include <algorithm>

namespace review {

ReviewRunner::ReviewRunner() {
    subscription_ = base::Log::Subscribe([this](const base::LogLine& line) { OnLog(line); });
}

// Ends the subscription, whose callback holds this, before the object is gone.
ReviewRunner::~ReviewRunner() { base::Log::Unsubscribe(subscription_); }

void ReviewRunner::OnLog(const base::LogLine& line) {
    if (line.kind == base::LogKind::Error || line.kind == base::LogKind::Exception) ++errors_;
}

// Folder and name are taken by value because the coroutine still needs them after its waits, when
// a caller's temporaries may be gone. Capturing follows EndOfFrame, so the picture holds a
// completed frame.
base::Task<> ReviewRunner::Shot(std::filesystem::path folder, std::string name, double delay, double after) {
    if (delay > 0) co_await engine::UnscaledSeconds(delay);
    co_await engine::EndOfFrame();
    auto* graphics = engine::Graphics::Current();
    if (!graphics) throw ReviewFailure("no picture to capture for " + name);
    base::files::MakeFolders(folder);
    base::files::WriteDurably(folder / (name + ".png"), engine::EncodePng(graphics->Capture()));
    if (after > 0) co_await engine::UnscaledSeconds(after);
}

base::Task<> ReviewRunner::Begin(std::filesystem::path shots, double settle) {
    app = GetComponent<online::GameHost>();
    if (!app) throw ReviewFailure("the tour has no game to drive");
    folder = std::move(shots);
    base::files::MakeFolders(folder);
    if (settle > 0) co_await engine::UnscaledSeconds(settle);
}

void ReviewRunner::Check(bool ok, std::string_view label, const CheckTexts& texts) {
    if (!ok) throw ReviewFailure(std::string(texts.fail) + std::string(label));
    base::Log::Info(std::string(texts.pass) + std::string(label));
}

void ReviewRunner::WriteReport(const std::filesystem::path& file, std::string_view json) {
    base::files::WriteDurably(file, json);
}

std::filesystem::path ReviewRunner::BesideAppData(std::string_view relative) {
    return std::filesystem::absolute(engine::Application::AppDataFolder() / relative).lexically_normal();
}

void ReviewRunner::FinishGuide(core::GameState& state) {
    state.tutorialStep018 = core::GameTables::GuideCount018;
    // Sets one bit for each lesson, so a count of 5 would give 31, binary 11111. The int shift
    // limits the count to 30.
    state.tutorialClaims018 = (1 << core::GameTables::GuideCount018) - 1;
    state.tutorialLessons018 = 1;
}

void ReviewRunner::SeedSeasonedKeeper(core::GameService& game) {
    constexpr double kEvening = 1791748800;  // 2026-10-11 20:00:00 UTC
    game.Now = kEvening;
    auto& s = *game.S;
    s.quest = 9;
    FinishGuide(s);
    s.level = 32;
    for (auto& building : s.buildings) building.level = 5;
    for (auto& amount : s.wallet) amount = 12000;
}

// Clears the team's creatures out of the other lodges by writing -1, then gives the selected lodge
// the whole team. With team {4, 7} and lodge 0 selected, a lodge 1 of {7, 9} becomes {-1, 9}. A
// save without formations only gets its squad changed, and a selected index outside the lodges
// throws from at().
void ReviewRunner::SetSquad(core::GameService& game, const std::vector<int>& team) {
    auto& s = *game.S;
    s.team = team;
    if (s.formations) {
        auto& lodges = *s.formations;
        for (std::size_t l = 0; l < lodges.size(); ++l) {
            if (static_cast<int>(l) == s.selectedFormation) continue;
            for (int& id : lodges[l].team)
                if (std::find(team.begin(), team.end(), id) != team.end()) id = -1;
        }
        lodges.at(static_cast<std::size_t>(s.selectedFormation)).team = team;
    }
    game.Changed();
}

ui::TalloryUI& ReviewRunner::Interface() const {
    auto* found = GetComponent<ui::TalloryUI>();
    if (!found) throw ReviewFailure("the review has no interface to drive");
    return *found;
}

ui::ReviewValue ReviewRunner::Field(const std::string& name) const { return Interface().review.Get(name); }

void ReviewRunner::Set(const std::string& name, const ui::ReviewValue& value) const {
    Interface().review.Set(name, value);
}

void ReviewRunner::Call(const std::string& name, std::vector<ui::ReviewValue> arguments) const {
    Interface().review.Call(name, std::move(arguments));
}

bool HasArgument(std::string_view name) {
    const auto& arguments = engine::Application::CommandLine();
    // Skips the program's own name; the check for an empty list keeps the start from passing the
    // end.
    return std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), name) != arguments.end();
}

std::string ArgumentAfter(std::string_view name) {
    const auto& arguments = engine::Application::CommandLine();
    // Stops one short of the end, so a name in last place has no value and gives an empty string.
    // The first match wins, and its follower is returned even if it is a switch too.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == name) return arguments[i + 1];
    return {};
}

}  // namespace review
