#pragma once
// A screen of the interface: a class of its own that keeps its own fields and draws one page (or one layer of the
// game view) through the frame. Areas make their screens and hand them to the router (`PageRouter::Provide`).

#include "engine/core/Input.h"

#include <string>

namespace ui {

class Screen {
public:
    virtual ~Screen() = default;
    // Draws the whole page or layer in the GUI pass; the interface's transform is set.
    virtual void Draw() = 0;
    // Once a frame, before scrolling, while this screen's page or layer is the one shown (battle and map input).
    virtual void Step() {}
    // A one-finger move offered before the page itself scrolls; true when this screen used it.
    virtual bool TakeScroll(const engine::Touch& touch) {
        (void)touch;
        return false;
    }
    // The signed-in account changed: what the last one typed here (drafts, names, codes, search texts) belongs to
    // it and goes.
    virtual void ForgetAccount() {}
    // The back key, offered to the open page's screen before navigation steps back; true when the screen took it
    // for a step of its own (closing a layer of its own, say).
    virtual bool TakeBack() { return false; }
    // True when the screen covers the interface point (x, y), in interface units from the top-left.
    virtual bool Covers(float x, float y) const {
        (void)x;
        (void)y;
        return false;
    }
    // The id of the world entity whose label the screen showed at the interface point (x, y) in its last pass;
    // empty where none.
    virtual std::string Labelled(float x, float y) const {
        (void)x;
        (void)y;
        return {};
    }
};

}  // namespace ui
