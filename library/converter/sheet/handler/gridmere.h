#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::handler {

// Before an export: links of kind worksheet in rich-text runs of grid sheets whose URL names a
// Gridmere sheet ("gq_" and its id) lose that prefix, so that they name a sheet the file has.
// Only the links change; the runs keep their texts and the cell keeps its other runs. Never fails.
class GridMereHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::sheet::handler
