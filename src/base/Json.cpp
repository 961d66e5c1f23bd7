/*
 * Reads JSON through simdjson's DOM and writes it by appending to one string. ParseJsonDocument
 * parses with a parser kept per thread and hands the root node to a callback; the readers in the
 * header then pull values out of that node and its children, and a value of the wrong type ends in
 * Fail, which throws JsonError. Nodes and the string views taken from them point into the parser's
 * document, so they hold only until the next parse on the same thread. The writer's functions
 * share the output text and a stack with one entry for each open bracket, so every Open needs its
 * Close.
 */
#include "base/Json.h"

#include <fmt/compile.h>
#include <fmt/format.h>
#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <new>

namespace base {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The header only forward-declares the element and gives it 16 raw bytes aligned to 8. Should a
// simdjson update outgrow that, the build stops here instead of placement new writing past the
// storage.
static_assert(sizeof(element) <= 16 && alignof(element) <= 8);

// The storage is declared as bytes but holds an element made by placement new, so std::launder is
// needed to get a valid pointer to that object.
const element& Native(const unsigned char* storage) {
    return *std::launder(reinterpret_cast<const element*>(storage));
}

simdjson::dom::parser& Parser() {
    thread_local simdjson::dom::parser parser;
    return parser;
}

}  // namespace

// ---- JsonNode -----------------------------------------------------------------------------------------------

JsonNode::JsonNode(const element& e) { new (storage_) element(e); }
JsonNode::JsonNode(const JsonNode& other) { new (storage_) element(Native(other.storage_)); }
// The old element is overwritten without a destructor call, which its trivial destructor permits.
// The self check keeps the copy from reading the storage it is being built in.
JsonNode& JsonNode::operator=(const JsonNode& other) {
    if (this != &other) new (storage_) element(Native(other.storage_));
    return *this;
}

JsonNode::Kind JsonNode::Type() const {
    switch (Native(storage_).type()) {
        case element_type::NULL_VALUE: return Kind::Null;
        case element_type::BOOL: return Kind::Bool;
        case element_type::INT64: return Kind::Int;
        case element_type::UINT64: return Kind::Uint;
        case element_type::DOUBLE: return Kind::Double;
        case element_type::STRING: return Kind::String;
        case element_type::ARRAY: return Kind::Array;
        case element_type::OBJECT: return Kind::Object;
    }
    return Kind::Null;
}

// Quotes the offending node in the message, cut to 40 bytes plus three dots so that a huge subtree
// doesn't flood it. It never returns, which is why the switch cases below that call it need no
// break.
void JsonNode::Fail(std::string_view expected) const {
    std::string found = Minified();
    if (found.size() > 40) found = found.substr(0, 40) + "...";
    throw JsonError(fmt::format("expected {} but found {}", expected, found));
}

bool JsonNode::AsBool() const {
    bool value = false;
    if (Native(storage_).get(value) != simdjson::SUCCESS) Fail("true or false");
    return value;
}

long long JsonNode::AsSigned() const {
    const auto& e = Native(storage_);
    switch (e.type()) {
        case element_type::INT64: return e.get_int64().value_unsafe();
        // simdjson gives this type only to integers above the signed 64-bit maximum, so none of
        // them can fit.
        case element_type::UINT64: Fail("a smaller integer");
        case element_type::DOUBLE: {
            const double d = e.get_double().value_unsafe();
            // Accepts 5.0 as 5 and refuses 5.5. The bounds are -2^63, which fits, and 2^63, which
            // doesn't, hence >= on one side and < on the other; they must be tested before the
            // cast, as casting an out-of-range double is undefined.
            if (std::trunc(d) == d && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)
                return static_cast<long long>(d);
            Fail("an integer");
        }
        default: Fail("an integer");
    }
}

unsigned long long JsonNode::AsUnsigned() const {
    const auto& e = Native(storage_);
    switch (e.type()) {
        case element_type::UINT64: return e.get_uint64().value_unsafe();
        case element_type::INT64: {
            const long long v = e.get_int64().value_unsafe();
            if (v < 0) Fail("a non-negative integer");
            return static_cast<unsigned long long>(v);
        }
        case element_type::DOUBLE: {
            const double d = e.get_double().value_unsafe();
            if (std::trunc(d) == d && d >= 0 && d < 1.8446744073709552e19) return static_cast<unsigned long long>(d);
            Fail("a non-negative integer");
        }
        default: Fail("a non-negative integer");
    }
}

