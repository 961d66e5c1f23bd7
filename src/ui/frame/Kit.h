#pragma once
// The widget kit: the routines through which every screen draws its text, buttons, panels, pictures and icons.
// `TalloryUI` owns one kit as `ui.kit`, so any screen that holds a `TalloryUI&` writes
//
//     if (ui.kit.GoldAction018({x, y, 200, 56}, "Upgrade", {}, canPay)) Upgrade();
//     ui.kit.Icon({x, y, 24, 24}, core::Resource::Crowns);
//
// Rules the kit keeps for its callers:
// - Rectangles are interface units of the current group; colours are (red, green, blue, alpha) from 0 to 1.
// - Button captions and headings are translation keys: the kit translates them when it draws. Every other text
//   (`Text`, `ShadowText`, `KeeperNote018`, labels) is drawn as it is given, never read as markup.
// - The art buttons report themselves to the guide, so that the guide can point at them.
// - Missing art draws nothing (or the stated fallback) and never fails; out-of-range numbers draw nothing.
// The number formatters are free functions in Formats.h (`Amount018`, `Compact`); the full-page layout is in
// PageLayout.h; text entry boxes are `ui.entry` (TextEntry.h).

#include "engine/gui/Gui.h"
#include "engine/render/Image.h"
#include "engine/render/Scene.h"
#include "engine/render/Texture.h"
#include "ui/frame/Formats.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class TalloryUI;

// What a button does when pressed, besides returning true; empty: nothing.
using Action = std::function<void()>;

// Pixels of the 32 x 32 red notification dot with its light rim.
engine::Image UpgradeDotImage();
// Pixels of the 128 x 32 ribbon strip, both ends cut on a slant.
engine::Image RibbonImage();
// Pixels of a 768 x 192 wave banner, blue or purple.
engine::Image WaveTexture017(bool purple);
// Pixels of the 2 x 128 page gradient.
engine::Image PageGradientImage();

// Where a picture of aspect `aspect` (width / height) lands when fitted and centred in `r` at `fraction` of it.
engine::Rect FitCentred(const engine::Rect& r, float aspect, float fraction = 1);
// A creature's breathing size factor at time t: within 0.7 % of 1, each creature in its own phase.
float Breath(int id, double t);

class Kit {
public:
    static constexpr int kIconCount = 12;
    static constexpr int kNavigationIcons = 16;
    static constexpr engine::Color kHeadingShadow{.04f, .1f, .23f, 1};
    static constexpr engine::Color kHeadingInk{.91f, .98f, 1, 1};

    explicit Kit(TalloryUI& owner) : ui(owner) {}

    // ---- Text --------------------------------------------------------------------------------------------------
    // A layout label of the text as given (body style when none).
    void Text(std::string_view text);
    void Text(std::string_view text, const engine::gui::Style& style);
    // A label drawn in a rectangle as given, through the label drawer (font by script, shrink to fit).
    void Label(const engine::Rect& r, std::string_view text, const engine::gui::Style& style);
    // The label style of full-screen pages: body at that size and alignment, white, no padding.
    engine::gui::Style Label018(float size, engine::TextAlign align) const;
    // A translated, bold, single-line heading with a dark shadow (the display font in English).
    void Heading018(const engine::Rect& r, std::string_view key, float size,
                    engine::TextAlign align = engine::TextAlign::MiddleLeft);
    // A bold single-line label of the text as given, with a three-fold dark shadow.
    void ShadowText(const engine::Rect& r, std::string_view text, float size, engine::Color colour,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter);

    // ---- Buttons (captions are translation keys; each returns whether it was pressed in this event) -------------
    // `captionSize` 0: the size that suits the button's width and caption (CaptionSize); else that size.
    bool Action018(const engine::Rect& r, std::string_view key, const Action& action = {}, bool enabled = true,
                   bool gold = false, float captionSize = 0, engine::gui::CallSite site = engine::gui::CallSite::current());
    bool GoldAction018(const engine::Rect& r, std::string_view key, const Action& action = {}, bool enabled = true,
                       engine::gui::CallSite site = engine::gui::CallSite::current());
    // A tab of a strip: teal while selected, its caption on one line at the size given, so that every tab of the
    // strip reads alike whatever its width; a translation too long for the tab shrinks to fit it.
    bool TabAction018(const engine::Rect& r, std::string_view key, bool selected, float captionSize,
                      engine::gui::CallSite site = engine::gui::CallSite::current());
    // A layout row button sized for its caption, at least 48 high.
    bool Btn(std::string_view key, const Action& action = {}, bool enabled = true, engine::gui::CallSite site = engine::gui::CallSite::current());
    // A picture from "Art/UI018/" with a small caption under it and an optional notification dot.
    bool PictureButton018(const engine::Rect& r, std::string_view art, std::string_view key, bool dot = false,
                          engine::gui::CallSite site = engine::gui::CallSite::current());
    // A round HUD button with navigation icon `icon` (0-15) and a shadowed caption, translated (a caption that
    // fills a key's slots, such as "Join 3", is translated through that key).
    bool GameIconButton(const engine::Rect& r, std::string_view caption, int icon, bool major = false,
                        bool dot = false, engine::gui::CallSite site = engine::gui::CallSite::current());
    // The caption's point size on an art button of that width.
    static float CaptionSize(std::string_view key, float width);
    // How wide an art button must be to show its caption, translated, on one line at that size.
    float CaptionRoom(std::string_view key, float size) const;
    static float GoldCaptionSize(float width);
    // The spots where the glint of a button or band face may stand, in the order it takes them: where the moon
    // catches the top of the face's left end, then of its right end.
    static std::array<engine::Rect, 2> GlintSpots(const engine::Rect& face);

