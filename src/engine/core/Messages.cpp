/*
 * Queues messages from any thread and hands them to matching listeners on the thread that calls
 * Deliver. Post and Waiting touch only the locked queue; Listen, Unlisten and the handler calls
 * use the unlocked listener list and so must stay on the main thread.
 */
#include "engine/core/Messages.h"

#include "base/Log.h"
#include "engine/core/Runtime.h"

#include <deque>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Listener {
    int handle;
    std::string receiver, method;
    Messages::Handler handler;
};

struct Message {
    std::string receiver, method, text;
};

struct MessageState {
    std::mutex mutex;  // guards `waiting` only: the handlers live on the main thread
    std::deque<Message> waiting;
    std::vector<Listener> listeners;
    int nextHandle = 1;
};

// Never destroyed: a plug-in's thread may still post while the program ends.
MessageState& state() {
    static auto* messages = new MessageState;
    return *messages;
}

}  // namespace

int Messages::Listen(std::string receiver, std::string method, Handler handler) {
    auto& s = state();
    s.listeners.push_back({s.nextHandle, std::move(receiver), std::move(method), std::move(handler)});
    // Handles count up from 1 and are not given out again after Unlisten.
    return s.nextHandle++;
}

void Messages::Unlisten(int handle) {
    std::erase_if(state().listeners, [handle](const Listener& l) { return l.handle == handle; });
}

void Messages::Post(std::string receiver, std::string method, std::string text) {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    s.waiting.push_back({std::move(receiver), std::move(method), std::move(text)});
}

int Messages::Waiting() {
    auto& s = state();
    const std::lock_guard lock(s.mutex);
    return static_cast<int>(s.waiting.size());
}

int Messages::Deliver() {
    auto& s = state();
    std::deque<Message> due;
    {
        const std::lock_guard lock(s.mutex);
        // Takes the whole queue and lets go of the lock before any handler runs, so a handler can
        // call Post without a deadlock. What it posts waits for the next Deliver.
        due.swap(s.waiting);
    }
    int delivered = 0;
    for (const auto& message : due) {
        // A copy: a handler may listen or stop listening.
        const auto listeners = s.listeners;
        bool heard = false;
        for (const auto& listener : listeners) {
            if (listener.receiver != message.receiver || listener.method != message.method) continue;
            heard = true;
            // A handler that throws is logged and the others still run; the message counts as
            // delivered.
            Guarded(message.method.c_str(), [&] { listener.handler(message.text); });
        }
        if (heard) ++delivered;
        else base::LogWarning("No receiver {} listens for {}", message.receiver, message.method);
    }
    return delivered;
}

}  // namespace engine
