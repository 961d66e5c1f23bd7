/*
 * Turns the active content catalogue into creature definitions and answers questions about skills,
 * summon pools and elements. DefinitionsFor builds the definition list and caches it for one
 * catalogue at a time; Shared hands out that list, while All keeps a copy of the pointer per
 * thread so that repeated reads need no lock here. Definition and the element lookups use a
 * creature's id as its position in the list, so the catalogue order has to match the ids. The
 * three special foes are constants outside the catalogue and are handled before any range check.
 * Element lookups also require the built-in element resource to load properly.
 */
#include "core/MonsterCatalog.h"

#include "base/Json.h"
#include "core/BuiltInText.h"
#include "core/ContentCatalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>

namespace core {
namespace {

// Both tables are indexed by the skill kind 0-4, so their order must match the cases in
// SpecialText.
constexpr std::array<std::string_view, 5> kRoles{"Striker", "Guardian", "Healer", "Arcanist", "Vanguard"};
constexpr std::array<std::string_view, 5> kSkillSuffixes{"Strike", "Aegis", "Mending", "Tempest", "Quake"};

int ClampLevel(int level) { return std::clamp(level, 0, 10); }

// Writes a number as the "0.#" and "0.##" patterns do: at most `decimals` decimals, no trailing zeros, no group
// separators. The value is first taken to seven significant digits (what single precision holds), then rounded
// half away from zero, so that exact and near ties (46.125, 52.874996) read the same on every platform.
std::string Decimal(float value, int decimals) {
    // Worked example: 46.125 with 2 decimals prints as "4.612500e+01", giving digits 4612500 and
    // exponent 1. The shift is 1 - 6 + 2 = -3, so the divisor is 1000 and (4612500 + 500) / 1000 =
    // 4613, which becomes "46.13".
    const std::string scientific = fmt::format("{:.6e}", static_cast<double>(std::fabs(value)));
    const auto e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    // The value is digits × 10^(exponent - 6); scale it by 10^decimals and round half away from zero.
    const std::int64_t mantissa = std::stoll(digits);
    const int shift = exponent - 6 + decimals;
    std::int64_t scaled = 0;
    if (shift >= 0) {
        scaled = mantissa;
        // The bound stops the scaling before the 64-bit value could overflow.
        for (int i = 0; i < shift && scaled < std::numeric_limits<std::int64_t>::max() / 10; ++i) scaled *= 10;
    } else if (shift > -18) {
        // Shifts of -18 and below skip this branch and leave 0; a seven-digit mantissa would round
        // to 0 there anyway, and the divisor stays within 64 bits.
        std::int64_t divisor = 1;
        for (int i = 0; i < -shift; ++i) divisor *= 10;
        scaled = (mantissa + divisor / 2) / divisor;
    }
    std::string text = std::to_string(scaled);
    if (decimals > 0) {
        // Pads with zeros so that a digit remains before the point: 5 with 2 decimals becomes
        // "005" and then "0.05".
        if (text.size() <= static_cast<std::size_t>(decimals))
            text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
        text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
        while (text.back() == '0') text.pop_back();
        // Trailing zeros are stripped only after the point is in place, so "110.0" ends as "110"
        // and keeps its whole-number zero.
        if (text.back() == '.') text.pop_back();
    }
    // A negative value that rounds to zero reads "0", not "-0".
    if (value < 0 && text != "0") text.insert(0, "-");
    return text;
}

// Holds a single catalogue and its definitions. The two pointers are replaced together under the
// mutex, and holding the catalogue keeps its address from being reused by another one.
struct DefinitionCache {
    std::mutex mutex;  // the server's request threads share the definitions
    std::shared_ptr<const ContentData> content;
    std::shared_ptr<const std::vector<MonsterDef>> definitions;
};

MonsterDef Special(int id, std::string name, int rarity, int skill, int attack, int defense, int health) {
    MonsterDef def;
    def.id = id;
    def.name = std::move(name);
    def.rarity = rarity;
    def.skill = skill;
    def.attack = attack;
    def.defense = defense;
    def.health = health;
    return def;
}

// Either a full list of element indices or an error text with an empty list; a non-empty error
// marks the resource as unsound.
struct ElementTable {
    std::vector<int> types;
    std::string error;
};

// The resource "CreatureElements".
struct ElementResource {
    std::vector<std::string> elements;
    JSON_FIELDS(elements);
};

// JSON, length and name errors are recorded instead of thrown, so the one static load in Types
// completes and later calls report the same error without parsing again.
ElementTable LoadElements() {
    ElementTable table;
    try {
        const auto resource = base::FromJson<ElementResource>(BuiltInText("CreatureElements"));
        if (resource.elements.size() != 176) {
            table.error = "176 creature elements required";
            return table;
        }
        for (const auto& name : resource.elements) {
            const int index = CreatureElements::Index(name);
            if (index < 0) {
                table.error = "Unknown creature element";
                table.types.clear();
                return table;
            }
            table.types.push_back(index);
        }
    } catch (const base::JsonError&) {
        table.error = "176 creature elements required";
    }
    return table;
}

}  // namespace

// The numbers after the name are rarity, skill, attack, defense and health. Description and
// special texts stay empty, so SkillName builds the name from the suffix table, here "Quilltory
// Dreadmaw Tempest" for skill 3.
const MonsterDef MonsterCatalog::WorldBoss = Special(1003, "Quilltory Dreadmaw", 4, 3, 750, 100, 1000000);
const MonsterDef MonsterCatalog::WildShade = Special(1004, "Whisperwood Shade", 1, 0, 30, 8, 550);
const MonsterDef MonsterCatalog::ChapelWarden = Special(1005, "Chapel Warden", 3, 3, 85, 20, 2400);

// ---- MonsterDef ---------------------------------------------------------------------------------------------

int MonsterDef::Element() const { return CreatureElements::Of(id); }

// An element name outside the four gives -1 and so an empty text; an id that is neither special
// nor in the catalogue throws from Of.
std::string_view MonsterDef::Affinity() const {
    const int element = Element();
    return element >= 0 && element < 4 ? CreatureElements::Names[static_cast<std::size_t>(element)] : "";
}

std::string_view MonsterDef::Role() const {
    return skill >= 0 && skill < 5 ? kRoles[static_cast<std::size_t>(skill)] : kRoles[0];
}

std::string MonsterDef::SkillName() const {
    if (!specialName.empty()) return specialName;
    if (id == MonsterCatalog::WrennaId) return "QuibSlap";
    return name + " " + std::string(kSkillSuffixes[static_cast<std::size_t>(std::clamp(skill, 0, 4))]);
}

// Whole-number division sets the steps: level 3 gives 2 + 9 / 10 = 2, level 4 gives 2 + 12 / 10 =
// 3, level 7 gives 4 and level 10 gives 5. SpecialText spells out these thresholds in words, so
// both must change together.
int MonsterDef::StunTargets(int level) { return 2 + ClampLevel(level) * 3 / 10; }

std::string MonsterDef::SpecialText(int level) const {
    level = ClampLevel(level);
    if (id == MonsterCatalog::WrennaId)
        return "Stun " + std::to_string(StunTargets(level)) +
               " living enemies for one turn. Each skips its next attack and cannot use a special until that turn "
               "passes. Targets: 2 at levels 0\u20133; 3 at 4\u20136; 4 at 7\u20139; all 5 at 10. Cooldown: 8 "
               "seconds.";
    // Each text is written whole, so the interface can translate it by its shape.
    const float x = 1.0f + 0.025f * static_cast<float>(level);
    // Each talent level adds 2.5% of the base figure. At level 10 the factor is 1.25, so the
    // shield reads 56.25% and the single strike 300%; at level 1 the healing of 25.625 reads
    // 25.63%.
    switch (skill) {
        case 1:
            return "Shield every living ally against " + Decimal(45.0f * x, 2) +
                   "% damage for 4 seconds. Cooldown: 8 seconds.";
        case 2:
            return "Restore " + Decimal(25.0f * x, 2) +
                   "% of the most wounded ally's maximum health, without exceeding full health. Cooldown: 8 seconds.";
        case 3: return "Strike EVERY living enemy for " + Decimal(110.0f * x, 1) + "% attack each. Cooldown: 8 seconds.";
        case 4:
            return "Strike EVERY living front-row enemy for " + Decimal(180.0f * x, 1) +
                   "% attack each. If the front row is empty, hit every living enemy. Cooldown: 8 seconds.";
        default: return "Strike the weakest enemy for " + Decimal(240.0f * x, 1) + "% attack. Cooldown: 8 seconds.";
    }
}

// ---- MonsterCatalog -----------------------------------------------------------------------------------------

int MonsterCatalog::Count() { return static_cast<int>(ContentCatalog::Current().creatures.size()); }

std::shared_ptr<const std::vector<MonsterDef>> MonsterCatalog::Shared() {
    return DefinitionsFor(ContentCatalog::Shared());
}

// The returned reference stays valid until a later call on the same thread finds another active
// catalogue and replaces the held list.
const std::vector<MonsterDef>& MonsterCatalog::All() {
    // The held catalogue keeps its address while it is held, so an equal address is the same catalogue.
    thread_local std::shared_ptr<const ContentData> heldContent;
    thread_local std::shared_ptr<const std::vector<MonsterDef>> held;
    if (!held || heldContent.get() != &ContentCatalog::Current()) {
        heldContent = ContentCatalog::Shared();
        held = DefinitionsFor(heldContent);
    }
    return *held;
}

std::shared_ptr<const std::vector<MonsterDef>> MonsterCatalog::DefinitionsFor(
    std::shared_ptr<const ContentData> content) {
    static DefinitionCache cache;
    // The lock also covers the build, so threads asking at the same time wait for one list instead
    // of each building their own.
    const std::lock_guard lock(cache.mutex);
    if (cache.definitions && cache.content == content) return cache.definitions;
    auto definitions = std::make_shared<std::vector<MonsterDef>>();
    definitions->reserve(content->creatures.size());
    for (const auto& c : content->creatures) {
        MonsterDef def;
        def.id = c.id;
        def.name = c.name;
        def.description = c.description;
        def.rarity = c.rarity;
        def.skill = c.skill;
        def.attack = c.attack;
        def.defense = c.defense;
        def.health = c.health;
        def.specialName = c.specialName;
        def.special = c.special;
        definitions->push_back(std::move(def));
    }
    // The cache changes only after the list is complete; an exception during the build leaves the
    // previous pair in place. Callers still holding the old list keep it alive through their own
    // pointer.
    cache.content = std::move(content);
    cache.definitions = std::move(definitions);
    return cache.definitions;
}

const MonsterDef& MonsterCatalog::Definition(int id) {
    switch (id) {
        case WorldBossId: return WorldBoss;
        case WildShadeId: return WildShade;
        case ChapelWardenId: return ChapelWarden;
        default: break;
    }
    const auto& all = All();
    // Checked before indexing, because the vector access below does no range check.
    if (id < 0 || id >= static_cast<int>(all.size())) throw std::out_of_range("creature id " + std::to_string(id));
    return all[static_cast<std::size_t>(id)];
}

// The result is empty when no summonable creature has the rarity, so a caller that draws from it
// has to allow for that.
std::vector<int> MonsterCatalog::Pool(int rarity) {
    std::vector<int> ids;
    for (const auto& c : ContentCatalog::Current().creatures)
        if (c.rarity == rarity && c.summon) ids.push_back(c.id);
    return ids;
}

// ---- CreatureElements ---------------------------------------------------------------------------------------

const std::vector<int>& CreatureElements::Types() {
    // Loaded once, on first use; the language guarantees that threads arriving together wait for
    // that one load.
    static const ElementTable table = LoadElements();
    if (!table.error.empty()) throw std::runtime_error(table.error);
    return table.types;
}

// The match is exact, including upper and lower case.
int CreatureElements::Index(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == name) return static_cast<int>(i);
    return -1;
}

