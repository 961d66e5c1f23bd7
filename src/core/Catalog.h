/*
 * Holds the settlement's definitions as compile-time arrays whose position is the identity: a
 * resident, building, resource or chapter is known elsewhere by its index here. The `Building`
 * constants name the rows of `Buildings`, the `Resource` slots order the two name tables, and a
 * resident's `job` points back to a building. Order therefore matters more than content: inserting
 * or moving a row shifts the meaning of the indices after it, also for code such as the
 * administrator's skip command, which addresses residents 0 and 2 directly.
 */
#pragma once
// The fixed tables of the settlement: resource names, the six residents, the 21 buildings and the tutorial
// chapters. They are constants of the program and never change while it runs. Zone names are not fixed here:
// they come from the active content catalogue.

#include "core/Balance.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The rows of `Residents` fill these fields by position, so swapping two of the same type still
// compiles and silently changes the figures. Rowan's "0, 17, 5, 90, 1, 3" reads as sprite 0,
// attack 17, defense 5, health 90, job 1 and rarity 3.
struct ResidentDef {
    // The views in both structs point at string literals, which live as long as the program, so
    // rows can be copied freely without copying text.
    std::string_view name;
    std::string_view title;
    std::string_view affinity;
    std::string_view description;
    std::string_view skill;
    // In the table this equals the resident's own index, 0 to 5, and lines up with the first six
    // names of the default `characterArt`.
    int sprite = 0;
    int attack = 0;
    int defense = 0;
    int health = 0;
    // Holds a `Building` id, and two residents may share one: Lucien and Odette both have 5, the
    // Velvet Atelier. The default 0 would mean the Manor, not "no job".
    int job = 0;  // the building whose base production the resident doubles when working there
    int rarity = 0;
};

// The rows name their fields, and C++20 wants those names in declaration order, so moving a field
// here breaks the build instead of shifting values. A field that a row leaves out takes the
// default given here.
struct BuildingDef {
    std::string_view name;
    std::string_view role;
    std::string_view description;
    // Not a unique id: the five lodges share the value 10. The values also go up to 18, past the
    // nine names of the default `buildingArt`.
    int sprite = 0;
    // A `Resource` slot. Slot 0 is a real product, the crowns of the Velvet Atelier, so test
    // against -1 and not for zero.
    int output = -1;  // resource produced; -1 produces nothing
    // Rows without it can be built from Manor level 1; the four huts and the infirmary use
    // `SentinelHall`, and the observatory asks for 3.
    int hall = 1;     // Manor level needed before the first construction
    // At 0.15 a level 2 Apothecary has a base of 0.3 essence a second, or 18 a minute. The rows
    // that set an `output` are the same five that set a rate.
    double rate = 0;  // units per second per level
    // Written in the order coins, wood, stone, food, essence, gems; the last two are 0 in all
    // rows. A row without a cost would be free, as `Cost` starts at zero.
    Cost cost;        // base price in crowns, timber, stone and food
    // Rows that leave `x` out stand on the centre line at 0, as the Manor and the Moonwell do. No
    // two rows share a position, which a new row should keep to.
    float x = 0;      // default position at home
    float z = 0;
};

// Building ids.
namespace Building {
// The numbers are positions in `Catalog::Buildings`, and the skip command also uses them to index
// the buildings of the game state. Add new ids at the end, just before `Count`, and add the row in
// the same place.
inline constexpr int Manor = 0;
inline constexpr int Apothecary = 1;
inline constexpr int LumberWorkshop = 2;
inline constexpr int Stoneworks = 3;
inline constexpr int MoonGreenhouse = 4;
inline constexpr int VelvetAtelier = 5;
inline constexpr int Watchtower = 6;
inline constexpr int Moonwell = 7;
inline constexpr int NightMarket = 8;
inline constexpr int MoonSummoner = 9;
// The lodge ids are not one run: the first three are 10 to 12, the fourth and fifth 19 and 20. A
// loop from the first to the last lodge would also pass over the huts, the infirmary and the
// observatory.
inline constexpr int FormationLodge = 10;
inline constexpr int FormationLodge2 = 11;
inline constexpr int FormationLodge3 = 12;
// The four huts do form a run, 13 to 16.
inline constexpr int LanternHut = 13;
inline constexpr int MoonHut = 14;
inline constexpr int StarHut = 15;
inline constexpr int CrownHut = 16;
inline constexpr int Infirmary = 17;
inline constexpr int Observatory = 18;
inline constexpr int FormationLodge4 = 19;
inline constexpr int FormationLodge5 = 20;
// Sets the length of `Buildings`, so it must be one more than the highest id. Raised without a new
// row, it still compiles and leaves a last building with an empty name and no cost.
inline constexpr int Count = 21;
}  // namespace Building

