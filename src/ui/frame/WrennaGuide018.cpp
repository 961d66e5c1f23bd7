/*
 * Runs the tutorial guide: picks the current lesson's words, marks the button that advances it and
 * draws a panel that keeps clear of that button. WrennaBegin018 opens a GUI pass by saving the
 * layout height, shrinking it for a docked panel and hiding pointer events that fall on the panel.
 * During the pass, labels given to WrennaObserve018 and WrennaHighlight018 are matched against the
 * lesson. WrennaOverlay018 closes the pass, restoring what Begin changed before it draws, so the
 * two must run as a pair in that order. The panel rectangle it stores serves the next pass as hit
 * area and as the spot to hold.
 */
#include "ui/frame/WrennaGuide018.h"

#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/settlement/AuthorityClient020.h"
#include "ui/frame/Kit.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/Navigation.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <glm/common.hpp>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Indices into the saved buildings list; the same numbers go to BeginPlacement, OpenBuilding and
// the selection checks in MatchesStep.
constexpr int kApothecary = 1, kManor = 0;
constexpr engine::Color kHighlight{.95f, .78f, .22f, 1};
constexpr float kDockMargin = 12;  // between the docked panel and the screen's foot
// Over the home the panel keeps clear of the HUD: between its two columns of round buttons and above its chat line.
constexpr float kHomeColumns = 76, kHomeChatLine = WrennaGuide018::kHomeFoot + 8;
constexpr float kFrameInset = 19;  // the panel's frame is this wide inside its right edge
// Below this the HUD's top band (the keeper's banner and the buttons beside it) leaves the middle free.
constexpr float kHudTop = 176;
// What the home panel keeps between itself and what it leaves clear.
constexpr float kHomeGap = 6;
// The floating panel's portrait stands out this far above it and bobs down to this far below it.
constexpr float kPortraitUp = 32, kPortraitDown = 6;
// A building's level or timer plate reaches this far below its foot.
constexpr float kPlateDrop = 30;

// Prefix matching serves labels whose tail varies: "Train · Level " matches whatever level number
// follows it.
bool StartsWith(std::string_view text, std::string_view head) { return text.starts_with(head); }

// The size test runs first because std::equal reads b for as many characters as a has. The casts
// are needed because std::tolower is undefined for negative char values, which bytes of UTF-8 text
// can be.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The right and bottom edges count as outside, so a rectangle of zero size contains no point.
// WrennaOverlay018 relies on this when it zeroes the panel to stop it from catching the pointer.
bool Inside(const Rect& r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height; }

// The one clock for claim retries and for the bobbing. AutoClaim compares its times with a stored
// one, so Due and Result must both be fed from here.
double Now() { return engine::Time::Unscaled(); }

// The pass of Return (or the keypad's Enter) while the controls answer and no text field has the keyboard or has
// left this Return to its page (a chat line that sends and lets go of the keyboard).
bool ReturnPass() {
    const engine::GuiEvent& event = gui::CurrentEvent();
    return event.type == engine::GuiEventType::KeyDown && event.key == engine::Key::Return && !gui::HasFocus() &&
           !gui::ReturnPressed() && gui::Enabled();
}

// Takes the Return key for one button, so that one key presses one button.
bool ReturnKey() {
    // The test comes before the event is used, so a Return that belongs to a text field or to a
    // disabled screen is left untouched.
    if (!ReturnPass()) return false;
    gui::UseEvent();
    return true;
}

// The guide's arrow, its point toward `side`'s target: below it when the arrow stands above the target, else
// toward the target beside it.
engine::Image ArrowImage(WrennaGuide018::ArrowSide side) {
    // The arrow is computed once as 48 wide and 32 high; for the sideways arrows the two axes
    // swap, so the image is 32 by 48.
    const bool across = side != WrennaGuide018::ArrowSide::Above;
    engine::Image image(across ? 32 : 48, across ? 48 : 32);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 48; ++c) {
            // The centre line lies between columns 23 and 24, which makes the arrow symmetrical:
            // both of those columns have d = 0.5.
            const float d = std::abs(static_cast<float>(c) - 23.5f);
            const float f = std::clamp(static_cast<float>(r) / 32, 0.0f, 1.0f);
            // The head widens by one pixel a side with each row: row 1 covers columns 23 and 24,
            // row 23 covers columns 1 to 46. Below it the shaft takes columns 19 to 28, where d is
            // under 5.
            const bool head = d <= static_cast<float>(r) && r <= 23;
            const bool shaft = r > 23 && d < 5;
            if (!head && !shaft) continue;
            // The outline is the outer two pixels on either slope of the head: in row 10 those
            // with d of 8.5 and 9.5. The shaft gets no outline.
            const bool edge = head && d > static_cast<float>(r) - 2;
            const engine::Color colour = edge ? engine::Color{0.46f, 0.25f, 0.05f, 1}
                                              : engine::Color{1, 0.98f - 0.35f * f, 0.66f - 0.56f * f, 1};
            // Row 0 holds the point: the bottom row of the downward arrow, the column next to the target across.
            if (side == WrennaGuide018::ArrowSide::Above) image.Set(c, r, engine::ToRgba8(colour));
            else if (side == WrennaGuide018::ArrowSide::Left) image.Set(31 - r, c, engine::ToRgba8(colour));
            else image.Set(r, c, engine::ToRgba8(colour));
        }
    return image;
}

}  // namespace

// ---- Claims ----

Rect HomeSpot::Find(const Inputs& inputs, const std::function<Rect(const Inputs&)>& search) {
    // Remembers one search. The inputs include the panel's last rectangle, so a move of the panel
    // causes one more search, and after that the answer is reused while nothing changes.
    if (inputs_ != inputs) {
        spot_ = search(inputs);
        inputs_ = inputs;
    }
    return spot_;
}

// Says whether to send a claim now. An accepted claim is not sent again until the wish has lapsed
// once, and a refused one waits for retryAt_.
bool AutoClaim::Due(bool wanted, bool inFlight, double now) {
    // Only the sent mark is cleared here. A pause after a refusal stays in force, so a wish that
    // flickers off and on cannot shorten it.
    if (!wanted) {
        sent_ = false;
        return false;
    }
    return !inFlight && !sent_ && now >= retryAt_;
}

// Acceptance blocks further sends through sent_ and needs no pause. Refusal leaves sent_ false and
// sets the pause: refused at 100, the claim is due again at 100 + kRetryPause.
void AutoClaim::Result(bool accepted, double now) {
    sent_ = accepted;
    retryAt_ = accepted ? 0 : now + kRetryPause;
}

// Holds back the automatic claims; without a client it reports no action, so nothing is held back.
bool WrennaGuide018::ActionInFlight() const {
    const auto* sync = ui.app->Find<online::AuthorityClient020>();
    return sync && sync->Busy;
}

// A separate question from ActionInFlight: this one greys out the panel's button in ActionRow,
// while the other one delays automatic claims.
bool WrennaGuide018::ActionUnanswered() const {
    const auto* sync = ui.app->Find<online::AuthorityClient020>();
    return sync && sync->ActionPending();
}

