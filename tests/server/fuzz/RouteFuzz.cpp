// Any request to any route of the game server, signed in or not, is answered with a success or a readable refusal,
// never a server error, and leaves the server answering. The first byte picks the route, the second whether the
// request carries a valid token and whether the rest is a body or query arguments.

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "protocol/Account.h"
#include "server/GameServer.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path folder = fs::temp_directory_path() / ("quillmoor-route-fuzz-" + std::to_string(::getpid()));
    std::unique_ptr<server::GameServer> game;
    std::vector<std::pair<std::string, std::string>> routes;
    std::string token;

    Fixture() {
        fs::remove_all(folder);
        game = std::make_unique<server::GameServer>(folder);
        routes = game->Routes().Routes();
        server::HttpRequest signUp{.method = "POST", .path = std::string(server::kApiBase) + "/auth/register"};
        signUp.body = base::ToJson(protocol::ChatRequest{
            .name = "Fuzzing Keeper", .email = "fuzz@example.com", .password = "moonlit-pass"});
        const auto reply = game->Handle(signUp);
        token = base::FromJson<protocol::ChatReply>(reply.body).token;
        if (token.empty()) Fail("no account to fuzz with");
    }
    ~Fixture() {
        game.reset();
        fs::remove_all(folder);
    }
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "route fuzz: %s\n", what);
        std::abort();
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// "a=b&c=d" from the rest of the input, split at '&' and the first '='.
void ReadQuery(std::string_view text, std::map<std::string, std::string>& query) {
    while (!text.empty()) {
        const auto end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        const auto equals = pair.find('=');
        query[std::string(pair.substr(0, equals))] =
            equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    Fixture& fixture = Shared();
    const auto& [method, path] = fixture.routes[data[0] % fixture.routes.size()];
    server::HttpRequest request{.method = method, .path = std::string(server::kApiBase) + path};
    if (data[1] & 1) request.headers["authorization"] = "Bearer " + fixture.token;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    if (data[1] & 2) ReadQuery(rest, request.query);
    else request.body = std::string(rest);
    const server::HttpReply reply = fixture.game->Handle(request);
    if (reply.status >= 500) {
        std::fprintf(stderr, "%s %s answered %d: %s\n", method.c_str(), path.c_str(), reply.status, reply.body.c_str());
        Fixture::Fail("a server error");
    }
    return 0;
}
