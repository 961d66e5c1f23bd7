#pragma once
// The updater's platform on a phone: the installed package, the system download manager, the package manager and
// the installer, reached through the Android runtime by their own class, method and field names. The activity,
// the download manager and the package manager are taken once and kept for the component's life; every other
// handle is released before an operation returns, cursors are closed whatever happens.

#include "online/updates/AndroidRuntime.h"
#include "online/updates/PackagePlatform.h"

namespace online {

class AndroidPackages : public PackagePlatform {
public:
    // Takes the activity, the "download" system service and the package manager; throws when any is missing.
    explicit AndroidPackages(std::shared_ptr<AndroidRuntime> runtime);

    std::string PackageName() const override { return packageName_; }
    int InstalledVersionCode() override;
    std::string InstalledVersionName() override;
    std::filesystem::path DownloadFolder() override;
    std::int64_t Enqueue(const PackageDownload& request) override;
    void Remove(std::int64_t id) override;
    std::optional<PackageDownloadRow> Query(std::int64_t id) override;
    std::string DownloadedFileUri(std::int64_t id) override;
    std::optional<PackageIdentity> ArchiveIdentity(const std::filesystem::path& file) override;
    std::optional<PackageIdentity> InstalledIdentity() override;
    bool CanRequestPackageInstalls() override;
    void StartActivity(const std::string& action, const std::string& dataUri, const std::string& mimeType,
                       int flags) override;

    static constexpr int kWithSignatures = 0x40;

private:
    JavaRef ParseUri(const std::string& text);
    JavaRef PackageInfo(int flags);
    PackageIdentity Identity(const JavaRef& info);

    std::shared_ptr<AndroidRuntime> runtime_;
    JavaRef activity_;
    JavaRef downloads_;
    JavaRef packages_;
    std::string packageName_;
};

}  // namespace online
