/*
 * Drives the phone app's self-update from end to end: reading a release feed, enqueuing a package
 * download, polling it, verifying the file and starting the installer. The feed is a real HTTP
 * server inside the test, while Android is replaced at one of two depths: `StandInPackages` takes
 * the place of the whole platform interface, and `StandInAndroid` sits below the real
 * `AndroidPackages` bridge and answers calls by name. The fixture ties these to a runtime that
 * moves only when a test pumps frames. Settings and package files live in a temporary folder that
 * outlasts a runtime, so attaching again within one test acts as a restart of the app.
 */
#include "SceneHost.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "online/Request.h"
#include "online/updates/AndroidPackages.h"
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
    // One below the default code of `Release()`, so a feed naming 41 offers something newer and a
    // feed naming 40 names the installed build.
    int installedCode = 40;
    std::vector<online::PackageDownload> enqueued;
    std::vector<std::int64_t> removed;
    // The download manager's table. Tests overwrite a row to move a download along, and erase it
    // to make the download vanish.
    std::map<std::int64_t, PackageDownloadRow> rows;
    // The two identities differ only in version code, 41 against 40, so the package matches the
    // installed app until a test changes one of these fields.
    online::PackageIdentity archive{"com.quillmoortallory.game", 41, {"moon-key"}};
    online::PackageIdentity installed{"com.quillmoortallory.game", 40, {"moon-key"}};
    bool mayInstall = true;
    bool failQuery = false;
    std::vector<std::string> activities;

    std::string PackageName() const override { return "com.quillmoortallory.game"; }
    int InstalledVersionCode() override { return installedCode; }
    std::string InstalledVersionName() override { return "1.4.0"; }
    std::filesystem::path DownloadFolder() override { return folder; }
    // Ids follow from the number of requests so far: the first download is 101, the second 102.
    // Requests are not dropped from the list on removal, so an id isn't handed out twice. The
    // empty row has to exist at once, because a query that finds no row reads as an interrupted
    // download.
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
    // Gives three different outcomes to tell apart: a row, no row for an unknown or removed id,
    // and an exception when `failQuery` is set.
    std::optional<PackageDownloadRow> Query(std::int64_t id) override {
        if (failQuery) throw std::runtime_error("cursor failed");
        const auto found = rows.find(id);
        if (found == rows.end()) return std::nullopt;
        return found->second;
    }
    std::string DownloadedFileUri(std::int64_t id) override { return "content://downloads/" + std::to_string(id); }
    // Ignores the path, so what the file holds matters to the size and hash checks alone, and the
    // identity can be varied without writing another file.
    std::optional<online::PackageIdentity> ArchiveIdentity(const std::filesystem::path&) override { return archive; }
    std::optional<online::PackageIdentity> InstalledIdentity() override { return installed; }
    bool CanRequestPackageInstalls() override { return mayInstall; }
    // Joins the four parts with single spaces, so an empty type shows up as two spaces in a row,
    // as in "package:com.quillmoortallory.game  0x0".
    void StartActivity(const std::string& action, const std::string& uri, const std::string& type,
                       int flags) override {
        activities.push_back(fmt::format("{} {} {} {:#x}", action, uri, type, flags));
    }
};

// The size and hash in `Release()` are both computed from these 32 bytes, so a file holding
// exactly them passes verification.
const std::string kPackage = "package bytes of build forty-one";

