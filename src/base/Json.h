#pragma once
// JSON codec for plain records. A record lists its fields once with JSON_FIELDS; reading and writing follow from
// that list, in declaration order, with the member names as keys (a trailing underscore is dropped, so a member
// `private_` is the key "private").
//
// Reading: missing keys keep the record's own defaults, unknown keys are ignored, null reads as absent, wrong types
// and out-of-range numbers fail with JsonError. Text must be valid UTF-8 and nest at most kJsonMaxDepth deep.
// Writing: every field, compact or indented; floats and doubles round-trip exactly; a non-finite number fails.
// Absent optionals are written as their defaults, as null, or left out (server replies).

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace simdjson::dom {
class element;
}

namespace base {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kJsonMaxDepth = 128;
inline constexpr std::size_t kJsonMaxBytes = 64u << 20;

enum class JsonAbsent {
    AsDefault,  // an absent optional is written as a default value: saves and requests carry every field
    Omit,       // an absent optional is left out: the server's replies
    Null,       // an absent optional is written as null: every key stays, and absent and empty stay apart
};

struct JsonStyle {
    bool indent = false;
    JsonAbsent absent = JsonAbsent::AsDefault;
    bool nonFiniteAsNull = false;  // NaN and infinities as null instead of failing: only to set aside bad data
};

// A subtree kept as compact JSON text, for members whose shape the record does not fix.
struct RawJson {
    std::string text = "null";
    bool operator==(const RawJson&) const = default;
};

namespace json_detail {

consteval std::size_t CountNames(std::string_view names) {
    std::size_t count = names.empty() ? 0 : 1;
    for (const char c : names) count += c == ',';
    return count;
}

consteval std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.back() == '_') s.remove_suffix(1);
    return s;
}

template <std::size_t N>
consteval std::array<std::string_view, N> SplitNames(std::string_view names) {
    std::array<std::string_view, N> keys{};
    std::size_t index = 0;
    while (index < N) {
        const auto comma = names.find(',');
        keys[index++] = Trim(names.substr(0, comma));
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return keys;
}

}  // namespace json_detail

