#pragma once
// A synchronous event: handlers run in the raiser's thread, in the order they were added. A handler is removed by
// the handle that adding it returned, and a handler may add or remove handlers while the event is raised.

#include <functional>
#include <map>
#include <utility>

namespace core {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        const int handle = next_++;
        handlers_.emplace(handle, std::move(handler));
        return handle;
    }
    void Remove(int handle) { handlers_.erase(handle); }
    bool Empty() const { return handlers_.empty(); }

    void operator()(Args... args) const {
        const auto handlers = handlers_;  // handlers may change the list
        for (const auto& [handle, handler] : handlers)
            if (handlers_.count(handle)) handler(args...);
    }

private:
    std::map<int, Handler> handlers_;
    int next_ = 1;
};

}  // namespace core
