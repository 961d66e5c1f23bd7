/*
 * Paints the interface's shared widgets in immediate mode: texts, buttons, panels, icons, and
 * pictures computed in code. The art buttons all meet in ArtButton, which reports to the guide,
 * draws the face and the caption, and then tests for the press and runs the action. Pictures are
 * loaded by name or come from generators such as WaveTexture017. Generated textures and the
 * sprites trimmed from the HUD and navigation atlases are built at first use and kept in members,
 * so the drawing calls that need them first make sure they exist. Where art is missing, a widget
 * falls back to a plain box, a gradient or a text, or leaves the picture out.
 */
#include "ui/frame/Kit.h"

#include "base/Rounding.h"
#include "base/Utf8.h"
#include "core/Catalog.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/LocalizedGUI020.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"
#include "world/PortraitGallery.h"
#include "world/WorldView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Image;
using engine::Rect;
using engine::TextAlign;

namespace {

// These parts are x, y, width and height as fractions of the picture: the blue button uses its
// full width from .17 to .86 of the height and leaves out the bands beyond.
constexpr Rect kBlueButtonPart{0, .17f, 1, .69f};
constexpr Rect kTealButtonPart{0, .14f, 1, .77f};
constexpr Rect kGoldButtonPart{0, .16f, 1, .7f};
constexpr Rect kServiceFramePart{.018f, .037f, .964f, .925f};
constexpr Rect kSettingsRowPart{.01f, .24f, .98f, .54f};
constexpr Color kShadowInk{.06f, .08f, .14f, 1};
constexpr Color kGoldCaption{.13f, .08f, .02f, 1};
constexpr int kMoonStones = 5;
constexpr float kMinimumButtonHeight = 48;
// The notice strip keeps this far in from both sides of the screen.
constexpr float kNoticeSides = 70, kNoticeHeight = 52;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// An S-curve from 0 to 1 that is flat at both ends and gives .5 at .5. Outside that range it turns
// back, so the callers clamp first.
float Smooth(float s) { return s * s * (3 - 2 * s); }
// Rounding down rather than toward zero keeps negative input in the range as well: -.25 gives .75.
float Fraction(float v) { return v - std::floor(v); }
// Moves the colour by the share `k` toward the target and keeps the alpha of `c`, so the layers
// painted with it stay as opaque as they were.
Color Toward(Color c, Color target, float k) {
    return {c.r + (target.r - c.r) * k, c.g + (target.g - c.g) * k, c.b + (target.b - c.b) * k, c.a};
}

std::shared_ptr<engine::Texture> Upload(Image pixels) {
    return std::make_shared<engine::Texture>(std::move(pixels), engine::TextureOptions{});
}

std::string T(std::string_view key) { return Locale020::T(key); }

// The sprite of the pixels with alpha above `alpha` inside a pixel box of the texture (y from the bottom).
std::optional<engine::Sprite> Trimmed(const std::shared_ptr<engine::Texture>& texture, int x, int y, int w, int h,
                                      std::uint8_t alpha) {
    if (w <= 0 || h <= 0) return std::nullopt;
    // A box without a pixel above the threshold gives no sprite at all, rather than one of zero
    // size.
    const auto box = texture->Pixels().AlphaBounds(x, y, w, h, alpha);
    if (!box) return std::nullopt;
    return engine::Sprite{.texture = texture, .rect = *box};
}

}  // namespace

// ---- Generated pictures --------------------------------------------------------------------------------------------

Image UpgradeDotImage() {
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // 15.5 is the middle of pixels 0 to 31, so the dot is symmetric.
            const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f);
            const Color c = d <= 12 ? Color{.95f, .12f, .18f, 1} : Color{1, .83f, .63f, 1};
            // The alpha falls from 1 at a distance of 14.5 to 0 at 15.5, which smooths the rim; a
            // pixel at distance 15 is half transparent.
            image.Set(x, y, engine::ToRgba8({c.r, c.g, c.b, std::clamp(15.5f - d, 0.0f, 1.0f)}));
        }
    return image;
}

// The ribbon strip's texels: the slant of its left end reaches this far in at the foot, that of its right end
// this far in from the right at the top.
constexpr float kRibbonTexels = 128, kRibbonLeftCut = 6, kRibbonRightCut = 7;

