/*
 * Measures and draws the frames that pages share. FullPage and ServicePage each set ui.Modal, the
 * first to the centred column and the second to the whole screen, before the page's contents are
 * laid out. ScrollColumn opens its layout groups in the constructor and closes them in the
 * destructor, so its C++ scope decides which rows scroll.
 */
#include "ui/frame/PageLayout.h"

#include "ui/frame/TalloryUI.h"
#include "world/Art.h"

#include <algorithm>
#include <string>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {
constexpr float kScrollBar = 10, kBandButton = 48, kBandGap = 8;
constexpr engine::Color kBackdropFill{.025f, .035f, .11f, 1};
}  // namespace

// With the defaults, 1000 x 800 gives a column 620 wide at x 190, a band 86 high and a body of
// 714. On a short screen the header takes its height first, then the footer, then the body: at a
// height of 60 the header gets 60 and the others 0.
PageFrame MeasurePage(float W, float H, const PageOptions& options) {
    PageFrame f;
    const float width = std::max(0.0f, std::min(W - 2 * options.margin, options.maxWidth));
    f.column = {(W - width) / 2, 0, width, H};
    const float header = std::min(options.header, H);
    const float footer = std::min(options.footer, std::max(0.0f, H - header));
    f.top = {f.column.x, 0, width, header};
    f.bottom = {f.column.x, H - footer, width, footer};
    f.body = {f.column.x, header, width, std::max(0.0f, H - header - footer)};
    return f;
}

FullPage::FullPage(TalloryUI& ui, std::string_view background, const PageOptions& options)
    : PageFrame(MeasurePage(ui.layout.W, ui.layout.H, options)) {
    if (!background.empty()) ui.DrawBackdrop(world::LoadArt("Art/UI018/" + std::string(background)), kBackdropFill);
    ui.Modal = column;
}

void PageHeader(TalloryUI& ui, const Rect& top, std::string_view titleKey) {
    // Centres the buttons in the band: a top 86 high puts them 19 below its edge, and the frame
    // reaches 4 further above and below.
    const float y = top.y + (top.height - kBandButton) / 2;
    ui.kit.FrameBand018({top.x, y - 4, top.width, kBandButton + 8});
    if (ui.kit.Action018({top.x + kBandGap, y, 44, kBandButton}, "‹")) ui.nav.Back();
    ui.kit.Heading018({top.x + 60, y, top.width - 120, kBandButton}, titleKey, 24, engine::TextAlign::MiddleCenter);
    if (ui.kit.Action018({top.XMax() - 44 - kBandGap, y, 44, kBandButton}, "×")) ui.nav.Close();
}

void ServicePage(TalloryUI& ui, std::string_view titleKey, const std::function<void()>& body) {
    const float W = ui.layout.W, H = ui.layout.H;
    const float p = std::min(W, 620.0f), a = (W - p) / 2;
    ui.Modal = {0, 0, W, H};
    ui.kit.Art018(ui.Modal, "research-background", engine::ScaleMode::ScaleAndCrop);
    ui.kit.Heading018({a + 26, 32, p - 91, 56}, titleKey, 34, engine::TextAlign::MiddleLeft);
    if (ui.kit.Action018({a + p - 61, 39, 42, 42}, "×")) ui.nav.Back();
    ui.kit.ServicePanel018({a + 9, 101, p - 18, H - 193});
    {
        // The inner scope closes the scrolling area before the foot button is drawn, so "Back"
        // stays in place while the body scrolls.
        const gui::AreaScope area({a + 28, 128, p - 56, H - 244});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = p - 72});
        body();
        gui::Gap(15);
    }
    if (ui.kit.Action018({a + 17, H - 73, 99, 49}, "Back")) ui.nav.Back();
}

ScrollColumn::ScrollColumn(TalloryUI& ui, const Rect& view) : ScrollColumn(ui, view, ui.nav.scroll) {}

ScrollColumn::ScrollColumn(TalloryUI& ui, const Rect& view, glm::vec2& position) : position_(position) {
    (void)ui;
    width = std::max(0.0f, view.width - kScrollBar);
    gui::OpenArea(view);
    // position_ refers to the caller's value, so the new offset is stored there and must outlive
    // this object.
    position_ = gui::OpenLayoutScroll(position_, {.horizontalBar = gui::BarMode::Never},
                                      {.width = view.width, .height = view.height});
    gui::OpenColumn(gui::EmptyStyle(), {.width = width});
}

ScrollColumn::~ScrollColumn() {
    // Groups close in the reverse of the order they were opened in.
    gui::CloseColumn();
    gui::CloseLayoutScroll();
    gui::CloseArea();
    // The column scrolls only downwards from its top, so any sideways or negative offset is
    // dropped before the next pass reads it.
    position_.x = 0;
    position_.y = std::max(0.0f, position_.y);
}

}  // namespace ui