// Has only static members, so no object of it is needed. Static `constexpr` members are inline,
// which lets many sources include this header and still share one definition.
struct Catalog {
    // Indexed by wallet slot, so the order has to follow `Resource`. The shown words differ from
    // the code's names: Coins appear as Crowns, Wood as Timber and Gems as Moonstones.
    static constexpr std::array<std::string_view, kResourceCount> ResourceNames{
        "Crowns", "Timber", "Stone", "Food", "Essence", "Moonstones", "Pact charms", "Potions"};
    // Same order as the full names. The letters need care: W stands for Timber, P for Pact charms
    // and not Potions, and C for Crowns and not Charms.
    static constexpr std::array<std::string_view, kResourceCount> ResourceShort{"C", "W", "S", "F", "E", "M", "P", "+"};

    // The index is the resident's place in the state's `residents` too: the skip command recruits
    // 0 and 2, Rowan and Bram. The bonus named in a description is plain text and has to be kept
    // in step with `job` by hand.
    static constexpr std::array<ResidentDef, 6> Residents{{
        {"Rowan", "Hearth Witch", "ARCANE",
         "A bright-eyed potion maker who believes every curse has a cure. Apothecary base production +100%.",
         "Ember Hex", 0, 17, 5, 90, 1, 3},
        {"Lucien", "Moonlit Duelist", "BLOOD",
         "An elegant vampire who trades secrets as easily as supplies. Velvet Atelier base production +100%.",
         "Crimson Waltz", 1, 24, 7, 110, 5, 4},
        {"Bram", "Workshop Werewolf", "WILD",
         "A gentle giant with a wrench and a fiercely protective streak. Lumber Workshop base production +100%.",
         "Iron Howl", 2, 19, 9, 135, 2, 3},
        {"Grit", "Runestone Guardian", "STONE",
         "An ancient gargoyle who is delighted to build a home again. Stoneworks base production +100%.",
         "Granite Guard", 3, 12, 16, 170, 3, 2},
        {"Wisp", "Lost-Page Librarian", "SPIRIT",
         "A curious ghost who tends both rare books and moonlit gardens. Greenhouse base production +100%.",
         "Spirit Bloom", 4, 20, 6, 95, 4, 3},
        {"Odette", "Velvet Automaton", "CLOCKWORK",
         "A living porcelain doll stitching a new life from old memories. Atelier base production +100%.",
         "Silver Thread", 5, 27, 8, 105, 5, 4},
    }};

    // Every squad lodge costs the same and shows the first lodge's picture.
    static constexpr Cost LodgeCost{100, 60, 25, 0, 0, 0};
    // Shared by five rows, the four huts and the infirmary, so a change here moves them together;
    // the observatory's 3 stays apart.
    static constexpr int SentinelHall = 2;  // Manor level that opens the sentinel buildings

