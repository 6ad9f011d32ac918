/*
 * Holds the JSON writer to the output of protobuf's own printer, which serves as the reference and
 * so spares the cases hand-written JSON. A schema in text form is built into a descriptor pool at
 * run time, messages are parsed from text against it, and both printers are given the same
 * deterministic bytes. Further cases cover the drain and the inputs that the writer must refuse.
 */
#include "converter/base/json_writer.h"

#include <google/protobuf/any.pb.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/type_resolver.h>
#include <google/protobuf/util/type_resolver_util.h>
#include <google/protobuf/wrappers.pb.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace brevane::docs::converter {
namespace {

using google::protobuf::Message;

// Every kind of field that a model may hold.
constexpr char kSample[] = R"pb(
  name: "sample.proto"
  package: "sample"
  syntax: "proto3"
  dependency: "google/protobuf/wrappers.proto"
  dependency: "google/protobuf/any.proto"
  enum_type {
    name: "Kind"
    value { name: "KIND_NONE" number: 0 }
    value { name: "KIND_ONE" number: 1 }
  }
  message_type {
    name: "All"
    field { name: "an_int32" number: 1 label: LABEL_OPTIONAL type: TYPE_INT32 }
    field { name: "an_int64" number: 2 label: LABEL_OPTIONAL type: TYPE_INT64 }
    field { name: "a_uint64" number: 3 label: LABEL_OPTIONAL type: TYPE_UINT64 }
    field { name: "a_sint32" number: 4 label: LABEL_OPTIONAL type: TYPE_SINT32 }
    field { name: "a_fixed32" number: 5 label: LABEL_OPTIONAL type: TYPE_FIXED32 }
    field { name: "doubles" number: 6 label: LABEL_REPEATED type: TYPE_DOUBLE }
    field { name: "floats" number: 7 label: LABEL_REPEATED type: TYPE_FLOAT }
    field { name: "a_bool" number: 8 label: LABEL_OPTIONAL type: TYPE_BOOL }
    field {
      name: "kinds"
      number: 9
      label: LABEL_REPEATED
      type: TYPE_ENUM
      type_name: ".sample.Kind"
    }
    field { name: "some_bytes" number: 10 label: LABEL_OPTIONAL type: TYPE_BYTES }
    field { name: "texts" number: 11 label: LABEL_REPEATED type: TYPE_STRING }
    field {
      name: "inner"
      number: 12
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".sample.All"
    }
    field {
      name: "inners"
      number: 13
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".sample.All"
    }
    field {
      name: "by_text"
      number: 14
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".sample.All.ByTextEntry"
    }
    field {
      name: "by_number"
      number: 15
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".sample.All.ByNumberEntry"
    }
    field {
      name: "by_flag"
      number: 16
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".sample.All.ByFlagEntry"
    }
    field {
      name: "wrapped_int"
      number: 17
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".google.protobuf.Int32Value"
    }
    field {
      name: "wrapped_text"
      number: 18
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".google.protobuf.StringValue"
    }
    field {
      name: "wrapped_doubles"
      number: 19
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".google.protobuf.DoubleValue"
    }
    field {
      name: "wrapped_bytes"
      number: 20
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".google.protobuf.BytesValue"
    }
    field { name: "chosen_int" number: 21 label: LABEL_OPTIONAL type: TYPE_INT32 oneof_index: 0 }
    field { name: "chosen_text" number: 22 label: LABEL_OPTIONAL type: TYPE_STRING oneof_index: 0 }
    field {
      name: "anything"
      number: 23
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".google.protobuf.Any"
    }
    field { name: "a_uint32" number: 24 label: LABEL_OPTIONAL type: TYPE_UINT32 }
    field {
      name: "one_kind"
      number: 25
      label: LABEL_OPTIONAL
      type: TYPE_ENUM
      type_name: ".sample.Kind"
    }
    field { name: "big_ints" number: 26 label: LABEL_REPEATED type: TYPE_SFIXED64 }
    oneof_decl { name: "choice" }
    nested_type {
      name: "ByTextEntry"
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
      options { map_entry: true }
    }
    nested_type {
      name: "ByNumberEntry"
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_INT64 }
      field {
        name: "value"
        number: 2
        label: LABEL_OPTIONAL
        type: TYPE_MESSAGE
        type_name: ".sample.All"
      }
      options { map_entry: true }
    }
    nested_type {
      name: "ByFlagEntry"
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_BOOL }
      field {
        name: "value"
        number: 2
        label: LABEL_OPTIONAL
        type: TYPE_ENUM
        type_name: ".sample.Kind"
      }
      options { map_entry: true }
    }
  }
)pb";

