#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/ooxml/rio/schema/walk.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::Message;

constexpr ResultType kDone = ResultType::kSuccess;
constexpr ResultType kNothing = ResultType::kNone;
constexpr ResultType kFailed = ResultType::kFailure;

ResultType Or(ResultType a, ResultType b) { return std::max(a, b); }

// Whether `type` is the message of an element group: its fields are children of the element that
// holds it, not an element of their own.
bool IsElementGroup(const google::protobuf::Descriptor& type) {
  return type.name().starts_with("EG");
}

// Takes what a later walk of an element's children read into `later` into `message`. An element
// that both hold is the one that `later` read, whole: a repeated element counts with its last
// occurrence, as a walk that takes both keeps it, and is never blended attribute by attribute
// with the first. Lists and maps grow, as they would in one walk; the fields of an element group
// are taken one by one the same way.
void TakeLater(Message& message, Message& later) {
  const google::protobuf::Reflection& reflection = *message.GetReflection();
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  reflection.ListFields(later, &fields);
  for (const google::protobuf::FieldDescriptor* field : fields) {
    if (field->is_repeated() ||
        field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
      continue;
    }
    if (IsElementGroup(*field->message_type()) && reflection.HasField(message, field)) {
      TakeLater(*reflection.MutableMessage(&message, field),
                *reflection.MutableMessage(&later, field));
      reflection.ClearField(&later, field);
    } else {
      reflection.SetAllocatedMessage(&message, reflection.ReleaseMessage(&later, field), field);
    }
  }
  // What is left: lists, maps and plain values, which the later walk's replace the earlier.
  message.MergeFrom(later);
}

// One import: the walk of one definition over one tree, with the context it reports to.
class ImportWalk {
 public:
  explicit ImportWalk(const std::shared_ptr<ImportContext>& context) : context_(context) {}

  ResultType Type(const Node& type, TreeNodePtr& element, Message& message, size_t& next);
  // Type over all of the element's children from `next` on; "[waste]" on each child that no walk
  // takes where `report_waste`.
  ResultType Whole(const Node& type, TreeNodePtr& element, Message& message, size_t& next,
                   bool report_waste);

