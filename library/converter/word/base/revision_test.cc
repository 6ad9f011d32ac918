#include "converter/word/base/revision.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "bedrock/text/format.h"
#include "collab/core/doc/command/story/new_document.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::word {
namespace {

api::doc::pb::Revision Parse(const char* json) {
  return *JsonToPb<api::doc::pb::Revision>(json, false);
}

// A model that makes a new document, "\r\x0f" and the story breaks, and `edits` behind it.
api::doc::pb::Revision Model(std::initializer_list<const char*> edits) {
  api::doc::pb::Revision revision;
  *revision.add_commands() = core::doc::BuildCreateNewDocumentCommand()->TakeData();
  for (const char* edit : edits) {
    *revision.add_commands() = Parse(Format(R"({{"commands": [{{"type": "DocInsertText", )"
                                            R"("mutations": [{}]}}]}})",
                                            edit)
                                         .c_str())
                                   .commands(0);
  }
  return revision;
}

TEST(RevisionTest, CommandsBuildTheDocumentAndOneCommandRebuildsIt) {
  ErrorOr<core::doc::Document> document = CmdsToDoc(
      Model({R"({"ty": "is", "bi": 0, "s": "Hello"})", R"({"ty": "is", "bi": 5, "s": " world"})"}));
  ASSERT_TRUE(document.ok()) << document.error;
  EXPECT_TRUE(document->FullText().starts_with(u"Hello world\r\x0f")) << document->length();

  ErrorOr<api::doc::pb::Revision> revision = DocToCmds(*document);
  ASSERT_TRUE(revision.ok());
  EXPECT_EQ(revision->commands_size(), 1);
  ErrorOr<core::doc::Document> again = CmdsToDoc(*revision);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again->FullText(), document->FullText());
  EXPECT_EQ(DocToCmds(*again)->SerializeAsString(), revision->SerializeAsString());

  EXPECT_EQ(DocToCmds(core::doc::Document())->commands_size(), 1);
  EXPECT_EQ(CmdsToDoc(Parse("{}"))->length(), 0);
}

TEST(RevisionTest, ACommandThatCannotBeExecutedFailsTheWhole) {
  const int64_t length = CmdsToDoc(Model({}))->length();
  ErrorOr<core::doc::Document> document = CmdsToDoc(
      Model({R"({"ty": "is", "bi": 0, "s": "Hello"})", R"({"ty": "is", "bi": 99, "s": "lost"})"}));
  EXPECT_EQ(document.code(), 1022);
  EXPECT_EQ(document.error->message,
            Format("command 2 cannot be executed: mutation 0 (\"is\"): insert pos is invalid: 99 "
                   "is past the end of the text, {} long",
                   length + 5));
  EXPECT_NE(document.error->cause.code(), 0);
}

std::string WriteModel(const std::string& name, const std::string& bytes) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The commands behind the first are edits of the document that it makes, judged by what they
// leave as apply judges them, on every road that reads a model: as JSON, as bytes, or handed over.
TEST(RevisionTest, TheCommandsBehindTheFirstAreJudgedAsEdits) {
  const char* typed = R"({"ty": "is", "bi": 0, "s": "Hello"})";
  // The paragraph's properties on its "e", which the package would write as a paragraph mark.
  const char* on_letter =
      R"({"ty": "mp", "mt": "paragraph", "bi": 1, "ei": 2, "pr": {"paragraph": {}}})";
  const char* said =
      "command 2 cannot be executed: mutation 0 (\"mp\"): leaves paragraph properties on text at 1";
  const api::doc::pb::Revision refused = Model({typed, on_letter});
  ErrorOr<std::string> json = PbToJson(refused, false, false);
  ASSERT_TRUE(json.ok());
  for (const auto& [name, read] :
       {std::pair{"handed over", CmdsToDoc(refused)},
        std::pair{"bytes", ReadModelToDoc(WriteModel("judged.pb", refused.SerializeAsString()))},
        std::pair{"JSON", ReadModelToDoc(WriteModel("judged.json", *json))}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read.code(), 1022);
    EXPECT_THAT(read.error->message, testing::StartsWith(said));
  }
  const api::doc::pb::Revision taken = Model({typed, R"({"ty": "is", "bi": 3, "s": "\r"})"});
  ErrorOr<core::doc::Document> read =
      ReadModelToDoc(WriteModel("taken.pb", taken.SerializeAsString()));
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(DocToCmds(*read)->SerializeAsString(),
            DocToCmds(*CmdsToDoc(taken))->SerializeAsString());
  EXPECT_TRUE(read->FullText().starts_with(u"Hel\rlo\r\x0f"));
  // Enter typed takes the properties of the paragraph that it was typed in.
  EXPECT_TRUE(read->paragraphs().FindExact(4));
}

