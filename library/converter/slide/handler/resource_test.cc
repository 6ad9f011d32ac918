/*
 * Runs the export side of ResourceHandler on contexts built in memory and checks which local path
 * each reference resolves to. Export builds a context around a presentation, Process leaves a
 * resource collector in that context, and LocalOf asks the collector. A reference that resolves to
 * nothing comes back unchanged, so an expected value equal to its input means no match.
 */
#include "converter/slide/handler/resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/slide/presentation/presentation.h"
#include "collab/ooxml/io/base/collector.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::slide::handler {
namespace {

// Each pair is a resource id and its source. Every one becomes a picture resource, whatever its
// extension, so the .mp4 below is a picture to the model too.
std::shared_ptr<DocContext> Export(
    Opts opts, const std::vector<std::pair<std::string, std::string>>& sources) {
  opts.cmd_type = static_cast<int32_t>(CmdType::kExport);
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(std::move(opts)));
  auto presentation = std::make_shared<core::slide::Presentation>();
  for (const auto& [id, src] : sources) {
    core::slide::ImageResourceDescriptor descriptor;
    descriptor.mutable_src()->set_value(src);
    presentation->resource_map_manager()->AddResource(
        std::make_shared<core::slide::ImageResource>(id, descriptor));
  }
  ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = presentation;
  return ctx;
}

// Call it only after Process has succeeded, since the lookup expects the resource collector to be
// in the table already.
std::string LocalOf(DocContext& ctx, const std::string& reference) {
  const auto collector = std::static_pointer_cast<ooxml::ResourceCollector>(
      CollectorsOf(ctx).at(ooxml::CollectorType::kResource));
  return collector->GetLocalResource(reference);
}

TEST(SlideResourceHandlerTest, ExportFindsPicturesByTheirNameAfterThePattern) {
  Opts opts;
  opts.img_uri_pattern = "https://host/img";
  opts.att_uri_pattern = "https://host/att";
  opts.tmp_path = "/job";
  // For "a" the pattern and the query are dropped, leaving a.png, which is joined to /job. The
  // test creates no such file, so the path is answered without one.
  auto ctx = Export(opts, {{"a", "https://host/img/a.png?v=2"}, {"b", "/etc/passwd"}});
  ResourceHandler handler;
  ASSERT_TRUE(handler.Process(ctx).ok());
  EXPECT_EQ(LocalOf(*ctx, "a"), "/job/a.png");
  // A source outside the patterns names no file of the job.
  EXPECT_EQ(LocalOf(*ctx, "b"), "b");
}

TEST(SlideResourceHandlerTest, ExportPatternsNeedATemporaryFolder) {
  Opts opts;
  opts.img_uri_pattern = "https://host/img";
  opts.att_uri_pattern = "https://host/att";
  ResourceHandler handler;
  // The presentation has no resources, so the error comes from the options alone.
  const ErrorRef error = handler.Process(Export(opts, {}));
  EXPECT_EQ(error.code(), 1081);
  EXPECT_EQ(error->message, "tmp_path empty");
}

TEST(SlideResourceHandlerTest, ExportMappingFileAnswersByIdAndBySource) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  Opts opts;
  opts.res_path = (directory.path() / "res.json").text();
  // Two entries share the source a.png with different targets, and the expectations below hold the
  // first one to win.
  ASSERT_TRUE(WriteJsonToFile(opts.res_path, R"({"imageMappings": [
    {"from": "https://host/a.png", "to": "/job/a.png"},
    {"from": "https://host/a.png", "to": "/job/second.png"},
    {"from": "https://host/unused.png", "to": "/job/unused.png"}],
    "attachmentMappings": [
    {"from": "https://host/ignored", "extra": "https://host/v.mp4", "to": "/job/v.mp4"}]})"));
  auto ctx = Export(opts, {{"a", "https://host/a.png"}, {"v", "https://host/v.mp4"}});
  ResourceHandler handler;
  ASSERT_TRUE(handler.Process(ctx).ok());
  // The first two references are resource ids, the others are sources.
  const std::pair<std::string, std::string> cases[] = {
      {"a", "/job/a.png"},
      {"v", "/job/v.mp4"},
      // A mapped source that no resource of the model holds.
      {"https://host/unused.png", "/job/unused.png"},
      {"https://host/a.png", "/job/a.png"},
      // An attachment is mapped by its extra text, not by its source.
      {"https://host/ignored", "https://host/ignored"},
      {"https://host/other.png", "https://host/other.png"},
  };
  for (const auto& [reference, local] : cases) EXPECT_EQ(LocalOf(*ctx, reference), local);
}

}  // namespace
}  // namespace brevane::docs::converter::slide::handler
