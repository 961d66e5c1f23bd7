/*
 * Checks how records declared with JSON_FIELDS are written to JSON and read back. Most tests
 * compare a text made by a shortcut with a plain ToJson of the same value: a substituted record,
 * marked stretches written anew, absent members left out afterwards, or pieces reused from the
 * last text. Two styles run through them all: the default, which writes an absent optional or
 * shared value as a record of defaults or as null, and Omit, which leaves the member out. The
 * records at the top of each group supply the nesting and the absent values that these shortcuts
 * must get right.
 */
#include "base/Json.h"
#include "base/JsonPieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The comparison lets the tests match whole lists and optionals of cooldowns at once.
struct Cooldown {
    std::string id;
    double until = 0;
    JSON_FIELDS(id, until);
    bool operator==(const Cooldown&) const = default;
};

// Has a member of each kind that the reader and writer treat differently. Level, scale and name
// start from values other than zero or empty, so a test can tell a kept default from a value that
// was cleared.
struct Sample {
    int level = 1;
    float scale = 0.5f;
    double stock = 0;
    bool open = false;
    long long power = 0;
    std::string name = "fresh";
    std::vector<int> ids;
    std::vector<Cooldown> cooldowns;
    std::optional<Cooldown> pending;
    std::shared_ptr<Cooldown> shared;
    // The underscore at the end avoids the C++ keyword and is dropped in the text, where the key
    // is "private".
    std::string private_;
    JSON_FIELDS(level, scale, stock, open, power, name, ids, cooldowns, pending, shared, private_);
};

TEST(Json, WritesFieldsInDeclarationOrderAndReadsThemBack) {
    Sample s;
    s.level = 7;
    // A float is written with the digits that a float needs, 0.1, and not with the longer digits
    // of the same value as a double.
    s.scale = 0.1f;
    // This sum is not the double nearest to 0.3, so all its digits must be written for the exact
    // comparison after reading.
    s.stock = 0.1 + 0.2;
    // This is 2^53 + 1, which a double cannot hold. It survives only if whole numbers never pass
    // through a double.
    s.power = 9007199254740993LL;
    s.ids = {3, 1};
    s.cooldowns = {{"a", 1.5}};
    s.pending = Cooldown{"p", 2};
    s.private_ = "x";
    // The shared pointer is still null here, and the default style writes it as a cooldown with
    // default fields.
    const std::string text = base::ToJson(s);
    EXPECT_EQ(text,
              R"({"level":7,"scale":0.1,"stock":0.30000000000000004,"open":false,"power":9007199254740993,)"
              R"("name":"fresh","ids":[3,1],"cooldowns":[{"id":"a","until":1.5}],"pending":{"id":"p","until":2},)"
              R"("shared":{"id":"","until":0},"private":"x"})");
    const auto back = base::FromJson<Sample>(text);
    EXPECT_EQ(back.level, 7);
    EXPECT_EQ(back.scale, 0.1f);
    EXPECT_EQ(back.stock, 0.1 + 0.2);
    EXPECT_EQ(back.power, 9007199254740993LL);
    EXPECT_EQ(back.cooldowns, s.cooldowns);
    EXPECT_EQ(back.pending, s.pending);
    EXPECT_EQ(back.private_, "x");
}

TEST(Json, OmitModeLeavesAbsentMembersOut) {
    Sample s;
    // Pending and shared are both absent in a new Sample, so neither key may appear.
    const std::string text = base::ToJson(s, {.absent = base::JsonAbsent::Omit});
    EXPECT_EQ(text.find("pending"), std::string::npos);
    EXPECT_EQ(text.find("shared"), std::string::npos);
}

TEST(Json, IndentedOutputParsesToTheSameRecord) {
    Sample s;
    s.cooldowns = {{"a", 1}, {"b", 2}};
    const auto pretty = base::ToJson(s, {.indent = true});
    // Members of the outer record are indented by four spaces, with a space after the colon.
    EXPECT_NE(pretty.find("\n    \"level\": 1"), std::string::npos);
    EXPECT_EQ(base::ToJson(base::FromJson<Sample>(pretty)), base::ToJson(s));
}

