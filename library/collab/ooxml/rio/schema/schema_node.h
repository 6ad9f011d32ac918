// The schema nodes that the mapping walks: one for each construct of a schema text, bound to the
// fields of the message that its definition maps (docs/mapping.md).
#pragma once

#include <google/protobuf/descriptor.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/rio/hooks/observer_hooks.h"
#include "collab/ooxml/rio/types/field_slot.h"
#include "collab/ooxml/rio/types/msg_helpers.h"
#include "collab/ooxml/rio/types/str_helpers.h"

namespace brevane::docs::ooxml::rio {

// Stands for an unbounded maxOccurs in the schema texts.
inline constexpr int32_t kUnbounded = 987654321;
// The field of the text of simple content.
inline constexpr std::string_view kCharacterDataString = "character_data";

enum class NodeKind : uint8_t {
  kAttribute,
  kElementStr,  // An element whose text is one value.
  kElementMsg,  // An element whose content is one sub-message.
  kGroup,       // A group: inline, or with a message of its own when referenced with other bounds.
  kSequence,
  kChoice,
  kAll,
  kAny,
  kComplexType,  // A definition, or the base part of a type that extends it.
  kSimpleContent,
  kComplexContent,
};

// The name of the kind, for dumps: "ElementMsg".
std::string_view KindName(NodeKind kind);

struct Node;

// The definition that maps the content of an element or of a group with its own message. Found by
// name when first walked, so that a process binds only the types that its documents use.
class TypeLink {
 public:
  TypeLink() = default;
  explicit TypeLink(std::string name) : name_(std::move(name)) {}
  TypeLink(TypeLink&& other) noexcept
      : name_(std::move(other.name_)),
        node_(other.node_.load()),
        resolved_(other.resolved_.load()) {}
  TypeLink& operator=(TypeLink&& other) noexcept {
    name_ = std::move(other.name_);
    node_ = other.node_.load();
    resolved_ = other.resolved_.load();
    return *this;
  }

  const std::string& name() const { return name_; }
  // Null when the name maps no message. Safe from any thread.
  const Node* Get() const {
    if (resolved_.load(std::memory_order_acquire)) return node_.load(std::memory_order_relaxed);
    return Resolve();
  }

 private:
  const Node* Resolve() const;

  std::string name_;
  mutable std::atomic<const Node*> node_{nullptr};
  mutable std::atomic<bool> resolved_{false};
};

// What a definition has learnt of the hooks that the walk of one element's content reaches: its
// own, those of the types it extends and of the groups with a message of their own that it holds,
// but none of the elements inside. Holds for one generation of the hooks (HooksGeneration); safe
// from any thread.
class HookReach {
 public:
  HookReach() = default;
  HookReach(HookReach&& other) noexcept : state_(other.state_.load()) {}
  HookReach& operator=(HookReach&& other) noexcept {
    state_ = other.state_.load();
    return *this;
  }

  // The answer learnt for `generation`, if any.
  std::optional<bool> Known(uint64_t generation) const {
    const uint64_t state = state_.load(std::memory_order_acquire);
    if (state >> 1 != generation + 1) return std::nullopt;
    return (state & 1) != 0;
  }
  void Learn(uint64_t generation, bool reaches) const {
    state_.store((generation + 1) << 1 | (reaches ? 1 : 0), std::memory_order_release);
  }

 private:
  mutable std::atomic<uint64_t> state_{0};  // The generation plus 1, doubled, plus the answer.
};

// The qualified name of a node for one prefix: "w:p" for "w". Made on first use, and kept for the
// first prefix asked, which is nearly always the only one; safe from any thread.
class QualifiedNameCache {
 public:
  QualifiedNameCache() = default;
  QualifiedNameCache(QualifiedNameCache&& other) noexcept
      : entry_(other.entry_.exchange(nullptr)) {}
  QualifiedNameCache& operator=(QualifiedNameCache&& other) noexcept {
    delete entry_.exchange(other.entry_.exchange(nullptr));
    return *this;
  }
  ~QualifiedNameCache() { delete entry_.load(); }

  // `prefix`, a colon and `local`: the kept name, valid for the life of the cache, or null when
  // another prefix was kept.
  const std::string* Get(std::string_view prefix, std::string_view local) const {
    if (const Entry* entry = entry_.load(std::memory_order_acquire)) [[likely]] {
      return entry->prefix == prefix ? &entry->name : nullptr;
    }
    return Make(prefix, local);
  }