// The strip is grey, from .76 at the foot to 1 at the top, so that one picture serves all colours:
// Ribbon tints it as it draws.
Image RibbonImage() {
    Image image(static_cast<int>(kRibbonTexels), 32);
    for (int y = 0; y < 32; ++y) {
        const float g = .76f + .24f * (static_cast<float>(y) / 31.0f);
        for (int x = 0; x < 128; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The smaller distance to the two slanted ends is the alpha. At the foot the left end
            // starts at 4.96 texels and is opaque from about 6; at the top the right end loses 6.2
            // and is opaque from about 7 in. The two cut constants above follow from these slopes
            // and must change with them.
            const float alpha = std::clamp(std::min(fx - (31 - fy) * .16f, (128 - fx) - fy * .2f), 0.0f, 1.0f);
            image.Set(x, y, engine::ToRgba8({g, g, g, alpha}));
        }
    }
    return image;
}

// Builds the banner pixel by pixel in layers: a slanted gradient, a light hill with a bright
// crest, a dark hill in front, faint diamonds, a soft glow and the edge rows. Each layer blends
// over the result so far, so their order decides what covers what.
Image WaveTexture017(bool purple) {
    const Color deep = purple ? Color{.23f, .12f, .52f, 1} : Color{.06f, .24f, .55f, 1};
    const Color light = purple ? Color{.58f, .36f, .85f, 1} : Color{.17f, .59f, .91f, 1};
    constexpr Color crest{.64f, .71f, 1, 1}, white{1, 1, 1, 1}, edge{.69f, .77f, 1, 1};
    Image image(768, 192);
    for (int y = 0; y < 192; ++y) {
        const float v = static_cast<float>(y) / 191.0f;
        for (int x = 0; x < 768; ++x) {
            const float u = static_cast<float>(x) / 767.0f;
            Color c = Toward(deep, light, Clamp01(0.65f * v + 0.22f * u));
            const float h1 = 0.3f + 0.13f * std::sin(5.5f * u + 0.4f);
            // The hill lies where v is below h1. Its blend grows over 1/32 of the height, about
            // six rows, so that the outline is not jagged.
            c = Toward(c, light, 0.43f * Smooth(Clamp01((h1 - v) * 32)));
            const float crestLine = (v - h1) * 65;
            // The crest is strongest on the line itself, at .46, and drops to about a third of
            // that some three rows away on either side.
            c = Toward(c, crest, Clamp01(0.46f * std::exp(-crestLine * crestLine)));
            const float h2 = 0.13f + 0.1f * std::sin(7 * u - 1);
            c = Toward(c, deep, 0.32f * Smooth(Clamp01((h2 - v) * 32)));
            // Two families of slanted stripes cross here; where both fractions are near .5, the
            // sum of the distances marks out a small diamond.
            const float p = Fraction(3 * v + 12 * u), q = Fraction(12 * u - 3 * v);
            if (std::abs(p - 0.5f) + std::abs(q - 0.5f) < 0.07f) c = Toward(c, white, 0.065f);
            const float gv = (v - 0.78f) * 3, gu = (u - 0.84f) * 5;
            // The glow is centred at 84% of the width and 78% of the height, and fades with the
            // distance from there.
            c = Toward(c, white, Clamp01(0.14f * std::exp(-gv * gv - gu * gu)));
            // Rows 0 and 1 and rows 189 to 191 form the border lines.
            if (y < 2 || y > 188) c = Toward(c, edge, 0.6f);
            image.Set(x, y, engine::ToRgba8({c.r, c.g, c.b, 1}));
        }
    }
    return image;
}

// The colour changes with the row alone, from (.24, .32, .69) at row 0 to (.08, .12, .34) at row
// 127, so two equal columns are enough to stretch over a page.
Image PageGradientImage() {
    Image image(2, 128);
    for (int y = 0; y < 128; ++y) {
        const float t = static_cast<float>(y) / 127.0f;
        const auto pixel = engine::ToRgba8({.24f - .16f * t, .32f - .2f * t, .69f - .35f * t, 1});
        image.Set(0, y, pixel);
        image.Set(1, y, pixel);
    }
    return image;
}

// The largest box of that width-to-height ratio, scaled by `fraction` and centred. In a 100 by 50
// rectangle an aspect of 1 gives 50 by 50, and an aspect of 4 is held by the width and gives 100
// by 25.
Rect FitCentred(const Rect& r, float aspect, float fraction) {
    // A zero, negative, infinite or NaN aspect gives an empty box at the centre instead of a
    // division that spoils the layout.
    if (aspect <= 0 || !std::isfinite(aspect)) return {r.x + r.width / 2, r.y + r.height / 2, 0, 0};
    const float s = std::min(r.height, r.width / aspect) * fraction;
    return {r.x + r.width / 2 - aspect * s / 2, r.y + r.height / 2 - s / 2, aspect * s, s};
}

