/*
 * Update drives this client from timers. It binds to the signed-in account, then starts separate
 * routines for the live reading, the open conversation, the resource reminders and the phone
 * registration, each with its own busy flag. Requests pass through Call, which drops a reply when
 * epoch has moved on, so ForgetAccount cuts off those still under way by raising it. AcceptLive
 * passes live parts to the Receivers and keeps the revisions that the next request sends back.
 * Sending a message and clearing updates share Busy, and a route from a phone notification waits
 * in pendingRoute until no battle is active.
 */
#include "online/community/CommunityClient.h"

#include "base/Crypto.h"
#include "base/Log.h"
#include "base/ScopedFlag.h"
#include "base/Utf8.h"
#include "core/Catalog.h"
#include "core/GameService.h"
#include "engine/core/Messages.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/PhoneBridge.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "online/polling/ScreenPolling020.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace online {

using protocol::CommunityPost;
using protocol::CommunityReply;

namespace {

// Routes that are also page names, which OpenRoute passes to the UI unchanged.
constexpr std::array<std::string_view, 7> kPageRoutes = {"Privacy & Safety", "Legends",    "Frontier",  "Sentinels",
                                                         "Infirmary",        "Expansions", "World boss"};

engine::StoredSettings& Settings() { return engine::StoredSettings::Shared(); }

}  // namespace

float CommunityClient::Now() const { return static_cast<float>(engine::Time::Unscaled()); }

void CommunityClient::Awake() {
    app = GetComponent<GameHost>();
    const std::string receiver = GetEntity().Name();
    messageListeners_.push_back(
        engine::Messages::Listen(receiver, "OnPushToken", [this](const std::string& t) { OnPushToken(t); }));
    messageListeners_.push_back(engine::Messages::Listen(receiver, "OnNotificationRoute",
                                                         [this](const std::string& r) { OnNotificationRoute(r); }));
}

// The listeners capture this object, so they must be gone before it is. The game is held weakly,
// and one that no longer exists needs no removal.
CommunityClient::~CommunityClient() {
    for (const int handle : messageListeners_) engine::Messages::Unlisten(handle);
    messageListeners_.clear();
    if (const auto game = hooked.lock()) game->Changed.Remove(changedListener_);
}

bool CommunityClient::LiveHealthy() const {
    if (!app || bound != app->AccountId()) return false;
    const std::string page = app->UI ? app->UI->Page() : std::string();
    // Allows three seconds beyond the page's reading interval, but at least eight: an interval of
    // 2 allows 8 seconds, an interval of 10 allows 13.
    return Now() - lastLive < std::max(8.0f, ScreenPolling020::LiveInterval(page) + 3);
}

int CommunityClient::NewNotifications() const {
    return static_cast<int>(
        std::count_if(Notifications.begin(), Notifications.end(), [](const auto& n) { return n.seen == 0; }));
}

bool CommunityClient::PhoneNotifications() const { return Settings().GetInt(kPushKey, 0) == 1; }

// Describes the registration the server should hold, as the account number or "off". Update
// compares it with registered, so a change of account or of the setting makes a new registration
// due.
std::string CommunityClient::WantedMarker() const { return PhoneNotifications() ? std::to_string(bound) : "off"; }

void CommunityClient::NativeAccount(int account) {
    try {
        engine::PhoneBridge::CallStatic(kCloudPlugin, "bind",
                                        {engine::CurrentActivity{}, GetEntity().Name(), account, PhoneNotifications()});
    } catch (const std::exception&) {
        // a missing plug-in leaves phone notifications off
    }
}

// Unlike NativeAccount, this follows a player's request, so a failure is shown in Status.
bool CommunityClient::Native(const std::string& method) {
    try {
        engine::PhoneBridge::CallStatic(kCloudPlugin, method, {engine::CurrentActivity{}});
        return true;
    } catch (const std::exception&) {
        Status = "Phone notifications could not be enabled.";
        return false;
    }
}

