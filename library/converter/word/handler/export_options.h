// The export filters that hand the caller's option files to the exporter.
#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Registers the user names of `uid_path` (a UidMaps file) for the authors of tracked changes. An
// empty file registers nothing; one that cannot be read or parsed fails with 1005 or 1001.
class RevisionsHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::handler
