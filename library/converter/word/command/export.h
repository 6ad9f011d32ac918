#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// Export (command 2): the pre-filters rebuild the document from the model file at `src_path` and
// repair it; then it is written as a package at `dst_path`, encrypted under `passwd` when that is
// set. A failure leaves no package behind and keeps an earlier file at `dst_path`.
class WordExportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::command
