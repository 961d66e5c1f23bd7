#pragma once
// What depends on the platform the game runs on: where the game server's API lives, whether this is a browser
// build, the device's name, and copying text to the clipboard. The API base comes from `QUILLMOOR_SERVER` when it
// is set, else from the origin of the local server that the root starts in its own process.

#include <string>
#include <string_view>

namespace online {

class BrowserPlatform {
public:
    static constexpr std::string_view kApiPath = "/quillmoor/api";

    // Never a browser build here.
    static bool Active() { return false; }
    // The API base: an origin followed by "/quillmoor/api", no trailing slash; empty while no server is known.
    static std::string Endpoint();
    // The origin the API base is built on: `QUILLMOOR_SERVER`, else the local server's.
    static std::string Origin();
    // The root sets the local server's origin once it listens; "" forgets it.
    static void SetLocalOrigin(std::string origin);
    static std::string DeviceName();
    // Puts the text on the clipboard; the target names no field on this platform.
    static void CopyText(std::string_view target, std::string_view text);
    // A Google sign-in answer arrived; nothing to tidy on this platform.
    static void EndGoogle() {}
};

}  // namespace online