// The guard is asked even when nothing is wanted, because that call is what re-arms it. Time is
// read again after the claim, so a retry pause starts when the claim returns.
void WrennaGuide018::Claim(AutoClaim& guard, bool wanted) {
    if (!guard.Due(wanted, ActionInFlight(), Now())) return;
    guard.Result(ui.app->Game->ClaimTutorial018(false), Now());
}

// ---- State ----

bool WrennaGuide018::BattleActive() const { return ui.app->Battle && ui.app->Battle->Active(); }
bool WrennaGuide018::Placing() const { return ui.app->World && ui.app->World->Placing(); }
// Phase 0 is the squad review before the fight: the panel stays docked there and "Enter Battle"
// may be highlighted. BattleActive comes first because it checks the Battle pointer.
bool WrennaGuide018::SetUpPhase() const { return BattleActive() && ui.app->Battle->BattlePhase() == 0; }
// The panel is not shown in this state; WrennaOverlay018 zeroes its rectangle so that it takes no
// taps during the fight.
bool WrennaGuide018::Fighting() const { return BattleActive() && !SetUpPhase(); }

// The common gate of the guide. It tests the app and game pointers before using them, and code
// that runs behind it reads ui.app->Game without a check of its own.
bool WrennaGuide018::WrennaActive018() const {
    if (!ui.app || !ui.app->Game || !ui.app->LoggedIn()) return false;
    if (!ui.app->Game->TutorialActive018() || ui.Page() == "Capture") return false;
    return !(ui.app->World && ui.app->World->EditingGarden());
}

void WrennaGuide018::UpdateWrenna018() {
    if (!ui.app || !ui.app->Game || !ui.app->Chat) return;
    const auto game = ui.app->Game;
    // Set before the activity test, so the game learns of guild membership even while the guide is
    // hidden.
    game->TutorialGuildJoined018 = ui.app->Chat->InGuild();
    if (!WrennaActive018()) return;
    const int step = game->TutorialStep018();
    // Runs in each active pass, not only when the step changes, so that a refused claim for the
    // last lesson is tried again after the pause. On other steps the wish is false, which re-arms
    // the guard.
    Claim(finalClaim_, step == kFinalStep && game->TutorialReady018() && !game->TutorialRewardClaimed018());
    // What follows runs once for each change of account or step. The account is compared too,
    // because another player may stand at the same step number.
    if (wrennaObservedOwner018 == ui.app->AccountId() && wrennaObservedStep018 == step) return;
    wrennaObservedOwner018 = ui.app->AccountId();
    wrennaObservedStep018 = step;
    // A new lesson starts with a fresh guard, so neither a sent mark nor a retry pause from the
    // lesson before carries over.
    lessonClaim_ = {};
    // Claims a lesson that is already complete when it is first seen. Step 0 is left to the player
    // unless the quest counter has moved past it, and the last step is handled by finalClaim_
    // above.
    if (step != kFinalStep && game->TutorialReady018() && (step > 0 || step < game->S->quest))
        Claim(lessonClaim_, !game->TutorialRewardClaimed018());
}

// ---- Texts ----

std::string WrennaGuide018::WrennaWords018() const {
    // Measure and WrennaOverlay018 both take the words from here; if they differed, the panel
    // would be sized for another text than it shows. The prefix is translated apart from the
    // lesson and carries its own trailing space.
    const auto game = ui.app->Game;
    const std::string prefix =
        game->TutorialRewardClaimed018() ? Locale020::T("Already complete. Reward granted! ") : std::string();
    return prefix + Locale020::T(WrennaText018());
}

// What the player is doing outranks the lesson: placing a building first, then a battle, then the
// lesson's finished or open text. A step outside 0 to kFinalStep falls through to TaskText, whose
// default answers it.
std::string WrennaGuide018::WrennaText018() const {
    if (Placing())
        return "Swipe the land to look around. Tap a clear spot or drag the building, then tap Place Building. You "
               "can move it for free later. Green means it fits!";
    if (BattleActive())
        return "Five creatures do the fighting. Tough ones go in front; fragile ones stay behind. Tap two positions "
               "to swap, then Enter Battle. I'll cheer. Quietly.";
    const auto game = ui.app->Game;
    const int step = game->TutorialStep018();
    return game->TutorialReady018() && step >= 0 && step <= kFinalStep ? DoneText(step) : TaskText(step);
}

// Words for a lesson that is still open. They should agree with what WrennaGo018 opens and
// MatchesStep highlights for the same step number.
std::string WrennaGuide018::TaskText(int step) const {
    const auto game = ui.app->Game;
    const auto& buildings = game->S->buildings;
    switch (step) {
    case 1:
        return "First, gather fallen timber. Tap the wood pile. These starter deposits disappear when collected; "
               "later, your buildings produce supplies.";
    case 2:
        return "Meet Rowan. Residents work in buildings; creatures fight your battles. Welcome her with a Pact Charm "
               "and ten Food. I packed both.";
    case 3:
        // The size is checked before the index, since the saved list may be shorter. A target of 0
        // means construction has not begun; once it is set, the text turns to the running builder.
        if (buildings.size() > kApothecary && buildings[kApothecary].target == 0)
            return "Build an Apothecary. Pick its location, then confirm. It produces Essence to train creatures. "
                   "Don't panic about the spot—you can move it later.";
        return "Your first builder is working. The Apothecary makes Essence for training. Construction uses a "
               "builder and a real timer; it keeps going while you're away.";
    case 4:
        return "Give Rowan a job at the Apothecary. Tap Assign. Her favorite workplace doubles its base production. "
               "A resident can work in one building at a time.";
    case 5:
        return "Wait for three Essence, then tap Collect at the Apothecary. Buildings keep producing during upgrades. "
               "The floating resource icon appears only when storage is full.";
    case 6:
        return "Now welcome Bram. Each resident has a favorite workplace. Your five-creature squad handles battles, "
               "so your workers can keep the Tallory running.";
    case 7: return SquadLessonText018(*game);
    case 8: return FoundingText();
    case 9:
        return "A Tallory needs allies. Join an open guild, or apply and wait for its leader to accept you. Just "
               "browsing doesn't count, darling. Already a member? You're all set.";
    default: return "Let's make this Tallory yours.";
    }
}

// Lesson 7 has three parts in a fixed order: train, arrange, fight. WrennaGo018 tests the same two
// flags in the same order, so words and button lead to the same part.
std::string WrennaGuide018::SquadLessonText018(const core::GameService& game) {
    if (!game.TutorialTrainReady018())
        return "Time to toughen up a creature. Open Training and tap Train once. Manor level 1 allows creature "
               "level 5; each Manor level adds five to that limit.";
    if (!game.TutorialFormationReady018())
        return "Arrange your five-creature squad. Tap two positions to swap. Three of one element give +5% HP "
               "and attack; five give +15%. Happy with it? Tap Squad Ready.";
    return "Banish two shades. Tap a shade, review your squad, then Enter Battle. Creature skills can run "
           "automatically. Winning pays rewards; losing means train and try again.";
}