// A scale that swings between .993 and 1.007 in a little under three seconds. The id shifts the
// phase, so figures side by side do not move in step.
float Breath(int id, double t) { return 1 + 0.007f * static_cast<float>(std::sin(2.2 * t + id)); }

// ---- Text ----------------------------------------------------------------------------------------------------------

void Kit::Text(std::string_view text) { Text(text, ui.styles.body); }

void Kit::Text(std::string_view text, const gui::Style& style) { LocalizedGUI020::LayoutLabel(text, style); }

void Kit::Label(const Rect& r, std::string_view text, const gui::Style& style) {
    LocalizedGUI020::Label(r, text, style);
}

gui::Style Kit::Label018(float size, TextAlign align) const {
    gui::Style style = ui.styles.body;
    style.size = size;
    style.align = align;
    style.richText = false;
    style.padding = {};
    style.SetTextColor(Color::White());
    return style;
}

// A page heading starts at the left of its band and the page's close button follows it on the right. A heading
// that runs right to left is drawn against the right end instead, so it keeps this much clear of that button.
constexpr float kTrailingClearance = 16;

void Kit::Heading018(const Rect& r, std::string_view key, float size, TextAlign align) {
    gui::Style style = Label018(size, align);
    // The heading font is used for English or while no language is set; in other languages, or if
    // it does not load, the body font stays.
    if (Locale020::Language() == "en" || Locale020::Language().empty())
        if (auto font = gui::Fonts().Load("Fonts/Cinzel")) style.font = std::move(font);
    style.bold = true;
    style.wrap = false;
    style.clip = true;
    const std::string text = T(key);
    const bool leading = align == TextAlign::UpperLeft || align == TextAlign::MiddleLeft || align == TextAlign::LowerLeft;
    const Rect shown = leading && Locale020::Arabic(text)
                           ? Rect{r.x, r.y, std::max(0.0f, r.width - kTrailingClearance), r.height}
                           : r;
    style.SetTextColor(kHeadingShadow);
    Label({shown.x + 1, shown.y + 2, shown.width, shown.height}, text, style);
    style.SetTextColor(kHeadingInk);
    Label(shown, text, style);
}

void Kit::ShadowText(const Rect& r, std::string_view text, float size, Color colour, TextAlign align) {
    gui::Style style = ui.styles.hudText;
    style.size = size;
    style.align = align;
    style.richText = false;
    style.wrap = false;
    style.clip = true;
    // The shadow takes its alpha from the text colour, so a caption that fades out takes its
    // shadow along.
    style.SetTextColor({kShadowInk.r, kShadowInk.g, kShadowInk.b, colour.a * .95f});
    // Three dark copies, lower left, lower right and straight below, go down before the text,
    // which then covers their middle.
    for (const glm::vec2 d : {glm::vec2{-1, 1}, glm::vec2{1, 1}, glm::vec2{0, 2}})
        Label({r.x + d.x, r.y + d.y, r.width, r.height}, text, style);
    style.SetTextColor(colour);
    Label(r, text, style);
}

// Measures in the HUD style at the given size without wrapping, as ShadowText draws, so the
// shortened text is judged by the look it will have.
std::string Kit::FitRealmLabel(std::string_view text, float width, float size) const {
    gui::Style style = ui.styles.hudText;
    style.size = size;
    style.wrap = false;
    return FitWithin(text, width, [&](std::string_view t) { return gui::MeasureSize(gui::Content(t), style).x; });
}

// ---- Buttons -------------------------------------------------------------------------------------------------------

float Kit::CaptionSize(std::string_view key, float width) {
    // Code points of the key are counted, not bytes: "×" takes two bytes in UTF-8 but is one sign
    // and gets 26, whatever the width. A 20-character key gets 13 on a 200-unit button and 12 on
    // one of 114.
    const std::size_t length = base::utf8::CodePointCount(key);
    if (length == 1) return 26;
    if (width < 115) return 12;
    return length < 19 ? 16 : 13;
}

float Kit::GoldCaptionSize(float width) { return width < 140 ? 14 : 18; }