    // The rows must stand in the order of the `Building` ids, which the compiler does not check.
    // `sprite` cannot serve as that check, since Formation Lodge II is row 11 with sprite 10.
    static constexpr std::array<BuildingDef, Building::Count> Buildings{{
        {.name = "Tallory Manor",
         .role = "TOWN HEART",
         .description =
             "The heart of your tallory. Upgrade the original starting buildings to match its level before advancing. "
             "Extra lodges, huts, the infirmary and observatory are not required. Each Manor level allows five "
             "creature levels, up to 500 at Manor 100.",
         .sprite = Building::Manor,
         .cost = {100, 60, 30, 0, 0, 0},
         .z = 3},
        {.name = "Apothecary",
         .role = "ESSENCE",
         .description = "Assign a resident to brew essence used to train your team.",
         .sprite = Building::Apothecary,
         .output = 4,
         .rate = 0.15,
         .cost = {40, 30, 10, 0, 0, 0},
         .x = -7,
         .z = 2},
        {.name = "Lumber Workshop",
         .role = "TIMBER",
         .description = "Residents process the forest's fallen timber into building supplies.",
         .sprite = Building::LumberWorkshop,
         .output = 1,
         .rate = 0.9,
         .cost = {70, 40, 10, 0, 0, 0},
         .x = 7,
         .z = 2},
        {.name = "Stoneworks",
         .role = "STONE",
         .description = "Gargoyle tools turn moonstone rubble into durable stone blocks.",
         .sprite = Building::Stoneworks,
         .output = 2,
         .rate = 0.9,
         .cost = {90, 50, 25, 0, 0, 0},
         .x = -7,
         .z = 10},
        {.name = "Moon Greenhouse",
         .role = "FOOD",
         .description = "A spectral greenhouse produces food for recruiting and training.",
         .sprite = Building::MoonGreenhouse,
         .output = 3,
         .rate = 0.8,
         .cost = {65, 35, 15, 0, 0, 0},
         .x = 7,
         .z = 10},
        {.name = "Velvet Atelier",
         .role = "CROWNS",
         .description = "Handmade enchanted goods support your town's economy.",
         .sprite = Building::VelvetAtelier,
         .output = 0,
         .rate = 0.8,
         .cost = {150, 70, 50, 0, 0, 0},
         .x = -7,
         .z = -6},
        {.name = "Watchtower",
         .role = "DEFENSE",
         .description = "Fortifies the tallory and increases town power.",
         .sprite = Building::Watchtower,
         .cost = {180, 80, 65, 0, 0, 0},
         .x = 7,
         .z = -6},
        {.name = "Moonwell",
         .role = "RESTORATION",
         .description = "A sanctuary landmark. Restore your hero here for free.",
         .sprite = Building::Moonwell,
         .cost = {120, 50, 40, 0, 0, 0},
         .z = 11},
        {.name = "Night Market",
         .role = "MARKET",
         .description =
             "Visit the same market from your tallory or the Market button. This building does not produce crowns.",
         .sprite = Building::NightMarket,
         .cost = {160, 70, 40, 0, 0, 0},
         .x = 4,  // beside the trail that runs south from the Manor, not on it
         .z = -11},
        {.name = "Moon Summoner",
         .role = "SUMMONING",
         .description = "Spend Pact Charms for creature shards. Capture a creature when its shards are ready; spare "
                        "copies support evolution.",
         .sprite = Building::MoonSummoner,
         .cost = {120, 60, 35, 0, 0, 0},
         .x = 15,
         .z = -7},
        {.name = "Formation Lodge",
         .role = "CREATURE TEAM",
         .description = "Arrange your five-creature team with portraits. Swap front and back positions before the "
                        "climb or arena.",
         .sprite = Building::FormationLodge,
         .cost = LodgeCost,
         .x = 15,
         .z = 5},
        {.name = "Formation Lodge II",
         .role = "SECOND CREATURE TEAM",
         .description = "Prepare a second independent five-creature formation for another march.",
         .sprite = Building::FormationLodge,
         .cost = LodgeCost,
         .x = -14,
         .z = -6},
        {.name = "Formation Lodge III",
         .role = "THIRD CREATURE TEAM",
         .description = "Prepare a third independent five-creature formation. Two additional paid slots will be "
                        "available when billing is enabled.",
         .sprite = Building::FormationLodge,
         .cost = LodgeCost,
         .x = 24,
         .z = 10},
        {.name = "Lantern Hut",
         .role = "SENTINEL TRAINING",
         .description = "Train Durerovu Sentinels independently here. Five forms unlock at hut levels 2, 4, 6, 8 and "
                        "10. Supports raids and tallory defense, never Climb.",
         .sprite = Building::LanternHut,
         .hall = SentinelHall,
         .cost = {600, 500, 250, 200, 0, 0},
         .x = -17,
         .z = 10},
        {.name = "Moon Hut",
         .role = "SENTINEL TRAINING",
         .description = "A second independent Sentinel training queue and additional troop housing. Maximum hut "
                        "level 10.",
         .sprite = Building::MoonHut,
         .hall = SentinelHall,
         .cost = {1200, 900, 500, 300, 0, 0},
         .x = 23,
         .z = -7},
        {.name = "Star Hut",
         .role = "SENTINEL TRAINING",
         .description = "A third independent Sentinel training queue and additional troop housing. Maximum hut "
                        "level 10.",
         .sprite = Building::StarHut,
         .hall = SentinelHall,
         .cost = {2400, 1600, 900, 500, 0, 0},
         .x = 23,
         .z = 2},
        {.name = "Crown Hut",
         .role = "SENTINEL TRAINING",
         .description = "A fourth independent Sentinel training queue and additional troop housing. Maximum hut "
                        "level 10.",
         .sprite = Building::CrownHut,
         .hall = SentinelHall,
         .cost = {4800, 3200, 1800, 1000, 0, 0},
         .x = -17,
         .z = 2},
        {.name = "Durerovu Infirmary",
         .role = "SENTINEL HEALING",
         .description = "Treat injured Sentinels and return them to duty. Upgrade to heal larger groups at once. "
                        "Injured troops are preserved even when treatment beds are full.",
         .sprite = Building::Infirmary,
         .hall = SentinelHall,
         .cost = {300, 250, 200, 100, 0, 0},
         .x = 15,
         .z = 14},
        {.name = "Moonlit Observatory",
         .role = "PERSONAL RESEARCH",
         .description = "Research improvements to construction, creatures, squads and world expeditions.",
         .sprite = Building::Observatory,
         .hall = 3,
         .cost = {300, 250, 200, 0, 0, 0},
         .x = -14,
         .z = 16},
        {.name = "Formation Lodge IV",
         .role = "FOURTH CREATURE TEAM",
         .description = "An independent squad lodge. Requires the fourth squad entitlement.",
         .sprite = Building::FormationLodge,
         .cost = LodgeCost,
         .x = 28,
         .z = 16},
        {.name = "Formation Lodge V",
         .role = "FIFTH CREATURE TEAM",
         .description = "An independent squad lodge. Requires the fifth squad entitlement.",
         .sprite = Building::FormationLodge,
         .cost = LodgeCost,
         .x = 28,
         .z = -13},
    }};