#define JSON_FIELDS(...)                                                                                 \
    auto JsonTie() { return std::tie(__VA_ARGS__); }                                                     \
    auto JsonTie() const { return std::tie(__VA_ARGS__); }                                               \
    static constexpr auto JsonKeys =                                                                     \
        ::base::json_detail::SplitNames<::base::json_detail::CountNames(#__VA_ARGS__)>(#__VA_ARGS__)

template <class T>
concept JsonRecord = requires(T& t) {
    t.JsonTie();
    T::JsonKeys;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct Pointee {
    using type = typename T::value_type;
};
template <class T>
struct Pointee<std::shared_ptr<T>> {
    using type = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T, std::less<>>> : std::true_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};

// ---- writing ------------------------------------------------------------------------------------------------

class JsonWriter {
public:
    explicit JsonWriter(JsonStyle style) : style_(style) {}

    template <class T>
    void Value(const T& value);

    std::string Take() { return std::move(out_); }
    const JsonStyle& Style() const { return style_; }

    // Whether an absent optional or pointer was written as its default: when none was, the text reads the same
    // in every style that leaves out nothing else, and so can stand in for the value in such a style.
    bool WroteDefaults() const { return wroteDefaults_; }
    // Notes, while this writer writes absent members as defaults, where each of them and each comma that leaving
    // them out would drop lies, so that Omitted() gives the text with absent members left out without writing the
    // value a second time. Call before the first value. Not for an indented style.
    void NoteAbsent() { noting_ = !style_.indent; }
    // What was written so far as a writer leaving absent members out would have written it; nothing when no notes
    // were kept or an absent value stood where such a writer writes null instead (in an array or a map).
    std::optional<std::string> Omitted() const;
    // Writes `text` in place of the record `value` (that very object) wherever it comes: the text that this
    // writer's style would give it, written before.
    template <class T>
    void Substitute(const T& value, std::string_view text) {
        substitute_ = &value;
        substituteType_ = &kTypeTag<T>;
        substituteText_ = text;
    }

    // Notes where the value `value` (that very object) is written, so that a text can later be made again from
    // this one with only that stretch written anew. Call before the first value, once for each value in the order
    // in which they come in the text: the writer watches for the next one alone, so that marking costs a value
    // one comparison, and a mark that is never written leaves the ones after it unwritten too.
    template <class T>
    void Mark(const T& value) {
        marks_.push_back({&value, &kTypeTag<T>, kUnwritten, kUnwritten});
    }
    // The bytes [first, second) that the value of the `index`-th Mark took in the text, or both kUnwritten while
    // it was not written.
    std::pair<std::size_t, std::size_t> Marked(std::size_t index) const {
        return {marks_.at(index).begin, marks_.at(index).end};
    }
    static constexpr std::size_t kUnwritten = std::numeric_limits<std::size_t>::max();

    void Null() { out_ += "null"; }
    void Bool(bool value) { out_ += value ? "true" : "false"; }
    void Signed(long long value);
    void Unsigned(unsigned long long value);
    void Double(double value);
    void Float(float value);
    void String(std::string_view value);
    void Raw(std::string_view json) { out_ += json; }

    void BeginObject() { Open('{'); }
    void Key(std::string_view key);
    // A record's own key: a member's name, which needs no escapes.
    void FieldKey(std::string_view key) {
        Element();
        out_ += '"';
        out_ += key;
        out_ += style_.indent ? "\": " : "\":";
    }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void Element() {
        if (hasItems_.back()) out_ += ',';
        hasItems_.back() = true;
        if (style_.indent) NewLine();
    }
    void EndArray() { Close(']'); }

private:
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();

    template <class T>
    static constexpr char kTypeTag = 0;

    JsonStyle style_;
    std::string out_;
    std::vector<bool> hasItems_;
    bool wroteDefaults_ = false;
    // NoteAbsent: the byte ranges to cut, whether each open level has written an item that stays when absent
    // members go, how deep the writer is inside a range being cut, and whether an absent value stood elsewhere.
    bool noting_ = false;
    std::vector<std::pair<std::size_t, std::size_t>> cuts_;
    std::vector<bool> keptItems_;
    int cutting_ = 0;
    bool omittable_ = true;
    const void* substitute_ = nullptr;
    const char* substituteType_ = nullptr;
    std::string_view substituteText_;
    struct MarkedValue {
        const void* value;
        const char* type;
        std::size_t begin, end;
    };
    std::vector<MarkedValue> marks_;
    std::size_t nextMark_ = 0;
};

template <class T>
bool JsonIsAbsent(const T& value) {
    if constexpr (IsOptional<T>::value) return !value.has_value();
    else if constexpr (IsSharedPtr<T>::value) return value == nullptr;
    else return false;
}

template <class T>
void JsonWriter::Value(const T& value) {
    using V = std::remove_cvref_t<T>;
    if (nextMark_ < marks_.size()) [[unlikely]] {
        const std::size_t index = nextMark_;
        if (marks_[index].value == static_cast<const void*>(&value) && marks_[index].type == &kTypeTag<V>) {
            ++nextMark_;
            marks_[index].begin = out_.size();
            Value(value);
            marks_[index].end = out_.size();
            return;
        }
    }
    if constexpr (std::is_same_v<V, bool>) Bool(value);
    else if constexpr (std::is_enum_v<V>) Signed(static_cast<long long>(value));
    else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) Signed(value);
    else if constexpr (std::is_integral_v<V>) Unsigned(value);
    else if constexpr (std::is_same_v<V, float>) Float(value);
    else if constexpr (std::is_floating_point_v<V>) Double(static_cast<double>(value));
    else if constexpr (std::is_convertible_v<const V&, std::string_view>) String(value);
    else if constexpr (std::is_same_v<V, RawJson>) Raw(value.text.empty() ? std::string_view("null") : value.text);
    else if constexpr (IsOptional<V>::value || IsSharedPtr<V>::value) {
        if (value) Value(*value);
        else if (style_.absent == JsonAbsent::AsDefault) {
            wroteDefaults_ = true;
            if (cutting_ == 0) omittable_ = false;  // not a record's member: a writer leaving it out writes null
            Value(typename Pointee<V>::type{});
        } else Null();
    } else if constexpr (IsVector<V>::value) {
        BeginArray();
        for (const auto& item : value) {
            Element();
            Value(item);
        }
        EndArray();
    } else if constexpr (IsStringMap<V>::value) {
        BeginObject();
        for (const auto& [key, item] : value) {
            Key(key);
            Value(item);
        }
        EndObject();
    } else if constexpr (JsonRecord<V>) {
        if (substitute_ == static_cast<const void*>(&value) && substituteType_ == &kTypeTag<V>) {
            Raw(substituteText_);
            return;
        }
        BeginObject();
        std::size_t index = 0;
        std::apply(
            [&](const auto&... member) {
                (
                    [&] {
                        const auto key = V::JsonKeys[index++];
                        if (style_.absent == JsonAbsent::Omit && JsonIsAbsent(member)) return;
                        if (noting_ && cutting_ == 0) {
                            const std::size_t start = out_.size();
                            if (JsonIsAbsent(member)) {
                                FieldKey(key);
                                ++cutting_;
                                Value(member);
                                --cutting_;
                                cuts_.emplace_back(start, out_.size());
                                return;
                            }
                            // The first member that stays takes no comma, whatever went before it.
                            if (hasItems_.back() && !keptItems_.back()) cuts_.emplace_back(start, start + 1);
                            keptItems_.back() = true;
                        }
                        FieldKey(key);
                        Value(member);
                    }(),
                    ...);
            },
            value.JsonTie());
        EndObject();
    } else {
        static_assert(sizeof(V) == 0, "type has no JSON form: give it JSON_FIELDS");
    }
}

template <class T>
std::string ToJson(const T& value, JsonStyle style = {}) {
    JsonWriter writer(style);
    writer.Value(value);
    return writer.Take();
}

// ---- reading ------------------------------------------------------------------------------------------------

// One node of a parsed document, valid while the document that made it lives.
class JsonNode {
public:
    enum class Kind { Null, Bool, Int, Uint, Double, String, Array, Object };

    explicit JsonNode(const simdjson::dom::element& element);
    JsonNode(const JsonNode& other);
    JsonNode& operator=(const JsonNode& other);
    ~JsonNode() = default;  // the element in the storage is trivially destructible

    Kind Type() const;
    bool IsNull() const { return Type() == Kind::Null; }
    bool AsBool() const;
    long long AsSigned() const;           // any integer that fits; exact integral doubles too
    unsigned long long AsUnsigned() const;
    double AsDouble() const;              // any number
    std::string_view AsString() const;
    std::string Minified() const;
    std::vector<JsonNode> Items() const;                                // array elements
    std::vector<std::pair<std::string_view, JsonNode>> Members() const;  // object members, in text order
    // The same, one at a time to `visit`, without a list of them: the readers of records and lists use these.
    using ItemVisit = void (*)(void* context, const JsonNode& item);
    using MemberVisit = void (*)(void* context, std::string_view key, const JsonNode& value);
    std::size_t Count() const;  // elements of an array, members of an object
    void VisitItems(ItemVisit visit, void* context) const;
    void VisitMembers(MemberVisit visit, void* context) const;
    std::optional<JsonNode> Find(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view expected) const;

private:
    alignas(8) unsigned char storage_[16];
};

template <class T>
void ReadJson(const JsonNode& node, T& out);

namespace json_detail {

template <class I>
I ReadInteger(const JsonNode& node) {
    if constexpr (std::is_signed_v<I>) {
        const long long value = node.AsSigned();
        if (value < static_cast<long long>(std::numeric_limits<I>::min()) ||
            value > static_cast<long long>(std::numeric_limits<I>::max()))
            node.Fail("a smaller integer");
        return static_cast<I>(value);
    } else {
        const unsigned long long value = node.AsUnsigned();
        if (value > static_cast<unsigned long long>(std::numeric_limits<I>::max())) node.Fail("a smaller integer");
        return static_cast<I>(value);
    }
}

float ReadFloat(const JsonNode& node);

// null empties an optional or a shared pointer; anything else reads into its value.
template <class O>
void ReadOptional(const JsonNode& node, O& out) {
    if (node.IsNull()) {
        out.reset();
        return;
    }
    if (!out) out.emplace();
    ReadJson(node, *out);
}

// A shared value is read into a fresh one, so that another holder of the old one never sees it change.
template <class P>
void ReadShared(const JsonNode& node, P& out) {
    if (node.IsNull()) {
        out.reset();
        return;
    }
    auto fresh = std::make_shared<typename P::element_type>();
    ReadJson(node, *fresh);
    out = std::move(fresh);
}

template <class V>
void ReadArray(const JsonNode& node, V& out) {
    if (node.Type() != JsonNode::Kind::Array) node.Fail("an array");
    V items;
    items.reserve(std::min<std::size_t>(node.Count(), 4096));
    node.VisitItems(
        [](void* target, const JsonNode& item) {
            auto& list = *static_cast<V*>(target);
            typename V::value_type value{};
            ReadJson(item, value);
            list.push_back(std::move(value));
        },
        &items);
    out = std::move(items);
}

template <class V>
void ReadMap(const JsonNode& node, V& out) {
    if (node.Type() != JsonNode::Kind::Object) node.Fail("an object");
    V items;
    node.VisitMembers(
        [](void* target, std::string_view key, const JsonNode& item) {
            ReadJson(item, (*static_cast<V*>(target))[std::string(key)]);
        },
        &items);
    out = std::move(items);
}

template <class V, std::size_t I>
void ReadField(const JsonNode& node, V& out) {
    ReadJson(node, std::get<I>(out.JsonTie()));
}

template <class V, std::size_t... I>
constexpr auto FieldReaders(std::index_sequence<I...>) {
    return std::array<void (*)(const JsonNode&, V&), sizeof...(I)>{&ReadField<V, I>...};
}

// Each member of the text reads into the field of its key; unknown keys are passed over, missing ones keep
// their values. Texts that this codec wrote list the keys in the record's order, so the key after the last one
// found is tried first, and only a key out of that order is looked for among all of them.
template <class V>
void ReadRecord(const JsonNode& node, V& out) {
    if (node.Type() != JsonNode::Kind::Object) node.Fail("an object");
    struct Reading {
        V* out;
        std::size_t next;
    } reading{&out, 0};
    node.VisitMembers(
        [](void* context, std::string_view key, const JsonNode& item) {
            static constexpr auto readers = FieldReaders<V>(std::make_index_sequence<V::JsonKeys.size()>{});
            auto& r = *static_cast<Reading*>(context);
            constexpr auto& keys = V::JsonKeys;
            std::size_t at = r.next;
            if (at >= keys.size() || keys[at] != key) {
                at = 0;
                while (at < keys.size() && keys[at] != key) ++at;
                if (at == keys.size()) return;
            }
            readers[at](item, *r.out);
            r.next = at + 1;
        },
        &reading);
}

}  // namespace json_detail

template <class T>
void ReadJson(const JsonNode& node, T& out) {
    using V = T;
    if constexpr (IsOptional<V>::value) {
        json_detail::ReadOptional(node, out);
    } else if constexpr (IsSharedPtr<V>::value) {
        json_detail::ReadShared(node, out);
    } else if constexpr (std::is_same_v<V, RawJson>) {
        out.text = node.Minified();
    } else if (node.IsNull()) {
        return;  // null reads as absent: the default stays
    } else if constexpr (std::is_same_v<V, bool>) {
        out = node.AsBool();
    } else if constexpr (std::is_enum_v<V>) {
        out = static_cast<V>(json_detail::ReadInteger<std::underlying_type_t<V>>(node));
    } else if constexpr (std::is_integral_v<V>) {
        out = json_detail::ReadInteger<V>(node);
    } else if constexpr (std::is_same_v<V, float>) {
        out = json_detail::ReadFloat(node);
    } else if constexpr (std::is_floating_point_v<V>) {
        out = static_cast<V>(node.AsDouble());
    } else if constexpr (std::is_same_v<V, std::string>) {
        out = std::string(node.AsString());
    } else if constexpr (IsVector<V>::value) {
        json_detail::ReadArray(node, out);
    } else if constexpr (IsStringMap<V>::value) {
        json_detail::ReadMap(node, out);
    } else if constexpr (JsonRecord<V>) {
        json_detail::ReadRecord(node, out);
    } else {
        static_assert(sizeof(V) == 0, "type has no JSON form: give it JSON_FIELDS");
    }
}

// Parses `text` and hands the root node to `use`; throws JsonError on malformed, too deep, too large or
// invalid UTF-8 text.
void ParseJsonDocument(std::string_view text, void (*use)(const JsonNode&, void*), void* context);

// Reads `text` into `out`, keeping the values of keys that are missing. Throws JsonError.
template <class T>
void ReadJsonInto(std::string_view text, T& out) {
    ParseJsonDocument(
        text, [](const JsonNode& root, void* target) { ReadJson(root, *static_cast<T*>(target)); }, &out);
}

// Reads a fresh T from `text`. Throws JsonError.
template <class T>
T FromJson(std::string_view text) {
    T value{};
    ReadJsonInto(text, value);
    return value;
}

// Reads a fresh T, or none when the text is not a valid T.
template <class T>
std::optional<T> TryFromJson(std::string_view text, std::string* error = nullptr) {
    try {
        return FromJson<T>(text);
    } catch (const JsonError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace base
