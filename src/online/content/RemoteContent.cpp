/*
 * Downloads the server's catalogue and the art it names, and makes the new catalogue active only
 * after that art is on disk. Start, Retry and Update lead to one Download routine, and Busy keeps
 * a second one from starting; RequestUpdate merely sets a flag that Update turns into a Retry once
 * Quiet allows it. Download checks the catalogue, fetches missing art by hash and hands over to
 * Adopt, which writes the catalogue file before it replaces the active content. A step that fails
 * before that leaves its reason in Status and the active catalogue untouched.
 */
#include "online/content/RemoteContent.h"

#include "base/Files.h"
#include "base/Log.h"
#include "base/ScopedFlag.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "online/Hooks.h"
#include "online/Request.h"

#include <fmt/format.h>

#include <algorithm>

namespace online {

namespace {

using core::ContentCatalog;

// Content is not bound to an account and carries no token; a 426 here would only ask for this same check.
constexpr RequestRules kCatalogueRules{.timeout = 20,
                                       .authorization = Authorization::Never,
                                       .contentCheck = ContentCheck::Never,
                                       .staleness = Staleness::Never};
// The size cap applies while the picture arrives: a longer reply is cut off and counts as no reply.
constexpr RequestRules kAssetRules{.timeout = 60,
                                   .authorization = Authorization::Never,
                                   .contentCheck = ContentCheck::Never,
                                   .staleness = Staleness::Never,
                                   .needsOk = false,
                                   .maxReplyBytes = RemoteContent::kMaxAssetBytes};

constexpr const char* kUnverified = "Could not verify game resources. Reconnect and retry. Your tallory is preserved.";
constexpr const char* kOlder = "Server content is older than your saved resources. Please contact support.";
constexpr const char* kInterrupted = "A resource download was interrupted. Retry to resume.";
constexpr const char* kShrinks =
    "Resource update would remove saved content. Your existing resources are preserved.";
constexpr const char* kStorage =
    "Could not save downloaded resources. Free some phone storage, then retry. Your tallory is preserved.";

// A status of 0 or below counts as no reply and 400 or above as a refusal. Anything between
// passes, so the hash check in Download still has to decide whether the body is the picture.
bool Exchanged(const RawReply& reply) { return reply.status > 0 && reply.status < 400; }

// Writes the catalogue file through "catalog.json.tmp", keeping the one it replaces as "catalog.json.previous".
void WriteCatalogue(const core::ContentData& content) {
    const base::Path target = ContentCatalog::Root() / "catalog.json";
    base::Path temporary = target;
    temporary += ".tmp";
    base::Path previous = target;
    previous += ".previous";
    // The new text is on disk in full before the old file is touched, so an interruption while
    // writing spoils only the ".tmp" file.
    base::files::WriteDurably(temporary, base::ToJson(content));
    // On the first run there is no catalogue to keep as the previous one, so a plain rename is
    // enough.
    if (base::files::Exists(target))
        base::files::ReplaceKeeping(temporary, target, previous);
    else
        base::files::Rename(temporary, target);
    // A rename is recorded in the folder, not in the file; without this sync a power loss could
    // undo the swap.
    base::files::SyncFolder(ContentCatalog::Root());
}

}  // namespace

RemoteContent::~RemoteContent() {
    // The routine's flag points into this object: end it while the fields still exist.
    StopAllRoutines();
}

void RemoteContent::Awake() {
    host_ = GetComponent<GameHost>();
    if (host_ && host_->TestMode()) Ready = true;
}

void RemoteContent::Start() {
    if (!host_ || !host_->TestMode()) Retry();
}

void RemoteContent::Retry() {
    if (Busy) return;
    StartRoutine(Download());
}

void RemoteContent::RequestUpdate() {
    // A request that comes too early is dropped, not postponed: after a run that began at second
    // 100, one at 130 is lost and one at 160 is taken. Retry itself does not look at this time.
    if (Busy || engine::Time::Unscaled() < nextAutomaticCheck_) return;
    Status = "Resource check queued until the current action finishes.";
    refreshRequested_ = true;
}

void RemoteContent::HoldBackWhile(std::function<bool()> busy) { holdBack_.push_back(std::move(busy)); }

bool RemoteContent::Quiet() const {
    // A missing host or battle client counts as no battle.
    if (host_ && host_->Battle && host_->Battle->Active()) return false;
    return std::none_of(holdBack_.begin(), holdBack_.end(), [](const auto& busy) { return busy && busy(); });
}

void RemoteContent::Update() {
    if (host_ && host_->TestMode()) return;
    if (refreshRequested_ && !Busy && Quiet()) {
        // Cleared before the run starts, so a run that fails is not started again on every
        // following frame.
        refreshRequested_ = false;
        Retry();
    }
}

bool RemoteContent::Store(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& failure) {
        base::LogWarning("Content cache: {}", failure.what());
        Status = kStorage;
        return false;
    }
}

