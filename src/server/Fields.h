#pragma once
// Small helpers for reading the fields of requests.

#include "base/Utf8.h"

#include <string>
#include <string_view>

namespace server {

// The text without white space at either end.
inline std::string Trimmed(std::string_view text) { return std::string(base::utf8::Trim(text)); }

// A length as players count it (UTF-16 units).
inline std::size_t Length(std::string_view text) { return base::utf8::Utf16Length(text); }

}  // namespace server