namespace {

// A caption keeps this margin inside its button's art, so that a long one shrinks before it touches the edges.
constexpr float kCaptionMargin = 6;

// Where a button's caption is drawn: inside the margin, or the whole button for a one-character sign ("×", "‹").
Rect CaptionArea(const Rect& r, std::string_view key) {
    if (base::utf8::CodePointCount(key) <= 1) return r;
    return {r.x + kCaptionMargin, r.y + 2, std::max(0.0f, r.width - 2 * kCaptionMargin), std::max(0.0f, r.height - 4)};
}

}  // namespace

// The counterpart of CaptionArea: the button width at which the caption fits on one line. A
// caption measured at 70.3 is rounded up to 71 and gets the two margins of 6 back, so the button
// needs 83.
float Kit::CaptionRoom(std::string_view key, float size) const {
    const std::string caption = T(key);
    gui::Style style = LocalizedGUI020::Style(caption, Label018(size, TextAlign::MiddleCenter));
    style.wrap = false;
    const float width = gui::MeasureSize(gui::Content(caption), style).x;
    return base::utf8::CodePointCount(key) <= 1 ? width : std::ceil(width) + 2 * kCaptionMargin;
}

// The shared body of the art buttons. The guide hears of the button before anything is drawn, and
// the face goes down before the caption. The press is tested last, so the action runs when the
// button is complete on the screen.
bool Kit::ArtButton(const Rect& r, std::string_view key, const Action& action, bool enabled, bool gold,
                    bool primary, float captionSize, gui::CallSite site) {
    if (ui.guide) ui.guide->WrennaObserve018(ui.InterfaceRect(r), key);
    const char* art = primary ? "Art/UI018/button-gold" : gold ? "Art/UI018/button-teal" : "Art/UI018/button-blue";
    const Rect part = primary ? kGoldButtonPart : gold ? kTealButtonPart : kBlueButtonPart;
    if (!enabled) {
        gui::DrawBox(r, {}, ui.styles.disabled017);
    } else if (auto texture = Art(art)) {
        DrawPart(r, texture, part);
        Glint(r);
    } else if (!primary) {
        gui::DrawBox(r, {}, ui.styles.button);
    }
    // A caption size of 0 means that none was given, and the size then follows from the width and,
    // on buttons that are not primary, from the key.
    const float size = captionSize > 0 ? captionSize : primary ? GoldCaptionSize(r.width) : CaptionSize(key, r.width);
    gui::Style caption = Label018(size, TextAlign::MiddleCenter);
    // A caption at a size given stays on one line: a longer translation shrinks rather than wraps.
    if (captionSize > 0) caption.wrap = false;
    if (primary && enabled) caption.SetTextColor(kGoldCaption);
    // A disabled button's grey box says that it cannot be pressed: its caption stays white on it, drawn before the
    // button disables itself, and dims only where the interface around it is disabled.
    Label(CaptionArea(r, key), T(key), caption);
    // The enabled scope ends with this lambda, so the action below runs outside it.
    const bool pressed = [&] {
        const gui::EnabledScope scope(enabled);
        if (ui.guide) ui.guide->WrennaHighlight018(ui.InterfaceRect(r), key);
        const bool clicked = gui::PushButton(r, gui::Content(), gui::EmptyStyle(), site);
        // The guide is asked about the Return key when there was no click; PushButton has run in
        // either case.
        return clicked || (ui.guide && ui.guide->WrennaReturn018(key));
    }();
    // An empty action is allowed: TabAction018 passes none and leaves the reaction to its caller,
    // who gets the press as the result.
    if (pressed && action) action();
    return pressed;
}

bool Kit::Action018(const Rect& r, std::string_view key, const Action& action, bool enabled, bool gold,
                    float captionSize, gui::CallSite site) {
    return ArtButton(r, key, action, enabled, gold, false, captionSize, site);
}

bool Kit::GoldAction018(const Rect& r, std::string_view key, const Action& action, bool enabled, gui::CallSite site) {
    return ArtButton(r, key, action, enabled, false, true, 0, site);
}

// The selected tab differs by its teal art alone; it stays enabled and still reports presses.
bool Kit::TabAction018(const Rect& r, std::string_view key, bool selected, float captionSize, gui::CallSite site) {
    return ArtButton(r, key, {}, true, selected, false, captionSize, site);
}

