/*
 * Draws an animated meeting between a keeper and a creature, with panels to skip, replay, claim or
 * leave it. The Begin functions fill the shared CaptureState with a creature id, a mode flag and a
 * fresh CaptureSequence, then open the page. Apart from the skip flag no progress is stored:
 * frames, positions and speech are computed from the clock and the sequence's start. Draw works
 * out a Stage once per pass and hands it to the drawing methods, which paint from back to front.
 * It must settle the site and the sequence first, because the panels rely on both.
 */
#include "ui/creatures/CaptureScene.h"

#include "base/Grid.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/legend/LegendClient.h"
#include "online/pact/PactClient.h"
#include "ui/creatures/CreatureWidgets.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui::creatures {

namespace gui = engine::gui;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Ids without a row are allowed: Offer and Reaction then give general lines. Id 174, for instance,
// has a keeper sheet of its own in KeeperPath but speaks the general lines.
struct SceneLine {
    int id;
    const char* offer;
    const char* reaction;
};
constexpr SceneLine kLines[] = {
    {170, "A biscuit for\na distinguished lion?", "I said a friend.\nNot a matching mane."},
    {171, "A graceful bow.\nA graceful friendship?", "Lovely hospitality.\nA little damp."},
    {172, "Lightly toasted,\nplease.", "Perfect marshmallow.\nOverdone keeper."},
    {173, "An apple a day.\nFriends forever?", "So… I'm the\nbouquet now?"},
    {177, "A pumpkin pie.\nWhat could go wrong?", "Crispy pie.\nExtra crispy keeper."},
    {178, "Flowers for you.\nFriends for me?", "I brought flowers.\nI became flowers."},
    {179, "A ball of yarn.\nNo strings attached!", "A mouse hat?\nI see your point."},
    {180, "A fish biscuit?\nI brought the good ones.", "Wonderful bubble.\nTerrible umbrella."},
};

// The pointer leads into the static table, so it stays valid for the whole run; null means the id
// has no row, which both callers test before reading.
const SceneLine* LineOf(int id) {
    for (const auto& line : kLines)
        if (line.id == id) return &line;
    return nullptr;
}

float Seconds() { return static_cast<float>(engine::Time::Unscaled()); }

online::LegendClient* Legends(const TalloryUI& ui) { return ui.app ? ui.app->Find<online::LegendClient>() : nullptr; }

// Rotates what follows by `degrees` around a point of the current group until the scope ends.
struct Rotation {
    glm::mat4 saved;
    // The new matrix is put in front of the saved one, so the turn happens in screen space; that
    // is why the centre goes through ToScreen first. Read from right to left, the product moves
    // the centre to the origin, turns, and moves it back.
    Rotation(glm::vec2 centre, float degrees) : saved(gui::Matrix()) {
        const glm::vec2 at = gui::ToScreen(centre);
        glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(at, 0));
        m = glm::rotate(m, glm::radians(degrees), glm::vec3(0, 0, 1));
        m = glm::translate(m, glm::vec3(-at, 0));
        gui::SetMatrix(m * saved);
    }
    // Putting the saved matrix back ends the turn. A Rotation must be a named local, since an
    // unnamed temporary would be gone, and its turn with it, before anything is drawn.
    ~Rotation() { gui::SetMatrix(saved); }
};

}  // namespace

// ---- timeline ------------------------------------------------------------------------------------------------

float CaptureSequence::Elapsed(float now) const { return skipped ? End : std::clamp(now - began, 0.0f, End); }

// Picks a cell from 0 to 7 of the keeper's sheet. Between 1.2 and 3.2 seconds frames 1 and 0 swap
// every half second: at 1.9, floor(2 * 0.7) is 1, which is odd, so frame 0 shows. From 3.2 on the
// endings part: the welcoming one uses 6 and 7, the mishap 2 to 5.
int CaptureSequence::KeeperFrame(float now) const {
    const float e = Elapsed(now);
    if (e < 1.2f) return 0;
    if (e < 3.2f) return static_cast<int>(std::floor(2 * (e - 1.2f))) % 2 == 0 ? 1 : 0;
    if (Welcoming) return e < 4.5f ? 6 : 7;
    if (e < 3.7f) return 2;
    if (e < 4.5f) return 3;
    if (e < 6.2f) return 4;
    if (e < End) return 5;
    // Reached when the mishap stands at End, and so also after a skip, because Elapsed then
    // returns exactly End.
    return 4;
}

