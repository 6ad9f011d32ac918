/*
 * Creates shapes by kind and keeps the children of a group, which are held twice: in a list that
 * gives their order and in a map that finds them by id. Adding and moving between groups go
 * through Insert, which also sets the parent id and replaces a child with the same id. Every
 * change of membership must update both containers, while reordering touches the list alone.
 */
#include "collab/core/slide/shape/shapes.h"

#include <algorithm>
#include <cstddef>

#include "collab/core/base/protoutil/merge.h"

namespace brevane::docs::core::slide {
namespace {

inline constexpr ErrorConst kShapeIdOutOfRange{34, "out of range value for shape id"};
inline constexpr ErrorConst kIndexOutOfRange{22, "index is nagetive or out of range"};

// `position` taken modulo `count`, which is above 0, into 0..count - 1.
size_t Wrap(int position, size_t count) {
  // The signed type keeps a negative remainder negative until n is added: with a count of 4, -1
  // gives 3 and 5 gives 1.
  const auto n = static_cast<int64_t>(count);
  return static_cast<size_t>(((position % n) + n) % n);
}

}  // namespace

void BaseShape::SetTransform(const model::CTTransform2D& transform) {
  transform_ = std::make_shared<model::CTTransform2D>(transform);
}

void BaseShape::MergeTransform(const model::CTTransform2D& patch) {
  protoutil::MergeOrHold(transform_, patch);
}

// Goes through the same merge as MergeTransform, unlike SetTransform, which replaces the whole
// message.
void Connector::SetShapeStyle(const model::CTShapeStyle& style) {
  protoutil::MergeOrHold(style_, style);
}

std::unique_ptr<BaseShape> CreateShape(std::string id, ShapeType kind) {
  switch (kind) {
    case Shape::kType:
      return std::make_unique<Shape>(std::move(id));
    case GroupShape::kType:
      return std::make_unique<GroupShape>(std::move(id));
    case Connector::kType:
      return std::make_unique<Connector>(std::move(id));
    case Picture::kType:
      return std::make_unique<Picture>(std::move(id));
    default:
      // A kind without a class here gives null, so callers must test the result.
      return nullptr;
  }
}

std::shared_ptr<BaseShape> GroupShape::GetChildById(const std::string& id) const {
  const auto found = shapes_.find(id);
  return found == shapes_.end() ? nullptr : found->second;
}

ErrorOr<int> GroupShape::GetIndexById(const std::string& id) const {
  for (size_t position = 0; position < children_.size(); ++position) {
    if (children_[position]->id() == id) return static_cast<int>(position);
  }
  return kShapeIdOutOfRange();
}

std::shared_ptr<BaseShape> GroupShape::GetShapeByIndex(size_t position) const {
  return position < children_.size() ? children_[position] : nullptr;
}

void GroupShape::Insert(std::shared_ptr<BaseShape> shape, size_t position) {
  if (const auto taken = shapes_.find(shape->id()); taken != shapes_.end()) {
    const auto old = std::find(children_.begin(), children_.end(), taken->second);
    if (old != children_.end()) {
      // `position` refers to the list before the old child leaves. Inserting a new a at 2 into [a,
      // b, c] lowers it to 1, which gives [b, a, c], still just before c.
      if (static_cast<size_t>(old - children_.begin()) < position) --position;
      children_.erase(old);
    }
  }
  shape->set_parent_id(id());
  // The map takes its copy first, because the insertion below moves the pointer away.
  shapes_[shape->id()] = shape;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(position, size())),
                   std::move(shape));
}

// `position` must be below size(). The map entry goes first, as its id is read from the list.
void GroupShape::EraseAt(size_t position) {
  shapes_.erase(children_[position]->id());
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(position));
}

void GroupShape::AddShape(std::shared_ptr<BaseShape> shape) {
  if (shape) Insert(std::move(shape), size());
}

void GroupShape::AddShape(std::shared_ptr<BaseShape> shape, int position) {
  if (!shape) return;
  Insert(std::move(shape), position < 0 ? size() : static_cast<size_t>(position));
}