// Runs on each signed-in Update because the host may replace its game object. The listener is
// taken off the old game before it is added to the new one, so changes are not heard twice.
void CommunityClient::Hook() {
    const std::shared_ptr<core::GameService>& game = app->Game;
    const auto current = hooked.lock();
    if (current == game) return;
    if (current) current->Changed.Remove(changedListener_);
    hooked = game;
    if (game) changedListener_ = game->Changed.Add([this] { Changed(); });
}

void CommunityClient::ForgetAccount(int account) {
    nextLive = nextThread = nextReminders = nextDevice = 0;
    bound = account;
    // Replies to requests already sent carry the old number and are dropped in Call.
    ++epoch;
    registered.clear();
    // With empty revisions, the next live request no longer refers to data received for the
    // previous account.
    realmRevision.clear();
    raidsRevision.clear();
    bossRevision.clear();
    notificationsRevision.clear();
    // Far enough back that LiveHealthy stays false until the new account's first live reply.
    lastLive = -10000;
    // Nothing of one account's conversations or updates may show to the next, not even for a frame.
    Peer = 0;
    PeerName.clear();
    Messages.clear();
    Conversations.clear();
    Notifications.clear();
    Unread = 0;
    pendingMessage.reset();
    pendingOwner = 0;
    sendFailed = false;
    Status.clear();
}

void CommunityClient::OnPause(bool paused) {
    if (paused) return;
    // On return to the app, these readings fall due at once instead of waiting out timers set
    // before the pause.
    nextReminders = nextLive = nextThread = 0;
}

void CommunityClient::Update() {
    if (!app || app->TestMode()) return;
    if (!app->LoggedIn()) {
        // Runs once at sign-out, because ForgetAccount sets bound to 0.
        if (bound != 0) {
            ForgetAccount(0);
            NativeAccount(0);
        }
        return;
    }
    if (bound != app->AccountId()) {
        // Must come first: it sets bound, which the next call passes on.
        ForgetAccount(app->AccountId());
        NativeAccount(bound);
    }
    Hook();
    const float now = Now();
    const std::string page = app->UI ? app->UI->Page() : std::string();
    if (page != "Private chat") sendFailed = false;
    if (page != livePage020) {
        livePage020 = page;
        // A page change can bring the live reading forward but never push it back.
        nextLive = std::min(nextLive, now);
    }
    if (!liveBusy && now >= nextLive) {
        // Set before the start, so the interval runs from request to request. A failed Live
        // replaces it with a shorter or longer wait of its own.
        nextLive = now + ScreenPolling020::LiveInterval(page);
        StartRoutine(Live());
    }
    if (!threadBusy && now >= nextThread && (page == "Private chat" || page == "Inbox")) {
        nextThread = now + 2;
        StartRoutine(ReadConversation());
    }
    if (!remindersBusy020 && now >= nextReminders) {
        nextReminders = now + 30;
        StartRoutine(ScheduleResources());
    }
    // Tried every 20 seconds until registered matches the wanted marker. Without a token from the
    // phone there is nothing to register.
    if (!deviceBusy && now >= nextDevice && !deviceToken.empty() && registered != WantedMarker()) {
        nextDevice = now + 20;
        StartRoutine(RegisterDevice());
    }
    if (!pendingRoute.empty() && !(Receivers.battleActive && Receivers.battleActive())) {
        // Emptied before it is opened, so one notification opens its page once.
        const std::string route = std::exchange(pendingRoute, {});
        OpenRoute(route);
    }
}

base::Task<std::optional<CommunityReply>> CommunityClient::Call(std::string path, std::optional<CommunityPost> body) {
    const int started = epoch;
    auto reply = co_await PostOrGet<CommunityReply>(std::move(path), std::move(body), kRules);
    // Checked before Status is handed on, so a late failure cannot show its text to the next
    // account. An empty result can therefore mean a failure or a change of account.
    if (epoch != started) co_return std::nullopt;
    co_return reply.RecordOr(kRules, Status, kInterrupted);
}

