#include "GuideSteps.h"

#include "base/Json.h"
#include "core/GameService.h"
#include "protocol/Account.h"
#include "server/GameServer.h"
#include "ui/frame/TalloryUI.h"
#include "ui/frame/WrennaGuide018.h"
#include "world/BattleController.h"
#include "world/WorldView.h"

#include <fmt/format.h>

#include <optional>

namespace playtest {

ui::TalloryUI& Interface(Player& p) {
    auto* found = p.Game().Find<ui::TalloryUI>();
    if (!found) p.Fail("the interface opening");
    return *found;
}

namespace {

// Where the guide points, in window pixels, when it points anywhere.
std::optional<glm::vec2> Pointed(Player& p) {
    auto& ui = Interface(p);
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui.guide);
    if (!guide || !guide->wrennaHasTarget018) return std::nullopt;
    const engine::Rect& r = guide->wrennaTarget018;
    const float k = ui.layout.scale;
    return glm::vec2{ui.layout.safeX + (r.x + r.width / 2) * k, ui.layout.safeY + (r.y + r.height / 2) * k};
}

// The guide's own button ("Show Me" and the like), when its panel shows one.
std::optional<glm::vec2> GuideButton(Player& p) {
    auto& ui = Interface(p);
    const auto* guide = dynamic_cast<const ui::WrennaGuide018*>(ui.guide);
    if (!guide) return std::nullopt;
    const engine::Rect& r = guide->wrennaPanel018;
    const float k = ui.layout.scale;
    const engine::Rect panel{ui.layout.safeX + r.x * k, ui.layout.safeY + r.y * k, r.width * k, r.height * k};
    for (const char* caption : {"Show Me", "Show My Reward", "Continue", "Squad Ready"})
        if (const auto shown = p.Find(caption); shown && panel.Contains(shown->Centre())) return shown->Centre();
    return std::nullopt;
}

// A fight seen through: its speed doubled with its own button, then replayed faster still, as nothing is tapped
// until it ends; then back to the tallory from the result.
void Fight(Player& p) {
    auto* battle = p.Game().Find<world::BattleController>();
    if (!battle) p.Fail("the fight's controller showing");
    if (const auto speed = p.Find("1×"); speed && battle->BattlePhase() == world::BattleController::Fighting)
        p.Tap(speed->Centre());
    battle->Speed = 12;
    p.Until([&] { return battle->BattlePhase() != world::BattleController::Fighting; }, "the fight ending", 90);
    if (battle->BattlePhase() == world::BattleController::Lost) p.Fail("winning the guide's fight");
    p.TapText("Return to Tallory", "the fight's result offering the way back", Match::Whole, 20);
    p.Until([&] { return !battle->Active(); }, "leaving the fight");
}

// A fight against the shades opens on the squad review: the guide points at its "Enter Battle", which the player
// taps, and the fight begins.
void ReviewSquad(Player& p) {
    auto* battle = p.Game().Find<world::BattleController>();
    std::optional<glm::vec2> at;
    p.Until([&] { return (at = Pointed(p)).has_value(); }, "the guide pointing at the squad review's button");
    const auto button = p.Find("Enter Battle");
    if (!button || glm::distance(button->Centre(), *at) > 30) p.Fail("the guide pointing at Enter Battle");
    p.Tap(*at);
    p.Until([&] { return battle->BattlePhase() != world::BattleController::Formation; }, "the reviewed fight starting");
}

// A building that does not fit where it stands: a tap on another spot of the land, row by row over the part of the
// screen that the placement bands leave free.
void TapAnotherSpot(Player& p, int n) {
    int w = 0, h = 0;
    SDL_GetWindowSize(p.Platform().Window(), &w, &h);
    const float column = static_cast<float>(n % 5), row = static_cast<float>((n / 5) % 5);
    // Between the guide's panel at the top and the placement panel at the bottom: on a 960-high window the rows
    // from 340 to 700, and the same share of any other height.
    const float top = static_cast<float>(h) * 340 / 960, band = static_cast<float>(h) * 360 / 960;
    p.Tap({(column + 0.5f) * static_cast<float>(w) / 5, top + (row + 0.5f) * band / 5});
}

}  // namespace

bool GuideMove(Player& p) {
    if (const auto target = Pointed(p)) {
        p.Tap(*target);
        return true;
    }
    // The panel's own button answers a tap, Return and the keypad's Enter alike: the moves take them in turn.
    static int presses = 0;
    if (const auto button = GuideButton(p)) {
        switch (presses++ % 3) {
            case 0: p.Tap(*button); break;
            case 1: p.Key(SDLK_RETURN); break;
            default: p.Key(SDLK_KP_ENTER); break;
        }
        return true;
    }
    return false;
}

