/*
 * Keeps a sorted queue of use times for each caller and counts how many fall within each window.
 * Take records the time at once; the Use it returns calls Return when it is destroyed or
 * overwritten without Keep. Take and Return lock the mutex themselves, while Sweep relies on its
 * caller holding it. A Use points back to its Allowance, which must outlive it.
 */
#include "server/Allowance.h"

#include <algorithm>
#include <iterator>

namespace server {

Allowance::Use::Use(Use&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)),
      caller_(std::move(other.caller_)),
      at_(other.at_),
      kept_(other.kept_) {}

Allowance::Use& Allowance::Use::operator=(Use&& other) noexcept {
    if (this != &other) {
        // The use held so far is handed back before its caller and time are overwritten.
        if (owner_ && !kept_) owner_->Return(caller_, at_);
        owner_ = std::exchange(other.owner_, nullptr);
        caller_ = std::move(other.caller_);
        at_ = other.at_;
        kept_ = other.kept_;
    }
    return *this;
}

Allowance::Use::~Use() {
    if (owner_ && !kept_) owner_->Return(caller_, at_);
}

Allowance::Allowance(std::initializer_list<Window> windows) : windows_(windows) {
    for (const auto& window : windows_) longest_ = std::max(longest_, window.seconds);
}

void Allowance::Sweep(double now) const {
    // Callers who have gone quiet are forgotten, a longest window at a time, so that the map holds the recent ones.
    if (now < nextSweep_) return;
    nextSweep_ = now + longest_;
    for (auto entry = uses_.begin(); entry != uses_.end();)
        entry = entry->second.empty() || entry->second.back() <= now - longest_ ? uses_.erase(entry) : std::next(entry);
}

Allowance::Use Allowance::Take(const std::string& caller, double now) const {
    const std::lock_guard lock(mutex_);
    Sweep(now);
    // Taken after Sweep, which might erase this very entry.
    auto& times = uses_[caller];
    while (!times.empty() && times.front() <= now - longest_) times.pop_front();
    for (const auto& window : windows_) {
        // With 3 uses per 10 seconds at 100, times 91, 95 and 99 refuse the call, while one at
        // exactly 90 no longer counts.
        const auto within = std::upper_bound(times.begin(), times.end(), now - window.seconds);
        if (std::distance(within, times.end()) >= window.uses) return {};
    }
    // A clock that a test sets may step back: the times stay in order all the same.
    const double at = times.empty() ? now : std::max(now, times.back());
    times.push_back(at);
    return {this, caller, at};
}

void Allowance::Return(const std::string& caller, double at) const {
    const std::lock_guard lock(mutex_);
    const auto entry = uses_.find(caller);
    if (entry == uses_.end()) return;
    auto& times = entry->second;
    const auto use = std::find(times.rbegin(), times.rend(), at);
    // A reverse iterator's base lies one element further on, hence the step before converting.
    if (use != times.rend()) times.erase(std::next(use).base());
}

}  // namespace server
