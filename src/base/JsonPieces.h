#pragma once
// A record's JSON text kept member by member, so that the record's next text writes anew only the members that
// changed and copies the others: a large record of which each change touches a few members is written in a
// fraction of the time of a whole write, with the same text.

#include "base/Json.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace base {

// Whether `a` and `b` have the same JSON text in every style: numbers compare by their bits (0 and -0 are written
// differently), records member by member, lists and maps item by item.
template <class T>
bool JsonSame(const T& a, const T& b) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, double>)
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    else if constexpr (std::is_same_v<V, float>)
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>)
        return a == b;
    else if constexpr (std::is_same_v<V, RawJson>)
        return a.text == b.text;
    else if constexpr (std::is_convertible_v<const V&, std::string_view>)
        return std::string_view(a) == std::string_view(b);
    else if constexpr (IsOptional<V>::value || IsSharedPtr<V>::value) {
        if (!a || !b) return !a && !b;
        if constexpr (IsSharedPtr<V>::value)
            if (a == b) return true;
        return JsonSame(*a, *b);
    } else if constexpr (IsVector<V>::value) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!JsonSame<typename V::value_type>(a[i], b[i])) return false;
        return true;
    } else if constexpr (IsStringMap<V>::value) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i->first != j->first || !JsonSame(i->second, j->second)) return false;
        return true;
    } else if constexpr (JsonRecord<V>) {
        return std::apply(
            [&](const auto&... x) {
                return std::apply([&](const auto&... y) { return (JsonSame(x, y) && ...); }, b.JsonTie());
            },
            a.JsonTie());
    } else {
        static_assert(sizeof(V) == 0, "type has no JSON form: give it JSON_FIELDS");
    }
}

// The text of a record as the default style writes it (every member, absent ones as their defaults), with where
// each member's value lies in it and, for a member that the style leaving absent members out writes otherwise, that
// text too; so the record's text in both styles follows from one write.
template <JsonRecord T>
class JsonPieces {
public:
    // `value` written whole.
    explicit JsonPieces(const T& value) { Write(value, nullptr, nullptr); }
    // `value` written with the text of each member that is JsonSame as `was`'s copied from `before`, which is the
    // text of `was`.
    JsonPieces(const T& value, const T& was, const JsonPieces& before) { Write(value, &was, &before); }

    // The text in the default style.
    const std::string& Text() const { return text_; }
    // Whether Text() is also the text with absent members left out: no member is absent or holds an absent value.
    bool Exact() const { return exact_; }
    // The text as a writer leaving absent members out writes it.
    std::string Shown() const {
        if (exact_) return text_;
        std::string shown;
        shown.reserve(text_.size());
        shown += '{';
        bool first = true;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const Member& member = members_[i];
            if (member.absent) continue;
            if (!first) shown += ',';
            first = false;
            Key(shown, i);
            if (member.shown)
                shown += *member.shown;
            else
                shown.append(text_, member.begin, member.end - member.begin);
        }
        shown += '}';
        return shown;
    }

private:
    struct Member {
        std::size_t begin = 0, end = 0;  // the value's text in `text_`
        bool absent = false;
        std::optional<std::string> shown;  // the value's text without absent members, where it differs
    };

    static void Key(std::string& out, std::size_t index) {
        out += '"';
        out += T::JsonKeys[index];
        out += "\":";
    }

    void Write(const T& value, const T* was, const JsonPieces* before) {
        members_.reserve(T::JsonKeys.size());
        text_.reserve(before ? before->text_.size() + 64 : 256);
        text_ += '{';
        WriteMembers(value, was, before, std::make_index_sequence<std::tuple_size_v<decltype(value.JsonTie())>>{});
        text_ += '}';
    }

    template <std::size_t... I>
    void WriteMembers(const T& value, const T* was, const JsonPieces* before, std::index_sequence<I...>) {
        const auto now = value.JsonTie();
        (WriteMember(I, std::get<I>(now), was ? &std::get<I>(was->JsonTie()) : nullptr, before), ...);
    }

    template <class M>
    void WriteMember(std::size_t index, const M& value, const M* was, const JsonPieces* before) {
        if (index > 0) text_ += ',';
        Key(text_, index);
        Member piece;
        piece.absent = JsonIsAbsent(value);
        piece.begin = text_.size();
        if (was && JsonSame(value, *was)) {
            const Member& old = before->members_[index];
            text_.append(before->text_, old.begin, old.end - old.begin);
            piece.shown = old.shown;
        } else {
            JsonWriter writer({});
            writer.NoteAbsent();
            writer.Value(value);
            if (!piece.absent && writer.WroteDefaults()) {
                piece.shown = writer.Omitted();
                if (!piece.shown) piece.shown = ToJson(value, {.absent = JsonAbsent::Omit});
            }
            text_ += writer.Take();
        }
        piece.end = text_.size();
        exact_ = exact_ && !piece.absent && !piece.shown;
        members_.push_back(std::move(piece));
    }

    std::string text_;
    std::vector<Member> members_;
    bool exact_ = true;
};

}  // namespace base
