#pragma once
// The log: lines of a kind, flushed one by one to the terminal and handed to every subscriber. Only errors and
// exceptions count as failures for the review runs, so missing art, failed connections and absent devices are
// warnings.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace base {

enum class LogKind { Info, Warning, Assertion, Error, Exception };

std::string_view LogKindName(LogKind kind);

struct LogLine {
    LogKind kind = LogKind::Info;
    std::string text;
    std::string stackTrace;
};

using LogSubscriber = std::function<void(const LogLine&)>;

class Log {
public:
    static void Write(LogKind kind, std::string_view text, std::string_view stackTrace = {});
    static void Info(std::string_view text) { Write(LogKind::Info, text); }
    static void Warning(std::string_view text) { Write(LogKind::Warning, text); }
    static void Error(std::string_view text) { Write(LogKind::Error, text); }
    static void Exception(std::string_view text, std::string_view stackTrace = {}) {
        Write(LogKind::Exception, text, stackTrace);
    }
    // Logs the exception that is being handled, by its type name and message, with `where` as its context. Only
    // inside a catch block.
    static void HandledException(std::string_view where);

    // Adds a subscriber and returns its handle; Unsubscribe removes it. Subscribers run on the writing thread.
    static int Subscribe(LogSubscriber subscriber);
    static void Unsubscribe(int handle);

    // Lines go to standard error unless quiet (tests that provoke warnings on purpose).
    static void SetTerminal(bool enabled);
};

template <class... A>
void LogInfo(fmt::format_string<A...> format, A&&... args) {
    Log::Info(fmt::format(format, std::forward<A>(args)...));
}
template <class... A>
void LogWarning(fmt::format_string<A...> format, A&&... args) {
    Log::Warning(fmt::format(format, std::forward<A>(args)...));
}
template <class... A>
void LogError(fmt::format_string<A...> format, A&&... args) {
    Log::Error(fmt::format(format, std::forward<A>(args)...));
}

}  // namespace base
