#pragma once

#include <memory>
#include <set>
#include <string>

#include "collab/core/base/docs/docs_meta.h"
#include "collab/ooxml/context/context.h"

namespace brevane::docs::ooxml {

namespace exporter {

class PartContext;

// A relationship to be written for the part being exported.
struct RelationshipData {
  std::string part_type;  // The relationship type.
  std::string id;         // "rId1"
  std::string src_id;     // What the model refers to: a resource id, a URL or a part reference.
  bool is_external = false;

  friend bool operator<(const RelationshipData& a, const RelationshipData& b) {
    return a.id < b.id;
  }
};

// One entry per id; the first one added stays.
using RelationshipSet = std::set<RelationshipData>;

}  // namespace exporter

// The context of mapping the messages of one part into its tree. The part's visitor sets the
// members.
struct ExportContext : Context {
  // The part being written and the relationships collected for it; both may be null.
  std::shared_ptr<exporter::PartContext> part_context;
  std::shared_ptr<exporter::RelationshipSet> relationships;
  core::DocsType docs_type = core::DocsType::kUnknown;
};

}  // namespace brevane::docs::ooxml
