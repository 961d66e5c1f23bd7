// The guide's lessons played through a line to the server that loses replies and delivers requests twice: the game
// still gets through them without a logged error, no settlement action is applied twice, and every action the
// game sent is applied in the end.

#include "GuideSteps.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "core/TalloryAction020.h"
#include "online/Request.h"
#include "online/settlement/AuthorityClient020.h"
#include "protocol/Tallory.h"
#include "server/GameServer.h"
#include "server/HttpServer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace {

using playtest::Player;

// Between the game and its server: a share of the replies is lost after the server acted (the game hears a bad
// gateway), and a share of the requests reaches the server twice in a row.
class FaultyLine {
public:
    FaultyLine(server::GameServer& game, unsigned seed)
        : game_(game), random_(seed), http_({.threads = 4}, [this](const server::HttpRequest& r) { return Pass(r); }) {}

    std::string Api() const { return http_.Origin() + "/quillmoor/api"; }
    void Faults(bool on) {
        const std::lock_guard lock(mutex_);
        faults_ = on;
    }

    int lost = 0, repeated = 0;
    std::string doubled;                  // the first action seen applied twice
    std::map<std::string, bool> actions;  // every settlement action's nonce: answered by the server or not

private:
    server::HttpReply Pass(const server::HttpRequest& request) {
        const std::lock_guard lock(mutex_);  // one exchange at a time, so a repeat follows its original at once
        const int roll = faults_ ? std::uniform_int_distribution<int>(0, 99)(random_) : 99;
        server::HttpReply reply = Deliver(request);
        if (roll < 12) {
            ++repeated;
            const server::HttpReply again = Deliver(request);
            if (Action(request) && Revision(reply) > 0 && Revision(again) != Revision(reply) && doubled.empty())
                doubled = request.body;
            reply = again;
        }
        if (roll >= 12 && roll < 30) {
            ++lost;
            return {502, ""};
        }
        return reply;
    }

    server::HttpReply Deliver(const server::HttpRequest& request) {
        server::HttpReply reply = game_.Handle(request);
        if (Action(request))
            if (const auto action = base::TryFromJson<core::TalloryAction020>(request.body))
                actions[action->nonce] = actions[action->nonce] || (reply.status > 0 && reply.status < 500);
        return reply;
    }

    static bool Action(const server::HttpRequest& request) { return request.path.ends_with("/tallory/action"); }
    static int Revision(const server::HttpReply& reply) {
        const auto envelope = base::TryFromJson<protocol::TalloryEnvelope020>(reply.body);
        return envelope && envelope->tallory ? envelope->tallory->revision : 0;
    }

    server::GameServer& game_;
    std::mutex mutex_;
    std::mt19937 random_;
    bool faults_ = false;
    server::HttpServer http_;
};

unsigned Seed() {
    if (const char* chosen = std::getenv("QUILLMOOR_RANDOM_SEED"); chosen && *chosen)
        return static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
    return std::random_device{}();
}

}  // namespace

TEST(FaultyReplies, TheGuideIsFollowedThroughLostAndRepeatedRepliesWithEveryActionAppliedOnce) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-faulty-" + base::NewGuid());
    base::files::MakeFolders(folder);
    setenv("QUILLMOOR_DATA", folder.c_str(), 1);
    setenv("QUILLMOOR_CREDENTIALS", "file", 1);
    unsetenv("QUILLMOOR_SERVER");
    const unsigned seed = Seed();

    const std::string failure = playtest::InOwnProcess([seed] {
        Player p;
        if (!p.Game().LocalServer()) p.Fail("the local server starting");
        FaultyLine line(*p.Game().LocalServer(), seed);
        online::Requests().endpoint = [api = line.Api()] { return api; };
        playtest::FoundRivalGuild(p);
        p.SignUp("Wisp", "wisp@example.org", playtest::kPassword);
        line.Faults(true);
        playtest::FollowGuide(p);
        line.Faults(false);

        const auto* sync = p.Game().Find<online::AuthorityClient020>();
        const auto journal = p.Game().Saves->Sibling(online::AuthorityClient020::kPendingSuffix);
        p.Until([&] { return !sync->Busy && !std::filesystem::exists(journal); }, "the journal of actions emptying", 60);
        if (!line.doubled.empty()) p.Fail("every repeated action being applied once (twice: " + line.doubled + ")");
        for (const auto& [nonce, applied] : line.actions)
            if (!applied) p.Fail("the action " + nonce + " being answered after its lost replies");
        if (line.lost == 0 || line.repeated == 0) p.Fail("the line losing and repeating replies");
        if (!p.Errors().empty()) p.Fail("the lessons without a logged error (" + p.Errors().front() + ")");
    });
    EXPECT_EQ(failure, "") << "seed " << seed << " (set QUILLMOOR_RANDOM_SEED to replay it)";
    base::files::DeleteTree(folder);
}
