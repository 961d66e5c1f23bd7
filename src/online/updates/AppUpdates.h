#pragma once
// Updates the app's own package on a phone without an app store: reads the maker's release feed, tells the player
// of a newer build, downloads it through the system download manager (by itself when the player allows it),
// verifies its size, digest, name, version and signature, and hands it to the installer when the player asks. The
// update banner and the settings block show its state and call its operations. Without a phone platform it only
// says where updates come from; in test mode it does nothing by itself.

#include "engine/core/Component.h"
#include "online/updates/AppRelease.h"
#include "online/updates/PackagePlatform.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

class AppUpdates : public engine::Component {
public:
    static constexpr double kCheckSpacing = 3600;
    static constexpr double kPollSpacing = 1;

    // `platform` null: this is no phone. `settings` null: the shared stored settings.
    explicit AppUpdates(std::unique_ptr<PackagePlatform> platform = nullptr,
                        engine::StoredSettings* settings = nullptr);
    ~AppUpdates() override;

    std::optional<AppRelease> Latest;
    std::string Status = "Checking for updates…";
    bool Checking = false;
    bool Downloading = false;
    bool Ready = false;  // the package is verified and may be installed
    float Progress = 0;
    int CurrentCode = 0;

    // The maker's web host, which serves the feed and the packages.
    std::string ReleaseHost;
    // Where the feed is fetched from; "https://" + ReleaseHost unless set.
    std::string FeedOrigin;

    void Start() override;
    void Update() override;
    void OnFocus(bool focused) override;

    bool Supported() const { return platform_ != nullptr; }
    bool NewRelease() const { return Latest && CurrentCode < Latest->versionCode; }
    bool Automatic() const;
    void SetAutomatic(bool on);
    bool WifiOnly() const;
    void SetWifiOnly(bool on);
    bool Verifying() const { return verifying_; }

    bool Valid(const AppRelease* release) const { return AppRelease::Valid(release, ReleaseHost); }

    void Check();
    std::filesystem::path DownloadPath(int versionCode) const;
    void Download(bool allowCurrent);
    void Retry();
    void ClearDownload();
    void Poll();
    void Install();
    bool MatchesInstalledApp();

    std::int64_t DownloadId() const { return downloadId_; }
    const std::filesystem::path& FilePath() const { return filePath_; }

    // The size of the file equals the release's and its SHA-256 matches in either letter case; false on any
    // failure. Read as a stream, off the main thread.
    static bool PackageMatches(const std::filesystem::path& file, const AppRelease& release);

private:
    base::Routine CheckRoutine();
    base::Routine Verify();
    void ResumeDownload();
    std::string FeedUrl() const;

    std::unique_ptr<PackagePlatform> platform_;
    engine::StoredSettings* settings_;
    GameHost* host_ = nullptr;
    bool passive_ = false;
    bool started_ = false;  // the platform answered at start-up
    bool verifying_ = false;
    std::string currentName_;
    std::int64_t downloadId_ = 0;
    std::filesystem::path filePath_;
    double nextCheck_ = 0;
    double nextPoll_ = 0;
};

}  // namespace online
