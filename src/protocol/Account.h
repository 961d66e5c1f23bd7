/*
 * Plain records that carry account, chat and guild data as JSON. Operations share one wide request
 * and one wide reply, so a field left at its default may simply not concern the operation at hand.
 * Each record's JSON_FIELDS list names its members, and a new member has to be added there too.
 */
#pragma once
// The account client's wire records: the one request body, the one reply, the profile and a chat message.

#include "base/Json.h"
#include "protocol/Guild.h"

#include <optional>
#include <string>
#include <vector>

namespace protocol {

struct ChatMessage {
    int id = 0;
    int player = 0;
    std::string name;
    std::string body;
    std::string guildInvite;
    std::string guildName;
    bool inviteExpired = false;
    double created = 0;
    JSON_FIELDS(id, player, name, body, guildInvite, guildName, inviteExpired, created);
    // Compares each field, so a message whose invite has since expired differs from its earlier
    // copy.
    bool operator==(const ChatMessage&) const = default;
};

struct ChatProfile {
    int id = 0;
    int realm = 1;
    bool realmDormancyEnabled = false;
    std::string name;
    std::string displayName;
    std::string email;
    std::string role;
    // One of the codes in kChatLanguages, and the value a fresh profile starts with.
    std::string language = "en";
    bool canRequest = false;
    bool canReviewRequests = false;
    bool hasPassword = false;
    bool googleLinked = false;
    std::optional<GuildInfo> guild;
    JSON_FIELDS(id, realm, realmDormancyEnabled, name, displayName, email, role, language, canRequest,
                canReviewRequests, hasPassword, googleLinked, guild);
    bool operator==(const ChatProfile&) const = default;

    // A guild record with id 0 counts as no guild, so testing `guild` alone is not enough.
    bool InGuild() const { return guild && guild->id > 0; }
    // `displayName` when set; otherwise the name followed by " - {tag}" when the guild has a tag.
    std::string DisplayName() const {
        if (!displayName.empty()) return displayName;
        // Name "Wren" with tag "OAK" gives "Wren - {OAK}". The tag alone decides this, not
        // InGuild().
        if (guild && !guild->tag.empty()) return name + " - {" + guild->tag + "}";
        return name;
    }
};

// The one request body of the account client; an operation fills only what it needs.
struct ChatRequest {
    std::string name;
    std::string code;
    std::string channel;
    std::string body;
    std::string nonce;
    std::string email;
    std::string password;
    std::string currentPassword;
    std::string newPassword;
    std::string idToken;
    std::string tag;
    std::string language;
    // Zero is also the default of the numbers here, so a zero that was set looks the same as one
    // left alone.
    int badge = 0;
    int minimum = 0;
    int player = 0;
    int rank = 0;
    bool approval = false;
    bool accept = false;
    JSON_FIELDS(name, code, channel, body, nonce, email, password, currentPassword, newPassword, idToken, tag, language,
                badge, minimum, player, rank, approval, accept);
};

// The one reply record of the account client.
struct ChatReply {
    double serverNow = 0;
    double messageCutoff = 0;
    bool newAccount = false;
    bool pending = false;
    bool delta = false;
    bool resetMessages = false;
    int chatEpoch = 0;
    std::string token;
    std::string error;
    // Optional, so an absent bulletin can be told from an empty one.
    std::optional<std::string> bulletin;
    std::string messageScope;
    std::optional<ChatProfile> profile;
    std::vector<ChatMessage> messages;
    std::vector<GuildMember> members;
    // Has the same element type as `members`, so only the field name keeps the two lists apart.
    std::vector<GuildMember> requests;
    bool ok = false;
    bool hasMore = false;
    int sharesRemaining = 0;
    double shareResets = 0;
    std::vector<PublicGuild> guilds;
    std::optional<PublicGuild> publicGuild;
    JSON_FIELDS(serverNow, messageCutoff, newAccount, pending, delta, resetMessages, chatEpoch, token, error, bulletin,
                messageScope, profile, messages, members, requests, ok, hasMore, sharesRemaining, shareResets, guilds,
                publicGuild);
};

}  // namespace protocol
