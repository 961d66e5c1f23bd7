// Speed-ups and finishing with Moon Stones, for the running jobs that the server keeps: constructions of the
// settlement, research, and the training and healing of sentinels. A building's, a hut's and the infirmary's
// timer is named by its building id, a research timer by its job id.

#include "core/GameService.h"
#include "server/commerce/Commerce.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace server::commerce {
namespace {

// The most speed-ups that one call can spend. It also keeps the count in Speedup within the range
// of int.
constexpr int kMaxItems = 1000;
namespace Building = core::Building;

// The training job of hut building 13-16 or the infirmary's (17) healing job; null for any other or none.
template <class S>
auto* SentinelJob(S& s, const std::string& kind, int building) {
    auto& book = s.sentinels;
    // The decltype follows the constness of the session, so TimersPart gets a read-only pointer
    // and FinishOf a writable one, and the returns all share one type.
    decltype(&*book.healing) none = nullptr;
    if (kind == "training" && building >= Building::LanternHut && building <= Building::CrownHut) {
        const auto hut = static_cast<std::size_t>(building - Building::LanternHut);
        return hut < book.huts.size() && book.huts[hut].training ? &*book.huts[hut].training : none;
    }
    if (kind == "healing" && building == Building::Infirmary) return book.healing ? &*book.healing : none;
    return none;
}

int LevelOf(const core::GameState& state, int building) {
    const auto at = static_cast<std::size_t>(building);
    return at < state.buildings.size() ? state.buildings[at].level : 0;
}

// The finish time of a running job, found by kind and timer id; null when it does not run.
double* FinishOf(Session& s, const std::string& kind, const std::string& id) {
    // The whole text must be a number: "12" passes, while "12x", an empty text and a negative
    // number give null.
    int number = -1;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), number);
    if (error != std::errc() || end != id.data() + id.size() || number < 0) return nullptr;
    if (kind == "building") {
        if (number >= static_cast<int>(s.state.buildings.size())) return nullptr;
        auto& b = s.state.buildings[static_cast<std::size_t>(number)];
        // A finish time that has passed counts as no longer running, even while the target is
        // still set.
        return b.target > 0 && b.finish > s.now ? &b.finish : nullptr;
    }
    if (kind == "research") {
        for (auto& job : s.record.jobs)
            if (job.id == number && job.finish > s.now) return &job.finish;
        return nullptr;
    }
    auto* job = SentinelJob(s, kind, number);
    if (!job || job->finish <= s.now) return nullptr;
    // Marked before the change itself, because the callers get a writable pointer and move the
    // time through it.
    s.sentinelsChanged = true;
    return &job->finish;
}

// The reference points into the session's own data, so writing to it changes the job. Adding or
// removing jobs while it is held could leave it dangling.
double& RunningJob(Session& s, const protocol::CommerceAction& a) {
    static constexpr std::string_view kKinds[] = {"building", "research", "training", "healing"};
    if (std::find(std::begin(kKinds), std::end(kKinds), a.kind) == std::end(kKinds))
        throw ApiError(400, "That is not a kind of job.");
    double* finish = FinishOf(s, a.kind, a.target);
    if (!finish) throw ApiError(404, "That job is no longer running.");
    return *finish;
}

}  // namespace

// Each id has the form that FinishOf reads back: the building's index, or the job id for research.
// Jobs whose time has passed are left out, by the same test as there.
std::vector<protocol::ShopTimer> TimersPart(const Session& s) {
    std::vector<protocol::ShopTimer> timers;
    for (std::size_t i = 0; i < s.state.buildings.size(); ++i) {
        const auto& b = s.state.buildings[i];
        if (b.target <= 0 || b.finish <= s.now) continue;
        timers.push_back({.kind = "building",
                          .id = std::to_string(i),
                          .building = static_cast<int>(i),
                          .level = b.target,
                          .moon = FinishPrice(b.finish - s.now, s.catalogue.secondsPerMoon),
                          .finish = b.finish});
    }
    for (const auto& job : s.record.jobs) {
        if (job.finish <= s.now) continue;
        timers.push_back({.kind = "research",
                          .id = std::to_string(job.id),
                          .building = core::Building::Observatory,
                          .level = 0,
                          .moon = FinishPrice(job.finish - s.now, s.catalogue.secondsPerMoon),
                          .finish = job.finish});
    }
    const auto sentinel = [&](const char* kind, int building) {
        const auto* job = SentinelJob(s, kind, building);
        if (!job || job->finish <= s.now) return;
        timers.push_back({.kind = kind,
                          .id = std::to_string(building),
                          .building = building,
                          .level = LevelOf(s.state, building),
                          .moon = FinishPrice(job->finish - s.now, s.catalogue.secondsPerMoon),
                          .finish = job->finish});
    };
    for (int building = Building::LanternHut; building <= Building::CrownHut; ++building) sentinel("training", building);
    sentinel("healing", Building::Infirmary);
    return timers;
}

void Speedup(Session& s, const protocol::CommerceAction& a) {
    const auto* item = s.catalogue.Item(a.item);
    if (!item || item->seconds <= 0 || item->timer == "shield") throw ApiError(400, "That item is not a speed-up.");
    if (item->timer != a.kind) throw ApiError(400, "That speed-up is for another kind of job.");
    double& finish = RunningJob(s, a);
    const double remaining = finish - s.now;
    // With 1000 seconds left and a 300-second item, 3.33 rounds up to 4, so a fifth item is
    // refused. RunningJob returns running jobs only, so the time left is above zero and at least
    // one item is useful.
    const int useful = static_cast<int>(std::min<double>(kMaxItems, std::ceil(remaining / item->seconds)));
    // A player who owns none has an upper limit of 0, so any count is refused. The max in the
    // message keeps it from reading "between 1 and 0".
    if (a.count < 1 || a.count > std::min(useful, s.Owned(item->id)))
        throw ApiError(400, "Choose between 1 and " + std::to_string(std::max(1, std::min(useful, s.Owned(item->id)))) +
                                " speed-ups for this job.");
    s.TakeItem(item->id, a.count);
    // The last item may overshoot: four of 300 seconds take 1200 from 1000, and the max stops the
    // finish at the present.
    finish = std::max(s.now, finish - static_cast<double>(a.count) * item->seconds);
}

void Finish(Session& s, const protocol::CommerceAction& a) {
    double& finish = RunningJob(s, a);
    // The price is worked out anew from the time left, and the quote is the most that the player
    // accepts. Against a price of 10, a quote of 8 is refused and a quote of 12 pays 10.
    const int price = FinishPrice(finish - s.now, s.catalogue.secondsPerMoon);
    if (a.quote < price) throw ApiError(409, "The price has changed. Look at the job again.");
    s.PayMoon(price);
    // Payment comes first, so if PayMoon throws, the job keeps its finish time. From here on the
    // job counts as over, since FinishOf and TimersPart want a finish later than now.
    finish = s.now;
}

}  // namespace server::commerce
