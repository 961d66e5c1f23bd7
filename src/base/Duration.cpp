/*
 * Rounds the time to whole seconds, picks the largest unit that is not zero and writes it with the
 * next one, dropping the rest: 3725 s gives "1h 2m".
 */
#include "base/Duration.h"

#include "base/Format.h"

#include <algorithm>
#include <cmath>

namespace base {
namespace {

std::string Write(const std::string& form, const std::string& english, long long large, long long small) {
    if (auto text = TryFormat(form, large, small)) return std::move(*text);
    return Format(english, large, small);
}

}  // namespace

std::string DurationText(double seconds, const DurationForms& forms) {
    static const DurationForms english;
    // NaN is sorted out first, and 0.2 rounds up to 1.
    const double rounded = std::isnan(seconds) ? 0 : std::max(0.0, std::ceil(seconds));
    // The cap keeps huge or infinite times within the integer's range.
    const long long n = rounded > 9.0e15 ? 9000000000000000LL : static_cast<long long>(rounded);
    const long long days = n / 86400, hours = n % 86400 / 3600, minutes = n % 3600 / 60, secs = n % 60;
    if (days > 0) return Write(forms.days, english.days, days, hours);
    if (hours > 0) return Write(forms.hours, english.hours, hours, minutes);
    if (minutes > 0) return Write(forms.minutes, english.minutes, minutes, secs);
    return Write(forms.seconds, english.seconds, secs, 0);
}

}  // namespace base
