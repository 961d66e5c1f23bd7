/*
 * Creates the social screens, places each in its router slot and connects them to the rest of the
 * interface. The handlers bound here keep references to the interface and pointers to two of the
 * screens, so those have to live as long as the bindings. If a settings screen is present, it also
 * gets callbacks that draw the chat language and notification sections.
 */
#include "ui/social/Screens.h"

#include "online/GameHost.h"
#include "online/community/CommunityClient.h"
#include "ui/frame/MakeScreen.h"
#include "ui/frame/SettingsScreen018.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/SocialScreens.h"

#include <span>
#include <string>

namespace ui {

void AddSocialScreens(TalloryUI& ui) {
    auto& chat = MakeScreen<ChatScreen018>(ui.router, Slot::Chat, ui);
    auto& privateChat = MakeScreen<PrivateChatScreen018>(ui.router, Slot::PrivateChat, ui);
    MakeScreen<CommunicationListScreen018>(ui.router, Slot::Communication, ui);
    MakeScreen<SocialScreen018>(ui.router, Slot::Social, ui);
    auto& guild = MakeScreen<GuildScreens018>(ui.router, Slot::GuildHub, ui);
    MakeScreen<GuildSettingsScreen018>(ui.router, Slot::GuildSettings, ui);
    MakeScreen<GuildCommunityScreen018>(ui.router, Slot::GuildCommunity, ui);
    MakeScreen<ChatLanguageScreen018>(ui.router, Slot::ChatLanguage, ui);
    REVIEW_FIELDS(ui.review, chat.draft, privateChat.privateDraft, privateChat.privatePeer, guild.rareGuildGifts,
                  ui.nav.guildTab);
    ui.review.BindMethod("ReviewGuild014", [&ui](std::span<const ReviewValue> arguments) {
        ui.nav.guildTab = ReviewMembers::Argument<std::string>(arguments, 0);
    });
    // The world-chat draft, or the private draft of the conversation with the community client's current peer.
    ui.review.BindMethod(
        "ReviewDraft013", [&ui, chat = &chat, privateChat = &privateChat](std::span<const ReviewValue> arguments) {
            const auto& text = ReviewMembers::Argument<std::string>(arguments, 0);
            // False as the second argument selects the world chat, true the private conversation.
            if (!ReviewMembers::Argument<bool>(arguments, 1)) {
                if (ui.app) chat->chatDraftOwner018 = ui.app->AccountId();  // else the next frame clears it as stale
                chat->draft = text;
                return;
            }
            const auto* community = ui.app ? ui.app->Find<online::CommunityClient>() : nullptr;
            if (!community) return;
            // The peer and the account are stored along with the text because PrivateOverlay
            // compares both with the current ones, and a mismatch would make BeginConversation
            // clear the draft just set.
            privateChat->privatePeer = community->Peer;
            privateChat->privateOwner018 = ui.app->AccountId();
            privateChat->privateDraft = text;
        });
    if (ui.settings) {
        ui.settings->social.chatLanguage = [&ui] { ChatLanguageSettings(ui); };
        ui.settings->social.notifications = [&ui] { NotificationSettings(ui); };
    }
}

}  // namespace ui
