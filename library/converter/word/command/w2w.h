#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::command {

// w2w (command 4): the package at `src_path` through the model and back to `dst_path`, with its
// pictures and attachments pointed at the local copies of the document's resources, and none of
// the export filters. 1030 when the source cannot be imported.
class W2WConverter final : public DocConverter {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::command
