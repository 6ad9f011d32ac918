#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Before an export: deletes each place-holder character that stands for an object its list does
// not hold (a drawing without its picture included), since the exporter writes such objects from
// their entries. Breaks, paragraph ends and story ends are never deleted.
class PlaceholderHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

// Before an export: removes the header and footer references of each section that name a
// sub-story the document does not have, or one without content.
class HdrFtrHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::handler
