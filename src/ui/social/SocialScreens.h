#pragma once
// The screens of the social area: chat, private conversations, the communication lists (inbox and requests), the
// social frame (updates, guild discovery and invitations), the guild hub with research, gifts and shop, guild
// settings, members and activities, and the chat language page.

#include "base/Routine.h"
#include "engine/render/Geometry.h"
#include "online/feedback/FeedbackClient.h"
#include "online/polling/PlayerActionGate.h"
#include "protocol/Account.h"
#include "protocol/Guild.h"
#include "protocol/GuildAdvancement.h"
#include "protocol/Realm.h"
#include "ui/frame/Screen.h"

#include <glm/vec2.hpp>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {
class ChatClient;
class CommunityClient;
}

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
    void ForgetAccount() override;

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
    void FollowMessages(const online::ChatClient& chat, const engine::Rect& viewport, float contentHeight);
    void Conversation(online::ChatClient& chat, const engine::Rect& viewport, float contentHeight, float W);
    void JumpToLatest(const engine::Rect& jump);
    void Composer(online::ChatClient& chat, const engine::Rect& r);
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
    void ForgetAccount() override {
        privateDraft.clear();
        privateOwner018 = -1;
    }

    int privatePeer = 0, privateOwner018 = -1;
    std::string privateDraft;
    glm::vec2 privateScroll{0, 0};
    bool privateFollow018 = true;
    bool privateUnread018 = false;
    int privateLast = 0;
    float privateMax = 0;

private:
    void BeginConversation(const online::CommunityClient& community);
    void Header(const online::CommunityClient& community, float x, float W);
    void FollowMessages(const online::CommunityClient& community, const engine::Rect& viewport, float contentHeight);
    void Conversation(const online::CommunityClient& community, const engine::Rect& viewport, float contentHeight,
                      float W);
    void JumpToLatest(const engine::Rect& jump);
    void Composer(online::CommunityClient& community, const engine::Rect& r);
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
    void RequestsPage(float w);
    void RequestCard(float w, const protocol::FeatureRequest& request, bool all);
    void NewRequestPage(float w);
    void PhotoGrid(float w);
    void RequestDetailPage(float w);
    void DescriptionPanel(float w, const std::string& description);
    void Screenshot(float w, const online::FeedbackClient::Picture& picture, bool failed);
    TalloryUI& ui;
};

// A request may be sent once its title has 3 characters and its description 5, after trimming.
bool RequestReady(std::string_view title, std::string_view description);

// A new guild's name has at least 3 characters after trimming; an invitation code exactly 10.
bool GuildNameReady(std::string_view name);
bool InviteCodeReady(std::string_view code);
// How a directory row says a guild is joined: "Application pending", "Approval required" or "Open to join".
std::string JoinMode(const protocol::PublicGuild& guild);
// The join button of a public guild card, first match: busy, sent, full, Manor too low, approval, open.
std::string JoinLabel(const protocol::PublicGuild& guild, bool busy, int manor);

// "Notifications", "Player tallory", "Guild invitation", "Guild directory", and "Guild" without a guild.
class SocialScreen018 final : public Screen {
public:
    explicit SocialScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;
    void ForgetAccount() override;

    bool createGuild018 = false;
    std::string guildSearchDraft;
    std::string guildName;
    bool guildCodeExpanded = false;
    std::string inviteCode;

private:
    int founder_ = 0;  // the account that pressed "Create Guild" on this page, until it belongs to one
    void UpdatesContent018(float w);
    void NotificationArt018(const engine::Rect& r, const protocol::TalloryNotification& n);
    void GuildDiscoveryContent018(float w);
    void CreateTab(float w);
    void JoinTab(float w);
    void DirectoryCard(float w, const protocol::PublicGuild& guild);
    void GuildInvitationContent018(float w);
    int ManorLevel() const;
    void Wrapped(const std::string& text);
    // The player card's body, which the realm area provides, and its footer buttons.
    void PlayerCard();
    void PlayerFooter(float column);
    TalloryUI& ui;
};

