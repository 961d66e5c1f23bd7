/*
 * Photographs squads, collection filters, chats, a feature request and a climb, each seeded just
 * before its page is shown. SeedFixture comes first and gives the keeper a raised roster and a
 * profile, on which the squads and the climb depend. The long texts are made by repeating one
 * sentence, with the count chosen per page. A client that cannot be found, a climb that does not
 * begin or a unit without its bonus throws, so the closing marker is reached only when those
 * checks have passed.
 */
#include "review/ElementsReview013.h"

#include "base/Files.h"
#include "core/GameService.h"
#include "engine/core/Application.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/feedback/FeedbackClient.h"
#include "ui/frame/TalloryUI.h"
#include "world/BattleController.h"

#include <stdexcept>

namespace review {

namespace {
constexpr double kShotWait = 0.7;
constexpr int kWater = 3, kFire = 1;
constexpr int kPeer = 2;
const char* const kPeerName = "Rowan Vale";

std::string Repeated(std::string_view text, int times) {
    std::string joined;
    for (int i = 0; i < times; ++i) joined += text;
    return joined;
}
}  // namespace

void ElementsReview013::Awake() { StartRoutine(Tour()); }

base::Routine ElementsReview013::Tour() {
    co_await Begin(engine::Application::DataFolder() / "Review013");

    SeedFixture();
    co_await engine::NextFrame();
    auto& ui = Interface();

    // Cleared after a frame has passed, so a message raised during that frame goes as well.
    app->Toast.clear();
    SetSquad(*app->Game, {2, 12, 175, 0, 3});
    ui.Open("Formation");
    co_await Shot(folder, "01-three-water", kShotWait);
    // Formation stays open while the squad changes beneath it. Creatures 2, 12 and 175 remain in
    // all three squads; 27 takes the place of 3 here, and 37 that of 0 in the next one, which
    // gives the counts in the shot names.
    SetSquad(*app->Game, {2, 12, 27, 175, 0});
    co_await Shot(folder, "02-four-water", kShotWait);
    SetSquad(*app->Game, {2, 12, 27, 37, 175});
    co_await Shot(folder, "03-five-water", kShotWait);

    ui.Open("Creatures");
    ui.ReviewElementFilter(kWater);
    co_await Shot(folder, "04-water-filter", kShotWait);
    ui.ReviewElementFilter(kFire);
    co_await Shot(folder, "05-fire-filter", kShotWait);

    ui.Open("Creature");
    ui.nav.Selected = 175;
    co_await Shot(folder, "06-water-ultra", kShotWait);

    SeedWorldChat();
    ui.Open("Chat");
    ui.ReviewDraft013(Repeated(kLongDraft, 2), false);
    co_await Shot(folder, "07-world-long-draft", kShotWait);

    SeedPrivateChat();
    ui.Open("Private chat");
    ui.ReviewDraft013(Repeated(kLongDraft, 7), true);
    co_await Shot(folder, "08-private-long-draft", kShotWait);
    // A thousand letters without a space offer no word boundary to wrap at, unlike the repeated
    // sentence before it.
    ui.ReviewDraft013(std::string(1000, 'W'), true);
    co_await Shot(folder, "09-private-unbroken-draft", kShotWait);

    auto* feedback = app->Find<online::FeedbackClient>();
    if (!feedback) throw std::runtime_error("The elements tour needs the feedback client");
    feedback->Draft.title = "Long descriptions stay readable";
    // The closing words mark the end of the text, so the scrolled shot shows whether the
    // description can be read to its last line.
    feedback->Draft.description = Repeated(kLongDraft, 6) + "END OF DESCRIPTION — every word remains visible.";
    ui.Open("New request");
    co_await Shot(folder, "10-request-description", kShotWait);
    ui.ReviewScroll013(500);
    co_await Shot(folder, "11-request-description-end", kShotWait);

    ui.Close();
    auto* battle = app->Find<world::BattleController>();
    if (!battle || !battle->BeginClimb()) throw std::runtime_error("The elements tour could not begin a climb battle");
    // Runs before the shot's wait, so the units are compared as the climb begins, before any
    // fighting could change their health.
    CheckClimbBonus();
    co_await Shot(folder, "12-element-climb", kShotWait);

    battle->Leave();
    ui.Open("Private chat");
    ui.ReviewDraft013(kLongDraft, true);
    Marker(kMarker);
}

void ElementsReview013::SeedFixture() {
    auto& game = *app->Game;
    SeedSeasonedKeeper(game);
    auto& s = *game.S;
    if (s.monsters) {
        // Owning every creature at one level lets SetSquad pick any of them and keeps the filtered
        // pages full.
        for (auto& monster : *s.monsters) {
            monster.owned = true;
            monster.level = 25;
        }
    }
    game.GrantBetaUltra(1);
    (*s.monsters)[171].evolution = 3;
    (*s.monsters)[154].evolution = 2;
    // Follows the changes to the save, so that the world is built from the finished roster.
    app->World->Rebuild(false);

    protocol::ChatProfile profile;
    profile.id = 1;
    profile.name = "Moon Keeper";
    profile.email = "moon.keeper@example.com";
    profile.canRequest = profile.canReviewRequests = profile.hasPassword = true;
    profile.guild = protocol::GuildInfo{.id = 1, .owner = 1, .size = 2, .name = "Moonlit Guild"};
    app->Chat->Profile = profile;
}

void ElementsReview013::SeedWorldChat() {
    protocol::ChatMessage message;
    message.id = 1;
    message.player = kPeer;
    message.name = kPeerName;
    message.body = "Long messages should wrap down and keep Send visible.";
    message.created = app->Game->Now;
    app->Chat->Messages.push_back(message);
}

void ElementsReview013::SeedPrivateChat() {
    auto* community = app->Find<online::CommunityClient>();
    if (!community) throw std::runtime_error("The elements tour needs the community client");
    community->Peer = kPeer;
    community->PeerName = kPeerName;
    community->Status = std::string("Private · only you and ") + kPeerName;
    protocol::PrivateMessage message;
    message.id = 1;
    message.sender = kPeer;
    message.recipient = 1;
    message.name = kPeerName;
    message.body = "I can now read a longer message without the Send button disappearing.";
    message.created = app->Game->Now;
    // Replaces the whole conversation, whereas the world chat message is appended to what is
    // already there.
    community->Messages = {message};
}

void ElementsReview013::CheckClimbBonus() {
    const auto& game = *app->Game;
    const auto* battle = app->Find<world::BattleController>();
    for (const auto& unit : battle->Units) {
        // Enemies have no counterpart in the keeper's roster. Each unit left is matched through
        // its resident with the game's own team figures, cast to float and compared without
        // tolerance, so a change in rounding on either side also stops the tour.
        if (unit.enemy) continue;
        if (unit.hp != static_cast<float>(game.TeamHealth(unit.resident)) ||
            unit.attack != static_cast<float>(game.TeamAttack(unit.resident)))
            throw std::runtime_error("Element bonus missing in climb");
    }
}

}  // namespace review