// The code goes into the version and the address, while hash and size stay those of `kPackage`.
// `Release(40)` and `Release(41)` therefore describe the same bytes under different builds.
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
    // The first address is the pattern, and the second shows that naming port 443 changes nothing
    // for https. The refused ones up to the empty string depart from the pattern in one part each:
    // scheme, host, a longer host that merely begins with the right one, port, user name, query,
    // fragment, folder, case of the extension, and characters in the build part of the file name.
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
    // Starts from a fresh release on every call, so the changes below don't add up and a refusal
    // can be put down to the one field changed.
    const auto with = [&](auto change) {
        AppRelease changed = Release();
        change(changed);
        return AppRelease::Valid(&changed, kHost);
    };
    // Hash digits count in either case, singly or throughout. One digit short, or a letter past f,
    // is refused.
    EXPECT_TRUE(with([](AppRelease& x) { x.sha256[3] = 'A'; }));
    EXPECT_TRUE(with([](AppRelease& x) {
        for (auto& ch : x.sha256) ch = static_cast<char>(std::toupper(ch));
    }));
    EXPECT_FALSE(with([](AppRelease& x) { x.sha256.pop_back(); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.sha256.back() = 'g'; }));
    // The limits are tested on both sides: a version may have 39 characters but not 40, and a size
    // must be above 0 and below 500000000.
    EXPECT_TRUE(with([](AppRelease& x) { x.version = std::string(39, 'v'); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.version = std::string(40, 'v'); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.version.reset(); }));
    EXPECT_FALSE(with([](AppRelease& x) { x.bytes = 0; }));
    EXPECT_TRUE(with([](AppRelease& x) { x.bytes = 499999999; }));
    EXPECT_FALSE(with([](AppRelease& x) { x.bytes = 500000000; }));
    EXPECT_FALSE(with([](AppRelease& x) { x.versionCode = 0; }));
    EXPECT_FALSE(base::TryFromJson<AppRelease>("{\"versionCode\":41}")->version) << "absent is told from empty";
}

// Owns everything an updater needs and stands in for the app around it. A test prepares settings
// and feed answer, attaches an updater, then pumps frames until the state it wants is reached.
class AppUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new folder name for every test keeps tests that run side by side from sharing settings
        // or package files.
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
        // The hook sits in a process-wide object and captures this fixture, so `TearDown` has to
        // replace it before the fixture goes away.
        online::Requests().contentCheck = [this] { ++contentChecks; };
    }
    // The runtime goes first because its updater holds a plain pointer to `settings` and talks to
    // the feed. The server follows while the members its handler uses still exist, and the folder
    // is deleted last, once the updater and the server are gone.
    void TearDown() override {
        runtime.reset();
        feed.reset();
        engine::Time::SetFixedStep(0);
        online::Requests() = {};
        base::files::DeleteTree(folder);
    }
    AppUpdates& Attach(bool phone = true, bool testMode = false) {
        std::unique_ptr<StandInPackages> platform;
        if (phone) {
            platform = std::make_unique<StandInPackages>();
            platform->folder = folder;
            packages = platform.get();
        }
        return AttachWith(std::move(platform), testMode);
    }
    // Replaces the runtime but keeps `settings` and `folder`, so a second call behaves like
    // starting the app again with what the last run stored. No frame runs in here: host and origin
    // are in place before the first one, and a test can still fill in download rows before the
    // updater starts working.
    AppUpdates& AttachWith(std::unique_ptr<online::PackagePlatform> platform, bool testMode = false) {
        runtime = std::make_unique<engine::Runtime>();
        auto& root = runtime->CreateEntity("root");
        host = &root.AddComponent<testing_support::SceneHost>();
        host->testMode = testMode;
        auto& updates = root.AddComponent<AppUpdates>(std::move(platform), settings.get());
        updates.ReleaseHost = kHost;
        updates.FeedOrigin = feed->Origin();
        return updates;
    }
    // Nothing else advances HTTP replies or components, so a test that waits for something has to
    // go through here.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine::Http::Poll();
            runtime->RunFrame(1.0 / 60);
        }
    }
    // The leading frame matters: a check begins during a frame, so right after attaching
    // `Checking` may still be false and the loop would end before it started. The deadline runs on
    // the real clock because the server answers in real time, whatever step the frames use. A
    // failed assertion leaves this helper only, and the calling test goes on.
    void RunWhileChecking(AppUpdates& updates) {
        Frames();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (updates.Checking && std::chrono::steady_clock::now() < end) {
            Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(updates.Checking);
    }
    // Needs no leading frame, because callers have just called `Poll()`, which starts the
    // verification. If that is already over, the loop is skipped.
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
        // Tests call this in a loop. A download stored by the round before would be resumed
        // instead of asking the feed, so both keys are cleared first.
        settings->DeleteKey("updates.id");
        settings->DeleteKey("updates.release");
        feedBody = base::ToJson(Release());
        auto& updates = Attach();
        RunWhileChecking(updates);
        // An ASSERT can't be used in a function that returns a value, so a failure here is
        // recorded and the steps below still run.
        EXPECT_TRUE(updates.Downloading) << updates.Status;
        // The file must be in place before the row reports success, because the next `Poll()`
        // starts reading it. The row gives the true length of `bytes`, even when that differs from
        // what the release promises.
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
    // Atomic because the handler runs on the server's threads while the test reads the count.
    std::atomic<int> feedRequests{0};
    std::string feedPath;
    // The handler reads status and body on a server thread, so tests set them while no check is
    // running.
    int feedStatus = 200;
    std::string feedBody = "{}";
    int contentChecks = 0;
};