TEST(Json, MissingKeysKeepDefaultsUnknownKeysAndNullAreIgnored) {
    // A null for a plain string leaves "fresh" in place, and the nested value under an unknown key
    // is skipped whole.
    const auto s = base::FromJson<Sample>(R"({"level":3,"extra":{"deep":[1,2]},"name":null,"pending":null})");
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(s.name, "fresh");
    EXPECT_EQ(s.scale, 0.5f);
    EXPECT_FALSE(s.pending.has_value());
}

TEST(Json, KeysReadInAnyOrderAndTheLastOfARepeatedKeyHolds) {
    // The first text follows the declared order, the second reverses it, and the other two repeat
    // keys: level 9 followed by level 2 must give 2.
    const char* texts[] = {
        R"({"level":2,"name":"n","power":5,"ids":[1]})",
        R"({"ids":[1],"power":5,"name":"n","level":2})",
        R"({"name":"n","unknown":1,"ids":[1],"level":9,"power":5,"level":2})",
        R"({"power":5,"power":5,"ids":[],"ids":[1],"level":2,"name":"n","scale":0.5})",
    };
    for (const char* text : texts) {
        const auto s = base::FromJson<Sample>(text);
        EXPECT_EQ(s.level, 2) << text;
        EXPECT_EQ(s.name, "n") << text;
        EXPECT_EQ(s.power, 5) << text;
        EXPECT_EQ(s.ids, std::vector<int>{1}) << text;
    }
}

// Holds a Sample one level down, so that the tests can replace or mark something inside a larger
// text.
struct Envelope {
    int revision = 0;
    std::optional<Sample> state;
    std::optional<Cooldown> note;
    JSON_FIELDS(revision, state, note);
};

TEST(Json, AWrittenRecordStandsInForItselfOnlyWhereNothingWasAbsent) {
    Envelope envelope{.revision = 3, .state = Sample{}};
    // Pending and shared are the members of a Sample that can be absent. With both set, the
    // default style and Omit give the same text for it.
    envelope.state->pending = Cooldown{"p", 1};
    envelope.state->shared = std::make_shared<Cooldown>();
    const std::string omitted = base::ToJson(envelope, {.absent = base::JsonAbsent::Omit});

    base::JsonWriter saved({});
    saved.Value(*envelope.state);
    // False means that no absent value was filled in, which is the condition for using this text
    // inside a reply that omits absent members.
    EXPECT_FALSE(saved.WroteDefaults());
    const std::string text = saved.Take();
    base::JsonWriter reply({.absent = base::JsonAbsent::Omit});
    // Must come before the envelope is written: the writer puts the given text in when it reaches
    // this object.
    reply.Substitute(*envelope.state, text);
    reply.Value(envelope);
    EXPECT_EQ(reply.Take(), omitted);

    // With pending cleared, the default style writes a cooldown of defaults where Omit would write
    // nothing, so the saved text could no longer stand in.
    envelope.state->pending.reset();
    base::JsonWriter again({});
    again.Value(*envelope.state);
    EXPECT_TRUE(again.WroteDefaults());
    // Only that very object is replaced, not another of its type.
    base::JsonWriter other({.absent = base::JsonAbsent::Omit});
    // Equal in value but at another address. Had the writer gone by value, the "{}" would show up
    // in the text.
    const Sample copy = *envelope.state;
    other.Substitute(copy, "{}");
    other.Value(envelope);
    EXPECT_EQ(other.Take(), base::ToJson(envelope, {.absent = base::JsonAbsent::Omit}));
}