// One command: "Hello", then `count` one-letter insertions, more than one batch of them, the one
// at `empty` (counting from 1) an empty deletion instead.
api::doc::pb::Revision LongRevision(int count, int empty) {
  api::doc::pb::Revision revision = Parse(R"({"commands": [
    {"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 0, "s": "Hello"}]}]})");
  auto& command = *revision.mutable_commands(0);
  for (int i = 1; i <= count; ++i) {
    auto& record = *command.add_mutations();
    if (i == empty) {
      record.set_type(core::doc::mutation::pb::ds);
      record.mutable_begin_index()->set_value(3);
      record.mutable_end_index()->set_value(3);
    } else {
      record.set_type(core::doc::mutation::pb::is);
      record.mutable_text()->set_value(i % 2 ? "a" : "b");
      record.mutable_begin_index()->set_value(5);
    }
  }
  return revision;
}

std::string Varint(uint64_t value) {
  std::string bytes;
  for (; value >= 0x80; value >>= 7) bytes += static_cast<char>((value & 0x7F) | 0x80);
  return bytes + static_cast<char>(value);
}

// A length-delimited field of number `number`.
std::string Field(int number, const std::string& bytes) {
  return Varint((number << 3) | 2) + Varint(bytes.size()) + bytes;
}

TEST(RevisionTest, AModelFileReadInBatchesMakesTheDocumentOfTheWholeRevision) {
  const api::doc::pb::Revision revision = LongRevision(9'000, 5'000);
  const std::string whole = DocToCmds(*CmdsToDoc(revision))->SerializeAsString();
  const std::string bytes = revision.SerializeAsString();
  // The command's type after its mutations, as a parser of the whole message takes it.
  core::doc::command::pb::Command untyped = revision.commands(0);
  untyped.clear_type();
  const std::string late =
      Field(1, untyped.SerializeAsString() + Varint(1 << 3) + Varint(revision.commands(0).type()));
  ASSERT_EQ(revision.commands(0).type(), core::doc::command::pb::DocInsertText);
  ErrorOr<std::string> json = PbToJson(revision, false, false);
  ASSERT_TRUE(json.ok());
  for (const auto& [name, model] :
       {std::pair{"plain.pb", bytes}, std::pair{"late.pb", late}, std::pair{"model.json", *json}}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    ErrorOr<core::doc::Document> document = ReadModelToDoc(WriteModel(name, model));
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::HasSubstr("error delete mutation data:5001\n"));
    ASSERT_TRUE(document.ok()) << document.error;
    EXPECT_EQ(DocToCmds(*document)->SerializeAsString(), whole);
  }
}

TEST(RevisionTest, AModelFileReadInBatchesFailsAsTheWholeWould) {
  api::doc::pb::Revision failing = LongRevision(9'000, 0);
  failing.mutable_commands(0)->mutable_mutations(8'000)->mutable_begin_index()->set_value(99'999);
  ErrorOr<core::doc::Document> document =
      ReadModelToDoc(WriteModel("failing.pb", failing.SerializeAsString()));
  EXPECT_EQ(document.code(), 1022);
  // The mutation is named by its place in the command, not in its batch.
  EXPECT_EQ(document.error->message,
            "command 0 cannot be executed: mutation 8000 (\"is\"): insert pos is invalid: 99999 "
            "is past the end of the text, 8004 long");
  EXPECT_NE(document.error->cause.code(), 0);

  const std::string bytes = LongRevision(9'000, 0).SerializeAsString();
  for (const std::string& broken :
       {bytes.substr(0, bytes.size() - 3), bytes + Field(1, Field(2, "\xff\xff")),
        std::string("\x00\x01", 2)}) {
    EXPECT_EQ(ReadModelToDoc(WriteModel("broken.pb", broken)).code(), 1003);
  }
  // A field that no revision has, as the model of a workbook or a deck holds after its first, is
  // refused before any command runs, as the JSON of one is.
  ErrorOr<core::doc::Document> foreign =
      ReadModelToDoc(WriteModel("foreign.pb", bytes + Field(2, "sheet")));
  EXPECT_EQ(foreign.code(), 1003);
  EXPECT_THAT(foreign.error->message, testing::HasSubstr("it holds fields that no Revision has"));
  EXPECT_EQ(ReadModelToDoc(WriteModel("empty.pb", "")).code(), 1085);
  EXPECT_EQ(ReadModelToDoc(testing::TempDir() + "missing.pb").code(), 1007);
}

TEST(RevisionTest, ARecordOfAModelFileIsReadAsAParserOfTheWholeReadsIt) {
  namespace pb = core::doc::mutation::pb;
  pb::MutationData text;
  text.set_type(pb::is);
  text.mutable_begin_index()->set_value(0);
  text.mutable_text()->set_value("Hello");
  pb::MutationData bold;
  bold.set_type(pb::mp);
  bold.mutable_begin_index()->set_value(1);
  bold.mutable_end_index()->set_value(4);
  bold.set_modify_type(pb::run);
  bold.set_modify_mode(pb::insert);
  bold.mutable_property()->mutable_run()->mutable_b()->mutable_val()->set_value(true);
  pb::MutationData untyped = bold;
  untyped.clear_type();
  const auto type = [](pb::Type value) { return Varint(1 << 3) + Varint(value); };
  // The type last, and a first type that a later one replaces, of either class of mutation.
  const std::string records[] = {
      type(pb::mp) + text.SerializeAsString(),
      untyped.SerializeAsString() + type(pb::mp),
      type(pb::ir) + bold.SerializeAsString(),
      type(pb::em) + bold.SerializeAsString(),
  };
  std::string command = Varint(1 << 3) + Varint(core::doc::command::pb::DocKeyframe);
  for (const std::string& record : records) command += Field(2, record);
  const std::string model = Field(1, command);

  api::doc::pb::Revision revision;
  ASSERT_TRUE(revision.ParseFromString(model));
  ErrorOr<core::doc::Document> expected = CmdsToDoc(revision);
  ASSERT_TRUE(expected.ok()) << expected.error;
  ErrorOr<core::doc::Document> document = ReadModelToDoc(WriteModel("records.pb", model));
  ASSERT_TRUE(document.ok()) << document.error;
  EXPECT_EQ(document->FullText(), u"Hello");
  EXPECT_EQ(DocToCmds(*document)->SerializeAsString(), DocToCmds(*expected)->SerializeAsString());
  EXPECT_NE(DocToCmds(*document)->SerializeAsString(),
            DocToCmds(*CmdsToDoc(Parse(R"({"commands": [{"mutations": [
                {"ty": "is", "bi": 0, "s": "Hello"}]}]})")))
                ->SerializeAsString());
}

}  // namespace
}  // namespace brevane::docs::converter::word
