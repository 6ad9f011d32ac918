#include "converter/inner_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/presentation/importer/collectors.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"
#include "converter/base/context.h"
#include "converter/base/import_event_handler.h"

namespace brevane::docs::converter {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A streamed job's context owns its import state, which owns the handler that answers the stream
// and points back at the context. When the job lets go of its context, all of it must be freed,
// however the job ended: a long-lived host would otherwise keep every document it streamed.
TEST(StreamedImportTest, AJobFreesItsContextWhenItEnds) {
  const nio::TemporaryDirectory dir = nio::TemporaryDirectory::Create().Take();
  namespace sheet = ooxml::importer::sheet::testing;
  const struct {
    const char* name;
    int32_t docs_type;
    const char* extension;
    Files files;  // None: the source is missing and the job fails.
  } cases[] = {
      {"deck", 4, "pptx", ooxml::importer::slide::testing::Deck(3)},
      {"workbook", 1, "xlsx",
       sheet::SheetImportTest::PackageFiles(
           {.sheets = {{.name = "One",
                        .content = "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>"
                                   "</c></row></sheetData>"},
                       {.name = "Two"}}})},
      {"missing deck", 4, "pptx", {}},
  };
  for (const auto& job : cases) {
    SCOPED_TRACE(job.name);
    auto opts = std::make_shared<Opts>();
    opts->docs_type = job.docs_type;
    opts->cmd_type = 1;
    opts->out_type = 1;
    opts->async_switch = 1;
    opts->chunk_size = 2;
    opts->src_path = (dir.path() / (std::string(job.name) + "." + job.extension)).text();
    if (!job.files.empty()) nio::zip::testing::WriteZipPackage(opts->src_path, job.files);
    opts->dst_path = (dir.path() / job.name).text();
    opts->tmp_path = (dir.path() / "tmp").text();
    opts->img_uri_pattern = "https://store/img";
    opts->att_uri_pattern = "https://store/att";

    auto ctx = std::make_shared<DocContext>(opts);
    static_cast<void>(ImportExport(ctx, OutWay::kStreamed));
    ASSERT_NE(ctx->impexp_ctx, nullptr);
    const std::weak_ptr<void> state = ctx->impexp_ctx->state;
    ASSERT_FALSE(state.expired());
    const std::weak_ptr<DocContext> context = ctx;
    ctx.reset();
    EXPECT_TRUE(context.expired());
    EXPECT_TRUE(state.expired());
  }
}

// The slides whose completion the import never signalled go out once it has ended, before the
// job's files are finished. A chunk of them that cannot be built leaves the stream without its end,
// so the job fails: its failure is what the handler hands back, rather than a frame in mid-stream
// after which the stream ends with no frame at all.
TEST(StreamedImportTest, ASlideThatCannotBeSentOnceTheImportHasEndedFailsTheJob) {
  const nio::TemporaryDirectory dir = nio::TemporaryDirectory::Create().Take();
  auto opts = std::make_shared<Opts>();
  opts->docs_type = 4;
  opts->cmd_type = 1;
  opts->out_type = 1;
  opts->async_switch = 1;
  opts->src_path = (dir.path() / "in.pptx").text();
  nio::zip::testing::WriteZipPackage(opts->src_path, ooxml::importer::slide::testing::Deck(1));
  opts->tmp_path = (dir.path() / "tmp").text();
  opts->img_uri_pattern = "https://store/img";
  opts->att_uri_pattern = "https://store/att";
  const auto ctx = std::make_shared<DocContext>(opts);
  const std::shared_ptr<ImportEventHandler> handler =
      InitImportHandler(ctx, nullptr, OutWay::kStreamed);
  ASSERT_NE(handler, nullptr);
  // The slide list names two slides, which the presentation does not hold.
  CollectorsOf(*ctx)[ooxml::CollectorType::kSlideCount] =
      std::make_shared<ooxml::slide::SlideCountCollector>(2);
  const ErrorRef failed = handler->FinishStream();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed.code(), pb::kSlideChunkPageEmptyError);
}

}  // namespace
}  // namespace brevane::docs::converter
