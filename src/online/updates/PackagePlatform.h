#pragma once
// What the package updater needs of the phone: the installed package, the system download manager, the package
// manager and the installer. The phone side implements it over the Android runtime; where no implementation is
// given (a desktop) the updater reports itself unsupported. Every operation throws on a failed platform call, and
// each releases the handles it took before returning.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace online {

// A download manager request.
struct PackageDownload {
    std::string uri;
    std::string title;
    std::string description;
    std::string mimeType;
    int notificationVisibility = 0;  // 0: shown while the download runs
    bool allowMetered = false;
    bool allowRoaming = false;
    std::optional<int> networkTypes;  // 2: Wi-Fi only; none: any network
    std::string folder;               // in the app's external files folder
    std::string fileName;
};

// One row of a download manager query.
struct PackageDownloadRow {
    static constexpr int kPaused = 4;
    static constexpr int kSuccessful = 8;
    static constexpr int kFailed = 16;
    static constexpr int kWaitingToRetry = 1;
    static constexpr int kQueuedForWifi = 3;

    int status = 0;
    std::int64_t bytesSoFar = 0;
    int reason = 0;
};

// The package information that decides whether an archive updates this app.
struct PackageIdentity {
    std::string packageName;
    int versionCode = 0;
    std::vector<std::string> signatures;  // their character forms
};

class PackagePlatform {
public:
    static constexpr int kNewTaskGrantRead = 0x10000001;

    virtual ~PackagePlatform() = default;

    virtual std::string PackageName() const = 0;
    virtual int InstalledVersionCode() = 0;
    virtual std::string InstalledVersionName() = 0;
    // The app's external files folder for downloads.
    virtual std::filesystem::path DownloadFolder() = 0;

    // Enqueues a download and answers its id.
    virtual std::int64_t Enqueue(const PackageDownload& request) = 0;
    // Removes a download and its file.
    virtual void Remove(std::int64_t id) = 0;
    // The row of a download; none when the download manager no longer knows it.
    virtual std::optional<PackageDownloadRow> Query(std::int64_t id) = 0;
    virtual std::string DownloadedFileUri(std::int64_t id) = 0;

    // With signatures; none when the file is no readable package.
    virtual std::optional<PackageIdentity> ArchiveIdentity(const std::filesystem::path& file) = 0;
    virtual std::optional<PackageIdentity> InstalledIdentity() = 0;

    virtual bool CanRequestPackageInstalls() = 0;
    virtual void StartActivity(const std::string& action, const std::string& dataUri, const std::string& mimeType,
                               int flags) = 0;
};

}  // namespace online
