/*
 * Rates a squad's power against a foe's as a short label, picks a colour from that label, and
 * draws the raven boss picture.
 */
#include "ui/widgets/Squads.h"

#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "world/Art.h"

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {

constexpr engine::Color kWarning{1, .57f, .43f, 1};

}  // namespace

std::string CombatReadiness::Label(double own, double enemy, bool complete) {
    // These guards run before the division, so the ratio is built from positive powers: 1200
    // against 1000 gives 1.2, misses 1.75 and reads FAVORED.
    if (own <= 0 || !complete) return "SQUAD INCOMPLETE";
    if (enemy <= 0) return "STRENGTH UNKNOWN";
    const double ratio = own / enemy;
    if (ratio >= 1.75) return "EASY";
    if (ratio >= 1.15) return "FAVORED";
    if (ratio >= 0.85) return "EVEN MATCH";
    if (ratio >= 0.55) return "HARD";
    return "VERY HARD";
}

// Compares the exact texts that Label returns, so the label goes in untranslated. Label's other
// four texts share the warning tint.
engine::Color CombatReadiness::Tint(const std::string& label) {
    if (label == "EASY") return {.43f, .94f, .67f, 1};
    if (label == "FAVORED") return {.6f, .91f, .72f, 1};
    if (label == "EVEN MATCH") return {1, .84f, .4f, 1};
    return kWarning;
}

void RavenPortrait018(const Rect& r) {
    // Loaded on the first call and kept, a null result included.
    static const auto portrait = world::LoadArt("Art/Sprites/Characters/raven_warden_boss");
    if (!portrait) return;
    gui::DrawPicture(r, *portrait, {.mode = engine::ScaleMode::ScaleToFit});
}

}  // namespace ui
