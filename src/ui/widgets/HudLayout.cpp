#include "ui/widgets/HudLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

using engine::Rect;

namespace {

// A round button's caption is 21 high and its foot 2 below the button.
constexpr float kCaptionHeight = 21, kCaptionBelow = 2;
// Where the header ends and the buttons below it may begin.
constexpr float kHeaderBottom = 180;
// Float sums of the usual measures land a hair off the gaps they were chosen to leave.
constexpr float kSlack = 0.01f;
// The sizes the realm map's moving buttons try, largest first, until all of them find a place.
constexpr float kScales[] = {1, .9f, .8f, .7f, .6f, .5f, .4f};
// The least of them that the buttons take to stay clear of the panel under the header.
constexpr float kLeastBesidePanel = .4f;
// The narrowest chat line that still shows the channel and a few words of its last message.
constexpr float kLeastChat = 120;

// The two rectangles keep at least the gap apart in one direction or the other.
bool Apart(const Rect& a, const Rect& b, float gapX, float gapY) {
    return a.XMax() + gapX <= b.x + kSlack || b.XMax() + gapX <= a.x + kSlack || a.YMax() + gapY <= b.y + kSlack ||
           b.YMax() + gapY <= a.y + kSlack;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.XMax(), b.XMax()) - x, std::max(a.YMax(), b.YMax()) - y};
}

HudPiece Captioned(std::string name, const Rect& r, float side = kCaptionSide) {
    return {std::move(name), r, CaptionedFootprint(r, side)};
}
HudPiece Plain(std::string name, const Rect& r) { return {std::move(name), r, r}; }

}  // namespace

Rect CaptionedFootprint(const Rect& r, float side) {
    const float top = std::min(r.y, r.YMax() + kCaptionBelow - kCaptionHeight);
    return {r.x - side, top, r.width + 2 * side, r.YMax() + kCaptionBelow - top};
}

bool Meet(const Rect& a, const Rect& b) {
    const Rect both = engine::Intersect(a, b);
    return both.width > kSlack && both.height > kSlack;
}

std::optional<Rect> SlideClear(const Rect& box, float left, float right,
                               const std::function<bool(const Rect&)>& blocked) {
    if (!blocked(box)) return box;
    constexpr float kStep = 2;
    const int steps = box.width >= kStep ? static_cast<int>(box.width / kStep) : 0;
    for (int step = 1; step <= steps; ++step) {
        const float shift = kStep * static_cast<float>(step);
        for (const float dx : {-shift, shift}) {
            const Rect moved{box.x + dx, box.y, box.width, box.height};
            if (moved.x >= left && moved.XMax() <= right && !blocked(moved)) return moved;
        }
    }
    return std::nullopt;
}

// ---- flow -----------------------------------------------------------------------------------------------------

bool HudFlow::Free(const Rect& f, bool caption) const {
    if (f.x < area_.x - kSlack || f.y < area_.y - kSlack || f.XMax() > area_.XMax() + kSlack ||
        f.YMax() > area_.YMax() + kSlack)
        return false;
    return std::all_of(kept_.begin(), kept_.end(), [&](const Kept& k) {
        return Apart(f, k.footprint, caption && k.caption ? kCaptionGapX : kGapX, kGapY);
    });
}

std::optional<Rect> HudFlow::Place(const Rect& wanted, float captionSide, bool fromRight, bool keepHeight) {
    const Rect own = captionSide > 0 ? CaptionedFootprint(wanted, captionSide) : wanted;
    const float offsetX = own.x - wanted.x, offsetY = own.y - wanted.y;
    // The heights worth trying: the wanted one, and those that stand just clear of an edge of the area or a piece.
    std::vector<float> heights{own.y};
    if (!keepHeight) {
        heights.insert(heights.end(), {area_.y, area_.YMax() - own.height});
        for (const Kept& k : kept_) {
            heights.push_back(k.footprint.YMax() + kGapY);
            heights.push_back(k.footprint.y - kGapY - own.height);
        }
    }
    const float step = (fromRight ? -1.0f : 1.0f) * (own.width + (captionSide > 0 ? kCaptionGapX : kGapX));
    for (float x = own.x; x >= area_.x - kSlack && x + own.width <= area_.XMax() + kSlack; x += step) {
        std::optional<float> best;
        for (const float y : heights) {
            if (!Free({x, y, own.width, own.height}, captionSide > 0)) continue;
            const float off = std::abs(y - own.y);
            if (!best || off < std::abs(*best - own.y) || (off == std::abs(*best - own.y) && y < *best)) best = y;
        }
        if (!best) continue;
        kept_.push_back({{x, *best, own.width, own.height}, captionSide > 0});
        return Rect{x - offsetX, *best - offsetY, wanted.width, wanted.height};
    }
    return std::nullopt;
}

