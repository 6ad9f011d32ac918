// The export filters that hand the caller's option files to the exporter.
#pragma once

#include <memory>
#include <string>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/base/collector.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// The user names of the `UidMaps` file at `path` for the authors of tracked changes, as the
// collector that an export takes them from; null for an empty path or file. A file that cannot be
// read or parsed fails with 1005 or 1001.
ErrorOr<std::shared_ptr<ooxml::BaseCollector>> ReadAuthorNames(const std::string& path);

// Registers the user names of `uid_path` (a UidMaps file) for the authors of tracked changes. An
// empty file registers nothing; one that cannot be read or parsed fails with 1005 or 1001.
class RevisionsHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::handler