std::string CommunityClient::LivePath() const {
    const std::string map = app && app->UI ? app->UI->RealmQuery() : std::string();
    // Joins on to the map query if there is one: "?x=3" gives "/live?x=3&delta=1…", while no query
    // gives "/live?delta=1…".
    return "/live" + map + (map.find('?') != std::string::npos ? "&" : "?") + "delta=1&realmRevision=" + realmRevision +
           "&raidsRevision=" + raidsRevision + "&worldBossRevision=" + bossRevision +
           "&notificationsRevision=" + notificationsRevision;
}

void CommunityClient::AcceptLive(const CommunityReply& reply) {
    lastLive = Now();
    if (reply.worldBoss && Receivers.worldBoss) Receivers.worldBoss(*reply.worldBoss);
    if (reply.realm && Receivers.realm) Receivers.realm(*reply.realm);
    if (reply.raids && Receivers.raids) Receivers.raids(*reply.raids);
    Unread = reply.unread;
    if (reply.hasClimbBadge020 && Receivers.climbBadge) Receivers.climbBadge(reply.climbUnclaimed);
    // In a delta reply, a missing list means no change and the old one stays. In a full reply it
    // means there are none.
    if (reply.notifications)
        Notifications = *reply.notifications;
    else if (!reply.delta)
        Notifications.clear();
    // Kept only from an accepted reply, after its parts have been handed out.
    realmRevision = reply.realmRevision;
    raidsRevision = reply.raidsRevision;
    bossRevision = reply.worldBossRevision;
    notificationsRevision = reply.notificationsRevision;
}

base::Routine CommunityClient::Live() {
    const base::ScopedFlag busy{liveBusy};
    if (const auto reply = co_await Call(LivePath(), std::nullopt))
        AcceptLive(*reply);
    else
        nextLive = Now() + 5;
}

base::Routine CommunityClient::ReadConversation() {
    const base::ScopedFlag busy{threadBusy};
    // The player may open another conversation during the wait. The reply is then dropped, so
    // messages never appear under the wrong name.
    const int peer = Peer;
    const auto reply = co_await Call(peer <= 0 ? "/private" : "/private?player=" + std::to_string(peer), std::nullopt);
    if (!reply || Peer != peer) co_return;
    if (peer <= 0) {
        Conversations = reply->conversations;
        co_return;
    }
    Messages = reply->privateMessages;
    if (reply->peer && !reply->peer->name.empty()) PeerName = reply->peer->name;
    // A failed send keeps its message on screen instead of being covered by the next reading two
    // seconds later.
    if (!sendFailed) Status = "Private · only you and " + PeerName;
    if (!Messages.empty()) co_await Call("/private/read", CommunityPost{.player = peer, .through = Messages.back().id});
}

void CommunityClient::OpenPrivate(int player, std::string name) {
    // Zero is refused because Peer uses it for the conversation list, and players cannot write to
    // themselves.
    if (player <= 0 || !app || player == app->AccountId()) return;
    // Opening a conversation gives up an unsent message, even one to the same player.
    pendingMessage.reset();
    sendFailed = false;
    Peer = player;
    PeerName = std::move(name);
    Messages.clear();
    Status = "Opening conversation…";
    nextThread = 0;
    if (app->UI) app->UI->Open("Private chat");
}

void CommunityClient::Inbox() {
    Peer = 0;
    nextThread = 0;
    if (app && app->UI) app->UI->Open("Inbox");
}

void CommunityClient::SendPrivate(std::string text, Done done) {
    const std::string trimmed(base::utf8::Trim(text));
    if (Busy || Peer <= 0 || trimmed.empty()) return;
    // A message that failed keeps its nonce. Sending "Hello" again to the same player reuses it,
    // while "Hi" is refused until the first has gone through. A message left by another account is
    // replaced.
    if (pendingMessage && pendingOwner == bound) {
        if (pendingMessage->player != Peer || pendingMessage->body != trimmed) {
            Status = kRetryFirst;
            sendFailed = true;
            if (done) done(false);
            return;
        }
    } else {
        pendingMessage = CommunityPost{.player = Peer, .body = trimmed, .nonce = base::NewGuid()};
        pendingOwner = bound;
    }
    StartRoutine(Send(std::move(done)));
}