bool Kit::Btn(std::string_view key, const Action& action, bool enabled, gui::CallSite site) {
    // Room is reserved for the translated caption, but the key itself is passed on: ArtButton
    // translates it, and the guide knows buttons by their keys.
    const Rect r = gui::ReserveFor(gui::Content(T(key)), ui.styles.button, {.minHeight = kMinimumButtonHeight});
    return Action018(r, key, action, enabled, false, 0, site);
}

bool Kit::PictureButton018(const Rect& r, std::string_view art, std::string_view key, bool dot, gui::CallSite site) {
    // The picture leaves the lowest 19 units free, and the caption box of 22 overlaps it by 3. The
    // caption also reaches 8 units beyond both sides, while the area that answers stays `r`.
    Art018({r.x, r.y, r.width, r.height - 19}, art, engine::ScaleMode::ScaleToFit);
    Label({r.x - 8, r.y + r.height - 22, r.width + 16, 22}, T(key), Label018(12, TextAlign::MiddleCenter));
    if (dot) UpgradeDot({r.x + r.width - 10, r.y + 2, 13, 13});
    return gui::PushButton(r, gui::Content(), gui::EmptyStyle(), site);
}

bool Kit::GameIconButton(const Rect& r, std::string_view caption, int icon, bool major, bool dot,
                         gui::CallSite site) {
    const Rect f{r.x + 0.08f * r.width, r.y + 5, 0.84f * r.width, r.height - 20};
    HudRound018(f);
    // Icon 15 floats up and down by 1.5 units, about once in four seconds. The offset goes to the
    // picture alone, so the frame and the pressed area stand still.
    const float bob = icon == 15 ? 1.5f * static_cast<float>(std::sin(1.5 * engine::Time::Unscaled())) : 0.0f;
    NavigationArt({f.x + 0.18f * f.width, f.y + 0.23f * f.height + bob, 0.64f * f.width, 0.57f * f.height}, icon);
    ShadowText({r.x - 7, r.y + r.height - 19, r.width + 14, 21}, T(caption), major ? 15.0f : 12.0f, Color::White());
    if (dot) UpgradeDot({f.x + f.width - 6, f.y - 4, 12, 12});
    return gui::PushButton(r, gui::Content(), gui::EmptyStyle(), site);
}

// ---- Frames and panels ---------------------------------------------------------------------------------------------

void Kit::Surface(const Rect& r, Color fill, Color edge) {
    // One style is drawn three times in different tints. The tint is shared by all later drawing,
    // so the caller's value is put back at the end.
    const Color saved = gui::Tint();
    gui::SetTint({0, 0, 0, .3f});
    gui::DrawBox({r.x, r.y + 4, r.width, r.height}, {}, ui.styles.surfaceStyle);
    gui::SetTint(edge);
    gui::DrawBox(r, {}, ui.styles.surfaceStyle);
    gui::SetTint(fill);
    // The fill is inset by 2, which leaves the layer below it visible as the edge.
    gui::DrawBox({r.x + 2, r.y + 2, r.width - 4, r.height - 4}, {}, ui.styles.surfaceStyle);
    gui::SetTint(saved);
}

void Kit::Bar(const Rect& r, float value, Color colour) {
    if (ui.styles.cardTex) gui::DrawPicture(r, *ui.styles.cardTex);
    // Clamping alone would let NaN through, as its comparisons are all false. Infinity counts as
    // an empty bar too, not a full one.
    const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (v > 0) gui::FillRect({r.x, r.y, r.width * v, r.height}, colour);
}

// The caller has to match each BeginCard with an EndCard, on early returns as well, or the column
// stays open for whatever is drawn next.
void Kit::BeginCard() { gui::OpenColumn(ui.styles.card); }
void Kit::EndCard() { gui::CloseColumn(); }

void Kit::ServicePanel018(const Rect& r) { DrawPart(r, Art("Art/UI018/service-frame"), kServiceFramePart); }
void Kit::FrameBand018(const Rect& r) {
    if (const auto texture = Art("Art/UI018/button-blue")) {
        DrawPart(r, texture, kBlueButtonPart);
        Glint(r);
    }
}

std::array<Rect, 2> Kit::GlintSpots(const Rect& face) {
    // Where the button art's gloss begins: a fraction of the face's width in from its end, but never so near a
    // short button's end that the glint runs off its rounding.
    const float size = 0.24f * face.height, in = std::max(0.07f * face.width, 0.3f * face.height);
    const float top = face.y + 0.28f * face.height - size / 2;
    return {Rect{face.x + in - size / 2, top, size, size}, Rect{face.XMax() - in - size / 2, top, size, size}};
}