// Spreads six frames over the 1.15 seconds from 3.45 on; -1 means no fire. At 4.0, u is 0.55 and
// floor(2.87) gives frame 2. At u = 1.15 the floor would give 6, one past the last frame, so the
// clamp holds it at 5.
int CaptureSequence::FireFrame(float now) const {
    const float u = Elapsed(now) - 3.45f;
    if (Welcoming || u < 0 || u > 1.15f) return -1;
    return std::clamp(static_cast<int>(std::floor(u / 1.15f * 6)), 0, 5);
}

// Runs through the sheet's four columns backwards, 0.325 seconds apiece: at 3.4 the result is 3,
// at 4.1 floor(2.3) is 2 and the result 1. Outside the window -1 tells Effect to draw nothing.
int CaptureSequence::EffectFrame(float t) {
    if (t < 3.35f || t >= 4.65f) return -1;
    return 3 - std::clamp(static_cast<int>(std::floor((t - 3.35f) / 1.3f * 4)), 0, 3);
}

// Ids 171 and 180 follow half a sine wave between 3.2 and 4.8 seconds, 55 units high at 4.0. The
// clamp keeps the sine's argument between 0 and pi, so there is no lift to speak of before or
// after.
float CaptureSequence::Lift(int id, float t) {
    if (id != 171 && id != 180) return 0;
    return 55 * std::sin(kPi * std::clamp((t - 3.2f) / 1.6f, 0.0f, 1.0f));
}

// An id outside both ranges, such as 175, borrows the sheet of 172, so every id yields a path.
std::string CaptureScene::KeeperPath(int id) {
    if (id >= 177 && id <= 180) return "Art/Capture019/keeper-" + std::to_string(id);
    if (id >= 170 && id <= 174) return "Art/Capture0154/keeper-" + std::to_string(id);
    return "Art/Capture0154/keeper-172";
}

// Row 3 serves ids without a case. Effect returns early for 172, 177, 179 and 180, so of the ids
// with their own keeper sheet only 174 shows row 3.
int CaptureScene::EffectRow(int id) {
    switch (id) {
    case 170: return 0;
    case 171: return 1;
    case 173:
    case 178: return 2;
    default: return 3;
    }
}

std::string CaptureScene::Offer(int id) {
    const auto* line = LineOf(id);
    return line ? line->offer : "Have a biscuit.\nTake your time.";
}

std::string CaptureScene::Reaction(int id) {
    const auto* line = LineOf(id);
    return line ? line->reaction : "Did I just lose\na second breakfast?";
}

// Turns pixel bounds on a 1402 by 1122 sheet into a texture rectangle. The rows differ in height,
// hence the two tables; columns are 350.5 wide, trimmed by 3 on both sides to keep neighbouring
// cells out. The tables count down from the top while v grows upwards, so row 0 gives y = 1 -
// 235/1122, about 0.79, and a height of about 0.21. The row is clamped to 0..3, the frame is not.
engine::Rect CaptureScene::EffectUv(int row, int frame) {
    constexpr float kTop[] = {0, 240, 524, 796}, kBottom[] = {235, 510, 774, 1095};
    const auto r = static_cast<std::size_t>(std::clamp(row, 0, 3));
    const float left = 350.5f * static_cast<float>(frame) + 3, right = 350.5f * static_cast<float>(frame + 1) - 3;
    return {left / 1402, 1 - kBottom[r] / 1122, (right - left) / 1402, (kBottom[r] - kTop[r]) / 1122};
}

// ---- entry points --------------------------------------------------------------------------------------------