// Calls `Check()` and a forced `Download(true)` on purpose: without a platform even an explicit
// request must not reach the feed. The count runs on into the second half, where a phone in test
// mode keeps its initial status.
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
    // Turning automatic updates off holds back the download but not the check, so the release is
    // announced and nothing is enqueued.
    settings->SetInt("updates.auto", 0);
    feedBody = base::ToJson(Release());
    auto& updates = Attach();
    RunWhileChecking(updates);
    EXPECT_EQ(feedPath, "/quillmoor/release.json");
    EXPECT_EQ(updates.Status, "Version 1.5.41 is available.");
    EXPECT_TRUE(updates.NewRelease());
    EXPECT_TRUE(packages->enqueued.empty());

    // Allowing automatic updates and then asking for a download must leave one request between
    // them, not two.
    updates.SetAutomatic(true);
    updates.Download(false);
    ASSERT_EQ(packages->enqueued.size(), 1u);
    // Refers into a vector that grows when `SetWifiOnly` enqueues again, which may move its
    // elements. The checks after that call index the vector afresh for this reason.
    const auto& request = packages->enqueued[0];
    EXPECT_EQ(request.uri, Release().apkUrl);
    EXPECT_EQ(request.fileName, "QuillmoorTallory-update-41.apk");
    EXPECT_FALSE(request.allowMetered);
    EXPECT_FALSE(request.allowRoaming);
    EXPECT_EQ(request.networkTypes, 2);
    EXPECT_EQ(updates.Status, "Downloading update…");
    // The id and the release are stored together, since a later start needs both to resume: the id
    // to find the row, the release to know the file and what it should contain.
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

    // The 404 carries a perfectly good release, so it is the status that must turn it down. The
    // forced download above left build 40 stored, but a start discards a stored release that is
    // already installed, so the first round still asks the feed.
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
    // A null status means that only the download's continuing is checked, not the text.
    struct Case {
        PackageDownloadRow row;
        const char* status;
    };
    // Rows read status, bytes so far, reason. Paused rows are told apart by the reason, and the
    // last row reports twice the expected size to show that the percentage stops at 100.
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
    // A total of 8 makes exact halves: 1 of 8 is 12.5% and shows as 12, 3 of 8 is 37.5% and shows
    // as 38. Rounding halves up would give 13 for the first.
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

    // The failure cleared the flag, so it is raised by hand to put the updater back into a running
    // download. With the table empty the query finds no row, which reads as interrupted rather
    // than failed.
    updates.Downloading = true;
    packages->rows.clear();
    updates.Poll();
    EXPECT_EQ(updates.Status, "Download interrupted. Tap Download to retry.");

    // This time the query throws. The exception must stay inside `Poll()` and end as a status the
    // player can act on.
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

    // The first variant is one byte short, 31 instead of 32. The second keeps the length and
    // changes the last character, so the size agrees and the hash has to tell the difference.
    for (const std::string& bytes : {kPackage.substr(1), kPackage.substr(0, kPackage.size() - 1) + "X"}) {
        auto& spoiled = DownloadAndFinish(bytes);
        EXPECT_FALSE(spoiled.Ready);
        EXPECT_EQ(spoiled.Status, "Update verification failed. Download again.");
    }

    // Applied after the package became ready, which shows that `MatchesInstalledApp()` reads the
    // identities anew on each call. The doubled key must fail too: the signature lists have to
    // agree in number, not just in the keys they contain.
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
    // The host reports this error after saving, and the install must stop there, before any
    // activity is started.
    host->saveErrorAfterSave = "The disk is full.";
    updates.Install();
    EXPECT_EQ(updates.Status, "Save your tallory successfully before installing the update.");
    EXPECT_TRUE(packages->activities.empty());

    host->saveErrorAfterSave.clear();
    // A missing permission opens the system's settings page instead of the installer. The package
    // stays ready, so the next `Install()` carries on without another download.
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
    // Each of the three attempts saved the game, including the one that got no further than the
    // permission, so saving comes before the permission is looked at.
    EXPECT_EQ(host->saves, 3);
}

