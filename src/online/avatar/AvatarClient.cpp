/*
 * Serves portraits from a cache and carries the player's own photo from the picker to the server.
 * Get answers at once with what is cached and, when a picture is due, starts Load, which asks
 * through Call and stores the result with Cache. The player's photo goes from Pick to
 * OnAvatarPhoto, waits as draft and Preview, and is sent by SavePhoto. Busy spans both the open
 * picker and the upload, so neither starts during the other, and Update drops the draft when the
 * account changes.
 */
#include "online/avatar/AvatarClient.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/ScopedFlag.h"
#include "engine/core/Application.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/render/Image.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"

#include <fstream>
#include <iterator>

namespace online {

using protocol::AvatarPost;
using protocol::AvatarReply;

namespace {

constexpr std::string_view kPicker = "com.quillmoortallory.feedback.FeedbackPicker";
constexpr std::string_view kSaveFailed = "Photo could not be saved. Please try again.";
// Photos are small squares: nothing larger is decoded.
constexpr engine::ImageLimits kPhotoLimits{.maxBytes = AvatarClient::kMaxPhotoBytes,
                                           .maxPixels = 2048ull * 2048ull,
                                           .maxSide = 4096};

float Unscaled() { return static_cast<float>(engine::Time::Unscaled()); }

// Turns a decoding exception into null, so callers only have to test the pointer.
AvatarClient::Picture Decode(std::string_view bytes) {
    try {
        return std::make_shared<const engine::Image>(engine::DecodeImage(bytes, kPhotoLimits));
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

AvatarClient::AvatarClient() : AvatarClient(engine::Application::DataFolder()) {}

AvatarClient::AvatarClient(std::filesystem::path pickFolder) : pickFolder_(std::move(pickFolder)) {}

AvatarClient::~AvatarClient() {
    // The listener's callback holds this object's address, so it must be gone before the object
    // is. A zero id means Awake never registered one.
    if (listener_) engine::Messages::Unlisten(listener_);
    Discard();
    pictures.clear();
}

void AvatarClient::Awake() {
    app = GetComponent<GameHost>();
    // Pick hands the same entity name to the picker, which is how its answer finds this listener.
    listener_ = engine::Messages::Listen(GetEntity().Name(), "OnAvatarPhoto",
                                         [this](const std::string& text) { OnAvatarPhoto(text); });
}

bool AvatarClient::AccountReady() const { return app && app->Chat && app->Chat->AccountReady(); }

// A draft belongs to the account that chose it; without this it could be uploaded to the next
// account.
void AvatarClient::Update() {
    if (!app || app->AccountId() == owner) return;
    owner = app->AccountId();
    Discard();
    Status.clear();
}

// An expired picture is still returned while its refresh runs, so a portrait does not blink.
// Cached at 100 s, it is due after 160 s: a call at 161 s starts Load and returns the old picture.
// A player without a photo has an expiry but no picture, and so is not asked for again on each
// call.
AvatarClient::Picture AvatarClient::Get(int player) {
    const auto cached = [&]() -> Picture {
        const auto found = pictures.find(player);
        return found == pictures.end() ? nullptr : found->second;
    };
    if (app && app->TestMode()) return cached();
    if (player <= 0 || !AccountReady()) return nullptr;
    const auto expiry = expires.find(player);
    if ((expiry == expires.end() || Unscaled() > expiry->second) && !loading.contains(player)) {
        loading.insert(player);
        StartRoutine(Load(player));
    }
    return cached();
}

void AvatarClient::ReviewPortrait(int player, Picture picture) {
    if (app && app->TestMode()) pictures[player] = std::move(picture);
}

base::Task<std::optional<AvatarReply>> AvatarClient::Call(std::string path, std::optional<AvatarPost> body) {
    // Read before the body is moved away. Only uploads write Status, so a portrait that fails to
    // load in the background does not put an error on the photo screen.
    const bool upload = body.has_value();
    ApiReply<AvatarReply> reply = co_await PostOrGet<AvatarReply>(path, std::move(body), kRules);
    if (reply.stale) co_return std::nullopt;
    if (reply.Succeeded(kRules)) co_return std::move(reply.record);
    if (upload) Status = reply.FailureText(kSaveFailed);
    co_return std::nullopt;
}

base::Routine AvatarClient::Load(int player) {
    // The destructor takes the player out of loading on every way out of the routine. An id left
    // behind would keep Get from ever fetching that player again.
    struct Loaded {
        std::set<int>& loading;
        int player;
        ~Loaded() { loading.erase(player); }
    } loaded{loading, player};
    const auto reply = co_await Call("/profile/avatar?player=" + std::to_string(player), std::nullopt);
    if (reply)
        Cache(player, *reply);
    else
        expires[player] = Unscaled() + kRetry;
}

// The old picture goes first, so an empty image in the reply shows as no photo. The expiry is set
// even when the image cannot be decoded, which spaces out the next attempt.
void AvatarClient::Cache(int player, const AvatarReply& reply) {
    pictures.erase(player);
    if (!reply.image.empty()) {
        const auto bytes = base::Base64Decode(reply.image);
        if (bytes && bytes->size() <= kMaxPhotoBytes)
            if (auto picture = Decode(*bytes)) pictures[player] = std::move(picture);
    }
    expires[player] = Unscaled() + kFresh;
    if (pictures.size() > kMaxCached) {
        // Drops the entry with the lowest player id, whatever its age, but not the one just
        // stored. The map gains at most one entry per call, so going from 129 back to 128 takes a
        // single erase.
        const auto evicted = pictures.begin()->first != player ? pictures.begin() : std::next(pictures.begin());
        pictures.erase(evicted);
    }
}

// Busy is set by hand because it has to outlast this function: OnAvatarPhoto clears it when the
// picker answers. If the picker fails to open no answer will come, so the handler clears it.
void AvatarClient::Pick() {
    if (Busy) return;
    Status = "Choose a profile photo.";
    Busy = true;
    try {
        engine::PhoneBridge::CallStatic(kPicker, "openAvatar",
                                        {GetEntity().Name(), std::to_string(app ? app->AccountId() : 0)});
    } catch (const std::exception&) {
        Busy = false;
        Status = "The photo picker could not open. Please try again.";
    }
}

// Both paths are resolved first, so links and ".." cannot hide where the file really lies. The
// comparison goes by path component: for the folder /data/pick, /data/pick/a.jpg matches, while
// /data/pick2/a.jpg differs at the second component. The folder itself does not count as inside.
bool AvatarClient::InPickFolder(const std::filesystem::path& path) const {
    std::error_code error;
    const auto file = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    const auto folder = std::filesystem::weakly_canonical(pickFolder_, error);
    if (error) return false;
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end() && file != folder;
}

void AvatarClient::OnAvatarPhoto(const std::string& json) {
    Busy = false;
    const auto reply = base::TryFromJson<protocol::PhotoPickReply>(json);
    if (!reply) {
        Status = "This photo could not be opened.";
        return;
    }
    // The id that Pick sent comes back as owner; an answer meant for an account that has since
    // been left is ignored.
    if (reply->owner != std::to_string(app ? app->AccountId() : 0)) return;
    if (!reply->error.empty()) {
        Status = reply->error;
        return;
    }
    if (reply->paths.empty()) return;
    const std::filesystem::path path = reply->paths.front();
    try {
        // Only the picker's own copies are read, and deleted after: never a file elsewhere that a reply names.
        std::error_code error;
        const bool ours = InPickFolder(path);
        if (!ours || !std::filesystem::is_regular_file(path, error) ||
            std::filesystem::file_size(path, error) > kMaxPhotoBytes || error) {
            Status = "Choose a photo smaller than 512 KB.";
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::string bytes;
        bytes.reserve(kMaxPhotoBytes);
        char buffer[16384];
        // The last read usually comes up short and fails, yet still delivers bytes, hence the
        // gcount test. A file of 40,000 bytes arrives as 16,384, 16,384 and 7,232, and the next
        // read gives 0 and ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
            // Counted again while reading, since the file may have grown after its size was
            // checked.
            if (bytes.size() > kMaxPhotoBytes) {
                Status = "Choose a photo smaller than 512 KB.";
                return;
            }
        }
        auto picture = Decode(bytes);
        if (!picture) return;
        Discard();
        Preview = std::move(picture);
        // The draft keeps the file's own bytes, and these are what Upload sends; Preview is only
        // for display.
        draft = std::move(bytes);
        Status = "This square crop will be visible to other Keepers. Tap Save photo to use it.";
        // This form reports through error instead of throwing, so a failed deletion does not turn
        // an accepted photo into an error message.
        std::filesystem::remove(path, error);
    } catch (const std::exception&) {
        Status = "This photo could not be opened.";
    }
}

void AvatarClient::Discard() {
    draft.reset();
    Preview.reset();
}

void AvatarClient::SavePhoto(bool remove) {
    if (Busy || (!remove && !draft)) return;
    StartRoutine(Upload(remove));
}

base::Routine AvatarClient::Upload(bool remove) {
    const base::ScopedFlag busy{Busy};
    const int account = app ? app->AccountId() : 0;
    Status = "Saving profile photo…";
    AvatarPost body{.remove = remove};
    if (!remove && draft) body.image = base::Base64Encode(*draft);
    const auto reply = co_await Call("/profile/avatar", body);
    // On failure Call has already set Status, and the draft stays for another try. After an
    // account change, going on would discard a draft that the new account may have picked.
    if (!reply || !app || app->AccountId() != account) co_return;
    // Storing the reply under the player's own id shows the new portrait at once instead of after
    // the old one expires.
    Cache(account, *reply);
    Discard();
    Status = remove ? "Default avatar restored." : "Profile photo updated.";
    app->Notice(Status);
}

}  // namespace online
