#include "SceneHost.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "online/Request.h"
#include "online/updates/AppUpdates.h"
#include "server/HttpServer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace {

using online::AppRelease;
using online::AppUpdates;
using online::PackageDownloadRow;

constexpr const char* kHost = "updates.quillmoor.test";

// A stand-in for the phone's download manager, package manager and installer.
struct StandInPackages : online::PackagePlatform {
    std::filesystem::path folder;
    int installedCode = 40;
    std::vector<online::PackageDownload> enqueued;
    std::vector<std::int64_t> removed;
    std::map<std::int64_t, PackageDownloadRow> rows;
    online::PackageIdentity archive{"com.quillmoortallory.game", 41, {"moon-key"}};
    online::PackageIdentity installed{"com.quillmoortallory.game", 40, {"moon-key"}};
    bool mayInstall = true;
    bool failQuery = false;
    std::vector<std::string> activities;

    std::string PackageName() const override { return "com.quillmoortallory.game"; }
    int InstalledVersionCode() override { return installedCode; }
    std::string InstalledVersionName() override { return "1.4.0"; }
    std::filesystem::path DownloadFolder() override { return folder; }
    std::int64_t Enqueue(const online::PackageDownload& request) override {
        enqueued.push_back(request);
        const std::int64_t id = 100 + static_cast<std::int64_t>(enqueued.size());
        rows[id] = {};
        return id;
    }
    void Remove(std::int64_t id) override {
        removed.push_back(id);
        rows.erase(id);
    }
    std::optional<PackageDownloadRow> Query(std::int64_t id) override {
        if (failQuery) throw std::runtime_error("cursor failed");
        const auto found = rows.find(id);
        if (found == rows.end()) return std::nullopt;
        return found->second;
    }
    std::string DownloadedFileUri(std::int64_t id) override { return "content://downloads/" + std::to_string(id); }
    std::optional<online::PackageIdentity> ArchiveIdentity(const std::filesystem::path&) override { return archive; }
    std::optional<online::PackageIdentity> InstalledIdentity() override { return installed; }
    bool CanRequestPackageInstalls() override { return mayInstall; }
    void StartActivity(const std::string& action, const std::string& uri, const std::string& type,
                       int flags) override {
        activities.push_back(fmt::format("{} {} {} {:#x}", action, uri, type, flags));
    }
};

const std::string kPackage = "package bytes of build forty-one";

AppRelease Release(int code = 41) {
    return {.versionCode = code,
            .version = "1.5." + std::to_string(code),
            .apkUrl = std::string("https://") + kHost + "/quillmoor/QuillmoorTallory-" + std::to_string(code) + ".apk",
            .sha256 = base::Sha256Hex(kPackage),
            .bytes = static_cast<std::int64_t>(kPackage.size())};
}

TEST(AppRelease, RefusesEveryPackageAddressButTheReleaseHostsOwn) {
    const std::string base = std::string("https://") + kHost;
    struct Case {
        std::string url;
        bool valid;
    };
    const Case urls[] = {
        {base + "/quillmoor/QuillmoorTallory-41.apk", true},
        {base + ":443/quillmoor/QuillmoorTallory-41.apk", true},
        {std::string("http://") + kHost + "/quillmoor/QuillmoorTallory-41.apk", false},
        {"https://elsewhere.test/quillmoor/QuillmoorTallory-41.apk", false},
        {std::string("https://") + kHost + ".evil.test/quillmoor/QuillmoorTallory-41.apk", false},
        {base + ":8443/quillmoor/QuillmoorTallory-41.apk", false},
        {std::string("https://user@") + kHost + "/quillmoor/QuillmoorTallory-41.apk", false},
        {base + "/quillmoor/QuillmoorTallory-41.apk?x=1", false},
        {base + "/quillmoor/QuillmoorTallory-41.apk#top", false},
        {base + "/other/QuillmoorTallory-41.apk", false},
        {base + "/quillmoor/QuillmoorTallory-41.APK", false},
        {base + "/quillmoor/QuillmoorTallory-/../../x.apk", false},
        {base + "/quillmoor/QuillmoorTallory-4 1.apk", false},
        {"", false},
    };
    for (const auto& c : urls) {
        AppRelease r = Release();
        r.apkUrl = c.url;
        EXPECT_EQ(AppRelease::Valid(&r, kHost), c.valid) << c.url;
    }

    AppRelease r = Release();
    EXPECT_TRUE(AppRelease::Valid(&r, kHost));
    EXPECT_FALSE(AppRelease::Valid(nullptr, kHost));
    EXPECT_FALSE(AppRelease::Valid(&r, "")) << "no release host configured: nothing is trusted";
    const auto with = [&](auto change) {
        AppRelease changed = Release();
        change(changed);
        return AppRelease::Valid(&changed, kHost);
    };
    EXPECT_TRUE(with([](AppRelease& x) { x.sha256[3] = 'A'; }));
    EXPECT_TRUE(with([](AppRelease& x) {
        for (auto& ch : x.sha256) ch = static_cast<char>(std::toupper(ch));
    }));
    EXPECT_FALSE(with([](AppRelease& x) { x.sha256.pop_back(); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.sha256.back() = 'g'; }));
    EXPECT_TRUE(with([](AppRelease& x) { x.version = std::string(39, 'v'); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.version = std::string(40, 'v'); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.version.reset(); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.bytes = 0; }));
    EXPECT_TRUE(with([](AppRelease& x) { x.bytes = 499999999; }));
    EXPECT_FALSE(with([](AppRelease& x) { x.bytes = 500000000; }));
    EXPECT_FALSE(with([](AppRelease& x) { x.versionCode = 0; }));
    EXPECT_FALSE(base::TryFromJson<AppRelease>("{\"versionCode\":41}")->version) << "absent is told from empty";
}

class AppUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("quillmoor-updates-" + base::NewGuid());
        base::files::MakeFolders(folder);
        settings = std::make_unique<engine::StoredSettings>(folder / "settings.json");
        engine::Time::SetFixedStep(1.0 / 60);
        feed = std::make_unique<server::HttpServer>(server::ListenOptions{.threads = 2},
                                                    [this](const server::HttpRequest& request) -> server::HttpReply {
                                                        ++feedRequests;
                                                        feedPath = request.path;
                                                        return {feedStatus, feedBody};
                                                    });
        online::Requests().contentCheck = [this] { ++contentChecks; };
    }
    void TearDown() override {
        runtime.reset();
        feed.reset();
        engine::Time::SetFixedStep(0);
        online::Requests() = {};
        base::files::DeleteTree(folder);
    }
    AppUpdates& Attach(bool phone = true, bool testMode = false) {
        runtime = std::make_unique<engine::Runtime>();
        auto& root = runtime->CreateEntity("root");
        host = &root.AddComponent<testing_support::SceneHost>();
        host->testMode = testMode;
        std::unique_ptr<StandInPackages> platform;
        if (phone) {
            platform = std::make_unique<StandInPackages>();
            platform->folder = folder;
            packages = platform.get();
        }
        auto& updates = root.AddComponent<AppUpdates>(std::move(platform), settings.get());
        updates.ReleaseHost = kHost;
        updates.FeedOrigin = feed->Origin();
        return updates;
    }
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine::Http::Poll();
            runtime->RunFrame(1.0 / 60);
        }
    }
    void RunWhileChecking(AppUpdates& updates) {
        Frames();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (updates.Checking && std::chrono::steady_clock::now() < end) {
            Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(updates.Checking);
    }
    void RunWhileVerifying(AppUpdates& updates) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (updates.Verifying() && std::chrono::steady_clock::now() < end) {
            Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(updates.Verifying());
    }
    // The feed names a release; the download starts by itself and the stand-in finishes it with `bytes`.
    AppUpdates& DownloadAndFinish(const std::string& bytes) {
        settings->DeleteKey("updates.id");
        settings->DeleteKey("updates.release");
        feedBody = base::ToJson(Release());
        auto& updates = Attach();
        RunWhileChecking(updates);
        EXPECT_TRUE(updates.Downloading) << updates.Status;
        base::files::WriteDurably(updates.FilePath(), bytes);
        packages->rows[updates.DownloadId()] = {PackageDownloadRow::kSuccessful,
                                                static_cast<std::int64_t>(bytes.size()), 0};
        updates.Poll();
        RunWhileVerifying(updates);
        return updates;
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::StoredSettings> settings;
    std::unique_ptr<server::HttpServer> feed;
    std::unique_ptr<engine::Runtime> runtime;
    testing_support::SceneHost* host = nullptr;
    StandInPackages* packages = nullptr;
    std::atomic<int> feedRequests{0};
    std::string feedPath;
    int feedStatus = 200;
    std::string feedBody = "{}";
    int contentChecks = 0;
};

TEST_F(AppUpdatesTest, OnADesktopItSaysWhereUpdatesComeFromAndNeverAsksTheFeed) {
    auto& updates = Attach(false);
    Frames(5);
    updates.Check();
    updates.Download(true);
    Frames(5);
    EXPECT_FALSE(updates.Supported());
    EXPECT_EQ(updates.Status, "Android updates are available on your phone.");
    EXPECT_EQ(feedRequests, 0);

    auto& passive = Attach(true, true);
    Frames(5);
    EXPECT_EQ(passive.Status, "Checking for updates…");
    EXPECT_EQ(feedRequests, 0) << "test mode checks nothing by itself";
}

TEST_F(AppUpdatesTest, TheFeedTellsOfNewerReleasesAndDownloadsThemOnlyWhenAllowed) {
    settings->SetInt("updates.auto", 0);
    feedBody = base::ToJson(Release());
    auto& updates = Attach();
    RunWhileChecking(updates);
    EXPECT_EQ(feedPath, "/quillmoor/release.json");
    EXPECT_EQ(updates.Status, "Version 1.5.41 is available.");
    EXPECT_TRUE(updates.NewRelease());
    EXPECT_TRUE(packages->enqueued.empty());

    updates.SetAutomatic(true);
    updates.Download(false);
    ASSERT_EQ(packages->enqueued.size(), 1u);
    const auto& request = packages->enqueued[0];
    EXPECT_EQ(request.uri, Release().apkUrl);
    EXPECT_EQ(request.fileName, "QuillmoorTallory-update-41.apk");
    EXPECT_FALSE(request.allowMetered);
    EXPECT_FALSE(request.allowRoaming);
    EXPECT_EQ(request.networkTypes, 2);
    EXPECT_EQ(updates.Status, "Downloading update…");
    EXPECT_EQ(settings->GetString("updates.id"), std::to_string(updates.DownloadId()));
    EXPECT_EQ(base::FromJson<AppRelease>(settings->GetString("updates.release")), Release());

    // Leaving Wi-Fi-only restarts the download under the new rule.
    updates.SetWifiOnly(false);
    ASSERT_EQ(packages->enqueued.size(), 2u);
    EXPECT_TRUE(packages->enqueued[1].allowMetered);
    EXPECT_FALSE(packages->enqueued[1].networkTypes);
    EXPECT_EQ(packages->removed.size(), 1u);
}

TEST_F(AppUpdatesTest, AFeedNamingTheInstalledBuildOrNothingUsableDownloadsNothing) {
    feedBody = base::ToJson(Release(40));
    auto& updates = Attach();
    RunWhileChecking(updates);
    EXPECT_EQ(updates.Status, "You're up to date · 1.4.0");
    EXPECT_TRUE(packages->enqueued.empty());
    updates.Download(true);  // the settings button may fetch the installed build again
    EXPECT_EQ(packages->enqueued.size(), 1u);

    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {200, "not json"}, {200, base::ToJson(AppRelease{})}, {404, base::ToJson(Release())}, {426, "{}"}}) {
        feedStatus = status;
        feedBody = body;
        auto& again = Attach();
        RunWhileChecking(again);
        EXPECT_EQ(again.Status, "Could not check updates. Your game is still playable.") << body;
        EXPECT_FALSE(again.Latest);
    }
    EXPECT_EQ(contentChecks, 1) << "a 426 asks for a content check";
}

