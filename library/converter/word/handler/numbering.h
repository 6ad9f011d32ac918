#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Before an export: erases the numbering instances that no paragraph, style or the document's
// default paragraph properties name, with the abstract definitions that only they used, and takes
// the numbering off paragraphs and defaults that name an instance that does not exist. A reference
// counts whether or not it names a level, as list styles usually leave the level out.
class NumberingHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::handler