bool RemoteContent::Adopt(const core::ContentData& content) {
    const auto& active = ContentCatalog::Current();
    // Only the list lengths are compared, and before anything is written: fewer creatures or fewer
    // areas refuse the catalogue, equal or greater numbers pass.
    if (content.creatures.size() < active.creatures.size() || content.areas.size() < active.areas.size()) {
        Status = kShrinks;
        return false;
    }
    // The file comes before the memory: when the write fails, the old catalogue stays active and
    // Store has already set the status text.
    if (!Store([&] { WriteCatalogue(content); })) return false;
    ContentCatalog::Apply(content);
    // The loaded save is upgraded after the new catalogue is active and before the world is
    // rebuilt, so the rebuild works from the upgraded state.
    if (host_ && host_->Game && host_->Game->S) core::SaveMigration::Upgrade(*host_->Game->S);
    if (host_ && host_->World && host_->World->HasCamera()) host_->World->Rebuild(true);
    return true;
}

base::Routine RemoteContent::Download() {
    const base::ScopedFlag busy{Busy};
    Status = "Checking game resources…";
    Progress = 0;
    // Counted from the beginning of the run, so a failed run holds back automatic requests just as
    // a successful one does.
    nextAutomaticCheck_ = engine::Time::Unscaled() + kRefreshSpacing;

    try {
        const auto reply = co_await Get<core::ContentReply>("/content", kCatalogueRules);
        if (!reply.Succeeded(kCatalogueRules) || !reply.record->content ||
            !ContentCatalog::Valid(*reply.record->content)) {
            Status = kUnverified;
            co_return;
        }
        const core::ContentData content = *reply.record->content;
        // An equal revision goes on, so art missing from the cache is fetched even when the
        // catalogue itself is already active.
        if (content.revision < ContentCatalog::Current().revision) {
            Status = kOlder;
            co_return;
        }
        if (!Store([] { base::files::MakeFolders(ContentCatalog::Root()); })) co_return;

        const auto hashes = ContentCatalog::Assets(content);
        const std::size_t count = hashes.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& hash = hashes[i];
            Progress = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(1, count));
            // Art stored by an interrupted run is skipped here, which is how a retry resumes
            // instead of beginning again.
            if (ContentCatalog::HaveAsset(hash)) continue;
            Status = fmt::format("Downloading game resources · {} / {}", i + 1, count);
            const RawReply art = co_await SendRequest("/content/asset?hash=" + hash, std::nullopt, kAssetRules);
            // An error page delivered with a good status is caught here too, since its hash
            // differs from the one asked for.
            if (!Exchanged(art) || art.text.size() > kMaxAssetBytes || ContentCatalog::Hash(art.text) != hash) {
                Status = kInterrupted;
                co_return;
            }
            // The picture takes its name only once it is whole and on disk.
            if (!Store([&] { base::files::WriteDurably(ContentCatalog::AssetPath(hash), art.text); })) co_return;
        }

        // With the revision already active there is nothing to adopt. When Adopt refuses, it has
        // set Status itself.
        if (content.revision != ContentCatalog::Current().revision && !Adopt(content)) co_return;

        Progress = 1;
        Status = fmt::format("Game resources v{} ready", content.revision);
        Ready = true;
    } catch (const std::exception& failure) {
        // Exceptions thrown outside Store, for instance while the save is upgraded or the world
        // rebuilt, end up here; Ready keeps the value it had.
        base::LogError("Content download failed: {}", failure.what());
        Status = kUnverified;
    }
}

}  // namespace online
