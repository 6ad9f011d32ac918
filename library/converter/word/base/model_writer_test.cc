#include "converter/word/base/model_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word {
namespace {

api::doc::pb::Revision Parse(const char* json) {
  return *JsonToPb<api::doc::pb::Revision>(json, false);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ModelWriterTest, AModelFileWrittenInBatchesHoldsTheWholeRevision) {
  // Runs of alternate properties over one letter each: many batches of mutations in one list.
  // Paragraphs, empty or styled, on some of the letters, and sections whose references are a map.
  // A text long enough that the file spans several blocks of the writer's buffer.
  std::string json = R"({"commands": [{"type": "DocKeyframe", "mutations": [)";
  json += R"({"ty": "is", "bi": 0, "s": ")" + std::string(600'000, 'x') + R"("})";
  for (int i = 0; i < 9'000; ++i) {
    json += Format(R"(,{{"ty": "mp", "bi": {}, "ei": {}, "mt": "run", "mm": "insert", "pr": )"
                   R"({{"run": {}}}}})",
                   i, i + 1, i % 2 ? R"({"b": {"val": true}})" : "{}");
    if (i % 7 == 0) {
      json += Format(R"(,{{"ty": "mp", "bi": {}, "ei": {}, "mt": "paragraph", "pr": )"
                     R"({{"paragraph": {}}}}})",
                     i, i + 1, i % 3 ? R"({"pStyle": {"val": "Heading1"}})" : "{}");
    }
    if (i % 1'000 == 999) {
      json += Format(R"(,{{"ty": "mp", "bi": {}, "ei": {}, "mt": "section", "pr": {{"section": )"
                     R"({{"headerReference": {{"first": {{"id": "rId2"}}, "default": )"
                     R"({{"id": "rId1"}}}}}}}}}})",
                     i, i + 1);
    }
  }
  json += "]}]}";
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "long");
    const auto make = [&] {
      return empty ? MakeOKWithShared(std::make_shared<core::doc::Document>())
                   : CmdsToDoc(Parse(json.c_str()));
    };
    ErrorOr<core::doc::Document> document = make();
    ASSERT_TRUE(document.ok()) << document.error;
    ErrorOr<api::doc::pb::Revision> revision = DocToCmds(*document);
    ErrorOr<std::vector<char>> expected = PbToBytes(*revision);
    ASSERT_TRUE(expected.ok());
    const std::string path = testing::TempDir() + "written.pb";
    ASSERT_FALSE(WriteModelBytes(std::move(*document), path));
    EXPECT_EQ(ReadFile(path), std::string(expected->begin(), expected->end()));
    // The JSON form, written as it is made, holds the same as the whole revision's JSON.
    ErrorOr<std::string> expected_json = PbToJson(*revision, false, false);
    ASSERT_TRUE(expected_json.ok());
    document = make();
    ASSERT_FALSE(WriteModelJson(std::move(*document), path));
    EXPECT_EQ(ReadFile(path), *expected_json);
  }
  EXPECT_EQ(WriteModelBytes(core::doc::Document(), testing::TempDir() + "no/such/folder.pb").code(),
            1008);
  EXPECT_EQ(
      WriteModelJson(core::doc::Document(), testing::TempDir() + "no/such/folder.json").code(),
      1009);
}

}  // namespace
}  // namespace brevane::docs::converter::word
