#pragma once

#include <memory>

#include "bedrock/error/error_or.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::slide::command {

// Import (command 1): reads `src_path` (.pptx, an encrypted .pptx or a legacy .ppt) into a new
// presentation and writes it to `dst_path` as a model file, JSON for `out_type` 1 and bytes for 2.
// A failure writes nothing.
class SlideImportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::slide::command
