#pragma once
// How often one caller may do one thing: at most so many times within any window of so many seconds, for each of a
// few windows (a short one against bursts, a long one against a steady stream). Each caller (an account, an address)
// keeps the times of its recent uses in memory. A use beyond a window's share is refused and not counted, so that a
// caller who keeps trying does not lengthen its own wait, and a call that ends up storing nothing (a refusal further
// on, a repeated nonce) hands its use back. A restart forgets every use, which suits limits of seconds and minutes.

#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// What a caller who has used its share is told (429).
inline constexpr std::string_view kTooManyMessages =
    "You are sending messages too quickly. Wait a moment and try again.";
inline constexpr std::string_view kTooOften = "You are doing this too often. Wait a few minutes and try again.";

class Allowance {
public:
    struct Window {
        int uses = 0;
        double seconds = 0;
    };

    // One use taken for a call. It is handed back when it goes out of scope unless the call kept it; an empty one
    // means the caller has used its share.
    class Use {
    public:
        Use() = default;
        Use(Use&& other) noexcept;
        Use& operator=(Use&& other) noexcept;
        ~Use();
        explicit operator bool() const { return owner_ != nullptr; }
        // The call stored what it was counted for.
        void Keep() { kept_ = true; }

    private:
        friend class Allowance;
        Use(const Allowance* owner, std::string caller, double at)
            : owner_(owner), caller_(std::move(caller)), at_(at) {}
        const Allowance* owner_ = nullptr;
        std::string caller_;
        double at_ = 0;
        bool kept_ = false;
    };

    Allowance(std::initializer_list<Window> windows);

    // Counts a use by `caller` at `now`; empty, and counting nothing, while `caller` has used its share of a window.
    [[nodiscard]] Use Take(const std::string& caller, double now) const;
    [[nodiscard]] Use Take(int account, double now) const { return Take(std::to_string(account), now); }

private:
    void Return(const std::string& caller, double at) const;
    void Sweep(double now) const;

    std::vector<Window> windows_;
    double longest_ = 0;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::deque<double>> uses_;  // by caller, its uses within the longest window
    mutable double nextSweep_ = 0;
};

}  // namespace server
