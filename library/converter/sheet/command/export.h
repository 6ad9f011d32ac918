#pragma once

#include <memory>

#include "bedrock/error/error.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::command {

// Export (command 2): rebuilds the workbook of the model file at `src_path` (JSON or bytes), gives
// the sheets the visibility and tab colours that the file's sheet infos hold for them, lets the
// pre-filters adjust it and writes it to `dst_path` as an .xlsx, encrypted under `passwd` when it
// is set. Nothing is written to `dst_path` before the package.
class SheetExportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::sheet::command
