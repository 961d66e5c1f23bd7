#pragma once
// The signed-in account's privacy record (policy acceptance, the analytics choice, the interface language) and
// safety record (blocks, warnings, reports, a suspension), and the player's privacy and safety requests. While
// `Required` holds the root is not logged in and the privacy gate shows first.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "online/polling/ScreenPolling020.h"
#include "protocol/Safety.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace online {

class GameHost;

class SafetyClient020 : public engine::Component {
public:
    using Completion = std::function<void()>;

    static constexpr RequestRules kRules{.timeout = 15,
                                         .contentHeader = false,
                                         .contentCheck = ContentCheck::Never,
                                         .staleness = Staleness::TokenOrAccount};
    static constexpr std::string_view kUnreachable = "Unable to reach account safety. Please reconnect and retry.";
    static constexpr float kPollInterval = 30;
    static constexpr float kLoadingRetry = 5;

    int owner = 0;
    std::string session;
    float next = 0;
    bool polling = false;
    bool languageLoaded = false;
    bool Ready = false;
    bool Busy = false;
    std::string Status;
    std::string Challenge;
    std::optional<protocol::SafetyReply020> Privacy;
    std::optional<protocol::SafetyReply020> State;
    ScreenPolling020 polling020;

    bool Required() const;
    bool Blocked(int player) const;
    void Refresh() { next = 0; }

    void Preferences(std::string language, bool analytics, bool accept, bool analyticsChoice);
    void Block(int player, bool blocked);
    void Report(std::string kind, int reference, std::string reason, std::string nonce, Completion done = {});
    void Acknowledge(int warning);
    void DeleteConversation(int peer, Completion done = {});
    void VerifyDelete(std::string password, std::string googleIdToken);
    void DeleteAccount();

    // Switches optional analytics in the phone's plug-in; a failure is a warning.
    static void ApplyAnalytics(bool enabled, bool erase);

    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;

private:
    GameHost* app = nullptr;

    bool AccountReady() const;
    base::Task<std::optional<protocol::SafetyReply020>> Call(std::string path,
                                                             std::optional<protocol::SafetyPost020> body);
    base::Routine Poll();
    using Success = std::function<void(const protocol::SafetyReply020&)>;
    base::Routine Change(std::string path, protocol::SafetyPost020 body, Success success);
    void Request(std::string path, protocol::SafetyPost020 body, Success success);
};

}  // namespace online
