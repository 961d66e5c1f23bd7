#pragma once
// The small pieces that the creature pages share: the clients they read, labels, the element filter row and tile,
// the five evolution stars, the shard rules, stat and cost tiles, and a budget that keeps a page from decoding
// many creature pictures in one frame.

#include "core/Balance.h"
#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "ui/widgets/EvolutionStars.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace core {
class GameService;
struct MonsterDef;
}  // namespace core
namespace online {
class PactClient;
class HalloweenClient019;
class ClimbClient;
}  // namespace online

namespace ui {
class TalloryUI;
}

namespace ui::creatures {

using engine::Rect;
using engine::TextAlign;

inline constexpr engine::Color kWhite{1, 1, 1, 1};

online::PactClient* Pacts(const TalloryUI& ui);
online::HalloweenClient019* Halloween019(const TalloryUI& ui);
// The seasonal event and the store read afresh: the event page's stars and offers come from both.
void RefreshEvent(const TalloryUI& ui);
online::ClimbClient* Climb018(const TalloryUI& ui);
core::GameService* Game(const TalloryUI& ui);

// A creature's skill in the player's language: a catalogue's own name for it, else the creature's name (kept as it
// is) with the kind of its skill.
std::string ShownSkillName(const core::MonsterDef& def);

std::string T(std::string_view key);
// "N0": thousands separators, no decimals.
std::string N0(long long value);

// A label of the text as given, in the page label style of that size.
void Label(TalloryUI& ui, const Rect& r, std::string_view text, float size, TextAlign align = TextAlign::MiddleLeft,
           engine::Color colour = kWhite);
// A layout label in a style of the sheet (body, small, subtitle).
void Text(TalloryUI& ui, std::string_view text, const engine::gui::Style& style);

// Whether the creature's picture may be drawn this frame: pictures seen before always; at most a few new ones a
// frame, so that a page of thirty cards decodes its art over several frames instead of stalling one.
bool PictureAdmitted(int id);
// Draws the creature when its picture is admitted.
void Creature(TalloryUI& ui, const Rect& r, int id, int pose = 0);

int ElementFilter018(TalloryUI& ui, const Rect& r, int selected);
// The width of each of the four element pills of the bonus card: a quarter of the page less its frame, but never
// wider than four pills with their three gaps fit into the card's inner width.
float ElementPillWidth(float pageWidth, float innerWidth);
void CreatureElement018(TalloryUI& ui, const Rect& r, int id, bool showName);

int ShardsNeeded018(int id);
bool CanCapture018(const TalloryUI& ui, int id);
std::string ShardText018(const TalloryUI& ui, int id);

// The non-zero parts of a cost as tiles, three a row: icon, amount and what the wallet holds (red when short).
void CreatureCost018(TalloryUI& ui, const Rect& r, const core::Cost& cost);
float CreatureCostHeight018(const core::Cost& cost);

// An invisible button over a rectangle.
bool Tap(const Rect& r, engine::gui::CallSite site = engine::gui::CallSite::current());

// The full-screen column of the creature pages: width min(W, 620), centred.
struct Column {
    float left = 0;
    float width = 0;
};
Column PageColumn(const TalloryUI& ui, float maxWidth = 620);
// The page's backdrop over the whole screen, and the page rectangle.
void Backdrop(TalloryUI& ui, std::string_view art);

// A vertical scroll region at `area` bound to the page scroll, one layout column `inner` wide inside it.
class ScrollRegion {
public:
    ScrollRegion(TalloryUI& ui, const Rect& area, float inner);
    ~ScrollRegion();
    ScrollRegion(const ScrollRegion&) = delete;
    ScrollRegion& operator=(const ScrollRegion&) = delete;
    float width;

private:
    TalloryUI& ui_;
};

// A layout rect across the column.
Rect Row(float width, float height);

}  // namespace ui::creatures