// Builds the sample schema anew for each test. Make parses a message, Bytes serialises it, and
// Write and Expected both start from Bytes, so a difference in their results comes from the
// printing alone.
class JsonWriterTest : public testing::Test {
 protected:
  JsonWriterTest() {
    google::protobuf::FileDescriptorProto file;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(kSample, &file));
    // BuildFile returns null for a schema that does not hold together, such as one with an unknown
    // type name, so a slip in kSample shows up here before any message is made.
    EXPECT_NE(pool_.BuildFile(file), nullptr);
  }

  // A text that does not parse is reported with its source, but the test goes on with whatever was
  // read. The message is dynamic, so no generated class is needed for the sample type.
  std::unique_ptr<Message> Make(const std::string& text) {
    const google::protobuf::Descriptor* type = pool_.FindMessageTypeByName("sample.All");
    std::unique_ptr<Message> message(factory_.GetPrototype(type)->New());
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
    return message;
  }

  // What protobuf's printer writes from the message's deterministic bytes, as the program printed
  // every model before: the writer must write the same.
  static std::string Expected(const Message& message, bool keep_field_names) {
    const std::string bytes = Bytes(message);
    // The resolver answers for the pool that declares the message, since the sample type is not
    // among the generated ones. Its URL prefix must be the same as the one put before the type's
    // full name below.
    std::unique_ptr<google::protobuf::util::TypeResolver> resolver(
        google::protobuf::util::NewTypeResolverForDescriptorPool(
            "type.googleapis.com", message.GetDescriptor()->file()->pool()));
    // The other options keep their defaults, so fields without presence that hold default values
    // are left out and no white space is added.
    google::protobuf::util::JsonPrintOptions options;
    options.preserve_proto_field_names = keep_field_names;
    std::string text;
    EXPECT_TRUE(google::protobuf::util::BinaryToJsonString(
                    resolver.get(), "type.googleapis.com/" + message.GetDescriptor()->full_name(),
                    bytes, &text, options)
                    .ok());
    return text;
  }

  static std::string Bytes(const Message& message) {
    std::string bytes;
    google::protobuf::io::StringOutputStream array(&bytes);
    google::protobuf::io::CodedOutputStream stream(&array);
    // Sorts map entries by key. Without it the order of a map is not fixed, and the two printers,
    // which each serialise the message for themselves, could be compared on different bytes.
    stream.SetSerializationDeterministic(true);
    message.SerializeToCodedStream(&stream);
    return bytes;
  }

  static bool Write(const Message& message, bool keep_field_names, std::string& out) {
    return WriteCompactJson(*message.GetDescriptor(), Bytes(message), keep_field_names, out);
  }

  static void ExpectSameAsProtobuf(const Message& message) {
    // Runs both ways of naming fields, as an_int32 becomes anInt32 by its JSON name and stays as
    // it is with keep_field_names. The ASSERT leaves only this helper, so a caller's loop goes on
    // to its next case.
    for (const bool keep_field_names : {false, true}) {
      std::string written;
      ASSERT_TRUE(Write(message, keep_field_names, written));
      EXPECT_EQ(written, Expected(message, keep_field_names));
    }
  }

  // Lies over the generated pool, where the sample's imports, the wrappers and Any, are found.
  google::protobuf::DescriptorPool pool_{google::protobuf::DescriptorPool::generated_pool()};
  // Must be declared after the pool it points to, so that it is destroyed first. Messages made
  // from it must be gone before it is, which holds for those the test bodies keep as locals.
  google::protobuf::DynamicMessageFactory factory_{&pool_};
};