// Integers beyond 2^53 may be rounded to the nearest double here.
double JsonNode::AsDouble() const {
    const auto& e = Native(storage_);
    switch (e.type()) {
        case element_type::DOUBLE: return e.get_double().value_unsafe();
        case element_type::INT64: return static_cast<double>(e.get_int64().value_unsafe());
        case element_type::UINT64: return static_cast<double>(e.get_uint64().value_unsafe());
        default: Fail("a number");
    }
}

// The view points into the parsed document, so a caller that keeps the text must copy it.
std::string_view JsonNode::AsString() const {
    std::string_view value;
    if (Native(storage_).get(value) != simdjson::SUCCESS) Fail("a string");
    return value;
}

std::string JsonNode::Minified() const { return simdjson::minify(Native(storage_)); }

std::vector<JsonNode> JsonNode::Items() const {
    simdjson::dom::array array;
    if (Native(storage_).get(array) != simdjson::SUCCESS) Fail("an array");
    std::vector<JsonNode> items;
    items.reserve(array.size());
    for (const element item : array) items.emplace_back(item);
    return items;
}

// A key that occurs twice gives two entries.
std::vector<std::pair<std::string_view, JsonNode>> JsonNode::Members() const {
    simdjson::dom::object object;
    if (Native(storage_).get(object) != simdjson::SUCCESS) Fail("an object");
    std::vector<std::pair<std::string_view, JsonNode>> members;
    members.reserve(object.size());
    for (const auto field : object) members.emplace_back(field.key, JsonNode(field.value));
    return members;
}

std::size_t JsonNode::Count() const {
    const auto& e = Native(storage_);
    simdjson::dom::array array;
    if (e.get(array) == simdjson::SUCCESS) return array.size();
    simdjson::dom::object object;
    if (e.get(object) == simdjson::SUCCESS) return object.size();
    return 0;
}

void JsonNode::VisitItems(ItemVisit visit, void* context) const {
    simdjson::dom::array array;
    if (Native(storage_).get(array) != simdjson::SUCCESS) Fail("an array");
    for (const element item : array) visit(context, JsonNode(item));
}

void JsonNode::VisitMembers(MemberVisit visit, void* context) const {
    simdjson::dom::object object;
    if (Native(storage_).get(object) != simdjson::SUCCESS) Fail("an object");
    for (const auto field : object) visit(context, field.key, JsonNode(field.value));
}

// A node that isn't an object yields nothing rather than an error. A key whose value is null is
// still found, and gives a null node.
std::optional<JsonNode> JsonNode::Find(std::string_view key) const {
    simdjson::dom::object object;
    if (Native(storage_).get(object) != simdjson::SUCCESS) return std::nullopt;
    element value;
    if (object.at_key(key).get(value) != simdjson::SUCCESS) return std::nullopt;
    return JsonNode(value);
}

float json_detail::ReadFloat(const JsonNode& node) {
    const double value = node.AsDouble();
    const auto narrowed = static_cast<float>(value);
    // A double such as 1e39 narrows to infinity and is refused, while one too small for a float,
    // such as 1e-50, quietly becomes zero.
    if (std::isinf(narrowed)) node.Fail("a single-precision number");
    return narrowed;
}

void ParseJsonDocument(std::string_view text, void (*use)(const JsonNode&, void*), void* context) {
    if (text.size() > kJsonMaxBytes) throw JsonError(fmt::format("JSON text of {} bytes is too large", text.size()));
    auto& parser = Parser();
    // The parser's buffers are reused while they are large enough. With the floor of 4096, a first
    // text of 10 bytes reserves 4096, and later ones up to that size allocate no new parser
    // buffers.
    if (parser.max_depth() != kJsonMaxDepth || parser.capacity() < text.size()) {
        if (parser.allocate(std::max<std::size_t>(text.size(), 4096), kJsonMaxDepth) != simdjson::SUCCESS)
            throw JsonError("out of memory for JSON text");
    }
    // simdjson may read some bytes past the end of its input, so the text is copied into a buffer
    // with that padding.
    const simdjson::padded_string padded(text);
    element root;
    if (const auto error = parser.parse(padded).get(root); error != simdjson::SUCCESS)
        throw JsonError(fmt::format("malformed JSON: {}", simdjson::error_message(error)));
    use(JsonNode(root), context);
}

// ---- JsonWriter ---------------------------------------------------------------------------------------------

