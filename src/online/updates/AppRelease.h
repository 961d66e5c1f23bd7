#pragma once
// The release feed's record: the newest package the maker offers. The same JSON is kept in the stored settings
// while its download is pending.

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online {

struct AppRelease {
    int versionCode = 0;
    std::optional<std::string> version;  // the version name shown to the player; absent is refused
    std::string apkUrl;
    std::string sha256;  // of the package file, either letter case
    std::string notes;
    std::int64_t bytes = 0;  // the package file's exact size
    JSON_FIELDS(versionCode, version, apkUrl, sha256, notes, bytes);
    bool operator==(const AppRelease&) const = default;

    static constexpr std::int64_t kMaxBytes = 499999999;
    static constexpr std::size_t kMaxVersionLength = 39;
    static constexpr std::string_view kPackagePathStart = "/quillmoor/QuillmoorTallory-";

    // Every rule of the feed: a positive version code, a size within bounds, a short version name, a 64-digit
    // digest, and a package address on the release host over HTTPS with nothing but the package's path.
    static bool Valid(const AppRelease* release, std::string_view releaseHost);
    // The address rule alone.
    static bool ValidPackageUrl(std::string_view url, std::string_view releaseHost);
};

}  // namespace online