TEST_F(AppUpdatesTest, PollingReportsTheDownloadManagersState) {
    feedBody = base::ToJson(Release());
    auto& updates = Attach();
    RunWhileChecking(updates);
    ASSERT_TRUE(updates.Downloading);
    const std::int64_t bytes = Release().bytes;
    struct Case {
        PackageDownloadRow row;
        const char* status;
    };
    const Case cases[] = {
        {{PackageDownloadRow::kPaused, 0, 3}, "Waiting for Wi-Fi…"},
        {{PackageDownloadRow::kPaused, 0, 2}, "Waiting for network…"},
        {{PackageDownloadRow::kPaused, 0, 1}, "Connection interrupted · Android will retry"},
        {{2, bytes / 8, 0}, nullptr},
        {{2, bytes * 2, 0}, "Downloading update · 100%"},
    };
    for (const auto& c : cases) {
        packages->rows[updates.DownloadId()] = c.row;
        updates.Poll();
        if (c.status) EXPECT_EQ(updates.Status, c.status);
        EXPECT_TRUE(updates.Downloading);
    }
    // Halves go to the even neighbour.
    AppRelease eight = Release();
    eight.bytes = 8;
    updates.Latest = eight;
    for (const auto& [sofar, text] : {std::pair{1, "Downloading update · 12%"}, std::pair{3, "Downloading update · 38%"}}) {
        packages->rows[updates.DownloadId()] = {2, sofar, 0};
        updates.Poll();
        EXPECT_EQ(updates.Status, text);
    }
    updates.Latest = Release();

    packages->rows[updates.DownloadId()] = {PackageDownloadRow::kFailed, 0, 0};
    updates.Poll();
    EXPECT_EQ(updates.Status, "Download failed. Check storage or network and retry.");
    EXPECT_FALSE(updates.Downloading);
    EXPECT_EQ(settings->GetString("updates.id"), std::to_string(updates.DownloadId())) << "the stored id stays";

    updates.Downloading = true;
    packages->rows.clear();
    updates.Poll();
    EXPECT_EQ(updates.Status, "Download interrupted. Tap Download to retry.");

    updates.Downloading = true;
    packages->failQuery = true;
    updates.Poll();
    EXPECT_EQ(updates.Status, "Download paused. Tap Download to retry.");
    EXPECT_FALSE(updates.Downloading);
}

