/*
 * Builds documents with complete field marks from JSON revisions, runs a filter on them and
 * compares the whole text. In that text U+0013 opens a field, U+0014 separates its code from its
 * result and U+0015 closes it. Each mark also has an `mp` mutation at its own position, so editing
 * a string means recounting the ranges after the edit. The filters change the document in place,
 * and the tests keep a pointer to it to read the outcome.
 */
#include "converter/word/handler/field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::handler {
namespace {

// An attachment field nested in a hyperlink, then a page number.
constexpr const char* kRevision = R"({"commands":[{"type":"DocInsertText","mutations":[
  {"ty":"is","bi":0,"s":"\u0013HYPERLINK \"https://a\" \u0014\u0013ATTACHMENT abc\u0014file\u0015\u0015\u0013PAGE\u00141\u0015\r"},
  {"ty":"mp","bi":0,"ei":1,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_begin"}}},
  {"ty":"mp","bi":23,"ei":24,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_separate"}}},
  {"ty":"mp","bi":24,"ei":25,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_begin"}}},
  {"ty":"mp","bi":39,"ei":40,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_separate"}}},
  {"ty":"mp","bi":44,"ei":45,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_end"}}},
  {"ty":"mp","bi":45,"ei":46,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_end"}}},
  {"ty":"mp","bi":46,"ei":47,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_begin"}}},
  {"ty":"mp","bi":51,"ei":52,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_separate"}}},
  {"ty":"mp","bi":53,"ei":54,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_end"}}}]}]})";

TEST(FieldHandlerTest, ExtendedFieldsBecomeTheirResultText) {
  // The value 1 turns the filter on; 0 must leave the text untouched.
  for (int switch_value : {0, 1}) {
    auto revision = JsonToPb<api::doc::pb::Revision>(kRevision, false);
    ASSERT_TRUE(revision.ok()) << revision.error;
    Opts opts;
    opts.clear_extend_field_switch = switch_value;
    auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(opts));
    ctx->impexp_ctx = std::make_shared<ImportExportContext>();
    // Built anew in each pass, since the filter edits the document that the context shares.
    auto document = CmdsToDoc(*revision).val;
    ctx->impexp_ctx->docs = document;
    std::u16string before = document->FullText();
    EXPECT_FALSE(FieldHandler().Process(ctx));
    if (switch_value == 0) {
      EXPECT_EQ(document->FullText(), before);
    } else {
      // The attachment, 21 characters from 24 to 44, shrinks to its result `file`, while the link
      // around it keeps its own marks and the page number stays a field.
      EXPECT_EQ(document->FullText(),
                u"\u0013HYPERLINK \"https://a\" \u0014file\u0015\u0013PAGE\u00141\u0015\r");
    }
  }
}

// The three links differ in the word after their address: zuSheetIframe, audio and normalLink. The
// first field covers 0 to 40, the second 41 to 72 and the third 73 to 109.
TEST(ZuSheetIfFrameHandlerTest, EmbeddedSheetsAudioAndLocationsBecomeText) {
  auto revision = JsonToPb<api::doc::pb::Revision>(
      R"({"commands":[{"type":"DocInsertText","mutations":[{"ty":"is","bi":0,"s":"\u0013HYPERLINK http://x zuSheetIframe \u0014sheet\u0015\u0013HYPERLINK http://y audio \u0014clip\u0015\u0013HYPERLINK http://z normalLink \u0014link\u0015\r"},
  {"ty":"mp","bi":0,"ei":1,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_begin"}}},
  {"ty":"mp","bi":34,"ei":35,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_separate"}}},
  {"ty":"mp","bi":40,"ei":41,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_end"}}},
  {"ty":"mp","bi":41,"ei":42,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_begin"}}},
  {"ty":"mp","bi":67,"ei":68,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_separate"}}},
  {"ty":"mp","bi":72,"ei":73,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_end"}}},
  {"ty":"mp","bi":73,"ei":74,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_begin"}}},
  {"ty":"mp","bi":104,"ei":105,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_separate"}}},
  {"ty":"mp","bi":109,"ei":110,"mt":"field","pr":{"field":{"fldCharType":"STFldCharType_end"}}}]}]})",
      false);
  ASSERT_TRUE(revision.ok()) << revision.error;
  // Default options are enough, as this filter reads none.
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>());
  ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  auto document = CmdsToDoc(*revision).val;
  ctx->impexp_ctx->docs = document;
  EXPECT_FALSE(ZuSheetIfFrameHandler().Process(ctx));
  // The first two fields are replaced whole, so their results `sheet` and `clip` go too; the plain
  // link keeps its code, marks and result.
  EXPECT_EQ(document->FullText(),
            u"表格【当前内容不支持导出】\u0013HYPERLINK http://z normalLink \u0014link\u0015\r");
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
