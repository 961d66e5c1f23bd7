// The server killed at a random moment keeps every acknowledged action exactly once: settlement actions, counted
// by the revision, and chat messages, each of which appears once.

#include "LoopbackClient.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "core/TalloryAction020.h"
#include "protocol/Account.h"
#include "protocol/Tallory.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

using testing_support::Fetch;

// A loopback port that nothing listens on now, chosen by the kernel so parallel tests do not meet on one.
int FreePort() {
    // The port field stays 0 from the value initialisation, which asks bind for any free port. The
    // probe is closed before returning, so the server can bind the number itself.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname reads this as the room available and writes back the size it used, so it must be
    // set beforehand.
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Owns one server as a child process. The constructor returns once the server answers or the wait
// runs out, so callers check Up before sending, and the destructor kills whatever still runs.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& data, int port) : port_(port) {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string listen = "127.0.0.1:" + std::to_string(port);
            freopen("/dev/null", "w", stderr);
            execl(QUILLMOOR_SERVER_PROGRAM, "quillmoor-server", "--listen", listen.c_str(), "--data", data.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running exit handlers
            // copied from the test process, and keeps it from going on as a second test run.
            _exit(127);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // up_ holds the outcome of the latest poll, so it stays false if 60 seconds pass without a
        // 200.
        while (!(up_ = Fetch(Api() + "/time").status == 200) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool Up() const { return up_; }
    ~ServerProcess() { Kill(); }
    void Kill() {
        // A second call finds 0 and does nothing. A failed fork leaves -1, and passing 0 or -1 to
        // kill would signal a whole group of processes instead of one.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // Waits until the process is really gone, so the next one can take over the same port and
        // data folder.
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    std::string Api() const { return "http://127.0.0.1:" + std::to_string(port_) + "/quillmoor/api"; }

private:
    int port_;
    pid_t pid_ = 0;
    bool up_ = false;
};

TEST(ServerCrash, EveryAcknowledgedActionIsKeptExactlyOnce) {
    const auto data = std::filesystem::temp_directory_path() / ("quillmoor-crash-" + base::NewGuid());
    const int port = FreePort();
    std::mt19937 random(std::random_device{}());
    // Filled in the first round only. Later rounds sign in with the same token, so the account has
    // to survive the kills as well.
    std::string token;
    std::vector<std::string> acknowledged;
    std::set<std::string> said, sent;  // messages acknowledged, and all that were sent
    for (int round = 0; round < 3; ++round) {
        ServerProcess server(data, port);
        ASSERT_TRUE(server.Up()) << "the server did not start on port " << port;
        if (token.empty()) {
            const std::string body = base::ToJson(
                protocol::ChatRequest{.name = "Mira", .email = "mira@example.org", .password = "moonlit-pass"});
            const auto reply = Fetch(server.Api() + "/auth/register", &body);
            ASSERT_EQ(reply.status, 200) << reply.body;
            token = base::FromJson<protocol::ChatReply>(reply.body).token;
        }
        // The kill falls at a random moment after the round's second answer, however slow the machine is.
        std::atomic<bool> killed = false;
        std::atomic<int> answered = 0;
        // The delay is drawn here, on the test's thread, so the generator is not shared. The other
        // captures are references, hence the join before the round ends.
        std::thread killer([&, delay = std::uniform_int_distribution<int>(0, 300)(random)] {
            // Gives up after about 60 seconds of waiting, so a server that stops answering is
            // still killed and the round ends.
            for (int waited = 0; answered < 2 && waited < 60000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            // Set before the kill so that no new request starts afterwards; at most the one
            // already under way goes unanswered.
            killed = true;
            server.Kill();
        });
        while (!killed) {
            // While all actions succeed this gives one message, then three actions: the sum 0
            // sends a message, 1 to 3 send actions, 4 sends a message again.
            if ((acknowledged.size() + sent.size()) % 4 == 0) {
                const std::string text = "m" + std::to_string(sent.size());
                // Recorded before sending, so a message whose answer is lost is still checked at
                // the end.
                sent.insert(text);
                const std::string body =
                    base::ToJson(protocol::ChatRequest{.channel = "world", .body = text, .nonce = text});
                if (Fetch(server.Api() + "/messages", &body, token).status == 200) said.insert(text);
                continue;
            }
            const std::string nonce = base::NewGuid();
            const std::string body =
                base::ToJson(core::TalloryAction020{.kind = "selectFormation", .nonce = nonce, .index = 0});
            if (Fetch(server.Api() + "/tallory/action", &body, token).status == 200) {
                acknowledged.push_back(nonce);
                ++answered;
            }
        }
        killer.join();
    }
    ASSERT_GT(acknowledged.size(), 3u);

    ServerProcess server(data, port);
    const auto state = base::FromJson<protocol::TalloryEnvelope020>(Fetch(server.Api() + "/tallory", nullptr, token).body);
    ASSERT_TRUE(state.tallory);
    // A new settlement has revision 1 and each applied action adds one, so revision 41 means 40
    // actions.
    const int applied = state.tallory->revision - 1;
    EXPECT_GE(applied, static_cast<int>(acknowledged.size())) << "an acknowledged action was lost";
    // Three rounds can each leave one action stored but unanswered, so 40 acknowledged actions
    // allow 40 to 43 applied.
    EXPECT_LE(applied, static_cast<int>(acknowledged.size()) + 3) << "at most the unanswered last one of each run";
    // Resends every acknowledged nonce after the restarts. The revision must not move, which shows
    // that the nonces were stored along with the actions.
    for (const auto& nonce : acknowledged) {
        const std::string body = base::ToJson(core::TalloryAction020{.kind = "selectFormation", .nonce = nonce, .index = 0});
        const auto again = base::FromJson<protocol::TalloryEnvelope020>(
            Fetch(server.Api() + "/tallory/action", &body, token).body);
        ASSERT_TRUE(again.tallory);
        EXPECT_EQ(again.tallory->revision, state.tallory->revision) << "a resent action was applied twice";
    }
    ASSERT_FALSE(said.empty());
    std::map<std::string, int> seen;
    // Walks back through the channel, using the first message of each page as the next cursor.
    // With 200 messages the third page is empty and ends the loop before front is read.
    for (std::string before;;) {
        const auto page = base::FromJson<protocol::ChatReply>(
            Fetch(server.Api() + "/messages?channel=world" + before, nullptr, token).body);
        for (const auto& message : page.messages) ++seen[message.body];
        if (page.messages.size() < 100) break;
        before = "&before=" + std::to_string(page.messages.front().id);
    }
    for (const auto& text : sent) {
        // Indexing the map gives 0 for a text that was never seen, so a lost message fails the
        // comparison.
        if (said.contains(text)) EXPECT_EQ(seen[text], 1) << "the acknowledged message " << text;
        else EXPECT_LE(seen[text], 1) << "the unanswered message " << text;
    }
    // The server must stop before its folder is deleted; the destructor then has nothing left to
    // kill.
    server.Kill();
    base::files::DeleteTree(data);
}

}  // namespace
