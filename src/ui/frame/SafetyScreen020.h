#pragma once
// The privacy and safety screen in its two roles. As the gate it waits for the account's privacy and safety
// records, asks a new player to confirm the age and accept the rules, then asks the analytics question, or tells
// a suspended player about the suspension. As a page it draws "Privacy & Safety" (the player's privacy controls,
// warnings, blocks, reports and the two-step account deletion) and "Player safety" (block, report and
// conversation deletion for one chosen player).

#include "ui/frame/OperatorLinks.h"
#include "ui/frame/Screen.h"

#include <functional>
#include <string>

namespace online {
class SafetyClient020;
}

namespace ui {

class TalloryUI;

// What the social screens tell this screen about private conversations: the player whose conversation is open
// (0: none), and how to open one again after it was deleted.
struct PrivateConversationLink {
    std::function<int()> openPeer;
    std::function<void(int peer, const std::string& name)> reopen;
    std::function<void()> clearDraft;
};

class SafetyScreen020 final : public Screen {
public:
    static constexpr std::size_t kReportLimit = 1000;
    static constexpr std::size_t kMinimumReport = 3;

    explicit SafetyScreen020(TalloryUI& owner) : ui(owner) {}

    // The page ("Privacy & Safety" or "Player safety").
    void Draw() override { Draw(false); }
    // The gate, while the privacy and safety client requires it.
    void DrawGate() { Draw(true); }

    // Opens "Player safety" for one player; `reference` is the reported message (0: the player).
    void OpenSafety020(int peer, std::string name, std::string kind, int reference);
    // Forgets the chosen player and everything typed.
    void ResetSafety020();

    int safetyPeer020 = 0;
    std::string safetyName020;
    std::string safetyKind020 = "profile";
    int safetyReference020 = 0;
    std::string reportReason020;
    std::string reportNonce020;
    bool deleteConversation020 = false;
    std::string deleteConfirm020;
    std::string deletePassword020;
    PrivateConversationLink privateChats;

private:
    OperatorPageLink pageLink_;  // the policy page last asked for
    void Draw(bool required);
    void Frame(const std::string& heading, bool required, online::SafetyClient020& c);
    void Waiting(online::SafetyClient020& c);
    void Suspended(online::SafetyClient020& c);
    void Welcome(online::SafetyClient020& c);
    void PlayerSafety(online::SafetyClient020& c);
    void ConversationDeletion(online::SafetyClient020& c);
    void BottomButton(bool required, online::SafetyClient020& c, float x, float w);
    void Accept(online::SafetyClient020& c);

    // The analytics question, the privacy controls of the page and the policy links.
    void AnalyticsChoice020(online::SafetyClient020& c);
    void PrivacyControls020(online::SafetyClient020& c);
    void PolicyLinks020();
    void Warnings(online::SafetyClient020& c);
    void Blocks(online::SafetyClient020& c);
    void Reports(online::SafetyClient020& c);
    void Deletion(online::SafetyClient020& c);

    // A multi-line entry box in the column, `height` high.
    std::string ChatEntry(const std::string& value, std::size_t limit, const char* field, float height);

    TalloryUI& ui;
};

}  // namespace ui
