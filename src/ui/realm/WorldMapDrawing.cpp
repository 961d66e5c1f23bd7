// The layers of the realm map, each culled against the screen before it draws: ground, terrain and meadow, guild
// territories, the placement grid, clusters, march lines and raven-hunt targets, settlements with shields and
// defence bars, gathering points, the world boss, legendary creatures, frontier sites, labels, the squads on the
// march with their countdowns, the selected tile, and the world boss button.

#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "online/GameHost.h"
#include "online/boss/WorldBossClient.h"
#include "online/frontier/FrontierClient.h"
#include "online/legend/LegendClient.h"
#include "online/raid/MarchTiming.h"
#include "online/raid/RaidClient.h"
#include "online/realm/RealmClient.h"
#include "core/MonsterCatalog.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/realm/Matchup.h"
#include "ui/realm/RealmArt.h"
#include "ui/realm/WorldMapScreen.h"
#include "ui/widgets/GuildWidgets.h"
#include "ui/widgets/Squads.h"
#include "world/Art.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace ui {

namespace gui = engine::gui;
using engine::Color;
using engine::Rect;

namespace {

constexpr Color kOwn{1, .83f, .35f, 1}, kGuildmate{.33f, .93f, .94f, 1}, kOther{1, .48f, .47f, 1};
constexpr Color kTakingPart{1, .89f, .35f, 1}, kTargeted{1, .37f, .32f, 1}, kPassing{.66f, .87f, 1, 1};
const Color kWhite = Color::White();

Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// The far map's dots: a white rounded square of 12 units, corner 3, round a coloured one of 10, corner 2.5, one
// cell for each colour, drawn at two pixels a unit with two pixels between cells.
constexpr int kDotCell = 24, kDotPad = 2;
constexpr Color kDotFills[] = {kOwn, kGuildmate, kOther};

float RoundedSquareDistance(glm::vec2 p, float half, float radius) {
    const glm::vec2 q = glm::abs(p) - glm::vec2(half - radius);
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

std::shared_ptr<engine::Texture> RealmDotsTexture() {
    constexpr int cells = static_cast<int>(std::size(kDotFills)), side = kDotCell + 2 * kDotPad;
    engine::Image pixels(cells * side, side);
    const auto coverage = [](float distance) { return std::clamp(0.5f - 2 * distance, 0.0f, 1.0f); };
    for (int k = 0; k < cells; ++k)
        for (int y = 0; y < kDotCell; ++y)
            for (int x = 0; x < kDotCell; ++x) {
                const glm::vec2 p{(static_cast<float>(x) + 0.5f) / 2 - 6, (static_cast<float>(y) + 0.5f) / 2 - 6};
                const float rim = coverage(RoundedSquareDistance(p, 6, 3));
                const float fill = coverage(RoundedSquareDistance(p, 5, 2.5f));
                const Color c = kDotFills[k];
                pixels.Set(k * side + kDotPad + x, kDotPad + y,
                           engine::ToRgba8({1 + (c.r - 1) * fill, 1 + (c.g - 1) * fill, 1 + (c.b - 1) * fill, rim}));
            }
    return std::make_shared<engine::Texture>(std::move(pixels), engine::TextureOptions{.mipmaps = true});
}

// The part of the dots texture that shows the dot of that colour.
Rect RealmDotUv(int colour) {
    constexpr float side = kDotCell + 2 * kDotPad, width = side * static_cast<float>(std::size(kDotFills));
    return {(static_cast<float>(colour) * side + kDotPad) / width, kDotPad / side, kDotCell / width, kDotCell / side};
}

bool OffScreen(glm::vec2 p, float margin, float W, float H) {
    return p.x < -margin || p.y < -margin || p.x > W + margin || p.y > H + margin;
}

}  // namespace

// ---- Helpers --------------------------------------------------------------------------------------------------

void WorldMapScreen::RealmLine(const Rect& r, Color colour) {
    const Color previous = gui::Tint();
    gui::FillRect(r, colour);
    gui::SetTint(previous);
}

void WorldMapScreen::RealmOutline(const Rect& r, Color colour, float t) {
    RealmLine({r.x, r.y, r.width, t}, colour);
    RealmLine({r.x, r.y + r.height - t, r.width, t}, colour);
    RealmLine({r.x, r.y, t, r.height}, colour);
    RealmLine({r.x + r.width - t, r.y, t, r.height}, colour);
}

bool WorldMapScreen::RealmLabelVisible018(float y, float height) const {
    return y >= kLabelTop && y + height <= (labelBottom_ > 0 ? labelBottom_ : LabelBottom());
}

float WorldMapScreen::LabelBottom() const {
    const float usual = H() - 190;
    if (usual - kLabelTop >= kShortestLabelBand) return usual;
    // A view that the guide's docked panel shortens has no band left above that line: its labels keep to the room
    // above the HUD's bottom row instead.
    const RealmHudLayout hud = HudButtons();
    float row = hud.ribbon.y;
    for (const auto& r : {hud.creatures, hud.tallory, hud.chat})
        if (r) row = std::min(row, r->y);
    return std::max(usual, row - 2);
}

float WorldMapScreen::LabelLeft(float x, float width, float screenWidth, float edge) {
    return std::max(edge, std::min(x - width / 2, screenWidth - edge - width));
}

float WorldMapScreen::LabelTextWidth(const std::string& text, float size) const {
    gui::Style style = ui.styles.hudText;
    style.size = size;
    style.wrap = false;
    return gui::MeasureSize(gui::Content(text), style).x;
}

void WorldMapScreen::MapText(const Rect& r, std::string_view text, float size, Color colour) {
    constexpr Color kShadow{.06f, .08f, .14f, 1};
    gui::Style style = ui.styles.hudText;
    style.size = size;
    style.align = engine::TextAlign::MiddleCenter;
    style.richText = false;
    style.wrap = false;
    style.clip = true;
    style.SetTextColor({kShadow.r, kShadow.g, kShadow.b, colour.a * .95f});
    ui.kit.Label({r.x, r.y + 1.5f, r.width, r.height}, text, style);
    style.SetTextColor(colour);
    ui.kit.Label(r, text, style);
}

void WorldMapScreen::EnsureMarchArt() {
    if (!marchDot) marchDot = MarchDotTexture();
    // Room for both walking poses of every creature with the escorts and the dot, at the largest size a squad
    // draws at.
    if (!marchArt) marchArt = std::make_unique<engine::SpriteAtlas>(2048, 1024, 64);
}

void WorldMapScreen::MarchPicture(const Rect& r, const world::SpriteRef& sprite) {
    if (!sprite || !sprite->texture || sprite->rect.width <= 0 || sprite->rect.height <= 0) return;
    const auto uv = marchArt->Place(sprite->texture, sprite->rect);
    if (!uv) {
        world::MobileArt::Draw(r, sprite);
        return;
    }
    const float aspect = sprite->rect.width / sprite->rect.height;
    const float w = std::min(r.width, r.height * aspect), h = w / aspect;
    gui::DrawPicture({r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h}, marchArt->Sheet(), {.uv = *uv});
}

void WorldMapScreen::MarchDot(const Rect& r, Color tint) {
    const auto uv = marchArt->Place(marchDot, {0, 0, static_cast<float>(marchDot->Width()),
                                               static_cast<float>(marchDot->Height())});
    if (uv) gui::DrawPicture(r, marchArt->Sheet(), {.uv = *uv, .tint = tint});
    else gui::DrawPicture(r, *marchDot, {.tint = tint});
}

// ---- Ground, territories, grid --------------------------------------------------------------------------------

void WorldMapScreen::Ground() {
    RealmLine({0, 0, W(), H()}, {.27f, .43f, .31f, 1});
    const float c = RealmCell();
    if (realmTerrain) {
        const glm::vec2 o = RealmPoint({0, 0});
        gui::DrawPicture({o.x, o.y, c * static_cast<float>(RealmSize018()), c * static_cast<float>(RealmSize018())},
                         *realmTerrain);
    }
    if (Sel().realmZoom > 0.24f && realmGrass) {
        const auto n = static_cast<float>(RealmLandMax018() - RealmLandMin018() + 2);
        const float a = 0.65f * std::clamp((Sel().realmZoom - 0.24f) * 1.8f, 0.0f, 1.0f);
        const auto lo = static_cast<float>(RealmLandMin018());
        const glm::vec2 o = RealmPoint({lo, lo});
        gui::DrawPicture({o.x, o.y, n * c, n * c}, *realmGrass,
                         {.uv = {0, 0, 0.75f * n, 0.75f * n}, .tint = {.88f, 1, .91f, a}});
    }
}

void WorldMapScreen::Territories(const protocol::RealmReply* s) {
    if (!s) return;
    const float c = RealmCell();
    for (const auto& a : s->anchors) {
        const int r = a.radius >= 1 ? a.radius : 10;
        const glm::vec2 o = RealmPoint({static_cast<float>(a.x - r - 1), static_cast<float>(a.y - r - 1)});
        const float side = static_cast<float>(2 * r + 2) * c;
        if (o.x > W() || o.y > H() || o.x + side < 0 || o.y + side < 0) continue;
        const bool own = s->guild && s->guild->guild == a.id;
        const Color colour = own ? Color{.4f, .94f, .98f, 1} : Color{1, .6f, .37f, 1};
        RealmLine({o.x, o.y, side, side}, Alpha(colour, .1f));
        RealmOutline({o.x, o.y, side, side}, Alpha(colour, .85f), std::max(1.0f, 2 * Sel().realmZoom));
        if (Sel().realmZoom >= 0.25f && RealmLabelVisible018(o.y + 3, 24)) {
            const std::string label = Locale020::F("{0} · GUILD TERRITORY", a.name);
            const float middle = o.x + side / 2, width = std::min(side, LabelTextWidth(label, 13) + 4);
            if (const auto ink = MarkerLabelClear({middle - width / 2, o.y + 3, width, 24}, middle))
                ui.kit.ShadowText({o.x + ink->x - (middle - width / 2), o.y + 3, side, 24}, label, 13, kWhite);
        }
    }
}

void WorldMapScreen::PlacementGrid() {
    if (Sel().realmMode <= 0 || Sel().realmZoom < 0.3f) return;
    const float c = RealmCell();
    const auto even = [](float v) { return static_cast<int>(v) / 2 * 2; };
    const glm::vec2 centre = Sel().realmCenter;
    const int x0 = std::max(RealmLandMin018(), even(std::floor(centre.x - W() / c / 2)));
    const int x1 = std::min(RealmLandMax018(), static_cast<int>(std::ceil(centre.x + W() / c / 2)));
    const int y0 = std::max(RealmLandMin018(), even(std::floor(centre.y - H() / c / 2)));
    const int y1 = std::min(RealmLandMax018(), static_cast<int>(std::ceil(centre.y + H() / c / 2)));
    constexpr Color line{.86f, 1, .85f, .23f};
    for (int j = x0; j <= x1 + 2; j += 2) {
        const glm::vec2 p = RealmPoint({static_cast<float>(j - 1), static_cast<float>(y0 - 1)});
        RealmLine({p.x, p.y, 1, static_cast<float>(y1 - y0 + 4) * c}, line);
    }
    for (int i = y0; i <= y1 + 2; i += 2) {
        const glm::vec2 p = RealmPoint({static_cast<float>(x0 - 1), static_cast<float>(i - 1)});
        RealmLine({p.x, p.y, static_cast<float>(x1 - x0 + 4) * c, 1}, line);
    }
}

void WorldMapScreen::DrawRealmClusters018(const protocol::RealmReply* s) {
    if (!s) return;
    for (const auto& cluster : s->clusters) {
        const glm::vec2 p = RealmPoint({static_cast<float>(cluster.x), static_cast<float>(cluster.y)});
        if (OffScreen(p, 40, W(), H())) continue;
        ui.kit.HudRound018({p.x - 23, p.y - 26, 46, 52});
        ui.kit.ShadowText({p.x - 23, p.y - 11, 46, 24}, std::to_string(cluster.count), 13, kWhite);
    }
    if (s->overview)
        ui.kit.ShadowText({W() / 2 - 110, H() - 174, 220, 24}, Locale020::T("Tap a group to see its Tallorys"), 12,
                          kWhite);
}

// ---- Marches --------------------------------------------------------------------------------------------------

bool WorldMapScreen::MarchConcernsPlayer(const protocol::RaidMarch& m) const {
    const auto* raid = Raid();
    if (!raid || !raid->State) return false;
    return InRaidParty(m, raid->State->self) || m.defender == raid->State->self;
}

Color WorldMapScreen::MarchColour(const protocol::RaidMarch& m) const {
    const auto* raid = Raid();
    const int self = raid && raid->State ? raid->State->self : 0;
    if (InRaidParty(m, self)) return kTakingPart;
    if (m.defender == self) return kTargeted;
    return kPassing;
}

void WorldMapScreen::DrawRaidMarches(bool squads) {
    const auto* raid = Raid();
    if (!raid || !raid->State) return;
    EnsureMarchArt();
    if (!squads) HuntTargets();
    for (const auto& m : raid->State->marches) {
        const glm::vec2 a = RealmPoint({static_cast<float>(m.ax), static_cast<float>(m.ay)});
        const glm::vec2 d = RealmPoint({static_cast<float>(m.dx), static_cast<float>(m.dy)});
        if (std::max(a.x, d.x) < -100 || std::min(a.x, d.x) > W() + 100 || std::max(a.y, d.y) < -100 ||
            std::min(a.y, d.y) > H() + 100)
            continue;
        const Color colour = MarchColour(m);
        if (squads) MarchSquad(m, colour, a, d);
        else if (gui::IsRepaint()) MarchLine(m, colour, a, d);
    }
    // The countdown bands over every squad: their panels, then their texts.
    for (const auto& band : marchBands_) ui.kit.Surface(band.rect, {.07f, .17f, .24f, .96f}, band.colour);
    for (const auto& band : marchBands_) MapText(band.rect, band.text, 12, kWhite);
    if (squads) {
        countdownBands_.clear();
        for (const auto& band : marchBands_) countdownBands_.push_back(band.rect);
    }
    marchBands_.clear();
}

void WorldMapScreen::HuntTargets() {
    const auto* raid = Raid();
    std::vector<glm::ivec2> seen;
    for (const auto& m : raid->State->marches) {
        if (!m.hunt) continue;
        const glm::ivec2 tile{m.dx, m.dy};
        if (std::find(seen.begin(), seen.end(), tile) != seen.end()) continue;
        seen.push_back(tile);
        const gui::IdScope key((static_cast<std::uint64_t>(static_cast<std::uint32_t>(m.dx)) << 32) |
                               static_cast<std::uint32_t>(m.dy));
        const float size = std::clamp(2 * RealmCell(), 30.0f, 130.0f);
        const glm::vec2 p = RealmPoint({static_cast<float>(m.dx), static_cast<float>(m.dy)});
        if (!(p.x > -size && p.x < W() + size && p.y > -size && p.y < H() + size)) continue;
        const Rect portrait{p.x - size / 2, p.y - 0.8f * size, size, size};
        RavenPortrait018(portrait);
        if (Sel().realmZoom > 0.24f && RealmLabelVisible018(p.y + 0.24f * size, 24)) {
            const std::string name = MarchTargetName(m);
            const float width = std::min(180.0f, LabelTextWidth(name, 12) + 4), y = p.y + 0.24f * size;
            if (const auto ink = MarkerLabelClear({p.x - width / 2, y, width, 24}, p.x))
                ui.kit.ShadowText({ink->x + width / 2 - 90, y, 180, 24}, name, 12, TalloryUI::gold);
        }
        if (gui::PushButton(portrait, {}, gui::EmptyStyle())) ui.ShowMarches();
    }
}

void WorldMapScreen::MarchLine(const protocol::RaidMarch&, Color colour, glm::vec2 a, glm::vec2 d) {
    const int n = std::clamp(static_cast<int>(std::ceil(glm::length(a - d) / 12)), 2, 220);
    gui::FillDots(a, d, n, std::clamp(6 * Sel().realmZoom, 3.0f, 7.0f), colour);
}

void WorldMapScreen::MarchSquad(const protocol::RaidMarch& m, Color colour, glm::vec2 a, glm::vec2 d) {
    const auto* raid = Raid();
    const double now = raid->Now();
    const float t = std::clamp(online::MarchTiming::Position(m, now), 0.0f, 1.0f);
    const float w = std::clamp(0.75f * RealmCell(), 16.0f, 44.0f);
    const float length = glm::length(d - a);
    const glm::vec2 u = length > 0 ? (d - a) / length : glm::vec2(0, 0);
    const glm::vec2 P = a + (d - a) * t;
    const double time = engine::Time::Unscaled();
    // The squad's rows and escorts stay within three creature widths of its head.
    const bool shown = !OffScreen(P, 3 * w, W(), H());
    int j = 0;
    const auto walk = [&](const core::ArenaCreature& creature) {
        const int k = j % 5, row = j / 5;
        const float side = k < 2 ? static_cast<float>(k) - 0.5f : static_cast<float>(k - 3);
        const float back = w * (1.5f * static_cast<float>(row) + (k < 2 ? 0.0f : 1.0f)) * 0.55f;
        const float across = w * side * 0.6f;
        const glm::vec2 F{P.x - u.x * back - u.y * across, P.y - u.y * back + u.x * across};
        MarchDot({F.x - 0.3f * w, F.y + 0.1f * w, 0.6f * w, 0.2f * w}, {0, 0, 0, .28f});
        const int pose = std::fmod(3 * time + j, 2.0) < 1 ? 1 : 3;
        const float bob = 0.035f * w * static_cast<float>(std::sin(1.7 * j + 8 * time));
        MarchPicture({F.x - 0.5f * w, F.y - 0.65f * w + bob, w, w}, world::CreatureArt::Get(creature.id, pose));
        if (creature.supportCount > 0) {
            const bool alternate = std::sin(8 * time + j) > 0;
            MarchPicture({F.x + w * (0.2f * u.x + 0.35f * u.y - 0.3f), F.y + w * (0.2f * u.y - 0.35f * u.x - 0.15f),
                          0.6f * w, 0.6f * w},
                         world::DurerovuArt::Soldier(creature.supportTier, alternate));
        }
        ++j;
    };
    if (shown) {
        if (!m.members.empty()) {
            for (const auto& member : m.members)
                for (const auto& creature : member.team) walk(creature);
        } else {
            for (const auto& creature : m.team) walk(creature);
        }
    }
    if (Sel().realmZoom > 0.35f && MarchConcernsPlayer(m)) {
        // Clear of the settlements' plates and badges, of the markers' labels and of the bands placed before it;
        // and where it can, clear of the settlements of the rows above and below its squad too, so that it stays
        // with the squad rather than stand over a row that it passes under or over.
        std::vector<Rect> taken = namePlates_;
        taken.insert(taken.end(), markerLabels_.begin(), markerLabels_.end());
        for (const auto& band : marchBands_) taken.push_back(band.rect);
        std::vector<Rect> rows = taken;
        for (const Rect& house : housePictures_)
            if (house.y > P.y || house.YMax() < P.y) rows.push_back(house);
        auto band = CountdownPlace(P, a, d, w, rows, W(), kLabelTop, labelBottom_);
        if (!band) band = CountdownPlace(P, a, d, w, taken, W(), kLabelTop, labelBottom_);
        if (!band) return;
        marchBands_.push_back({*band,
                               Locale020::T(online::MarchTiming::Stage(m, now)) + " · " +
                                   Duration(online::MarchTiming::Remaining(m, now)),
                               colour});
    }
}

std::optional<Rect> WorldMapScreen::CountdownPlace(glm::vec2 P, glm::vec2 a, glm::vec2 d, float w,
                                                  const std::vector<Rect>& taken, float screenWidth, float top,
                                                  float bottom) {
    const auto free = [&](const Rect& r) {
        return r.y >= top && r.y + r.height <= bottom &&
               std::none_of(taken.begin(), taken.end(), [&r](const Rect& t) { return Meet(r, t); });
    };
    // Over the squad or under it, `lift` further away, clear of the HUD's side button columns as well as of the
    // screen's edges.
    const auto overOrUnder = [&](glm::vec2 q, float lift) -> std::optional<Rect> {
        const float left = LabelLeft(q.x, kBandWidth, screenWidth, kSideButtons);
        for (const Rect r : {Rect{left, q.y - w - 25 - lift, kBandWidth, kBandHeight},
                             Rect{left, q.y + 0.45f * w + 4 + lift, kBandWidth, kBandHeight}})
            if (free(r)) return r;
        return std::nullopt;
    };
    if (const auto r = overOrUnder(P, 0)) return r;
    // Beside it, level with the creatures' middle.
    for (const float left : {P.x - 0.9f * w - kBandWidth, P.x + 0.9f * w}) {
        const Rect r{left, P.y - 0.2f * w - kBandHeight / 2, kBandWidth, kBandHeight};
        if (left >= kSideButtons && left + kBandWidth <= screenWidth - kSideButtons && free(r)) return r;
    }
    // Then, a step at a time, over or under a point further along its path, behind it and ahead of it, or the
    // squad's own places moved that much further from it.
    const float length = glm::length(d - a);
    const glm::vec2 u = length > 0 ? (d - a) / length : glm::vec2(0, 0);
    const float at = glm::dot(P - a, u);
    const float reach = std::max(length, 4 * kBandHeight);
    const int steps = static_cast<int>(reach / kBandHeight);
    for (int n = 1; n <= steps; ++n) {
        const float step = static_cast<float>(n) * kBandHeight;
        for (const float along : {at - step, at + step})
            if (along >= 0 && along <= length)
                if (const auto r = overOrUnder(a + u * along, 0)) return r;
        if (const auto r = overOrUnder(P, step)) return r;
    }
    return std::nullopt;
}

bool WorldMapScreen::OnNamePlate(const Rect& r) const {
    return std::any_of(namePlates_.begin(), namePlates_.end(), [&r](const Rect& plate) {
        const Rect overlap = engine::Intersect(r, plate);
        return overlap.width > 0 && overlap.height > 0;
    });
}

std::optional<Rect> WorldMapScreen::MarkerLabelClear(const Rect& ink, float anchor) {
    // The plates keep their place and the labels placed first theirs; a label that cannot slide clear of them
    // waits for a closer zoom.
    const auto blocked = [&](const Rect& r) {
        const auto meets = [&r](const Rect& other) { return Meet(r, other); };
        return std::any_of(buttonFootprints_.begin(), buttonFootprints_.end(), meets) || OnNamePlate(r) ||
               std::any_of(markerLabels_.begin(), markerLabels_.end(), meets);
    };
    // It reads whole on the screen, or waits until its marker comes further in from the screen's edge.
    const float left = std::max(kScreenEdge, anchor - ink.width);
    const float right = std::min(W() - kScreenEdge, anchor + ink.width);
    if (right - left < ink.width) return std::nullopt;
    const Rect inside{std::clamp(ink.x, left, right - ink.width), ink.y, ink.width, ink.height};
    const auto clear = SlideClear(inside, left, right, blocked);
    if (clear) markerLabels_.push_back(*clear);
    return clear;
}

// ---- Settlements and gathering points -------------------------------------------------------------------------

void WorldMapScreen::Settlements(const protocol::RealmReply* s) {
    if (!s) return;
    const float zoom = Sel().realmZoom, c = RealmCell();
    const int ownGuild = s->guild ? s->guild->guild : 0;
    const auto* realm = Realm();
    const double now = realm ? realm->Now() : 0;
    const auto dome = world::LoadArt("Art/Shield020/dome");
    const double time = engine::Time::Unscaled();
    // Each layer runs over every visible settlement before the next, so that the pictures of one kind draw in one
    // batch: the shadows and bars share the plain texture, the manors their art, the domes theirs.
    // The ones on screen, from the back row to the front.
    std::vector<std::pair<const protocol::RealmBase*, glm::vec2>> visible;
    visible.reserve(s->bases.size());
    for (const auto& b : s->bases) {
        const glm::vec2 p = RealmPoint({static_cast<float>(b.x), static_cast<float>(b.y)});
        if (!OffScreen(p, 150, W(), H())) visible.emplace_back(&b, p);
    }
    std::stable_sort(visible.begin(), visible.end(),
                     [](const auto& l, const auto& r) { return l.first->y < r.first->y; });
    if (zoom < 0.24f) {
        // A thousand far dots: one small picture each rather than a shadowed panel.
        if (!realmDots) realmDots = RealmDotsTexture();
        for (const auto& [b, p] : visible) {
            const int colour = b->id == s->self ? 0 : ownGuild > 0 && b->guild == ownGuild ? 1 : 2;
            gui::DrawPicture({p.x - 6, p.y - 6, 12, 12}, *realmDots, {.uv = RealmDotUv(colour)});
        }
        return;
    }
    const float size = std::max(12.0f, 2.05f * c);
    for (const auto& [b, p] : visible)
        RealmLine({p.x - 0.42f * size, p.y + 0.19f * size, 0.84f * size, std::max(3.0f, 6 * zoom)},
                  {.07f, .16f, .08f, .45f});
    for (const auto& [b, p] : visible) {
        const Rect picture{p.x - 0.5f * size, p.y - 0.75f * size, size, size};
        ui.kit.ArtIn(picture, true, 0);
        housePictures_.push_back(picture);
    }
    if (dome) {
        const Color previous = gui::Tint();
        const Color tint{1, 1, 1, 0.8f + 0.05f * static_cast<float>(std::sin(1.7 * time))};
        for (const auto& [b, p] : visible)
            if (b->shieldUntil > now)
                gui::DrawPicture({p.x - 0.72f * size, p.y - 0.99f * size, 1.44f * size, 1.44f * size}, *dome,
                                 {.mode = engine::ScaleMode::ScaleToFit, .tint = tint});
        gui::SetTint(previous);
    }
    const float h = std::max(5.0f, 8 * zoom), segment = (0.84f * size - 8) / 3;
    for (const auto& [b, p] : visible) {
        const float left = p.x - 0.42f * size, y = p.y + 0.22f * size;
        RealmLine({left, y, 0.84f * size, h}, {.025f, .035f, .07f, .95f});
        const int filled = std::clamp(b->defenseSections, 0, 3);
        const Color on = b->defenseSections >= 3 ? Color{.2f, .9f, .4f, 1}
                         : b->defenseSections == 2 ? Color{1, .8f, .15f, 1}
                                                   : Color{1, .2f, .22f, 1};
        for (int i = 0; i < 3; ++i)
            RealmLine({left + 2 + static_cast<float>(i) * (segment + 2), y + 1, segment, h - 2},
                      i < filled ? on : Color{.18f, .2f, .27f, 1});
    }
}

void WorldMapScreen::GatheringPoints(const protocol::RealmReply* s) {
    if (!s) return;
    const float c = RealmCell();
    for (const auto& a : s->anchors) {
        const glm::vec2 p = RealmPoint({static_cast<float>(a.x), static_cast<float>(a.y)});
        const float size = std::max(16.0f, 1.8f * c);
        if (OffScreen(p, size, W(), H())) continue;
        ui.kit.ArtIn({p.x - 0.5f * size, p.y - 0.7f * size, size, size}, true, 6);
        if (Sel().realmZoom > 0.22f && RealmLabelVisible018(p.y + 0.25f * size, 25)) {
            const std::string label = Locale020::F("{0} · GATHER", a.name);
            const float y = p.y + 0.25f * size, width = std::min(170.0f, LabelTextWidth(label, 12) + 4);
            if (const auto ink = MarkerLabelClear({p.x - width / 2, y, width, 25}, p.x))
                ui.kit.ShadowText({ink->x + width / 2 - 85, y, 170, 25}, label, 12, {1, .86f, .35f, 1});
        }
    }
}

// ---- Markers --------------------------------------------------------------------------------------------------

void WorldMapScreen::DrawWorldBoss() {
    const auto* client = Boss();
    if (!client || !client->State || !client->State->boss || client->State->boss->defeated != 0) return;
    const auto& boss = *client->State->boss;
    const glm::vec2 p = RealmPoint({static_cast<float>(boss.x), static_cast<float>(boss.y)});
    const float a = std::clamp(3.5f * RealmCell(), 28.0f, 225.0f);
    if (OffScreen(p, a, W(), H())) return;
    const float sway = 0.013f * a * static_cast<float>(std::sin(1.5 * engine::Time::Unscaled()));
    const Rect portrait{p.x - a / 2, p.y - 0.8f * a + sway, a, a};
    BossPortrait(ui, portrait);
    markerArt_.push_back({p.x - a / 2, p.y - 0.8f * a, a, a});
    if (Sel().realmZoom > 0.2f && RealmLabelVisible018(p.y + 0.2f * a, 34)) {
        if (const auto label = MarkerLabelClear({p.x - 91, p.y + 0.2f * a, 182, 34}, p.x)) {
            const Rect ribbon{label->x, label->y, 182, 25};
            ui.kit.Ribbon(ribbon, {.18f, .07f, .28f, .95f});
            ui.kit.ShadowText(ribbon, Locale020::T("DREADMAW · WORLD BOSS"), 12, kWhite);
            ui.kit.Bar({label->x, label->y + 28, 182, 6}, boss.hp / static_cast<float>(std::max(1, boss.maximum)),
                       {.88f, .35f, 1, 1});
        }
    }
    // The button lies over the portrait at rest, which the sway never leaves by more than a few units.
    if (MarkerTapAllowed() && gui::PushButton({p.x - a / 2, p.y - 0.8f * a, a, a}, {}, gui::EmptyStyle())) {
        Sel().realmDragging = false;
        Sel().realmTile = {-1, -1};
        ui.Open("World boss");
    }
}

void WorldMapScreen::DrawLegendTargets() {
    const auto* legends = Legends();
    if (!legends || !legends->State) return;
    const double time = engine::Time::Unscaled();
    for (const auto& L : legends->State->sites) {
        const gui::IdScope key(static_cast<std::uint64_t>(L.creature));
        const glm::vec2 p = RealmPoint({static_cast<float>(L.x), static_cast<float>(L.y)});
        const float a = std::clamp(2.5f * RealmCell(), 22.0f, 150.0f);
        if (OffScreen(p, a, W(), H())) continue;
        const float e = a * 0.014f * static_cast<float>(std::sin(2 * time + L.creature));
        ui.kit.CreaturePicture({p.x - a / 2 - 0.2f * e, p.y - 0.8f * a - e, a + 0.4f * e, a + e}, L.creature, 0);
        markerArt_.push_back({p.x - a / 2, p.y - 0.8f * a, a, a});
        if (Sel().realmZoom > 0.24f && RealmLabelVisible018(p.y + 0.2f * a, 39))
            if (const auto ribbon = MarkerLabelClear({p.x - 90, p.y + 0.2f * a, 180, 39}, p.x)) {
                const float x = ribbon->x, y = ribbon->y;
                ui.kit.Ribbon(*ribbon, {.14f, .1f, .23f, .9f});
                ui.kit.ShadowText({x + 3, y, 174, 20}, CreatureName(L.creature), 12, TalloryUI::gold);
                ui.kit.ShadowText({x + 3, y + 19, 174, 18},
                                  Locale020::F("MATCHED · {0} / 4 TODAY", std::to_string(L.remaining)), 10, kWhite);
            }
        if (MarkerTapAllowed() && gui::PushButton({p.x - a / 2, p.y - 0.8f * a, a, a}, {}, gui::EmptyStyle()))
            SelectMapTarget(LegendTarget, L.creature);
    }
}

void WorldMapScreen::DrawFrontierTargets() {
    auto* frontier = Frontier();
    if (!frontier || !frontier->State) return;
    for (const auto& f : frontier->State->sites) {
        if (f.stock <= 0 && !f.occupied) continue;
        const gui::IdScope key(static_cast<std::uint64_t>(f.id));
        const glm::vec2 p = RealmPoint({static_cast<float>(f.x), static_cast<float>(f.y)});
        const float size = std::clamp(RealmCell() * (f.kind < 4 ? 1.4f : 2.1f), 24.0f, 125.0f);
        if (OffScreen(p, size, W(), H())) continue;
        const Rect art{p.x - 0.5f * size, p.y - 0.8f * size, size, size};
        FrontierArt(ui, art, f.kind);
        markerArt_.push_back(art);
        if (Sel().realmZoom > 0.3f && RealmLabelVisible018(p.y + 0.23f * size, 22)) {
            const std::string label = FrontierSiteName(f.name) + " · " + std::to_string(f.tier);
            const float y = p.y + 0.23f * size, width = std::min(130.0f, LabelTextWidth(label, 11) + 4);
            if (const auto ink = MarkerLabelClear({p.x - width / 2, y, width, 22}, p.x))
                ui.kit.ShadowText({ink->x + width / 2 - 65, y, 130, 22}, label, 11, kWhite);
        }
        if (frontierChoice.frontierSelected == f.id)
            ui.kit.Surface({p.x - 0.6f * size, p.y - 0.9f * size, 1.2f * size, 3}, TalloryUI::gold, {0, 0, 0, 0});
        if (MarkerTapAllowed() && gui::PushButton(art, {}, gui::EmptyStyle())) {
            frontierChoice.frontierKind = f.kind;
            frontierChoice.frontierLevel = f.tier;
            frontierChoice.frontierSelected = f.id;
            SelectMapTarget(FrontierTarget, f.id);
        }
    }
}

// ---- Labels, the selected tile and the boss button ------------------------------------------------------------

WorldMapScreen::NamePlate& WorldMapScreen::NamePlateFor(const protocol::RealmBase& base) {
    auto& plate = namePlateTexts_[base.id];
    const std::string& language = Locale020::Language();
    // Text measured in units differs a little with the pixels it is drawn at.
    const float scale = ui.layout.scale;
    if (plate.laidOut && plate.source == base.name && plate.language == language && plate.scale == scale) return plate;
    const RealmName split = SplitRealmName(base.name);
    plate = {.laidOut = true, .source = base.name, .language = language, .scale = scale, .name = split.name,
             .tag = split.tag,
             .measured = std::max(LabelTextWidth(split.name, 12), LabelTextWidth(split.tag, 10)) + 14,
             .least = std::max(LabelTextWidth(split.name, kLeastNameSize), LabelTextWidth(split.tag, 10)) + 6.5f};
    return plate;
}

void WorldMapScreen::FitNamePlate(NamePlate& plate, float width) const {
    if (plate.width == width) return;
    plate.width = width;
    // A plate narrowed beside its neighbours sets its name smaller, down to the least size, before it shortens it.
    plate.nameSize = 12;
    while (plate.nameSize > kLeastNameSize && LabelTextWidth(plate.name, plate.nameSize) > width - 6) --plate.nameSize;
    plate.shownName = ui.kit.FitRealmLabel(plate.name, width - 6, plate.nameSize);
    plate.shownTag = plate.tag.empty() ? std::string() : ui.kit.FitRealmLabel(plate.tag, width - 6, 10);
}

std::string WorldMapScreen::ShownPlateName(int settlement) const {
    const auto found = namePlateTexts_.find(settlement);
    return found == namePlateTexts_.end() ? std::string() : found->second.shownName;
}

Rect WorldMapScreen::BelowRibbons(Rect badge, const std::vector<Rect>& ribbons) {
    // Each move goes below one plate, so there are at most as many moves as plates.
    for (std::size_t moves = 0; moves <= ribbons.size(); ++moves) {
        const auto hit = std::find_if(ribbons.begin(), ribbons.end(), [&badge](const Rect& ribbon) {
            const Rect overlap = engine::Intersect(badge, ribbon);
            return overlap.width > 0 && overlap.height > 0;
        });
        if (hit == ribbons.end()) break;
        badge.y = hit->y + hit->height + kPlateGap;
    }
    return badge;
}

namespace {

// Two plates closer than the gap that keeps each readable as its own.
bool PlatesNear(const Rect& a, const Rect& b) {
    constexpr float gap = WorldMapScreen::kPlateGap;
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}

bool MeetsAny(const Rect& r, const std::vector<Rect>& others) {
    return std::any_of(others.begin(), others.end(), [&r](const Rect& other) { return Meet(r, other); });
}

}  // namespace

std::optional<Rect> WorldMapScreen::PlateBeside(glm::vec2 at, float width, float height, float screenWidth,
                                                const std::vector<Rect>& placed) {
    float half = width / 2;
    for (const Rect& other : placed) {
        if (other.y >= at.y + height + kPlateGap || at.y >= other.y + other.height + kPlateGap) continue;  // another row
        if (other.x >= at.x) half = std::min(half, other.x - kPlateGap - at.x);
        else if (other.x + other.width <= at.x) half = std::min(half, at.x - other.x - other.width - kPlateGap);
        else return std::nullopt;  // it stands over this one's middle
    }
    if (2 * half < kNarrowestPlate) return std::nullopt;
    const Rect plate{LabelLeft(at.x, 2 * half, screenWidth, kScreenEdge), at.y, 2 * half, height};
    // Pushed in from the screen's edge, it may reach a plate after all.
    if (std::any_of(placed.begin(), placed.end(), [&](const Rect& other) { return PlatesNear(plate, other); }))
        return std::nullopt;
    return plate;
}

std::optional<Rect> WorldMapScreen::PlateClearOfButtons(const Rect& plate, float anchor, float tight, float screenWidth,
                                                        const std::vector<Rect>& buttons,
                                                        const std::vector<Rect>& placed) {
    const auto blocked = [&](const Rect& r) {
        return MeetsAny(r, buttons) ||
               std::any_of(placed.begin(), placed.end(), [&r](const Rect& other) { return PlatesNear(r, other); });
    };
    // Slid no further than keeps it under its settlement, so that it names no neighbour instead.
    const auto slide = [&](const Rect& r) {
        return SlideClear(r, std::max(kScreenEdge, anchor - r.width),
                          std::min(screenWidth - kScreenEdge, anchor + r.width), blocked);
    };
    if (auto clear = slide(plate)) return clear;
    if (tight >= plate.width) return std::nullopt;
    return slide({plate.x + (plate.width - tight) / 2, plate.y, tight, plate.height});
}

WorldMapScreen::PlateWidths WorldMapScreen::WidthsOf(const NamePlate& plate, float cell) {
    // The ribbon grows to the name (up to its widest) so that short names of neighbours read whole.
    const float usual = std::clamp(std::max(1.78f * cell, plate.measured), kNarrowestPlate, 175.0f);
    return {usual, std::min(usual, std::max(kNarrowestPlate, plate.least))};
}

std::vector<Rect> WorldMapScreen::ButtonFootprints() const {
    const RealmHudShape shape = HudShape();
    std::vector<Rect> covered;
    for (const HudPiece& piece : LayRealmHud(shape).Pieces()) covered.push_back(piece.footprint);
    if (shape.topPanel > 0) covered.push_back({78, kHeaderBottom, W() - 157, shape.topPanel});
    return covered;
}

void WorldMapScreen::DrawRealmBaseLabels018(const protocol::RealmReply* s) {
    namePlates_.clear();
    if (!s || Sel().realmZoom < 0.24f) return;
    // The plates draw in layers, ribbons, badges and then every text, so that each layer is one batch.
    std::vector<Rect> ribbons;
    // The plates keep clear of the markers' pictures as of the HUD's buttons, so that a site or a legend beside a
    // settlement stays in sight and answers a tap.
    std::vector<Rect> blockers = buttonFootprints_;
    blockers.insert(blockers.end(), markerArt_.begin(), markerArt_.end());
    std::vector<ShownPlate> shown = LayPlates(*s, blockers, ribbons);
    SettleBadges(shown, ribbons, blockers);
    DrawPlates(shown, s->self);
}

std::vector<const protocol::RealmBase*> WorldMapScreen::PlateOrder(const protocol::RealmReply& s) const {
    std::vector<const protocol::RealmBase*> order;
    order.reserve(s.bases.size());
    for (const auto& b : s.bases) order.push_back(&b);
    const auto rank = [&](const protocol::RealmBase* b) { return b->id == Sel().realmPlayer ? 0 : b->id == s.self ? 1 : 2; };
    std::stable_sort(order.begin(), order.end(), [&](const auto* l, const auto* r) { return rank(l) < rank(r); });
    return order;
}

void WorldMapScreen::GiveWay(std::vector<ShownPlate>& shown, std::vector<Rect>& ribbons, glm::vec2 at, float need,
                             float height, float screenWidth) {
    for (auto& other : shown) {
        const Rect& r = other.ribbon;
        if (!other.named || r.y >= at.y + height + kPlateGap || at.y >= r.y + r.height + kPlateGap) continue;
        const float width = std::max(other.tight, 2 * (std::abs(at.x - other.centre) - need / 2 - kPlateGap));
        if (width < r.width)
            other.ribbon = {LabelLeft(other.centre, width, screenWidth, kScreenEdge), r.y, width, r.height};
    }
    ribbons.clear();
    for (const auto& other : shown)
        if (other.named) ribbons.push_back(other.ribbon);
}

std::vector<WorldMapScreen::ShownPlate> WorldMapScreen::LayPlates(const protocol::RealmReply& s,
                                                                  const std::vector<Rect>& buttons,
                                                                  std::vector<Rect>& ribbons) {
    const float c = RealmCell();
    // The selected settlement's plate is placed first, then the player's, then the rest in list order: where
    // neighbours stand closer than their names are long, the plates placed give up what they hold beyond their
    // names, a later plate narrows to the room left beside them, and where even the narrowest plate finds no room
    // it is left out until the map is zoomed in.
    std::vector<ShownPlate> shown;
    for (const auto* b : PlateOrder(s)) {
        const bool own = b->id == s.self;
        if (!((own && Sel().realmPlayer < 0) || Sel().realmZoom >= 0.7f || b->id == Sel().realmPlayer)) continue;
        const glm::vec2 p = RealmPoint({static_cast<float>(b->x), static_cast<float>(b->y)});
        if (p.x < 0 || p.x > W() || p.y < 0 || p.y > H()) continue;
        NamePlate& plate = NamePlateFor(*b);
        const auto [w, tight] = WidthsOf(plate, c);
        const float size = std::max(12.0f, 2.05f * c);
        const float y = p.y + 0.26f * size, height = plate.tag.empty() ? 23.0f : 37.0f;
        if (!RealmLabelVisible018(y, height)) continue;
        const Rect marker{p.x + 0.19f * size, p.y - 0.66f * size, 23, 22};
        GiveWay(shown, ribbons, {p.x, y}, tight, height, W());
        const auto beside = PlateBeside({p.x, y}, w, height, W(), ribbons);
        // A plate that a HUD button would lie on slides clear of it, beside the plates already placed; one that
        // cannot is left out until the map moves.
        const auto ribbon = beside ? PlateClearOfButtons(*beside, p.x, tight, W(), buttons, ribbons) : std::nullopt;
        // A plate that slid gives way round its new middle, so that narrowing keeps it where it slid.
        const float centre = ribbon && ribbon->x != beside->x ? ribbon->x + ribbon->width / 2 : p.x;
        shown.push_back({b, &plate, ribbon.value_or(Rect{}), marker, ribbon.has_value(), centre, tight});
        if (ribbon) ribbons.push_back(*ribbon);
    }
    return shown;
}

void WorldMapScreen::SettleBadges(std::vector<ShownPlate>& shown, const std::vector<Rect>& ribbons,
                                  const std::vector<Rect>& buttons) {
    for (auto& s : shown)
        if (s.named) FitNamePlate(*s.plate, s.ribbon.width);
    for (auto& s : shown) {
        // A badge of a settlement high on the screen comes down out of the top strip onto its roof, unless its own
        // plate leaves no room there.
        if (s.marker.y < kLabelTop && (!s.named || s.ribbon.y >= kLabelTop + s.marker.height + 1)) s.marker.y = kLabelTop;
        s.marker = BelowRibbons(s.marker, ribbons);
        // A badge belongs on its roof: under a button, or still in the header's strip, it is left out rather than
        // moved away from it.
        s.badged = s.marker.y >= kLabelTop && !MeetsAny(s.marker, buttons);
        if (s.named) namePlates_.push_back(s.ribbon);
        if (s.badged) namePlates_.push_back(s.marker);
    }
}

void WorldMapScreen::DrawPlates(const std::vector<ShownPlate>& shown, int self) {
    for (const auto& s : shown)
        if (s.named) ui.kit.Ribbon(s.ribbon, {.035f, .09f, .13f, .91f});
    for (const auto& s : shown)
        if (s.badged)
            ui.kit.Surface(s.marker, {.08f, .18f, .43f, .95f},
                           s.base->id == self ? TalloryUI::gold : Color{.45f, .71f, 1, 1});
    for (const auto& s : shown) {
        if (s.named) {
            MapText({s.ribbon.x + 3, s.ribbon.y, s.ribbon.width - 6, 21}, s.plate->shownName, s.plate->nameSize,
                    RankColor(s.base->nameColor));
            if (!s.plate->tag.empty())
                MapText({s.ribbon.x + 3, s.ribbon.y + 20, s.ribbon.width - 6, 16}, s.plate->shownTag, 10,
                        {.77f, .89f, 1, 1});
        }
        if (s.badged) MapText(s.marker, std::to_string(std::max(1, s.base->manor)), 11, kWhite);
    }
}

void WorldMapScreen::SelectedTile() {
    if (Sel().realmTile.x < 0) return;
    const glm::vec2 p = RealmPoint({static_cast<float>(Sel().realmTile.x - 1), static_cast<float>(Sel().realmTile.y - 1)});
    RealmOutline({p.x, p.y, 2 * RealmCell(), 2 * RealmCell()}, {1, .94f, .45f, 1}, 3);
}

Rect WorldMapScreen::BossButtonRect() const {
    // Between the header's raid shortcut and the guild button of the right column, beside the middle of the map,
    // where the view is wide enough for it to stay clear of the settlements round the middle (the map opens on the
    // player's own with the practice keepers beside it) and tall enough for it to fit. Otherwise, on a narrow view
    // or one that the guide's docked panel shortens, under the "Bag" button, above "Tallory".
    constexpr float kRaidShortcutFoot = 186 + 72 + 6, kWidth = 126, kHeight = 62;
    constexpr float kMiddle = 3.5f * kTileUnits;  // half the width kept clear round the middle at the opening zoom
    if (H() - 475 >= kRaidShortcutFoot && W() - 138 >= W() / 2 + kMiddle) return {W() - 138, H() - 475, kWidth, kHeight};
    return {W() - 138, H() - 177, kWidth, kHeight};
}

void WorldMapScreen::WorldBossMapButton() {
    const auto place = HudButtons().boss;
    if (!place) return;
    const Rect r = *place;
    ui.kit.ServicePanel018(r);
    const float k = r.height / 62;  // a short view's layout may give the button less than its full size
    BossPortrait(ui, {r.x + 5 * k, r.y + 5 * k, 43 * k, 49 * k});
    const auto* client = Boss();
    const protocol::RealmBoss* boss = client && client->State && client->State->boss ? &*client->State->boss : nullptr;
    std::string text;
    if (!boss || boss->defeated != 0) {
        text = Locale020::T("World Boss\n11 AM / PM\nCentral");
    } else {
        const double percent = std::ceil(boss->hp / static_cast<double>(std::max(1, boss->maximum)) * 100);
        text = Locale020::F("World Boss\n{0}% HP", std::to_string(static_cast<long long>(percent)));
    }
    gui::Style style = ui.kit.Label018(std::max(9.0f, 12 * k), engine::TextAlign::MiddleCenter);
    style.wrap = true;
    ui.kit.Label({r.x + 48 * k, r.y + 6 * k, r.width - 55 * k, 49 * k}, text, style);
    if (gui::PushButton(r, {}, gui::EmptyStyle())) ui.Open("World boss");
}

}  // namespace ui
