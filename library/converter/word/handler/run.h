#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Splits the runs of the job's document at its comment ranges, bookmarks and revision ranges.
class RunHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::handler
