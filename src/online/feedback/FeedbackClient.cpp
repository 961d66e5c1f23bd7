/*
 * Lets a permitted player draft a request with screenshots, send it and look through earlier ones,
 * and lets reviewers list everyone's requests and set their status. The draft lives as JSON in a
 * folder per account and is saved again as photos and their upload ids change, so an interrupted
 * submission resumes with the uploads it already has. Submitting uploads the photos one by one and
 * then sends the request with their ids. Update wipes all state when the account changes, and
 * routines compare the owner after a wait so that a late reply cannot land in another account.
 * Local and remote pictures share one texture cache, told apart by their keys.
 */
#include "online/feedback/FeedbackClient.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/ScopedFlag.h"
#include "base/Utf8.h"
#include "engine/core/Application.h"
#include "engine/core/Messages.h"
#include "engine/core/Waits.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/render/Graphics.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/account/ChatClient.h"
#include "protocol/Avatar.h"

#include <algorithm>
#include <system_error>

namespace online {

using protocol::FeedbackPost;
using protocol::FeedbackReply;
using protocol::RequestDraft;
using protocol::RequestPhoto;

namespace {

const std::string kAppVersion = "1.0." + std::string(kClientBuild);
constexpr engine::ImageLimits kPhotoLimits{.maxBytes = FeedbackClient::kMaxPhotoBytes};
constexpr engine::ImageLimits kShownLimits{.maxBytes = FeedbackClient::kMaxShownPhotoBytes};

// The status lines that count something, one text for exactly one and one for every other count, so that each
// language words both.
std::string RequestCount(std::size_t count) {
    return count == 1 ? std::string("1 request") : std::to_string(count) + " requests";
}
std::string AttachedCount(std::size_t count) {
    return count == 1 ? std::string("1 screenshot attached") : std::to_string(count) + " screenshots attached";
}
std::string Submitted(int request, std::size_t screenshots) {
    return screenshots == 1 ? "Request #" + std::to_string(request) + " submitted with 1 screenshot."
                            : "Request #" + std::to_string(request) + " submitted with " + std::to_string(screenshots) +
                                  " screenshots.";
}
// The review statuses that reviewers set, each with its own line.
std::string Marked(const std::string& status) {
    if (status == "Open") return "Request marked Open";
    if (status == "Reviewing") return "Request marked Reviewing";
    if (status == "Resolved") return "Request marked Resolved";
    return "Request marked " + status;
}

// A file that is missing or cannot be read counts as not attachable; the error code keeps the size
// query from throwing.
bool Attachable(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size <= FeedbackClient::kMaxPhotoBytes;
}

// Bytes that are no image, or exceed the limits, give a null picture instead of an exception, and
// callers treat that as having none.
FeedbackClient::Picture Decode(const std::string& bytes, const engine::ImageLimits& limits = kPhotoLimits) {
    try {
        return std::make_shared<const engine::Image>(engine::DecodeImage(bytes, limits));
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

void FeedbackClient::Awake() {
    app = GetComponent<GameHost>();
    // Pick hands the same entity name to the photo picker, which is how the picker's answer finds
    // this listener. The callback holds this object, so the destructor has to take it off again.
    listener_ = engine::Messages::Listen(GetEntity().Name(), "OnFeedbackPhotos",
                                         [this](const std::string& text) { OnFeedbackPhotos(text); });
}

FeedbackClient::~FeedbackClient() {
    if (listener_) engine::Messages::Unlisten(listener_);
}

bool FeedbackClient::Allowed() const { return app && app->Chat && app->Chat->Profile && app->Chat->Profile->canRequest; }

bool FeedbackClient::Reviewer() const {
    return app && app->Chat && app->Chat->Profile && app->Chat->Profile->canReviewRequests;
}

// 0 stands for nobody: without a ready account no draft is loaded or saved and no list is fetched.
int FeedbackClient::CurrentOwner() const {
    return app && app->Chat && app->Chat->AccountReady() ? app->Chat->Profile->id : 0;
}

std::filesystem::path FeedbackClient::Folder() const {
    return engine::Application::DataFolder() / "Requests" / std::to_string(owner);
}

void FeedbackClient::Update() {
    const int current = CurrentOwner();
    if (current == owner) return;
    // The routines stop before the fields are cleared, or one could resume and fill them with the
    // last account's data. The two flags are then reset by hand.
    StopAllRoutines();
    sending = picking = false;
    // Must be set before LoadDraft, whose folder is named after the owner.
    owner = current;
    Requests.clear();
    Selected.reset();
    Status.clear();
    All = false;
    textures.clear();
    loading.clear();
    failed.clear();
    Draft = {};
    if (owner > 0) LoadDraft();
}

void FeedbackClient::OnPause(bool paused) {
    // Android may end a paused app without another call, so this can be the last chance to keep
    // the typed text.
    if (paused) SaveDraft();
}

void FeedbackClient::LoadDraft() {
    const auto text = base::files::TryRead(Folder() / "draft.json");
    if (!text) return;
    auto loaded = base::TryFromJson<RequestDraft>(*text);
    if (!loaded) return;
    // Photos whose files have gone since the last session are dropped, as SubmitRoutine would stop
    // at the first one it cannot read.
    std::erase_if(loaded->photos, [](const RequestPhoto& photo) {
        std::error_code error;
        return photo.path.empty() || !std::filesystem::exists(photo.path, error);
    });
    Draft = std::move(*loaded);
}

void FeedbackClient::SaveDraft() {
    if (owner <= 0) return;
    try {
        base::files::MakeFolders(Folder());
        // A failed write is only logged; the draft in memory stays usable and the next save tries
        // again.
        base::files::WriteDurably(Folder() / "draft.json", base::ToJson(Draft));
    } catch (const std::exception& failure) {
        base::LogWarning("The request draft could not be saved: {}", failure.what());
    }
}

base::Task<std::optional<FeedbackReply>> FeedbackClient::Call(std::string path, std::optional<FeedbackPost> body) {
    const int started = owner;
    auto reply = co_await PostOrGet<FeedbackReply>(std::move(path), std::move(body), kRules);
    // A reply that belongs to the previous account is dropped before it can touch the new
    // account's status text.
    if (owner != started) co_return std::nullopt;
    co_return reply.RecordOr(kRules, Status, kInterrupted);
}

void FeedbackClient::Refresh(bool all, bool older) {
    if (Busy() || !Allowed() || owner <= 0) return;
    // A player who is not a reviewer gets their own requests even when all were asked for.
    All = all && Reviewer();
    StartRoutine(List(older));
}

base::Routine FeedbackClient::List(bool older) {
    const base::ScopedFlag busy{sending};
    std::string path = std::string("/feedback?scope=") + (All ? "all" : "mine");
    // The last request held marks where the next page begins: a list ending with request 41 asks
    // for those before 41. With an empty list this is an ordinary first page.
    if (older && !Requests.empty()) path += "&before=" + std::to_string(Requests.back().id);
    const auto reply = co_await Call(path, std::nullopt);
    if (!reply) co_return;
    if (older)
        Requests.insert(Requests.end(), reply->requests.begin(), reply->requests.end());
    else
        Requests = reply->requests;
    HasMore = reply->hasMore;
    // Counts everything loaded so far, not just this page: 20 requests followed by 5 older ones
    // read "25 requests".
    Status = RequestCount(Requests.size());
}

void FeedbackClient::SelectRequest(const protocol::FeatureRequest& request) {
    Selected = request;
    // Only downloaded pictures are dropped; the draft's own pictures are keyed by file path and
    // stay.
    std::erase_if(textures, [](const auto& entry) { return entry.first.starts_with("remote:"); });
    failed.clear();
}

// Can be asked again and again: the first call starts the download and returns null, later calls
// return null until the picture is there. The loading and failed sets keep repeated calls from
// starting the same download again.
FeedbackClient::Picture FeedbackClient::RemotePhoto(int id) {
    const std::string key = "remote:" + std::to_string(id);
    if (const auto found = textures.find(key); found != textures.end()) return found->second;
    if (!loading.contains(id) && !failed.contains(id)) {
        // Marked before the routine starts, so the routine's own erase cannot come first and leave
        // the picture loading for good.
        loading.insert(id);
        StartRoutine(Download(id));
    }
    return nullptr;
}

base::Routine FeedbackClient::Download(int id) {
    const int started = owner;
    const auto reply = co_await Call("/feedback/images/" + std::to_string(id), std::nullopt);
    // After an account change the loading set belongs to the new account, and erasing the id could
    // remove a mark that account has just made.
    if (owner != started) co_return;
    loading.erase(id);
    Picture picture;
    // No reply, broken Base64 and an undecodable image all end as failed, and the picture is not
    // asked for again until RetryImages or SelectRequest clears that set.
    if (reply)
        if (const auto bytes = base::Base64Decode(reply->image)) picture = Decode(*bytes);
    if (picture)
        textures["remote:" + std::to_string(id)] = picture;
    else
        failed.insert(id);
}

void FeedbackClient::RetryImages() {
    // Clearing the set is enough: the next RemotePhoto call for each picture starts its download
    // again.
    failed.clear();
    Status.clear();
}

void FeedbackClient::SetStatus(std::string status) {
    if (!Reviewer() || Busy() || !Selected) return;
    StartRoutine(StatusRoutine(std::move(status)));
}

base::Routine FeedbackClient::StatusRoutine(std::string status) {
    const base::ScopedFlag busy{sending};
    // Copied now, since the player may select another request, or none, while the server answers.
    const int id = Selected->id;
    if (!co_await Call("/feedback/" + std::to_string(id) + "/status", FeedbackPost{.status = status})) co_return;
    if (Selected && Selected->id == id) {
        Selected->status = status;
        // The list holds its own copies of the requests, so the entry there is changed as well as
        // the selected one.
        for (auto& request : Requests)
            if (request.id == id) request.status = status;
        Status = Marked(status);
    }
}

void FeedbackClient::Pick() {
    if (Busy() || !Allowed() || Draft.photos.size() >= kMaxPhotos) return;
    // The picker takes the player out of the game, and Android may end the app meanwhile, so the
    // draft is stored first.
    SaveDraft();
    if (!engine::PhoneBridge::HasClass(kPicker)) {
        Status = "Use Android to select screenshots from your phone. You can also attach the current game view.";
        return;
    }
    // At least 1 here, because a full draft has already returned above.
    const int free = static_cast<int>(kMaxPhotos - Draft.photos.size());
    // Set before the picker opens, since its answer is what clears the flag again.
    picking = true;
    Status = "Choose up to " + std::to_string(free) + " screenshots";
    try {
        // The owner travels with the call and comes back in the answer, where it shows whether the
        // same account is still active.
        engine::PhoneBridge::CallStatic(kPicker, "open", {GetEntity().Name(), std::to_string(owner), free});
    } catch (const std::exception&) {
        picking = false;
        Status = "Could not open the photo picker. Try again.";
    }
}

void FeedbackClient::OnFeedbackPhotos(const std::string& json) {
    // Cleared before the answer is examined, so an unreadable one or one for another account does
    // not leave the picker marked as open.
    picking = false;
    const auto reply = base::TryFromJson<protocol::PhotoPickReply>(json);
    if (!reply) {
        Status = "Could not open those screenshots.";
        return;
    }
    if (reply->owner != std::to_string(owner)) return;
    for (const auto& path : reply->paths) {
        // The limit is checked again for each path, so the draft stays within it whatever number
        // of photos the picker returns.
        if (Draft.photos.size() >= kMaxPhotos) break;
        // Files that are too large or unreadable are skipped. Each photo gets its own nonce, and
        // id 0 marks it as not uploaded yet.
        if (Attachable(path)) Draft.photos.push_back({.path = path, .nonce = base::NewGuid(), .id = 0});
    }
    SaveDraft();
    Status = reply->error.empty() ? AttachedCount(Draft.photos.size()) : reply->error;
}

void FeedbackClient::Capture() {
    if (Busy() || !Allowed() || Draft.photos.size() >= kMaxPhotos) return;
    StartRoutine(CaptureRoutine());
}

base::Routine FeedbackClient::CaptureRoutine() {
    const base::ScopedFlag busy{picking};
    const std::string page = app && app->UI ? app->UI->Page() : std::string();
    if (app && app->UI) app->UI->Close();
    // The page was closed just above; a new frame has to be drawn without it, and the capture
    // waits for the end of that frame so the picture shows the game alone.
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    std::string jpeg, result;
    // Without a graphics device the text stays empty and is reported as a failed capture below.
    if (auto* graphics = engine::Graphics::Current()) jpeg = engine::EncodeJpeg(graphics->Capture(), 70);
    if (jpeg.empty()) {
        result = "Could not capture the game view.";
    } else if (jpeg.size() > kMaxPhotoBytes) {
        result = "Select the screenshot from your gallery to resize it.";
    } else {
        try {
            base::files::MakeFolders(Folder());
            // A new name for each capture, so a second screenshot does not overwrite one that is
            // already attached.
            const auto path = Folder() / (base::NewGuid() + ".jpg");
            base::files::WriteDurably(path, jpeg);
            Draft.photos.push_back({.path = path.string(), .nonce = base::NewGuid(), .id = 0});
            SaveDraft();
            result = "Game screenshot attached.";
        } catch (const std::exception&) {
            result = "Could not capture the game view.";
        }
    }
    // The page opens again first: opening a new request forgets the last message, and this one is for it.
    if (app && app->UI && !page.empty()) app->UI->Open(page);
    Status = result;
}

FeedbackClient::Picture FeedbackClient::LocalPhoto(const RequestPhoto& photo) {
    if (const auto found = textures.find(photo.path); found != textures.end()) return found->second;
    // Unlike RemotePhoto, this reads and decodes at once, on the first call. A failure is not
    // remembered, so the next call tries the file again.
    const auto bytes = base::files::TryRead(photo.path, kMaxShownPhotoBytes);
    auto picture = bytes ? Decode(*bytes, kShownLimits) : nullptr;
    if (picture) textures[photo.path] = picture;
    return picture;
}

void FeedbackClient::Remove(const RequestPhoto& photo) {
    if (Busy()) return;
    // The same file can be attached twice under different nonces, so both must match for just the
    // chosen one to go. A remaining twin reads its picture again when it is next shown.
    std::erase_if(Draft.photos, [&](const auto& p) { return p.path == photo.path && p.nonce == photo.nonce; });
    textures.erase(photo.path);
    SaveDraft();
    Status = AttachedCount(Draft.photos.size());
}

void FeedbackClient::Submit() {
    if (Busy() || !Allowed()) return;
    // Lengths are taken after trimming and in UTF-16 units: "ab" with spaces around it counts 2
    // and is refused, while one letter and a character outside the basic plane count 3 and pass.
    if (base::utf8::Utf16Length(base::utf8::Trim(Draft.title)) < 3 ||
        base::utf8::Utf16Length(base::utf8::Trim(Draft.description)) < 5) {
        Status = "Add a title and a description first.";
        return;
    }
    // Made once per draft and saved with it, so a retry sends the same nonce, even after a
    // restart.
    if (Draft.nonce.empty()) Draft.nonce = base::NewGuid();
    SaveDraft();
    StartRoutine(SubmitRoutine());
}

base::Routine FeedbackClient::SubmitRoutine() {
    const base::ScopedFlag busy{sending};
    const int started = owner;
    for (std::size_t i = 0; i < Draft.photos.size(); ++i) {
        // Already uploaded in an earlier attempt: with ids 12, 0 and 0 the work resumes at the
        // second photo.
        if (Draft.photos[i].id > 0) continue;
        const std::string path = Draft.photos[i].path;
        // The limit applies again because the file may have changed since it was attached.
        const auto bytes = base::files::TryRead(path, kMaxPhotoBytes);
        if (!bytes) {
            Status = "An attached screenshot is missing. Remove it and choose it again.";
            co_return;
        }
        Status = "Uploading screenshot " + std::to_string(i + 1) + " / " + std::to_string(Draft.photos.size());
        const auto reply =
            co_await Call("/feedback/images", FeedbackPost{.nonce = Draft.photos[i].nonce, .image = base::Base64Encode(*bytes)});
        if (!reply || owner != started) co_return;
        // The draft may have changed while the upload was on its way: find the photo again.
        for (auto& photo : Draft.photos)
            if (photo.path == path) photo.id = reply->imageId;
        // Saved after each upload, so an interruption costs at most the photo that was on its way.
        SaveDraft();
    }
    Status = "Submitting your request…";
    // A copy, so the request stays consistent if the draft changes while it is sent; the count and
    // the file removal below also need the photos after the draft is emptied.
    const RequestDraft sent = Draft;
    std::vector<int> ids;
    ids.reserve(sent.photos.size());
    for (const auto& photo : sent.photos) ids.push_back(photo.id);
    const auto reply = co_await Call("/feedback", FeedbackPost{.nonce = sent.nonce,
                                                               .kind = sent.kind,
                                                               .title = std::string(base::utf8::Trim(sent.title)),
                                                               .description = std::string(base::utf8::Trim(sent.description)),
                                                               .version = kAppVersion,
                                                               .imageIds = ids});
    // Comes before everything else, since the draft may by now belong to another account.
    if (owner != started) co_return;
    if (!reply) {
        // This one word in the failure text decides: the upload ids are forgotten and the next
        // Submit uploads every photo again. After any other failure the ids stay and only the
        // request is sent again.
        if (Status.find("unavailable") != std::string::npos) {
            for (auto& photo : Draft.photos) photo.id = 0;
            SaveDraft();
        }
        co_return;
    }
    // The empty draft is saved before the files go, so stopping in between leaves stray files
    // rather than a draft that names missing ones.
    Draft = {};
    SaveDraft();
    Status = Submitted(reply->requestId, sent.photos.size());
    for (const auto& photo : sent.photos) {
        textures.erase(photo.path);
        std::error_code ignored;
        // Failure is ignored on purpose: the request has been accepted, and a leftover file only
        // takes up space.
        std::filesystem::remove(photo.path, ignored);
    }
}

}  // namespace online