const protocol::LegendarySite* LegendProgress(const TalloryUI& ui, int creature) {
    const auto* legends = Legends(ui);
    return legends ? legends->Progress(creature) : nullptr;
}

// Sets the state before opening the page, so nothing of an earlier showing remains. Without a
// saved site Welcoming is false. The review time returns to -1 because began comes from Seconds,
// and Clock must then read the same source.
void BeginCapture(TalloryUI& ui, CaptureState& state, int creature) {
    const auto* site = LegendProgress(ui, creature);
    state.pactCaptureScene018 = false;
    state.ritualCreature = creature;
    state.captureReviewTime = -1;
    state.captureSequence =
        CaptureSequence{.Welcoming = site && site->meter >= 100 && site->last_win > 0, .began = Seconds()};
    ui.nav.Open("Capture");
}

// No bond is tested here: the flag makes Site supply a complete one, so the scene is welcoming
// whatever the legend client holds.
void BeginCapturedShards018(TalloryUI& ui, CaptureState& state, int id) {
    state.ritualCreature = id;
    state.pactCaptureScene018 = true;
    state.captureReviewTime = -1;
    state.captureSequence = CaptureSequence{.Welcoming = true, .began = Seconds()};
    ui.nav.Open("Capture");
}

void CaptureShards018(TalloryUI& ui, const std::shared_ptr<CaptureState>& state, int id) {
    auto* pacts = Pacts(ui);
    if (!pacts) return;
    // Compared again when the capture reports back. Having the same creature open is not enough:
    // if the revision has changed meanwhile, the scene does not start and the notice is all that
    // appears.
    const int revision = ui.nav.NavigationRevision;
    TalloryUI* interface = &ui;
    pacts->Capture(id, [interface, state, id, revision] {
        if (interface->app) interface->app->Notice("Capture saved. Your creature reward is synchronizing.");
        if (interface->nav.Page == "Creature" && interface->nav.Selected == id &&
            interface->nav.NavigationRevision == revision)
            BeginCapturedShards018(*interface, *state, id);
    });
}

// ---- drawing -------------------------------------------------------------------------------------------------

float CaptureScene::Clock() const { return state_->captureReviewTime >= 0 ? state_->captureReviewTime : Seconds(); }

// The glade stands for the three sheets that all creatures share: while it is null, all three are
// requested again on the next Draw. The keeper's sheet depends on the id and is requested once per
// change of id.
void CaptureScene::LoadArt(int id) {
    if (!captureGlade) {
        captureGlade = world::LoadArt("Art/Capture0152/glade-v1");
        captureEffects = world::LoadArt("Art/Capture0154/effects");
        captureFire = world::LoadArt("Art/Capture0152/fire-v1");
    }
    if (id != captureArtId) {
        captureKeeper.reset();
        captureKeeper = world::LoadArt(KeeperPath(id));
        captureArtId = id;
    }
}

void CaptureScene::CaptureText(const engine::Rect& r, const std::string& text, float size, engine::Color colour) {
    auto style = ui.styles.body;
    style.size = size;
    style.align = TextAlign::MiddleCenter;
    style.wrap = true;
    style.SetTextColor(colour);
    ui.kit.Label(r, text, style);
}

// Draws one cell of an evenly divided sheet. Cell rows count from the top but v from the bottom,
// so the row is flipped: frame 5 of a 4 by 2 sheet is column 1, row 1, which gives u = 0.25 and v
// = 0.
void CaptureScene::CaptureFrame(const engine::Rect& r, const std::shared_ptr<engine::Texture>& sheet, int frame,
                                int columns, int rows) {
    if (!sheet || frame < 0 || !gui::IsRepaint()) return;
    const float w = 1.0f / static_cast<float>(columns), h = 1.0f / static_cast<float>(rows);
    const auto cell = base::CellOf(frame, columns);  // frames run left to right, top row first
    const engine::Rect uv{cell.column * w, (static_cast<float>(rows - 1) - cell.row) * h, w, h};
    gui::DrawPicture(r, *sheet, {.uv = uv});
}

