/*
 * Carries out the updater's platform operations as calls by name on the Android runtime. The
 * constructor takes the activity first, then gets from it the download manager, the package
 * manager and the package name that later calls use. Results come back as a variant, and small
 * helpers unwrap them, throwing when the kind is not the expected one. A download is followed by
 * the id that Enqueue returns, which Remove, Query and DownloadedFileUri take.
 */
#include "online/updates/AndroidPackages.h"

#include <stdexcept>

namespace online {

namespace {

// Raised here when a call succeeded but gave the wrong kind of value; failures of the call itself
// come from the runtime as its own exceptions.
struct JavaTypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Refuses a null handle as well as a value of another kind, so callers can use the result
// unchecked. The name in what ends up in the message, as in "query gave no object".
JavaRef Object(const JavaValue& value, std::string_view what) {
    if (const auto* object = std::get_if<JavaRef>(&value); object && *object) return *object;
    throw JavaTypeError(std::string(what) + " gave no object");
}

// Null or an object.
JavaRef MaybeObject(const JavaValue& value) {
    // A value of another kind also becomes null here instead of throwing, since a Java null may
    // arrive as the empty alternative.
    if (const auto* object = std::get_if<JavaRef>(&value)) return *object;
    return nullptr;
}

int Int(const JavaValue& value, std::string_view what) {
    if (const auto* number = std::get_if<int>(&value)) return *number;
    throw JavaTypeError(std::string(what) + " gave no int");
}

// Widens a boxed int, which loses nothing. Int does not do the reverse, because narrowing a long
// could change its value.
long long Long(const JavaValue& value, std::string_view what) {
    if (const auto* number = std::get_if<long long>(&value)) return *number;
    if (const auto* number = std::get_if<int>(&value)) return *number;
    throw JavaTypeError(std::string(what) + " gave no long");
}

bool Bool(const JavaValue& value, std::string_view what) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    throw JavaTypeError(std::string(what) + " gave no boolean");
}

std::string Text(const JavaValue& value, std::string_view what) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    throw JavaTypeError(std::string(what) + " gave no string");
}

// Closes a cursor on every way out of a query.
class CursorCloser {
public:
    CursorCloser(AndroidRuntime& runtime, JavaRef cursor) : runtime_(runtime), cursor_(std::move(cursor)) {}
    ~CursorCloser() {
        // A destructor must not let an exception out: during unwinding from a failed read it would
        // end the program.
        try {
            runtime_.Call(cursor_, "close", {});
        } catch (...) {
            // Nothing more to release; the handle goes with this object.
        }
    }
    CursorCloser(const CursorCloser&) = delete;
    CursorCloser& operator=(const CursorCloser&) = delete;

private:
    AndroidRuntime& runtime_;
    JavaRef cursor_;
};

// Nested Java classes are looked up by their binary name, with a dollar sign before the inner
// class.
constexpr std::string_view kRequestClass = "android.app.DownloadManager$Request";
constexpr std::string_view kQueryClass = "android.app.DownloadManager$Query";

}  // namespace

AndroidPackages::AndroidPackages(std::shared_ptr<AndroidRuntime> runtime) : runtime_(std::move(runtime)) {
    activity_ = runtime_->Activity();
    if (!activity_) throw JavaTypeError("no current activity");
    downloads_ = Object(runtime_->Call(activity_, "getSystemService", {std::string("download")}), "getSystemService");
    packages_ = Object(runtime_->Call(activity_, "getPackageManager", {}), "getPackageManager");
    packageName_ = Text(runtime_->Call(activity_, "getPackageName", {}), "getPackageName");
}

// The flags choose which optional parts the package manager fills in; 0 is enough for the version
// fields. The info is fetched anew on each call, so it is not a cached copy.
JavaRef AndroidPackages::PackageInfo(int flags) {
    return Object(runtime_->Call(packages_, "getPackageInfo", {packageName_, flags}), "getPackageInfo");
}

int AndroidPackages::InstalledVersionCode() { return Int(runtime_->Field(PackageInfo(0), "versionCode"), "versionCode"); }

std::string AndroidPackages::InstalledVersionName() {
    return Text(runtime_->Field(PackageInfo(0), "versionName"), "versionName");
}

std::filesystem::path AndroidPackages::DownloadFolder() {
    const JavaRef folder =
        Object(runtime_->Call(activity_, "getExternalFilesDir", {std::string("Download")}), "getExternalFilesDir");
    return Text(runtime_->Call(folder, "getAbsolutePath", {}), "getAbsolutePath");
}

JavaRef AndroidPackages::ParseUri(const std::string& text) {
    return Object(runtime_->CallStatic("android.net.Uri", "parse", {text}), "Uri.parse");
}