// The research atlas cell of a guild technology.
int GuildTechArt017(const std::string& id);
// The invitation shares the hub counts: the whole daily five once the reset time has passed, else what is left.
int ShareCount(int remaining, double resets, double now);
// A donation may be sent: nothing in flight, the technology is the guild's priority and below its cap, donations
// are left today and the wallet holds 1,000 crowns and 1,000 timber.
bool CanDonate(const protocol::GuildAdvancementReply& state, const protocol::GuildTechnology& tech, bool busy,
               const std::vector<int>& wallet);

// Where the guild pages put their heading, the shop's credits badge and amount, and the "×", in the page column.
// The heading stops short of the shop's credits, so a heading that a right-to-left language right-aligns stays
// clear of them.
struct GuildHeaderPlaces {
    engine::Rect heading, badge, credits, close;
};
GuildHeaderPlaces GuildHeader(const engine::Rect& column, bool shop);

// "Guild", "Guild research", "Guild gifts" and "Guild shop" for a guild member.
class GuildScreens018 final : public Screen {
public:
    explicit GuildScreens018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;
    // The leader's name: the member entry of the owner, else the player's own name when the player leads, else
    // "Loading…" while the member list is still on its way.
    static std::string LeaderName(const std::vector<protocol::GuildMember>& members, int owner,
                                  const protocol::ChatProfile& self);
    bool TakeScroll(const engine::Touch& touch) override;
    // A sideways finger over the technology strip scrolls the strip instead of the page.
    bool ScrollGuildTech018(const engine::Touch& touch);

    std::string guildTechSelected;
    glm::vec2 guildTechTabs018{0, 0};
    float guildTechMax018 = 0;
    engine::Rect guildTechHit018{0, 0, 0, 0};
    bool rareGuildGifts = false;
    online::PlayerActionGate giftGate;

    void ClaimGuildGift(const std::string& path, std::optional<protocol::RealmRequest> request);

private:
    void ShopHeader(const GuildHeaderPlaces& at);
    void BottomBand(const engine::Rect& column, const std::string& name);
    void GuildHome018(float w);
    static engine::Rect Inset(const engine::Rect& row, float side, float height);
    void GuildCard(float w, const protocol::GuildInfo& guild);
    void FeatureTiles(float w);
    void OpenFeature(int tile);
    void LeaderButtons(float w);
    bool GuildFeatureReady(float w);
    void GuildTech018(float w);
    void GuildTechStrip018(const engine::Rect& r, const protocol::GuildAdvancementReply& state);
    void TechCard(float rw, const protocol::GuildAdvancementReply& state, const protocol::GuildTechnology& t);
    void CostRow(float rw);
    void GuildGifts018(float rw);
    void CommonGifts(float rw);
    void GuildGiftRow018(float rw, const std::string& label, int credits, bool claimed, bool allowed,
                         const std::function<void()>& claim);
    base::Task<> FinishGuildGift(std::string path, std::optional<protocol::RealmRequest> request);
    void GuildShop018(float rw);
    void ShopPicture(const engine::Rect& r, const protocol::GuildShopItem& item);
    void ShopCard(const engine::Rect& c, const protocol::GuildAdvancementReply& state,
                  const protocol::GuildShopItem& item);
    TalloryUI& ui;
};

// The language `step` (+1 or -1) places from `current` in the guild language table, wrapping around; a value not in
// the table moves to the first (forwards) or the last (backwards).
std::string NextGuildLanguage(const std::string& current, int step);
// The tag as the settings keep it: ASCII letters upper-cased, everything else as typed.
std::string UpperTag(std::string tag);
// Opens "Guild settings" on a fresh copy of freshly loaded details.
void OpenGuildSettings(TalloryUI& ui);

