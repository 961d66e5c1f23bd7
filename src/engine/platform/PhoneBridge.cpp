/*
 * Answers the phone plug-in calls on a desktop. `CallStatic` routes by class name to `CallCloud`
 * or `CallPicker`; unknown classes and methods and unfitting arguments throw at once on the
 * caller's thread. A picker request moves to a detached thread, because the file dialog blocks
 * until the player closes it: there old copies are cleared, a helper program is asked and the
 * chosen images are copied. That thread ends by posting a `PickReply` to the receiver, with empty
 * paths standing for a cancel or a failure.
 */
#include "engine/platform/PhoneBridge.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Messages.h"
#include "engine/platform/Desktop.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace engine {
namespace {

constexpr std::string_view kCloud = "com.quillmoortallory.game.QuillmoorCloud";
constexpr std::string_view kPicker = "com.quillmoortallory.feedback.FeedbackPicker";
constexpr std::uintmax_t kMaxPickedBytes = 64u << 20;

struct PickReplyRecord {
    std::string owner;
    std::string error;
    std::vector<std::string> paths;
    JSON_FIELDS(owner, error, paths);
};

// The reference points into `args`, so it must be copied before anything outlives the call. An int
// count passes as `long long`, since `BridgeArg` widens it; a missing index or another type
// throws.
template <class T>
const T& Arg(const std::vector<BridgeArg>& args, std::size_t index, std::string_view method) {
    if (index >= args.size() || !std::holds_alternative<T>(args[index].Get()))
        throw BridgeError("Wrong arguments for " + std::string(method));
    return std::get<T>(args[index].Get());
}

std::filesystem::path PickFolder() { return Application::DataFolder() / "Picked"; }

// Picks of earlier days go: the copies are only for the request that asked.
void ForgetOldPicks() {
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    // With an error code a missing folder gives an empty loop rather than an exception, as on the
    // first pick.
    for (const auto& entry : std::filesystem::directory_iterator(PickFolder(), error)) {
        const auto written = entry.last_write_time(error);
        if (!error && now - written > std::chrono::hours(24)) std::filesystem::remove(entry.path(), error);
    }
}

// The non-empty lines of a helper's output.
std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        // The last line may lack its newline: `find` then gives npos, which `min` turns into the
        // end. "a\n\nb" yields a and b; the empty line has `end == start`.
        const auto end = std::min(out.find('\n', start), out.size());
        if (end > start) lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct ChooserCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// The first file dialog helper found, asked for one photo or several.
std::optional<ChooserCommand> FileChooser(bool multiple) {
    // zenity is tried first and is told to part its answers by newlines, as kdialog does with
    // --separate-output, so `Lines` reads both.
    if (auto zenity = Desktop::FindProgram("zenity")) {
        ChooserCommand command{std::move(*zenity),
                               {"--file-selection", "--title=Choose a photo", "--separator=\n",
                                "--file-filter=Images | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG"}};
        if (multiple) command.arguments.emplace_back("--multiple");
        return command;
    }
    if (auto kdialog = Desktop::FindProgram("kdialog")) {
        ChooserCommand command{std::move(*kdialog),
                               {"--title", "Choose a photo", "--getopenfilename", ".", "*.png *.jpg *.jpeg|Images"}};
        if (multiple) command.arguments.insert(command.arguments.end(), {"--multiple", "--separate-output"});
        return command;
    }
    return std::nullopt;
}

// The status the game shows in place of a dialog where no chooser program is installed.
constexpr const char* kNoChooserStatus = "This computer has no photo chooser. Install zenity or kdialog to pick photos.";

// The files the player chose, as the helper printed them one a line; none without a display or a helper, and
// without a helper the player is told why no dialog opened.
std::vector<std::string> AskHelper(bool multiple, std::string& error) {
    // Without a display no dialog can open, which counts as a cancel: `error` stays empty, unlike
    // with the missing helper below.
    if (!Desktop::HasDisplay()) return {};
    const auto chooser = FileChooser(multiple);
    if (!chooser) {
        error = kNoChooserStatus;
        return {};
    }
    const auto result = Desktop::Run(chooser->program, chooser->arguments);
    // A cancelled dialog makes the helper exit with a code other than 0, so it gives no files, the
    // same as a helper that did not start.
    return result && result->exitCode == 0 ? Lines(result->output) : std::vector<std::string>{};
}

// Copies each chosen image into the pick folder under a fresh name; the player's own files stay untouched.
std::vector<std::string> CopyPicked(const std::vector<std::string>& chosen, std::size_t limit, std::string& error) {
    std::vector<std::string> copies;
    std::error_code failure;
    std::filesystem::create_directories(PickFolder(), failure);
    for (const auto& file : chosen) {
        if (copies.size() >= limit) break;
        const std::filesystem::path source(file);
        auto extension = source.extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Entries that are no image by extension or no regular file are passed over without an
        // error and without using up `limit`.
        if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") continue;
        if (!std::filesystem::is_regular_file(source, failure)) continue;
        try {
            const auto target = PickFolder() / (base::NewGuid() + extension);
            // Reading is capped at 64 MiB, and an `IoError` skips just this file; the others are
            // still copied.
            base::files::WriteDurably(target, base::files::Read(source, kMaxPickedBytes));
            copies.push_back(target.string());
        } catch (const base::IoError& e) {
            base::LogWarning("A chosen photo could not be copied: {}", e.what());
            error = "The photo could not be read.";
        }
    }
    // One good copy outweighs a failed one: the player sees the error only if nothing could be
    // taken.
    if (!copies.empty()) error.clear();
    return copies;
}

// A profile photo is shown as a square to every player: its copy is the centre square of the chosen picture, at
// most kAvatarSide pixels across, as a JPEG that fits the kAvatarBytes the game accepts.
constexpr int kAvatarSide = 512;
constexpr std::size_t kAvatarBytes = 512u << 10;
constexpr ImageLimits kChosenPhotoLimits{.maxBytes = kMaxPickedBytes, .maxPixels = 50'000'000, .maxSide = 16384};

// Cuts first and then shrinks: a 4000 x 3000 picture gives a 3000 square from x 500, y 0, then 512
// x 512. One smaller than 512 keeps its size, as enlarging would add no detail.
std::string SquarePhoto(std::string_view bytes) {
    const Image chosen = DecodeImage(bytes, kChosenPhotoLimits);
    const int side = std::min(chosen.Width(), chosen.Height());
    const Image square = chosen.Crop((chosen.Width() - side) / 2, (chosen.Height() - side) / 2, side, side);
    const int target = std::min(side, kAvatarSide);
    const Image small = target == side ? square : square.Resized(target, target);
    for (int quality = 90;; quality -= 10) {
        // Quality falls 90, 80, 70 down to 30 until the file fits; at 30 it is returned whatever
        // its size, which ends the loop.
        std::string jpeg = EncodeJpeg(small, quality);
        if (jpeg.size() <= kAvatarBytes || quality <= 30) return jpeg;
    }
}

// The first chosen picture as a square copy in the pick folder; none when nothing was chosen.
std::vector<std::string> CopyAvatar(const std::vector<std::string>& chosen, std::string& error) {
    std::vector<std::string> copies = CopyPicked(chosen, 1, error);
    // Each plain copy is replaced by a square one and then removed, whether or not that worked, so
    // the uncut picture does not linger. A failed entry is emptied and erased after the loop, for
    // erasing inside would upset the iteration.
    for (auto& copy : copies) {
        const std::filesystem::path picked(copy);
        try {
            const auto target = PickFolder() / (base::NewGuid() + ".jpg");
            base::files::WriteDurably(target, SquarePhoto(base::files::Read(picked, kMaxPickedBytes)));
            copy = target.string();
        } catch (const std::exception& e) {
            base::LogWarning("A chosen profile photo could not be prepared: {}", e.what());
            error = "This photo could not be opened.";
            copy.clear();
        }
        std::error_code ignored;
        std::filesystem::remove(picked, ignored);
    }
    std::erase(copies, std::string());
    return copies;
}

enum class Pick { Photos, Avatar };

// The strings are moved into the thread, since the caller's arguments may be gone by the time a
// player has chosen. An exception leaving a thread ends the program, hence the catch around the
// work; the post stands after it so that a failure is answered too.
void OpenPicker(std::string receiver, std::string owner, std::string answer, int count, Pick kind) {
    std::thread([receiver = std::move(receiver), owner = std::move(owner), answer = std::move(answer), count, kind] {
        std::string error;
        std::vector<std::string> paths;
        try {
            ForgetOldPicks();
            // A count of 0 opens no dialog and answers with no paths.
            if (kind == Pick::Avatar)
                paths = CopyAvatar(AskHelper(false, error), error);
            else if (count > 0)
                paths = CopyPicked(AskHelper(count > 1, error), static_cast<std::size_t>(count), error);
        } catch (const std::exception& e) {
            error = "The photo picker failed.";
            base::LogWarning("The photo picker failed: {}", e.what());
        }
        Messages::Post(receiver, answer, PhoneBridge::PickReply(owner, error, paths));
    }).detach();
}

void CallCloud(std::string_view method, const std::vector<BridgeArg>& args) {
    if (method == "googleLogin") {
        // The receiver is argument 1; argument 0 is not looked at.
        const auto& receiver = Arg<std::string>(args, 1, method);
        Messages::Post(receiver, "OnGoogleError", "Google sign-in is unavailable. Please use your email and password.");
        return;
    }
    // Analytics consent and phone notifications have nothing to do on a desktop.
    if (method == "privacy" || method == "bind" || method == "requestNotifications") return;
    throw BridgeError("No method " + std::string(method) + " on this desktop");
}

void CallPicker(std::string_view method, const std::vector<BridgeArg>& args) {
    if (method == "open") {
        const auto& receiver = Arg<std::string>(args, 0, method);
        const auto& owner = Arg<std::string>(args, 1, method);
        const auto count = Arg<long long>(args, 2, method);
        // Clamped before the narrowing cast: -3 becomes 0 and 20 becomes 8.
        OpenPicker(receiver, owner, "OnFeedbackPhotos", static_cast<int>(std::clamp<long long>(count, 0, 8)), Pick::Photos);
        return;
    }
    if (method == "openAvatar") {
        OpenPicker(Arg<std::string>(args, 0, method), Arg<std::string>(args, 1, method), "OnAvatarPhoto", 1, Pick::Avatar);
        return;
    }
    throw BridgeError("No method " + std::string(method) + " on this desktop");
}

}  // namespace

bool PhoneBridge::HasClass(std::string_view className) { return className == kCloud || className == kPicker; }

void PhoneBridge::CallStatic(std::string_view className, std::string_view method, const std::vector<BridgeArg>& args) {
    if (className == kCloud) return CallCloud(method, args);
    if (className == kPicker) return CallPicker(method, args);
    throw BridgeError("No plug-in class " + std::string(className) + " on this desktop");
}

std::string PhoneBridge::PickReply(std::string_view owner, std::string_view error,
                                   const std::vector<std::string>& paths) {
    return base::ToJson(PickReplyRecord{std::string(owner), std::string(error), paths});
}

}  // namespace engine
