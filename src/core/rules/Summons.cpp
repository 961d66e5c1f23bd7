// Local summons at the Moon Summoner: pact charms become random creatures, with odds that move with the Manor.

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"

#include "base/Crypto.h"
#include "base/Rounding.h"

#include <algorithm>
#include <stdexcept>

namespace core {
namespace {

// Turns charms into creatures in two draws: first a tier, weighted by the Manor level, then an
// even pick from that tier's pool. SummonMany checks the request and prepares the pools before the
// first draw, gets each tier from SummonTier, which reads ManorSummonWeights, and takes the charms
// once all pulls are granted. Summon is the same path for a single pull. The two rows here hold
// the weights for Manor levels 1 and 100 when the content does not supply both rows in full.
constexpr std::array<int, 4> kLowWeights{8899, 1000, 100, 1};
constexpr std::array<int, 4> kHighWeights{5695, 3500, 800, 5};

}  // namespace

// A range of one or less needs no random number, and returning early keeps a negative value from
// becoming a huge unsigned one.
int GameService::Draw(int max) {
    if (max <= 1) return 0;
    // Uniform without modulo bias: the generator rejects the top of the 32-bit range that would favour low values.
    return static_cast<int>(base::RandomBelow(static_cast<std::uint32_t>(max)));
}

std::array<int, 4> GameService::ManorSummonWeights() const {
    const auto& content = ContentCatalog::Current();
    std::array<int, 4> low = kLowWeights, high = kHighWeights;
    // Both rows are replaced together or not at all, so a content row is never blended with a
    // built-in one.
    if (content.summonWeightsMaxManor.size() == 4 && content.summonWeights.size() == 4) {
        std::copy(content.summonWeights.begin(), content.summonWeights.end(), low.begin());
        std::copy(content.summonWeightsMaxManor.begin(), content.summonWeightsMaxManor.end(), high.begin());
    }
    // Runs from 0 at Manor level 1 to 1 at level 100. At level 34 it is 1/3, so the built-in
    // weights of tiers 1 to 3 become 1833, 333 and 2.
    const float t = std::clamp(static_cast<float>(ManorLevel() - 1) / 99.0f, 0.0f, 1.0f);
    std::array<int, 4> weights{};
    int rest = MonsterCatalog::TotalWeight;
    for (std::size_t i = 1; i < 4; ++i) {
        const float w = static_cast<float>(low[i]) + static_cast<float>(high[i] - low[i]) * t;
        weights[i] = base::RoundToInt(static_cast<double>(base::RoundEven(w)));
        rest -= weights[i];
    }
    // Tier 0 takes whatever is left, so the four weights add up to TotalWeight despite the
    // rounding, and every valid roll finds a tier.
    weights[0] = rest;
    return weights;
}

int GameService::SummonTier(int roll) const {
    if (roll < 0 || roll >= MonsterCatalog::TotalWeight) throw std::out_of_range("roll");
    const auto weights = ManorSummonWeights();
    int tier = 0;
    // Walks the tiers, subtracting each weight passed. With the built-in weights at Manor level 1,
    // roll 9950 leaves 1051 after tier 0 and 51 after tier 1, which is below 100, so the result is
    // tier 2.
    while (tier < 3 && roll >= weights[static_cast<std::size_t>(tier)]) {
        roll -= weights[static_cast<std::size_t>(tier)];
        ++tier;
    }
    return tier;
}

std::vector<int> GameService::SummonMany(int count) {
    if (Authority020) {
        Message("Use the Moon Summoner to summon securely.");
        return {};
    }
    if (count != 1 && count != 10 && count != 20) return {};
    const StatePtr state = S;
    auto& s = *state;
    const auto* summoner = BuildingAt(Building::MoonSummoner);
    if (!summoner || summoner->level <= 0 || s.wallet.size() < kResourceCount ||
        s.wallet[Slot(Resource::Charms)] < count) {
        Message("Requires the Moon Summoner and " + std::to_string(count) + " pact charms.");
        return {};
    }
    // Every tier must offer a creature before anything is granted, so that a pull never falls into an empty pool.
    std::array<std::vector<int>, 4> pools;
    for (int tier = 0; tier < 4; ++tier) {
        // Ids beyond the state's own list are left out, because the grant below indexes that list.
        // If the list is missing, the pools stay empty and the method returns before using it.
        for (const int id : MonsterCatalog::Pool(tier))
            if (s.monsters && id < static_cast<int>(s.monsters->size()))
                pools[static_cast<std::size_t>(tier)].push_back(id);
        if (pools[static_cast<std::size_t>(tier)].empty()) {
            Message("The Moon Summoner has no creatures to call right now.");
            return {};
        }
    }
    std::vector<int> ids;
    for (int n = 0; n < count; ++n) {
        const auto& pool = pools[static_cast<std::size_t>(SummonTier(Draw(MonsterCatalog::TotalWeight)))];
        const int id = pool[static_cast<std::size_t>(Draw(static_cast<int>(pool.size())))];
        ids.push_back(id);
        auto& m = (*s.monsters)[static_cast<std::size_t>(id)];
        // The first pull of a creature marks it owned and adds no copy; a repeat, even within the
        // same batch, adds one.
        if (m.owned)
            m.copies = std::min(m.copies + 1, 1000000);
        else
            m.owned = true;
    }
    s.wallet[Slot(Resource::Charms)] -= count;
    if (count == 1)
        Touch(MonsterCatalog::Definition(ids.front()).name + " answered your summons!");
    else
        Touch(std::to_string(count) + " creatures answered your summons!");
    return ids;
}

int GameService::Summon() {
    const auto ids = SummonMany(1);
    return ids.empty() ? -1 : ids.front();
}

}  // namespace core
