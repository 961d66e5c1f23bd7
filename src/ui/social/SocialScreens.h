#pragma once
// The screens of the social area: chat, private conversations, the communication lists (inbox and requests), the
// social frame (updates, guild discovery and invitations), the guild hub with research, gifts and shop, guild
// settings, members and activities, and the chat language page.

#include "engine/render/Geometry.h"
#include "protocol/Account.h"
#include "protocol/Guild.h"
#include "ui/frame/Screen.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace protocol {
struct ChatMessage;
struct PrivateMessage;
struct TalloryNotification;
}  // namespace protocol

namespace ui {

class TalloryUI;

inline constexpr engine::Color kThemeGold{0.96f, 0.76f, 0.33f, 1};
inline constexpr engine::Color kPeerInk{0.81f, 0.70f, 1.0f, 1};

// The page "Chat": the world and guild channels with per-message translation and a composer of 280.
class ChatScreen018 final : public Screen {
public:
    explicit ChatScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override { ChatOverlay(); }
    void ChatOverlay();

    std::string draft;
    int chatDraftOwner018 = -1;
    glm::vec2 chatScroll{0, 0};
    bool chatFollow = true;
    bool chatUnread = false;
    std::string visibleChannel;
    int visibleFirst = 0;
    int chatRevision = -1;
    float chatMax = 0;
    float oldContentHeight = 0;

private:
    void Header(float x, float W);
    void Channels(float x, float W);
    void ChannelBand(float x, float W);
    float Bubble(const protocol::ChatMessage& message, float top, float W, bool layoutOnly);
    void Footer(float x, float W, float H);
    TalloryUI& ui;
};

// The page "Private chat": one conversation with a composer of 1000.
class PrivateChatScreen018 final : public Screen {
public:
    explicit PrivateChatScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override { PrivateOverlay(); }
    void PrivateOverlay();

    int privatePeer = 0, privateOwner018 = -1;
    std::string privateDraft;
    glm::vec2 privateScroll{0, 0};
    bool privateFollow018 = true;
    bool privateUnread018 = false;
    int privateLast = 0;
    float privateMax = 0;

private:
    float Bubble(const protocol::PrivateMessage& message, float top, float W, bool layoutOnly);
    TalloryUI& ui;
};

// "Inbox", "Requests", "New request" and "Request details".
class CommunicationListScreen018 final : public Screen {
public:
    explicit CommunicationListScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

private:
    void InboxContent018(float w);
    void RequestList(float w);
    void RequestEditor(float w);
    void RequestDetails(float w);
    TalloryUI& ui;
};

// "Notifications", "Player tallory", "Guild invitation", "Guild directory", and "Guild" without a guild.
class SocialScreen018 final : public Screen {
public:
    explicit SocialScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

    std::string guildSearch;
    std::string inviteCode;
    std::string newGuildName;

private:
    void UpdatesContent018(float w);
    void NotificationArt018(const engine::Rect& r, const protocol::TalloryNotification& n);
    void Directory(float w);
    void Invitation(float w);
    // The player card's body, which the realm area provides, and its footer buttons.
    void PlayerCard();
    void PlayerFooter(float column);
    TalloryUI& ui;
};

// "Guild", "Guild research", "Guild gifts" and "Guild shop" for a guild member.
class GuildScreens018 final : public Screen {
public:
    explicit GuildScreens018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;
    // The leader's name: the member entry of the owner, else the player's own name when the player leads, else
    // "Loading…" while the member list is still on its way.
    static std::string LeaderName(const std::vector<protocol::GuildMember>& members, int owner,
                                  const protocol::ChatProfile& self);

private:
    void GuildHome018(float w);
    bool GuildFeatureReady(float w);
    void Research(float w);
    void Gifts(float w);
    void Shop(float w);
    TalloryUI& ui;
};

// "Guild settings": the leader's settings and applications.
class GuildSettingsScreen018 final : public Screen {
public:
    explicit GuildSettingsScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

    int loadedGuild = 0;
    std::string name, tag, bulletin, language = "All languages";
    int badge = 0, minimum = 1;
    bool approval = false;

private:
    void Load();
    TalloryUI& ui;
};

// "Guild members" and the aid and hunt tabs of "Guild activities".
class GuildCommunityScreen018 final : public Screen {
public:
    explicit GuildCommunityScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

private:
    void Members(float w);
    void Activities(float w);
    TalloryUI& ui;
};

// The chat language block, drawn by the settings section for languages and as the page "Chat language".
void ChatLanguageSettings(TalloryUI& ui);
// The notification block of the settings section "Notifications".
void NotificationSettings(TalloryUI& ui);

// The page "Chat language" in the shared frame.
class ChatLanguageScreen018 final : public Screen {
public:
    explicit ChatLanguageScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

private:
    TalloryUI& ui;
};

}  // namespace ui
