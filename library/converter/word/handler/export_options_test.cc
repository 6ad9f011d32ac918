/*
 * Checks what the names filter leaves in the job, or which code it returns, for a filled, an
 * empty, a malformed and a missing user file.
 */
#include "converter/word/handler/export_options.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/ooxml/io/base/revision_collector.h"
#include "converter/base/file.h"

namespace brevane::docs::converter::word::handler {
namespace {

TEST(RevisionsHandlerTest, RegistersTheNamesOfTheUserFile) {
  nio::TemporaryDirectory directory = nio::TemporaryDirectory::Create().Take();
  // Every call writes the same uids.json, so a job must be processed before the next one is made.
  auto job = [&](std::string_view content) {
    Opts opts;
    opts.uid_path = (directory.path() / "uids.json").text();
    EXPECT_TRUE(WriteJsonToFile(opts.uid_path, content));
    return std::make_shared<DocContext>(std::make_shared<Opts>(opts));
  };
  auto ctx = job(R"({"uidMaps": {"u1": "Ann"}})");
  ASSERT_FALSE(RevisionsHandler().Process(ctx));
  auto collector = ooxml::FindCollector<ooxml::exporter::doc::RevisionCollector>(
      ctx->impexp_ctx->collectors, ooxml::CollectorType::kRevision);
  ASSERT_NE(collector, nullptr);
  EXPECT_EQ(collector->authors().at("u1"), "Ann");

  auto empty = job("");
  EXPECT_FALSE(RevisionsHandler().Process(empty));
  // An empty file gives no collector, so the context that would hold it is not even created.
  EXPECT_EQ(empty->impexp_ctx, nullptr);
  // A key that the message does not know makes the whole file fail to parse.
  EXPECT_EQ(RevisionsHandler().Process(job(R"({"uidMaps": {}, "more": 1})")).code(), 1001);
  Opts missing;
  missing.uid_path = (directory.path() / "missing.json").text();
  EXPECT_EQ(RevisionsHandler()
                .Process(std::make_shared<DocContext>(std::make_shared<Opts>(missing)))
                .code(),
            1005);
}

}  // namespace
}  // namespace brevane::docs::converter::word::handler
