/*
 * Builds the API base in two steps, with Origin choosing and trimming the server's origin and
 * Endpoint appending the API path to it.
 */
#include "online/platform/BrowserPlatform.h"

#include "engine/platform/Clipboard.h"

#include <cstdlib>

namespace online {

namespace {

std::string& LocalOrigin() {
    static std::string origin;
    return origin;
}

std::string WithoutTrailingSlashes(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::string BrowserPlatform::Origin() {
    // A variable that is set but empty counts as unset and falls through to the local origin.
    if (const char* server = std::getenv("QUILLMOOR_SERVER"); server && *server) {
        // Slashes go first, or the path test would miss "host/quillmoor/api/"; that value becomes
        // "host", and Endpoint can append the path without doubling it.
        std::string origin = WithoutTrailingSlashes(server);
        // An origin given with the API path already is taken as it is.
        if (origin.ends_with(kApiPath)) origin.resize(origin.size() - kApiPath.size());
        return origin;
    }
    return LocalOrigin();
}

std::string BrowserPlatform::Endpoint() {
    const std::string origin = Origin();
    return origin.empty() ? std::string() : origin + std::string(kApiPath);
}

void BrowserPlatform::SetLocalOrigin(std::string origin) { LocalOrigin() = WithoutTrailingSlashes(std::move(origin)); }

std::string BrowserPlatform::DeviceName() { return "desktop"; }

void BrowserPlatform::CopyText(std::string_view target, std::string_view text) {
    (void)target;
    engine::Clipboard::SetText(text);
}

}  // namespace online