namespace {

// A number's text goes through a buffer on the stack rather than an iterator over the document.
template <class Number>
void AppendInteger(std::string& out, Number value) {
    // The longest 64-bit integers take 20 characters, sign included, so to_chars can't run out of
    // room and its error code isn't checked.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The shortest text that reads back as the same number.
template <class Number>
void AppendShortest(std::string& out, Number value) {
    // A float is formatted as a float, not widened first: 0.1f gives 0.1 rather than the longer
    // digits of its double value.
    char digits[40];
    const auto end = fmt::format_to(digits, FMT_COMPILE("{}"), value);
    out.append(digits, end);
}

// Whether a text can be written as it stands: printable ASCII without quotes or backslashes.
bool Plain(std::string_view value) {
    for (const char c : value) {
        // Plain char may be signed, and a byte such as 0xC3 would then compare as negative and
        // pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\') return false;
    }
    return true;
}

}  // namespace

void JsonWriter::Signed(long long value) { AppendInteger(out_, value); }
void JsonWriter::Unsigned(unsigned long long value) { AppendInteger(out_, value); }

void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        if (style_.nonFiniteAsNull) return Null();
        throw JsonError("a number that is not finite has no JSON form");
    }
    AppendShortest(out_, value);
}

void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) {
        if (style_.nonFiniteAsNull) return Null();
        throw JsonError("a number that is not finite has no JSON form");
    }
    AppendShortest(out_, value);
}

void JsonWriter::String(std::string_view value) {
    out_ += '"';
    if (Plain(value)) {
        out_ += value;
        out_ += '"';
        return;
    }
    // One check of the whole text lets bytes from 0x80 up be copied singly when it is valid; only
    // invalid text needs the sequence-by-sequence test below.
    const bool valid = simdjson::validate_utf8(value.data(), value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        switch (c) {
            case '"': out_ += "\\\""; continue;
            case '\\': out_ += "\\\\"; continue;
            case '\n': out_ += "\\n"; continue;
            case '\r': out_ += "\\r"; continue;
            case '\t': out_ += "\\t"; continue;
            default: break;
        }
        if (c < 0x20) {
            fmt::format_to(std::back_inserter(out_), "\\u{:04x}", c);
        } else if (c < 0x80 || valid) {
            out_ += static_cast<char>(c);
        } else {
            // Text that is not UTF-8 keeps its valid sequences; each stray byte becomes U+FFFD.
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            // The length is checked against the remaining text before the sequence is read. For
            // the bytes C3 28, the lead asks for two, the pair is invalid, so C3 alone is replaced
            // and 28 is then written as an opening parenthesis.
            if (length > 1 && i + length <= value.size() && simdjson::validate_utf8(value.data() + i, length)) {
                out_.append(value.data() + i, length);
                i += length - 1;
            } else {
                out_ += "\xEF\xBF\xBD";
            }
        }
    }
    out_ += '"';
}

void JsonWriter::NewLine() {
    if (!style_.indent) return;
    out_ += '\n';
    out_.append(hasItems_.size() * 4, ' ');
}

void JsonWriter::Open(char bracket) {
    out_ += bracket;
    hasItems_.push_back(false);
    // This stack matches hasItems_ level by level only if noting was switched on before the first
    // bracket was opened.
    if (noting_) keptItems_.push_back(false);
}

void JsonWriter::Close(char bracket) {
    const bool had = hasItems_.back();
    hasItems_.pop_back();
    if (noting_) keptItems_.pop_back();
    // The level is popped first, so the closing bracket lines up with the line that opened it. An
    // empty object or array stays on one line.
    if (had) NewLine();
    out_ += bracket;
}

// Copies the text between the cuts, which Value records in rising order and without overlap. If a
// is absent in {"a":0,"b":1}, the cuts are [1,6) for the member and [6,7) for the comma after it,
// leaving {"b":1}.
std::optional<std::string> JsonWriter::Omitted() const {
    if (!noting_ || !omittable_) return std::nullopt;
    std::string text;
    std::size_t cut = 0;
    for (const auto& [begin, end] : cuts_) cut += end - begin;
    text.reserve(out_.size() - cut);
    std::size_t from = 0;
    for (const auto& [begin, end] : cuts_) {
        text.append(out_, from, begin - from);
        from = end;
    }
    text.append(out_, from, std::string::npos);
    return text;
}

// Used for map keys, which can hold any text and so are escaped. Needs an open object, since
// Element looks at the innermost level to decide on the comma.
void JsonWriter::Key(std::string_view key) {
    Element();
    String(key);
    out_ += style_.indent ? ": " : ":";
}


}  // namespace base
