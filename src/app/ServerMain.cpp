// quillmoor-server: the game server on its own, for several players on one realm.

#include "base/Log.h"
#include "core/Balance.h"
#include "server/GameServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The defaults are written out by hand here, so the port must be kept equal to the one main sets
// before parsing.
constexpr const char* kHelp = R"(Usage: quillmoor-server [--listen HOST:PORT] [--data DIR] [options]

Runs the Quillmoor Tallory game server.

  --listen HOST:PORT   address to answer on (default 127.0.0.1:8417). Any address but
                       loopback needs --certificate and --key (HTTPS only).
  --data DIR           folder of the server's database (default: the game's data folder,
                       $QUILLMOOR_DATA or $XDG_DATA_HOME/quillmoor, subfolder "server")
  --certificate FILE   PEM certificate chain for HTTPS
  --key FILE           PEM private key for HTTPS
  --threads N          worker threads (default 32)
  --event-window START,END
                       run the Halloween event from START to END (dates YYYY-MM-DD, UTC,
                       END included) instead of each year from October 1 to November 3
  --grant-admin EMAIL  give that account the administrator role, then exit
  --help               this text

The game's own embedded server uses the same data folder layout, so --grant-admin works on
it too (stop the game first). SIGTERM or Ctrl+C stops the server cleanly.
)";

// The signal handlers do nothing but set this flag, since little else is allowed inside a handler;
// main's waiting loop reads it.
volatile std::sig_atomic_t stopRequested = 0;

// The first variable that is set and not empty wins. QUILLMOOR_DATA=/srv/q gives /srv/q/server,
// while XDG_DATA_HOME=/x gives /x/quillmoor/server. Without HOME the path is relative to the
// working directory.
std::filesystem::path DefaultData() {
    if (const char* data = std::getenv("QUILLMOOR_DATA"); data && *data) return std::filesystem::path(data) / "server";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quillmoor" / "server";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local/share/quillmoor/server";
}

// Binary mode hands the bytes over unchanged; a file that cannot be opened ends the program
// through main's handler.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The balance the game ships ("GameBalance" beside the program), so that prices and times agree with the game's;
// the built-in defaults without it.
core::GameBalance Balance(const char* program) {
    const auto file = std::filesystem::absolute(program).parent_path() / "resources" / "GameBalance.json";
    std::ifstream in(file);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return core::GameBalance::Parse(text.str());
}

}  // namespace

// Exit status 0 means help was shown, a role was granted or the server was stopped by a signal;
// every exception caught below gives 1.
int main(int argc, char** argv) {
    server::ListenOptions listen;
    listen.port = 8417;
    std::filesystem::path data = DefaultData();
    std::string certificate, key, grant, window;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Moves the loop's own index on, so the value is not read as a switch afterwards.
            // Whatever follows is taken, even text that starts with dashes.
            const auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--help" || arg == "-h") {
                std::fputs(kHelp, stdout);
                return 0;
            } else if (arg == "--listen") {
                const std::string value = next();
                // Splitting at the last colon leaves the colons of an IPv6 host alone:
                // "[::1]:8417" gives host "[::1]" and port 8417.
                const auto colon = value.rfind(':');
                if (colon == std::string::npos) throw std::runtime_error("--listen needs HOST:PORT");
                listen.host = value.substr(0, colon);
                listen.port = static_cast<std::uint16_t>(std::stoi(value.substr(colon + 1)));
            } else if (arg == "--data") {
                data = next();
            } else if (arg == "--certificate") {
                certificate = next();
            } else if (arg == "--key") {
                key = next();
            } else if (arg == "--threads") {
                listen.threads = static_cast<unsigned>(std::stoi(next()));
            } else if (arg == "--event-window") {
                window = next();
            } else if (arg == "--grant-admin") {
                grant = next();
            } else {
                throw std::runtime_error("unknown switch " + arg + " (see --help)");
            }
        }
        // Built only after every switch has been read, so a mistyped switch ends the program
        // before the data folder is touched.
        server::GameServer game(data, Balance(argv[0]));
        // Set before Listen, so that the first request already meets the chosen window.
        if (!window.empty()) game.SetEventWindow(server::EventWindow::Parse(window));
        if (!grant.empty()) {
            // This branch returns before Listen, so granting a role never opens the port.
            if (!game.AccountBook().GrantAdmin(grant)) {
                std::fprintf(stderr, "No account with the e-mail %s in %s\n", grant.c_str(), data.c_str());
                return 1;
            }
            std::printf("%s is now an administrator.\n", grant.c_str());
            return 0;
        }
        // Read before listening, so an unreadable certificate or key stops the start instead of
        // leaving a server without it.
        if (!certificate.empty()) listen.certificatePem = ReadFile(certificate);
        if (!key.empty()) listen.keyPem = ReadFile(key);
        // Installed before Listen: a signal that arrives during the start is remembered in the
        // flag and ends the loop below at its first check, rather than killing the process midway.
        std::signal(SIGTERM, [](int) { stopRequested = 1; });
        std::signal(SIGINT, [](int) { stopRequested = 1; });
        game.Listen(listen);
        base::LogInfo("Quillmoor server answering at {}/quillmoor/api, data in {}", game.Origin(), data.string());
        while (!stopRequested) pause();
        base::Log::Info("Stopping.");
        // Stopping happens here on the main thread, because a signal handler could not do this
        // work.
        game.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmoor-server: %s\n", e.what());
        return 1;
    }
}
