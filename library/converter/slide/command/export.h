#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::slide::command {

// Export (command 2): rebuilds the presentation from the model file at `src_path`, protobuf bytes
// or JSON, and writes it as a package at `dst_path`, encrypted under `passwd` when that is set. A
// damaged model file answers the negative codes of the model-file reader; a failure leaves no
// package behind.
class SlideExportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::slide::command
