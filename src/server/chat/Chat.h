#pragma once
// World and guild chat: messages kept per channel (world chat for 3 days, guild chat for 30), polled in pages of
// 100 or as changes since the newest id, under a scope token that changes whenever what the player may see
// changes (channel, guild, blocks), so that the client knows to drop its list.

#include "server/Allowance.h"
#include "server/Api.h"
#include "server/chat/Translator.h"

#include <SQLiteCpp/Database.h>

#include <memory>

namespace server {

class Accounts;
class Store;

class Chat {
public:
    Chat(const Store& store, const Accounts& accounts)
        : store_(store), accounts_(accounts), translator_(std::make_shared<Translator>()) {}
    void Register(Api& api) const;
    // Translates with another engine set-up; only before the server answers requests.
    void UseTranslator(std::shared_ptr<const Translator> translator) { translator_ = std::move(translator); }

    static constexpr int kPageSize = 100;
    static constexpr int kEpoch = 1;
    static constexpr std::size_t kMaxBody = 280;
    static constexpr double kWorldSeconds = 3 * 86400.0;
    static constexpr double kGuildSeconds = 30 * 86400.0;
    // Lines past their channel's window that each new line lets go, at most.
    static constexpr int kExpiredPerLine = 8;
    // A person types a line every few seconds at most; a steady stream beyond that floods everyone's channel. An
    // address, where several players may share one, gets three players' share.
    static constexpr Allowance::Window kBurst{10, 10}, kSteady{100, 600};
    static constexpr Allowance::Window kAddressBurst{30, 10}, kAddressSteady{300, 600};
    static constexpr std::string_view kNoTranslation =
        "Translation is not available on this server. The original message is shown.";
    static constexpr std::string_view kTranslationsBusy =
        "Many messages are being translated right now. Try again in a moment.";
    static constexpr std::string_view kTranslationFailed =
        "This message could not be translated. The original message is shown.";

    // Posts a message as `player` into the world channel of `realm` (the guild share uses it).
    static void PostWorld(SQLite::Database& db, int realm, int player, const std::string& name, const std::string& body,
                          const std::string& invite, const std::string& guildName, double now);

private:
    HttpReply Read(const Call& call) const;
    HttpReply Send(const Call& call) const;
    HttpReply Translate(const Call& call) const;

    const Store& store_;
    const Accounts& accounts_;
    std::shared_ptr<const Translator> translator_;
    Allowance byAccount_{kBurst, kSteady};
    Allowance byAddress_{kAddressBurst, kAddressSteady};
};

}  // namespace server
