#pragma once
// Where the round buttons of the home HUD and of the realm map's HUD stand on an interface area of a given size.
// Drawing and the hit tests read the same layout, so a tap lands on the button it sees. On the usual shapes every
// button keeps its own place; a short area (a short window, or one whose lower part the guide's docked panel takes)
// moves the buttons that would meet another: the home's left column shares its room out as the right column does,
// and a realm map button goes to the nearest free place in its column, then in the columns further in, shrinking
// with the others only where no place is free at their full size. The realm map's "Creatures" and "Tallory" move
// in along the bottom row where the buttons above reach down to it.

#include "engine/render/Geometry.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// How far a round button's caption reaches beyond each side of the button: its letters at their usual size under
// a button of the usual size; the whole box they shrink to fit under a smaller one.
inline constexpr float kCaptionSide = 3, kShrunkCaptionSide = 7;
// What a round HUD button covers: its rectangle and the caption under it, which reaches `side` beyond each side of
// it and a little below.
engine::Rect CaptionedFootprint(const engine::Rect& r, float side = kCaptionSide);
// The two rectangles share some area; touching edges do not count.
bool Meet(const engine::Rect& a, const engine::Rect& b);

// Where a label's box goes clear of the HUD: where it stands when `blocked` does not hold for it, else slid sideways
// by as little as clears it, in whole steps out to its own width either way (so it stays by what it names) and
// never beyond `left` or `right`; none when nothing clears it.
std::optional<engine::Rect> SlideClear(const engine::Rect& box, float left, float right,
                                       const std::function<bool(const engine::Rect&)>& blocked);

// One piece of a layout: the rectangle a tap presses and what it covers on the screen, caption included.
struct HudPiece {
    std::string name;
    engine::Rect rect, footprint;
};

// Places buttons one at a time in an area, each at the free place nearest the one it wants, keeping a gap to
// every piece placed or kept before it.
class HudFlow {
public:
    // Two captions side by side keep a wider gap, so that each reads as its own button's.
    static constexpr float kGapX = 10, kGapY = 4, kCaptionGapX = 20;

    explicit HudFlow(const engine::Rect& area) : area_(area) {}
    // A piece that stays where it is; `caption` when it ends in a caption.
    void Keep(const engine::Rect& footprint, bool caption = false) { kept_.push_back({footprint, caption}); }
    // The rectangle of a button the size of `wanted` at, or as near as possible to, `wanted`: first in its own
    // column (at any height), then in the columns further in from its side; none where no place is free. A
    // caption reaches `captionSide` beside the button (none below a plain one, at 0). A button that keeps its
    // height moves only along its row.
    std::optional<engine::Rect> Place(const engine::Rect& wanted, float captionSide, bool fromRight,
                                      bool keepHeight = false);

private:
    struct Kept {
        engine::Rect footprint;
        bool caption = false;
    };
    bool Free(const engine::Rect& footprint, bool caption) const;

    engine::Rect area_;
    std::vector<Kept> kept_;
};

// ---- home HUD -------------------------------------------------------------------------------------------------

struct HomeHudLayout {
    engine::Rect build, badge, updates, settings;
    std::optional<engine::Rect> helpAll;  // in a guild only
    engine::Rect raids, quests;
    std::array<engine::Rect, 5> right, bottom;
    engine::Rect chat;
    // Every button with what it covers; the builder counter belongs to "Build".
    std::vector<HudPiece> Pieces() const;
};
HomeHudLayout LayHomeHud(float W, float H, bool guild);

// ---- realm map HUD --------------------------------------------------------------------------------------------

// The zoom buttons, "+" over "−", and the header's raid shortcut on the realm map, which stay where they are, and
// the place "Help all" wants there.
inline constexpr engine::Rect kRealmZoomButtons{13, 185, 43, 88};
inline constexpr engine::Rect kRealmHelpAll{8, 283, 59, 72};
engine::Rect RealmRaidShortcut(float W);

// What the realm map's HUD layout depends on.
struct RealmHudShape {
    float W = 480, H = 800;
    bool guild = false;     // "Help all" stands below the zoom buttons
    bool shortcuts = true;  // a search tray, a target or a selection hides the shortcut buttons
    // The height of the panel under the header (the march banner, the realm's status, the placement prompt); 0
    // without one.
    float topPanel = 0;
    // Where the world boss button would stand, while it shows.
    std::optional<engine::Rect> boss;
    bool operator==(const RealmHudShape&) const = default;
};

struct RealmHudLayout {
    // The header's pieces and the zoom buttons, which stay where they are.
    engine::Rect updates, settings, marches, zoom;
    std::optional<engine::Rect> helpAll;  // in a guild only; it moves like the shortcut buttons
    // The shortcut buttons, present while the shortcuts show.
    std::optional<engine::Rect> search, guild, bag, home, guildBase, creatures, tallory, chat;
    std::optional<engine::Rect> boss;
    engine::Rect ribbon;  // the realm coordinates
    float scale = 1;      // of the buttons that move, where the area is too short for them at full size
    // No button lies under the panel below the header; on the shortest views they take its room, and the march
    // banner, a button itself, is then left out.
    bool panelClear = true;
    std::vector<HudPiece> Pieces() const;
};
RealmHudLayout LayRealmHud(const RealmHudShape& shape);

}  // namespace ui