// A text made again from a written one with only its marked values written anew reads as the changed record
// written whole. A mark names one object of one type (not the record that begins at the same address, nor a copy);
// after a mark that is never written the writer looks for no other.
TEST(Json, AMarkedValueIsWrittenAnewInPlaceOfItsStretch) {
    constexpr base::JsonStyle kStyle{.absent = base::JsonAbsent::Omit};
    Envelope envelope{.revision = 3, .state = Sample{}};
    envelope.state->cooldowns = {{"a", 1}, {"b", 2}};
    envelope.state->ids = {4};
    const Sample copy = *envelope.state;
    base::JsonWriter writer(kStyle);
    // Marks are numbered in the order in which they are made, from 0, and must follow the order of
    // writing.
    writer.Mark(envelope.revision);  // the envelope's first member, at the envelope's own address
    writer.Mark(envelope.state->stock);
    writer.Mark(envelope.state->cooldowns);
    writer.Mark(copy.pending);              // never written
    writer.Mark(envelope.state->private_);  // written, but after a mark that never was
    writer.Value(envelope);
    const std::string text = writer.Take();
    // Marking must not change the text itself.
    EXPECT_EQ(text, base::ToJson(envelope, kStyle));
    constexpr std::pair kUnwritten{base::JsonWriter::kUnwritten, base::JsonWriter::kUnwritten};
    EXPECT_EQ(writer.Marked(3), kUnwritten);
    EXPECT_EQ(writer.Marked(4), kUnwritten);
    // A mark gives the offsets of its value's first character and of the one after its last,
    // without the key: here just the "3".
    const auto [revisionBegin, revisionEnd] = writer.Marked(0);
    EXPECT_EQ(text.substr(revisionBegin, revisionEnd - revisionBegin), "3");

    Envelope changed = envelope;
    // From one digit to two, so everything behind it shifts in the new text. The marks' offsets
    // still hold, as they are only used on the old text.
    changed.revision = 12;
    changed.state->stock = 0.1 + 0.2;
    changed.state->cooldowns = {{"c", 2.5}};
    const std::string parts[] = {base::ToJson(changed.revision, kStyle), base::ToJson(changed.state->stock, kStyle),
                                 base::ToJson(changed.state->cooldowns, kStyle)};
    std::string again;
    std::size_t from = 0;
    // Copies the old text up to each mark, puts the new value in and goes on behind the old one.
    // This works only because the marks do not overlap and come in rising order, which the
    // assertion checks.
    for (std::size_t mark = 0; mark < std::size(parts); ++mark) {
        const auto [begin, end] = writer.Marked(mark);
        ASSERT_LE(from, begin);
        again.append(text, from, begin - from);
        again += parts[mark];
        from = end;
    }
    // The rest after the last mark, including the closing braces.
    again.append(text, from);
    EXPECT_EQ(again, base::ToJson(changed, kStyle));
}

// Members that can be absent stand before, between and after those that are always written, and
// the record can contain itself, so gaps occur at each place and at several depths.
struct Sparse {
    std::optional<int> first;
    std::optional<Cooldown> second;
    int middle = 2;
    std::shared_ptr<Cooldown> fourth;
    std::vector<Sparse> children;
    std::optional<Envelope> last;
    JSON_FIELDS(first, second, middle, fourth, children, last);
};

// A text written once with every field gives the text that leaves absent members out, with the commas of members
// that went before and after them right, whatever lies absent where.
TEST(Json, TheTextWithAbsentMembersLeftOutComesFromTheOneWrittenWithDefaults) {
    // NoteAbsent comes before the value, because the gaps are noted during the writing. The check
    // on Take shows that the notes leave the full text unchanged.
    const auto omitted = [](const auto& value) {
        base::JsonWriter writer({});
        writer.NoteAbsent();
        writer.Value(value);
        const auto text = writer.Omitted();
        EXPECT_EQ(writer.Take(), base::ToJson(value));
        return text;
    };
    Sparse all;
    all.first = 1;
    all.second = Cooldown{"s", 2};
    all.fourth = std::make_shared<Cooldown>();
    all.last = Envelope{.revision = 4, .state = Sample{}};
    Sparse nested;
    // An empty child beside a full one and one with only its middle set tests the gaps within list
    // items.
    nested.children = {Sparse{}, all, Sparse{.middle = 5}};
    nested.last = Envelope{.revision = 1};
    // With the first two members gone, middle opens the record and must lose the comma before it.
    Sparse onlyLast;
    onlyLast.last = Envelope{.note = Cooldown{"n", 3}};
    Sparse onlyFirst;
    // Zero is a value and not an absence, so this member must stay.
    onlyFirst.first = 0;
    const Sparse cases[] = {Sparse{}, all, nested, onlyLast, onlyFirst};
    for (const auto& value : cases) {
        const auto text = omitted(value);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, base::ToJson(value, {.absent = base::JsonAbsent::Omit}));
    }

    // Where an absent value is no member (in an array or a map), leaving it out would write null instead.
    EXPECT_FALSE(omitted(std::vector<std::optional<int>>{1, std::nullopt}).has_value());
    // The empty result tells the caller to write the value again in the Omit style.
    EXPECT_FALSE(omitted(std::map<std::string, std::shared_ptr<Cooldown>>{{"a", nullptr}}).has_value());
    // Without notes there is nothing to tell.
    base::JsonWriter plain({});
    // NoteAbsent was not called, so even this ordinary record gives no result.
    plain.Value(all);
    EXPECT_FALSE(plain.Omitted().has_value());
}

