#pragma once
// A game server on a fresh data folder, answering over real loopback HTTP, with helpers for the account paths.

#include "LoopbackClient.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "protocol/Account.h"
#include "server/GameServer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

using protocol::ChatReply;
using protocol::ChatRequest;

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-server-" + base::NewGuid());
        Start();
    }
    void TearDown() override {
        game.reset();
        base::files::DeleteTree(folder);
    }
    void Start() {
        game = std::make_unique<server::GameServer>(folder);
        game->Listen({});
        api = game->Origin() + "/quillmoor/api";
    }
    testing_support::LoopbackReply Post(const std::string& path, const ChatRequest& request,
                                        const std::string& token = {}) {
        const std::string body = base::ToJson(request);
        return Fetch(api + path, &body, token);
    }
    testing_support::LoopbackReply Get(const std::string& path, const std::string& token) {
        return Fetch(api + path, nullptr, token);
    }
    // Each player signs up from an address of their own, as players do, so that a test may make more accounts than
    // one address is allowed.
    ChatReply Register(const std::string& name, const std::string& email) {
        server::HttpRequest request{.method = "POST", .path = std::string(server::kApiBase) + "/auth/register"};
        request.body = base::ToJson(ChatRequest{.name = name, .email = email, .password = "moonlit-pass"});
        request.peer = "192.0.2." + std::to_string(1 + registered++ % 250);
        const auto reply = game->Handle(request);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return base::FromJson<ChatReply>(reply.body);
    }
    // A signed-up player, and any record posted as that player.
    struct Player {
        int id = 0;
        std::string token;
    };
    Player Join(const std::string& name) {
        const auto reply = Register(name, name + "@example.org");
        return {reply.profile->id, reply.token};
    }
    template <class Body>
    testing_support::LoopbackReply Send(const std::string& path, const Body& body, const Player& player) {
        const std::string json = base::ToJson(body);
        return Fetch(api + path, &json, player.token);
    }

    std::filesystem::path folder;
    std::unique_ptr<server::GameServer> game;
    std::string api;
    int registered = 0;
};

}  // namespace testing_support