TEST_F(AppUpdatesTest, OnlyAWholeMatchingPackageSignedLikeTheAppBecomesReady) {
    auto& updates = DownloadAndFinish(kPackage);
    EXPECT_TRUE(updates.Ready);
    EXPECT_EQ(updates.Status, "Version 1.5.41 is ready to install.");

    for (const std::string& bytes : {kPackage.substr(1), kPackage.substr(0, kPackage.size() - 1) + "X"}) {
        auto& spoiled = DownloadAndFinish(bytes);
        EXPECT_FALSE(spoiled.Ready);
        EXPECT_EQ(spoiled.Status, "Update verification failed. Download again.");
    }

    const std::function<void(StandInPackages&)> changes[] = {
        [](StandInPackages& p) { p.archive.signatures = {"other-key"}; },
        [](StandInPackages& p) { p.archive.signatures = {"moon-key", "moon-key"}; },
        [](StandInPackages& p) { p.archive.versionCode = 42; },
        [](StandInPackages& p) { p.archive.packageName = "com.example.other"; },
    };
    for (const auto& change : changes) {
        auto& checked = DownloadAndFinish(kPackage);
        ASSERT_TRUE(checked.Ready);
        change(*packages);
        EXPECT_FALSE(checked.MatchesInstalledApp());
    }
}

TEST_F(AppUpdatesTest, InstallingNeedsASavedGameAndThePermission) {
    auto& updates = DownloadAndFinish(kPackage);
    ASSERT_TRUE(updates.Ready);
    host->saveErrorAfterSave = "The disk is full.";
    updates.Install();
    EXPECT_EQ(updates.Status, "Save your tallory successfully before installing the update.");
    EXPECT_TRUE(packages->activities.empty());

    host->saveErrorAfterSave.clear();
    packages->mayInstall = false;
    updates.Install();
    EXPECT_EQ(updates.Status, "Allow Quillmoor updates, return here, then tap Install.");
    ASSERT_EQ(packages->activities.size(), 1u);
    EXPECT_EQ(packages->activities[0], "android.settings.MANAGE_UNKNOWN_APP_SOURCES package:com.quillmoortallory.game  0x0");

    packages->mayInstall = true;
    updates.Install();
    ASSERT_EQ(packages->activities.size(), 2u);
    EXPECT_EQ(packages->activities[1], fmt::format("android.intent.action.VIEW content://downloads/{} "
                                                   "application/vnd.android.package-archive 0x10000001",
                                                   updates.DownloadId()));
    EXPECT_EQ(host->saves, 3);
}

TEST_F(AppUpdatesTest, AStartResumesAStoredDownloadUnlessItIsInstalledAlready) {
    settings->SetString("updates.id", "777");
    settings->SetString("updates.release", base::ToJson(Release()));
    feedBody = base::ToJson(Release());
    auto& resumed = Attach();
    packages->rows[777] = {2, 0, 0};
    Frames(3);
    EXPECT_TRUE(resumed.Downloading);
    EXPECT_EQ(resumed.DownloadId(), 777);
    EXPECT_EQ(resumed.FilePath(), folder / "QuillmoorTallory-update-41.apk");
    EXPECT_EQ(feedRequests, 0) << "no check while the resumed download runs";

    settings->SetString("updates.release", base::ToJson(Release(40)));  // the update was installed
    auto& installed = Attach();
    Frames(1);
    EXPECT_FALSE(installed.Downloading);
    EXPECT_EQ(packages->removed, std::vector<std::int64_t>{777});
    EXPECT_FALSE(settings->HasKey("updates.id"));
    EXPECT_FALSE(settings->HasKey("updates.release"));

    settings->SetString("updates.id", "not a number");
    auto& garbled = Attach();
    Frames(1);
    EXPECT_FALSE(garbled.Downloading);
    EXPECT_TRUE(packages->removed.empty());
}

}  // namespace
