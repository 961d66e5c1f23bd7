#pragma once
// The bridge to the phone's plug-in classes, called by class and static method name, answering later by messages
// to a named receiver (engine/core/Messages.h). This is its desktop side:
//
// - "com.quillmoortallory.game.QuillmoorCloud": "googleLogin" answers `OnGoogleError` with an unavailable notice;
//   "privacy", "bind" and "requestNotifications" do nothing.
// - "com.quillmoortallory.feedback.FeedbackPicker": "open" (receiver, owner, count) and "openAvatar" (receiver,
//   owner) show the system's file dialog through a helper program (zenity or kdialog) and answer
//   `OnFeedbackPhotos` / `OnAvatarPhoto` with {"owner", "error", "paths"}, the paths being temporary copies in the
//   data folder, never the player's own files. Without a helper or a display the answer is a cancel: the picker
//   always answers.
// - Every other class or method throws BridgeError, so callers take their "plug-in missing" path.

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct BridgeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The phone's current activity, passed where a plug-in method expects it.
struct CurrentActivity {};

class BridgeArg {
public:
    BridgeArg(CurrentActivity value) : value_(value) {}
    BridgeArg(bool value) : value_(value) {}
    BridgeArg(int value) : value_(static_cast<long long>(value)) {}
    BridgeArg(long long value) : value_(value) {}
    BridgeArg(double value) : value_(value) {}
    BridgeArg(const char* value) : value_(std::string(value ? value : "")) {}
    BridgeArg(std::string value) : value_(std::move(value)) {}
    BridgeArg(std::string_view value) : value_(std::string(value)) {}

    using Value = std::variant<CurrentActivity, bool, long long, double, std::string>;
    const Value& Get() const { return value_; }

private:
    Value value_;
};

class PhoneBridge {
public:
    // Calls a static method of a plug-in class; throws BridgeError when this platform has no such class or method
    // or the arguments do not fit it.
    static void CallStatic(std::string_view className, std::string_view method, const std::vector<BridgeArg>& args);
    static bool HasClass(std::string_view className);

    // The answer a picker sends when nothing was picked (tests, and the desktop side itself).
    static std::string PickReply(std::string_view owner, std::string_view error, const std::vector<std::string>& paths);
};

}  // namespace engine