void Kit::Glint(const Rect& face) {
    // A glint keeps a quarter of its size clear of any letter, so that its points never touch one.
    const auto spots = GlintSpots(face);
    gui::DrawPictureOnClearSpot(spots, Art("Art/UI018/button-glint"), spots[0].height / 4);
}

void Kit::SettingsRow018(const Rect& r) { DrawPart(r, Art("Art/UI018/settings-row"), kSettingsRowPart); }

void Kit::Tile018(const Rect& r) {
    // The style is a copy of the card style made at the first tile, so a later change of
    // ui.styles.card does not reach it.
    if (!tileStyle018) {
        tileStyle018 = ui.styles.card;
        tileStyle018->SetBackground(Bevel017({.08f, .19f, .49f, 1}, {.025f, .055f, .22f, 1}, {.34f, .47f, .91f, 1}));
    }
    gui::DrawBox(r, {}, *tileStyle018);
}

float Kit::KeeperNoteHeight(std::string_view text) const {
    const float column = std::min(ui.layout.W, 620.0f);
    const gui::Style style = Label018(15, TextAlign::MiddleLeft);
    // The 26 are the insets of 13 above and below the text in KeeperNote018. Both methods must use
    // the same label style, or the reserved height no longer fits the text.
    return std::max(63.0f, gui::MeasureHeight(gui::Content(text), style, column - 82) + 26);
}

void Kit::KeeperNote018(std::string_view text) {
    const Rect r = gui::Reserve(100, KeeperNoteHeight(text), {.stretchWidth = true});
    ServicePanel018(r);
    Label({r.x + 19, r.y + 13, r.width - 38, r.height - 26}, text, Label018(15, TextAlign::MiddleLeft));
    gui::Gap(7);
}

void Kit::Ribbon(const Rect& r, Color colour) {
    if (!cutStrip) cutStrip = Upload(RibbonImage());
    gui::DrawPicture(r, *cutStrip, {.tint = colour});
}

Rect Kit::RibbonFace(const Rect& r) {
    // The part between the slanted ends that is opaque over the full height. At 256 units a texel
    // is 2 wide, so 12 go on the left and 14 on the right, and 230 remain.
    const float texel = r.width / kRibbonTexels;
    return {r.x + kRibbonLeftCut * texel, r.y, r.width - (kRibbonLeftCut + kRibbonRightCut) * texel, r.height};
}

// ---- Pictures and icons --------------------------------------------------------------------------------------------

void Kit::Art018(const Rect& r, std::string_view name, engine::ScaleMode mode) {
    auto texture = Art("Art/UI018/" + std::string(name));
    if (!texture) return;
    // Page backdrops are cropped the way the frame crops them, which keeps their moon off the page's text.
    if (mode == engine::ScaleMode::ScaleAndCrop && name.ends_with("-background"))
        gui::DrawPicture(r, *texture, {.uv = TalloryUI::BackdropCrop(*texture, r)});
    else
        gui::DrawPicture(r, *texture, {.mode = mode});
}

void Kit::ArtIn(const Rect& r, bool building, int id) {
    const std::string& page = ui.nav.Page;
    // On the two resident pages a character is drawn by the portrait gallery; buildings, and
    // characters on other pages, take their art from the world view.
    if (!building && (page == "Resident" || page == "Residents")) {
        world::PortraitGallery::Draw(r, id);
        return;
    }
    if (!ui.app) return;
    if (auto* view = ui.app->Find<world::WorldView>()) world::MobileArt::Draw(r, view->Art(building, id));
}

void Kit::CreaturePicture(const Rect& r, int id, int pose) {
    const auto sprite = world::CreatureArt::Get(id, pose);
    // The height is tested because the aspect below divides by it.
    if (!sprite || !sprite->texture || sprite->rect.height <= 0) return;
    const float aspect = sprite->rect.width / sprite->rect.height;
    // Even at the widest breath the figure takes .98 times 1.007, about .987 of the fitted size,
    // so it does not leave `r`.
    DrawSprite(FitCentred(r, aspect, 0.98f * Breath(id, engine::Time::Unscaled())), *sprite);
}

std::optional<Rect> Kit::IconPart(int i) const {
    if (i < 0 || i >= kIconCount || !ui.styles.iconUV) return std::nullopt;
    return (*ui.styles.iconUV)[static_cast<std::size_t>(i)];
}

