#pragma once
// The creature definitions that the rules and the screens use, derived from the active content catalogue: one
// `MonsterDef` per creature id with its role, skill name and skill text, the summon pools by rarity, the rarity
// names and colours, the three special foes that are not in the catalogue, and the four elements with the squad's
// element bonus. None of it keeps per-player state; the player's own copy of a creature is `MonsterState`.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct ContentData;

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    bool operator==(const Rgba&) const = default;
};

struct MonsterDef {
    int id = 0;      // the position in the content list; 1003-1005 for the special foes
    int rarity = 0;  // index into `MonsterCatalog::RarityNames`
    int attack = 0;  // base stats at level 1, evolution 0
    int defense = 0;
    int health = 0;
    int skill = 0;  // kind of special skill 0-4; also picks the role word
    std::string name;
    std::string description;
    std::string specialName;  // wins over the built skill name when not empty
    std::string special;

    int Element() const;
    std::string_view Affinity() const;
    std::string_view Role() const;
    std::string SkillName() const;
    std::string SkillText() const { return SpecialText(0); }
    // The special skill's description at a talent level (clamped to 0-10).
    std::string SpecialText(int level) const;
    // How many enemies the guide creature's special stuns at a talent level.
    static int StunTargets(int level);
};

class MonsterCatalog {
public:
    static constexpr int UltraId = 175;
    static constexpr int WrennaId = 176;
    static constexpr int WorldBossId = 1003;
    static constexpr int WildShadeId = 1004;
    static constexpr int ChapelWardenId = 1005;
    static constexpr int TotalWeight = 10000;

    static constexpr std::array<std::string_view, 5> RarityNames{"Common", "Uncommon", "Rare", "Legendary", "Ultra"};
    static constexpr std::array<Rgba, 5> Colors{{{0.54f, 0.61f, 0.69f, 1},
                                                 {0.20f, 0.70f, 0.39f, 1},
                                                 {0.22f, 0.52f, 0.94f, 1},
                                                 {1.00f, 0.76f, 0.16f, 1},
                                                 {0.82f, 0.30f, 1.00f, 1}}};
    // The id band of each rarity 0-3 among the first 175 creatures; the climb draws its foes from them.
    static constexpr std::array<int, 4> Starts{0, 100, 150, 170};
    static constexpr std::array<int, 4> Counts{100, 50, 20, 5};

    static const MonsterDef WorldBoss;
    static const MonsterDef WildShade;
    static const MonsterDef ChapelWarden;

    // The number of creatures of the active catalogue; `GameState.monsters` has this length.
    static int Count();
    // The definitions by creature id, rebuilt once whenever the active catalogue changes. Hold the shared
    // pointer, never a definition, across a content change.
    static std::shared_ptr<const std::vector<MonsterDef>> Shared();
    // The definitions that this thread holds: those of the catalogue it reads now, never freed under it by another
    // thread's content change, and taken without a lock while the catalogue stays.
    static const std::vector<MonsterDef>& All();
    // The definition of a catalogue creature or of a special foe; throws std::out_of_range for any other id.
    static const MonsterDef& Definition(int id);
    static bool Known(int id) { return (id >= 0 && id < Count()) || (id >= WorldBossId && id <= ChapelWardenId); }
    // The summonable creatures of a rarity, in catalogue order.
    static std::vector<int> Pool(int rarity);

private:
    // The definitions of one catalogue, built once and shared until the catalogue changes.
    static std::shared_ptr<const std::vector<MonsterDef>> DefinitionsFor(std::shared_ptr<const ContentData> content);
};

class CreatureElements {
public:
    static constexpr std::array<std::string_view, 4> Names{"Shadow", "Fire", "Arcane", "Water"};
    static constexpr std::array<Rgba, 4> Colors{
        {{0.36f, 0.22f, 0.60f, 1}, {0.79f, 0.23f, 0.12f, 1}, {0.38f, 0.31f, 0.78f, 1}, {0.05f, 0.44f, 0.71f, 1}}};

    // The element indices of creatures 0-175 from the resource "CreatureElements". Throws std::runtime_error
    // with "176 creature elements required" or "Unknown creature element" when the resource is unsound.
    static const std::vector<int>& Types();

    // The index of an element name; -1 when it is none of the four.
    static int Index(std::string_view name);
    // The element of a creature: 0 for the special foes, else from the active catalogue (-1 for an unknown name).
    static int Of(int id);
    // Creatures of each element among the distinct ids of a team that lie in the catalogue.
    static std::array<int, 4> Counts(const std::vector<int>& team);
    // The squad's element bonus in percent: five of one element 15, four 10, three 5.
    static int Bonus(const std::vector<int>& team);
    // A percentage applied to a whole stat, rounding half up.
    static int Boost(int value, int percent);
};

}  // namespace core
