/*
 * Holds the one content catalogue the process works with and replaces it as a whole, never editing
 * it in place. A replacement is made under a mutex together with a step of the generation counter,
 * which tells each reading thread to fetch the new one. Bootstrap falls back to the built-in
 * content and may then take a cached catalogue from disk, while Apply installs new content and
 * notifies listeners. Both accept content only after the same validation. The zone names and
 * descriptions at the end are read from the current catalogue too.
 */
#include "core/ContentCatalog.h"

#include "base/Crypto.h"
#include "base/Log.h"
#include "core/BuiltInText.h"
#include "core/Catalog.h"
#include "core/MonsterCatalog.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace core {
namespace {

// The game touches the catalogue on its main thread only; the server's request threads read it side by side.
struct Holder {
    // Guards every other member except the generation, which is also read without it. It is not
    // recursive, so code that holds it must not call Shared, Root or the listener functions.
    std::mutex mutex;
    std::shared_ptr<const ContentData> current;
    std::atomic<std::uint64_t> generation{0};  // counts replacements of `current`, so readers see theirs is stale
    base::Path dataFolder = ".";
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
};

Holder& State() {
    static Holder holder;
    return holder;
}

// A NaN fails both comparisons and so counts as out of range.
bool InRange(float value, float low, float high) { return value >= low && value <= high; }

bool ValidWeights(const std::vector<int>& weights) {
    if (weights.size() != 4) return false;
    // Summed in 64 bits so that huge weights cannot overflow into a false match. Four weights such
    // as 7000, 2000, 900 and 100 pass.
    std::int64_t sum = 0;
    for (const int w : weights) {
        if (w <= 0) return false;
        sum += w;
    }
    return sum == 10000;
}

}  // namespace

ContentData ContentCatalog::BuiltIn() { return base::FromJson<ContentData>(BuiltInText("ContentDefault")); }

std::shared_ptr<const ContentData> ContentCatalog::Shared() {
    auto& state = State();
    const std::lock_guard lock(state.mutex);
    // The built-in content is parsed on first need and again after Bootstrap has cleared the
    // pointer. Holding the lock meanwhile keeps two threads from both building it.
    if (!state.current) state.current = std::make_shared<const ContentData>(BuiltIn());
    return state.current;
}

// The reference stays good until the same thread calls this again after a replacement, so callers
// should not keep it across such calls.
const ContentData& ContentCatalog::Current() {
    // Each thread keeps the catalogue it read last, and asks again only after a replacement: a read is one atomic
    // load, and what a thread holds is never freed under it by another thread's replacement.
    thread_local std::shared_ptr<const ContentData> held;
    thread_local std::uint64_t heldGeneration = 0;
    // Read before the content is fetched. If a replacement slips in between, the thread holds
    // newer content under an older number and merely fetches once more; the other order could mark
    // old content as up to date.
    const std::uint64_t generation = State().generation.load(std::memory_order_acquire);
    if (!held || heldGeneration != generation) {
        held = Shared();
        heldGeneration = generation;
    }
    return *held;
}

void ContentCatalog::SetDataFolder(const base::Path& folder) {
    const std::lock_guard lock(State().mutex);
    State().dataFolder = folder;
}

base::Path ContentCatalog::Root() {
    const std::lock_guard lock(State().mutex);
    return State().dataFolder / "Content014";
}

base::Path ContentCatalog::AssetPath(std::string_view hash) { return Root() / (std::string(hash) + ".png"); }

std::string ContentCatalog::Hash(std::string_view bytes) { return base::Sha256Hex(bytes); }

