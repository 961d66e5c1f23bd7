#include "ui/social/Screens.h"

#include "online/GameHost.h"
#include "online/community/CommunityClient.h"
#include "ui/frame/SettingsScreen018.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/SocialScreens.h"

#include <memory>
#include <span>
#include <string>

namespace ui {

void AddSocialScreens(TalloryUI& ui) {
    auto chat = std::make_unique<ChatScreen018>(ui);
    auto privateChat = std::make_unique<PrivateChatScreen018>(ui);
    ui.review.Bind("draft", chat->draft);
    ui.review.Bind("privateDraft", privateChat->privateDraft);
    ui.review.Bind("privatePeer", privateChat->privatePeer);
    ui.review.Bind("guildTab", ui.nav.guildTab);
    ui.review.BindMethod("ReviewGuild014", [&ui](std::span<const ReviewValue> arguments) {
        ui.nav.guildTab = ReviewMembers::Argument<std::string>(arguments, 0);
    });
    // The world-chat draft, or the private draft of the conversation with the community client's current peer.
    ui.review.BindMethod("ReviewDraft013", [&ui, chat = chat.get(), privateChat = privateChat.get()](
                                                std::span<const ReviewValue> arguments) {
        const auto& text = ReviewMembers::Argument<std::string>(arguments, 0);
        if (!ReviewMembers::Argument<bool>(arguments, 1)) {
            if (ui.app) chat->chatDraftOwner018 = ui.app->AccountId();  // else the next frame clears it as stale
            chat->draft = text;
            return;
        }
        const auto* community = ui.app ? ui.app->Find<online::CommunityClient>() : nullptr;
        if (!community) return;
        privateChat->privatePeer = community->Peer;
        privateChat->privateOwner018 = ui.app->AccountId();
        privateChat->privateDraft = text;
    });
    ui.router.Provide(Slot::Chat, std::move(chat));
    ui.router.Provide(Slot::PrivateChat, std::move(privateChat));
    ui.router.Provide(Slot::Communication, std::make_unique<CommunicationListScreen018>(ui));
    ui.router.Provide(Slot::Social, std::make_unique<SocialScreen018>(ui));
    auto guild = std::make_unique<GuildScreens018>(ui);
    ui.review.Bind("rareGuildGifts", guild->rareGuildGifts);
    ui.router.Provide(Slot::GuildHub, std::move(guild));
    ui.router.Provide(Slot::GuildSettings, std::make_unique<GuildSettingsScreen018>(ui));
    ui.router.Provide(Slot::GuildCommunity, std::make_unique<GuildCommunityScreen018>(ui));
    ui.router.Provide(Slot::ChatLanguage, std::make_unique<ChatLanguageScreen018>(ui));
    if (ui.settings) {
        ui.settings->social.chatLanguage = [&ui] { ChatLanguageSettings(ui); };
        ui.settings->social.notifications = [&ui] { NotificationSettings(ui); };
    }
}

}  // namespace ui