void CaptureScene::CaptureSpeech(const engine::Rect& r, const std::string& text) {
    ui.kit.Surface(r, {.98f, .94f, .83f, .98f}, TalloryUI::gold);
    CaptureText(r, text, 17, {.13f, .15f, .23f, 1});
}

void CaptureScene::Draw() {
    const float W = ui.layout.W, H = ui.layout.H;
    const int id = state_->ritualCreature;
    LoadArt(id);
    ui.Modal = {0, 0, W, H};
    if (captureGlade && gui::IsRepaint())
        gui::DrawPicture({0, 0, W, H}, *captureGlade, {.mode = engine::ScaleMode::ScaleAndCrop});
    const auto site = Site(id);
    // Also keeps an id outside the catalog away from TopPanel, which looks up its definition. Past
    // this point last_win is at least 1, so later code can judge the bond by its meter alone.
    if (!site || site->last_win < 1 || id < 0 || id >= core::MonsterCatalog::Count()) {
        Unplayable(site.has_value());
        return;
    }
    // Covers a page opened with no sequence set. The panels dereference captureSequence, so it
    // must hold a value before they run.
    if (!state_->captureSequence)
        state_->captureSequence = CaptureSequence{.Welcoming = site->meter >= 100, .began = Clock()};
    const auto& sequence = *state_->captureSequence;
    const float now = Clock();
    const Stage stage = StageAt(id, sequence, now);
    Creature(stage);
    Keeper(stage, sequence.KeeperFrame(now));
    Fire(stage, sequence.FireFrame(now));
    Effect(stage);
    Sparkles(stage);
    Speech(stage);
    // Taken before the buttons run, so both panels show the same phase even when Skip is pressed
    // in this pass.
    const bool finished = sequence.Finished(now);
    TopPanel(id, *site, finished);
    BottomPanel(*site, stage.e, finished);
}

// Lays out the scene from the screen size and the clock, with no memory of earlier frames. In
// landscape the stage is at most 760 wide and centred: W = 1000 gives sw = 680 and left = 160.
// Both figures are sized from the stage width but capped by a share of H, so a low, wide screen
// does not make them too tall.
CaptureScene::Stage CaptureScene::StageAt(int id, const CaptureSequence& sequence, float now) const {
    const float W = ui.layout.W, H = ui.layout.H;
    const bool portrait = ui.layout.portrait;
    const bool late = id >= 177 && id <= 180;
    Stage s{.id = id, .now = now, .e = sequence.Elapsed(now), .welcoming = sequence.Welcoming};
    s.sw = portrait ? W : std::min(0.68f * W, 760.0f);
    s.left = (W - s.sw) / 2;
    s.kh = std::min(s.sw * (late ? 0.51f : 0.59f), 0.36f * H);
    s.cs = std::min(s.sw * (late ? 0.65f : 0.69f), 0.46f * H);
    s.gy = (portrait ? 0.70f : 0.74f) * H;
    s.cx = s.left + 0.66f * s.sw;
    const float u = std::clamp(s.e / 1.2f, 0.0f, 1.0f);
    // A cubic ease-out: the keeper starts 0.3 stage widths left of its place and slows as it nears
    // it. At 0.6 seconds ease is 0.125, leaving 0.0375 widths to go; from 1.2 on it is 0.
    const float ease = (1 - u) * (1 - u) * (1 - u);
    s.recoil = !s.welcoming && s.e >= 3.7f && s.e < 4.6f ? std::sin(kPi * (s.e - 3.7f) / 0.9f) : 0;
    // Follows now instead of the elapsed time, so the sway goes on after the timeline has stopped
    // at End.
    s.bob = 2.4f * std::sin(2.8f * now);
    s.kx = s.left + s.sw * (portrait ? 0.28f : 0.24f) - 0.3f * s.sw * ease - 6 * s.recoil;
    s.lift = s.welcoming ? 0 : CaptureSequence::Lift(id, s.e);
    return s;
}

