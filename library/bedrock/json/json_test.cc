/*
 * Tests the JSON handles through a small Record: writing and replacing members, converting back,
 * falling back on a wrong type or range, refusing malformed text, and visiting events without a
 * tree. Record's two conversion functions are found by argument-dependent lookup, so they must
 * stay in its namespace.
 */
#include "bedrock/json/json.h"

#include <gtest/gtest.h>

#include <tuple>

namespace brevane::docs::json {
namespace {

enum class State { kNew, kDone };

struct Record {
  State state = State::kNew;
  std::string note = "none";
};

void ToJsonImpl2(JsonRef out, const Record& record) {
  out.Set("state", record.state);
  out.Set("note", record.note);
}

// The note is optional: a failed read leaves its default in place. The state is required, and its
// error is the result.
ErrorRef FromJsonImpl2(JsonConstRef in, Record& record) {
  std::ignore = in.Get("note").Into(record.note);
  return in.Get("state").Into(record.state);
}

TEST(Json, WritesCompactSortedText) {
  Json json;
  EXPECT_EQ(json.Dump(), "null");
  json.Set("r", 1);
  // Replaces the number 1 with an object under the same key.
  json.Set("r", Record{State::kDone, "\u4E2D"});
  json.Set("b", true);
  json.Set("a", "\xFF");
  json.Set("n", 0.5);
  EXPECT_EQ(json.Dump(),
            "{\"a\":\"\uFFFD\",\"b\":true,\"n\":0.5,\"r\":{\"note\":\"\u4E2D\",\"state\":1}}");
}

TEST(Json, ReadsRecordsAndLists) {
  const ErrorOr<Record> record = ParseJsonOrDiscarded(R"({"state":1,"note":2})").As<Record>();
  EXPECT_EQ(record->state, State::kDone);
  EXPECT_EQ(record->note, "none");
  // In turn: no state, a boolean state, no object at all, and text that does not parse.
  for (const std::string_view text : {"{}", R"({"state":true})", "[1]", "{"}) {
    EXPECT_FALSE(ParseJsonOrDiscarded(text).As<Record>().ok()) << text;
  }
  using Texts = std::vector<std::string>;
  EXPECT_EQ(*ParseJson(R"(["a","b"])")->As<Texts>(), (Texts{"a", "b"}));
  EXPECT_FALSE(ParseJson(R"(["a",1])")->As<Texts>().ok());
}

TEST(Json, FallsBackOnTheWrongTypeOrRange) {
  using enum JsonValueType;
  // 1e19 is beyond int64_t, whose largest value is about 9.22e18, and 4294967296 is 2^32, beyond
  // the int32_t that the fallback 7 selects.
  const Json json = ParseJsonOrDiscarded(R"({"i":3,"f":-2.9,"huge":1e19,"wide":4294967296})");
  EXPECT_EQ(json.Get("i").CheckAndAsOr(kNumber, 0.0), 3);
  EXPECT_EQ(json.Get("f").CheckAndAsOr(kNumber, 7), -2);
  EXPECT_EQ(json.Get("f").CheckAndAsOr(kInteger, 7), 7);
  EXPECT_EQ(json.Get("huge").CheckAndAsOr<int64_t>(kNumber, 7), 7);
  EXPECT_EQ(json.Get("wide").CheckAndAsOr(kInteger, 7), 7);
  EXPECT_EQ(json.Get("i").Get("x").Get("y").type(), kMissing);
}

TEST(Json, ParsesHostileTextWithoutThrowingOrRecursing) {
  for (const std::string_view text : {"", "{", "1e999", "\"\xFF\""})
    EXPECT_FALSE(ParseJson(text).ok());
  // Half a million levels would exhaust the stack if parsing or freeing the value recursed once
  // per level.
  EXPECT_TRUE(ParseJson(std::string(500'000, '[') + std::string(500'000, ']')).ok());
}

// Writes each event as a character, the keys as they are written: "{k" a key, "s" a scalar.
class Trace : public JsonEvents {
 public:
  bool Value(JsonValueType type) override {
    trace += type == JsonValueType::kObject ? "{" : type == JsonValueType::kArray ? "[" : "s";
    return true;
  }
  bool Key(std::string_view key) override {
    trace += key;
    // Returning false at this key ends the reading, so neither its value nor "later" shows in the
    // trace.
    return key != "stop";
  }
  bool End() override {
    trace += ")";
    return true;
  }
  std::string trace;
};

TEST(Json, VisitsTheEventsOfATextInOrderWithItsKeysAsWritten) {
  Trace events;
  // A null error converts to false, so EXPECT_FALSE means success here. The repeated key "a"
  // appears twice in the trace, where a built object would hold it once.
  EXPECT_FALSE(VisitJson(R"({"a": [1, {"b": null}], "a": "x"})", events));
  EXPECT_EQ(events.trace, "{a[s{bs))as)");
  Trace stopped;
  EXPECT_FALSE(VisitJson(R"({"stop": 1, "later": 2})", stopped));
  EXPECT_EQ(stopped.trace, "{stop");
  Trace broken;
  EXPECT_TRUE(VisitJson("{\"a\": ", broken));
}

}  // namespace
}  // namespace brevane::docs::json
