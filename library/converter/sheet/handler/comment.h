#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::handler {

// Carries a workbook's comment threads between the job and the service through the file that
// `comment_path` names; an empty path switches it off.
//
// After an import: when the file does not exist, the threads that the import collected are
// written there, as the bytes of a `Comments`, each comment under the id of its thread's group
// (nothing is written when there are none). When it exists, it is a JSON `CommentMaps` from group
// ids to numbers, and each listed group takes the decimal text of its number as its new id; an
// empty file changes nothing.
//
// Before an export: the file is a JSON `Anchors`, whose threads (each sorted by time, the first of
// an anchor kept) become the job's comment collector, unless the job has one.
class CommentHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

 private:
  ErrorRef ProcessImport(const std::shared_ptr<DocContext>& ctx);
  ErrorRef ProcessExport(const std::shared_ptr<DocContext>& ctx);
};

}  // namespace brevane::docs::converter::sheet::handler
