#pragma once
// What the interface needs of the tutorial guide. The guide implements it and sets `TalloryUI::guide`; until then
// the interface runs without one. Rectangles are interface units from the top-left of the safe area (the units of
// `Screen::Covers`), whatever group or scroll view the caller draws in.

#include "engine/render/Geometry.h"

#include <optional>
#include <string_view>

namespace ui {

class GuideHooks {
public:
    virtual ~GuideHooks() = default;
    // Every art button reports itself with its caption key before it draws, so the guide can find its target.
    virtual void WrennaObserve018(const engine::Rect& r, std::string_view key) = 0;
    // After the button has drawn: the guide highlights it when it is the target.
    virtual void WrennaHighlight018(const engine::Rect& r, std::string_view key) = 0;
    // In the pass of a Return key that no text field takes: true for a button the guide points at, which then
    // counts as pressed and takes the key.
    virtual bool WrennaReturn018(std::string_view key) {
        (void)key;
        return false;
    }
    // Once a frame, first in the input step.
    virtual void UpdateWrenna018() {}
    // First in the game layer; may dock the guide panel and shorten the layout's height for this pass.
    virtual void WrennaBegin018() {}
    // After the page or HUD.
    virtual void WrennaOverlay018() {}
    // The guide's panel covers the interface point.
    virtual bool WrennaBlocks018(float x, float y) const {
        (void)x;
        (void)y;
        return false;
    }
    // Where the panel stood in the last pass while it was docked at the foot or beside the page; none while it
    // floats over the game or is hidden.
    virtual std::optional<engine::Rect> DockedPanel018() const { return std::nullopt; }
    // Over the home, while the panel has no spot beside the keeper: the room between the HUD's columns, below its
    // top band and above the panel's usual spot, where the keeper stands clear of the panel; none otherwise.
    virtual std::optional<engine::Rect> KeeperRoom018() const { return std::nullopt; }
    // While there is a keeper's room: the lesson's building on the screen, which the panel leaves clear too.
    virtual std::optional<engine::Rect> RoomBuilding018() const { return std::nullopt; }
};

}  // namespace ui