void CaptureScene::Creature(const Stage& s) {
    const int pose = s.welcoming && s.e > 4.2f ? 3 : !s.welcoming && s.e >= 3.2f && s.e < 4.65f ? 2 : 0;
    const Rotation turn({s.cx, s.gy}, 0.7f * std::sin(1.7f * s.now));
    if (gui::IsRepaint()) ui.kit.CreaturePicture({s.cx - s.cs / 2, s.gy - s.cs + s.bob - 12, s.cs, s.cs}, s.id, pose);
}

void CaptureScene::Keeper(const Stage& s, int frame) {
    const float keeperBob = s.e < 1.2f ? 3 * std::sin(16 * s.e) : s.bob;
    // The sheet has 4 columns and 2 rows, so a cell's width to height is (Width / 4) / (Height /
    // 2), which is Width / (2 * Height). The 0.75 merely stands in while there is no sheet, when
    // CaptureFrame draws nothing anyway.
    const float kw = captureKeeper ? s.kh * static_cast<float>(captureKeeper->Width()) /
                                         (2 * static_cast<float>(captureKeeper->Height()))
                                   : s.kh * 0.75f;
    const Rotation turn({s.kx, s.gy}, -4.5f * s.recoil);
    CaptureFrame({s.kx - kw / 2, s.gy - s.kh + keeperBob - s.lift, kw, s.kh}, captureKeeper, frame, 4, 2);
}

void CaptureScene::Fire(const Stage& s, int frame) {
    if ((s.id != 172 && s.id != 177) || frame < 0) return;
    // The fire runs from o on the creature to t near the top of the keeper. Its square is 1.2
    // times that distance wide, with o at 90% of the width and half the height. The picture points
    // left, hence the 180 degrees taken off: a target straight to the left of o has an angle of
    // 180 and needs no turn.
    const glm::vec2 o{s.cx - 0.23f * s.cs, s.gy - 0.56f * s.cs}, t{s.kx + 0.1f * s.kh, s.gy - 0.73f * s.kh};
    const float f = 1.2f * std::hypot(t.x - o.x, t.y - o.y);
    const Rotation turn(o, glm::degrees(std::atan2(t.y - o.y, t.x - o.x)) - 180);
    CaptureFrame({o.x - 0.9f * f, o.y - 0.5f * f, f, f}, captureFire, frame, 3, 2);
}

void CaptureScene::Effect(const Stage& s) {
    const int effect = CaptureSequence::EffectFrame(s.e);
    const int id = s.id;
    if (s.welcoming || effect < 0 || id == 172 || id == 177 || id == 179 || id == 180 || !captureEffects ||
        !gui::IsRepaint())
        return;
    const float kh = s.kh;
    // For 170 the picture spans the gap, from 0.3 kh left of the keeper to 0.1 kh right of the
    // creature's centre. For the others it surrounds the keeper and rises with the lift, which
    // matters for 171.
    const engine::Rect at = id == 170
                                ? engine::Rect{s.kx - 0.3f * kh, s.gy - 1.05f * kh, 0.4f * kh + (s.cx - s.kx), kh}
                                : engine::Rect{s.kx - 0.42f * kh, s.gy - 0.98f * kh - s.lift, 0.84f * kh, 0.95f * kh};
    gui::DrawPicture(at, *captureEffects,
                     {.uv = EffectUv(EffectRow(id), effect), .tint = {1, 1, 1, id == 174 ? 0.62f : 0.82f}});
}

// The sparkles are stars: the four-pointed sparkle sign is in none of the game's fonts.
void CaptureScene::Sparkles(const Stage& s) {
    if (!s.welcoming || s.e <= 3.2f) return;
    for (int i = 0; i < 7; ++i) {
        float whole = 0;
        // The fraction carries each star from the ground up by one keeper's height in about 2.2
        // seconds, and 0.14 staggers the seven. The alpha is 0 at both ends of the climb, so the
        // jump back down is not seen.
        const float n = std::modf(0.45f * s.now + 0.14f * static_cast<float>(i), &whole);
        Label(ui, {s.kx + (s.cx - s.kx) * static_cast<float>(i) / 7, s.gy - 30 - s.kh * n, 20, 22}, "★", 14,
              TextAlign::MiddleCenter, {1, .86f, .49f, std::sin(kPi * n)});
    }
}