TEST_F(AppUpdatesTest, AStartResumesAStoredDownloadUnlessItIsInstalledAlready) {
    settings->SetString("updates.id", "777");
    settings->SetString("updates.release", base::ToJson(Release()));
    feedBody = base::ToJson(Release());
    auto& resumed = Attach();
    // Has to come after `Attach()`, which creates the table, and before the first frame, when the
    // stored download is looked up.
    packages->rows[777] = {2, 0, 0};
    Frames(3);
    EXPECT_TRUE(resumed.Downloading);
    EXPECT_EQ(resumed.DownloadId(), 777);
    // The name follows from the stored release's code 41, since the feed has not been asked.
    EXPECT_EQ(resumed.FilePath(), folder / "QuillmoorTallory-update-41.apk");
    EXPECT_EQ(feedRequests, 0) << "no check while the resumed download runs";

    // The stored code now equals the installed 40, so the start cleans up: it removes the finished
    // download and forgets both keys.
    settings->SetString("updates.release", base::ToJson(Release(40)));  // the update was installed
    auto& installed = Attach();
    Frames(1);
    EXPECT_FALSE(installed.Downloading);
    EXPECT_EQ(packages->removed, std::vector<std::int64_t>{777});
    EXPECT_FALSE(settings->HasKey("updates.id"));
    EXPECT_FALSE(settings->HasKey("updates.release"));

    // An id that doesn't parse must neither resume nor remove anything.
    settings->SetString("updates.id", "not a number");
    auto& garbled = Attach();
    Frames(1);
    EXPECT_FALSE(garbled.Downloading);
    EXPECT_TRUE(packages->removed.empty());
}

// A stand-in for the Android runtime behind the bridge: the activity, the download manager with one download row,
// the package manager, URIs, files, signatures and intents, answering by their class, method and field names.
struct StandInObject : online::JavaObject {
    // Counts objects made and not yet destroyed. As handles are shared pointers, an object
    // disappears with its last handle, so a count that stays up points to a handle still held.
    static inline int live = 0;
    std::string kind;
    std::map<std::string, online::JavaValue> fields;
    explicit StandInObject(std::string k) : kind(std::move(k)) { ++live; }
    ~StandInObject() override { --live; }
};

// Objects are told apart by `kind`: those made through `New` carry their full Java class name,
// those handed out by other objects a short one. A call or field not listed here throws rather
// than returning a default.
struct StandInAndroid : online::AndroidRuntime {
    using JavaValue = online::JavaValue;
    using JavaRef = online::JavaRef;

    std::filesystem::path folder;
    online::JavaRef activity = Make("Activity");
    // Serves as the answer to every query, whatever the id. Empty means that the cursor has no
    // first row.
    std::optional<PackageDownloadRow> row;
    std::string archiveSignature = "moon-key";
    std::vector<std::string> calls;
    int queries = 0;
    int closedCursors = 0;

    static std::shared_ptr<StandInObject> Make(std::string kind) { return std::make_shared<StandInObject>(kind); }
    static StandInObject& Of(const JavaRef& ref) { return dynamic_cast<StandInObject&>(*ref); }
    // Turns a value into text for the call log. A 64-bit number gets an L, so 501 and 501L show
    // which integer type the bridge passed. Of an array only the first element is shown, so an
    // empty one throws.
    static std::string Describe(const JavaValue& v) {
        if (const auto* t = std::get_if<std::string>(&v)) return *t;
        if (const auto* i = std::get_if<int>(&v)) return std::to_string(*i);
        if (const auto* l = std::get_if<long long>(&v)) return std::to_string(*l) + "L";
        if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
        if (const auto* o = std::get_if<JavaRef>(&v)) return *o ? Of(*o).kind : "null";
        if (const auto* a = std::get_if<std::vector<long long>>(&v)) return "[" + std::to_string(a->at(0)) + "]";
        return "?";
    }
    JavaRef PackageInfo(int code, const std::string& signature) {
        auto info = Make("PackageInfo");
        info->fields["packageName"] = std::string("com.quillmoortallory.game");
        info->fields["versionCode"] = code;
        info->fields["versionName"] = std::string("1.4.0");
        auto sig = Make("Signature");
        sig->fields["chars"] = signature;
        info->fields["signatures"] = std::vector<JavaRef>{sig};
        return info;
    }

