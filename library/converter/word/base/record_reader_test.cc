#include "converter/word/base/record_reader.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brevane::docs::converter::word {
namespace {

namespace pb = core::doc::mutation::pb;

std::string Varint(uint64_t value) {
  std::string bytes;
  for (; value >= 0x80; value >>= 7) bytes += static_cast<char>((value & 0x7F) | 0x80);
  return bytes + static_cast<char>(value);
}

std::string Field(int number, int wire, const std::string& value) {
  return Varint(static_cast<uint64_t>(number << 3 | wire)) + value;
}

std::string Span(int number, const std::string& bytes) {
  return Field(number, 2, Varint(bytes.size()) + bytes);
}

pb::MutationData Run(int begin, int end) {
  pb::MutationData record;
  record.set_type(pb::mp);
  record.mutable_begin_index()->set_value(begin);
  record.mutable_end_index()->set_value(end);
  record.mutable_base_len()->set_value(935'806);
  record.set_modify_type(pb::run);
  record.set_modify_mode(pb::insert);
  record.mutable_property()->mutable_run()->mutable_color()->mutable_val()->set_value("024080");
  return record;
}

// Records as a writer makes them, and in forms that a parser reads alike.
std::vector<std::string> Records() {
  pb::MutationData paragraph;
  paragraph.set_type(pb::mp);
  paragraph.mutable_end_index()->set_value(7);
  paragraph.set_modify_type(pb::paragraph);
  paragraph.mutable_property()->mutable_paragraph()->mutable_jc();
  pb::MutationData range;
  range.set_type(pb::ir);
  range.mutable_begin_index()->set_value(-3);
  range.set_range_type(pb::bookmarkRange);
  range.mutable_id()->set_value("mark");
  pb::MutationData text;
  text.set_type(pb::is);
  text.mutable_text()->set_value("text");
  // Sets that hold another field alone, two fields, a string, nothing, a field unknown to them.
  pb::MutationData cell = Run(2, 3);
  cell.mutable_property()->Clear();
  cell.mutable_property()->mutable_tablecell()->mutable_grid_span();
  pb::MutationData both = Run(2, 3);
  both.mutable_property()->mutable_paragraph()->mutable_jc();
  pb::MutationData named = Run(2, 3);
  named.mutable_property()->Clear();
  named.mutable_property()->set_temp_id("t");
  pb::MutationData empty = Run(2, 3);
  empty.mutable_property()->Clear();
  pb::MutationData unknown = Run(2, 3);
  unknown.clear_property();
  const std::string run = Run(1, 4).SerializeAsString();
  // A set that holds its run twice, which a parse merges, and one whose run holds a field unknown
  // to it.
  pb::MutationData bare = Run(2, 3);
  bare.clear_property();
  const std::string run_span =
      Span(pb::PropertySet::kRunFieldNumber, Run(1, 4).property().run().SerializeAsString());
  const std::string other_run =
      Span(pb::PropertySet::kRunFieldNumber,
           Run(1, 4).property().run().SerializeAsString() + Field(1999, 0, Varint(3)));
  return {
      run,
      Run(0, 0).SerializeAsString(),
      bare.SerializeAsString() + Span(pb::MutationData::kPropertyFieldNumber, run_span + other_run),
      bare.SerializeAsString() + Span(pb::MutationData::kPropertyFieldNumber, other_run),
      paragraph.SerializeAsString(),
      cell.SerializeAsString(),
      both.SerializeAsString(),
      named.SerializeAsString(),
      empty.SerializeAsString(),
      unknown.SerializeAsString() + Span(7, Span(1999, "x")),
      range.SerializeAsString(),
      text.SerializeAsString(),
      "",
      // A wrapper given empty, twice and with a long varint; a kind given twice, and out of range.
      Span(2, "") + Span(3, Field(1, 0, Varint(5))) + Span(3, "") +
          Span(9, Field(1, 0, "\x85\x80\x80\x80\x80\x80\x80\x80\x80\x01")),
      run + Field(8, 0, Varint(102)) + Field(1, 0, Varint(UINT64_MAX)),
  };
}

// Forms that only the parser reads: unknown fields, a property given twice, a wrapper holding
// another field. Then bytes that do not parse.
std::vector<std::string> OtherRecords() {
  const std::string run = Run(1, 4).SerializeAsString();
  return {run + Field(99, 0, Varint(1)), run + Span(7, ""), Span(2, Field(2, 0, Varint(1)))};
}

std::vector<std::string> BrokenRecords() {
  const std::string run = Run(1, 4).SerializeAsString();
  // A set whose one run is cut short.
  const std::string cut =
      Span(pb::MutationData::kPropertyFieldNumber, Span(pb::PropertySet::kRunFieldNumber,
                                                        "\x0a\x05"
                                                        "ab"));
  return {run.substr(0, run.size() - 1), Span(6, Span(1, "\xff")), Field(1, 0, "\x80"), cut,
          Span(2, Field(1, 0, "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"))};
}

void ExpectParsedAlike(const std::string& bytes, const pb::MutationData& record) {
  pb::MutationData parsed;
  ASSERT_TRUE(parsed.ParseFromString(bytes));
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(record, parsed))
      << record.DebugString() << " against " << parsed.DebugString();
}

TEST(RecordReaderTest, ARecordReadAgainHoldsWhatAParseOfItsBytesGives) {
  const std::vector<std::string> records = Records();
  for (const std::string& earlier : records) {
    for (const std::string& bytes : records) {
      SCOPED_TRACE(testing::PrintToString(earlier) + " then " + testing::PrintToString(bytes));
      pb::MutationData record;
      HeldProperty held;
      ASSERT_TRUE(ReadRecordInPlace(earlier, record, held));
      ExpectParsedAlike(earlier, record);
      // As the document takes the run and paragraph properties.
      pb::MutationData taken;
      if (record.property().has_run()) {
        *taken.mutable_property()->mutable_run() =
            std::move(*record.mutable_property()->mutable_run());
      }
      if (record.property().has_paragraph()) {
        *taken.mutable_property()->mutable_paragraph() =
            std::move(*record.mutable_property()->mutable_paragraph());
      }
      ASSERT_TRUE(ReadRecordInPlace(bytes, record, held));
      ExpectParsedAlike(bytes, record);
      // And once more, after a record read with a set that may hold anything.
      ASSERT_TRUE(ReadRecordInPlace(earlier, record, held));
      ExpectParsedAlike(earlier, record);
    }
  }
}

TEST(RecordReaderTest, WhatOnlyTheParserReadsIsLeftToIt) {
  for (const std::string& bytes : OtherRecords()) {
    pb::MutationData record;
    HeldProperty held;
    EXPECT_FALSE(ReadRecordInPlace(bytes, record, held)) << testing::PrintToString(bytes);
    EXPECT_TRUE(record.ParseFromString(bytes));
  }
  for (const std::string& bytes : BrokenRecords()) {
    pb::MutationData record;
    HeldProperty held;
    EXPECT_FALSE(ReadRecordInPlace(bytes, record, held)) << testing::PrintToString(bytes);
    EXPECT_FALSE(record.ParseFromString(bytes));
  }
}

// A run's record whose message field `field` holds `depth` groups, each inside the one before, of
// a field that its message does not know as a group, or holds them in its message field `inner`.
// Their tags take one byte each, as few as any nesting takes.
std::string NestedRecord(int field, int depth, int inner = 0) {
  constexpr int kUnknown = 15;
  pb::MutationData record = Run(1, 4);
  record.clear_property();
  std::string groups;
  for (int i = 0; i < depth; ++i) groups += Varint(kUnknown << 3 | 3);
  for (int i = 0; i < depth; ++i) groups += Varint(kUnknown << 3 | 4);
  return record.SerializeAsString() + Span(field, inner == 0 ? groups : Span(inner, groups));
}

TEST(RecordReaderTest, ARecordNestedTooDeepIsRefusedAsTheParserRefusesIt) {
  const int limit = google::protobuf::io::CodedInputStream::GetDefaultRecursionLimit();
  struct Nesting {
    int field;
    int inner;
  };
  for (const auto [field, inner] :
       {Nesting{pb::MutationData::kPropertyFieldNumber, 0},
        Nesting{pb::MutationData::kPropertyFieldNumber, pb::PropertySet::kRunFieldNumber},
        Nesting{pb::MutationData::kIdFieldNumber, 0},
        Nesting{pb::MutationData::kTextFieldNumber, 0}}) {
    bool read = false;
    bool refused = false;
    for (int depth = limit - 3; depth <= limit + 1; ++depth) {
      SCOPED_TRACE(testing::Message() << "field " << field << "/" << inner << ", depth " << depth);
      const std::string bytes = NestedRecord(field, depth, inner);
      pb::MutationData parsed;
      const bool parses = parsed.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
      pb::MutationData record;
      HeldProperty held;
      ASSERT_EQ(ReadRecordInPlace(bytes, record, held), parses);
      if (parses) {
        EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(record, parsed));
      }
      read |= parses;
      refused |= !parses;
    }
    // The depths lie on both sides of the limit.
    EXPECT_TRUE(read && refused);
  }
}

}  // namespace
}  // namespace brevane::docs::converter::word