// Adds lists with absent slots and a map to the nested records, each of which has to be compared
// and reused in its own way.
struct Pieced {
    double stock = 0;
    std::optional<Cooldown> pending;
    std::shared_ptr<Cooldown> shared;
    std::vector<std::optional<int>> slots;
    Sparse sparse;
    std::map<std::string, Cooldown> named;
    std::vector<Cooldown> cooldowns;
    JSON_FIELDS(stock, pending, shared, slots, sparse, named, cooldowns);
};

// A record written again from the pieces of its last text reads, in both styles, as a whole write of it, whichever
// members changed: also where a change writes differently and compares equal as numbers (0 and -0), where an absent
// value stands inside a list, and where a member keeps its text while another changes beside it.
TEST(Json, ARecordWrittenFromThePiecesOfItsLastTextReadsAsAWholeWrite) {
    using Change = std::function<void(Pieced&)>;
    // The changes build on one another in this order: each starts from the record that the last
    // one left. Changing inside the optional needs the one set before it, and filling slot 1 needs
    // the list made just above, so entries cannot be moved or removed freely.
    const std::pair<const char*, Change> changes[] = {
        {"nothing", [](Pieced&) {}},
        {"a number", [](Pieced& v) { v.stock = 1.5; }},
        {"a number to zero", [](Pieced& v) { v.stock = 0.0; }},
        {"zero to minus zero", [](Pieced& v) { v.stock = -0.0; }},
        {"an optional set",
         [](Pieced& v) {
             v.pending = Cooldown{"p", 2};
         }},
        {"inside the optional", [](Pieced& v) { v.pending->until = 3; }},
        {"a shared value set",
         [](Pieced& v) {
             v.shared = std::make_shared<Cooldown>(Cooldown{"s", 1});
         }},
        {"the shared value replaced by an equal one",
         [](Pieced& v) { v.shared = std::make_shared<Cooldown>(*v.shared); }},
        {"an absent slot in a list",
         [](Pieced& v) {
             v.slots = {1, std::nullopt, 3};
         }},
        {"the slot filled", [](Pieced& v) { v.slots[1] = 2; }},
        {"deep in a nested record",
         [](Pieced& v) {
             v.sparse.children = {Sparse{.first = 4}, Sparse{}};
         }},
        {"an absent member deep down set",
         [](Pieced& v) {
             // Relies on the two children that the change before it created; the second one is
             // still empty.
             v.sparse.children[1].second = Cooldown{"c", 0};
         }},
        {"a map item",
         [](Pieced& v) {
             v.named["b"] = Cooldown{"b", 7};
         }},
        {"a map key renamed",
         [](Pieced& v) {
             // The item itself stays equal to the one before and only its key differs, so
             // comparing the items alone would miss the change.
             v.named = {{"c", Cooldown{"b", 7}}};
         }},
        {"a list item",
         [](Pieced& v) {
             v.cooldowns = {{"x", 1}, {"y", 2}};
         }},
        {"a list item's text", [](Pieced& v) { v.cooldowns[1].id = "z\"q"; }},
        {"the optional and the list cleared",
         [](Pieced& v) {
             v.pending.reset();
             v.cooldowns.clear();
         }},
        {"the shared value cleared", [](Pieced& v) { v.shared.reset(); }},
    };
    const base::JsonStyle omit{.absent = base::JsonAbsent::Omit};
    Pieced was;
    // The first pieces have nothing to build on and are written whole.
    auto pieces = std::make_unique<base::JsonPieces<Pieced>>(was);
    for (const auto& [name, change] : changes) {
        Pieced now = was;
        change(now);
        // The old pieces must belong to `was`, the record as it stood before this change, because
        // the difference between the two records decides what can be kept.
        auto next = std::make_unique<base::JsonPieces<Pieced>>(now, was, *pieces);
        const std::string whole = base::ToJson(now), shown = base::ToJson(now, omit);
        EXPECT_EQ(next->Text(), whole) << name;
        EXPECT_EQ(next->Shown(), shown) << name;
        // Exact tells that both styles give the same text, which is so only while nothing in the
        // record is absent.
        EXPECT_EQ(next->Exact(), whole == shown) << name;
        // Pieces built from nothing must agree as well, which separates a fault in the reuse from
        // one in the writing.
        EXPECT_EQ(base::JsonPieces<Pieced>(now).Text(), whole) << name;
        // Record and pieces move on together, so the next round again starts from a matching pair.
        was = std::move(now);
        pieces = std::move(next);  // the last pieces go: the next ones hold their own text
    }
}