// The time windows of one ending do not overlap, so one bubble shows at most, and none once e has
// reached End. The lower limit of 150 keeps bubbles clear of the top panel, which ends at 135.
void CaptureScene::Speech(const Stage& s) {
    const float top = s.gy - s.kh;
    if (s.e >= 1.2f && s.e < 3.25f)
        CaptureSpeech({s.left + 0.03f * s.sw, std::max(top - 79, 150.0f), 0.45f * s.sw, 72}, Offer(s.id));
    else if (!s.welcoming && s.e > 4.75f && s.e < 6.7f)
        CaptureSpeech({s.left + 0.03f * s.sw, std::max(top - 69, 150.0f), 0.46f * s.sw, 65}, Reaction(s.id));
    else if (s.welcoming && s.e > 4.2f && s.e < 6.7f)
        CaptureSpeech({s.left + 0.04f * s.sw, std::max(top - 62, 150.0f), 0.44f * s.sw, 60}, "Room for one more! ");
}

std::optional<protocol::LegendarySite> CaptureScene::Site(int id) const {
    if (state_->pactCaptureScene018) return protocol::LegendarySite{.creature = id, .meter = 100, .last_win = 1};
    const auto* site = LegendProgress(ui, id);
    // Returns a copy, so the values shown stay the same through the pass even if a button makes
    // the client change its own.
    return site ? std::optional(*site) : std::nullopt;
}

bool CaptureScene::ShardsShown() const {
    const auto* pacts = Pacts(ui);
    return ui.app && !ui.app->TestMode() && pacts && pacts->State;
}

void CaptureScene::Unplayable(bool claimed) {
    const float W = ui.layout.W, H = ui.layout.H;
    ui.kit.ServicePanel018({24, 0.38f * H, W - 48, 140});
    CaptureText({40, 0.38f * H + 18, W - 80, 100},
                claimed ? "This encounter has already been claimed.\nYour collection will synchronize shortly."
                        : "Your saved encounter is reconnecting.\nYou can return safely and try again.",
                19, kWhite);
    if (ui.kit.Action018({24, H - 78, W - 48, 52}, "Return to Encounters")) ui.nav.Back();
}

void CaptureScene::TopPanel(int id, const protocol::LegendarySite& site, bool finished) {
    const float W = ui.layout.W;
    const float pw = ui.layout.portrait ? W - 32 : std::min(W - 48, 560.0f);
    const float px = (W - pw) / 2;
    ui.kit.ServicePanel018({px, 16, pw, 119});
    CaptureText({px + 52, 25, pw - 104, 22}, "AN UNLIKELY FRIENDSHIP", 13, {.66f, .85f, 1, 1});
    CaptureText({px + 42, 48, pw - 84, 34}, core::MonsterCatalog::Definition(id).name, 25, TalloryUI::gold);
    ui.kit.Bar({px + 24, 94, pw - 48, 8}, std::clamp(static_cast<float>(site.meter) / 100, 0.0f, 1.0f),
               {.41f, .85f, .81f, 1});
    std::string count;
    if (ShardsShown()) {
        const int needed = ShardsNeeded018(id);
        // After a shard capture the count is shown as full, without asking for the current
        // holding. Pacts needs no null test here, since ShardsShown has just made it.
        const int held = state_->pactCaptureScene018 ? needed : Pacts(ui)->Shards(id);
        count = std::to_string(held) + " / " + std::to_string(needed) + " CREATURE SHARDS";
    } else {
        count = "SAVED BOND  " + std::to_string(site.meter) + " / 100%";
    }
    CaptureText({px + 24, 105, pw - 48, 22}, count, 12, kWhite);
    if (ui.kit.Action018({px + 5, 25, 43, 43}, "‹")) ui.nav.Back();
    if (!finished && ui.kit.Action018({px + pw - 67, 27, 58, 37}, "Skip")) state_->captureSequence->Skip();
}

