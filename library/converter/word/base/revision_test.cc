#include "converter/word/base/revision.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/base/file.h"

namespace brevane::docs::converter::word {
namespace {

api::doc::pb::Revision Parse(const char* json) {
  return *JsonToPb<api::doc::pb::Revision>(json, false);
}

TEST(RevisionTest, CommandsBuildTheDocumentAndOneCommandRebuildsIt) {
  ErrorOr<core::doc::Document> document = CmdsToDoc(Parse(R"({"commands": [
    {"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 0, "s": "Hello"}]},
    {"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 5, "s": " world"}]}]})"));
  ASSERT_TRUE(document.ok()) << document.error;
  EXPECT_EQ(document->FullText(), u"Hello world");

  ErrorOr<api::doc::pb::Revision> revision = DocToCmds(*document);
  ASSERT_TRUE(revision.ok());
  EXPECT_EQ(revision->commands_size(), 1);
  ErrorOr<core::doc::Document> again = CmdsToDoc(*revision);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again->FullText(), u"Hello world");
  EXPECT_EQ(DocToCmds(*again)->SerializeAsString(), revision->SerializeAsString());

  EXPECT_EQ(DocToCmds(core::doc::Document())->commands_size(), 1);
  EXPECT_EQ(CmdsToDoc(Parse("{}"))->length(), 0);
}

TEST(RevisionTest, ACommandThatCannotBeExecutedFailsTheWhole) {
  ErrorOr<core::doc::Document> document = CmdsToDoc(Parse(R"({"commands": [
    {"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 0, "s": "Hello"}]},
    {"type": "DocInsertText", "mutations": [{"ty": "is", "bi": 99, "s": "lost"}]}]})"));
  EXPECT_EQ(document.code(), 1022);
  EXPECT_EQ(document.error->message, "command 1 cannot be executed");
  EXPECT_NE(document.error->cause.code(), 0);
}

}  // namespace
}  // namespace brevane::docs::converter::word
