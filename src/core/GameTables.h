#pragma once
// The static tables and pure measures of the rules engine: home land names, the founding order, the decoration
// kinds, the level caps, and the footprints and fixed points of the home. They depend on nothing but their
// arguments, so the save upgrade and validation use them without a rules engine; `GameService` inherits them.

#include "core/Catalog.h"
#include "core/GameState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace core {

// The groups of decoration kinds in the catalogue.
namespace GardenGroup {
inline constexpr int Roads = 0;
inline constexpr int Trees = 1;
inline constexpr int Lamps = 2;
inline constexpr int Features = 3;
}  // namespace GardenGroup

// A stored arrangement of the home's trees, lamps and features: rows of spots, each for one group, filled in
// order with the player's own decorations of that group. Roads are never moved.
struct GardenRow {
    int group = GardenGroup::Trees;
    float x = 0, z = 0;    // the first spot
    float dx = 0, dz = 0;  // the step to the next one
    int count = 0;
};
struct GardenLayout {
    std::string_view name;
    std::string_view description;
    int price = 0;  // in crowns
    std::array<GardenRow, 13> rows{};
};

struct GameTables {
    static constexpr std::array<std::string_view, 4> LandNames{"Shadow Lands", "Arcane Gardens", "Ember Reach",
                                                               "Tidewater Tallory"};

    // The founding checklist's buildings, tasks 0-9; task 10 is the Manor.
    static constexpr std::array<int, 10> FoundingBuildings018{2, 3, 4, 5, 6, 8, 9, 10, 11, 12};

    static constexpr int GardenKinds = 24;
    static constexpr std::array<std::string_view, GardenKinds> GardenNames{
        "Dirt trail",   "Cobblestone", "Slate walk",     "Moon marble",     "Moonpine",        "Blossom tree",
        "Garden rock",  "Lantern",     "Wood boardwalk", "Pearl mosaic",    "Rune stone",      "Golden cobble",
        "Tide willow",  "Shadow oak",  "Ember maple",    "Crystal blossom", "Crescent lamp",   "Ember brazier",
        "Arcane orbit", "Pearl lamp",  "Moon fountain",  "Lantern pergola", "Crystal boulder", "Rose crescent bench"};
    static constexpr std::array<int, GardenKinds> GardenPrices{
        2, 6, 12, 25, 30, 45, 15, 20, 35, 50, 75, 100, 350, 450, 400, 600, 250, 300, 450, 400, 2500, 3500, 1500, 2000};
    static constexpr std::array<float, GardenKinds> GardenEdges{1,    1,    1,    1,    2, 2, 1.5f, 1, 1, 1, 1, 1,
                                                                2.5f, 2.5f, 2.5f, 2.5f, 1, 1, 1,    1, 3, 3, 3, 3};

