#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::handler {

// Before an import: hands the importing user's id (`uid`) to the importer, as a user-info collector
// in the job's collectors; one that is there already stays. Does nothing when `uid` is empty.
class UserInfoHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::sheet::handler
