#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "collab/ooxml/rio/schema/walk.h"
#include "collab/ooxml/tree/markup.h"

namespace brevane::docs::ooxml::rio {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

constexpr ResultType kDone = ResultType::kSuccess;
constexpr ResultType kNothing = ResultType::kNone;
constexpr ResultType kFailed = ResultType::kFailure;

// Whether the node reads and writes a field of its own, and writes nothing where it is empty: an
// attribute (but one that writes what the model's lack of it means), an element, or a group with a
// message of its own.
bool OwnsField(const Node& node) {
  return (node.kind == NodeKind::kAttribute && !node.writes_absent) || node.is_element() ||
         (node.kind == NodeKind::kGroup && node.is_field());
}

// What one message holds: which fields are set, and the next item to write of each repeated one.
class Items {
 public:
  explicit Items(const Message& message) : Items(message, *message.GetReflection()) {}
  Items(const Message& message, const Reflection& reflection)
      : message_(message), reflection_(reflection) {}

  // Whether the field of the node holds anything to write.
  bool IsPresent(const Node& node) const {
    return node.slot.IsPresent(message_, reflection_, *node.field);
  }
  // Whether the node writes nothing for certain: an attribute, an element or a group with a
  // message of its own, whose field is empty. Most nodes of a type are such.
  bool IsSkipped(const Node& node) const { return OwnsField(node) && !IsPresent(node); }
  // IsSkipped of node `index` of `row`: at a glance where the message is of the row's class
  // (`of_row`) and the entry is learnt.
  bool IsChildSkipped(const ExportRow& row, bool of_row, size_t index) const {
    const int32_t slot = row.slots.entry(index);
    if (slot >= 0 && of_row) [[likely]] {
      return FieldSlot::IsEmptyAt(message_, slot);
    }
    return slot != SlotRow::kWalked && IsChildSkippedSlowly(row, index, slot);
  }
  // The reflection of the message, which the rows of its nodes' children are compared against.
  const Reflection& reflection() const { return reflection_; }
  // The message in the node's field at `index` (kSingular for a singular field), or null.
  Message* Item(const Node& node, int index) const {
    return const_cast<Message*>(node.slot.Item(message_, reflection_, *node.field, index));
  }

  // The index of the item to write next, or kSingular.
  int Next(const Node& node, const Message& message) {
    if (!node.field->is_repeated()) return kSingular;
    Entry& entry = EntryOf(node.field);
    // The plain helper keeps the field's own order.
    if (entry.next == 0 && node.msg && !node.msg->is_plain()) {
      entry.order = node.msg->ExportOrder(message, *node.field);
    }
    if (entry.order.empty()) return entry.next;
    return entry.next < static_cast<int>(entry.order.size()) ? entry.order[entry.next] : entry.next;
  }
  void Advance(const FieldDescriptor& field) {
    if (field.is_repeated()) ++EntryOf(&field).next;
  }

 private:
  struct Entry {
    const FieldDescriptor* field;
    int next = 0;
    std::vector<int> order;  // Empty for the field's own order.
  };

  Entry& EntryOf(const FieldDescriptor* field) {
    if (first_.field == field) return first_;
    if (!first_.field) {
      first_.field = field;
      return first_;
    }
    for (Entry& entry : more_) {
      if (entry.field == field) return entry;
    }
    return more_.emplace_back(Entry{.field = field});
  }

  bool IsChildSkippedSlowly(const ExportRow& row, size_t index, int32_t slot) const {
    const Node& child = *row.nodes[index];
    if (slot == SlotRow::kUnknown) {
      slot = OwnsField(child) ? row.slots.Learn(index, &child.slot, child.field)
                              : row.slots.Learn(index, nullptr, nullptr);
    }
    if (slot == SlotRow::kWalked) return false;
    if (slot >= 0 && row.slots.reflection() == &reflection_) {
      return FieldSlot::IsEmptyAt(message_, slot);
    }
    return IsSkipped(child);
  }

