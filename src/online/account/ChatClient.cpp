// The account client's session core: the request routine, the stored session, restore, sign-in, Google, password,
// sign-out, account deletion and the profile edits.
#include "online/account/ChatClient.h"

#include "base/Crypto.h"
#include "base/Log.h"
#include "base/ScopedFlag.h"
#include "base/Utf8.h"
#include "core/LocalErasure020.h"
#include "core/StoredSettings.h"
#include "engine/core/Application.h"
#include "engine/core/CredentialStore.h"
#include "engine/core/Messages.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/PhoneBridge.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/clock/TrustedClock.h"
#include "online/community/CommunityClient.h"
#include "online/platform/BrowserPlatform.h"

#include <array>

namespace online {

using protocol::ChatProfile;
using protocol::ChatReply;
using protocol::ChatRequest;

namespace {

// Holds one signed-in session as a token and a profile, and carries the requests that create,
// change and end it. The public entry points turn a call away while Busy, then start a routine
// that takes the flag and awaits Request, which also sets Online and Status. A sign-in reply puts
// its token in place first and then goes through AcceptProfile, which stores the session and
// enters the account. Forget is the way out, shared by sign-out, deletion and a 401. Update drives
// the realm beat and the chat polls, which share the same session state.
constexpr std::string_view kCloudPlugin = "com.quillmoortallory.game.QuillmoorCloud";
// On these paths a 401 refuses the credentials just entered, so Request does not treat it as the
// end of a session. Request compares whole paths, so "/auth/google-link" does not count as one of
// them.
constexpr std::array<std::string_view, 3> kSignInPaths = {"/auth/login", "/auth/register", "/auth/google"};

// The engine's settings as the core's erasure sees them.
class ErasureSettings final : public core::StoredSettings {
public:
    explicit ErasureSettings(engine::StoredSettings& settings) : settings_(settings) {}
    std::string GetString(std::string_view key, std::string_view fallback) const override {
        return settings_.GetString(key, fallback);
    }
    int GetInt(std::string_view key, int fallback) const override { return settings_.GetInt(key, fallback); }
    void SetString(std::string_view key, std::string_view value) override { settings_.SetString(key, value); }
    void DeleteKey(std::string_view key) override { settings_.DeleteKey(key); }
    void Flush() override { settings_.Save(); }

private:
    // Borrowed, so the adapter must not outlive the settings; AccountDeleted020 builds it on its
    // own stack for that one call.
    engine::StoredSettings& settings_;
};

}  // namespace

ChatClient::ChatClient()
    : ChatClient(engine::StoredSettings::Shared(), engine::CredentialStore::Shared(), engine::Application::DataFolder()) {
}

ChatClient::ChatClient(engine::StoredSettings& settings, engine::CredentialStore& credentials,
                       std::filesystem::path dataFolder)
    : settings_(settings), credentials_(credentials), dataFolder_(std::move(dataFolder)) {}

// The listeners and the token reader set up in Awake capture `this`, so they have to go before the
// object does. The host's pointer is cleared only while it still names this client.
ChatClient::~ChatClient() {
    for (const int handle : listeners_) engine::Messages::Unlisten(handle);
    if (app && app->Chat == this) app->Chat = nullptr;
    Requests().token = nullptr;
}

std::string ChatClient::Endpoint() { return BrowserPlatform::Endpoint(); }

// True when a token is held but no usable profile has arrived, and an earlier run left a stored
// one. For example, a launch without a connection loads the token, Restore fails and Profile stays
// empty. While Restore is still running, Busy keeps the answer false.
bool ChatClient::CanPlayOffline() const {
    return !token.empty() && !AccountReady() && settings_.HasKey(kProfileKey) && !Busy;
}

// The loaded details count only for the player and guild they were fetched for, so a change of
// either makes them not ready. InGuild() must come first, because the later terms dereference the
// profile and its guild.
bool ChatClient::GuildDetailsReady() const {
    return InGuild() && detailsOwner == Profile->id && detailsGuild == Profile->guild->id;
}

std::string ChatClient::OpenPage() const { return app && app->UI ? app->UI->Page() : std::string(); }

double ChatClient::Now() const { return engine::Time::Unscaled(); }

std::string ChatClient::ConnectedText() const {
    return std::string("Connected • ") + (Channel == "world" ? "World" : "Guild");
}

// ---- Creation and the per-frame step ----

void ChatClient::Awake() {
    app = GetComponent<GameHost>();
    if (app) app->Chat = this;
    // Every client reads the token from here when it builds a request.
    Requests().token = [this] { return token; };
    // Test mode leaves before the stored token is read and the Google listeners are added; Start
    // and Update check the flag and do nothing.
    if (app && app->TestMode()) {
        switchedOff_ = true;
        return;
    }
    // A token left in plain settings by an older build moves into the credential store once.
    if (settings_.HasKey(kTokenKey)) {
        const std::string plain = settings_.GetString(kTokenKey);
        // The plain copy is deleted only after the credential store has accepted the token, so a
        // failed store leaves it for another attempt at the next launch.
        if (!plain.empty() && credentials_.Store(kTokenKey, plain)) settings_.DeleteKey(kTokenKey);
        if (plain.empty()) settings_.DeleteKey(kTokenKey);
    }
    token = credentials_.Load(kTokenKey).value_or("");
    Remember = settings_.GetInt(kRememberKey, 1) == 1;
    // GoogleLogin passes this same entity name to the phone plugin, and the two listeners wait
    // under it. The names must match for an answer to arrive.
    const std::string receiver = GetEntity().Name();
    listeners_.push_back(engine::Messages::Listen(receiver, "OnGoogleToken", [this](const std::string& text) {
        OnGoogleToken(text);
    }));
    listeners_.push_back(engine::Messages::Listen(receiver, "OnGoogleError", [this](const std::string& text) {
        OnGoogleError(text);
    }));
}

void ChatClient::Start() {
    if (!switchedOff_) StartRoutine(Restore());
}

void ChatClient::Update() {
    if (switchedOff_) return;
    RealmBeat();
    ChatSchedule();
}

// ---- The request routine ----

base::Task<std::optional<ChatReply>> ChatClient::Request(std::string path, std::optional<ChatRequest> body) {
    // Worked out before the body is moved away below. Polls and older pages carry a query string
    // and no body, so they never count as a chat line.
    const bool chatLine = body && path == "/messages";
    ApiReply<ChatReply> reply = co_await PostOrGet<ChatReply>(path, std::move(body), kRules);
    // A stale reply leaves Online, Status and the session untouched, since they may already belong
    // to another session.
    if (reply.stale) co_return std::nullopt;
    if (reply.exchanged) {
        Online = true;
        // A kept refusal wins over the connected text, otherwise the next successful poll would
        // wipe the reason from view.
        Status = sendRefusal.empty() ? ConnectedText() : sendRefusal;
        co_return std::move(reply.record);
    }
    Online = false;
    // A chat line that the server refused (too long, too fast) keeps its reason in view over the polls after it.
    sendRefusal = chatLine && reply.status >= 400 && reply.status < 500 ? reply.FailureText("") : std::string();
    Status = reply.FailureText(kCannotConnect);
    const bool signInPath = std::find(kSignInPaths.begin(), kSignInPaths.end(), path) != kSignInPaths.end();
    if (reply.status == 401 && !signInPath) {
        // The order matters: the game is saved while the account is still entered, then the
        // session is dropped, then the account is left. Status comes last because Forget sets its
        // own sign-in text.
        if (app) app->Save();
        Forget();
        if (app) app->ExitAccount();
        Status = kSignInAgain;
    }
    co_return std::nullopt;
}

base::Task<std::optional<ChatReply>> ChatClient::ReadTime() { return Request("/time", std::nullopt); }

// ---- Stored session ----

void ChatClient::StoreSession() {
    settings_.SetInt(kRememberKey, Remember ? 1 : 0);
    if (Remember) {
        if (!credentials_.Store(kTokenKey, token)) base::Log::Warning("The sign-in token could not be stored.");
        if (Profile) settings_.SetString(kProfileKey, base::ToJson(*Profile));
    } else {
        credentials_.Erase(kTokenKey);
        settings_.DeleteKey(kProfileKey);
    }
    settings_.Save();
}

// Common end of restore, sign-in and Google sign-in. The caller must have set `token` already,
// because StoreSession writes it out.
void ChatClient::AcceptProfile(ChatProfile profile, double serverNow, bool fresh) {
    // Read before the move below empties the parameter.
    const int id = profile.id;
    Profile = std::move(profile);
    VerifiedAccount = true;
    StoreSession();
    if (app) app->EnterAccount(id, fresh);
    if (TrustedClock* clock = app ? app->Clock : nullptr) clock->Accept(serverNow);
    // Zero is always due, so the chat polls at the next free frame instead of waiting out the old
    // interval.
    nextPoll = 0;
}

// Clears the session in memory and on the device but does not leave the account in the host;
// callers do that with ExitAccount. Calling it twice is harmless to SignedOutEmail, because the
// second call finds no profile and keeps the address.
void ChatClient::Forget() {
    // The e-mail of the account that leaves, for the sign-in form; a launch that finds its token dead has only the
    // stored profile.
    if (Profile && !Profile->email.empty()) {
        // Must run before the profile is reset and its stored copy deleted further down, since
        // both are sources for the address.
        SignedOutEmail = Profile->email;
    } else if (const auto stored = base::TryFromJson<ChatProfile>(settings_.GetString(kProfileKey, ""));
               stored && !stored->email.empty()) {
        SignedOutEmail = stored->email;
    }
    ClearGuildDetails();
    ClearGuildDiscovery();
    token.clear();
    Profile.reset();
    VerifiedAccount = false;
    // Revision moves only if there were messages to remove, so an already empty list does not
    // count as a change.
    if (!Messages.empty()) ++Revision;
    Messages.clear();
    // The next account starts on the world channel: its guild, if any, is not known yet.
    Channel = "world";
    sendRefusal.clear();
    // Polls and older pages compare this number after their await, so a reply still on its way for
    // the old account is dropped.
    ++generation;
    credentials_.Erase(kTokenKey);
    settings_.DeleteKey(kProfileKey);
    settings_.Save();
    Status = kSignInText;
}

// ---- Restore, sign-up and sign-in ----

void ChatClient::RetrySession() {
    if (!Busy) StartRoutine(Restore());
}

// Does nothing without a token. If the request fails, the token stays and RetrySession can try
// again; a 401 has already signed the player out inside Request.
base::Routine ChatClient::Restore() {
    if (!SignedIn() || Busy) co_return;
    const base::ScopedFlag busy{Busy};
    Status = kOpeningText;
    const auto reply = co_await Request("/profile", std::nullopt);
    if (reply && reply->profile) AcceptProfile(*reply->profile, reply->serverNow, reply->newAccount);
}

void ChatClient::Signup(std::string name, std::string email, std::string password) {
    if (Busy) return;
    StartRoutine(SignIn("/auth/register", {.name = name, .email = email, .password = password}, true));
}

void ChatClient::Login(std::string email, std::string password) {
    if (Busy) return;
    StartRoutine(SignIn("/auth/login", {.email = std::string(base::utf8::Trim(email)), .password = password}, false));
}

base::Routine ChatClient::SignIn(std::string path, ChatRequest body, bool signup) {
    Status = signup ? "Creating your tallory…" : std::string(kOpeningText);
    const base::ScopedFlag busy{Busy};
    const auto reply = co_await Request(path, body);
    if (!reply || !reply->profile) co_return;
    // A sign-in needs both a token and a positive player id. Without them the previous token
    // stays, and the server's error replaces the connected text that Request has just set.
    if (reply->token.empty() || reply->profile->id <= 0) {
        Status = reply->error.empty() ? std::string(kCannotConnect) : reply->error;
        co_return;
    }
    token = reply->token;
    // A sign-up counts as a fresh account even if the reply does not flag it as new.
    AcceptProfile(*reply->profile, reply->serverNow, signup || reply->newAccount);
}

// ---- Google ----

void ChatClient::GoogleLogin(bool link) {
    if (Busy) return;
    confirmDelete020 = false;
    // Set by hand rather than by a scoped flag, because the answer comes back later through
    // OnGoogleToken or OnGoogleError, long after this function has returned.
    Busy = true;
    linkingGoogle = link;
    // Remembered so that OnGoogleToken can tell whether the account changed while the picker was
    // open; 0 stands for no host.
    googleAccount = app ? app->AccountId() : 0;
    Status = "Choose your Google account…";
    try {
        engine::PhoneBridge::CallStatic(kCloudPlugin, "googleLogin",
                                        {engine::CurrentActivity{}, GetEntity().Name()});
    } catch (const std::exception&) {
        Busy = false;
        Status = kGoogleUnavailable;
    }
}

void ChatClient::GoogleDeleteConfirm020() {
    GoogleLogin(false);
    if (Busy) confirmDelete020 = true;
}

void ChatClient::OnGoogleToken(const std::string& idToken) {
    BrowserPlatform::EndGoogle();
    if (!Busy) return;
    // An answer for another account than the one that asked is dropped, but the sign-in it ended is over.
    if (googleAccount != (app ? app->AccountId() : 0)) {
        Busy = false;
        confirmDelete020 = false;
        return;
    }
    // For a deletion the token only proves who is asking. It goes to VerifyDelete with an empty
    // password, and Busy is released first so that the check can start its own work.
    if (confirmDelete020) {
        confirmDelete020 = false;
        Busy = false;
        if (VerifyDelete) VerifyDelete("", idToken);
        return;
    }
    StartRoutine(GoogleExchange(idToken, linkingGoogle));
}

void ChatClient::OnGoogleError(const std::string& message) {
    BrowserPlatform::EndGoogle();
    if (confirmDelete020) {
        if (DeleteStatus) DeleteStatus(message);
        confirmDelete020 = false;
    }
    Busy = false;
    Status = message.empty() ? "Google sign-in was cancelled." : message;
    // The account settings' link button has no status line of its own: the player hears why nothing was connected.
    if (linkingGoogle && app) app->Notice(Status);
}

base::Routine ChatClient::GoogleExchange(std::string idToken, bool link) {
    // Busy was taken by GoogleLogin; this routine gives it back however it ends.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{Busy};
    Status = link ? "Connecting Google to this tallory…" : "Opening your Google tallory…";
    const auto reply = co_await Request(link ? "/auth/google-link" : "/auth/google", ChatRequest{.idToken = idToken});
    if (!reply || !reply->profile) {
        if (link && app && !Status.empty()) app->Notice(Status);
        co_return;
    }
    // Linking keeps the current session: the profile is replaced and stored, while the token and
    // the entered account stay as they are.
    if (link) {
        Profile = *reply->profile;
        StoreSession();
        Status = "Google connected. Your current tallory is ready.";
        if (app) app->Notice(Status);
        co_return;
    }
    if (reply->token.empty() || reply->profile->id <= 0) co_return;
    token = reply->token;
    AcceptProfile(*reply->profile, reply->serverNow, reply->newAccount);
}

// ---- Password, sign-out, deletion ----

void ChatClient::ChangePassword(std::string current, std::string next, Done done) {
    if (Busy) return;
    StartRoutine(PasswordRoutine({.currentPassword = current, .newPassword = next}, std::move(done)));
}

base::Routine ChatClient::PasswordRoutine(ChatRequest body, Done done) {
    bool changed = false;
    {
        const base::ScopedFlag busy{Busy};
        const auto reply = co_await Request("/auth/password", body);
        // Only a carried-out change with a new session replaces the old one; anything else keeps the sign-in.
        if (reply && reply->ok && !reply->token.empty() && reply->profile && reply->profile->id > 0) {
            // The new token must be in place before StoreSession, or the old one would be written
            // back to the credential store.
            token = reply->token;
            Profile = *reply->profile;
            StoreSession();
            changed = true;
        } else if (reply) {
            Status = reply->error.empty() ? "The password was not changed." : reply->error;
        }
    }
    // Runs after the inner block has released Busy, so a callback that starts another account
    // operation is not turned away.
    if (done) done(changed);
}

void ChatClient::Logout() {
    if (Busy) return;
    StartRoutine(LogoutRoutine());
}

base::Routine ChatClient::LogoutRoutine() {
    {
        const base::ScopedFlag busy{Busy};
        if (app) app->Save();
        // The device stops receiving this account's phone notifications before the session ends.
        if (auto* community = app ? app->Find<CommunityClient>() : nullptr) co_await community->Unregister();
        // The result is not looked at: the player is signed out on this device even if the server
        // cannot be reached.
        co_await Request("/auth/logout", ChatRequest{});
        Forget();
    }
    if (app) app->ExitAccount();
}

void ChatClient::AccountDeleted020() {
    ErasureSettings erasure(settings_);
    // Read before Forget and ExitAccount, while the host still knows which account is being
    // erased. An id of 0 schedules nothing.
    const int id = app ? app->AccountId() : 0;
    if (id > 0) core::LocalErasure020::Schedule(erasure, id);
    Forget();
    SignedOutEmail.clear();  // an erased account leaves nothing behind, not even in the form
    if (app) app->ExitAccount();
    settings_.DeleteKey(kLegacyChatTokenKey);
    // Comes after the account has been left, so the erasure works on data of an account that is no
    // longer entered.
    core::LocalErasure020::Retry(erasure, dataFolder_);
}

// ---- Profile edits ----

void ChatClient::Rename(std::string name, Done done) {
    if (Busy) return;
    StartRoutine(EditProfile("/profile/name", {.name = std::string(base::utf8::Trim(name))}, std::move(done)));
}

void ChatClient::SetLanguage(std::string language, Done done) {
    if (Busy) return;
    StartRoutine(EditProfile("/profile/language", {.language = language}, std::move(done)));
}

base::Routine ChatClient::EditProfile(std::string path, ChatRequest request, Done done) {
    bool result = false;
    {
        const base::ScopedFlag busy{Busy};
        const auto reply = co_await Request(path, request);
        if (reply) {
            result = reply->ok;
            // A profile in the reply is taken over and stored even when `ok` is false; `done`
            // still reports the refusal.
            if (reply->profile) {
                Profile = *reply->profile;
                StoreSession();
            }
            if (reply->bulletin) Bulletin = *reply->bulletin;
            if (!reply->ok && !reply->error.empty()) Status = reply->error;
        }
    }
    if (done) done(result);
}

}  // namespace online
