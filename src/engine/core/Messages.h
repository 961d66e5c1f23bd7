#pragma once
// Messages by name to named receivers, the way the phone-services bridge answers: a plug-in posts
// ("QuillmoorTallory", "OnAvatarPhoto", json) from any thread, and the frame loop hands it to the handler that a
// component registered for that receiver and method, on the main thread, before the components' step. A message
// for which nobody listens is a warning.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Messages {
public:
    using Handler = std::function<void(const std::string& text)>;

    // Returns a handle for Unlisten. A later handler for the same receiver and method replaces nothing: both run.
    static int Listen(std::string receiver, std::string method, Handler handler);
    static void Unlisten(int handle);

    // Safe from any thread; delivered at the next Deliver.
    static void Post(std::string receiver, std::string method, std::string text);
    // Hands every waiting message to its handlers (the frame loop, tests). Returns how many were delivered.
    static int Deliver();
    static int Waiting();
};

}  // namespace engine