  const Message& message_;
  const Reflection& reflection_;
  // A message has few repeated fields, and most have one or none.
  Entry first_ = {.field = nullptr};
  std::vector<Entry> more_;
};

// Most elements that have children have a few, so the first child makes room for that many.
constexpr size_t kFirstChildren = 4;

// A text longer than this moves from the walk's buffer into the tree; a shorter one is copied, so
// that the buffer keeps its room for the next.
constexpr size_t kMovedText = 4096;

void TakeText(std::string& buffer, std::string& text) {
  if (buffer.size() > kMovedText) {
    text = std::move(buffer);
    buffer = std::string();
  } else {
    text = buffer;
  }
}

void AddChild(const TreeNodePtr& target, TreeNodePtr element) {
  if (target->children.empty()) target->children.reserve(kFirstChildren);
  AppendChild(target, std::move(element));
}

TreeNodePtr MarkupNode(std::string markup) {
  TreeNodePtr node = MakeNode("");
  node->text = std::move(markup);
  return node;
}

bool HasReference(const Attributes& attributes) {
  for (const Attribute attribute : attributes) {
    if (IsReferenceAttribute(attribute.name)) return true;
  }
  return false;
}

// An element that the markup walk is writing. It gathers its content until its end, and then goes
// to its parent as markup or, when it or an element inside it holds a reference attribute, as a
// tree, so that the package writer can still leave the reference out.
struct Frame {
  void Clear() {
    name = {};
    attributes.clear();
    markup.clear();
    pieces.clear();
    text.clear();
    elements = 0;
  }

  // Adds a child element that stays a tree.
  void AddTree(TreeNodePtr tree) {
    if (!markup.empty()) pieces.push_back(MarkupNode(std::exchange(markup, std::string())));
    pieces.push_back(std::move(tree));
    ++elements;
  }
  // Adds a child element that a tree walk wrote: as markup, unless it holds a reference.
  void AddWritten(TreeNodePtr tree) {
    if (HoldsReferences(*tree)) return AddTree(std::move(tree));
    AppendMarkup(markup, *tree);
    ++elements;
  }
  // Adds `child`, whose content is complete.
  void Add(Frame& child) {
    if (!child.pieces.empty() || HasReference(child.attributes)) return AddTree(child.Tree());
    markup += '<';
    markup += child.name;
    for (const Attribute attribute : child.attributes) {
      WriteData(markup, attribute.name, attribute.value);
    }
    ++elements;
    if (child.markup.empty() && child.text.empty()) {
      markup += "/>";
      return;
    }
    markup += '>';
    markup += child.markup;
    XmlStringEscape(markup, child.text);
    markup.append("</").append(child.name) += '>';
  }

  // The element as a tree, its children's markup in nodes without a name.
  TreeNodePtr Tree() {
    TreeNodePtr tree = MakeNode(name);
    tree->attributes = attributes;
    if (!markup.empty()) pieces.push_back(MarkupNode(std::exchange(markup, std::string())));
    for (TreeNodePtr& piece : pieces) AppendChild(tree, std::move(piece));
    pieces.clear();
    tree->text = text;
    return tree;
  }

  std::string_view name;  // Empty for the root, whose own name, attributes and text are not kept.
  std::string own_name;   // Holds the name when nothing else does.
  Attributes attributes;
  std::string markup;               // Of the children after the last in `pieces`.
  std::vector<TreeNodePtr> pieces;  // Children that stay trees, and the markup before each.
  std::string text;
  size_t elements = 0;  // Child elements written.
};

// One export: the walk of one definition over one message, with the context it reports to. The
// walk writes into a tree (a TreeNodePtr target) or, where no hook can see the element, markup (a
// Frame target).
class ExportWalk {
 public:
  explicit ExportWalk(const std::shared_ptr<ExportContext>& context) : context_(context) {}

  template <typename Target>
  ResultType Type(const Node& type, Message& message, Target& target, Items& items);

  // Whether the walk of an element of `type` may call a hook, so that it must write a tree.
  static bool ReachesHooks(const Node& type);