// The order of the tests decides the text: supplies waiting to be claimed, no valid objective,
// construction under way, the Manor upgrade, and last a building still to be placed.
std::string WrennaGuide018::FoundingText() const {
    const auto game = ui.app->Game;
    if (game->FoundingReady018())
        return "Good work. Claim the next construction supplies, then I'll show you what to build. Each crate funds "
               "the next required building—keep your Moon Stones.";
    const int b = game->FoundingObjective018();
    // Guards the catalogue index below. The saved list has a length of its own and is checked
    // again before it is read.
    if (b < 0 || b >= core::Building::Count) return "Let's make this Tallory yours.";
    const auto& def = core::Catalog::Buildings[static_cast<std::size_t>(b)];
    const auto& buildings = game->S->buildings;
    // Both are translated before they go into the sentence, so a translated pattern does not end
    // up with untranslated parts.
    const std::string name = Locale020::T(def.name), description = Locale020::T(def.description);
    if (b < static_cast<int>(buildings.size()) && buildings[static_cast<std::size_t>(b)].target >= 1)
        return Locale020::F(
            "{0} is under construction. {1} You have two builders; upgrades get more expensive and "
            "take longer as levels rise.",
            name, description);
    // Comes after the construction test, so a Manor whose target is set gets the "under
    // construction" words instead of being told to upgrade.
    if (b == kManor)
        return "Every required building is ready. Upgrade Tallory Manor to level 2. Each later Manor upgrade also "
               "requires the other unlocked buildings to catch up.";
    return Locale020::F("{0}: {1} Choose its location and place it. You can rearrange it later.", name, description);
}

// Words for a lesson whose reward can be claimed. WrennaText018 calls this only for steps 0 to
// kFinalStep, so the default stands for the last lesson.
std::string WrennaGuide018::DoneText(int step) const {
    switch (step) {
    case 0:
        return "I'm Wrenna. Friends call me FaQuib. Don't flirt with me—my man owns this realm. These welcome "
               "supplies will get your Tallory started.";
    case 1:
        return "Starter deposits disappear after collection. Your production buildings provide the lasting supply. "
               "Swipe to explore your Tallory and pinch to zoom.";
    case 2:
        return "Rowan is a resident. Residents work in buildings; your creatures fight. Assign each resident to their "
               "favorite workplace for a production bonus.";
    case 3:
        return "The Apothecary produces Essence for creature training. Buildings can be moved later: swipe the map, "
               "pick a clear spot, then confirm.";
    case 4:
        return "Rowan's favorite workplace is the Apothecary. Her assignment doubles its base production. Each "
               "resident can work in one building at a time.";
    case 5:
        return "Collect supplies from producing buildings. They keep working during upgrades; their floating "
               "resource icon appears only when storage is full.";
    case 6:
        return "Bram is another resident. Use the Residents page to check favorite workplaces and assign your "
               "workers. No freeloading in my realm, darling.";
    case 7:
        return "Battles use five creatures. Train them, arrange sturdy ones in front, and match elements: three grant "
               "+5% HP and attack, five grant +15%.";
    case 8:
        return "Your Manor opens the realm and quests. It also raises creature limits by five per level. Other "
               "required buildings must catch up before its next upgrade. Now let's find your guild.";
    default:
        return "You're in a guild! Help builders, donate, join rallies and share rewards. Daily and weekly quests are "
               "your next stop. Go make me proud. No pressure.";
    }
}

// ---- Targets ----

bool WrennaGuide018::WrennaMatches018(std::string_view text) const {
    // While the panel draws itself nothing matches. Otherwise its own "Continue" button would
    // count as the lesson's target on the Quests page and be highlighted.
    if (!WrennaActive018() || wrennaDrawing018) return false;
    if (BattleActive()) return SetUpPhase() && text == "Enter Battle";
    if (Placing()) return text == "Place Building";
    const auto game = ui.app->Game;
    // A finished lesson has its target on the Quests page alone; the step's own buttons no longer
    // match.
    if (game->TutorialReady018()) return ui.Page() == "Quests" && (text == "Claim Reward" || text == "Continue");
    return MatchesStep(game->TutorialStep018(), text);
}

// A button is recognised by page, selected item and label together. The label is compared with the
// English literals here, so rewording a button breaks its highlight unless the literal changes
// with it.
bool WrennaGuide018::MatchesStep(int step, std::string_view text) const {
    const std::string& page = ui.Page();
    const int selected = ui.nav.Selected;
    const auto game = ui.app->Game;
    const auto build = [&] { return EqualsIgnoringCase(text, "Choose location") || StartsWith(text, "Build"); };
    switch (step) {
    case 2: return page == "Resident" && selected == 0 && (text == "Welcome Rowan" || StartsWith(text, "Find in "));
    case 3: return page == "Building" && selected == kApothecary && build();
    // Page and selection alone do not settle which workplace an "Assign" button belongs to;
    // wrennaWorkplace018 narrows it to the Apothecary.
    case 4: return page == "Resident" && selected == 0 && wrennaWorkplace018 == kApothecary && text == "Assign";
    case 5: return page == "Building" && selected == kApothecary && text == "Collect";
    case 6:
        return page == "Resident" && selected == 2 && (StartsWith(text, "Welcome ") || StartsWith(text, "Find in "));
    // Covers only the training part of lesson 7. "Squad Ready" is drawn by ActionRow, and "Enter
    // Battle" is matched earlier, in WrennaMatches018.
    case 7: return page == "Creature" && !game->TutorialTrainReady018() && StartsWith(text, "Train · Level ");
    case 8:
        if (game->FoundingReady018()) return page == "Quests" && text == "Claim Supplies";
        return page == "Building" && selected == game->FoundingObjective018() &&
               (build() || StartsWith(text, "Upgrade ·") || StartsWith(text, "Upgrade to"));
    case 9:
        // The directory lists guilds to view; joining is on a guild's own card.
        return EqualsIgnoringCase(text, "Join Guild") || EqualsIgnoringCase(text, "Apply to Join") ||
               (page == "Guild directory" && text == "View Guild");
    default: return false;
    }
}

