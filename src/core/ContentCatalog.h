#pragma once
// The content catalogue: the downloadable description of the creatures, the areas (zones), four economy
// multipliers and the summon weights. Exactly one catalogue is active at a time. The game starts with the built-in
// catalogue "ContentDefault", or with a newer one cached on the device; a catalogue may add creatures and areas but
// never remove any, because saved states refer to both by position.

#include "base/Files.h"
#include "base/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct ContentCreature {
    int id = 0;  // equals its index in `creatures`
    int rarity = 0;
    int skill = 0;
    int attack = 0;
    int defense = 0;
    int health = 0;
    std::string name;
    std::string description;
    std::string element;  // one of `CreatureElements::Names`
    std::string art;      // SHA-256 of its sprite sheet in the asset cache; empty for built-in art
    std::string specialName;
    std::string special;
    bool summon = false;  // in its rarity's summon pool
    JSON_FIELDS(id, rarity, skill, attack, defense, health, name, description, element, art, specialName, special,
                summon);
    bool operator==(const ContentCreature&) const = default;
};

struct ContentArea {
    int id = 0;  // equals its index in `areas`
    int manor = 1;
    int template_ = 0;  // strength band of its wild foes and tint of its ground, 0-2
    std::string name;
    std::string description;
    std::string art;
    float enemyScale = 1;
    JSON_FIELDS(id, manor, template_, name, description, art, enemyScale);
    bool operator==(const ContentArea&) const = default;
};

struct ContentData {
    int schema = 1;
    int minBuild = 0;
    int revision = 0;
    std::string notes;
    float productionMultiplier = 1;
    float buildCostMultiplier = 1;
    float buildTimeMultiplier = 1;
    float trainingCostMultiplier = 1;
    std::vector<int> summonWeights;
    std::vector<int> summonWeightsMaxManor;  // absent or empty: the summon rules use their built-in weights
    std::vector<ContentCreature> creatures;
    std::vector<ContentArea> areas;
    JSON_FIELDS(schema, minBuild, revision, notes, productionMultiplier, buildCostMultiplier, buildTimeMultiplier,
                trainingCostMultiplier, summonWeights, summonWeightsMaxManor, creatures, areas);
    bool operator==(const ContentData&) const = default;
};

// The reply of the content request.
struct ContentReply {
    bool ok = false;
    std::string error;
    std::optional<ContentData> content;
    JSON_FIELDS(ok, error, content);
};

// The process-wide holder of the active catalogue.
class ContentCatalog {
public:
    // The build number of this client; a catalogue that needs a later build is refused.
    static constexpr int ClientBuild = 41;

    // The active catalogue; the built-in one until another is applied. Cheap enough for every use: a thread's
    // reference holds until that thread asks again after an `Apply` or `Bootstrap`; hold `Shared` to keep a
    // catalogue across them.
    static const ContentData& Current();
    static std::shared_ptr<const ContentData> Shared();

    // The persistent data folder under which the cache lives; set by the composition root before `Bootstrap`.
    static void SetDataFolder(const base::Path& folder);
    static base::Path Root();                            // data folder / "Content014"
    static base::Path AssetPath(std::string_view hash);  // Root / hash + ".png"

    static std::string Hash(std::string_view bytes);  // SHA-256 as 64 lower-case hexadecimal digits
    static bool Valid(const ContentData* content);
    static bool Valid(const ContentData& content) { return Valid(&content); }
    static bool ValidHash(std::string_view hash);
    // The art hashes of all creatures, then all areas, without empty ones and duplicates.
    static std::vector<std::string> Assets(const ContentData& content);
    static bool HaveAsset(std::string_view hash);

    // Chooses the catalogue at start-up: with `defaults` (test mode) the built-in one; otherwise the cached
    // catalogue when it is valid, not older than the built-in one and has all its art. Never fails.
    static void Bootstrap(bool defaults);
    // Makes a valid catalogue that removes no creature and no area active; throws base::JsonError with
    // "Content would remove saved creatures or areas." otherwise, changing nothing. Then tells every listener, so
    // that the art caches cut their sprites again.
    static void Apply(ContentData content);

    // Listeners of `Apply` (the creature sprite cache, the texture map). Returns a handle for `RemoveListener`.
    static int AddListener(std::function<void()> listener);
    static void RemoveListener(int handle);

    // The built-in catalogue, parsed afresh (not validated: the resource is trusted).
    static ContentData BuiltIn();
};

}  // namespace core
