/*
 * Builds a job for tests: the mutations are wrapped into a single DocInsertText command, executed
 * into a document and attached to a new context.
 */
#include "converter/word/testing/word_job.h"

#include <gtest/gtest.h>

#include <string>

#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/file.h"
#include "converter/word/base/revision.h"

namespace brevane::docs::converter::word::fixtures {

std::shared_ptr<DocContext> WordJob(std::string_view mutations, Opts opts) {
  auto revision = JsonToPb<api::doc::pb::Revision>(
      R"({"commands":[{"type":"DocInsertText","mutations":[)" + std::string(mutations) + "]}]}",
      false);
  EXPECT_TRUE(revision.ok()) << revision.error;
  // EXPECT_TRUE records a failure but does not stop, so an empty revision is used instead of
  // dereferencing a failed result.
  auto document = CmdsToDoc(revision.ok() ? *revision : api::doc::pb::Revision());
  EXPECT_TRUE(document.ok()) << document.error;
  auto ctx = std::make_shared<DocContext>(std::make_shared<Opts>(std::move(opts)));
  ctx->impexp_ctx = std::make_shared<ImportExportContext>();
  ctx->impexp_ctx->docs = document.ok() ? document.val : std::make_shared<core::doc::Document>();
  return ctx;
}

// The reference points into the job's document, so it must not outlive the job or a replacement of
// `docs`.
core::doc::Document& JobDocument(const std::shared_ptr<DocContext>& ctx) {
  return static_cast<core::doc::Document&>(*ctx->impexp_ctx->docs);
}

}  // namespace brevane::docs::converter::word::fixtures
