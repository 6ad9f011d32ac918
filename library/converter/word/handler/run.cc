/*
 * Hands the job's document to SplitRuns, which works on it in place; a job without a document
 * passes through as a success.
 */
#include "converter/word/handler/run.h"

#include "collab/core/doc/document/document.h"
#include "collab/core/doc/document/split_runs.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {

ErrorRef RunHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  if (core::doc::Document* document = DocumentOf(*ctx)) core::doc::SplitRuns(*document);
  return {};
}

}  // namespace brevane::docs::converter::word::handler