void Kit::Icon(const Rect& r, int i) {
    if (i < 0 || i >= kIconCount) return;
    // Moon stones have a picture of their own, which goes before the atlas; without it they are
    // drawn like the other icons.
    if (i == kMoonStones)
        if (auto moon = Art("Art/Shop016/moon")) {
            gui::DrawPicture(r, *moon, {.mode = engine::ScaleMode::ScaleToFit});
            return;
        }
    const auto& atlas = ui.styles.icons;
    if (const auto k = IconPart(i); atlas && k && k->height > 0) {
        // The part is in fractions of the atlas, so its true shape depends on the atlas size: .25
        // by .25 of a 1024 by 512 atlas has an aspect of 2.
        const float a = (k->width * static_cast<float>(atlas->Width())) / (k->height * static_cast<float>(atlas->Height()));
        DrawPart(FitCentred(r, a), atlas, *k);
        return;
    }
    // The last resort is the short name of a resource; the clamp keeps the lookup within the
    // table, so a higher icon number shows the last name.
    const auto slot = static_cast<std::size_t>(std::clamp(i, 0, core::kResourceCount - 1));
    Label(r, T(core::Catalog::ResourceShort[slot]), ui.styles.hudText);
}

void Kit::ElementIcon018(const Rect& r, int element) {
    if (element < 0 || element > 3) return;
    DrawPart(r, Art("Art/UI018/element-icons"), {static_cast<float>(element) * .25f, 0, .25f, 1});
}

void Kit::RarityCard018(const Rect& r, int rarity) {
    auto texture = Art("Art/UI018/creature-cards");
    if (!texture) {
        Tile018(r);
        return;
    }
    // A rarity outside 0 to 4 takes the nearest card instead of drawing nothing: 7 shows the card
    // that starts at .8.
    DrawPart(r, texture, {static_cast<float>(std::clamp(rarity, 0, 4)) * .2f, 0, .2f, 1});
}

void Kit::JournalIcon018(const Rect& r, int cell) {
    if (cell < 0 || cell > 1) return;
    DrawPart(r, Art("Art/UI018/journal-icons"), {static_cast<float>(cell) * .5f, 0, .5f, 1});
}

bool Kit::LoadHudAtlas() {
    // Success alone is remembered: if the atlas does not load, the next call tries again.
    if (hudAtlas018) return true;
    hudAtlas018 = Art("Art/UI018/hud-components");
    if (!hudAtlas018) return false;
    constexpr std::array<Rect, 4> regions{Rect{0, .55f, .5f, .45f}, Rect{.5f, .43f, .5f, .57f}, Rect{0, 0, .5f, .44f},
                                          Rect{.5f, 0, .5f, .43f}};
    const auto w = static_cast<float>(hudAtlas018->Width()), h = static_cast<float>(hudAtlas018->Height());
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const Rect& g = regions[k];
        // Both edges are rounded rather than a start and a size, so regions that share the middle
        // of the atlas end and begin at the same pixel column.
        const int x0 = base::RoundToInt(g.x * w), y0 = base::RoundToInt(g.y * h);
        const int x1 = base::RoundToInt((g.x + g.width) * w), y1 = base::RoundToInt((g.y + g.height) * h);
        hudParts018[k] = Trimmed(hudAtlas018, x0, y0, x1 - x0, y1 - y0, 128);
    }
    return true;
}

void Kit::HudArt018(const Rect& r, int part) {
    if (part < 0 || part > 3 || !LoadHudAtlas()) return;
    if (const auto& sprite = hudParts018[static_cast<std::size_t>(part)]) DrawSprite(r, *sprite);
}

void Kit::HudRound018(const Rect& r) {
    if (!LoadHudAtlas()) return;
    if (!hudFace018 && hudParts018[0]) {
        const Rect s = hudParts018[0]->rect;
        // The face is the middle half of part 0 in width and the middle 60% in height, copied once
        // into its own texture. The lower limit of 1 keeps a tiny sprite from giving an empty
        // crop.
        const Image face = hudAtlas018->Pixels().Crop(
            static_cast<int>(s.x + s.width * .25f), static_cast<int>(s.y + s.height * .2f),
            std::max(1, static_cast<int>(s.width * .5f)), std::max(1, static_cast<int>(s.height * .6f)));
        hudFace018 = Upload(face);
    }
    if (hudFace018) {
        const Rect disc{r.x + .09f * r.width, r.y + .17f * r.height, .82f * r.width, .73f * r.height};
        // A corner radius of half the width rounds the face off, and part 1 is then drawn over it.
        gui::DrawPicture(disc, *hudFace018, {.mode = engine::ScaleMode::ScaleAndCrop, .cornerRadius = disc.width / 2});
    }
    HudArt018(r, 1);
}