// ---- home HUD -------------------------------------------------------------------------------------------------

HomeHudLayout LayHomeHud(float W, float H, bool guild) {
    HomeHudLayout l;
    l.build = {8, 186, 59, 72};
    l.badge = {10, 255, 58, 24};
    l.updates = {W - 132, 100, 59, 74};
    l.settings = {W - 67, 100, 59, 74};
    const float a = std::min((H - 335) / 5, 83.0f);
    for (std::size_t k = 0; k < l.right.size(); ++k)
        l.right[k] = {W - 68, 186 + static_cast<float>(k) * a, 59, std::min(a - 4, 72.0f)};
    const float s = (W - 14) / 5;
    for (std::size_t i = 0; i < l.bottom.size(); ++i)
        l.bottom[i] = {7 + s * static_cast<float>(i) + (s - 76) / 2, H - 88, 76, 81};
    l.chat = {14, H - 139, W - 28, 39};
    if (guild) l.helpAll = Rect{8, 283, 59, 72};
    l.raids = {8, 367, 59, 72};
    l.quests = {8, std::min(H - 285, 455.0f), 61, 75};
    if (l.quests.y >= CaptionedFootprint(l.raids).YMax()) return l;
    // Too short for "Quests" below the raid shortcut: the buttons under "Build" share the column down to the chat
    // line, each in a slot of its own, as the right column's buttons do.
    const float top = 283, bottom = l.chat.y - HudFlow::kGapY;
    const float slots = guild ? 3 : 2;
    const float pitch = std::min((bottom - top) / slots, 84.0f);
    const float room = pitch - kCaptionBelow - HudFlow::kGapY;
    float y = top;
    if (guild) {
        l.helpAll = Rect{8, y, 59, std::min(room, 72.0f)};
        y += pitch;
    }
    l.raids = {8, y, 59, std::min(room, 72.0f)};
    l.quests = {8, y + pitch, 61, std::min(room, 75.0f)};
    return l;
}

std::vector<HudPiece> HomeHudLayout::Pieces() const {
    std::vector<HudPiece> pieces{{"Build", build, Union(CaptionedFootprint(build), badge)},
                                 Captioned("Updates", updates),
                                 Captioned("Settings", settings)};
    if (helpAll) pieces.push_back(Captioned("Help all", *helpAll));
    pieces.push_back(Captioned("Raids", raids));
    pieces.push_back(Captioned("Quests", quests));
    const char* rightNames[] = {"Guild", "Airship", "Store", "Event", "Climb"};
    for (std::size_t k = 0; k < right.size(); ++k) pieces.push_back(Captioned(rightNames[k], right[k]));
    const char* bottomNames[] = {"Tallory", "Explore", "Creatures", "Bag", "Market"};
    for (std::size_t i = 0; i < bottom.size(); ++i) pieces.push_back(Captioned(bottomNames[i], bottom[i]));
    pieces.push_back(Plain("Chat", chat));
    return pieces;
}

// ---- realm map HUD --------------------------------------------------------------------------------------------

namespace {

// A button of the realm map's layout that moves: where its place goes, the place it wants, and its side.
struct Wanted {
    std::optional<Rect>* place;
    Rect rect;
    bool caption, fromRight;
};

float CaptionSide(float scale) { return scale < 1 ? kShrunkCaptionSide : kCaptionSide; }

// "Creatures" and "Tallory" in the bottom corners, at their full size, and the chat line between them. Where the
// zoom buttons or the header's raid shortcut reach down to their row, they move in along it, and the chat line
// narrows between them.
bool BottomRow(RealmHudLayout& l, HudFlow& flow, float W, float H) {
    l.creatures = flow.Place({8, H - 71, 77, 69}, kCaptionSide, false, true);
    l.tallory = flow.Place({W - 85, H - 71, 77, 69}, kCaptionSide, true, true);
    if (!l.creatures || !l.tallory) return false;
    const float left = std::max(90.0f, CaptionedFootprint(*l.creatures).XMax() + HudFlow::kGapX);
    const float right = std::min(W - 90, CaptionedFootprint(*l.tallory).x - HudFlow::kGapX);
    l.chat = Rect{left, H - 51, right - left, 43};
    flow.Keep(*l.chat);
    return right - left >= kLeastChat;
}

// Places every wanted button at that scale around the pieces that stay; false when one of them finds no room.
bool Flow(RealmHudLayout& l, const std::vector<Wanted>& wanted, const RealmHudShape& shape, bool besidePanel,
          float scale, float ribbon) {
    const float W = shape.W, H = shape.H;
    HudFlow flow({0, kHeaderBottom, W, H - kHeaderBottom});
    flow.Keep(l.zoom);
    flow.Keep(CaptionedFootprint(l.marches), true);
    if (besidePanel && shape.topPanel > 0) flow.Keep({78, kHeaderBottom, W - 157, shape.topPanel});
    l.ribbon.y = ribbon;
    flow.Keep(l.ribbon);
    bool all = true;
    if (shape.shortcuts) all = BottomRow(l, flow, W, H);
    for (const Wanted& w : wanted) {
        // A smaller button keeps the edge of the screen that its column stands at.
        const float width = w.rect.width * scale, height = w.rect.height * scale;
        const Rect r{w.fromRight ? w.rect.XMax() - width : w.rect.x, w.rect.y, width, height};
        *w.place = flow.Place(r, w.caption ? CaptionSide(scale) : 0, w.fromRight);
        all = all && w.place->has_value();
    }
    l.scale = scale;
    return all;
}

}  // namespace