 private:
  template <typename Target>
  ResultType Children(const Node& node, Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType Export(const Node& node, Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType Occurrences(const Node& node, Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType One(const Node& node, Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType Element(const Node& node, Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType Group(const Node& node, Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType Choice(const Node& node, Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType Attribute(const Node& node, const Message& message, Target& target, Items& items);
  template <typename Target>
  ResultType SimpleContent(const Node& node, Message& message, Target& target, Items& items);

  // Whether a node of the content of an element may call a hook with that element.
  static bool ChildrenReachHooks(const Node& node);

  // The content of an element, and one more of it.
  ResultType Content(const Node& node, const Node& type, Message& content, TreeNodePtr& target,
                     Items& inner);
  ResultType Content(const Node& node, const Node& type, Message& content, Frame& target,
                     Items& inner);

  static void SetText(std::string& text, TreeNodePtr& target) { TakeText(text, target->text); }
  static void SetText(std::string& text, Frame& target) { target.text.swap(text); }
  static Attributes& AttributesOf(TreeNodePtr& target) { return target->attributes; }
  static Attributes& AttributesOf(Frame& target) { return target.attributes; }
  void AddError(TreeNodePtr& target, std::string_view reason) {
    context_->AddErrorNode(target, reason);
  }
  void AddError(Frame& target, std::string_view reason) {
    context_->AddErrorNode(MakeNode(target.name), reason);
  }
  // An element whose content is `text_`.
  void AddTextElement(const std::string& name, TreeNodePtr& target) {
    TreeNodePtr element = MakeNode(name);
    TakeText(text_, element->text);
    AddChild(target, std::move(element));
  }
  void AddTextElement(const std::string& name, Frame& target) {
    std::string& out = target.markup;
    out += '<';
    out += name;
    ++target.elements;
    if (text_.empty()) {
      out += "/>";
      return;
    }
    out += '>';
    XmlStringEscape(out, text_);
    out.append("</").append(name) += '>';
  }

  // The text of the node's item `index`, as its helper writes it.
  static ResultType Text(const Node& node, const Message& message, const Items& items, int index,
                         std::string& out) {
    if (!node.str->reads_messages()) return node.str->Get(message, *node.field, index, out);
    const Message* stored = items.Item(node, index);
    return stored ? node.str->GetStored(*stored, out) : kFailed;
  }
  // The content of the next item of a message node, as its helper gives it.
  static ResultType Content(const Node& node, Message& message, Items& items,
                            PtrOrUnique& content) {
    const int index = items.Next(node, message);
    if (!node.msg->is_plain()) return node.msg->Get(message, *node.field, index, content);
    content.ptr = items.Item(node, index);
    return content.ptr ? kDone : kFailed;
  }

  // The name to write: the first prefix of the namespace, a colon and the local name. Valid for
  // the life of the node unless IsPassing.
  const std::string& QualifiedName(const Node& node) {
    if (!node.qualified) return node.name;
    const std::vector<std::string>& prefixes = context_->prefix_lists()[node.ns_id];
    if (prefixes.empty() || prefixes.front().empty()) return node.name;
    if (const std::string* kept = node.qualified_name.Get(prefixes.front(), node.name)) {
      return *kept;
    }
    name_.assign(prefixes.front()).append(1, ':').append(node.name);
    return name_;
  }
  // Whether `name`, from QualifiedName, lasts only until the next call.
  bool IsPassing(const std::string& name) const { return &name == &name_; }
  void Count(int32_t ns_id) { ++context_->namespace_counters[ns_id]; }

  // A frame for a child element, at the next depth; its references last until the frame is closed.
  Frame& Open(const std::string& name) {
    if (depth_ == frames_.size()) frames_.push_back(std::make_unique<Frame>());
    Frame& frame = *frames_[depth_++];
    frame.Clear();
    if (IsPassing(name)) {
      frame.own_name = name;
      frame.name = frame.own_name;
    } else {
      frame.name = name;
    }
    return frame;
  }
  void Close() { --depth_; }

  const std::shared_ptr<ExportContext>& context_;
  std::string name_;
  std::string text_;
  std::vector<std::unique_ptr<Frame>> frames_;  // Kept for their room.
  size_t depth_ = 0;
};

bool ExportWalk::ReachesHooks(const Node& type) {
  const uint64_t generation = HooksGeneration();
  if (const std::optional<bool> known = type.hook_reach.Known(generation)) return *known;
  // A definition that holds itself through groups is taken to reach hooks while it is learnt.
  type.hook_reach.Learn(generation, true);
  const bool reaches = (type.hooks && (type.hooks->export_before.load(std::memory_order_acquire) ||
                                       type.hooks->export_after.load(std::memory_order_acquire))) ||
                       ChildrenReachHooks(type);
  type.hook_reach.Learn(generation, reaches);
  return reaches;
}

bool ExportWalk::ChildrenReachHooks(const Node& node) {
  for (const Node& child : node.children) {
    switch (child.kind) {
      case NodeKind::kComplexType:
        if (ReachesHooks(child)) return true;
        break;
      case NodeKind::kComplexContent:
        if ((child.base && ReachesHooks(*child.base)) || ChildrenReachHooks(child)) return true;
        break;
      case NodeKind::kGroup:
        if (child.is_field()) {
          const Node* type = child.content.Get();
          if (type && ReachesHooks(*type)) return true;
        } else if (ChildrenReachHooks(child)) {
          return true;
        }
        break;
      case NodeKind::kSequence:
      case NodeKind::kChoice:
      case NodeKind::kAll:
      case NodeKind::kSimpleContent:
        if (ChildrenReachHooks(child)) return true;
        break;
      default:
        break;  // Attributes, elements and wildcards.
    }
  }
  return false;
}

template <typename Target>
ResultType ExportWalk::Children(const Node& node, Message& message, Target& target, Items& items) {
  ResultType result = kNothing;
  const ExportRow& row = node.VisitedRow();
  const size_t count = row.nodes.size();
  const bool of_row = row.slots.reflection() == &items.reflection();
  for (size_t i = 0; i < count; ++i) {
    if (items.IsChildSkipped(row, of_row, i)) continue;
    const ResultType child_result = Export(*row.nodes[i], message, target, items);
    if (child_result == kFailed) return kFailed;
    result = std::max(result, child_result);
  }
  return result;
}

template <typename Target>
ResultType ExportWalk::Export(const Node& node, Message& message, Target& target, Items& items) {
  switch (node.kind) {
    case NodeKind::kAttribute:
      return Attribute(node, message, target, items);
    case NodeKind::kComplexType:
      return Type(node, message, target, items);
    case NodeKind::kSimpleContent:
      return SimpleContent(node, message, target, items);
    case NodeKind::kComplexContent: {
      const ResultType base = node.base ? Type(*node.base, message, target, items) : kNothing;
      if (base == kFailed) return kFailed;
      const ResultType own = Children(node, message, target, items);
      return own == kFailed ? kFailed : std::max(base, own);
    }
    default:
      return Occurrences(node, message, target, items);
  }
}

template <typename Target>
ResultType ExportWalk::Occurrences(const Node& node, Message& message, Target& target,
                                   Items& items) {
  int32_t count = 0;
  while (count < node.max_occurs && One(node, message, target, items) == kDone) ++count;
  return count > 0 ? kDone : kNothing;
}

template <typename Target>
ResultType ExportWalk::One(const Node& node, Message& message, Target& target, Items& items) {
  switch (node.kind) {
    case NodeKind::kElementStr:
    case NodeKind::kElementMsg:
      return Element(node, message, target, items);
    case NodeKind::kGroup:
      return Group(node, message, target, items);
    case NodeKind::kSequence:
    case NodeKind::kAll:
      return Children(node, message, target, items);
    case NodeKind::kChoice:
      return Choice(node, message, target, items);
    default:
      return kNothing;  // A wildcard writes nothing.
  }
}

ResultType ExportWalk::Content(const Node& node, const Node& type, Message& content,
                               TreeNodePtr& target, Items& inner) {
  TreeNodePtr element = MakeNode(QualifiedName(node));
  if (Type(type, content, element, inner) == kFailed) return kFailed;
  Count(node.ns_id);
  if (element) AddChild(target, std::move(element));
  return kDone;
}

ResultType ExportWalk::Content(const Node& node, const Node& type, Message& content, Frame& target,
                               Items& inner) {
  if (ReachesHooks(type)) {
    TreeNodePtr element = MakeNode(QualifiedName(node));
    if (Type(type, content, element, inner) == kFailed) return kFailed;
    Count(node.ns_id);
    if (element) target.AddWritten(std::move(element));
    return kDone;
  }
  Frame& frame = Open(QualifiedName(node));
  const ResultType result = Type(type, content, frame, inner);
  if (result != kFailed) {
    Count(node.ns_id);
    target.Add(frame);
  }
  Close();
  return result == kFailed ? kFailed : kDone;
}

template <typename Target>
ResultType ExportWalk::Element(const Node& node, Message& message, Target& target, Items& items) {
  if (!items.IsPresent(node)) return kFailed;
  if (node.kind == NodeKind::kElementStr) {
    text_.clear();
    if (Text(node, message, items, items.Next(node, message), text_) != kDone) return kFailed;
    AddTextElement(QualifiedName(node), target);
    items.Advance(*node.field);
    Count(node.ns_id);
    return kDone;
  }
  const Node* type = node.content.Get();
  if (!type) return kFailed;
  // An item whose content fails is left out, and the next one is tried.
  while (true) {
    PtrOrUnique content;
    const ResultType got = Content(node, message, items, content);
    if (got == kFailed) return kFailed;
    items.Advance(*node.field);
    // A converter that finds nothing to write, such as a marker that is false.
    if (got != kDone) return kNothing;
    Items inner(*content.ptr, node.slot.ReflectionOf(*content.ptr, *node.field));
    if (Content(node, *type, *content.ptr, target, inner) == kDone) return kDone;
    if (!node.field->is_repeated()) return kFailed;
  }
}

template <typename Target>
ResultType ExportWalk::Group(const Node& node, Message& message, Target& target, Items& items) {
  if (!node.is_field()) return Children(node, message, target, items);
  const Node* type = node.content.Get();
  if (!type || !items.IsPresent(node)) return kFailed;
  PtrOrUnique content;
  const ResultType got = Content(node, message, items, content);
  if (got != kDone) return got;
  Items inner(*content.ptr, node.slot.ReflectionOf(*content.ptr, *node.field));
  const ResultType result = Type(*type, *content.ptr, target, inner);
  if (result != kDone) return result;
  items.Advance(*node.field);
  return kDone;
}

template <typename Target>
ResultType ExportWalk::Choice(const Node& node, Message& message, Target& target, Items& items) {
  ResultType result = kFailed;
  const ExportRow& row = node.VisitedRow();
  const size_t count = row.nodes.size();
  const bool of_row = row.slots.reflection() == &items.reflection();
  for (size_t i = 0; i < count; ++i) {
    if (items.IsChildSkipped(row, of_row, i)) {
      result = kNothing;
      continue;
    }
    const ResultType child_result = Export(*row.nodes[i], message, target, items);
    if (child_result == kDone) return kDone;
    if (child_result == kNothing) result = kNothing;
  }
  return result;
}

template <typename Target>
ResultType ExportWalk::Attribute(const Node& node, const Message& message, Target& target,
                                 Items& items) {
  if (!items.IsPresent(node)) {
    if (!node.writes_absent) return kNothing;
    AttributesOf(target).Set(QualifiedName(node), node.absent_value);
    Count(node.ns_id);
    return kDone;
  }
  text_.clear();
  if (Text(node, message, items, kSingular, text_) != kDone) {
    AddError(target, node.name);
    return kNothing;
  }
  if (!node.has_default || text_ != node.default_value) {
    AttributesOf(target).Set(QualifiedName(node), text_);
  }
  Count(node.ns_id);
  return kDone;
}

template <typename Target>
ResultType ExportWalk::SimpleContent(const Node& node, Message& message, Target& target,
                                     Items& items) {
  const ResultType attributes = Children(node, message, target, items);
  if (attributes == kFailed) return kFailed;
  if (!items.IsPresent(node)) return attributes;
  text_.clear();
  if (Text(node, message, items, kSingular, text_) != kDone) {
    AddError(target, "[chars]");
    return kFailed;
  }
  SetText(text_, target);
  return kDone;
}

template <typename Target>
ResultType ExportWalk::Type(const Node& type, Message& message, Target& target, Items& items) {
  // A markup target is given only types whose walk reaches no hook (ReachesHooks).
  constexpr bool kHooked = std::is_same_v<Target, TreeNodePtr>;
  ResultType result = kFailed;
  if constexpr (kHooked) {
    if (const ObserveExportFunc before =
            type.hooks->export_before.load(std::memory_order_acquire)) {
      if (before(context_, result, message, target)) return result;
    }
  }
  result = Children(type, message, target, items);
  if (result != kDone) return result;
  if constexpr (kHooked) {
    if (const ObserveExportFunc after = type.hooks->export_after.load(std::memory_order_acquire)) {
      after(context_, result, message, target);
    }
  }
  return result;
}

}  // namespace

ResultType ExportType(const Node& type, Message& message, TreeNodePtr& element,
                      const std::shared_ptr<ExportContext>& context) {
  Items items(message);
  return ExportWalk(context).Type(type, message, element, items);
}

ResultType ExportContentMarkup(const Node& type, Message& message, ExportedContent& content,
                               const std::shared_ptr<ExportContext>& context) {
  Items items(message);
  ExportWalk walk(context);
  if (ExportWalk::ReachesHooks(type)) {
    TreeNodePtr root = MakeNode("");
    const ResultType result = walk.Type(type, message, root, items);
    if (result == kFailed || !root) return kFailed;
    Frame frame;
    for (TreeNodePtr& child : root->children) frame.AddWritten(std::move(child));
    if (!frame.markup.empty()) frame.pieces.push_back(MarkupNode(std::move(frame.markup)));
    content = {.pieces = std::move(frame.pieces), .elements = frame.elements};
    return result;
  }
  Frame root;
  const ResultType result = walk.Type(type, message, root, items);
  if (result == kFailed) return kFailed;
  if (!root.markup.empty()) root.pieces.push_back(MarkupNode(std::move(root.markup)));
  content = {.pieces = std::move(root.pieces), .elements = root.elements};
  return result;
}

}  // namespace brevane::docs::ooxml::rio
