#pragma once
// The layout that full-screen pages share, written once: the backdrop picture over the whole screen, a centred
// column, a heading band at its top, a scrolling body and an optional footer band.
//
//     void BuildingScreen018::Draw() {
//         const FullPage page{ui, "research-background"};
//         PageHeader(ui, page.top, "Moonwell");   // or a header of the screen's own
//         {
//             const ScrollColumn column{ui, page.body};
//             Showcase();                          // layout rows: ui.kit.Btn, ui.kit.Text, cards, ...
//         }
//         Footer(page.bottom);
//     }
//
// The body scrolls with the page's own scroll position (`ui.nav.scroll`: reset by Open, restored by Back), by a
// one-finger or mouse drag and by the wheel. FullPage also makes its column the page rectangle (`ui.Modal`), which
// text entry boxes and page bodies size themselves by.

#include "engine/gui/Gui.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string_view>

namespace ui {

class TalloryUI;

struct PageOptions {
    float maxWidth = 620;  // widest column, in interface units
    float header = 86;     // height of the heading band
    float footer = 0;      // height of the footer band; 0: none
    float margin = 12;     // between the screen's sides and the column
};

// The rectangles of a full page, in interface units from the top-left of the safe area.
struct PageFrame {
    engine::Rect column;  // the whole centred column
    engine::Rect top;     // the heading band
    engine::Rect body;    // between the band and the footer
    engine::Rect bottom;  // the footer band (0 high without one)
};

// Measures a full page on an interface area W x H.
PageFrame MeasurePage(float W, float H, const PageOptions& options = {});

class FullPage : public PageFrame {
public:
    // Draws the backdrop "Art/UI018/<background>" (a dark fill when it is missing; none when `background` is
    // empty) and measures the page.
    FullPage(TalloryUI& ui, std::string_view background, const PageOptions& options = {});
};

// The standard heading band: "‹" back, the translated title, "×" close.
void PageHeader(TalloryUI& ui, const engine::Rect& top, std::string_view titleKey);

// The framed page of the settings and the regions: the page backdrop, the translated title with "×" (back), a
// framed panel whose column scrolls with the page and holds what `body` lays out, and "Back" at the foot.
void ServicePage(TalloryUI& ui, std::string_view titleKey, const std::function<void()>& body);

// A vertical layout column that scrolls inside `view`, on `position` (the page's scroll when none is given).
class ScrollColumn {
public:
    ScrollColumn(TalloryUI& ui, const engine::Rect& view);
    ScrollColumn(TalloryUI& ui, const engine::Rect& view, glm::vec2& position);
    ~ScrollColumn();
    ScrollColumn(const ScrollColumn&) = delete;
    ScrollColumn& operator=(const ScrollColumn&) = delete;

    // Width of the column inside (the view less the scroll bar).
    float width = 0;

private:
    glm::vec2& position_;
};

}  // namespace ui
