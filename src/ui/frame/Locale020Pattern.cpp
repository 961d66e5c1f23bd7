// Slot patterns of the translation table. A key such as "{0} base production" is cut at its slots into literal
// pieces; a text matches when it is the whole key with each slot replaced by some text without a line feed. Slots
// take as little text as they can, earlier slots first, which is how a lazy anchored expression resolves. Failed
// (slot, position) pairs are remembered, so a match costs at most slots x length squared steps, and the time limit
// stops the rest.

#include "base/Utf8.h"
#include "ui/frame/Locale020.h"

#include <algorithm>
#include <charconv>

namespace ui {
namespace {

// Slot numbers beyond this are no slots worth an argument list (the formatter refuses them too).
constexpr std::size_t kMaxSlotDigits = 6;

struct SlotSpan {
    std::size_t begin = 0;  // the opening brace
    std::size_t end = 0;    // past the closing brace
    std::string_view number;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The words of a literal piece of a key: runs of two or more Latin letters (a unit letter such as the "m" of
// "{0}m" is no word).
std::size_t CountWords(std::string_view text) {
    std::size_t count = 0, run = 0;
    for (const char c : text) {
        run = IsAsciiLetter(c) ? run + 1 : 0;
        if (run == 2) ++count;
    }
    return count;
}

// Every "{digits}" of a key that is neither preceded by "{" nor followed by "}", left to right.
std::vector<SlotSpan> FindSlots(std::string_view key) {
    std::vector<SlotSpan> found;
    std::size_t at = 0;
    while (at < key.size()) {
        if (key[at] != '{' || (at > 0 && key[at - 1] == '{')) {
            ++at;
            continue;
        }
        std::size_t digits = at + 1;
        while (digits < key.size() && IsDigit(key[digits])) ++digits;
        const bool closed = digits > at + 1 && digits < key.size() && key[digits] == '}';
        if (!closed || (digits + 1 < key.size() && key[digits + 1] == '}')) {
            ++at;
            continue;
        }
        found.push_back({at, digits + 1, key.substr(at + 1, digits - at - 1)});
        at = digits + 1;
    }
    return found;
}

// One run of the backtracking search over one text.
class Matcher {
public:
    Matcher(const Locale020::Pattern& pattern, std::string_view text, std::chrono::steady_clock::duration limit)
        : pattern_(pattern),
          text_(text),
          deadline_(std::chrono::steady_clock::now() + limit),
          failed_(pattern.slots.size() * (text.size() + 1), false),
          captures_(pattern.slots.size()) {}

    std::optional<std::vector<std::string_view>> Run() {
        const std::string_view head = pattern_.head;
        if (!text_.starts_with(head) || !Slot(0, head.size())) return std::nullopt;
        return captures_;
    }

private:
    // Slot `index` begins at byte `begin`: try its lengths, shortest first, up to a line feed or the end.
    bool Slot(std::size_t index, std::size_t begin) {
        const std::size_t memo = index * (text_.size() + 1) + begin;
        if (failed_[memo]) return false;
        const std::string_view literal = pattern_.slots[index].literal;
        const bool last = index + 1 == pattern_.slots.size();
        std::size_t end = begin;
        while (true) {
            if (OutOfTime()) return false;
            if (Rest(index, end, literal, last)) {
                captures_[index] = text_.substr(begin, end - begin);
                return true;
            }
            if (timedOut_) return false;
            if (end >= text_.size() || text_[end] == '\n') break;
            base::utf8::Next(text_, end);
        }
        failed_[memo] = true;
        return false;
    }

    // The slot ends at `end`: its literal must follow, then the next slot or the end of the text.
    bool Rest(std::size_t index, std::size_t end, std::string_view literal, bool last) {
        if (text_.size() - end < literal.size() || text_.compare(end, literal.size(), literal) != 0) return false;
        const std::size_t next = end + literal.size();
        return last ? next == text_.size() : Slot(index + 1, next);
    }

    bool OutOfTime() {
        if ((++steps_ & 0xFF) == 0 && std::chrono::steady_clock::now() > deadline_) timedOut_ = true;
        return timedOut_;
    }

    const Locale020::Pattern& pattern_;
    std::string_view text_;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<bool> failed_;
    std::vector<std::string_view> captures_;
    std::size_t steps_ = 0;
    bool timedOut_ = false;
};

}  // namespace

std::optional<Locale020::Pattern> Locale020::Compile(std::string_view key, std::string_view value) {
    const auto spans = FindSlots(key);
    if (spans.empty()) return std::nullopt;
    Pattern pattern{.source = std::string(key), .value = std::string(value)};
    pattern.head = std::string(key.substr(0, spans.front().begin));
    pattern.words = CountWords(pattern.head);
    std::size_t highest = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::size_t next = i + 1 < spans.size() ? spans[i + 1].begin : key.size();
        const std::string_view number = spans[i].number;
        if (number.size() > kMaxSlotDigits) return std::nullopt;
        std::size_t parsed = 0;
        std::from_chars(number.data(), number.data() + number.size(), parsed);
        highest = std::max(highest, parsed);
        pattern.slots.push_back({std::string(number), std::string(key.substr(spans[i].end, next - spans[i].end))});
        pattern.words += CountWords(pattern.slots.back().literal);
    }
    pattern.count = highest + 1;
    // The first of the longest pieces, measured in UTF-16 units.
    pattern.anchor = pattern.head;
    for (const auto& slot : pattern.slots) {
        if (base::utf8::Utf16Length(slot.literal) > base::utf8::Utf16Length(pattern.anchor)) {
            pattern.anchor = slot.literal;
        }
    }
    return pattern;
}

std::optional<std::vector<std::string>> Locale020::Pattern::Match(std::string_view text,
                                                                  std::chrono::steady_clock::duration limit) const {
    const auto captures = Matcher(*this, text, limit).Run();
    if (!captures) return std::nullopt;
    // Argument i is the capture of the slot written "{i}"; a number written twice keeps its later capture.
    std::vector<std::string> arguments(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = std::to_string(i);
        for (std::size_t k = slots.size(); k-- > 0;) {
            if (slots[k].number == name) {
                arguments[i] = std::string((*captures)[k]);
                break;
            }
        }
    }
    return arguments;
}

}  // namespace ui
