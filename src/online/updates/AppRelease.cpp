/*
 * Decides whether a release description may be used: its numbers, version text, hash format and
 * download address must all pass. Valid checks the fields and leaves the address to
 * ValidPackageUrl, which splits it into host and path by hand. Host and scheme are compared
 * without regard to case, the path exactly.
 */
#include "online/updates/AppRelease.h"

#include "base/Utf8.h"

#include <algorithm>
#include <cctype>

namespace online {

namespace {

// The cast matters: a negative char passed to isxdigit is undefined behaviour.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Letters, digits and the few marks a path or host name needs; anything else (spaces, controls, backslashes,
// percent escapes) is refused rather than interpreted.
bool PlainUrlText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '/' || c == ':' || c == '@' ||
               c == '?' || c == '#' || c == '=' || c == '&' || c == '+' || c == '~';
    });
}

}  // namespace

bool AppRelease::ValidPackageUrl(std::string_view url, std::string_view releaseHost) {
    constexpr std::string_view kScheme = "https://";
    // An address shorter than the scheme fails the comparison, so the substr after it cannot go
    // out of range.
    if (releaseHost.empty() || !PlainUrlText(url) || Lower(url.substr(0, kScheme.size())) != kScheme) return false;
    const std::string_view rest = url.substr(kScheme.size());
    const std::size_t pathStart = rest.find_first_of("/?#");
    if (pathStart == std::string_view::npos || rest[pathStart] != '/') return false;
    std::string_view authority = rest.substr(0, pathStart);
    const std::string_view path = rest.substr(pathStart);
    if (authority.find('@') != std::string_view::npos) return false;  // user information
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        if (authority.substr(colon + 1) != "443") return false;  // only the scheme's own port
        authority = authority.substr(0, colon);
    }
    if (Lower(authority) != Lower(releaseHost)) return false;
    if (path.find_first_of("?#") != std::string_view::npos) return false;  // a query or a fragment
    if (path.find("/../") != std::string_view::npos || path.find("/./") != std::string_view::npos) return false;
    // The 4 is the length of ".apk": at least one character must stand between the prefix and the
    // ending, so the prefix followed directly by ".apk" fails.
    return path.starts_with(kPackagePathStart) && path.size() > kPackagePathStart.size() + 4 &&
           path.ends_with(".apk");
}

bool AppRelease::Valid(const AppRelease* release, std::string_view releaseHost) {
    if (!release || release->versionCode <= 0 || release->bytes < 1 || release->bytes > kMaxBytes) return false;
    // The limit counts UTF-16 units, so a character outside the basic plane, such as an emoji,
    // counts as two.
    if (!release->version || base::utf8::Utf16Length(*release->version) > kMaxVersionLength) return false;
    if (release->sha256.size() != 64 || !std::all_of(release->sha256.begin(), release->sha256.end(), IsHexDigit))
        return false;
    return ValidPackageUrl(release->apkUrl, releaseHost);
}

}  // namespace online