Rect RealmRaidShortcut(float W) { return {W - 68, 186, 59, 72}; }

RealmHudLayout LayRealmHud(const RealmHudShape& shape) {
    const float W = shape.W, H = shape.H;
    RealmHudLayout l;
    l.updates = {W - 132, 100, 59, 74};
    l.settings = {W - 67, 100, 59, 74};
    l.marches = RealmRaidShortcut(W);
    l.zoom = kRealmZoomButtons;
    l.ribbon = {W / 2 - 86, shape.shortcuts ? H - 111 : H - 122, 172, 25};
    std::vector<Wanted> wanted;
    if (shape.guild) wanted.push_back({&l.helpAll, kRealmHelpAll, true, false});
    if (shape.shortcuts)
        wanted.insert(wanted.end(), {{&l.search, {8, 365, 58, 72}, true, false},
                                     {&l.guild, {W - 65, H - 325, 56, 68}, true, true},
                                     {&l.bag, {W - 65, H - 251, 56, 68}, true, true},
                                     {&l.home, {8, H - 338, 58, 70}, true, false},
                                     {&l.guildBase, {8, H - 260, 58, 70}, true, false}});
    if (shape.boss) wanted.push_back({&l.boss, *shape.boss, false, true});
    // Where the buttons do not all fit at their full size, the coordinates drop into the bottom row, between
    // "Creatures" and "Tallory" above the chat line, and leave the buttons the room above it; then the buttons
    // shrink until they fit. Only on a view too short for them beside the panel under the header, even at half
    // their size, do they take its room too: the panel, drawn after them, lies over those in its way.
    const float usual = l.ribbon.y, low = H - 80;
    for (const bool besidePanel : {true, false}) {
        if (!besidePanel && shape.topPanel <= 0) break;
        for (const float scale : kScales) {
            if (besidePanel && shape.topPanel > 0 && scale < kLeastBesidePanel) break;
            for (const float ribbon : {usual, low}) {
                if (!shape.shortcuts ? ribbon == low : scale < 1 && ribbon != low) continue;
                l.panelClear = besidePanel;
                if (Flow(l, wanted, shape, besidePanel, scale, ribbon)) return l;
            }
        }
    }
    return l;
}

std::vector<HudPiece> RealmHudLayout::Pieces() const {
    std::vector<HudPiece> pieces{Captioned("Updates", updates), Captioned("Settings", settings),
                                 Captioned("Marches", marches), Plain("Zoom", zoom), Plain("Coordinates", ribbon)};
    const float side = CaptionSide(scale);
    if (helpAll) pieces.push_back(Captioned("Help all", *helpAll, side));
    const std::pair<const char*, const std::optional<Rect>*> buttons[] = {
        {"Search", &search}, {"Guild", &guild}, {"Bag", &bag}, {"My tallory", &home}, {"Guild base", &guildBase}};
    for (const auto& [name, rect] : buttons)
        if (*rect) pieces.push_back(Captioned(name, **rect, side));
    if (creatures) pieces.push_back(Captioned("Creatures", *creatures));
    if (tallory) pieces.push_back(Captioned("Tallory", *tallory));
    if (chat) pieces.push_back(Plain("Chat", *chat));
    if (boss) pieces.push_back(Plain("World boss", *boss));
    return pieces;
}

}  // namespace ui
