// The frame of the rules engine: construction, events, the authority hook, payment and the clock advance with
// production over time.

#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"

#include "base/Duration.h"
#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

// Sets up the rules state and provides what the rule methods share: events, the Authority020 hook,
// payment and the clock. A typical command checks its conditions, calls Pay, edits the state and
// ends with Touch, which raises Changed and then the message; Pay itself raises no change event.
// Now starts at the saved time and moves forward in Advance, which also fills the stocks and
// completes building jobs. With the hook set, a command hands over an action instead of editing
// the state.
GameService::GameService(GameState state, GameBalance balance)
    : GameService(std::make_shared<GameState>(std::move(state)), std::move(balance)) {}

GameService::GameService(StatePtr state, GameBalance balance) : S(std::move(state)), Balance(std::move(balance)) {
    if (!S) S = std::make_shared<GameState>();
    // Runs first because the clock below is read from the upgraded state.
    SaveMigration::Upgrade(*S);
    Now = S->savedUtc;
}

void GameService::Touch(const std::string& message) {
    Changed();
    if (!message.empty()) Message(message);
}

bool GameService::Reject(const std::string& message) {
    Message(message);
    return false;
}

TalloryAction020 GameService::Action(std::string kind, int index) {
    TalloryAction020 action;
    action.kind = std::move(kind);
    action.index = index;
    return action;
}

bool GameService::Send(const TalloryAction020& action) {
    const auto hook = Authority020;  // the hook may replace itself
    return hook && hook(action);
}

int GameService::ManorLevel() const {
    const auto* manor = BuildingAt(Building::Manor);
    return manor ? manor->level : 0;
}

const BuildingState* GameService::BuildingAt(int building) const {
    if (building < 0 || building >= static_cast<int>(S->buildings.size())) return nullptr;
    return &S->buildings[static_cast<std::size_t>(building)];
}

bool GameService::CanPay(const Cost& cost) const {
    for (int i = 0; i < 6; ++i) {
        const int part = cost.Get(i);
        const int have = i < static_cast<int>(S->wallet.size()) ? S->wallet[static_cast<std::size_t>(i)] : 0;
        // A negative part is refused, since subtracting it would add supplies. A wallet slot that
        // does not exist counts as 0.
        if (part < 0 || part > have) return false;
    }
    return true;
}

bool GameService::Pay(const Cost& cost) {
    if (CommerceManaged && cost.gems > 0) return Reject("Use the Night Market to spend Moon Stones securely.");
    // CanPay accepts a short wallet when the missing supplies cost nothing, but the loop below
    // writes all six slots, hence the size check. Nothing is taken unless the whole price can be
    // paid.
    if (!CanPay(cost) || S->wallet.size() < 6) return Reject("Not enough supplies: " + Price(cost));
    for (int i = 0; i < 6; ++i) S->wallet[static_cast<std::size_t>(i)] -= cost.Get(i);
    return true;
}

std::string GameService::Price(const Cost& cost) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        if (cost.Get(i) <= 0) continue;
        if (!text.empty()) text += "  /  ";
        text += std::to_string(cost.Get(i)) + " " + std::string(Catalog::ResourceNames[static_cast<std::size_t>(i)]);
    }
    return text;
}

void GameService::Add(int resource, int amount) {
    if (resource < 0 || resource >= kResourceCount || resource >= static_cast<int>(S->wallet.size())) return;
    if (resource == Slot(Resource::Gems) && CommerceManaged) return;
    long long v = std::max(0, amount);
    if (resource <= Slot(Resource::Food) && S->raidDebt.size() == 4) {
        auto& debt = S->raidDebt[static_cast<std::size_t>(resource)];
        // Income settles raid debt before it reaches the wallet: 50 against a debt of 30 clears
        // the debt and adds 20.
        const long long paid = std::min<long long>(v, std::max(0, debt));
        debt -= static_cast<int>(paid);
        v -= paid;
    }
    auto& slot = S->wallet[static_cast<std::size_t>(resource)];
    slot = static_cast<int>(std::min<long long>(Balance.maxWallet, static_cast<long long>(slot) + v));
}