 private:
  struct Entry {
    std::string prefix;
    std::string name;
  };

  const std::string* Make(std::string_view prefix, std::string_view local) const {
    auto made = std::make_unique<Entry>();
    made->prefix = prefix;
    made->name.append(prefix).append(1, ':').append(local);
    Entry* expected = nullptr;
    if (entry_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) {
      return &made.release()->name;
    }
    return expected->prefix == prefix ? &expected->name : nullptr;
  }

  mutable std::atomic<Entry*> entry_{nullptr};
};

// The nodes that the export walk visits for the children of a node, in order, and where the node's
// message keeps their fields. Which nodes those are is the walk's to decide.
struct ExportRow {
  explicit ExportRow(std::vector<const Node*> visited)
      : nodes(std::move(visited)), slots(nodes.size()) {}

  std::vector<const Node*> nodes;
  SlotRow slots;  // Entry i for nodes[i].
};

// Read-only once built, and shared by every mapping of the process.
struct Node {
  explicit Node(NodeKind kind) : kind(kind) {}
  Node(Node&&) = default;
  Node& operator=(Node&&) = default;

  bool is_particle() const { return kind >= NodeKind::kElementStr && kind <= NodeKind::kAny; }
  bool is_element() const { return kind == NodeKind::kElementStr || kind == NodeKind::kElementMsg; }
  // Whether the node reads and writes one field of its message.
  bool is_field() const { return field != nullptr; }

  // An indented line for the node and, down to the field nodes, for its children.
  std::string DebugString(int indent = 0) const;

  // The row of the nodes that the export walk visits for the children. Those of a choice are its
  // children. Elsewhere a child that writes just what its own children write, one after the other
  // (a sequence, `all` or group without a message of its own, written once, none of whose
  // children can fail), stands for the nodes visited for its own, which spares the walk a level
  // of dispatch where the schema nests groups and sequences. Made on first use.
  const ExportRow& VisitedRow() const {
    if (const ExportRow* row = export_row.Made()) [[likely]] {
      return *row;
    }
    return MakeVisitedRow();
  }

  NodeKind kind;
  bool qualified = false;    // The XML name carries the prefix of `ns_id`.
  bool has_default = false;  // Of an attribute: `default_value` stands for a missing one.
  // Of an attribute: `absent_value` is written where the message lacks the field, which the model
  // reads otherwise than the package reads a missing attribute (`default_value`).
  bool writes_absent = false;
  int32_t ns_id = 0;
  int32_t min_occurs = 1;
  int32_t max_occurs = 1;
  int32_t any_namespace = -1;  // Of a wildcard: -1 any element, -2 any prefixed one, else an id.

  // Of a field node: the field that export reads and the one that import fills. The export walk
  // asks most of all whether a message holds `field`, so the members it reads first come first.
  const google::protobuf::FieldDescriptor* field = nullptr;
  FieldSlot slot;  // Answers that question.
  const google::protobuf::FieldDescriptor* import_field = nullptr;
  const StrHelper* str = nullptr;  // Attributes, simple elements, simple content.
  const MsgHelper* msg = nullptr;  // Message elements and groups with their own message.

  std::string name;  // The XML local name, or the name of a definition.
  std::string default_value;
  std::string absent_value;
  QualifiedNameCache qualified_name;  // Of a qualified attribute or element.

  // Of a definition: its message and the hooks of its type.
  const google::protobuf::Descriptor* descriptor = nullptr;
  const HookSlots* hooks = nullptr;
  HookReach hook_reach;

  TypeLink content;            // Of a message element or a group with its own message.
  std::unique_ptr<Node> base;  // Of complex content: the base type, bound to this message.
  std::vector<Node> children;
  // What the export walk visits for the children (VisitedRow).
  LazyRow<ExportRow> export_row;

  // Of `all`: for each child, the child whose count it shares (the first of its field), and the
  // children by local name.
  std::vector<uint32_t> count_slots;
  StringMap<std::vector<uint32_t>> children_by_name;

 private:
  const ExportRow& MakeVisitedRow() const;
};

}  // namespace brevane::docs::ooxml::rio