// Records the lesson's button as this pass's target if it is in plain view, and otherwise scrolls
// the page toward it. The rectangle is expected in root units, the same as ui.layout.H.
void WrennaGuide018::WrennaObserve018(const Rect& r, std::string_view key) {
    if (!gui::IsRepaint() || !WrennaMatches018(key)) return;
    // The wide margin makes a button near the foot of a scrolling page count as out of view. With
    // a height of 800 its lower edge may reach 704 there, but 795 on Quests, while placing or in
    // battle.
    const float margin = ui.Page() == "Quests" || Placing() || BattleActive() ? 5.0f : 96.0f;
    if (r.y >= 100 && r.y + r.height <= ui.layout.H - margin) {
        wrennaTarget018 = r;
        wrennaHasTarget018 = true;
        return;
    }
    const bool pointerUp = engine::Input::TouchCount() == 0 && !engine::Input::GetMouseButton(0);
    if (ui.Page().empty() || ui.Page() == "Quests") return;
    // The page is brought to the target until the player scrolls it elsewhere (back up to what the page shows
    // above the button, with the wheel or a finger); then it stays where the player leaves it until the page opens
    // again.
    if (pageScroll_.revision != ui.nav.NavigationRevision || pageScroll_.key != key)
        pageScroll_ = {ui.nav.NavigationRevision, std::string(key), ui.nav.scroll.y, false};
    const bool moved = std::abs(ui.nav.scroll.y - pageScroll_.y) > 0.5f;
    // A shift counts as the player's only with a finger or button down, or the wheel turning. A
    // change that comes without them, such as a layout settling, does not stop the guide from
    // scrolling.
    if (moved && (!pointerUp || engine::Input::MouseScrollDelta() != glm::vec2(0))) pageScroll_.player = true;
    if (pageScroll_.player || !pointerUp) return;
    // Puts the button's middle at 54% of the height. With H = 800, scroll 0 and a button 40 high
    // at y = 900, the new scroll is 920 - 432 = 488, which brings its middle to 432. The lower
    // limit keeps the page from scrolling above its start.
    ui.nav.scroll.y = std::max(0.0f, r.y + r.height / 2 + ui.nav.scroll.y - 0.54f * ui.layout.H);
    // Remembered so that the next pass does not take the guide's own scrolling for the player's.
    pageScroll_.y = ui.nav.scroll.y;
}

