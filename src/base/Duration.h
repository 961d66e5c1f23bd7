#pragma once
// Remaining times written in their two largest units ("2d 3h", "1h 5m", "10m 0s", "45s"). The words of the units
// come from the caller, so the interface can write them in its language while the rules and the server keep the
// short English forms.

#include <string>

namespace base {

// How a remaining time is written: each form is a composite pattern whose "{0}" takes the count of its largest unit
// and "{1}" that of the next one.
struct DurationForms {
    std::string days = "{0}d {1}h";
    std::string hours = "{0}h {1}m";
    std::string minutes = "{0}m {1}s";
    std::string seconds = "{0}s";
};

// A started second counts whole; a negative or missing time is zero seconds. A form that does not fit its counts
// falls back on the English one.
std::string DurationText(double seconds, const DurationForms& forms = {});

}  // namespace base
