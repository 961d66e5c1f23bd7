/*
 * Prints each log line to standard error, unless that is switched off, and then hands it to the
 * subscribers. Every shorthand and exception report ends in the same write, which works on one
 * process-wide state built on first use. Its lock is held while printing and while subscribers
 * run, so writes from different threads come out one after another and a slow subscriber holds up
 * the others.
 */
#include "base/Log.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace base {
namespace {

struct LogState {
    // Recursive, because subscribers run with the lock held and may themselves log, subscribe or
    // unsubscribe on the same thread.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, LogSubscriber>> subscribers;
    int nextHandle = 1;
    bool terminal = true;
};

LogState& State() {
    static LogState state;
    return state;
}

std::string HandledExceptionTypeName() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) return "unknown exception";
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

}  // namespace

std::string_view LogKindName(LogKind kind) {
    switch (kind) {
        case LogKind::Info: return "info";
        case LogKind::Warning: return "warning";
        case LogKind::Assertion: return "assertion";
        case LogKind::Error: return "error";
        case LogKind::Exception: return "exception";
    }
    return "info";
}

void Log::Write(LogKind kind, std::string_view text, std::string_view stackTrace) {
    auto& state = State();
    const std::lock_guard lock(state.mutex);
    if (state.terminal) {
        // The kind names are literals and end in a null, as %s needs; the views may not, hence
        // their explicit lengths.
        if (kind == LogKind::Info) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        else
            std::fprintf(stderr, "[%s] %.*s\n", LogKindName(kind).data(), static_cast<int>(text.size()), text.data());
        if (!stackTrace.empty())
            std::fprintf(stderr, "%.*s\n", static_cast<int>(stackTrace.size()), stackTrace.data());
        std::fflush(stderr);
    }
    const LogLine line{kind, std::string(text), std::string(stackTrace)};
    // One removed during the loop still gets this line.
    const auto subscribers = state.subscribers;  // a subscriber may unsubscribe itself
    for (const auto& [handle, subscriber] : subscribers) subscriber(line);
}

void Log::HandledException(std::string_view where) {
    std::string text = HandledExceptionTypeName();
    try {
        // Rethrown to reach the message: a std::runtime_error saying "full" is logged as
        // "std::runtime_error: full", while a type outside std::exception keeps its name alone.
        throw;
    } catch (const std::exception& e) {
        text = text + ": " + e.what();
    } catch (...) {
    }
    // `where` travels as the stack trace, so it is printed below the text.
    Exception(text, where);
}

int Log::Subscribe(LogSubscriber subscriber) {
    auto& state = State();
    const std::lock_guard lock(state.mutex);
    state.subscribers.emplace_back(state.nextHandle, std::move(subscriber));
    return state.nextHandle++;
}

void Log::Unsubscribe(int handle) {
    auto& state = State();
    const std::lock_guard lock(state.mutex);
    std::erase_if(state.subscribers, [handle](const auto& entry) { return entry.first == handle; });
}

void Log::SetTerminal(bool enabled) {
    auto& state = State();
    const std::lock_guard lock(state.mutex);
    state.terminal = enabled;
}

}  // namespace base