TEST(Json, RejectsWrongTypesRangesAndBrokenText) {
    // Wrong types, a fraction and 2^32 for an int, 1e300 for a float, an unclosed record, an empty
    // text, a list in place of a record, and a byte that is not valid UTF-8.
    const char* bad[] = {
        R"({"level":"3"})",         R"({"level":3.5})",        R"({"level":4294967296})",
        R"({"open":1})",            R"({"ids":{}})",           R"({"scale":1e300})",
        R"({"name":5})",            R"({"level":1)",           "",
        "[1,2]",                    "{\"name\":\"\xff\"}",     R"({"ids":[1,"x"]})",
    };
    for (const char* text : bad) {
        EXPECT_THROW(base::FromJson<Sample>(text), base::JsonError) << text;
    }
    // Two hundred lists inside one another, properly closed, must end in the same JsonError as
    // other bad input.
    std::string deep(200, '[');
    deep += std::string(200, ']');
    EXPECT_THROW(base::FromJson<std::vector<int>>(deep), base::JsonError);
}

TEST(Json, NonFiniteNumbersCannotBeWritten) {
    Sample s;
    // JSON has no notation for not-a-number, so the writer throws instead of producing a text that
    // no reader accepts.
    s.stock = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(base::ToJson(s), base::JsonError);
}

TEST(Json, StringsAreEscapedAndInvalidUtf8IsReplaced) {
    // The byte 0xFF cannot occur in UTF-8, while C3 A9 is a valid pair and stays. The space after
    // \xff also keeps the compiler from taking the e of "end" as another hex digit.
    Cooldown c{std::string("q\"\\\n\x01 \xC3\xA9 \xff end"), 0};
    const auto text = base::ToJson(c);
    EXPECT_EQ(text, "{\"id\":\"q\\\"\\\\\\n\\u0001 \xC3\xA9 \xEF\xBF\xBD end\",\"until\":0}");
    // The replacement is final: reading gives back the substitute character EF BF BD, not the
    // original byte.
    EXPECT_EQ(base::FromJson<Cooldown>(text).id, "q\"\\\n\x01 \xC3\xA9 \xEF\xBF\xBD end");
}

struct Holder {
    base::RawJson result;
    JSON_FIELDS(result);
};

TEST(Json, RawJsonKeepsASubtree) {
    const auto h = base::FromJson<Holder>(R"({"result": {"a": [1, 2]}})");
    // The subtree is kept as text without the spaces of the input, and it is written back as JSON,
    // not as a quoted string.
    EXPECT_EQ(h.result.text, R"({"a":[1,2]})");
    EXPECT_EQ(base::ToJson(h), R"({"result":{"a":[1,2]}})");
}

}  // namespace
