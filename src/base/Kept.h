#pragma once
// A value worked out from some inputs and kept with a copy of them, so that a pass which shows it every frame
// works it out again only when one of its inputs differs from those it was worked out from:
//
//     base::Kept<std::string, int, int> label;
//     ShowText(label.Get(amount, Locale::Revision(), [&] { return Compact(amount); }));
//
// The inputs are the whole of what the work reads, compared by value each time; what cannot be compared cheaply is
// given through something that changes with it (a revision, a shared pointer held here).

#include <optional>
#include <tuple>
#include <utility>

namespace base {

template <class Value, class... Inputs>
class Kept {
public:
    // The value for these inputs: the kept one where they equal the kept inputs, else `work()` kept with them.
    template <class Work>
    const Value& Get(const Inputs&... inputs, Work&& work) {
        if (!value_ || !(kept_ == std::tie(inputs...))) {
            // Cleared first, so that a throwing `work` leaves nothing that a later call could take as current.
            value_.reset();
            kept_ = std::tuple<Inputs...>(inputs...);
            value_.emplace(std::forward<Work>(work)());
        }
        return *value_;
    }
    // Forgets the value, so that the next `Get` works it out whatever its inputs.
    void Forget() { value_.reset(); }

private:
    std::tuple<Inputs...> kept_{};
    std::optional<Value> value_;
};

}  // namespace base
