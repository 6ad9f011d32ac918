#pragma once

#include <memory>
#include <string>

#include "bedrock/error/error_or.h"
#include "collab/api/doc/pb/model.pb.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// Import (command 1): reads `src_path` into a new document, lets the post-filters adjust it, and
// writes it to `dst_path` as a model file of one command, JSON for `out_type` 1 and bytes for 2.
// A failure writes nothing; a resource handler that reports the document's resources instead ends
// the job with success and no model file.
class WordImportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::command
