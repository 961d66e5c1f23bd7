/*
 * Keeps two server records for the signed-in account up to date and sends the player's privacy and
 * safety requests. Update drops everything held when the account or the token changes, then starts
 * Poll whenever the polling object reports it due. Player requests all pass through Request,
 * Change and Call, and a usable reply reaches the success callback given by the method that asked.
 * Status is the shared line of text that those callbacks, Call and the account client write to.
 */
#include "online/safety/SafetyClient020.h"

#include "base/Log.h"
#include "base/ScopedFlag.h"
#include "engine/core/Time.h"
#include "engine/platform/PhoneBridge.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"

namespace online {

using protocol::SafetyPost020;
using protocol::SafetyReply020;

namespace {

constexpr std::string_view kCloudPlugin = "com.quillmoortallory.game.QuillmoorCloud";
constexpr std::string_view kPollGroup = "safety";
constexpr std::string_view kConfirmWord = "DELETE";

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

}  // namespace

void SafetyClient020::Awake() {
    app = GetComponent<GameHost>();
    if (app && app->Chat) {
        // The account client hands a Google identity check for a deletion to this client.
        app->Chat->VerifyDelete = [this](std::string password, std::string idToken) {
            VerifyDelete(std::move(password), std::move(idToken));
        };
        app->Chat->DeleteStatus = [this](std::string text) { Status = std::move(text); };
    }
}

bool SafetyClient020::AccountReady() const { return app && app->Chat && app->Chat->AccountReady(); }

// Signed out, the answer is false, whatever else is missing. Signed in, it stays true until both
// records are loaded, the policy is accepted and the analytics choice is made; after that only a
// suspension makes it true again.
bool SafetyClient020::Required() const {
    if (!AccountReady()) return false;
    if (!Ready || !Privacy || !Privacy->accepted || !Privacy->analyticsChosen) return true;
    return State && State->suspended;
}

// Until the first safety record arrives nobody counts as blocked.
bool SafetyClient020::Blocked(int player) const {
    if (!State) return false;
    return std::any_of(State->blocks.begin(), State->blocks.end(), [&](const auto& b) { return b.player == player; });
}

void SafetyClient020::ApplyAnalytics(bool enabled, bool erase) {
    try {
        // An exception from the plug-in stops here, so Poll and the success callbacks that call
        // this carry on with their remaining steps.
        engine::PhoneBridge::CallStatic(kCloudPlugin, "privacy", {engine::CurrentActivity{}, enabled, erase});
    } catch (const std::exception&) {
        base::Log::Warning("Optional analytics remains disabled until the privacy preference can be applied.");
    }
}

void SafetyClient020::OnPause(bool paused) {
    if (!paused) next = 0;
}

void SafetyClient020::Update() {
    if (!app || app->TestMode()) return;
    const std::string token = app->Chat ? app->Chat->token : std::string();
    if (owner != app->AccountId() || session != token) {
        // Routines stop before the fields are cleared, so a reply meant for the previous account
        // or token cannot fill them again afterwards.
        StopAllRoutines();
        owner = app->AccountId();
        session = token;
        // Clearing languageLoaded lets the new account's first privacy reply set the interface
        // language again.
        polling = languageLoaded = Ready = Busy = false;
        State.reset();
        Privacy.reset();
        Status.clear();
        Challenge.clear();
        next = 0;
        // Analytics goes off until the new account's own privacy record says otherwise; nothing is
        // erased by this.
        ApplyAnalytics(false, false);
    }
    if (!AccountReady() || owner <= 0 || polling || Busy) return;
    if (!polling020.Due(*app, kPollGroup, Ready, Required(), next)) return;
    // Set before the routine starts and shortened by Poll if a record is still missing. A poll
    // started at 100 sets 130; if it ends at 103 without both records, the next one moves up to
    // 108.
    next = Unscaled() + kPollInterval;
    StartRoutine(Poll());
}

base::Task<std::optional<SafetyReply020>> SafetyClient020::Call(std::string path, std::optional<SafetyPost020> body) {
    auto reply = co_await PostOrGet<SafetyReply020>(path, std::move(body), kRules);
    co_return reply.RecordOr(kRules, Status, kUnreachable);
}

base::Routine SafetyClient020::Poll() {
    const base::ScopedFlag busy{polling};
    if (auto privacy = co_await Call("/privacy", std::nullopt)) {
        Privacy = *privacy;
        ApplyAnalytics(privacy->analytics, false);
        // The stored language is applied from the first privacy reply only, so later polls do not
        // override a language picked on screen since.
        if (!languageLoaded) {
            languageLoaded = true;
            if (privacy->accepted && app && app->UI) app->UI->UseLanguage(privacy->language);
        }
    }
    // Asked for even when the privacy request failed. A failed request leaves the earlier record
    // in place, so Ready stays true once each has arrived.
    if (auto state = co_await Call("/safety", std::nullopt)) State = *state;
    Ready = Privacy.has_value() && State.has_value();
    if (!Ready) next = Unscaled() + kLoadingRetry;
}

void SafetyClient020::Request(std::string path, SafetyPost020 body, Success success) {
    // A request made while another runs is dropped, not queued: nothing is sent and its callback
    // never runs.
    if (Busy) return;
    StartRoutine(Change(std::move(path), std::move(body), std::move(success)));
}

base::Routine SafetyClient020::Change(std::string path, SafetyPost020 body, Success success) {
    const base::ScopedFlag busy{Busy};
    const auto reply = co_await Call(path, body);
    // An empty reply skips the callback, so records, Challenge and completions change only after a
    // success.
    if (reply) success(*reply);
}

void SafetyClient020::Preferences(std::string language, bool analytics, bool accept, bool analyticsChoice) {
    Request("/privacy/preferences",
          {.language = language, .accept = accept, .analytics = analytics, .analyticsChoice = analyticsChoice},
          [this](const SafetyReply020& reply) {
              Privacy = reply;
              // Follows the value in the server's reply, not the one the player sent, so the phone
              // matches the stored record.
              ApplyAnalytics(reply.analytics, false);
              Status = "Privacy preferences saved.";
          });
}

void SafetyClient020::Block(int player, bool blocked) {
    Request("/safety/block", {.player = player, .blocked = blocked}, [this, blocked](const SafetyReply020& reply) {
        // The new block list is in place before the chat is told to refresh, so Blocked already
        // gives the new answer.
        State = reply;
        if (app && app->Chat) app->Chat->RefreshAfterSafety020();
        Status = blocked ? "Player blocked. Private messages are disabled and their public chat is hidden."
                         : "Player unblocked.";
    });
}

void SafetyClient020::Report(std::string kind, int reference, std::string reason, std::string nonce,
                             Completion done) {
    Request("/safety/report", {.reference = reference, .kind = kind, .reason = reason, .nonce = nonce},
          [this, done](const SafetyReply020&) {
              Status = "Report sent to the realm owner.";
              // The reply is not stored here, so a fresh poll is asked for instead.
              next = 0;
              if (done) done();
          });
}

void SafetyClient020::Acknowledge(int warning) {
    Request("/safety/warnings/read", {.id = warning}, [this](const SafetyReply020& reply) { State = reply; });
}

void SafetyClient020::DeleteConversation(int peer, Completion done) {
    // The confirmation word is filled in without asking the player, so any question to them has to
    // come before this call.
    Request("/private/delete", {.player = peer, .confirm = std::string(kConfirmWord)},
          [this, done](const SafetyReply020&) {
              Status = "Conversation deleted for both players.";
              if (done) done();
          });
}

void SafetyClient020::VerifyDelete(std::string password, std::string googleIdToken) {
    Request("/privacy/delete-challenge", {.password = password, .idToken = googleIdToken},
          [this](const SafetyReply020& reply) {
              // Nothing is deleted yet: the challenge is only kept for DeleteAccount, and a change
              // of account or token clears it.
              Challenge = reply.challenge;
              Status = "Identity verified. Type DELETE below to permanently erase this account.";
          });
}

void SafetyClient020::DeleteAccount() {
    // Without a challenge from an earlier VerifyDelete no request leaves.
    if (Challenge.empty()) return;
    Request("/privacy/delete", {.confirm = std::string(kConfirmWord), .challenge = Challenge},
          [this](const SafetyReply020&) {
              // The challenge is used up, so a second call sends nothing. The analytics call below
              // is the one place in this class that asks for erasing as well.
              Challenge.clear();
              ApplyAnalytics(false, true);
              if (app && app->Chat) app->Chat->AccountDeleted020();
              Status = "Account deleted.";
          });
}

}  // namespace online
