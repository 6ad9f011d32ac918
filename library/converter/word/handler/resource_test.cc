/*
 * Drives ResourceHandler through Process with hand-made options and a document whose pictures sit
 * in numbering bullets, so no package or text is needed. The import tests cover collecting and the
 * mapping file, and the export test covers an option error. Results are read from the job's
 * response, its `proceed` flag and the references left in the document.
 */
#include "converter/word/handler/resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "converter/base/file.h"
#include "converter/word/base/references.h"

namespace brevane::docs::converter::word::handler {
namespace {

// Two bullets showing the same web picture, and one an HTML import would not have.
constexpr const char* kNumbering = R"({"numPicBullet": {
  "1": {"pict": {"shape": [{"imagedata": [{"id": "https://host/a.png"}]}]}},
  "2": {"pict": {"shape": [{"imagedata": [{"id": "https://host/a.png"}]}]}},
  "3": {"pict": {"shape": [{"imagedata": [{"id": "https://host/b.png"}]}]}}}})";

// Takes the options by value and moves its copy into the job, so a test can change its own `opts`
// and build another job from it.
std::shared_ptr<DocContext> HtmlImport(Opts opts) {
  opts.cmd_type = static_cast<int32_t>(CmdType::kImport);
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(std::move(opts)));
  ctx->file_type = ImportFileType::kHtml;
  auto document = std::make_shared<core::doc::Document>();
  document->mutable_numberings() = *JsonToPb<model::CTNumbering>(kNumbering, false);
  ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = document;
  return ctx;
}

std::vector<std::string> Pictures(const DocContext& ctx) {
  auto references = ListDocumentReferences(
      static_cast<const core::doc::Document&>(*ctx.impexp_ctx->docs), ReferenceKind::kImage);
  // Sorted so that the expected lists do not depend on the order in which the bullets are visited.
  std::sort(references.begin(), references.end());
  return references;
}

TEST(ResourceHandlerTest, CollectingReportsEachPictureOnceAndEndsTheJob) {
  Opts opts;
  opts.html_res_switch = 1;
  auto ctx = HtmlImport(opts);
  ResourceHandler handler;
  EXPECT_FALSE(handler.Process(ctx));
  EXPECT_FALSE(ctx->proceed);
  ASSERT_NE(ctx->data, nullptr);
  // Three bullets give two mappings, because the filter passes over the second use of a.png. Media
  // type 1 marks a URL outside the package; one that starts with the package scheme would get 0.
  ASSERT_EQ(ctx->data->imagemappings_size(), 2);
  std::vector<std::string> from;
  for (const auto& mapping : ctx->data->imagemappings()) {
    from.push_back(mapping.from().value());
    EXPECT_EQ(mapping.mediatype().value(), 1);
  }
  std::sort(from.begin(), from.end());
  EXPECT_EQ(from, (std::vector<std::string>{"https://host/a.png", "https://host/b.png"}));

  // With the switch off, an HTML import takes none of the three routes and leaves the job
  // untouched. Reusing the handler works because Process makes a new filter on each call.
  opts.html_res_switch = 0;
  auto quiet = HtmlImport(opts);
  EXPECT_FALSE(handler.Process(quiet));
  EXPECT_TRUE(quiet->proceed);
  EXPECT_EQ(quiet->data, nullptr);
}

TEST(ResourceHandlerTest, MappingFileRewritesByTheFirstMappingOfAUrl) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  Opts opts;
  opts.res_path = (directory.path() / "res.json").text();
  ASSERT_TRUE(WriteJsonToFile(opts.res_path, R"({"imageMappings": [
    {"from": "https://host/a.png", "to": "https://store/1"},
    {"from": "https://host/a.png", "to": "https://store/2"},
    {"from": "https://host/b.png", "to": ""}]})"));
  auto ctx = HtmlImport(opts);
  ResourceHandler handler;
  EXPECT_FALSE(handler.Process(ctx));
  EXPECT_TRUE(ctx->proceed);
  // Both uses of a.png get the first target, store/1. The empty target of b.png gives an empty
  // answer, which leaves that reference as it was.
  EXPECT_EQ(Pictures(*ctx),
            (std::vector<std::string>{"https://host/b.png", "https://store/1", "https://store/1"}));

  opts.res_path = (directory.path() / "missing.json").text();
  // The mapping file is read before any reference changes, and its error becomes the result of the
  // job: 1005 for a file that is not there, 1001 for one with an unknown field.
  EXPECT_EQ(handler.Process(HtmlImport(opts)).code(), 1005);
  ASSERT_TRUE(WriteJsonToFile(opts.res_path, R"({"unknown": 1})"));
  EXPECT_EQ(handler.Process(HtmlImport(opts)).code(), 1001);
}

TEST(ResourceHandlerTest, ExportPatternsNeedATemporaryFolder) {
  Opts opts;
  opts.cmd_type = static_cast<int32_t>(CmdType::kExport);
  opts.img_uri_pattern = "https://host/img";
  opts.att_uri_pattern = "https://host/att";
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(opts));
  ResourceHandler handler;
  // The folder is checked before the document is looked up, so a job without any document still
  // gets this error.
  ErrorRef error = handler.Process(ctx);
  EXPECT_EQ(error.code(), 1081);
  EXPECT_EQ(error->message, "tmp_path empty");
  EXPECT_EQ(ctx->impexp_ctx, nullptr);
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
