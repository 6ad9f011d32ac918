#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "bedrock/nio/device/device.h"
#include "collab/ooxml/io/importer/base/import_config.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/importer/base/sender.h"
#include "collab/ooxml/walker/walker.h"

namespace brevane::docs::ooxml::importer {

// Turns one input into commands and a few events for its listeners; it never touches a document.
// Register the listeners, then call Import once. Only Cancel may come from another thread.
class Importer : public ImportSubject {
 public:
  // An importer overrides the forms that it supports.
  virtual ErrorRef Import(const std::string& path, const ImportConfig& config) {
    return kImportNotSupportedError();
  }
  virtual ErrorRef Import(nio::Source source, const ImportConfig& config) {
    return kImportNotSupportedError();
  }

  // Makes a running or later Import fail with kImportCancelledError, or with that as the cause.
  virtual void Cancel() { cancel_flag_->store(true); }

  const CancelFlag& cancel_flag() const { return cancel_flag_; }

 private:
  const CancelFlag cancel_flag_ = std::make_shared<std::atomic<bool>>(false);
};

// Whether the words of a CSS at-rule begin with `conditions`, compared exactly.
inline bool AtRuleConditionMatch(std::span<const std::string> conditions,
                                 std::span<const std::string_view> words) {
  return words.size() >= conditions.size() &&
         std::ranges::equal(conditions, words.first(conditions.size()));
}

}  // namespace brevane::docs::ooxml::importer