base::Routine CommunityClient::Send(Done done) {
    bool sent = false;
    {
        // The inner block ends before done is called, so Busy is already clear and the callback
        // can send again.
        const base::ScopedFlag busy{Busy};
        // A copy, because opening another conversation can reset pendingMessage during the wait.
        const auto post = *pendingMessage;
        const int started = epoch;
        sendFailed = false;
        if (co_await Call("/private/send", post)) {
            pendingMessage.reset();
            nextThread = 0;
            sent = true;
        } else if (epoch == started) {
            // Only for the same account: after a change, ForgetAccount has already cleared the
            // flag for the next one.
            sendFailed = true;
        }
    }
    if (done) done(sent);
}

void CommunityClient::OpenNotifications() {
    if (app && app->UI) app->UI->Open("Notifications");
}

void CommunityClient::ReadNotification(const protocol::TalloryNotification& entry) {
    // The page opens without waiting for the server to mark the entry.
    StartRoutine(MarkNotification(entry.id));
    OpenRoute(entry.route);
}

base::Routine CommunityClient::MarkNotification(int id) {
    if (!co_await Call("/notifications/read-one", CommunityPost{.through = id})) co_return;
    // Looked up by id after the wait, because a live reply may have replaced the list in the
    // meantime.
    for (auto& entry : Notifications)
        if (entry.id == id) entry.seen = 1;
}

void CommunityClient::ClearNotifications() {
    if (Busy || Notifications.empty()) return;
    int through = 0;
    // The highest id, whatever the order: 4, 9 and 7 give 9. An update numbered 10 that arrives
    // during the request is kept.
    for (const auto& entry : Notifications) through = std::max(through, entry.id);
    StartRoutine(ClearUpdates(through));
}

base::Routine CommunityClient::ClearUpdates(int through) {
    const base::ScopedFlag busy{Busy};
    if (!co_await Call("/notifications/clear", CommunityPost{.through = through})) co_return;
    std::erase_if(Notifications, [&](const auto& entry) { return entry.id <= through; });
    Status = "Updates cleared.";
    nextLive = 0;
}

std::vector<protocol::ResourceReminder> CommunityClient::BuildReminders() {
    std::vector<protocol::ResourceReminder> list;
    if (!app || !app->Game) return list;
    const auto game = app->Game;
    const auto& state = *game->S;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        // Separate for each account and building, so building 3 of account 42 uses
        // "quillmoor.fill.42.3".
        const std::string key = "quillmoor.fill." + std::to_string(bound) + "." + std::to_string(i);
        const auto& building = state.buildings[i];
        const double rate = game->Rate(static_cast<int>(i));
        const bool produces = i < core::Catalog::Buildings.size() && core::Catalog::Buildings[i].output >= 0;
        // Forgetting the id here means that a building which starts producing again gets a new
        // reminder.
        if (building.level <= 0 || !produces || rate <= 0) {
            Settings().DeleteKey(key);
            continue;
        }
        std::string id = Settings().GetString(key);
        // The id stays the same while a store fills, so repeated schedules name the same reminder.
        // A drop of more than one since the last pass starts a new filling: from 120 to 119.5
        // keeps the id, from 120 to 0 replaces it.
        if (id.empty() || building.stock < Settings().GetFloat(key + ".stock", 0) - 1) {
            id = base::NewGuid();
            Settings().SetString(key, id);
        }
        Settings().SetFloat(key + ".stock", static_cast<float>(building.stock));
        // Widened before multiplying, so a high level cannot overflow an int.
        const long long capacity = static_cast<long long>(building.level) * game->Balance.resourceCapacity;
        // With room for 1000, a stock of 400 and a rate of 2, it is due in 300 seconds. A store
        // that is already full is due in 1.
        const double due = game->Now + std::max(1.0, (static_cast<double>(capacity) - building.stock) / rate);
        // Later ones are left out for now but keep their id for a following pass.
        if (due - game->Now < kReminderHorizon) list.push_back({"full-" + std::to_string(i) + "-" + id, due});
    }
    Settings().Save();
    return list;
}