void FoundRivalGuild(Player& p) {
    auto* local = p.Game().LocalServer();
    if (!local) p.Fail("the local server starting");
    const auto call = [&](const std::string& path, const protocol::ChatRequest& body, const std::string& token) {
        server::HttpRequest request{.method = "POST", .path = "/quillmoor/api" + path, .body = base::ToJson(body)};
        request.headers["content-type"] = "application/json";
        if (!token.empty()) request.headers["authorization"] = "Bearer " + token;
        const auto reply = local->Handle(request);
        if (reply.status != 200) p.Fail("the rival keeper's " + path + " (" + reply.body + ")");
        return base::FromJson<protocol::ChatReply>(reply.body);
    };
    const auto rival = call("/auth/register", {.name = "Marrow", .email = "marrow@example.org", .password = kPassword}, "");
    call("/guild/create", {.name = "Lanternwatch"}, rival.token);
}

std::string Progress(Player& p) {
    const auto& g = *p.Game().Game;
    const auto& s = *g.S;
    std::string text = fmt::format("lesson {} ready {} claimed {} quest {} founding {}/{}", g.TutorialStep018(),
                                   g.TutorialReady018(), g.TutorialRewardClaimed018(), s.quest,
                                   g.FoundingObjective018(), g.FoundingReady018());
    for (const auto& b : s.buildings) text += fmt::format(" {}/{}", b.level, b.target);
    return text;
}


namespace {

// What the guide offers next: where it points, or its own button.
std::string Offer(Player& p) {
    const auto at = Pointed(p);
    const auto button = at ? at : GuideButton(p);
    return button ? fmt::format("{:.0f},{:.0f}", button->x, button->y) : std::string();
}

bool Constructing(const core::GameService& game) {
    for (const auto& b : game.S->buildings)
        if (b.target > b.level) return true;
    return false;
}

}  // namespace

void LetTimePass(Player& p, double seconds) {
    p.Game().LocalServer()->Clock().Skip(seconds);
    p.LeaveAndReturn();
    p.Until([&] { return p.Game().LoggedIn(); }, "the game verifying the realm time again", 30);
}

std::optional<glm::vec2> Under(Player& p, std::string_view title, std::string_view caption) {
    const auto head = p.Find(title);
    if (!head) return std::nullopt;
    std::optional<glm::vec2> best;
    float distance = 1e9f;
    for (const auto& shown : p.Screen()) {
        const glm::vec2 c = shown.Centre(), h = head->Centre();
        if (shown.text != caption || c.y < h.y) continue;
        const float d = std::abs(c.x - h.x) + (c.y - h.y);
        if (d < distance) {
            distance = d;
            best = c;
        }
    }
    return best;
}

void TapUnder(Player& p, std::string_view title, std::string_view caption, std::string_view step) {
    std::optional<glm::vec2> at;
    p.Until([&] { return (at = Under(p, title, caption)).has_value(); }, step);
    p.Tap(*at);
}

// Taps where the guide points, else its own button; waits out fights; moves a building that will not go where it
// stands to one spot after another, trying each; and when nothing moves on, lets time pass: at once while a
// building is under way, else after a dozen moves that changed nothing.
void FollowGuide(Player& p, const std::function<void()>& moved, int until) {
    auto& game = *p.Game().Game;
    std::string last = Progress(p);
    int idle = 0, waits = 0, spot = 0;
    for (int move = 0; game.TutorialActive018() && game.TutorialStep018() < until; ++move) {
        if (move > 1500) p.Fail("the guide's lessons finishing by " + last);
        auto* battle = p.Game().Battle;
        const std::string offered = Offer(p);
        if (battle->Active() && battle->BattlePhase() == world::BattleController::Formation) {
            ReviewSquad(p);
        } else if (battle->Active()) {
            Fight(p);
        } else if (idle >= 2 && idle % 2 == 0 && p.Game().World && p.Game().World->Placing()) {
            // A building that does not fit where it stands goes to another spot, and the next move tries it there.
            TapAnotherSpot(p, spot++);
        } else if (!GuideMove(p)) {
            p.Frame();
        }
        // The move has its effect when the lessons get on or the guide offers something new (and stands still
        // there for a few frames), or when two seconds of play have passed.
        std::string offer = Offer(p);
        for (int frame = 0, still = 0; frame < 30 && Progress(p) == last && still < 3; ++frame) {
            p.Frame();
            const std::string now = Offer(p);
            still = now == offer && now != offered ? still + 1 : 0;
            offer = now;
        }
        if (moved) moved();
        const std::string now = Progress(p);
        if (now != last) {
            fmt::print(stderr, "guide, frame {}: {}\n", p.FramesRun(), now);
            last = now;
            idle = waits = 0;
            continue;
        }
        if (++idle < (Constructing(game) ? 3 : 12)) continue;
        if (++waits > 12) p.Fail("the guide moving on from " + last);
        idle = 0;
        LetTimePass(p, 900);
    }
}

}  // namespace playtest
