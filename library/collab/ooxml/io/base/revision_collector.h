// The names under which an export writes the authors of tracked changes.
#pragma once

#include <string>
#include <utility>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/collector.h"

namespace brevane::docs::ooxml::exporter::doc {

// From the user id that a revision of the model names to the name to write instead. The exporter
// hands it to the revision observers as the package's AuthorTableExtra.
class RevisionCollector final : public BaseCollector {
 public:
  CollectorType Type() const override { return CollectorType::kRevision; }

  // The first name given for a user id stays.
  void Emplace(std::string user_id, std::string name) {
    authors_.try_emplace(std::move(user_id), std::move(name));
  }
  const StringMap<std::string>& authors() const { return authors_; }

 private:
  StringMap<std::string> authors_;
};

}  // namespace brevane::docs::ooxml::exporter::doc
