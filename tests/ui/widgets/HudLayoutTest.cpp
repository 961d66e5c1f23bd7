#include "ui/frame/TalloryUI.h"
#include "ui/frame/WrennaGuide018.h"
#include "ui/widgets/HudLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using engine::Rect;

// The interface area of a window, and of the realm map above the guide's docked panel.
struct Area {
    float W, H;
};
Area Interface(int width, int height) {
    const LayoutMeasures m =
        MeasureLayout(0, 0, static_cast<float>(width), static_cast<float>(height), static_cast<float>(height));
    return {m.W, m.H};
}
Area Docked(Area a, float panel) {
    const glm::vec2 map = WrennaGuide018::DockedArea({a.W, a.H}, panel);
    return {map.x, map.y};
}

// The realm map's buttons that move where there is no room for them.
bool Moves(const std::string& name) {
    for (const char* moving : {"Search", "Guild", "Bag", "My tallory", "Guild base", "Help all"})
        if (name == moving) return true;
    return false;
}
bool Captioned(const std::string& name) {
    for (const char* plain : {"Zoom", "Coordinates", "Chat", "World boss", "Banner"})
        if (name == plain) return false;
    return true;
}

// The pieces that meet or leave the area, and the captions of a moved button that stand too close beside another
// caption to read as their own.
std::string Overlaps(const std::vector<HudPiece>& pieces, Area a, bool realm = false) {
    std::string faults;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Rect& f = pieces[i].footprint;
        if (f.x < 0 || f.y < 0 || f.XMax() > a.W + 0.01f || f.YMax() > a.H + 0.01f)
            faults += " [" + pieces[i].name + " leaves the area]";
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Rect& g = pieces[j].footprint;
            if (Meet(f, g)) faults += " [" + pieces[i].name + " meets " + pieces[j].name + "]";
            const bool beside = Meet({f.x - 19, f.y, f.width + 38, f.height}, g);
            if (realm && !Meet(f, g) && beside && Captioned(pieces[i].name) && Captioned(pieces[j].name) &&
                (Moves(pieces[i].name) || Moves(pieces[j].name)))
                faults += " [" + pieces[i].name + " close beside " + pieces[j].name + "]";
        }
    }
    return faults;
}

// The world boss button where the realm map wants it: beside the middle of a wide view, else under "Bag".
Rect WantedBoss(Area a) {
    if (a.H - 475 >= 264 && a.W - 138 >= a.W / 2 + 168) return {a.W - 138, a.H - 475, 126, 62};
    return {a.W - 138, a.H - 177, 126, 62};
}