ErrorOr<void> GroupShape::Append(const std::vector<std::shared_ptr<BaseShape>>& shapes,
                                 int position) {
  // Checked before anything is inserted, so a refused position leaves the group as it was; size()
  // itself appends.
  if (position < 0 || static_cast<size_t>(position) > size()) return kIndexOutOfRange();
  for (const std::shared_ptr<BaseShape>& shape : shapes) {
    if (!shape) continue;
    Insert(shape, static_cast<size_t>(position));
    // Insert may have placed the shape one lower than asked, when it replaced an earlier child, so
    // the next place is taken from where the shape really is.
    position = *GetIndexById(shape->id()) + 1;
  }
  return {};
}

void GroupShape::RemoveShapeById(const std::string& id) {
  const auto found = shapes_.find(id);
  if (found == shapes_.end()) return;
  const auto child = std::find(children_.begin(), children_.end(), found->second);
  if (child != children_.end()) children_.erase(child);
  shapes_.erase(found);
}

void GroupShape::RemoveDescendantById(const std::string& id) {
  // Nesting comes from files, so the walk keeps its own stack.
  std::vector<GroupShape*> pending = {this};
  while (!pending.empty()) {
    GroupShape* group = pending.back();
    pending.pop_back();
    // A group's own children are tried before the groups inside it, and the walk ends at the first
    // match, so at most one shape is removed.
    if (group->shapes_.contains(id)) {
      group->RemoveShapeById(id);
      return;
    }
    for (const std::shared_ptr<BaseShape>& child : group->children_) {
      if (child->type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE) {
        pending.push_back(static_cast<GroupShape*>(child.get()));
      }
    }
  }
}

// A direct child with this id stays. The search runs separately in each child group, so one shape
// may go from each.
void GroupShape::RemoveChildShapeById(const std::string& id) {
  for (const std::shared_ptr<BaseShape>& child : std::vector(children_)) {
    if (child->type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE) {
      static_cast<GroupShape&>(*child).RemoveDescendantById(id);
    }
  }
}

void GroupShape::MoveShape(int from, int to) {
  const size_t n = size();
  if (n < 2) return;
  const size_t source = Wrap(from, n);
  const size_t target = Wrap(to, n);
  const auto at = [this](size_t position) {
    return children_.begin() + static_cast<std::ptrdiff_t>(position);
  };
  // The shapes between the two places shift by one: in [a, b, c, d], 0 to 2 gives [b, c, a, d] and
  // 3 to 1 gives [a, d, b, c].
  if (source < target) {
    std::rotate(at(source), at(source + 1), at(target + 1));
  } else if (target < source) {
    std::rotate(at(target), at(source), at(source + 1));
  }
}

void GroupShape::MoveShape(const std::string& id, mutation::pb::ReorderOpType op) {
  const ErrorOr<int> found = GetIndexById(id);
  if (!found.ok()) return;
  const int position = *found;
  const int last = static_cast<int>(size()) - 1;
  switch (op) {
    case mutation::pb::ReorderOpType_back:
      MoveShape(position, 0);
      break;
    case mutation::pb::ReorderOpType_backward:
      if (position > 0) std::swap(children_[position], children_[position - 1]);
      break;
    case mutation::pb::ReorderOpType_forward:
      if (position < last) std::swap(children_[position], children_[position + 1]);
      break;
    case mutation::pb::ReorderOpType_front:
      MoveShape(position, last);
      break;
    default:
      break;
  }
}

void GroupShape::MoveShapeTo(int from, GroupShape& destination, int to) {
  if (&destination == this) {
    MoveShape(from, to);
    return;
  }
  if (children_.empty()) return;
  const size_t source = Wrap(from, size());
  const auto count = static_cast<int64_t>(destination.size());
  // Unlike Wrap, a place past the end appends, and a negative one counts back from the end,
  // stopping at 0: with 3 children, 5 gives 3, -1 gives 2 and -5 gives 0.
  int64_t place = to;
  if (place > count) place = count;
  if (place < 0) place = std::max<int64_t>(place + count, 0);
  // This copy keeps the child alive once EraseAt has dropped both of the group's own pointers.
  std::shared_ptr<BaseShape> child = children_[source];
  EraseAt(source);
  destination.Insert(std::move(child), static_cast<size_t>(place));
}

}  // namespace brevane::docs::core::slide
