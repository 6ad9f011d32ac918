/*
 * Runs the numbering filter once over a document with used, unused and broken references and
 * checks which definitions and references are left. The context and the test share one document,
 * so the outcome is read through the test's own pointer. Paragraph properties are set on the
 * paragraph marks at 1, 3, 5 and 7 and are found under the position after each: 2, 4, 6 and 8.
 */
#include "converter/word/handler/numbering.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::handler {
namespace {

// Instances 1 and 2 of abstract 0, 3 of abstract 1, 4 of abstract 2 and 5 of abstract 3; a
// paragraph uses 1, one names the missing 9, one names no level of 3; a list style names 4 without
// a level, and the defaults name 5.
constexpr const char* kRevision = R"({"commands":[{"type":"DocInsertText","mutations":[
  {"ty":"is","bi":0,"s":"a\rb\rc\rd\r"},
  {"ty":"mp","bi":1,"ei":2,"mt":"paragraph","pr":{"paragraph":{"numPr":{"ilvl":{"val":0},"numId":{"val":"1"}}}}},
  {"ty":"mp","bi":3,"ei":4,"mt":"paragraph","pr":{"paragraph":{"numPr":{"ilvl":{"val":0},"numId":{"val":"9"}}}}},
  {"ty":"mp","bi":5,"ei":6,"mt":"paragraph","pr":{"paragraph":{"numPr":{"numId":{"val":"3"}}}}},
  {"ty":"mp","bi":7,"ei":8,"mt":"paragraph","pr":{"paragraph":{"numPr":{"ilvl":{"val":0},"numId":{"val":"0"}}}}},
  {"ty":"ms","mt":"numbering","pr":{"numbering":{
    "abstractNum":{"0":{},"1":{},"2":{},"3":{},"7":{}},
    "num":{"1":{"numId":"1","abstractNumId":{"val":"0"}},"2":{"numId":"2","abstractNumId":{"val":"0"}},
           "3":{"numId":"3","abstractNumId":{"val":"1"}},"4":{"numId":"4","abstractNumId":{"val":"2"}},
           "5":{"numId":"5","abstractNumId":{"val":"3"}},"6":{"numId":"6","abstractNumId":{"val":"7"}}}}}},
  {"ty":"ms","mt":"styles","pr":{"styles":{
    "docDefaults":{"pPrDefault":{"pPr":{"numPr":{"numId":{"val":"5"}}}}},
    "style":{"List":{"type":"STStyleType_numbering","pPr":{"numPr":{"numId":{"val":"4"}}}}}}}}]}]})";

TEST(NumberingHandlerTest, PrunesWhatNothingNamesAndWhatNamesNothing) {
  auto revision = JsonToPb<api::doc::pb::Revision>(kRevision, false);
  ASSERT_TRUE(revision.ok()) << revision.error;
  auto document = CmdsToDoc(*revision);
  ASSERT_TRUE(document.ok()) << document.error;
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>());
  ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = document.val;
  EXPECT_FALSE(NumberingHandler().Process(ctx));

  const model::CTNumbering& numbering = document->numberings();
  std::vector<std::string> instances, abstracts;
  for (const auto& [key, value] : numbering.num()) instances.push_back(key);
  for (const auto& [key, value] : numbering.abstract_num()) abstracts.push_back(key);
  // Sorted so that the comparison does not depend on the order in which the maps are walked.
  std::sort(instances.begin(), instances.end());
  std::sort(abstracts.begin(), abstracts.end());
  // Nothing names instances 2 and 6, so they go; 3 and 4 stay although their references leave out
  // the level.
  EXPECT_EQ(instances, (std::vector<std::string>{"1", "3", "4", "5"}));
  // Abstract 0 outlives instance 2 because instance 1 still uses it, while 7 goes with 6, its only
  // instance.
  EXPECT_EQ(abstracts, (std::vector<std::string>{"0", "1", "2", "3"}));
  const auto& paragraphs = document->paragraphs();
  EXPECT_TRUE(paragraphs.Find(2)->has_num_pr());
  // This paragraph named the missing instance 9 and loses its numbering.
  EXPECT_FALSE(paragraphs.Find(4)->has_num_pr());
  EXPECT_TRUE(paragraphs.Find(6)->has_num_pr());
  // The id 0 is kept, though no instance has it.
  EXPECT_TRUE(paragraphs.Find(8)->has_num_pr());
  // The defaults name 5, which exists and is itself kept because they name it.
  EXPECT_TRUE(document->styles().doc_defaults().p_pr_default().p_pr().has_num_pr());
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
