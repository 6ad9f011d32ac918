#pragma once

#include <memory>

#include "bedrock/error/error.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::command {

// Import (command 1): reads `src_path` (an .xlsx, also a password-protected one, a legacy .xls or
// a CSV file) into a new workbook, lets the filters run around it, and writes the workbook to
// `dst_path` as a model file, JSON for `out_type` 1 and bytes for 2. A failure writes nothing; a
// handler that ends the job early leaves no model file and answers success.
class SheetImportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::sheet::command