    // The text shortened with "…" to fit the width at that size (HUD text).
    std::string FitRealmLabel(std::string_view text, float width, float size) const;

    // ---- Frames and panels -------------------------------------------------------------------------------------
    // A rounded panel with a shadow, an edge and a fill.
    void Surface(const engine::Rect& r, engine::Color fill, engine::Color edge);
    // A progress bar: value clamped to 0..1.
    void Bar(const engine::Rect& r, float value, engine::Color colour);
    // A vertical layout group in the card style; `Card` opens and closes one for a scope.
    void BeginCard();
    void EndCard();
    void ServicePanel018(const engine::Rect& r);
    // A blue heading band.
    void FrameBand018(const engine::Rect& r);
    void SettingsRow018(const engine::Rect& r);
    void Tile018(const engine::Rect& r);
    // A framed note as wide as the layout column, holding the text as given.
    void KeeperNote018(std::string_view text);
    // The height of a keeper note for that text in a column `W` wide.
    float KeeperNoteHeight(std::string_view text) const;
    void Ribbon(const engine::Rect& r, engine::Color colour);
    // The part of a ribbon drawn over `r` that keeps its whole height, between the slants that cut its ends:
    // texts over the ribbon stay inside it.
    static engine::Rect RibbonFace(const engine::Rect& r);

    // ---- Pictures and icons ------------------------------------------------------------------------------------
    void Art018(const engine::Rect& r, std::string_view name,
                engine::ScaleMode mode = engine::ScaleMode::ScaleToFit);
    // A building's (`building`) or resident's picture.
    void ArtIn(const engine::Rect& r, bool building, int id);
    // The creature's sprite in pose 0-3, centred, gently breathing.
    void CreaturePicture(const engine::Rect& r, int id, int pose = 0);
    // Icon i of the icon atlas: 0-7 the wallet slots, 8-11 further icons; any other number draws nothing.
    void Icon(const engine::Rect& r, int i);
    // Element 0-3; any other value draws nothing.
    void ElementIcon018(const engine::Rect& r, int element);
    // The creature card of rarity 0-4 (clamped); a plain tile when the art is missing.
    void RarityCard018(const engine::Rect& r, int rarity);
    void JournalIcon018(const engine::Rect& r, int cell);
    // A piece 0-3 of the HUD atlas (0 header plate, 1 round button ring).
    void HudArt018(const engine::Rect& r, int part);
    void HudRound018(const engine::Rect& r);
    void NavigationArt(const engine::Rect& r, int id);
    void UpgradeDot(const engine::Rect& r);

    // ---- Page pieces -------------------------------------------------------------------------------------------
    // The router's page background: the page picture (or a gradient) and a blue wave banner along the top.
    void PageBackground(const engine::Rect& r);
    void WaveBanner017(const engine::Rect& r, bool purple = false);
    // The game's current notice on a strip 52 high from x 70 to W - 70 at height y; nothing when there is none.
    void HudNotice(float y);
    // Where the notice stands in this pass, in GUI units; empty while none is drawn. The game layer clears it.
    engine::Rect noticeShown{0, 0, 0, 0};

    // The part of the icon atlas that icon i uses (texture coordinates), or none.
    std::optional<engine::Rect> IconPart(int i) const;

private:
    std::shared_ptr<engine::Texture> Art(std::string_view name) const;
    void DrawPart(const engine::Rect& r, const std::shared_ptr<engine::Texture>& texture, const engine::Rect& uv,
                  engine::ScaleMode mode = engine::ScaleMode::StretchToFill, engine::Color tint = engine::Color::White());
    void DrawSprite(const engine::Rect& r, const engine::Sprite& sprite);
    // `captionSize` 0: the size that suits the button's width; any other size keeps the caption on one line.
    bool ArtButton(const engine::Rect& r, std::string_view key, const Action& action, bool enabled, bool gold,
                   bool primary, float captionSize, engine::gui::CallSite site);
    // The glint of a face just drawn: at the end of the pass, on the first of its spots that nothing drawn after
    // the face comes near (its caption or texts, the buttons on a band, a panel over it); none when both are taken.
    void Glint(const engine::Rect& face);
    bool LoadHudAtlas();
    bool LoadNavigation();

    TalloryUI& ui;
    std::shared_ptr<engine::Texture> upgradeCircle, cutStrip, pageGradient, waveBlue017, wavePurple017;
    std::shared_ptr<engine::Texture> hudAtlas018, hudFace018, navigationArt;
    std::array<std::optional<engine::Sprite>, 4> hudParts018;
    std::array<std::optional<engine::Sprite>, kNavigationIcons> navigationSprites;
    std::optional<engine::gui::Style> tileStyle018;
};

// A card for the length of a scope: `const Card card{ui.kit};` then layout rows.
class Card {
public:
    explicit Card(Kit& kit) : kit_(kit) { kit_.BeginCard(); }
    ~Card() { kit_.EndCard(); }
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

private:
    Kit& kit_;
};

}  // namespace ui