base::Routine CommunityClient::ScheduleResources() {
    const base::ScopedFlag busy{remindersBusy020};
    co_await Call("/notifications/schedule", CommunityPost{.schedules = BuildReminders()});
}

void CommunityClient::ToggleNotifications() {
    Settings().SetInt(kPushKey, 1 - (PhoneNotifications() ? 1 : 0));
    Settings().Save();
    // An empty marker matches neither an account nor "off", so Update also tells the server when
    // the setting is turned off.
    registered.clear();
    nextDevice = 0;
    NativeAccount(bound);
    if (!PhoneNotifications()) {
        Status = "Phone notifications turned off.";
        return;
    }
    // Set before the native call, which replaces it if that call fails.
    Status = "Allow notifications on your phone to receive Tallory updates.";
    Native("requestNotifications");
}

base::Routine CommunityClient::RegisterDevice() {
    const base::ScopedFlag busy{deviceBusy};
    // Both are copied before the wait. If the phone supplies a new token meanwhile, registered
    // stays empty; if the setting changes, the old marker no longer matches. Either way Update
    // registers again.
    const std::string token = deviceToken;
    const std::string wanted = WantedMarker();
    if (co_await Call("/notifications/device", CommunityPost{.deviceToken = token, .enabled = PhoneNotifications()}))
        if (deviceToken == token) registered = wanted;
}

base::Task<> CommunityClient::Unregister() {
    // The phone is unbound first, whatever the server answers, and even if no token was ever
    // received.
    NativeAccount(0);
    if (!deviceToken.empty())
        co_await Call("/notifications/device", CommunityPost{.deviceToken = deviceToken, .enabled = false});
    registered.clear();
}

void CommunityClient::OnPushToken(const std::string& token) {
    deviceToken = token;
    registered.clear();
    nextDevice = 0;
}

// Only stored here, since it may arrive during a battle. A second route replaces one not yet
// opened.
void CommunityClient::OnNotificationRoute(const std::string& route) { pendingRoute = route; }

void CommunityClient::Changed() {
    // Gathers a burst of changes into one schedule: a reminder pass due in 25 seconds moves to 2,
    // and one due in 1 stays.
    nextReminders = std::min(nextReminders, Now() + 2);
    if (Receivers.realmDirty) Receivers.realmDirty();
}

std::optional<int> CommunityClient::RouteNumber(std::string_view route, std::string_view prefix) {
    if (!route.starts_with(prefix)) return std::nullopt;
    const std::string_view text = route.substr(prefix.size());
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole rest must be a number: "Building:12" gives 12, but "Building:", "Building:12a" and
    // a number too large for an int give nothing. A minus sign is accepted, so callers check the
    // range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void CommunityClient::OpenRoute(const std::string& route) {
    if (route.empty() || !app || !app->UI) return;
    auto& ui = *app->UI;
    if (route.starts_with("Private:")) {
        // The name is not known yet. ReadConversation fills it in from the reply.
        if (const auto id = RouteNumber(route, "Private:")) OpenPrivate(*id, {});
    } else if (route.starts_with("Building:")) {
        const auto index = RouteNumber(route, "Building:");
        // The route comes from outside the game and may name a building this settlement does not
        // have.
        if (index && *index >= 0 && app->Game && *index < static_cast<int>(app->Game->S->buildings.size()))
            ui.OpenBuilding(*index);
    } else if (route == "Tallory") {
        ui.ReturnToTallory();
    } else if (std::find(kPageRoutes.begin(), kPageRoutes.end(), route) != kPageRoutes.end()) {
        ui.Open(route);
    } else if (route == "Marches") {
        ui.OpenMarchNotification();
    } else if (route == "Guild") {
        ui.Open("Guild");
        if (app->Chat) app->Chat->RefreshGuild();
    }
}

}  // namespace online
