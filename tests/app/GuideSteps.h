#pragma once
// The guide's ten lessons as a player follows them: a rival keeper's open guild to join at the end, then taps where
// the guide points (else on its own button), fights seen through, and time let pass when only a timer runs.

#include "Player.h"

#include <functional>
#include <optional>
#include <string_view>
#include <string>

namespace ui {
class TalloryUI;
}

namespace playtest {

inline constexpr const char* kPassword = "moonlit-lanterns";

ui::TalloryUI& Interface(Player& p);
// An open guild of another keeper, made on the game's local server.
void FoundRivalGuild(Player& p);
// Follows the guide until the lesson `until` is reached (all ten done by default); `moved` hears of every move.
void FollowGuide(Player& p, const std::function<void()>& moved = {}, int until = 10);
// Taps where the guide points, else its own button; false when it offers neither.
bool GuideMove(Player& p);
// What the lessons have reached, for messages.
std::string Progress(Player& p);
// Lets `seconds` of server time pass while the player is away, and waits until the game trusts the realm time
// again on return.
void LetTimePass(Player& p, double seconds);
// The caption nearest below `title` (a card's button under its name), when both show.
std::optional<glm::vec2> Under(Player& p, std::string_view title, std::string_view caption);
void TapUnder(Player& p, std::string_view title, std::string_view caption, std::string_view step);

}  // namespace playtest
