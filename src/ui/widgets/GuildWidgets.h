#pragma once
// The guild's shared pictures and small controls: the banner with its badge emblem, the guild tile panel, a
// member's name colour, the guild icon atlas, the feature tile, copying the invitation code, and opening a guild's
// public card by its code. The chat page, the social screen, every guild page and some realm cards use them.

#include "engine/gui/Gui.h"

#include <functional>
#include <string>
#include <string_view>

namespace ui {

class TalloryUI;

// Cells of the guild icon atlas.
namespace GuildIcon {
inline constexpr int Battles = 0, Aid = 1, Gifts = 2, Research = 3, Shop = 4, Hunt = 5, Gathering = 6, Chat = 7;
}

// The navigation icon shown as a badge's emblem; -1 for none (badge 0 or below).
int BadgeEmblem(int badge);
void GuildBanner018(TalloryUI& ui, const engine::Rect& r, int badge);
inline void GuildBadge(TalloryUI& ui, const engine::Rect& r, int badge) { GuildBanner018(ui, r, badge); }
void GuildPanel018(TalloryUI& ui, const engine::Rect& r);
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a basic colour name; white when empty or not readable.
engine::Color RankColor(std::string_view text);
void GuildIcon018(const engine::Rect& r, int index);
// A tile with an icon and a label (as given) that runs `action` when tapped; a dot while `count` is above 0.
void GuildFeature018(TalloryUI& ui, const engine::Rect& r, int icon, std::string_view label,
                     const std::function<void()>& action, int count = 0, engine::gui::CallSite site = engine::gui::CallSite::current());
void CopyGuildInvite018(TalloryUI& ui);
void OpenPublicGuild(TalloryUI& ui, const std::string& code);

}  // namespace ui

namespace ui {

// Asks for the guild's members, bulletin and applications when a guild page shows without them (at most every
// 5 seconds, so that a failing server is not asked every frame).
void EnsureGuildDetails(TalloryUI& ui);

}  // namespace ui
