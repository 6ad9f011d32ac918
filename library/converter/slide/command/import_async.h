#pragma once

#include <memory>

#include "bedrock/error/error.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::slide::command {

// The streamed import (command 1 with `async_switch` 1): reads `src_path` against the importer
// state that the job's dispatch prepared, whose event handler sends the slides in chunks as they
// are completed, `chunk_size` slides to a chunk (at least 1). Writes no model file and runs no
// filter. Needs `src_path`, `dst_path` and both URL patterns.
class AsyncSlideImportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::slide::command