// An empty hash is valid and means that there is no picture. Otherwise it must be 64 lowercase hex
// digits, the length of a SHA-256 digest.
bool ContentCatalog::ValidHash(std::string_view hash) {
    if (hash.empty()) return true;
    if (hash.size() != 64) return false;
    return std::all_of(hash.begin(), hash.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool ContentCatalog::Valid(const ContentData* d) {
    if (!d || d->schema != 1 || d->minBuild > ClientBuild || d->revision <= 0) return false;
    if (d->creatures.size() < 176 || d->creatures.size() > 1000) return false;
    for (std::size_t i = 0; i < d->creatures.size(); ++i) {
        const auto& c = d->creatures[i];
        // An id must equal its position, which rules out gaps and duplicates and lets an id serve
        // as an index. The areas follow the same rule.
        if (c.id != static_cast<int>(i) || c.rarity < 0 || c.rarity > 4 || c.skill < 0 || c.skill > 4) return false;
        if (c.attack <= 0 || c.defense <= 0 || c.health <= 0) return false;
        if (CreatureElements::Index(c.element) < 0 || !ValidHash(c.art)) return false;
    }
    if (d->areas.size() < 3 || d->areas.size() > 64) return false;
    for (std::size_t i = 0; i < d->areas.size(); ++i) {
        const auto& a = d->areas[i];
        if (a.id != static_cast<int>(i) || a.manor < 1 || a.manor > 100 || a.template_ < 0 || a.template_ > 2)
            return false;
        // Written as a negated comparison so that a NaN is refused as well.
        if (!(a.enemyScale > 0) || !ValidHash(a.art)) return false;
    }
    if (!ValidWeights(d->summonWeights)) return false;
    // These weights may be left out, but if present they must meet the same rule.
    if (!d->summonWeightsMaxManor.empty() && !ValidWeights(d->summonWeightsMaxManor)) return false;
    return InRange(d->productionMultiplier, 0.01f, 10) && InRange(d->buildCostMultiplier, 0.1f, 10) &&
           InRange(d->buildTimeMultiplier, 0.1f, 10) && InRange(d->trainingCostMultiplier, 0.1f, 10);
}

// Lists each hash once, in order of first use, with creatures before areas; entries without a
// picture are skipped.
std::vector<std::string> ContentCatalog::Assets(const ContentData& content) {
    std::vector<std::string> hashes;
    std::set<std::string> seen;
    const auto take = [&](const std::string& hash) {
        if (!hash.empty() && seen.insert(hash).second) hashes.push_back(hash);
    };
    for (const auto& c : content.creatures) take(c.art);
    for (const auto& a : content.areas) take(a.art);
    return hashes;
}

bool ContentCatalog::HaveAsset(std::string_view hash) {
    try {
        // The file is read and hashed again, so a truncated or altered picture counts as absent,
        // as does one that cannot be read.
        const auto bytes = base::files::TryRead(AssetPath(hash));
        return bytes && Hash(*bytes) == hash;
    } catch (const std::exception&) {
        return false;
    }
}

void ContentCatalog::Bootstrap(bool defaults) {
    auto& state = State();
    {
        const std::lock_guard lock(state.mutex);
        // From here on, readers get the built-in content, which stays in force if any check below
        // fails.
        state.current.reset();
        state.generation.fetch_add(1, std::memory_order_release);
    }
    if (defaults) return;
    try {
        const auto text = base::files::TryRead(Root() / "catalog.json");
        if (!text) return;
        auto cached = base::FromJson<ContentData>(*text);
        // The pointer was just cleared, so this normally compares with the built-in revision: with
        // 7 built in, a cached 6 is ignored and a cached 7 is taken.
        if (!Valid(cached) || cached.revision < Current().revision) return;
        const auto hashes = Assets(cached);
        if (!std::all_of(hashes.begin(), hashes.end(), [](const std::string& h) { return HaveAsset(h); })) return;
        // Locked only now, because the calls above take the same mutex themselves.
        const std::lock_guard lock(state.mutex);
        state.current = std::make_shared<const ContentData>(std::move(cached));
        state.generation.fetch_add(1, std::memory_order_release);
    } catch (const std::exception& e) {
        base::LogWarning("Cached content catalogue ignored: {}", e.what());
    }
}

void ContentCatalog::Apply(ContentData content) {
    const auto& active = Current();
    // Neither list may shrink, since ids are positions and saved ones must still resolve: with 180
    // creatures active, content with 179 is refused. The throw comes before any change, so the
    // active catalogue stays.
    if (!Valid(content) || content.creatures.size() < active.creatures.size() ||
        content.areas.size() < active.areas.size())
        throw base::JsonError("Content would remove saved creatures or areas.");
    std::map<int, std::function<void()>> listeners;
    {
        const std::lock_guard lock(State().mutex);
        State().current = std::make_shared<const ContentData>(std::move(content));
        State().generation.fetch_add(1, std::memory_order_release);
        listeners = State().listeners;  // a listener may remove itself
    }
    // Called without the lock, on the calling thread and in order of handle, so a listener may
    // read the catalogue or change the registrations. One removed during this round is still
    // called, as the loop walks a copy.
    for (const auto& [handle, listener] : listeners) listener();
}

int ContentCatalog::AddListener(std::function<void()> listener) {
    auto& state = State();
    const std::lock_guard lock(state.mutex);
    // Handles count up and are not reused after a removal, so an old handle cannot remove someone
    // else's listener.
    const int handle = state.nextListener++;
    state.listeners.emplace(handle, std::move(listener));
    return handle;
}

void ContentCatalog::RemoveListener(int handle) {
    const std::lock_guard lock(State().mutex);
    State().listeners.erase(handle);
}

}  // namespace core

// ---- zone names of the static tables ------------------------------------------------------------------------

namespace core {

// Built anew on each call, so the list follows a replaced catalogue; names stand in the order of
// the areas.
std::vector<std::string> Catalog::ZoneNames() {
    std::vector<std::string> names;
    for (const auto& area : ContentCatalog::Current().areas) names.push_back(area.name);
    return names;
}

std::vector<std::string> Catalog::ZoneDescriptions() {
    std::vector<std::string> texts;
    for (const auto& area : ContentCatalog::Current().areas) texts.push_back(area.description);
    return texts;
}

}  // namespace core