    JavaRef Activity() override { return activity; }
    JavaRef New(std::string_view className, const online::JavaArgs& args) override {
        auto object = Make(std::string(className));
        // Keeps the first constructor argument alone, which for an intent is the action that
        // `startActivity` logs later.
        if (!args.empty()) object->fields["arg"] = args[0];
        return object;
    }
    JavaValue CallStatic(std::string_view className, std::string_view method, const online::JavaArgs& args) override {
        if (className == "android.net.Uri" && method == "parse") {
            auto uri = Make("Uri");
            uri->fields["text"] = args.at(0);
            return JavaRef(uri);
        }
        throw std::runtime_error("no such static method");
    }
    // Logs the call, then answers by kind and method. A branch that knows the kind but not the
    // method falls through to the exception at the end.
    JavaValue Call(const JavaRef& object, std::string_view method, const online::JavaArgs& args) override {
        auto& self = Of(object);
        std::string line = self.kind + "." + std::string(method);
        for (const auto& a : args) line += " " + Describe(a);
        if (self.kind == "Uri" && method == "toString") return self.fields["text"];
        if (self.kind == "Uri" || self.kind == "Cursor") {
            // not recorded: the calls of interest are those that change something
        } else {
            calls.push_back(line);
        }
        if (self.kind == "Activity") {
            if (method == "getSystemService" && Describe(args.at(0)) == "download") return JavaRef(Make("DownloadManager"));
            if (method == "getPackageManager") return JavaRef(Make("PackageManager"));
            if (method == "getPackageName") return std::string("com.quillmoortallory.game");
            if (method == "getExternalFilesDir") return JavaRef(Make("File"));
            if (method == "startActivity") {
                // Reads the intent with `at`, so starting one without data, type or flags throws.
                // The "started" line is logged after the call itself and is therefore the last
                // entry once an install has gone through.
                const auto& intent = Of(std::get<JavaRef>(args.at(0)));
                calls.push_back("started " + Describe(intent.fields.at("arg")) + " " +
                                std::get<std::string>(Of(std::get<JavaRef>(intent.fields.at("uri"))).fields["text"]) +
                                " " + Describe(intent.fields.at("type")) + " " + Describe(intent.fields.at("flags")));
                return {};
            }
        }
        if (self.kind == "File" && method == "getAbsolutePath") return folder.string();
        // The setters return the object they were called on, so calls can be chained.
        if (self.kind == "android.app.DownloadManager$Request" || self.kind == "android.app.DownloadManager$Query")
            return object;
        if (self.kind == "android.content.Intent") {
            if (method == "setDataAndType") {
                self.fields["uri"] = args.at(0);
                self.fields["type"] = args.at(1);
            }
            // Replaces earlier flags instead of combining them, so the log shows what the last
            // call passed.
            if (method == "addFlags") self.fields["flags"] = args.at(0);
            return object;
        }
        if (self.kind == "DownloadManager") {
            if (method == "enqueue") return 501LL;
            if (method == "remove") return 1;
            if (method == "query") {
                ++queries;
                return JavaRef(Make("Cursor"));
            }
            if (method == "getUriForDownloadedFile") {
                auto uri = Make("Uri");
                uri->fields["text"] = "content://downloads/" + Describe(args.at(0));
                return JavaRef(uri);
            }
        }
        if (self.kind == "Cursor") {
            // Callers have to ask this before reading a column, because the getters below use
            // `row` without checking that it holds one.
            if (method == "moveToFirst") return row.has_value();
            if (method == "getColumnIndex") {
                const std::string name = Describe(args.at(0));
                // Status is column 0, bytes so far column 1, and other names give 2. `getInt`
                // takes 0 as status and the rest as reason, while `getLong` gives the bytes for
                // any column.
                return name == "status" ? 0 : name == "bytes_so_far" ? 1 : 2;
            }
            if (method == "getInt") return std::get<int>(args.at(0)) == 0 ? row->status : row->reason;
            if (method == "getLong") return static_cast<long long>(row->bytesSoFar);
            if (method == "close") {
                ++closedCursors;
                return {};
            }
        }
        if (self.kind == "PackageManager") {
            if (method == "getPackageInfo") return PackageInfo(40, "moon-key");
            if (method == "getPackageArchiveInfo") {
                // Answers with an empty value when no file is at the path, so verification
                // succeeds only if the bridge passes on the place where the package was really
                // written.
                if (!std::filesystem::exists(Describe(args.at(0)))) return {};
                return PackageInfo(41, archiveSignature);
            }
            if (method == "canRequestPackageInstalls") return true;
        }
        if (self.kind == "Signature" && method == "toCharsString") return self.fields["chars"];
        throw std::runtime_error("no such method: " + line);
    }
    JavaValue Field(const JavaRef& object, std::string_view name) override {
        auto& self = Of(object);
        const auto found = self.fields.find(std::string(name));
        if (found == self.fields.end()) throw std::runtime_error("no such field");
        return found->second;
    }
};