Cost GameService::ScaledCost(const Cost& cost, float scale) {
    const auto scaled = [scale](int part) {
        const float value = std::ceil(static_cast<float>(part) * scale);
        // 2147483520 is the largest float below 2^31, so results from there on become the int
        // maximum. The negated test also catches NaN, which becomes 0. Parts round up: 15 at a
        // scale of 0.9 is 13.5, so 14.
        if (!(value < 2147483520.0f)) return value != value ? 0 : std::numeric_limits<int>::max();
        return static_cast<int>(value);
    };
    return {scaled(cost.coins), scaled(cost.wood),    scaled(cost.stone),
            scaled(cost.food),  scaled(cost.essence), scaled(cost.gems)};
}

// The first match wins, so a second resident with the same role adds nothing to Rate.
int GameService::Worker(int building) const {
    for (int i = 0; i < static_cast<int>(S->residents.size()); ++i) {
        const auto& r = S->residents[static_cast<std::size_t>(i)];
        if (r.recruited && r.role == building) return i;
    }
    return -1;
}

double GameService::Rate(int building) const {
    const auto* b = BuildingAt(building);
    if (!b || b->level == 0 || building >= Building::Count) return 0;
    const auto& def = Catalog::Buildings[static_cast<std::size_t>(building)];
    const int worker = Worker(building);
    double f = 1.0;
    // No worker gives 1, a worker whose own job is this building 2, another worker 1.5. With a
    // rate of 2, level 3, a multiplier of 1 and no research, a matching worker yields 2 * 3 * 2 =
    // 12 per second.
    if (worker >= 0) f = Catalog::Residents[static_cast<std::size_t>(worker)].job == building ? 2.0 : 1.5;
    return def.rate * static_cast<double>(ContentCatalog::Current().productionMultiplier) *
           (1 + static_cast<double>(Research.production) / 100) * b->level * f;
}

void GameService::Advance(double seconds) {
    const StatePtr state = S;
    auto& s = *state;
    const double step = std::isfinite(seconds) ? std::max(0.0, seconds) : 0;  // no time is endless
    const double t = Now + step;
    bool completed = false;
    const int count = std::min(static_cast<int>(s.buildings.size()), Building::Count);
    for (int i = 0; i < count; ++i) {
        auto& b = s.buildings[static_cast<std::size_t>(i)];
        const auto& def = Catalog::Buildings[static_cast<std::size_t>(i)];
        // The cap limits production time, not the clock: after a long absence, jobs still finish
        // by the full step.
        const double c = std::min(Balance.offlineCap, step);
        // Seconds worked at the old level. If the job ends 40 seconds into an uncapped step of
        // 100, 40 run at the old rate and the other 60 are added at the new one after completion.
        const double p = b.target <= 0 ? c : std::min(c, std::max(0.0, b.finish - Now));
        if (def.output < 0)
            b.stock = 0;
        else
            b.stock = std::min(static_cast<double>(Balance.resourceCapacity) * b.level, b.stock + p * Rate(i));
        if (b.target > 0 && t >= b.finish) {
            // Has to precede the second stock update, as Rate and the capacity both read the
            // level.
            b.level = b.target;
            b.target = 0;
            b.finish = 0;
            Message(std::string(def.name) + " complete • Level " + std::to_string(b.level));
            if (def.output >= 0)
                b.stock =
                    std::min(static_cast<double>(Balance.resourceCapacity) * b.level, b.stock + (c - p) * Rate(i));
            completed = true;
        }
    }
    // Moved on after the loop because the time left on a job is measured from the old Now.
    Now = t;
    if (completed) Changed();
}

std::string GameService::DurationText(double seconds) { return base::DurationText(seconds); }

}  // namespace core
