#pragma once
// Keys for caches of text measured or shaped under a few settings: the text with a plain struct of the settings.
// A lookup passes a view of the text (`TextKeyView`), so finding a cached entry builds no string; only a new entry
// copies its text.
//
// `Fields` holds integers, pointers and enumerations with no padding bytes (floats go in as their bits, see
// `FloatBits`), so that comparing and hashing its bytes is its equality.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace base {

// The bits of a float, as a key field: two floats are the same key exactly when their bits are equal.
inline std::uint32_t FloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

template <class Fields>
struct TextKeyView {
    std::string_view text;
    Fields fields;
};

template <class Fields>
struct TextKey {
    std::string text;
    Fields fields;
    explicit TextKey(const TextKeyView<Fields>& view) : text(view.text), fields(view.fields) {}
    operator TextKeyView<Fields>() const { return {text, fields}; }
};

template <class Fields>
struct TextKeyHash {
    static_assert(std::has_unique_object_representations_v<Fields>, "key fields must have no padding nor floats");
    using is_transparent = void;
    std::size_t operator()(const TextKeyView<Fields>& key) const {
        const std::string_view bytes(reinterpret_cast<const char*>(&key.fields), sizeof(Fields));
        const std::size_t h = std::hash<std::string_view>{}(bytes);
        return h ^ (std::hash<std::string_view>{}(key.text) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
    std::size_t operator()(const TextKey<Fields>& key) const { return (*this)(TextKeyView<Fields>(key)); }
};

template <class Fields>
struct TextKeyEqual {
    using is_transparent = void;
    static bool Same(const TextKeyView<Fields>& a, const TextKeyView<Fields>& b) {
        return a.text == b.text && std::memcmp(&a.fields, &b.fields, sizeof(Fields)) == 0;
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return Same(TextKeyView<Fields>(a), TextKeyView<Fields>(b));
    }
};

// A map from text keys, found by `TextKeyView` without a copy of the text.
template <class Fields, class Value>
using TextKeyMap = std::unordered_map<TextKey<Fields>, Value, TextKeyHash<Fields>, TextKeyEqual<Fields>>;

}  // namespace base