    // Sizes the two text tables below. The default `questCrowns` has nine entries as well, and the
    // skip command stops at a literal 9, so a new chapter means changing those together with this
    // number.
    static constexpr int TutorialCount = 9;

    // Indexed by chapter from 0, like `questCrowns`: by default the first chapter pays 40 crowns
    // and the last, index 8, pays 150. A missing title would compile and leave the last one empty.
    static constexpr std::array<std::string_view, TutorialCount> QuestTitles{
        "A light in the darkness",  "Gather the fallen timber", "A witch needs a home",
        "A place to brew",          "Everyone has a purpose",   "The first harvest",
        "A friend beyond the gate", "Push back the curse",      "A tallory worth defending"};

    // Neighbouring literals join into one text, and the comma ends a chapter. A lost comma would
    // merge two chapters, move the later ones up and leave the last empty, without a compile
    // error. The goals quoted here, such as 30 timber, 3 essence and two shades, are fixed words:
    // changing a goal in the rules does not change them.
    static constexpr std::array<std::string_view, TutorialCount> QuestText{
        "I am Wrenna. Friends call me FaQuib. Claim your welcome supplies, then follow my highlighted instructions. "
        "We will build this Tallory one step at a time.",
        "Tap the fallen timber near the entrance. Gather 30 timber. These supplies are finite; build workshops for a "
        "lasting supply.",
        "Find Rowan beside the manor. Approach her and offer a pact charm. She will join willingly when you have a "
        "charm and 10 food.",
        "Open Build and construct the Apothecary anywhere clear on your land. Wait for construction to finish.",
        "Open Creatures, then Town residents & jobs. Choose Rowan and assign her to the Apothecary to boost "
        "production.",
        "Let Rowan brew, then tap the Apothecary and collect at least 3 essence. Production continues while you "
        "explore.",
        "Invite Bram to help your tallory. Your five starter creatures already form your battle team. Train and "
        "evolve them from Creatures.",
        "Defeat two curse shades in the eastern clearing. Tap a shade to approach and attack, or use the Attack "
        "button. Five creatures fight together in the full-screen arena.",
        "Let us build a lasting home. Claim construction supplies below, place the highlighted building, and return "
        "here when it finishes. Each completed building unlocks supplies for the next one. Your final crate pays for "
        "Manor level 2. Higher-Manor buildings and paid squads are not required."};

    // The names and descriptions of the areas of the active content catalogue, index = zone; built on each call.
    static std::vector<std::string> ZoneNames();
    // Returns the list by value, so a reference or view into one of its strings ends with it:
    // store the vector in a variable first, and keep it instead of calling again inside a loop.
    static std::vector<std::string> ZoneDescriptions();

    // Experience needed from `level` to the next.
    static constexpr int LevelXP(int level) { return 40 * level + 60; }
    // The keeper's maximum health at `level`.
    static constexpr int HeroMaxHP(int level) { return 18 * level + 150; }
};

}  // namespace core
