/*
 * Runs a package update from feed to installer. Start reads the installed version, picks up a
 * stored download, then checks the feed; Update later repeats the check hourly and polls a running
 * download each second. A valid newer release goes through Download, Poll and Verify, and Ready is
 * raised only after size, digest, name, version and signature agree. Checking, Downloading,
 * verifying_ and Ready decide which operation may run, so they must change together with the step
 * they describe. Platform failures are caught, logged and turned into a Status text for the
 * player.
 */
#include "online/updates/AppUpdates.h"

#include "base/Crypto.h"
#include "base/Log.h"
#include "base/Rounding.h"
#include "base/ScopedFlag.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/core/Worker.h"
#include "engine/platform/Http.h"
#include "online/GameHost.h"
#include "online/Request.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <fstream>

namespace online {

namespace {

// The id and the release are written together by Download and deleted together by ClearDownload;
// ResumeDownload needs both to continue after a restart.
constexpr const char* kIdKey = "updates.id";
constexpr const char* kReleaseKey = "updates.release";
constexpr const char* kAutoKey = "updates.auto";
constexpr const char* kWifiKey = "updates.wifi";

constexpr const char* kPackageType = "application/vnd.android.package-archive";
constexpr int kWifiNetwork = 2;
constexpr double kFeedTimeout = 15;
// 64 KiB, or 65,536 bytes: a limit on the feed's reply, not on the package.
constexpr std::size_t kMaxFeedBytes = 64u << 10;

constexpr const char* kVerificationFailed = "Update verification failed. Download again.";

// Accepts the text only when the whole of it is a number that fits: "12" gives 12, while "", "12x"
// and an overflowing value give 0. A negative number does come through, so the caller tests for id
// <= 0.
std::int64_t ParseId(const std::string& text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    return error == std::errc{} && end == text.data() + text.size() ? id : 0;
}

// The sizes must be compared first, because this form of std::equal reads as many characters from
// b as a has.
bool SameDigest(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

AppUpdates::AppUpdates(std::unique_ptr<PackagePlatform> platform, engine::StoredSettings* settings)
    : platform_(std::move(platform)), settings_(settings ? settings : &engine::StoredSettings::Shared()) {}

AppUpdates::~AppUpdates() {
    // The routines' flags point into this object: end them while the fields still exist.
    StopAllRoutines();
}

// On when nothing is stored; a stored value other than 1 reads as off.
bool AppUpdates::Automatic() const { return settings_->GetInt(kAutoKey, 1) == 1; }

void AppUpdates::SetAutomatic(bool on) {
    settings_->SetInt(kAutoKey, on ? 1 : 0);
    settings_->Save();
}

bool AppUpdates::WifiOnly() const { return settings_->GetInt(kWifiKey, 1) == 1; }

// The setting has to be stored before Retry, because Download reads it back through WifiOnly(). A
// running download is removed and begins again from zero.
void AppUpdates::SetWifiOnly(bool on) {
    settings_->SetInt(kWifiKey, on ? 1 : 0);
    settings_->Save();
    if (Downloading) Retry();  // the new network rule applies to the download at once
}

void AppUpdates::Start() {
    host_ = GetComponent<GameHost>();
    if (host_ && host_->TestMode()) {
        // Leaves started_ false as well, so neither Update nor OnFocus acts in test mode.
        passive_ = true;
        return;
    }
    if (!Supported()) {
        Status = "Android updates are available on your phone.";
        return;
    }
    try {
        // CurrentCode must be known before ResumeDownload, which compares the stored release with
        // it. If either platform call throws, started_ stays false and Update does nothing from
        // then on.
        CurrentCode = platform_->InstalledVersionCode();
        currentName_ = platform_->InstalledVersionName();
        started_ = true;
        // Goes before Check: a resumed download sets Downloading, and Check then returns at once,
        // leaving Latest as the release being downloaded.
        ResumeDownload();
        Check();
    } catch (const std::exception& failure) {
        base::LogWarning("Updates: {}", failure.what());
        Status = "Updates unavailable. Try again from Settings.";
    }
}

// Restores the state Download left in the settings. With version 41 installed, a stored release 42
// is polled again, while a stored 41 is cleared together with its download.
void AppUpdates::ResumeDownload() {
    const std::int64_t id = ParseId(settings_->GetString(kIdKey, "0"));
    if (id <= 0) return;
    // Set before the release is examined, so that ClearDownload in the other branch has an id to
    // remove.
    downloadId_ = id;
    auto stored = base::TryFromJson<AppRelease>(settings_->GetString(kReleaseKey, "{}"));
    if (Valid(stored ? &*stored : nullptr) && stored->versionCode > CurrentCode) {
        Latest = std::move(stored);
        filePath_ = DownloadPath(Latest->versionCode);
        Downloading = true;
    } else {
        ClearDownload();  // installed already, or no longer a release we would download
    }
}

void AppUpdates::Update() {
    if (passive_ || !Supported() || !started_) return;
    const double now = engine::Time::Unscaled();
    if (!Checking && !Downloading && !Ready && now > nextCheck_) Check();
    if (Downloading && !verifying_ && now > nextPoll_) {
        // Moved forward before the call, so a poll that fails or finds nothing new still waits its
        // full second.
        nextPoll_ = now + kPollSpacing;
        Poll();
    }
}

// Coming back to the app makes a check due on the next Update instead of after the rest of the
// hour. Nothing changes while a check or download runs or a package is ready.
void AppUpdates::OnFocus(bool focused) {
    if (focused && Supported() && started_ && !Downloading && !Ready && !Checking) nextCheck_ = 0;
}

std::string AppUpdates::FeedUrl() const {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // The time in the query changes each second, so checks made in different seconds ask for
    // different addresses and a cached reply to an earlier one does not match.
    const std::string origin = FeedOrigin.empty() ? "https://" + ReleaseHost : FeedOrigin;
    return fmt::format("{}/quillmoor/release.json?t={}", origin, seconds.count());
}

void AppUpdates::Check() {
    if (!Supported() || Checking || Downloading || verifying_) return;
    StartRoutine(CheckRoutine());
}

// Fetches the feed, and replaces Latest only with a release that passes Valid; a failed check
// leaves the previous Latest and any ready package alone.
base::Routine AppUpdates::CheckRoutine() {
    std::optional<AppRelease> release;
    {
        // The inner block bounds the flag: Checking stays up across the wait for the reply and is
        // down again before the result is judged.
        const base::ScopedFlag checking{Checking};
        Status = "Checking for updates…";
        // Set before the fetch, so a failed check also waits the full spacing unless the app
        // regains focus.
        nextCheck_ = engine::Time::Unscaled() + kCheckSpacing;

        const auto& env = Requests();
        engine::HttpRequest request;
        request.url = FeedUrl();
        request.timeoutSeconds = kFeedTimeout;
        request.maxReplyBytes = kMaxFeedBytes;
        request.headers.emplace_back("X-Quillmoor-Build", std::string(kClientBuild));
        request.headers.emplace_back("X-Quillmoor-Content",
                                     fmt::format("{}", env.contentRevision ? env.contentRevision() : 0));
        const engine::HttpResponse response = co_await engine::Http::Fetch(std::move(request));

        // Re-read: the environment may have been rewired during the wait.
        const auto& after = Requests();
        // Gets the body whatever the status, so this hook also sees error replies.
        if (after.settlementReply) after.settlementReply(response.body);
        // 426 is HTTP's Upgrade Required. It also fails the range test below, so such a check ends
        // with the "could not check" text.
        if (response.status == 426 && after.contentCheck) after.contentCheck();
        if (response.status > 0 && response.status < 400) release = base::TryFromJson<AppRelease>(response.body);
    }

    if (!Valid(release ? &*release : nullptr)) {
        Status = "Could not check updates. Your game is still playable.";
        co_return;
    }
    // A ready package of another version is dropped before Latest changes: with 41 ready and 42 in
    // the feed, Install must not offer the file of 41 under the name of 42.
    if (Ready && Latest && Latest->versionCode != release->versionCode) ClearDownload();
    Latest = std::move(release);
    if (CurrentCode < Latest->versionCode)
        Status = "Version " + *Latest->version + " is available.";
    else
        Status = "You're up to date · " + currentName_;
    if (CurrentCode < Latest->versionCode && Automatic()) Download(false);
}

// Download and ResumeDownload both derive the path here, so the same version code must keep giving
// the same name: 42 gives QuillmoorTallory-update-42.apk.
std::filesystem::path AppUpdates::DownloadPath(int versionCode) const {
    return platform_->DownloadFolder() / fmt::format("QuillmoorTallory-update-{}.apk", versionCode);
}

// Resets the download in memory, in the download manager and in the settings. Latest and filePath_
// are kept, which lets Retry call Download straight afterwards. A removal that throws is only
// logged, and the id is forgotten all the same.
void AppUpdates::ClearDownload() {
    Downloading = false;
    Ready = false;
    if (downloadId_ > 0 && platform_) {
        try {
            platform_->Remove(downloadId_);
        } catch (const std::exception& failure) {
            base::LogWarning("Updates: removing download {}: {}", downloadId_, failure.what());
        }
    }
    downloadId_ = 0;
    settings_->DeleteKey(kIdKey);
    settings_->DeleteKey(kReleaseKey);
    settings_->Save();
}

// Older releases are refused, and the installed version is accepted only with allowCurrent. With
// 41 installed and 41 in Latest, Download(false) returns while Download(true) goes ahead.
void AppUpdates::Download(bool allowCurrent) {
    if (!Supported() || !Valid(Latest ? &*Latest : nullptr) || Downloading || verifying_) return;
    if (Latest->versionCode < CurrentCode || (Latest->versionCode == CurrentCode && !allowCurrent)) return;
    try {
        ClearDownload();
        filePath_ = DownloadPath(Latest->versionCode);
        // A file that does not exist is no error here; one that cannot be deleted throws, and the
        // download is not started.
        std::filesystem::remove(filePath_);

        PackageDownload request{.uri = Latest->apkUrl,
                                .title = "Quillmoor Tallory " + *Latest->version,
                                .description = "Game update — return to Quillmoor to install",
                                .mimeType = kPackageType,
                                .notificationVisibility = 0,
                                .allowMetered = !WifiOnly(),
                                .allowRoaming = false,
                                .folder = "Download",
                                .fileName = filePath_.filename().string()};
        if (WifiOnly()) request.networkTypes = kWifiNetwork;
        downloadId_ = platform_->Enqueue(request);

        // Stored as soon as the id exists, so a restart during the download can find it again.
        settings_->SetString(kIdKey, fmt::format("{}", downloadId_));
        settings_->SetString(kReleaseKey, base::ToJson(*Latest));
        settings_->Save();
        if (!settings_->LastWriteSucceeded()) {
            // A download the next start could not find again would be orphaned: take it back.
            ClearDownload();
            // Caught just below, which gives this case the same status text as a failed enqueue.
            throw std::runtime_error("the pending download could not be stored");
        }
        Status = "Downloading update…";
        Downloading = true;
        Ready = false;
        Progress = 0;
    } catch (const std::exception& failure) {
        base::LogWarning("Updates: download: {}", failure.what());
        Downloading = false;
        Status = "Download couldn't start. Check storage and try again.";
    }
}

// Clearing comes first because Download refuses to run while Downloading is set. Passing true also
// allows the package of the installed version.
void AppUpdates::Retry() {
    if (verifying_) return;
    ClearDownload();
    Download(true);
}

// Reads the download manager's row once and turns it into Status and Progress. Lowering
// Downloading is what ends the polling, since Update calls this only while it is set.
void AppUpdates::Poll() {
    try {
        if (!Latest) throw std::runtime_error("no release to download");
        const auto row = platform_->Query(downloadId_);
        if (!row) {
            Downloading = false;
            Status = "Download interrupted. Tap Download to retry.";
            return;
        }
        // Valid requires a positive size, so the division is defined. 30,000,000 of 40,000,000
        // bytes gives 0.75, shown as 75%; a negative count is held at 0 and an excess at 1.
        Progress = static_cast<float>(
            std::clamp(static_cast<double>(row->bytesSoFar) / static_cast<double>(Latest->bytes), 0.0, 1.0));
        switch (row->status) {
            case PackageDownloadRow::kPaused:
                Status = row->reason == PackageDownloadRow::kWaitingToRetry
                             ? "Connection interrupted · Android will retry"
                         : row->reason == PackageDownloadRow::kQueuedForWifi ? "Waiting for Wi-Fi…"
                                                                             : "Waiting for network…";
                break;
            case PackageDownloadRow::kSuccessful:
                // Lowered before verification starts, so the next Update does not poll again and
                // start a second Verify.
                Downloading = false;
                StartRoutine(Verify());
                break;
            case PackageDownloadRow::kFailed:
                Status = "Download failed. Check storage or network and retry.";
                Downloading = false;
                break;
            default:
                Status = fmt::format("Downloading update · {}%",
                                     base::RoundToInt(static_cast<double>(Progress) * 100.0));
        }
    } catch (const std::exception& failure) {
        base::LogWarning("Updates: poll: {}", failure.what());
        Downloading = false;
        Status = "Download paused. Tap Download to retry.";
    }
}

bool AppUpdates::PackageMatches(const std::filesystem::path& file, const AppRelease& release) {
    try {
        // The cheap test comes first: a file of the wrong size is refused without being read.
        if (static_cast<std::int64_t>(std::filesystem::file_size(file)) != release.bytes) return false;
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        crypto_hash_sha256_state state;
        crypto_hash_sha256_init(&state);
        std::array<char, 1 << 16> chunk{};
        std::int64_t total = 0;
        while (in) {
            in.read(chunk.data(), chunk.size());
            const auto got = in.gcount();
            // The last read usually comes up short and ends the stream, yet its bytes still count.
            // A file of 100,000 bytes is hashed as 65,536 and then 34,464.
            if (got <= 0) break;
            total += got;
            crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()),
                                      static_cast<unsigned long long>(got));
        }
        // Counts what was really read, so a file that changed after the size test or broke off in
        // reading is refused.
        if (in.bad() || total != release.bytes) return false;
        std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
        crypto_hash_sha256_final(&state, digest.data());
        return SameDigest(base::HexEncode(digest), release.sha256);
    } catch (const std::exception&) {
        return false;
    }
}

base::Routine AppUpdates::Verify() {
    Status = "Verifying update…";
    // The worker gets copies of the release and the path, so it never touches this object's fields
    // from its own thread.
    const AppRelease release = *Latest;
    const std::filesystem::path file = filePath_;
    bool matched = false;
    {
        // While this is up, Check, Download and Retry return at once, which keeps them from
        // replacing the file or the release during hashing.
        const base::ScopedFlag verifying{verifying_};
        auto task = engine::Worker::Run([release, file] { return PackageMatches(file, release); });
        co_await task.Wait();
        try {
            matched = task.Result();
        } catch (const std::exception&) {
            matched = false;
        }
    }
    if (matched) {
        // The identity test follows only after the digest matched, and Ready takes its result
        // directly.
        Ready = MatchesInstalledApp();
        Status = Ready ? "Version " + *release.version + " is ready to install." : kVerificationFailed;
    } else {
        Ready = false;
        Status = kVerificationFailed;
    }
}

// The archive must carry this app's package name and the version code the feed promised, and its
// signature must equal the installed one. A missing identity or a failed call counts as no match.
bool AppUpdates::MatchesInstalledApp() {
    try {
        if (!platform_ || !Latest) return false;
        const auto archive = platform_->ArchiveIdentity(filePath_);
        const auto installed = platform_->InstalledIdentity();
        if (!archive || !installed) return false;
        if (archive->packageName != platform_->PackageName() || archive->versionCode != Latest->versionCode)
            return false;
        // Exactly one signature is expected on each side; an archive with two is refused even if
        // one of them matches.
        if (archive->signatures.size() != 1 || installed->signatures.size() != 1) return false;
        return archive->signatures[0] == installed->signatures[0];
    } catch (const std::exception& failure) {
        base::LogWarning("Updates: package check: {}", failure.what());
        return false;
    }
}

// Saves the game before anything else, because Android ends the running app when it replaces the
// package. Without a host, or with a save error, the installer is not opened.
void AppUpdates::Install() {
    if (!Ready || !Supported()) return;
    if (!host_) host_ = GetComponent<GameHost>();
    if (host_) host_->Save();
    if (!host_ || !host_->SaveError.empty()) {
        Status = "Save your tallory successfully before installing the update.";
        return;
    }
    try {
        if (!platform_->CanRequestPackageInstalls()) {
            // Opens the system's permission page and stops. Ready stays set, so the player can tap
            // Install again after returning.
            platform_->StartActivity("android.settings.MANAGE_UNKNOWN_APP_SOURCES",
                                     "package:" + platform_->PackageName(), {}, 0);
            Status = "Allow Quillmoor updates, return here, then tap Install.";
            return;
        }
        // The flags carry a read grant, which lets the installer open the file behind the
        // download's address.
        platform_->StartActivity("android.intent.action.VIEW", platform_->DownloadedFileUri(downloadId_),
                                 kPackageType, PackagePlatform::kNewTaskGrantRead);
    } catch (const std::exception& failure) {
        base::LogWarning("Updates: installer: {}", failure.what());
        Status = "Android couldn't open the installer. Download again or use the download page.";
    }
}

}  // namespace online