// Chooses texts and buttons from three cases: a shard capture just made, shards being counted, and
// the legendary bond. The bond alone offers a claim; the other two lead to the creature's page.
void CaptureScene::BottomPanel(const protocol::LegendarySite& site, float e, bool finished) {
    const float W = ui.layout.W, H = ui.layout.H;
    const float pw = ui.layout.portrait ? W - 32 : std::min(W - 48, 560.0f);
    const float px = (W - pw) / 2;
    ui.kit.ServicePanel018({px, H - 224, pw, 208});
    const bool welcoming = state_->captureSequence->Welcoming;
    const bool shardMode = state_->pactCaptureScene018, shards = ShardsShown();
    auto* legends = Legends(ui);
    std::string title, text;
    if (!finished) {
        title = e < 3.2f ? "A little charm goes a long way…" : welcoming ? "A new friend?" : "Perhaps fewer words next time.";
        text = shards || shardMode ? "Your shards are saved. Collect 50, then capture\nfrom the Creatures page."
                                   : "This scene costs no extra attempt.\nYour victory and bond are already saved.";
    } else if (shardMode) {
        title = "CAPTURE COMPLETE";
        text = "Your creature reward is saved.\nFind it in your collection.";
    } else {
        title = welcoming ? "YOUR BOND IS READY" : "NOT QUITE FRIENDS. YET.";
        text = shards ? "Your shards are saved. Collect 50, then capture\nfrom the Creatures page."
               : welcoming
                   ? "Welcome your creature into the tallory."
                   : "Your " + std::to_string(site.meter) +
                         "% bond is safe. Win more encounters\nto reach 100% and welcome this creature.";
    }
    // A message from the legend client replaces the text in the bond case, during the scene as
    // well as after it.
    if (!shardMode && !shards && legends && !legends->Status.empty()) text = legends->Status;
    CaptureText({px + 15, H - 214, pw - 30, 33}, title, 19, welcoming ? TalloryUI::gold : kWhite);
    CaptureText({px + 18, H - 178, pw - 36, 57}, text, 15, {.81f, .88f, .96f, 1});
    const engine::Rect main{px + 16, H - 112, pw - 32, 48};
    if (!finished) {
        CaptureText(main, "A moment between keeper and creature", 14, {.68f, .81f, .88f, 1});
    } else if (shardMode || shards) {
        if (ui.kit.GoldAction018(main, "View Creature")) {
            ui.nav.Back();
            ui.nav.Open("Creature");
            // Set after Open, so this choice stands whatever Open leaves in Selected.
            ui.nav.Selected = site.creature;
        }
    } else if (welcoming) {
        const bool busy = legends && legends->ActionBusy();
        // Welcoming was fixed when the showing began, so the claim is tested against the current
        // site. With no client, or one that is busy, the button is disabled.
        if (ui.kit.GoldAction018(main, busy ? "Synchronizing…" : "Welcome to Your Tallory", {},
                                 legends && CaptureSequence::CanClaim(site.meter, site.last_win, busy)))
            legends->Act(std::string(online::LegendClient::kCatch), site.creature, 0, false);
    } else if (ui.kit.GoldAction018(main, "Return to Encounters")) {
        ui.nav.Back();
    }
    const engine::Rect second{px + 16, H - 59, pw - 32, 34};
    if (finished) {
        if (ui.kit.Action018(second, "Replay Scene")) {
            // The new sequence starts on the live clock, so a frozen review time must go, or the
            // replay would stand still.
            state_->captureReviewTime = -1;
            state_->captureSequence = CaptureSequence{.Welcoming = site.meter >= 100, .began = Seconds()};
        }
    } else if (ui.kit.Action018(second, "Return · Progress Is Saved")) {
        ui.nav.Back();
    }
}

}  // namespace ui::creatures
