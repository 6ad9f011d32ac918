#pragma once

#include <memory>

#include "collab/core/doc/document/document.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// The first step of an export: rebuilds the document from the model file at `src_path` (JSON or
// bytes; unknown JSON members refused) and makes it the job's document. Fails with the reader's
// error, or with 1022 when a command of the file cannot be executed; the job's context is then
// left as it was.
class TemplateDocHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

  // Empties the document's text and the lists that it does not empty with it.
  static void ClearDocument(core::doc::Document& document);
};

}  // namespace brevane::docs::converter::word::handler
