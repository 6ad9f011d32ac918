// The schema pool: the definitions of the schema texts, each built and bound to its message when a
// mapping first needs it, and kept for the rest of the process.
#pragma once

#include <google/protobuf/descriptor.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/rio/schema/schema_node.h"
#include "collab/ooxml/rio/types/types_pool.h"
#include "collab/ooxml/tree/tree_node.h"

namespace brevane::docs::ooxml::rio {

// Safe from any thread. Nodes, once returned, never change and live as long as the process.
class Pool {
 public:
  // The one pool of the process.
  static Pool& Get();

  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // The definition of the complex type that maps `descriptor`; null when no text describes it.
  const Node* TypeOf(const google::protobuf::Descriptor& descriptor);
  // The complex type or group of this name, bound to the message of the same name; null when there
  // is none or no message of its name.
  const Node* Type(std::string_view name);

  // What the texts say that the messages contradict (a member whose field is missing or of another
  // type), for the tests. Such a member is left out.
  std::vector<std::string> Faults();

 private:
  friend class Builder;

  // The parsed text of a definition; null when there is none. Under `mutex_`.
  const TreeNode* Definition(std::string_view name);
  const Node* TypeLocked(std::string_view name);

  std::mutex mutex_;
  StringMap<std::unique_ptr<Node>> types_;  // Null for a name that maps nothing.
  StringMap<TreeNodePtr> definitions_;
  TypesPool types_pool_;
  std::vector<std::string> faults_;
};

// The member of `type` that holds the key of a map, for MapByKeyHelper.
MapKey FindMapKey(const google::protobuf::Descriptor& type, std::string_view key_name);

}  // namespace brevane::docs::ooxml::rio
