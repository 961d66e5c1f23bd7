/*
 * Draws the guild's shared pictures and controls and turns stored badge numbers and colour texts
 * into something drawable. Values out of range or not readable fall back to no emblem, no icon or
 * white. The feature tile is built from the panel and icon functions here, and the banner from the
 * badge lookup. The remaining functions act through the chat client and do nothing with it while
 * it is absent.
 */
#include "ui/widgets/GuildWidgets.h"

#include "base/Grid.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/platform/BrowserPlatform.h"
#include "ui/frame/TalloryUI.h"
#include "world/Art.h"

#include <array>
#include <charconv>
#include <map>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;

namespace {

constexpr std::array<int, 6> kEmblems = {-1, 7, 0, 2, 3, 15};

// The whole text must be hexadecimal: an empty one, a stray character at the end or a value too
// large for unsigned gives none.
std::optional<unsigned> Hex(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

// Badges above 5 share the last emblem, so 9 gives 15 just as 5 does.
int BadgeEmblem(int badge) { return badge <= 0 ? -1 : kEmblems[static_cast<std::size_t>(std::min(badge, 5))]; }

void GuildBanner018(TalloryUI& ui, const Rect& r, int badge) {
    ui.kit.Art018(r, "guild-banner");
    const int emblem = BadgeEmblem(badge);
    if (emblem < 0) return;
    // The emblem's tile takes the middle half of the width: on a 100 by 100 banner it is 50 by 32
    // at (25, 32), and the icon keeps 5 clear on each side.
    const Rect tile{r.x + r.width / 4, r.y + 0.32f * r.height, r.width / 2, 0.32f * r.height};
    ui.kit.Tile018(tile);
    ui.kit.NavigationArt({tile.x + 5, tile.y + 5, tile.width - 10, tile.height - 10}, emblem);
}

void GuildPanel018(TalloryUI& ui, const Rect& r) {
    const auto tile = world::LoadArt("Art/UI018/guild-tile");
    // Without the picture the panel falls back to the kit's plain tile, so controls on it still
    // have a background.
    if (!tile) {
        ui.kit.Tile018(r);
        return;
    }
    gui::DrawPicture(r, *tile, {.uv = {0.008f, 0.14f, 0.984f, 0.75f}});
}

engine::Color RankColor(std::string_view text) {
    // This must come before text[0] is read below, which needs at least one character.
    if (text.empty()) text = "#FFFFFF";
    static const std::map<std::string_view, engine::Color, std::less<>> kNames = {
        {"white", {1, 1, 1, 1}},  {"black", {0, 0, 0, 1}},     {"red", {1, 0, 0, 1}},     {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},   {"yellow", {1, 1, 0, 1}},    {"cyan", {0, 1, 1, 1}},    {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}}};
    // Names match in lower case only; "Red" is not found, has no "#" and ends up white.
    if (const auto named = kNames.find(text); named != kNames.end()) return named->second;
    const engine::Color white{1, 1, 1, 1};
    if (text[0] != '#') return white;
    const auto digits = text.substr(1);
    const auto value = Hex(digits);
    if (!value) return white;
    // Cuts one channel out of the number and scales it to 0 to 1. For "#F80" the digits give 15, 8
    // and 0, which become 255, 136 and 0 before the division.
    const auto channel = [&](int shift, int bits) {
        const unsigned mask = (1u << bits) - 1;
        const unsigned v = (*value >> shift) & mask;
        // A single hexadecimal digit stands for itself repeated: "f" is "ff".
        return static_cast<float>(bits == 4 ? v * 17 : v) / 255.0f;
    };
    // The count of digits picks the layout, since the number alone has lost its leading zeros:
    // "00F" and "0000FF" differ in value but both mean blue. Other lengths, such as five digits,
    // give white.
    switch (digits.size()) {
    case 3: return {channel(8, 4), channel(4, 4), channel(0, 4), 1};
    case 4: return {channel(12, 4), channel(8, 4), channel(4, 4), channel(0, 4)};
    case 6: return {channel(16, 8), channel(8, 8), channel(0, 8), 1};
    case 8: return {channel(24, 8), channel(16, 8), channel(8, 8), channel(0, 8)};
    default: return white;
    }
}

void GuildIcon018(const Rect& r, int index) {
    const auto atlas = world::LoadArt("Art/UI018/guild-icons");
    if (!atlas || index < 0 || index > 7) return;
    const base::GridCell at = base::CellOf(index, 4);
    // The atlas has four columns and two rows, and v runs upwards, so row 0 takes the half that
    // starts at 0.5.
    gui::DrawPicture(
        r, *atlas,
        {.mode = engine::ScaleMode::ScaleToFit, .uv = {at.column * 0.25f, (1 - at.row) * 0.5f, 0.25f, 0.5f}});
}

void GuildFeature018(TalloryUI& ui, const Rect& r, int icon, std::string_view label,
                     const std::function<void()>& action, int count, gui::CallSite site) {
    GuildPanel018(ui, r);
    GuildIcon018({r.x + 4, r.y + 4, r.height - 8, r.height - 8}, icon);
    ui.kit.Label({r.x + r.height, r.y + 6, r.width - r.height - 9, r.height - 12}, label,
                 ui.kit.Label018(16, engine::TextAlign::MiddleLeft));
    if (count > 0) ui.kit.UpgradeDot({r.x + r.width - 14, r.y - 2, 13, 13});
    // The button has an empty style and lies over the whole tile, so the drawing above stays
    // visible. The caller's site is passed on because one taken here would be the same for every
    // tile.
    if (gui::PushButton(r, {}, gui::EmptyStyle(), site) && action) action();
}

void CopyGuildInvite018(TalloryUI& ui) {
    // Each step down to the invitation can be absent; the notice appears only once a code that is
    // not empty has been handed to the clipboard call.
    if (!ui.app || !ui.app->Chat || !ui.app->Chat->InGuild()) return;
    const auto& profile = ui.app->Chat->Profile;
    if (!profile || !profile->guild) return;
    const auto& invite = profile->guild->invite;
    if (invite.empty()) return;
    online::BrowserPlatform::CopyText(ui.GetEntity().Name(), invite);
    ui.app->Notice("Invite copied.");
}

void OpenPublicGuild(TalloryUI& ui, const std::string& code) {
    // Typing in the chat ends before the page changes. The page opens even without a chat client;
    // only the preview request needs one.
    ui.entry.EndChatTyping();
    ui.Open("Guild invitation");
    if (ui.app && ui.app->Chat) ui.app->Chat->PreviewGuild(code);
}

}  // namespace ui

namespace ui {

void EnsureGuildDetails(TalloryUI& ui) {
    auto* chat = ui.app ? ui.app->Chat : nullptr;
    if (!chat || !chat->InGuild() || chat->GuildDetailsReady() || chat->LoadingGuild) return;
    // Shared by all callers, so several guild pages together still keep to one request per
    // interval. Starting at -10 lets the first request through even at time 0.
    static double asked = -10;
    const double now = engine::Time::Unscaled();
    if (now - asked < 5) return;
    asked = now;
    chat->RefreshGuild();
}

}  // namespace ui