TEST_F(JsonWriterTest, WritesEveryKindOfFieldAsProtobufDoes) {
  // The first case is an empty message, which gives {}. The others aim at edges: -9007199254740993
  // is past what a double holds exactly, 16777217 is not a float and is rounded, and 7 is a Kind
  // without a name. The empty wrappers, the map entry without a value and the empty inner messages
  // check the defaults. In the last two cases a oneof member is written even at its default, while
  // an_int32 at 0 leaves no trace.
  const char* const kCases[] = {
      "",
      R"(an_int32: -7 an_int64: -9007199254740993 a_uint64: 18446744073709551615 a_sint32: -2
         a_fixed32: 4294967295 a_uint32: 3 a_bool: true one_kind: KIND_ONE big_ints: [-1, 0, 5])",
      R"(doubles: [0.1, 0.3333333333333333, 1e100, 1e-7, 1e15, 1e16, 1e21, 123456789012345678,
                   5e-324, 1.7976931348623157e308, -0.0, 100, 12.5, inf, -inf, nan]
         floats: [0.1, 0.33333334, 1e30, 1e-7, 16777217, 3.4e38, 12.5, inf, -inf, nan])",
      R"(kinds: [KIND_NONE, KIND_ONE, 7] some_bytes: "\000\377\020?>" texts: ["", "a\"b\\c/d"])",
      R"(inner {} inners { an_int32: 1 inner { texts: "deep" } } inners {})",
      R"(by_text { key: "b" value: 2 } by_text { key: "a" value: 1 } by_text { key: "" value: 0 }
         by_text { key: "\303\251" value: 3 } by_text { key: "B" value: 4 })",
      R"(by_number { key: 10 value { an_int32: 1 } } by_number { key: -3 value {} }
         by_number { key: 2 })",
      R"(by_flag { key: true value: KIND_ONE } by_flag { key: false value: KIND_NONE })",
      R"(wrapped_int {} wrapped_text { value: "x<y>" } wrapped_doubles [{ value: 1.5 }, {}]
         wrapped_bytes { value: "\001" })",
      "chosen_int: 0",
      R"(chosen_text: "" an_int32: 0)",
  };
  for (const char* text : kCases) {
    // Names the case in any failure below, which would otherwise point only at the shared helper.
    SCOPED_TRACE(text);
    ExpectSameAsProtobuf(*Make(text));
  }
}

TEST_F(JsonWriterTest, PassesOverFieldsThatTheTypeLacks) {
  std::unique_ptr<Message> message = Make("an_int32: 1 inner { an_int32: 2 }");
  // Reflection is the way to add these, as the text is parsed against the schema and knows no such
  // numbers. The three cover a varint, a length-delimited and a fixed 64-bit item, each of which
  // SkipField has to step over by a different rule.
  google::protobuf::UnknownFieldSet& unknown =
      *message->GetReflection()->MutableUnknownFields(message.get());
  unknown.AddVarint(99, 5);
  unknown.AddLengthDelimited(98, "text");
  unknown.AddFixed64(97, 1);
  ExpectSameAsProtobuf(*message);
}

TEST_F(JsonWriterTest, EscapesEveryCodePointAsProtobufDoes) {
  // Encodes by hand, one branch for each length. U+00E9 takes the second: 0xC0 joined with 3 is
  // C3, and 0x80 joined with 0x29 is A9.
  const auto utf8 = [](char32_t c) {
    std::string s;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | c >> 18);
      s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
  };
  std::unique_ptr<Message> message = Make("");
  std::string text;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are left out because no well-formed UTF-8 exists for them. The a after each code
    // point makes the writer go back from an escape to a plain run each time, so a run that starts
    // at the wrong byte would show.
    if (c < 0xD800 || c > 0xDFFF) text += utf8(c) + "a";
  }
  const google::protobuf::FieldDescriptor* texts =
      message->GetDescriptor()->FindFieldByName("texts");
  // Set by reflection, since the text holds quotes, backslashes and a null character that the text
  // format would need escaped.
  message->GetReflection()->AddString(message.get(), texts, text);
  ExpectSameAsProtobuf(*message);
}

