#pragma once
// The account client of the whole game: one component on the root object that holds the signed-in player's session
// (token and profile), signs players up and in, restores a remembered session at launch, and offers the API base
// and the account request routine. It also runs the chat feed, the player's guild and the guild directory, and the
// realm activity beat. Every online client asks it whether an account is ready, and reads its token.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "protocol/Account.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class StoredSettings;
class CredentialStore;
}  // namespace engine

namespace online {

class GameHost;

class ChatClient : public engine::Component {
public:
    using Done = std::function<void(bool)>;

    // Stored session keys; the token lives in the credential store under its key, never in the settings.
    static constexpr std::string_view kTokenKey = "quillmoor.account.token";
    static constexpr std::string_view kRememberKey = "quillmoor.account.remember";
    static constexpr std::string_view kProfileKey = "quillmoor.account.profile";
    static constexpr std::string_view kLegacyChatTokenKey = "quillmoor.chat.token";

    static constexpr std::string_view kSignInText = "Sign in to enter your tallory.";
    static constexpr std::string_view kOpeningText = "Opening your tallory…";
    static constexpr std::string_view kCannotConnect = "Cannot connect. Check your internet and try again.";
    static constexpr std::string_view kSignInAgain = "Please sign in again.";
    static constexpr std::string_view kGoogleUnavailable =
        "Google sign-in is unavailable. Please use your email and password.";

    static constexpr RequestRules kRules{.timeout = 12,
                                         .authorization = Authorization::WhenSignedIn,
                                         .contentCheck = ContentCheck::OnEveryReply,
                                         .staleness = Staleness::TokenOnly,
                                         .needsOk = false};

    // Without arguments, the shared settings and credential store of the data folder, which local erasure works
    // under.
    ChatClient();
    ChatClient(engine::StoredSettings& settings, engine::CredentialStore& credentials, std::filesystem::path dataFolder);
    ~ChatClient() override;

    // The API base every server client appends its paths to.
    static std::string Endpoint();

    std::optional<protocol::ChatProfile> Profile;
    std::vector<protocol::ChatMessage> Messages;
    std::string Channel = "world";
    std::string Status{kSignInText};
    // The e-mail of the last account signed out, by the player or by the server; the sign-in form starts from it.
    std::string SignedOutEmail;
    bool Busy = false;
    bool Online = false;
    bool VerifiedAccount = false;
    int Revision = 0;
    bool Remember = true;
    std::vector<protocol::GuildMember> Members;
    std::vector<protocol::GuildMember> JoinRequests;
    std::string Bulletin;
    int detailsOwner = 0;
    int detailsGuild = 0;
    bool LoadingGuild = false;
    bool LoadingOlder = false;
    bool HasOlder = true;
    int chatEpoch = -1;
    std::string token;
    std::string messageScope;
    float nextPoll = 0;
    float nextRecentRefresh = 0;
    // Why the server refused the last chat line; `Status` keeps showing it over the replies that follow, until the
    // next line is sent, the channel or the account changes or a request fails.
    std::string sendRefusal;
    bool wasChatOpen020 = false;
    bool polling = false;
    int generation = 0;
    bool linkingGoogle = false;
    bool confirmDelete020 = false;
    int googleAccount = 0;
    float nextRealmActivity021 = 0;
    bool realmActivityBusy021 = false;
    bool realmPaused021 = false;
    int realmOwner021 = 0;
    int boundRealm021 = 0;
    // The realm the last move left; a reply that still names it is news from before the move, not another move.
    int leftRealm021 = 0;
    std::vector<protocol::PublicGuild> Guilds;
    std::optional<protocol::PublicGuild> PublicGuild;
    bool DirectoryBusy = false;
    bool GuildHasMore = false;
    std::string GuildSearch;
    std::string DirectoryStatus;
    std::string GuildNotice;
    int SharesRemaining = 5;
    double ShareResets = 0;
    std::string shareNonce;
    int shareGuild = 0;
    int sharePlayer = 0;
    int previewRevision = 0;