bool Kit::LoadNavigation() {
    if (navigationArt) return true;
    navigationArt = Art("Art/UI010/navigation");
    if (!navigationArt) return false;
    const int cw = navigationArt->Width() / 4, ch = navigationArt->Height() / 4;
    for (int k = 0; k < kNavigationIcons; ++k) {
        // Cells are numbered from the top left, but pixel rows count from the bottom. With cells
        // 100 high in a picture of 400, cell 5 lies in column 1 of the second row and starts at
        // pixel row 200.
        const int left = (k % 4) * cw, bottom = navigationArt->Height() - (k / 4 + 1) * ch;
        // Two pixels are left out on all sides of the cell, so that specks from a neighbour do not
        // widen the trimmed box.
        navigationSprites[static_cast<std::size_t>(k)] = Trimmed(navigationArt, left + 2, bottom + 2, cw - 4, ch - 4, 100);
    }
    return true;
}

void Kit::NavigationArt(const Rect& r, int id) {
    if (id < 0 || id >= kNavigationIcons || !LoadNavigation()) return;
    world::MobileArt::Draw(r, navigationSprites[static_cast<std::size_t>(id)]);
}

void Kit::UpgradeDot(const Rect& r) {
    if (!upgradeCircle) upgradeCircle = Upload(UpgradeDotImage());
    gui::DrawPicture(r, *upgradeCircle);
}

// ---- Page pieces ---------------------------------------------------------------------------------------------------

void Kit::PageBackground(const Rect& r) {
    auto page = Art("Art/UI017/page");
    if (!page) {
        if (!pageGradient) pageGradient = Upload(PageGradientImage());
        page = pageGradient;
    }
    gui::DrawPicture(r, *page);
    WaveBanner017({r.x, r.y, r.width, 73}, false);
}

void Kit::WaveBanner017(const Rect& r, bool purple) {
    // A reference to the member of the chosen colour, so the texture built below is stored there
    // and both colours are made at most once.
    auto& texture = purple ? wavePurple017 : waveBlue017;
    if (!texture) texture = Upload(WaveTexture017(purple));
    gui::DrawPicture(r, *texture);
}

void Kit::HudNotice(float y) {
    if (!ui.app || ui.app->Toast.empty()) return;
    const float W = ui.layout.W;
    // A layout 800 wide gives a strip of 660; the lower limit of 0 matters below 140, where the
    // two sides alone would make the width negative.
    noticeShown = {kNoticeSides, y, std::max(0.0f, W - 2 * kNoticeSides), kNoticeHeight};
    Surface(noticeShown, {.05f, .13f, .24f, .94f}, {.51f, .72f, .92f, 1});
    gui::Style style = ui.styles.body;
    style.size = 13;
    style.align = TextAlign::MiddleCenter;
    style.richText = false;
    style.SetTextColor(Color::White());
    Label({kNoticeSides + 8, y + 4, std::max(0.0f, W - 2 * kNoticeSides - 16), kNoticeHeight - 8},
          Locale020::T(ui.app->Toast), style);
}

// ---- Drawing helpers -----------------------------------------------------------------------------------------------

std::shared_ptr<engine::Texture> Kit::Art(std::string_view name) const { return world::LoadArt(name); }

void Kit::DrawPart(const Rect& r, const std::shared_ptr<engine::Texture>& texture, const Rect& uv,
                   engine::ScaleMode mode, Color tint) {
    // A null texture is skipped here, so callers can pass the result of a load straight on.
    if (texture) gui::DrawPicture(r, *texture, {.mode = mode, .uv = uv, .tint = tint});
}

// The sprite must have a texture, as its size is read at once: CreaturePicture tests for it, and
// the HUD parts are cut from an atlas already loaded.
void Kit::DrawSprite(const Rect& r, const engine::Sprite& sprite) {
    const auto w = static_cast<float>(sprite.texture->Width()), h = static_cast<float>(sprite.texture->Height());
    DrawPart(r, sprite.texture, {sprite.rect.x / w, sprite.rect.y / h, sprite.rect.width / w, sprite.rect.height / h});
}

}  // namespace ui