void WrennaGuide018::WrennaHighlight018(const Rect& r, std::string_view key) {
    if (!gui::IsRepaint() || !WrennaMatches018(key)) return;
    // `r` is in root units; drawn in those of the group the button sits in.
    const float k = ui.layout.scale;
    // Root units go to screen pixels through the scale and the safe-area offset, then into the
    // current group. Both corners are converted, so the size also follows the group's own scale.
    const auto local = [&](float x, float y, float w, float h) {
        const glm::vec2 a = gui::FromScreen({ui.layout.safeX + x * k, ui.layout.safeY + y * k});
        const glm::vec2 b = gui::FromScreen({ui.layout.safeX + (x + w) * k, ui.layout.safeY + (y + h) * k});
        return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    // The four bars are 2 thick and leave a gap of 1 around the button: for one from x = 100 to
    // 150 they lie at 97 to 99 and 151 to 153. ArrowBy counts on this outer distance of 3.
    gui::FillRect(local(r.x - 3, r.y - 3, r.width + 6, 2), kHighlight);
    gui::FillRect(local(r.x - 3, r.y + r.height + 1, r.width + 6, 2), kHighlight);
    gui::FillRect(local(r.x - 3, r.y - 3, 2, r.height + 6), kHighlight);
    gui::FillRect(local(r.x + r.width + 1, r.y - 3, 2, r.height + 6), kHighlight);
    // A target new in this pass has no texts recorded around it yet: its arrow comes with the next pass.
    if (!arrowInk_) return;
    // A spot is clear where the arrow covers no text and no scroll view or panel cuts it off.
    const ArrowSpot spot = ArrowBy(r, ui.layout.W, [&](const Rect& a) {
        const Rect there = local(a.x, a.y, a.width, a.height);
        return gui::ShowsWhole(there) && !gui::TextWithin(there);
    });
    // Stored without the bob, so it gives the arrow's resting place.
    wrennaArrowAt018 = spot.at;
    // One texture for each side, drawn the first time that side is needed and kept after that.
    auto& texture = wrennaArrow018[static_cast<std::size_t>(spot.side)];
    if (!texture) texture = std::make_shared<engine::Texture>(ArrowImage(spot.side));
    // The swing of 2 must equal kBob in ArrowBy, which tests the whole path of the arrow; a larger
    // swing here would carry it over text that was found clear.
    const float bob = 2 * std::sin(3 * static_cast<float>(Now()));
    const Rect& a = spot.at;
    if (spot.side == ArrowSide::Above) gui::DrawPicture(local(a.x, a.y + bob, a.width, a.height), *texture);
    else gui::DrawPicture(local(a.x + bob, a.y, a.width, a.height), *texture);
}

// Tries the middle above the target, then spots along its top edge, then the left side, then the
// right. `clear` is asked about the arrow's whole bobbing path, not just its resting place.
WrennaGuide018::ArrowSpot WrennaGuide018::ArrowBy(const Rect& target, float W,
                                                  const std::function<bool(const Rect&)>& clear) {
    // The arrow's point rests on the highlight's bar, 3 outside the target, and bobs 2 either way.
    constexpr float kLong = 22, kWide = 32, kGap = 3, kBob = 2, kSlide = 12, kInset = 4;
    const float cx = target.x + target.width / 2, cy = target.y + target.height / 2;
    const auto above = [&](float x) { return Rect{x, target.y - kGap - kLong, kWide, kLong}; };
    const auto sweptAbove = [&](const Rect& a) { return Rect{a.x, a.y - kBob, a.width, a.height + 2 * kBob}; };
    const ArrowSpot middle{above(cx - kWide / 2), ArrowSide::Above};
    if (clear(sweptAbove(middle.at))) return middle;
    // Along the target's top, nearer the middle first, while the arrow stays over the target.
    const float lowest = target.x + kInset, highest = target.XMax() - kInset - kWide;
    for (float d = kSlide; middle.at.x - d >= lowest || middle.at.x + d <= highest; d += kSlide)
        for (const float x : {middle.at.x - d, middle.at.x + d})
            if (x >= lowest && x <= highest && clear(sweptAbove(above(x)))) return {above(x), ArrowSide::Above};
    const Rect left{target.x - kGap - kLong, cy - kWide / 2, kLong, kWide};
    const Rect right{target.XMax() + kGap, cy - kWide / 2, kLong, kWide};
    const auto sweptAcross = [&](const Rect& a) { return Rect{a.x - kBob, a.y, a.width + 2 * kBob, a.height}; };
    // Beside the target the screen's edge matters as well, so the outermost point of the bob must
    // stay between 0 and W.
    if (left.x - kBob >= 0 && clear(sweptAcross(left))) return {left, ArrowSide::Left};
    if (right.XMax() + kBob <= W && clear(sweptAcross(right))) return {right, ArrowSide::Right};
    // With no clear spot the arrow still appears, above the middle, even though it covers
    // something there.
    return middle;
}

bool WrennaGuide018::WrennaReturn018(std::string_view key) {
    // ReturnKey stands last because it uses up the event. Asked earlier, a button that is not the
    // lesson's target would swallow the key.
    return ReturnPass() && WrennaMatches018(key) && ReturnKey();
}

// ---- Show Me and Track ----

void WrennaGuide018::WrennaGo018() {
    // Takes the player to where the current lesson is done. During a battle or a placement it does
    // nothing, so neither is interrupted by a page opening over it.
    if (BattleActive() || Placing()) return;
    finalClaim_.Tap();
    lessonClaim_.Tap();
    const auto game = ui.app->Game;
    const int step = game->TutorialStep018();
    // Lesson rewards and construction supplies are both collected on the Quests page, so this
    // comes before the places of the single steps.
    if (game->TutorialReady018() || (step == 8 && game->FoundingReady018())) {
        ui.Open("Quests");
        return;
    }
    switch (step) {
    case 2:
    case 4: ui.OpenResident(0, false); break;
    case 6: ui.OpenResident(2, false); break;
    case 3:
        // Before construction starts the player is sent to choose a place on the land; afterwards
        // the building's page opens. TaskText splits lesson 3 by the same test.
        if (game->S->buildings.size() > kApothecary && game->S->buildings[kApothecary].target == 0) {
            if (auto* world = ui.app->Find<world::WorldView>()) world->BeginPlacement(kApothecary);
        } else {
            ui.OpenBuilding(kApothecary);
        }
        break;
    case 5: ui.OpenBuilding(kApothecary); break;
    case 7:
        if (!game->TutorialTrainReady018()) {
            ui.Open("Creature");
            const auto& team = game->S->team;
            // Without a squad the Creature page keeps whatever was selected before.
            if (team && !team->empty()) ui.nav.Selected = team->front();
        } else if (!game->TutorialFormationReady018()) {
            ui.Open("Formation");
        } else {
            Track();
        }
        break;
    case 8: OpenOrPlace(game->FoundingObjective018()); break;
    case 9: ui.Open("Guild directory"); break;
    default: Track();
    }
}

// An index outside the list does nothing. A building with level 0 and target 0 is placed; one with
// level 0 and target 1 is already under construction and gets its page. The Manor is never placed,
// and without a world view the page opens as well.
void WrennaGuide018::OpenOrPlace(int b) {
    const auto& buildings = ui.app->Game->S->buildings;
    if (b < 0 || b >= static_cast<int>(buildings.size())) return;
    const auto& state = buildings[static_cast<std::size_t>(b)];
    auto* world = ui.app->Find<world::WorldView>();
    if (b != kManor && state.level == 0 && state.target == 0 && world) world->BeginPlacement(b);
    else ui.OpenBuilding(b);
}

// Walks to the first entity that passes the filters. A negative index or resource means any:
// Track's call with "node", -1, true, 1 accepts a usable node of any index as long as its resource
// is 1.
void WrennaGuide018::Approach(const std::string& kind, int index, bool usable, int resource) {
    auto* world = ui.app->Find<world::WorldView>();
    if (!world) return;
    const auto entities = world->Entities;  // walking may rebuild the list
    for (const auto& entity : entities) {
        if (entity.kind != kind || (index >= 0 && entity.index != index)) continue;
        if (resource >= 0 && entity.resource != resource) continue;
        if (usable && !world->Usable(entity)) continue;
        world->Approach(entity);
        return;
    }
}

// Leads to the objective in the world instead of to a page where it can. It also serves after the
// tutorial, when the quest number takes the place of the step.
void WrennaGuide018::Track() {
    const auto game = ui.app->Game;
    const int objective = game->TutorialActive018() ? game->TutorialStep018() : game->S->quest;
    // The objectives lie in the tallory: the realm map, when it is open, gives way to it.
    ui.nav.ResetNavigation();
    switch (objective) {
    case 1: Approach("node", -1, true, 1); break;
    case 2: Approach("resident", 0, false); break;
    case 3: ui.Open("Build"); break;
    case 4: ui.OpenResident(0, false); break;
    case 5: Approach("building", kApothecary, false); break;
    case 6: Approach("resident", 2, false); break;
    case 7: Approach("enemy", -1, true); break;
    case 8:
        if (game->FoundingReady018()) ui.Open("Quests");
        else ui.OpenBuilding(game->FoundingObjective018());
        break;
    default: break;
    }
}

// ---- Panel ----

float WrennaGuide018::WrennaHeight018(float width) const { return Measure(width, false).height; }

// The one source of the panel's sizes: Dock reserves room with it and WrennaOverlay018 draws with
// it. Style, words and column widths must stay the same in both, or the text would overflow or the
// page lose the wrong amount of height.
WrennaGuide018::PanelForm WrennaGuide018::Measure(float width, bool compact) const {
    const std::string words = WrennaWords018();
    gui::Style style = LocalizedGUI020::Style(words, ui.kit.Label018(15, TextAlign::UpperLeft));
    style.wrap = true;
    PanelForm form;
    // The compact form keeps the portrait inside a narrow column and the heading in a slim band, so that a page
    // above it keeps as much of the screen as the words allow.
    form.column = compact ? 92 : 134;
    // The words get what the portrait column and the frame leave: 610 - 134 - 19 = 457 in the full
    // form.
    const float measured = gui::MeasureHeight(gui::Content(words), style, width - form.column - kFrameInset);
    form.headingTop = compact ? 8 : 13;
    form.headingHeight = compact ? 24 : 30;
    form.headingSize = compact ? 18 : 20;
    form.wordsTop = compact ? 34 : 50;
    form.wordsHeight = compact ? std::max(40.0f, measured + 6) : std::max(85.0f, measured + 20);
    form.rowHeight = compact ? 34 : 35;
    form.rowBottom = compact ? 42 : 47;
    // The added 104 is the 50 above the words, the 47 that the button row takes from the foot and
    // a gap of 7; for the compact form 34 + 42 + 4 = 80. Text measured at 120 gives 140 for the
    // words and a full panel of 244.
    form.height = compact ? std::max(132.0f, form.wordsHeight + 80) : std::max(198.0f, form.wordsHeight + 104);
    return form;
}

void WrennaGuide018::WrennaBegin018() {
    // Saved before Dock shrinks the height. It is saved even when the guide is inactive, because
    // WrennaOverlay018 restores it in any case.
    wrennaFullHeight018 = ui.layout.H;
    keeperRoom_.reset();
    wrennaDocked018 = false;
    if (WrennaActive018() && !Fighting() && (!ui.Page().empty() || SetUpPhase())) {
        // During a placement the panel floats instead, and the layout keeps its full height.
        wrennaDocked018 = !Placing();
        if (wrennaDocked018) Dock();
    }
    if (gui::IsRepaint()) {
        // The arrow keeps off the texts around its target: they are recorded only while there is one.
        arrowInk_ = wrennaHasTarget018 && WrennaActive018();
        if (arrowInk_) gui::RecordTextInk();
        wrennaHasTarget018 = false;
    }
    // Kept so that the overlay can restore it, whatever the page does to the enabled state in the
    // meantime.
    wrennaEnabled018 = gui::Enabled();
    wrennaPointerCaptured018 = false;
    if (!WrennaActive018()) return;
    const engine::GuiEventType type = gui::EventType();
    const bool pointer = type == engine::GuiEventType::MouseDown || type == engine::GuiEventType::MouseUp ||
                         type == engine::GuiEventType::MouseMove || type == engine::GuiEventType::MouseDrag ||
                         type == engine::GuiEventType::ScrollWheel;
    const glm::vec2 p = gui::PointerPosition();
    // The panel is drawn last and lies on top, yet the page beneath sees events first. A pointer
    // event over the panel's last known rectangle is therefore hidden as Ignore, and
    // WrennaOverlay018 gives it back to the panel's own button.
    if (pointer && Inside(wrennaPanel018, p.x, p.y)) {
        wrennaPointerCaptured018 = true;
        wrennaPointerEvent018 = type;
        gui::SetEventType(engine::GuiEventType::Ignore);
    }
}

void WrennaGuide018::Dock() {
    // Width and form must be those WrennaOverlay018 uses for a docked panel. Tall() is asked
    // before the height shrinks, as the overlay asks it after the height is restored, so both get
    // the same answer.
    const float below = Measure(std::min(ui.layout.W - 20, 610.0f), Tall()).height;
    const glm::vec2 area = DockedArea({ui.layout.W, ui.layout.H}, below);
    ui.layout.H = area.y;
}

// A square screen counts as wide.
bool WrennaGuide018::Tall() const { return ui.layout.H > ui.layout.W; }

// The 20 is the dock margin of 12 plus a gap of 8 between page and panel: 800 high with a panel of
// 198 leaves the page 582. The page keeps at least 320, even if the panel then overlaps it on a
// short screen.
glm::vec2 WrennaGuide018::DockedArea(glm::vec2 area, float below) {
    return {area.x, std::max(320.0f, area.y - below - 20)};
}

// Until the overlay of the current pass has run, this is the rectangle of the pass before; it is
// empty if no panel was drawn then.
std::optional<Rect> WrennaGuide018::DockedPanel018() const {
    if (!wrennaDocked018 || wrennaPanel018.height <= 0) return std::nullopt;
    return wrennaPanel018;
}

void WrennaGuide018::WrennaOverlay018() {
    // Restoring comes before the early return, so a pass without a visible guide also gets its
    // height, event and enabled state back.
    ui.layout.H = wrennaFullHeight018;
    if (wrennaPointerCaptured018) {
        gui::SetEventType(wrennaPointerEvent018);
        wrennaPointerCaptured018 = false;
    }
    gui::SetEnabled(wrennaEnabled018);
    if (!WrennaActive018() || Fighting()) {
        // A zeroed panel keeps WrennaBegin018 from catching taps where the panel used to be.
        wrennaPanel018 = {0, 0, 0, 0};
        return;
    }
    wrennaDrawing018 = true;
    if (!wrennaArt018) wrennaArt018 = world::LoadArt("Art/UI018/wrenna-guide");
    const float H = ui.layout.H, W = ui.layout.W;
    const bool home = ui.Page().empty() && !Placing() && !BattleActive();
    // Over the home the HUD's button columns are left free as well: a screen 400 wide gives 248
    // there and 380 elsewhere.
    const float w = std::min(home ? W - 2 * kHomeColumns : W - 20, 610.0f);
    float x = (W - w) / 2;
    const std::string words = WrennaWords018();
    gui::Style style = LocalizedGUI020::Style(words, ui.kit.Label018(15, TextAlign::UpperLeft));
    style.wrap = true;
    // On a tall screen, docked below a page or over the home, the panel takes the compact form: the page keeps more
    // of its narrow screen, and between the home HUD's columns the full form leaves no room above or below the keeper.
    // A wide screen has the height for the full form below a page. Either form carries the lesson's words.
    bool compact = (wrennaDocked018 || home) && Tall();
    const auto lowest = [&](float height) {
        // With the target's middle below 48% of the height the panel wishes to stand near the top,
        // at 112; otherwise it wishes to stand near the foot.
        const bool high = wrennaHasTarget018 && wrennaTarget018.y + wrennaTarget018.height / 2 > 0.48f * H;
        const float wished = high ? 112 : H - height - (home ? kHomeChatLine : 99);
        // At least 95 stays free below the panel, and the floor of 110 wins if the screen is too
        // short for both. With H = 800 and a height of 198, a wish of 503 passes, since the limit
        // is 507.
        return std::max(110.0f, std::min(Placing() ? 113.0f : wished, H - height - 95));
    };
    float top = lowest(Measure(w, compact).height);
    if (Placing()) {
        const PlacingCard card = PlacingSpot(Measure(w, false).height, Measure(w, true).height, top, H);
        compact = card.compact;
        top = card.top;
    }
    // A highlighted button outranks the keeper and the buildings: with a target the search over
    // the home is skipped.
    if (wrennaHasTarget018) {
        top = ClearOf(wrennaTarget018, top, Measure(w, compact).height, H);
    } else if (home) {
        // Where the full form cannot leave what the lesson needs clear, the shorter compact form may: it is taken
        // while it covers less, and kept while the full form covers no less.
        const std::vector<Rect> keep = HomeKeeps();
        const auto place = [&](bool small) {
            const float height = Measure(w, small).height;
            const float up = small ? 0 : kPortraitUp, down = small ? 0 : kPortraitDown;
            // The two forms differ in height, so with one shared cache they would push each other
            // out and search anew in each pass.
            HomeSpot& cache = small ? compactSpot_ : homeSpot_;
            const Rect spot = cache.Find({{x, lowest(height), w, height}, keep, W, wrennaPanel018, up, down},
                                         [](const auto& in) {
                                             return ClearOnHome(in.panel, in.keep, in.W, in.held, in.up, in.down);
                                         });
            return std::pair{spot, HomeCover(spot, keep, up, down)};
        };
        auto chosen = place(compact);
        if (!compact) {
            const auto small = place(true);
            const bool take = small.second < chosen.second || (small.second == chosen.second && homeCompact_);
            if (take) chosen = small;
            compact = take;
        }
        // The memory serves wide screens, where both forms compete. A tall screen takes the
        // compact form anyway and must not leave that as a preference for when it is turned.
        homeCompact_ = compact && !(H > W);
        const float height = Measure(w, compact).height;
        keeperRoom_ = KeeperRoom({x, lowest(height), w, height}, W, compact ? 0 : kPortraitUp);
        roomBuilding_.reset();
        // Entry 1 is the building because of the order HomeKeeps returns; an empty rectangle there
        // means no building is in view.
        if (keep[1].width > 0 && keep[1].height > 0) roomBuilding_ = keep[1];
        x = chosen.first.x;
        top = chosen.first.y;
    } else {
        homeCompact_ = false;
    }
    wrennaCompact018 = compact;
    const PanelForm form = Measure(w, compact);
    const float height = form.height;
    // A docked panel ignores the spot found above and sits in the room that Dock took from the
    // page.
    if (wrennaDocked018) top = H - height - kDockMargin;
    wrennaPanel018 = {x, top, w, height};
    ui.kit.ServicePanel018(wrennaPanel018);
    if (wrennaArt018 && wrennaArt018->Height() > 0) {
        const float t = static_cast<float>(Now());
        // Compact and docked portraits stay within the panel's height. The floating one starts 30
        // above it and swings by 2, which gives the 32 of kPortraitUp.
        const Rect portrait = compact          ? Rect{x + 4, top + 6, form.column - 8, height - 12}
                              : wrennaDocked018 ? Rect{x - 4, top + 4, 134, height - 8}
                                                : Rect{x - 4, top - 30 + 2 * std::sin(1.3f * t), 134, height + 36};
        gui::DrawPicture(portrait, *wrennaArt018, {.mode = engine::ScaleMode::ScaleToFit});
    }
    const float column = x + form.column, columnWidth = w - form.column - kFrameInset;
    ui.kit.Heading018({column, top + form.headingTop, columnWidth, form.headingHeight}, "Wrenna · FaQuib",
                      form.headingSize, TextAlign::MiddleLeft);
    LocalizedGUI020::Label({column, top + form.wordsTop, columnWidth, form.wordsHeight}, words, style);
    ActionRow({column + 1, top + height - form.rowBottom, columnWidth - 2, form.rowHeight});
    // Cleared after the button row is drawn, so that the page's buttons can match again in the
    // next pass.
    wrennaDrawing018 = false;
}

// Keeps 150 free between the card and the band at the screen's foot. With the foot at 440 and the
// top at 113, a full card of 198 leaves 129, too little, while a compact one of 132 leaves 195 and
// is taken.
WrennaGuide018::PlacingCard WrennaGuide018::PlacingSpot(float full, float compact, float top, float H) {
    // Enough for the largest building's preview and its cell, with a little air round them.
    constexpr float kPreviewRoom = 150, kTitleTop = 8;
    const float foot = H - TalloryUI::kPlacementBottomBand;
    if (foot - (top + full) >= kPreviewRoom) return {false, top};
    if (foot - (top + compact) >= kPreviewRoom) return {true, top};
    // The card says what the title band says: on a short screen it stands over that band.
    return {true, kTitleTop};
}

// Moves the panel only if it covers the target or its arrow. With H = 800, height 198, top 300 and
// a target 40 high at 400, the spots are 172 above and 474 below; both fit, and the roomier side
// above wins with 400 against 360.
float WrennaGuide018::ClearOf(const Rect& target, float top, float height, float H) {
    // The arrow bobs above the target and the portrait stands out above the panel's top.
    constexpr float kArrow = 30, kPortrait = 34, kEdge = 4;
    const float above = target.y - kArrow - height, below = target.y + target.height + kPortrait;
    const bool covers = top < below && top + height > target.y - kArrow;
    if (!covers) return top;
    const float lowest = H - height - kEdge;
    const float roomAbove = target.y, roomBelow = H - (target.y + target.height);
    if (below <= lowest && (above < kEdge || roomBelow >= roomAbove)) return below;
    if (above >= kEdge) return above;
    // Neither side holds the whole panel: it keeps to the roomier side, as far from the target as the screen lets.
    return roomBelow >= roomAbove ? std::max(kEdge, lowest) : kEdge;
}

// Chooses the spot that covers least and, among equals, the one nearest to the wished place.
// `panel` holds that wished place, which is also the lowest allowed.
Rect WrennaGuide018::ClearOnHome(const Rect& panel, const std::vector<Rect>& keep, float W, const Rect& held, float up,
                                 float down) {
    const auto covered = [&](float x, float top) {
        return HomeCover({x, top, panel.width, panel.height}, keep, up, down);
    };
    const bool aside = Aside(panel.width, W);
    std::vector<float> xs{panel.x};
    if (aside) {
        xs.push_back(kHomeColumns);
        xs.push_back(W - kHomeColumns - panel.width);
    }
    std::vector<float> tops{panel.y};
    for (const Rect& k : keep) {
        if (k.width <= 0 || k.height <= 0) continue;
        // Candidates stand just clear of each thing, with the portrait's overhang counted: for a
        // thing at y = 400, a height of 198 and an overhang of 6 the top is 190, so portrait and
        // thing are 6 apart.
        tops.push_back(k.y - kHomeGap - down - panel.height);
        tops.push_back(k.YMax() + kHomeGap + up);
    }
    Rect best = panel;
    int bestWeight = covered(panel.x, panel.y);
    float bestMove = 0;
    // A spot beside something to keep clear that reaches past the band's top or foot is held at that edge: it may
    // still leave that thing clear, only with less of a gap.
    const auto consider = [&](float x, float wished, bool held) {
        // Without room below the HUD's band the wished place stands. The guard is also needed
        // because std::clamp is undefined when its lower limit exceeds the upper one.
        if (panel.y < kHudTop) return;
        const float top = std::clamp(wished, kHudTop, panel.y);
        // The move of -1 lets the held spot win a tie, even against the wished place with its move
        // of 0. It still loses to a spot that covers less.
        const float move = held ? -1 : std::abs(x - panel.x) + std::abs(top - panel.y);
        const int weight = covered(x, top);
        if (weight < bestWeight || (weight == bestWeight && move < bestMove)) {
            best = {x, top, panel.width, panel.height};
            bestWeight = weight;
            bestMove = move;
        }
    };
    for (const float x : xs)
        for (const float top : tops) consider(x, top, false);
    // The spot it holds is kept while nothing clears more, so that a walking keeper does not make it hop.
    const bool heldFits = held.width == panel.width && held.height == panel.height &&
                          (held.x == panel.x || (aside && held.x >= kHomeColumns && held.XMax() <= W - kHomeColumns));
    if (heldFits) consider(held.x, held.y, true);
    return best;
}

// True once the panel has reached its greatest width with room to spare: at W = 800 there are 648
// for 610, while at W = 700 the panel fills the 548 and cannot move sideways.
bool WrennaGuide018::Aside(float width, float W) { return W - 2 * kHomeColumns > width; }

// The strip between the HUD's top band and the panel at its lowest place. For W = 400, a panel at
// 500 and no overhang it runs from 176 to 494 and is 248 wide. There is none if the panel can step
// aside or no height is left.
std::optional<Rect> WrennaGuide018::KeeperRoom(const Rect& panel, float W, float up) {
    if (Aside(panel.width, W)) return std::nullopt;
    const float bottom = panel.y - up - kHomeGap;
    if (bottom <= kHudTop) return std::nullopt;
    return Rect{kHomeColumns, kHudTop, W - 2 * kHomeColumns, bottom - kHudTop};
}

// Weighs what the panel would hide, with its portrait's overhang included. Of three things the
// first weighs 4, the second 2 and the third 1, so hiding the first is worse than hiding both
// others together.
int WrennaGuide018::HomeCover(const Rect& panel, const std::vector<Rect>& keep, float up, float down) {
    const float side = up > 0 || down > 0 ? 4 : 0;
    const Rect drawn{panel.x - side, panel.y - up, panel.width + side, panel.height + up + down};
    int weight = 0;
    for (std::size_t i = 0; i < keep.size(); ++i) {
        // Rectangles that merely touch do not count, and an empty entry adds nothing.
        const Rect both = engine::Intersect(drawn, keep[i]);
        if (both.width > 0 && both.height > 0) weight += 1 << (keep.size() - 1 - i);
    }
    return weight;
}

// The area the panel really paints. Only the floating full form reaches beyond its rectangle, by
// the portrait's overhang.
std::optional<Rect> WrennaGuide018::PanelInk018() const {
    const Rect& p = wrennaPanel018;
    if (p.height <= 0 || !WrennaActive018()) return std::nullopt;
    if (wrennaDocked018 || wrennaCompact018) return p;
    return Rect{p.x - 4, p.y - kPortraitUp, p.width + 4, p.height + kPortraitUp + kPortraitDown};
}

std::vector<Rect> WrennaGuide018::HomeKeeps() const {
    constexpr Rect kNone{0, 0, 0, 0};
    const auto keeper = KeeperFigure();
    const auto building = BuildingFigure(LessonBuilding());
    // The order is the priority that HomeCover weighs by, and WrennaOverlay018 reads the building
    // at index 1. Something not in view is therefore an empty rectangle and is not left out.
    return {keeper.value_or(kNone), building.value_or(kNone), ui.kit.noticeShown};
}

// The building this lesson is about, to be kept in view. Lessons without one, and an objective out
// of range, fall back to the Manor.
int WrennaGuide018::LessonBuilding() const {
    const auto game = ui.app->Game;
    switch (game->TutorialStep018()) {
    case 3:
    case 5: return kApothecary;
    case 8: {
        const int b = game->FoundingObjective018();
        return b >= 0 && b < core::Building::Count ? b : kManor;
    }
    default: return kManor;
    }
}

// The building's outline on the screen in root units, plate included. It is empty for a building
// not yet begun, one that is hidden and one that reaches behind the camera.
std::optional<Rect> WrennaGuide018::BuildingFigure(int building) const {
    const auto* view = dynamic_cast<const world::WorldView*>(ui.app->World);
    const auto& buildings = ui.app->Game->S->buildings;
    if (!view || building < 0 || building >= static_cast<int>(buildings.size())) return std::nullopt;
    const auto& state = buildings[static_cast<std::size_t>(building)];
    if (state.level == 0 && state.target == 0) return std::nullopt;
    for (const auto& entity : view->Entities) {
        if (entity.kind != "building" || entity.index != building) continue;
        const auto* node = view->scene.Get(entity.sprite);
        if (!node || !node->sprite || !view->scene.ActiveInHierarchy(entity.sprite)) return std::nullopt;
        // The sprite faces the camera: its corners lie along the camera's right and up.
        const Rect local = node->sprite->sprite.LocalRect();
        const glm::vec3 at = view->scene.WorldPosition(entity.sprite);
        const glm::vec3 right = node->scale.x * view->Cam.Right(), up = node->scale.y * view->Cam.Up();
        // Starting from the opposite extremes lets the first corner set both limits.
        glm::vec2 low{std::numeric_limits<float>::max()}, high{std::numeric_limits<float>::lowest()};
        for (const float lx : {local.x, local.XMax()})
            for (const float ly : {local.y, local.YMax()}) {
                const auto p = ToGui(at + lx * right + ly * up);
                if (!p) return std::nullopt;
                low = glm::min(low, *p);
                high = glm::max(high, *p);
            }
        // The level or timer plate hangs below the building's foot (see the world labels).
        const auto foot = ToGui(at);
        if (!foot) return std::nullopt;
        // Screen y grows downward here, so the larger value extends the outline toward the foot.
        high.y = std::max(high.y, foot->y + kPlateDrop);
        const Rect figure{low.x, low.y, high.x - low.x, high.y - low.y};
        return figure;
    }
    return std::nullopt;
}

// From a world point to root units, the reverse of the conversion in WrennaHighlight018. The
// camera counts y from the bottom, hence the flip: 1600 pixels high, y = 400, scale 2 and no
// safe-area offset give 600.
std::optional<glm::vec2> WrennaGuide018::ToGui(glm::vec3 point) const {
    const auto* view = dynamic_cast<const world::WorldView*>(ui.app->World);
    if (!view) return std::nullopt;
    const int w = std::max(1, engine::Screen::Width()), h = std::max(1, engine::Screen::Height());
    // The lower limit prevents a division by zero before the layout has a scale.
    const float k = std::max(ui.layout.scale, .01f);
    const glm::vec3 s = view->Cam.WorldToScreenPoint(point, w, h);
    // A negative depth lies behind the camera, where the projected position would be meaningless.
    if (s.z < 0) return std::nullopt;
    return glm::vec2{(s.x - ui.layout.safeX) / k, (static_cast<float>(h) - s.y - ui.layout.safeY) / k};
}

std::optional<Rect> WrennaGuide018::KeeperFigure() const {
    // About the height of the keeper's art, in world units.
    constexpr float kFigureHeight = 2.2f, kHalfWidth = 22;
    const auto* view = dynamic_cast<const world::WorldView*>(ui.app->World);
    // In management view the keeper is hidden.
    if (!view || !view->scene.Get(view->Player) || !view->scene.ActiveInHierarchy(view->Player)) return std::nullopt;
    const glm::vec3 feet = view->scene.WorldPosition(view->Player);
    // The height is measured along the camera's up, the direction in which a sprite facing the
    // camera stands.
    const auto low = ToGui(feet), high = ToGui(feet + kFigureHeight * view->Cam.Up());
    if (!low || !high) return std::nullopt;
    const float top = std::min(low->y, high->y), bottom = std::max(low->y, high->y);
    return Rect{low->x - kHalfWidth, top, 2 * kHalfWidth, bottom - top};
}

// The foot of the panel: the formation's own button, a plain hint, or the button that leads on.
void WrennaGuide018::ActionRow(const Rect& row) {
    const auto game = ui.app->Game;
    const int step = game->TutorialStep018();
    if (ui.Page() == "Formation" && step == 7 && game->TutorialTrainReady018() && !game->TutorialFormationReady018()) {
        const bool pressed = ui.kit.GoldAction018(row, "Squad Ready") || ReturnKey();
        // The page closes only when the game accepts the formation; otherwise the player stays on
        // it and can try again.
        if (pressed && game->AcknowledgeTutorialFormation018()) ui.nav.Close();
        return;
    }
    const bool claimed = game->TutorialRewardClaimed018();
    const char* text = wrennaHasTarget018  ? "Tap the highlighted button"
                       : Placing()         ? "Place it on clear ground"
                       : BattleActive()    ? "Review your squad"
                       : claimed           ? "Continue"
                       : game->TutorialReady018() ? "Show My Reward"
                                                  : "Show Me";
    // A hint instead of a button: the next tap belongs elsewhere. It also leaves the Return key
    // alone, so WrennaReturn018 can give it to the highlighted button.
    if (wrennaHasTarget018 || Placing() || BattleActive()) {
        ui.kit.Label(row, Locale020::T(text), ui.kit.Label018(13, TextAlign::MiddleCenter));
        return;
    }
    // Until the server has answered the last action the lesson reads as before it: Show Me would repeat that
    // action (place the building just placed).
    const bool answered = !ActionUnanswered();
    // While an answer is pending the button is drawn disabled and `answered` stops ReturnKey from
    // being asked, so the key is not used up for nothing.
    if (!ui.kit.GoldAction018(row, text, {}, answered) && !(answered && ReturnKey())) return;
    // A lesson already rewarded only has to be left, which the claim with `true` asks for; the
    // automatic claims pass `false`.
    if (claimed) {
        finalClaim_.Tap();
        game->ClaimTutorial018(true);
    } else {
        WrennaGo018();
    }
}

// Tests against the panel as last drawn, in root units, so x and y must be given in those too.
bool WrennaGuide018::WrennaBlocks018(float x, float y) const { return WrennaActive018() && Inside(wrennaPanel018, x, y); }

}  // namespace ui
