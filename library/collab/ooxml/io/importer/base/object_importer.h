// The importers of inputs that are one file rather than a package: HTML, Markdown, plain text and
// CSV. They read a source; reading a path opens it and reads that.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "collab/ooxml/io/importer/base/importer.h"

namespace brevane::docs::ooxml::importer {

class ObjectImporter : public Importer {
 protected:
  // Runs `import` between the start event and the end event, or the failed event carrying its
  // error, so that the listener sees every import begin and end.
  ErrorRef ImportBetweenEvents(const std::function<ErrorRef()>& import) {
    Notify(std::make_shared<core::ImportEvent>(core::ImportEvent{core::ImportEventType::kStart}));
    ErrorRef result = import();
    if (result.ok()) {
      Notify(std::make_shared<core::ImportEvent>(core::ImportEvent{core::ImportEventType::kEnd}));
    } else {
      Notify(std::make_shared<core::ImportEvent>(
          core::ImportEvent{core::ImportEventType::kFailed, result.Clone()}));
    }
    return result;
  }
};

}  // namespace brevane::docs::ooxml::importer