// No two buttons of either HUD, captions included, meet, and every one lies inside the area it is drawn in (the
// realm map's area ends where the guide's docked panel begins: a compact panel of the shortest words or a tall
// one of many), on every window from 480 x 640 up, landscape, portrait and near-square, in a guild or not, with or
// without the guide, the world boss button and a panel under the header.
TEST(HudLayout, NoTwoButtonsMeetOnAnyWindowShape) {
    const std::pair<int, int> windows[] = {{540, 960},  {960, 540},  {540, 700},   {540, 640}, {600, 800}, {480, 640},
                                           {720, 1280}, {1280, 720}, {1080, 1920}, {640, 700}, {700, 700}};
    for (const auto& [width, height] : windows) {
        const Area full = Interface(width, height);
        for (const bool guild : {false, true}) {
            const std::string shape = std::to_string(width) + "x" + std::to_string(height) + (guild ? " guild" : "");
            EXPECT_EQ(Overlaps(LayHomeHud(full.W, full.H, guild).Pieces(), full), "") << "home " << shape;
            for (const float guide : {0.0f, 132.0f, 198.0f}) {
                const Area map = guide > 0 ? Docked(full, guide) : full;
                for (const float panel : {0.0f, 42.0f, 65.0f, 105.0f})
                    for (const bool boss : {false, true}) {
                        RealmHudShape s{.W = map.W, .H = map.H, .guild = guild, .topPanel = panel};
                        if (boss) s.boss = WantedBoss(map);
                        const RealmHudLayout l = LayRealmHud(s);
                        const std::string what = "realm " + shape +
                                                 (guide > 0 ? " guide " + std::to_string(int(guide)) : "") +
                                                 (boss ? " boss" : "") + " panel " + std::to_string(int(panel));
                        EXPECT_EQ(Overlaps(l.Pieces(), map, true), "") << what;
                        EXPECT_TRUE(l.search && l.guild && l.bag && l.home && l.guildBase) << what;
                        EXPECT_EQ(l.helpAll.has_value(), guild) << what;
                        EXPECT_EQ(l.boss.has_value(), boss) << what;
                        // Shrunk buttons keep their captions' whole boxes apart; the shortest maps, with all the
                        // buttons, need them smaller still.
                        EXPECT_GE(l.scale, map.H < 420 ? .4f : .5f) << what;
                        // The march banner is a button too: nothing lies under it, and only a map too short
                        // for the buttons beside it (540 x 640 with the guide) leaves it out. The placement
                        // prompt, the tallest panel, may lie over some of them on a map with the guide docked.
                        EXPECT_TRUE(l.panelClear || map.H < 400 || (guide > 0 && panel > 65)) << what;
                        if (panel == 42 && l.panelClear) {
                            auto pieces = l.Pieces();
                            pieces.push_back({"Banner", {}, {78, 180, map.W - 157, panel}});
                            EXPECT_EQ(Overlaps(pieces, map, true), "") << what;
                        }
                    }
            }
        }
    }
}

// The usual portrait and landscape windows keep every button where it always stood.
TEST(HudLayout, TheUsualShapesKeepTheirPlaces) {
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{960, 540}}) {
        const Area a = Interface(width, height);
        const HomeHudLayout home = LayHomeHud(a.W, a.H, true);
        EXPECT_EQ(home.helpAll, (Rect{8, 283, 59, 72}));
        EXPECT_EQ(home.raids, (Rect{8, 367, 59, 72}));
        EXPECT_EQ(home.quests, (Rect{8, 455, 61, 75}));
        EXPECT_EQ(home.right[4], (Rect{a.W - 68, 186 + 4 * 83, 59, 72}));
        const RealmHudLayout map = LayRealmHud({.W = a.W, .H = a.H, .guild = true, .boss = WantedBoss(a)});
        EXPECT_EQ(map.scale, 1);
        EXPECT_EQ(map.search, (Rect{8, 365, 58, 72}));
        EXPECT_EQ(map.guild, (Rect{a.W - 65, a.H - 325, 56, 68}));
        EXPECT_EQ(map.bag, (Rect{a.W - 65, a.H - 251, 56, 68}));
        EXPECT_EQ(map.home, (Rect{8, a.H - 338, 58, 70}));
        EXPECT_EQ(map.guildBase, (Rect{8, a.H - 260, 58, 70}));
        EXPECT_EQ(map.creatures, (Rect{8, a.H - 71, 77, 69}));
        EXPECT_EQ(map.boss, WantedBoss(a));
    }
}

// A short home shares the left column out below "Build"; a short realm map moves a button that would meet
// another to the nearest free place in its column before it tries the next column in.
TEST(HudLayout, AShortAreaMovesOnlyWhatWouldMeet) {
    const HomeHudLayout home = LayHomeHud(480, 622, false);
    EXPECT_EQ(home.raids.y, 283) << "the raid shortcut takes the place that help-all keeps outside a guild";
    EXPECT_EQ(home.quests.y, 367);
    const RealmHudLayout map = LayRealmHud({.W = 480, .H = 635, .guild = true});
    EXPECT_EQ(map.search, (Rect{8, 365, 58, 72}));
    ASSERT_TRUE(map.home && map.guildBase);
    EXPECT_EQ(map.home->x, 8) << "below the search button, in its own column";
    EXPECT_GT(map.home->y, 437);
    EXPECT_EQ(map.guildBase->x, 92) << "the left column is full: the next column in, its caption 20 beside";
}

}  // namespace
}  // namespace ui