// Handed to a drain, the text goes down in pieces as it is made, long bytes and packed lists among
// them, and the pieces are the whole text; a drain that takes no more stops the writing.
TEST_F(JsonWriterTest, ADrainTakesTheTextInPieces) {
  // Three shapes of long text in turn: one bytes value, one packed list and many small messages.
  // The bytes alone make six full pieces of 49152 and a rest of 5088, so the drain must be called
  // within a single value.
  std::string text = R"(some_bytes: ")" + std::string(300'000, 'b') + R"(" doubles: [)";
  for (int i = 0; i < 30'000; ++i) text += std::to_string(i) + ".5,";
  text += "1] ";
  for (int i = 0; i < 3'000; ++i) text += R"(inners { texts: "piece" an_int32: 7 } )";
  const std::unique_ptr<Message> message = Make(text);
  std::string drained;
  int pieces = 0;
  const JsonDrain drain = [&](std::string_view piece) {
    // The drain is called only once the threshold is reached; a shorter piece would mean that it
    // was called too early.
    EXPECT_GE(piece.size(), kJsonDrainSize);
    drained.append(piece);
    // Takes 999 pieces and refuses the thousandth, a count set far above what this message needs.
    return ++pieces < 1'000;
  };
  std::string rest;
  ASSERT_TRUE(WriteCompactJson(*message->GetDescriptor(), Bytes(*message), false, rest, drain));
  EXPECT_GT(pieces, 4);
  // A gathering writer would leave everything in `rest`; here only the tail after the last piece
  // may remain.
  EXPECT_LT(rest.size(), kJsonDrainSize * 2);
  // The tail belongs after the pieces, and the two together must be the whole text with nothing
  // lost or doubled at the joins.
  EXPECT_EQ(drained + rest, Expected(*message, false));
  // One short of the count, so the very next piece is refused and the writing has to stop there.
  pieces = 999;
  // The earlier tail must go first, since the writer appends to the string it is given.
  rest.clear();
  EXPECT_FALSE(WriteCompactJson(*message->GetDescriptor(), Bytes(*message), false, rest, drain));
}

TEST_F(JsonWriterTest, LeavesToProtobufWhatItDoesNotWrite) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string nested = "an_int32: 1";
  // Seventy rounds put the innermost message at depth 70, past the writer's own bound of 48, so it
  // gives up on the way down.
  for (int i = 0; i < 70; ++i) nested = "inner { " + nested + " }";
  // Each case stops at a different check. \377 is no lead byte; \303 lacks its second byte, and in
  // a map key, which is written as a string like any other; \355\240\200 decodes to 0xD800; and
  // Any is declared under google/protobuf/ without being a wrapper.
  const Case kCases[] = {
      {"text that is not UTF-8", R"(texts: "a\377b")"},
      {"a truncated sequence", R"(by_text { key: "\303" value: 1 })"},
      {"an encoded surrogate", R"(texts: "\355\240\200")"},
      {"a well-known type other than a wrapper",
       R"(anything { type_url: "type.googleapis.com/google.protobuf.Int32Value" })"},
      {"a nesting deeper than protobuf's printer takes", nested},
  };
  for (const Case& c : kCases) {
    // Not looked at afterwards, because a refusal leaves the text in any state; only the result
    // counts.
    std::string written;
    EXPECT_FALSE(Write(*Make(c.text), false, written)) << c.what;
  }
}

}  // namespace
}  // namespace brevane::docs::converter
