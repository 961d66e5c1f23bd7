/*
 * Photographs the capture scene at chosen points of its timeline while the legend client holds a
 * seeded encounter. Each step edits the site field, ShowSite hands it to the client, and Scene
 * then sets the creature and moment before taking the shot. SiteText is read before the first four
 * scenes and again after them, so the closing report can tell whether showing them altered the
 * encounter.
 */
#include "review/CaptureReview0152.h"

#include "base/Files.h"
#include "base/Json.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/legend/LegendClient.h"
#include "ui/frame/TalloryUI.h"

#include <fmt/format.h>

namespace review {

namespace {
constexpr double kShotWait = 0.4;
}

void CaptureReview0152::Awake() { StartRoutine(Tour()); }

base::Routine CaptureReview0152::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Review0152", 3);
    auto& state = *app->Game->S;
    state.quest = 9;
    FinishGuide(state);
    site = {.creature = 170, .meter = 46, .shards = 13, .remaining = 2, .last_win = 1};
    ShowSite();
    const std::string encounter = SiteText();

    co_await Scene(170, 2, "01-conversation");
    co_await Scene(170, 3.95f, "02-fire-refusal");
    co_await Scene(170, 5.1f, "03-soot-reaction");
    co_await Scene(170, 8, "04-bond-saved");
    // Compared before the meter goes to 100 below: from there on the tour itself edits the
    // encounter, and the two texts would differ for that reason alone.
    const bool preserved = SiteText() == encounter;

    site.meter = 100;
    ShowSite();
    co_await Scene(170, 8, "05-ready-to-welcome");
    for (const int creature : {171, 172, 173, 174}) {
        site.creature = creature;
        site.meter = 65;
        ShowSite();
        co_await Scene(creature, 5.1f, "06-creature-" + std::to_string(creature));
    }

    Legends().State.reset();
    co_await Shot(folder, "07-reconnecting", kShotWait, 0);
    // The site still holds creature 174 and meter 65 from the loop's last pass, so only last_win
    // changes here. ShowSite also ends the empty state, which is why that shot comes first.
    site.last_win = 0;
    ShowSite();
    co_await Shot(folder, "08-already-claimed", kShotWait, 0);

    const std::string report = fmt::format(R"({{"errors":{},"presentationPreservedEncounter":{},"validSave":{}}})",
                                           Errors(), preserved, core::SaveStore::Valid(state));
    WriteReport(folder / "review.json", report);
    Marker(std::string(kMarker) + " " + report);
    // Puts back the values the tour opened with, so the scene stays on screen with the first
    // encounter behind it.
    site = {.creature = 170, .meter = 46, .shards = 13, .remaining = 2, .last_win = 1};
    ShowSite();
    Interface().ReviewCapture152(170, 5.1f);
}

void CaptureReview0152::ShowSite() {
    protocol::LegendaryReply reply;
    reply.ok = true;
    reply.sites = {site};
    Legends().State = reply;
}

std::string CaptureReview0152::SiteText() const {
    const auto& state = Legends().State;
    return state && !state->sites.empty() ? base::ToJson(state->sites.front()) : std::string();
}

base::Task<> CaptureReview0152::Scene(int creature, float seconds, std::string shot) {
    Interface().ReviewCapture152(creature, seconds);
    co_await Shot(folder, std::move(shot), kShotWait, 0);
}

online::LegendClient& CaptureReview0152::Legends() const {
    auto* legends = app ? app->Find<online::LegendClient>() : nullptr;
    if (!legends) throw ReviewFailure("the capture tour has no legend client");
    return *legends;
}

}  // namespace review