TEST_F(AppUpdatesTest, ThroughTheBridgeADownloadIsEnqueuedPolledVerifiedAndInstalledReleasingEveryHandle) {
    auto android = std::make_shared<StandInAndroid>();
    android->folder = folder;
    const int before = StandInObject::live;
    feedBody = base::ToJson(Release());
    auto& updates = AttachWith(std::make_unique<online::AndroidPackages>(android));
    RunWhileChecking(updates);
    EXPECT_EQ(updates.CurrentCode, 40);
    ASSERT_TRUE(updates.Downloading) << updates.Status;
    EXPECT_EQ(updates.DownloadId(), 501);
    const std::vector<std::string> enqueued = {
        "android.app.DownloadManager$Request.setTitle Quillmoor Tallory 1.5.41",
        "android.app.DownloadManager$Request.setDescription Game update — return to Quillmoor to install",
        "android.app.DownloadManager$Request.setMimeType application/vnd.android.package-archive",
        "android.app.DownloadManager$Request.setNotificationVisibility 0",
        "android.app.DownloadManager$Request.setAllowedOverMetered false",
        "android.app.DownloadManager$Request.setAllowedOverRoaming false",
        "android.app.DownloadManager$Request.setAllowedNetworkTypes 2",
        "android.app.DownloadManager$Request.setDestinationInExternalFilesDir Activity Download "
        "QuillmoorTallory-update-41.apk",
        "DownloadManager.enqueue android.app.DownloadManager$Request",
    };
    // Looks for each line anywhere in the log, so the setters may be called in any order.
    for (const auto& line : enqueued)
        EXPECT_NE(std::find(android->calls.begin(), android->calls.end(), line), android->calls.end()) << line;

    android->row = PackageDownloadRow{PackageDownloadRow::kPaused, 3, PackageDownloadRow::kQueuedForWifi};
    updates.Poll();
    EXPECT_EQ(updates.Status, "Waiting for Wi-Fi…");
    // An empty row also takes the path where the cursor finds nothing, and the cursor count
    // further down covers that query as well.
    android->row.reset();
    updates.Poll();
    EXPECT_EQ(updates.Status, "Download interrupted. Tap Download to retry.");

    updates.Downloading = true;
    base::files::WriteDurably(updates.FilePath(), kPackage);
    android->row = PackageDownloadRow{PackageDownloadRow::kSuccessful, static_cast<std::int64_t>(kPackage.size()), 0};
    updates.Poll();
    RunWhileVerifying(updates);
    ASSERT_TRUE(updates.Ready) << updates.Status;
    EXPECT_EQ(android->closedCursors, android->queries) << "every cursor is closed";

    android->archiveSignature = "someone-else";
    EXPECT_FALSE(updates.MatchesInstalledApp());

    updates.Install();
    // The number is 0x10000001 in decimal, the same flags that the install test sees through
    // `StandInPackages`. The L in the address shows that the id crossed the bridge as a 64-bit
    // value.
    EXPECT_EQ(android->calls.back(),
              "started android.intent.action.VIEW content://downloads/501L application/vnd.android.package-archive "
              "268435457");
    EXPECT_EQ(StandInObject::live - before, 2) << "beside the activity, only the download and package managers stay";
}

}  // namespace