 private:
  ResultType Children(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType Import(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType Occurrences(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType One(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType Element(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType ElementContent(const Node& node, TreeNodePtr& element, Message& message);
  ResultType Group(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType Choice(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType All(const Node& node, TreeNodePtr& parent, Message& message, size_t& next);
  ResultType Any(const Node& node, const TreeNodePtr& parent, size_t& next);
  ResultType Attribute(const Node& node, TreeNodePtr& element, Message& message);
  ResultType SimpleContent(const Node& node, TreeNodePtr& element, Message& message, size_t& next);

  // Whether there is a child at `next` with the local name of the element particle `node`.
  static bool NamesNext(const Node& node, const TreeNode& parent, size_t next) {
    return next < parent.children.size() &&
           SplitNamespace(parent.children[next]->name).second == node.name;
  }
  // Whether `prefix` ("" for none) stands for the namespace `ns_id` here.
  bool IsBound(std::string_view prefix, int32_t ns_id) const {
    const std::vector<std::string>& prefixes = context_->prefix_lists()[ns_id];
    return std::ranges::find(prefixes, prefix) != prefixes.end();
  }
  void Count(int32_t ns_id) { ++context_->namespace_counters[ns_id]; }

  const std::shared_ptr<ImportContext>& context_;
  // Set by a hook that settled its element without keeping it, for the element's walk.
  bool dropped_by_hook_ = false;
};

ResultType ImportWalk::Children(const Node& node, TreeNodePtr& parent, Message& message,
                                size_t& next) {
  const size_t start = next;
  ResultType result = kNothing;
  for (const Node& child : node.children) {
    const ResultType child_result = Import(child, parent, message, next);
    if (child_result == kFailed) {
      next = start;
      return kFailed;
    }
    result = Or(result, child_result);
  }
  return result;
}

ResultType ImportWalk::Import(const Node& node, TreeNodePtr& parent, Message& message,
                              size_t& next) {
  switch (node.kind) {
    case NodeKind::kAttribute:
      return Attribute(node, parent, message);
    case NodeKind::kComplexType:
      return Type(node, parent, message, next);
    case NodeKind::kSimpleContent:
      return SimpleContent(node, parent, message, next);
    case NodeKind::kComplexContent: {
      const ResultType base = node.base ? Type(*node.base, parent, message, next) : kNothing;
      if (base == kFailed) return kFailed;
      const ResultType own = Children(node, parent, message, next);
      return own == kFailed ? kFailed : Or(base, own);
    }
    case NodeKind::kElementStr:
    case NodeKind::kElementMsg:
      // Most element particles of a type do not name the next child: they fail at once, as
      // Occurrences would make of the failed first occurrence.
      if (node.max_occurs > 0 && !NamesNext(node, *parent, next)) {
        return node.min_occurs <= 0 ? kNothing : kFailed;
      }
      return Occurrences(node, parent, message, next);
    default:
      return Occurrences(node, parent, message, next);
  }
}

ResultType ImportWalk::Occurrences(const Node& node, TreeNodePtr& parent, Message& message,
                                   size_t& next) {
  const size_t start = next;
  int32_t count = 0;
  ResultType last = kNothing;
  while (count < node.max_occurs) {
    const size_t before = next;
    last = One(node, parent, message, next);
    if (last != kDone) break;
    ++count;
    // A particle that matched without consuming anything would match again for ever.
    if (next == before) break;
  }
  if (count > 0) {
    if (count >= node.min_occurs) return kDone;
    context_->AddErrorNode(next > 0 ? parent->children[next - 1] : parent, "[not enough]");
    next = start;
    return kFailed;
  }
  if ((last == kNothing && node.min_occurs == 1) || node.min_occurs <= 0) return kNothing;
  next = start;
  return kFailed;
}

ResultType ImportWalk::One(const Node& node, TreeNodePtr& parent, Message& message, size_t& next) {
  switch (node.kind) {
    case NodeKind::kElementStr:
    case NodeKind::kElementMsg:
      return Element(node, parent, message, next);
    case NodeKind::kGroup:
      return Group(node, parent, message, next);
    case NodeKind::kSequence:
      return Children(node, parent, message, next);
    case NodeKind::kChoice:
      return Choice(node, parent, message, next);
    case NodeKind::kAll:
      return All(node, parent, message, next);
    case NodeKind::kAny:
      return Any(node, parent, next);
    default:
      return kFailed;
  }
}

ResultType ImportWalk::Element(const Node& node, TreeNodePtr& parent, Message& message,
                               size_t& next) {
  if (!NamesNext(node, *parent, next)) return kFailed;
  TreeNodePtr& child = parent->children[next];
  const std::string_view prefix = SplitNamespace(child->name).first;
  const Context::NamespaceScope scope = context_->UpdateNamespaceMap(child->namespaces);
  const bool accepted = (!node.qualified && prefix.empty()) || IsBound(prefix, node.ns_id);
  if (!accepted) return kFailed;
  const ResultType result = node.kind == NodeKind::kElementStr
                                ? node.str->Put(child->text, message, *node.import_field)
                                : ElementContent(node, child, message);
  // A hook that dropped the element has dealt with it: no further walk takes it again.
  if (result == kFailed && std::exchange(dropped_by_hook_, false)) {
    ++next;
    return kDone;
  }
  if (result == kFailed) {
    context_->AddErrorNode(child, "");
    return kFailed;
  }
  ++next;
  Count(node.ns_id);
  return kDone;
}

ResultType ImportWalk::ElementContent(const Node& node, TreeNodePtr& element, Message& message) {
  const Node* type = node.content.Get();
  if (!type) return kFailed;
  std::unique_ptr<Message> content = node.msg->New();
  size_t inner = 0;
  if (Whole(*type, element, *content, inner, /*report_waste=*/true) == kFailed) return kFailed;
  return node.msg->Put(std::move(content), message, *node.import_field);
}

ResultType ImportWalk::Group(const Node& node, TreeNodePtr& parent, Message& message,
                             size_t& next) {
  if (!node.is_field()) return Children(node, parent, message, next);
  const Node* type = node.content.Get();
  if (!type) return kFailed;
  std::unique_ptr<Message> content = node.msg->New();
  const ResultType result = Type(*type, parent, *content, next);
  if (result != kDone) return result;
  return node.msg->Put(std::move(content), message, *node.import_field);
}

ResultType ImportWalk::Choice(const Node& node, TreeNodePtr& parent, Message& message,
                              size_t& next) {
  // 0 when some alternative may be absent, -1 when all failed.
  ResultType result = kFailed;
  for (const Node& child : node.children) {
    const ResultType child_result = Import(child, parent, message, next);
    if (child_result == kDone) return kDone;
    if (child_result == kNothing) result = kNothing;
  }
  return result;
}

ResultType ImportWalk::All(const Node& node, TreeNodePtr& parent, Message& message, size_t& next) {
  const std::vector<TreeNodePtr>& children = parent->children;
  const size_t start = next;
  // The counts of a usual `all` stay on the stack.
  std::array<int32_t, 64> few_counts{};
  std::vector<int32_t> many_counts(node.children.size() > few_counts.size() ? node.children.size()
                                                                            : 0);
  const std::span<int32_t> counts =
      many_counts.empty() ? std::span<int32_t>(few_counts) : std::span<int32_t>(many_counts);
  while (next < children.size()) {
    const auto found = node.children_by_name.find(SplitNamespace(children[next]->name).second);
    if (found == node.children_by_name.end()) break;
    bool matched = false;
    for (const uint32_t index : found->second) {
      const Node& child = node.children[index];
      int32_t& count = counts[node.count_slots[index]];
      if (count >= child.max_occurs) continue;
      if (Element(child, parent, message, next) != kDone) continue;
      ++count;
      matched = true;
      break;
    }
    if (!matched) break;
  }
  for (size_t i = 0; i < node.children.size(); ++i) {
    if (counts[node.count_slots[i]] < node.children[i].min_occurs) {
      next = start;
      return kFailed;
    }
  }
  return next != start ? kDone : kNothing;
}

ResultType ImportWalk::Any(const Node& node, const TreeNodePtr& parent, size_t& next) {
  const std::vector<TreeNodePtr>& children = parent->children;
  if (next >= children.size()) return kNothing;
  const TreeNode& child = *children[next];
  const std::string_view prefix = SplitNamespace(child.name).first;
  bool matches = true;
  if (node.any_namespace == -2) {
    matches = !prefix.empty();
  } else if (node.any_namespace >= 0) {
    const Context::NamespaceScope scope = context_->UpdateNamespaceMap(child.namespaces);
    matches = !prefix.empty() && node.any_namespace < kNamespaceCount &&
              IsBound(prefix, node.any_namespace);
  }
  if (!matches) return kFailed;
  ++next;
  return kDone;
}

ResultType ImportWalk::Attribute(const Node& node, TreeNodePtr& element, Message& message) {
  std::optional<std::string_view> value;
  size_t best_rank = SIZE_MAX;
  const std::vector<std::string>& prefixes = context_->prefix_lists()[node.ns_id];
  for (const ooxml::Attribute attribute : element->attributes) {
    const auto [prefix, local_name] = SplitNamespace(attribute.name);
    if (local_name != node.name) continue;
    if (prefix.empty() && !node.qualified) {
      value = attribute.value;
      break;
    }
    // Of several prefixes of the namespace, the first bound one holds.
    const auto bound = std::ranges::find(prefixes, prefix);
    const size_t rank = bound - prefixes.begin();
    if (bound != prefixes.end() && rank < best_rank) {
      best_rank = rank;
      value = attribute.value;
    }
  }
  if (!value) {
    if (!node.has_default) return kNothing;
    value = node.default_value;
  }
  if (node.str->Put(*value, message, *node.import_field) != kDone) {
    context_->AddErrorNode(element, node.name);
    return kNothing;
  }
  Count(node.ns_id);
  return kDone;
}

ResultType ImportWalk::SimpleContent(const Node& node, TreeNodePtr& element, Message& message,
                                     size_t& next) {
  const ResultType attributes = Children(node, element, message, next);
  if (attributes == kFailed) return kFailed;
  const ResultType text = node.str->Put(element->text, message, *node.import_field);
  if (text == kFailed) {
    context_->AddErrorNode(element, "[chars]");
    return kFailed;
  }
  return Or(attributes, text);
}

ResultType ImportWalk::Type(const Node& type, TreeNodePtr& element, Message& message,
                            size_t& next) {
  ResultType result = kFailed;
  if (const ObserveImportFunc before = type.hooks->import_before.load(std::memory_order_acquire)) {
    ++context_->observed;
    if (before(context_, result, element, message)) return result;
  }
  result = Children(type, element, message, next);
  if (result != kDone) return result;
  if (const ObserveImportFunc after = type.hooks->import_after.load(std::memory_order_acquire)) {
    ++context_->observed;
    after(context_, result, element, message);
  }
  return result;
}

// Producers write children out of the schema's order, and elements that it does not know. Where
// a walk stops short, a further walk from the type's start takes what follows, into a message of
// its own so that a failure costs only what it walked; a child that no walk takes costs itself
// alone. Each walk consumes a child or skips one, so the children are walked about once each.
// The type's hooks see the element once, and the message whole.
ResultType ImportWalk::Whole(const Node& type, TreeNodePtr& element, Message& message, size_t& next,
                             bool report_waste) {
  ResultType result = kFailed;
  if (const ObserveImportFunc before = type.hooks->import_before.load(std::memory_order_acquire)) {
    ++context_->observed;
    if (before(context_, result, element, message)) {
      dropped_by_hook_ = result == kFailed;
      return result;
    }
  }
  result = Children(type, element, message, next);
  if (result == kFailed) return kFailed;
  while (next < element->children.size()) {
    std::unique_ptr<Message> rest(message.New());
    size_t after = next;
    const ResultType more = Children(type, element, *rest, after);
    if (more != kFailed && after > next) {
      TakeLater(message, *rest);
      next = after;
      result = kDone;
      continue;
    }
    if (report_waste) context_->AddErrorNode(element->children[next], "[waste]");
    // A walk that failed would fail again on all that follows.
    if (more == kFailed) break;
    ++next;
  }
  if (result != kDone) return result;
  if (const ObserveImportFunc after = type.hooks->import_after.load(std::memory_order_acquire)) {
    ++context_->observed;
    after(context_, result, element, message);
    // A hook that fails the element it has seen whole leaves it out, as a before hook that drops
    // it does: walked again, it would be seen, and told of, once more.
    dropped_by_hook_ = result == kFailed;
  }
  return result;
}

}  // namespace

ResultType ImportType(const Node& type, TreeNodePtr& element, Message& message,
                      const std::shared_ptr<ImportContext>& context, size_t& next) {
  return ImportWalk(context).Whole(type, element, message, next, /*report_waste=*/false);
}

}  // namespace brevane::docs::ooxml::rio