// "Guild settings": the guild's settings, which the leader edits and saves, and the leader's join requests.
class GuildSettingsScreen018 final : public Screen {
public:
    static constexpr std::array<std::string_view, 6> GuildLanguages = {"All languages", "English", "Spanish",
                                                                        "French",        "German",  "Portuguese"};
    // The same languages as the player reads them. Where languages are listed in their own names "English" stays
    // as it is, so as a guild's language it carries a note of its meaning and is translated like the others.
    static constexpr std::array<std::string_view, 6> GuildLanguageKeys = {
        "All languages", "English|the language a guild speaks", "Spanish", "French", "German", "Portuguese"};

    // A guild language as the player reads it: an entry of `GuildLanguages` in the interface's language, any other
    // value as the server sent it, and "All languages" for none.
    static std::string LanguageName(std::string_view language);
    // The next pass takes a fresh copy of the new account's guild.
    void ForgetAccount() override {
        editingGuild = 0;
        guildEditName.clear();
        guildTag.clear();
        bulletinDraft.clear();
    }

    explicit GuildSettingsScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

    int editingGuild = 0;
    int guildSettingsOwner018 = 0;
    std::string guildEditName, guildTag, bulletinDraft;
    int guildBadge = 0;
    int guildMinimum = 1;
    bool guildApproval = false;
    std::string guildLanguage = "All languages";
    std::string guildSettingsNotice;
    bool showGuildRequests018 = false;
    double guildDetailsRetry018 = 0;

private:
    void Body(float w);
    void TakeCopy();
    void Form(float w, bool leader);
    void LeaderButtons(float w);
    void RequestList(float w);
    std::string GuildField018(float w, std::string_view label, const std::string& value, std::size_t limit,
                              std::string_view key, bool editable);
    // A labelled row of "<", the value and ">": the label is a key of the tables, the value is shown as given.
    void GuildSelector018(float w, std::string_view label, const std::string& value,
                          const std::function<void()>& previous, const std::function<void()>& next,
                          bool previousEnabled, bool nextEnabled);
    TalloryUI& ui;
};

// "{0}" of the aid header: the percentage with at most one decimal.
std::string AidPercentText(float percent);
// The action of a shared construction job, first match: "Your Builders", "Help Sent", "Help Limit Reached" (the
// helper limit, or 30 % of the duration saved), else "Send Aid".
std::string AidButton(const protocol::RealmJob& job, int self, int aidLimit);
// The squad's power against the raven: 5 % more for each guild research level, single precision, ties to even.
int HuntOwnPower(int tech, int activityPower);
// The label of the button that starts a rally.
std::string HuntStartLabel(bool preparing, bool marching, int huntsRemaining);
// The role line of a member row: the server's role, else "Leader" for the owner and "Member" for the rest.
std::string MemberRole(const protocol::GuildMember& member, int owner);
// The translated size line of a guild: "1 member", else "{0} members".
std::string MemberCount(int size);

// "Guild members" and the aid and hunt tabs of "Guild activities".
class GuildCommunityScreen018 final : public Screen {
public:
    explicit GuildCommunityScreen018(TalloryUI& ui) : ui(ui) {}
    void Draw() override;

    int rankEditor018 = -1;
    bool leavingGuild = false;
    double guildMembersRetry018 = 0;
    int huntTier = 1;

private:
    void Body(float w, bool members);
    void BottomBand(const engine::Rect& column, bool members);
    void GuildMembersContent018(float w);
    void MemberRow(float w, const protocol::GuildMember& member, bool editable, int owner);
    void LeaveControl(float w);
    void GuildAidContent018(float w);
    void AidCard(float w, const protocol::RealmJob& job, int self, int aidLimit, double now, bool free);
    void RavenHuntContent018(float w);
    void HuntStage(float w);
    void HuntDaily(float w, const protocol::RealmGuild& guild, double now);
    void HuntSquad(float w);
    void HuntVersus(float w, int tech);
    void HuntRewards(float w);
    void OpenRally(float w, const protocol::RealmRally& rally, double now);
    void FinishedHunts(float w, const protocol::RealmGuild& guild);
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