int CreatureElements::Of(int id) {
    Types();  // an unsound element resource fails every use
    // Special foes count as element 0, "Shadow"; their ids are not positions in the catalogue, so
    // they must be answered before the lookup.
    if (id >= MonsterCatalog::WorldBossId && id <= MonsterCatalog::ChapelWardenId) return 0;
    const auto& creatures = ContentCatalog::Current().creatures;
    if (id < 0 || id >= static_cast<int>(creatures.size()))
        throw std::out_of_range("creature id " + std::to_string(id));
    return Index(creatures[static_cast<std::size_t>(id)].element);
}

std::array<int, 4> CreatureElements::Counts(const std::vector<int>& team) {
    std::array<int, 4> counts{};
    const int count = MonsterCatalog::Count();
    std::set<int> seen;
    for (const int id : team) {
        // The range test comes first, so ids outside the catalogue never reach Of, which could
        // throw. A repeated id fails the insert and counts once.
        if (id < 0 || id >= count || !seen.insert(id).second) continue;
        const int element = Of(id);
        if (element >= 0) ++counts[static_cast<std::size_t>(element)];
    }
    return counts;
}

int CreatureElements::Bonus(const std::vector<int>& team) {
    const auto counts = Counts(team);
    const int most = *std::max_element(counts.begin(), counts.end());
    // Only the largest group counts, and groups do not add up: counts of 3 and 2 give 5, and an
    // empty team gives 0.
    return most >= 5 ? 15 : most == 4 ? 10 : most == 3 ? 5 : 0;
}

int CreatureElements::Boost(int value, int percent) {
    // The product is taken in 64 bits so that large stats do not overflow before the clamp. Adding
    // 50 rounds: 85 with 15 percent is (9775 + 50) / 100 = 98, and 30 with 5 percent is (3150 +
    // 50) / 100 = 32.
    const std::int64_t boosted = (static_cast<std::int64_t>(value) * (percent + 100) + 50) / 100;
    return static_cast<int>(
        std::clamp<std::int64_t>(boosted, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace core
