#pragma once
// Machine translation of chat messages by the rule-based engine that the system installs. Each step runs the
// engine as a child process with fixed arguments and no shell: the text goes to its standard input as plain text
// and comes back from its standard output, under a time limit and a bound on output, and only a few translations
// run at once, so that neither a text nor a flood of requests can change what runs or slow the rest of the server.
// English, Spanish, French, Portuguese and Italian translate into each other, directly or through Spanish.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct TranslatorOptions {
    // The engine's program; empty looks for it on the search path when the translator is made.
    std::filesystem::path program;
    std::chrono::milliseconds timeLimit{8000};  // for each step
    std::size_t maxOutput = 64 * 1024;          // bytes, for each step
    int maxRunning = 2;                         // translations at once
};

class Translator {
public:
    using Options = TranslatorOptions;

    enum class Outcome { Translated, Unsupported, Unavailable, Busy, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        std::string text;
    };

    // Finds the engine and its language pairs; without them every translation is Unavailable and one warning is
    // logged.
    explicit Translator(Options options = {});

    // Whether the engine is installed and has every pair.
    bool Available() const { return available_; }
    // Whether texts in this language (a code such as "en") can be translated, into it and out of it.
    static bool Translatable(std::string_view code);
    // The engine's pairs that lead from one language to another: empty for the same language or an unknown one.
    static std::vector<std::string> Route(std::string_view from, std::string_view to);

    // Translates `text` from one language into another; a text already in the target language comes back as it is.
    Result Translate(const std::string& text, std::string_view from, std::string_view to) const;

    // The most translations that ran at one time so far.
    int PeakRunning() const { return peak_.load(); }

private:
    Result Step(const std::string& text, const std::string& pair) const;

    Options options_;
    bool available_ = false;
    mutable std::mutex mutex_;
    mutable int running_ = 0;
    mutable std::atomic<int> peak_{0};
};

}  // namespace server