    // The privacy and safety client's identity check before an account deletion, and its status line.
    std::function<void(std::string password, std::string googleIdToken)> VerifyDelete;
    std::function<void(std::string text)> DeleteStatus;

    bool SignedIn() const { return !token.empty(); }
    bool AccountReady() const { return !token.empty() && Profile && !Profile->email.empty(); }
    bool CanPlayOffline() const;
    bool InGuild() const { return Profile && Profile->InGuild(); }
    bool GuildDetailsReady() const;

    // The account request routine: a reply (which may be absent in a successful exchange, and may carry `ok`
    // false) or nothing; sets `Online` and `Status`, and signs out on a 401 outside the sign-in paths.
    base::Task<std::optional<protocol::ChatReply>> Request(std::string path,
                                                           std::optional<protocol::ChatRequest> body);

    // Session and sign-in.
    void RetrySession();
    void Signup(std::string name, std::string email, std::string password);
    void Login(std::string email, std::string password);
    void GoogleLogin(bool link);
    void GoogleDeleteConfirm020();
    void OnGoogleToken(const std::string& idToken);
    void OnGoogleError(const std::string& message);
    void ChangePassword(std::string current, std::string next, Done done);
    void Logout();
    void AccountDeleted020();
    void Rename(std::string name, Done done);
    void SetLanguage(std::string language, Done done);
    // The server time, for the trusted clock; does not look at `Busy`.
    base::Task<std::optional<protocol::ChatReply>> ReadTime();

    void Forget();
    void StoreSession();
    void AcceptProfile(protocol::ChatProfile profile, double serverNow, bool fresh);

    // Chat feed.
    void Select(std::string channel);
    void Older();
    void Send(std::string body, Done done);
    void RefreshAfterSafety020();

    // The player's guild.
    void InvalidateGuildDetails();
    void RefreshGuild();
    void Guild(std::string operation, std::string value);
    void SetGuildRank(int player, int rank);
    void DecideGuildRequest(int player, bool accept);
    void SaveGuildSettings(protocol::ChatRequest settings, Done done);

    // Guild discovery.
    void BrowseGuilds(std::string term, bool more);
    void PreviewGuild(std::string code);
    void JoinPublicGuild();
    void ShareGuildInvite();
    void ClearGuildDiscovery();

    // The merge of a chat reply into `Messages` (also the older pages).
    void Merge(const protocol::ChatReply& reply, bool olderPage);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;

private:
    GameHost* app = nullptr;
    engine::StoredSettings& settings_;
    engine::CredentialStore& credentials_;
    std::filesystem::path dataFolder_;
    bool switchedOff_ = false;
    bool focused_ = true;
    std::vector<int> listeners_;

    std::string OpenPage() const;
    double Now() const;
    std::string ConnectedText() const;
    void ClearGuildDetails();
    void TakeGuildReply(const protocol::ChatReply& reply);

    base::Routine Restore();
    base::Routine SignIn(std::string path, protocol::ChatRequest body, bool signup);
    base::Routine GoogleExchange(std::string idToken, bool link);
    base::Routine PasswordRoutine(protocol::ChatRequest body, Done done);
    base::Routine LogoutRoutine();
    base::Routine EditProfile(std::string path, protocol::ChatRequest request, Done done);
    base::Routine RealmActivity();
    void RealmBeat();
    void ChatSchedule();
    base::Routine Poll();
    base::Routine OlderRoutine();
    base::Routine SendRoutine(protocol::ChatRequest request, Done done);
    base::Routine LoadGuild();
    base::Routine GuildAction(std::string path, protocol::ChatRequest body);
    base::Routine Browse(bool more, std::string term);
    base::Routine Preview(std::string code);
    base::Routine Join(std::string invite);
    base::Routine Share(std::string nonce);
};

}  // namespace online
