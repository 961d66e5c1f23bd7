// The account client's realm activity beat: while the server asks for it, tell it every five minutes that the
// player is active, and carry out a realm move when the profile comes back in another realm.
#include "base/ScopedFlag.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/clock/TrustedClock.h"

namespace online {

namespace {

constexpr float kActivityInterval = 300;
constexpr float kActivityRetry = 30;
constexpr std::string_view kMovedNotice =
    "Your previous realm was full. Your Tallory has moved; your progress and purchases are safe.";

}  // namespace

void ChatClient::OnPause(bool paused) {
    realmPaused021 = paused;
    if (!paused) nextRealmActivity021 = 0;
}

void ChatClient::OnFocus(bool focused) {
    focused_ = focused;
    if (focused) nextRealmActivity021 = 0;
}

void ChatClient::RealmBeat() {
    if (AccountReady()) {
        if (realmOwner021 != Profile->id) {
            realmOwner021 = Profile->id;
            boundRealm021 = Profile->realm;
            leftRealm021 = 0;
            nextRealmActivity021 = 0;
        } else if (Profile->realm != boundRealm021 && Profile->realm != leftRealm021) {
            nextRealmActivity021 = 0;
        }
    }
    if (!AccountReady() || !VerifiedAccount || !Profile->realmDormancyEnabled || realmPaused021 || !focused_ || Busy ||
        realmActivityBusy021)
        return;
    const auto now = static_cast<float>(Now());
    if (now < nextRealmActivity021) return;
    nextRealmActivity021 = now + kActivityInterval;
    StartRoutine(RealmActivity());
}

base::Routine ChatClient::RealmActivity() {
    const base::ScopedFlag busy{realmActivityBusy021};
    const std::string startToken = token;
    const int realm = boundRealm021;
    const auto reply = co_await Request("/realm/activity", protocol::ChatRequest{});
    if (!reply || !reply->profile || token != startToken) {
        nextRealmActivity021 = static_cast<float>(Now()) + kActivityRetry;
        co_return;
    }
    const protocol::ChatProfile profile = *reply->profile;
    const double serverNow = reply->serverNow;
    if (profile.realm == realm) {
        Profile = profile;
        StoreSession();
        if (app && app->Clock) app->Clock->Accept(serverNow);
        co_return;
    }
    // The realm move: leave the account and enter it again in the new realm, one frame later.
    if (app) app->Save();
    ++generation;
    Messages.clear();
    ++Revision;
    messageScope.clear();
    InvalidateGuildDetails();
    Members.clear();
    JoinRequests.clear();
    Bulletin.clear();
    Channel = "world";
    if (app) app->ExitAccount();
    co_await engine::NextFrame();
    if (token != startToken) co_return;
    leftRealm021 = realm;
    boundRealm021 = profile.realm;
    AcceptProfile(profile, serverNow, false);
    if (app) app->Notice(std::string(kMovedNotice));
}

}  // namespace online