    // The group of each decoration kind in the catalogue.
    static constexpr std::array<int, GardenKinds> GardenGroups{0, 0, 0, 0, 1, 1, 3, 2, 0, 0, 0, 0,
                                                               1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    static constexpr std::array<GardenLayout, 3> GardenLayouts{{
        {"Lantern Promenade",
         "Lamps line both sides of the main road, trees stand along the northern edge and two features greet the "
         "southern path.",
         350,
         {{{GardenGroup::Lamps, -16, -0.5f, 4, 0, 4},
           {GardenGroup::Lamps, 4, -0.5f, 4, 0, 6},
           {GardenGroup::Lamps, -16, -3.5f, 4, 0, 4},
           {GardenGroup::Lamps, 4, -3.5f, 4, 0, 6},
           {GardenGroup::Trees, -21, 19.5f, 4, 0, 5},
           {GardenGroup::Trees, 4, 19.5f, 4, 0, 8},
           {GardenGroup::Features, -3, -17, 0, 0, 1},
           {GardenGroup::Features, 3.5f, -17, 0, 0, 1}}}},
        {"Moonlit Grove",
         "Trees gather in groves at the corners of the home, lamps light their edges and a feature rests beside "
         "the northern and southern groves.",
         900,
         {{{GardenGroup::Trees, -22, 19.5f, 3, 0, 2},
           {GardenGroup::Trees, -22, 16.5f, 3, 0, 2},
           {GardenGroup::Trees, -22, 13.5f, 3, 0, 2},
           {GardenGroup::Trees, 16, 19.5f, 3, 0, 3},
           {GardenGroup::Trees, 19, 16.5f, 3, 0, 2},
           {GardenGroup::Trees, -22.5f, -18.5f, 0, 3, 3},
           {GardenGroup::Trees, 4, -18.5f, 3, 0, 7},
           {GardenGroup::Lamps, -16.5f, 19.5f, 0, -3.25f, 3},
           {GardenGroup::Lamps, 13.5f, 19.5f, 11.5f, 0, 2},
           {GardenGroup::Lamps, 4, -15.5f, 6, 0, 4},
           {GardenGroup::Lamps, -19.5f, -12.5f, 0, 0, 1},
           {GardenGroup::Features, -13, 19.5f, 0, 0, 1},
           {GardenGroup::Features, 25, -18, 0, 0, 1}}}},
        {"Crescent Court",
         "Avenues of trees frame the home from north and south, lamps pair along the long road and features mark "
         "both ends of the main road.",
         1800,
         {{{GardenGroup::Trees, -22, 19.5f, 3, 0, 7},
           {GardenGroup::Trees, 2, 19.5f, 3, 0, 11},
           {GardenGroup::Trees, -7, -18.5f, 3, 0, 14},
           {GardenGroup::Lamps, 1.5f, -15, 0, 3, 2},
           {GardenGroup::Lamps, -1.5f, -15, 0, 3, 2},
           {GardenGroup::Lamps, 1.5f, 7, 0, 8, 2},
           {GardenGroup::Lamps, -1.5f, 7, 0, 8, 2},
           {GardenGroup::Features, -22, -2, 0, 0, 1},
           {GardenGroup::Features, 32, -2, 0, 0, 1}}}},
    }};

    static constexpr int BuildingCap = 100;
    static constexpr int ResidentCap = 50;
    static constexpr int GuideCount018 = 10;
    static constexpr int CreatureLevelCap = 500;
    static constexpr int FoundingMask018 = 2047;

    // The highest level of a building: 10 for the sentinel huts, `BuildingCap` for the rest.
    static constexpr int BuildingLimit(int id) {
        return id >= Building::LanternHut && id <= Building::CrownHut ? 10 : BuildingCap;
    }

    // The footprint edge of a building: the Manor is larger than the rest.
    static constexpr float BuildingSize(int id) { return id == Building::Manor ? 4.4f : 3.8f; }

    // The footprint edge of a decoration kind; 1 for a kind outside the table.
    static constexpr float GardenSize(int kind) {
        return kind >= 0 && kind < GardenKinds ? GardenEdges[static_cast<std::size_t>(kind)] : 1.0f;
    }

    static constexpr bool IsRoad(int kind) { return (kind >= 0 && kind <= 3) || (kind >= 8 && kind <= 11); }

    // The fixed point of starter supply site 0-7; the origin for any other site.
    static constexpr Point3 NodePosition(int site) {
        constexpr std::array<Point3, 8> points{
            {{-12, 0, -9}, {19, 0, 13}, {26, 0, -7}, {-18, 0, 8}, {10, 0, 17}, {24, 0, 4}, {-8, 0, 17}, {10, 0, -14}}};
        return site >= 0 && site < 8 ? points[static_cast<std::size_t>(site)] : Point3{};
    }

    // Two axis-aligned squares overlap when they overlap by more than 0.03 on both axes.
    static bool Overlap(Point3 a, float sizeA, Point3 b, float sizeB) {
        const float reach = (sizeA + sizeB) / 2 - 0.03f;
        return std::fabs(a.x - b.x) < reach && std::fabs(a.z - b.z) < reach;
    }

    // Guide lessons are sound: the step is 0-10 and the claimed lessons are all those before it, or those and
    // the current one.
    static bool ValidTutorial018(const GameState& state) {
        const int step = state.tutorialStep018;
        const int claims = state.tutorialClaims018;
        if (step < 0 || step > GuideCount018 || claims < 0 || claims > 1023) return false;
        const int before = (1 << step) - 1;
        const int withCurrent = (1 << std::min(GuideCount018, step + 1)) - 1;
        return claims == before || claims == withCurrent;
    }
};

}  // namespace core