// The request has to be complete before enqueue, because the download manager works from what it
// holds at that moment.
std::int64_t AndroidPackages::Enqueue(const PackageDownload& r) {
    const JavaRef request = runtime_->New(kRequestClass, {ParseUri(r.uri)});
    runtime_->Call(request, "setTitle", {r.title});
    runtime_->Call(request, "setDescription", {r.description});
    runtime_->Call(request, "setMimeType", {r.mimeType});
    runtime_->Call(request, "setNotificationVisibility", {r.notificationVisibility});
    runtime_->Call(request, "setAllowedOverMetered", {r.allowMetered});
    runtime_->Call(request, "setAllowedOverRoaming", {r.allowRoaming});
    // Without a value the setter is not called, and the request keeps Android's default for
    // network types.
    if (r.networkTypes) runtime_->Call(request, "setAllowedNetworkTypes", {*r.networkTypes});
    // Android resolves the folder inside the app's own external files directory. The file
    // therefore lies under DownloadFolder only when r.folder is "Download".
    runtime_->Call(request, "setDestinationInExternalFilesDir", {activity_, r.folder, r.fileName});
    return Long(runtime_->Call(downloads_, "enqueue", {request}), "enqueue");
}

void AndroidPackages::Remove(std::int64_t id) {
    // The Java method takes a variable number of ids, which is a long[] underneath, so even a
    // single id travels as an array.
    runtime_->Call(downloads_, "remove", {std::vector<long long>{id}});
}

std::optional<PackageDownloadRow> AndroidPackages::Query(std::int64_t id) {
    const JavaRef query = runtime_->New(kQueryClass, {});
    runtime_->Call(query, "setFilterById", {std::vector<long long>{id}});
    const JavaRef cursor = Object(runtime_->Call(downloads_, "query", {query}), "query");
    // Set up before the first cursor call, so that a throw from moveToFirst or a column read still
    // closes the cursor.
    const CursorCloser closer(*runtime_, cursor);
    // An empty result means the download manager has no entry for this id, for example after
    // Remove.
    if (!Bool(runtime_->Call(cursor, "moveToFirst", {}), "moveToFirst")) return std::nullopt;
    const auto column = [&](const char* name) {
        return Int(runtime_->Call(cursor, "getColumnIndex", {std::string(name)}), "getColumnIndex");
    };
    PackageDownloadRow row;
    row.status = Int(runtime_->Call(cursor, "getInt", {column("status")}), "getInt");
    row.bytesSoFar = Long(runtime_->Call(cursor, "getLong", {column("bytes_so_far")}), "getLong");
    // The reason is read only for a paused download; for any other status the row keeps its
    // initial value.
    if (row.status == PackageDownloadRow::kPaused)
        row.reason = Int(runtime_->Call(cursor, "getInt", {column("reason")}), "getInt");
    return row;
}

std::string AndroidPackages::DownloadedFileUri(std::int64_t id) {
    // Android gives a null Uri when the download is not there or has not completed, and Object
    // turns that into an exception. Ask only after the download has succeeded.
    const JavaRef uri =
        Object(runtime_->Call(downloads_, "getUriForDownloadedFile", {static_cast<long long>(id)}),
               "getUriForDownloadedFile");
    return Text(runtime_->Call(uri, "toString", {}), "toString");
}

// Expects info that was requested with kWithSignatures, since Android leaves the signatures field
// null otherwise. A null field yields an identity with an empty signature list, not an exception.
PackageIdentity AndroidPackages::Identity(const JavaRef& info) {
    PackageIdentity identity;
    identity.packageName = Text(runtime_->Field(info, "packageName"), "packageName");
    identity.versionCode = Int(runtime_->Field(info, "versionCode"), "versionCode");
    const JavaValue signatures = runtime_->Field(info, "signatures");
    if (const auto* list = std::get_if<std::vector<JavaRef>>(&signatures))
        for (const JavaRef& signature : *list)
            identity.signatures.push_back(Text(runtime_->Call(Object(signature, "signatures"), "toCharsString", {}),
                                               "toCharsString"));
    return identity;
}

std::optional<PackageIdentity> AndroidPackages::ArchiveIdentity(const std::filesystem::path& file) {
    const JavaRef info =
        MaybeObject(runtime_->Call(packages_, "getPackageArchiveInfo", {file.string(), kWithSignatures}));
    // Android answers null for a file it cannot parse as a package, which becomes an empty result.
    if (!info) return std::nullopt;
    return Identity(info);
}

std::optional<PackageIdentity> AndroidPackages::InstalledIdentity() {
    const JavaRef info = MaybeObject(runtime_->Call(packages_, "getPackageInfo", {packageName_, kWithSignatures}));
    if (!info) return std::nullopt;
    return Identity(info);
}

// The Java method exists from Android 8 (API 26); on an older system the runtime throws instead of
// answering false.
bool AndroidPackages::CanRequestPackageInstalls() {
    return Bool(runtime_->Call(packages_, "canRequestPackageInstalls", {}), "canRequestPackageInstalls");
}

void AndroidPackages::StartActivity(const std::string& action, const std::string& dataUri,
                                    const std::string& mimeType, int flags) {
    const JavaRef intent = runtime_->New("android.content.Intent", {action});
    // On an Intent, setData clears the type and setType clears the data, so a Uri with a type has
    // to be set in one call.
    if (mimeType.empty())
        runtime_->Call(intent, "setData", {ParseUri(dataUri)});
    else
        runtime_->Call(intent, "setDataAndType", {ParseUri(dataUri), mimeType});
    if (flags != 0) runtime_->Call(intent, "addFlags", {flags});
    runtime_->Call(activity_, "startActivity", {intent});
}

}  // namespace online
