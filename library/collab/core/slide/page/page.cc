/*
 * Keeps the shapes of one page as a tree under a root GroupShape, with shape_map_ as an index from
 * id to shape. Operations that add or drop shapes change both, while moves change the tree alone,
 * because the index does not record where a shape sits. A SmartArt parent is turned into a plain
 * group before shapes are inserted or moved through it, so groups are fetched after that step.
 * Nesting is measured by following parent ids through the index, which is why a parent must be
 * indexed for depth and ancestry checks to work.
 */
#include "collab/core/slide/page/page.h"

#include <algorithm>
#include <map>
#include <utility>

#include "bedrock/limits/limits.h"

namespace brevane::docs::core::slide {
namespace {

// Also reported for a taken id, an unsupported type and a move into the moved shape itself; the
// message tells them apart.
inline constexpr ErrorConst kMissingShape{13507, "shape is missing"};
inline constexpr ErrorConst kWrongShapeKind{13506, "shape of the wrong kind"};
inline constexpr ErrorConst kTooDeep{22, "groups nested beyond the limits"};

// The tree walks cast shapes of these types to GroupShape, so add a type here only if its class
// derives from GroupShape.
bool IsGroupKind(ShapeType type) {
  return type == mutation::pb::SHAPE_TYPE_GROUP_SHAPE ||
         type == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART;
}

}  // namespace

std::shared_ptr<BaseShape> MakeShape(std::string shape_id, ShapeType type) {
  switch (type) {
    case mutation::pb::SHAPE_TYPE_SHAPE:
      return std::make_shared<Shape>(std::move(shape_id));
    case mutation::pb::SHAPE_TYPE_CONNECTOR:
      return std::make_shared<Connector>(std::move(shape_id));
    case mutation::pb::SHAPE_TYPE_PICTURE:
      return std::make_shared<Picture>(std::move(shape_id));
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART:
      return std::make_shared<Chart>(std::move(shape_id));
    case mutation::pb::SHAPE_TYPE_INK:
      return std::make_shared<Ink>(std::move(shape_id));
    case mutation::pb::SHAPE_TYPE_EQUATION:
      return std::make_shared<Equation>(std::move(shape_id));
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT:
      return std::make_shared<OleObject>(std::move(shape_id));
    case mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL:
      return std::make_shared<Model3D>(std::move(shape_id));
    // Groups, SmartArt and tables have no case and give null: GroupShapes and InsertTable add
    // those, since they need members or a size.
    default:
      return nullptr;
  }
}

Page::Page(model::STPageType type, std::string page_id, std::string shape_tree_id, bool loaded)
    : id_(std::move(page_id)), type_(type), loaded_(loaded) {
  ResetShapeTree(std::move(shape_tree_id));
}

// The id is taken by value because ClearData passes the id of the very tree that is replaced here.
void Page::ResetShapeTree(std::string shape_tree_id) {
  timing_manager_ = std::make_shared<TimingManager>();
  shape_tree_ = std::make_shared<GroupShape>(std::move(shape_tree_id));
  // The zeros are written out so that both transforms are present on the root rather than absent.
  model::CTTransform2D transform;
  transform.mutable_off()->mutable_x()->set_value(0);
  transform.mutable_off()->mutable_y()->set_value(0);
  transform.mutable_ext()->mutable_cx()->set_value(0);
  transform.mutable_ext()->mutable_cy()->set_value(0);
  shape_tree_->SetTransform(transform);
  auto child_transform = std::make_shared<mutation::pb::CTGroupChildTransform>();
  child_transform->mutable_ch_off()->mutable_x()->set_value(0);
  child_transform->mutable_ch_off()->mutable_y()->set_value(0);
  child_transform->mutable_ch_ext()->mutable_cx()->set_value(0);
  child_transform->mutable_ch_ext()->mutable_cy()->set_value(0);
  shape_tree_->set_ch_xfrm(std::move(child_transform));
  // The root is indexed like the other shapes, so top-level shapes find it as their parent and
  // DepthOf counts it.
  shape_map_.clear();
  shape_map_.emplace(shape_tree_->id(), shape_tree_);
}

void Page::ClearData() {
  // The new tree keeps the old root id, so references to the root by id still resolve after a
  // clear or a reload.
  ResetShapeTree(shape_tree_->id());
  bg_.reset();
}

void Page::Reload(bool loaded) {
  ClearData();
  loaded_ = loaded;
}

std::shared_ptr<BaseShape> Page::GetShapeById(const std::string& shape_id) const {
  const auto found = shape_map_.find(shape_id);
  return found == shape_map_.end() ? nullptr : found->second;
}

std::shared_ptr<BaseShape> Page::GetShapeByIndex(uint64_t position) const {
  return shape_tree_->GetShapeByIndex(position);
}

template <typename Kind>
ErrorOr<Kind> Page::GetKindById(const std::string& shape_id, ShapeType type, std::string_view kind,
                                std::string_view operation) const {
  const auto found = shape_map_.find(shape_id);
  if (found == shape_map_.end()) {
    return kMissingShape("{} shape does not exit, page_id:{}, shape_id:{}", operation, id_,
                         shape_id);
  }
  if (found->second == nullptr) {
    return kMissingShape("{} shape is nullptr, page_id:{}, shape_id:{}", operation, id_, shape_id);
  }
  // The match is exact: a SmartArt is refused as a group although its class derives from
  // GroupShape. Callers that accept a SmartArt parent run UnlockSmartArt first.
  if (found->second->type() != type) {
    return kWrongShapeKind("{} shape is not {}, page_id:{}, shape_id:{}, shape_type:{}", operation,
                           kind, id_, shape_id, static_cast<int>(found->second->type()));
  }
  // The type test above is what makes this cast valid, so callers must pass a Kind and a type that
  // belong together.
  return MakeOKWithShared(std::static_pointer_cast<Kind>(found->second));
}

ErrorOr<GroupShape> Page::GetGroupShapeById(const std::string& shape_id) const {
  return GetKindById<GroupShape>(shape_id, mutation::pb::SHAPE_TYPE_GROUP_SHAPE, "group_shape",
                                 "GetGroupShapeById");
}

ErrorOr<Table> Page::GetTableById(const std::string& shape_id) const {
  return GetKindById<Table>(shape_id, mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE,
                            "table", "GetTableById");
}

// Does nothing, and reports nothing, when the id is taken or MakeShape has no class for the type.
void Page::InsertShape(const std::string& shape_id, ShapeType type) {
  if (shape_map_.contains(shape_id)) return;
  std::shared_ptr<BaseShape> shape = MakeShape(shape_id, type);
  if (!shape) return;
  shape_tree_->AddShape(shape);
  shape_map_.emplace(shape_id, std::move(shape));
}

ErrorOr<void> Page::InsertShapeIntoGroupShape(const std::string& shape_id, ShapeType type,
                                              const std::string& parent_id, int position) {
  std::shared_ptr<BaseShape> shape = MakeShape(shape_id, type);
  if (!shape) {
    return kMissingShape(
        "InsertShapeIntoGroupShape unsupport shape type, page_id:{}, shape_id:{}, shape_type:{}",
        id_, shape_id, static_cast<int>(type));
  }
  const std::shared_ptr<BaseShape> parent = GetShapeById(parent_id);
  if (!parent) {
    return kMissingShape("InsertShapeIntoGroupShape parent does not exit, page_id:{}, shape_id:{}",
                         id_, parent_id);
  }
  if (shape_map_.contains(shape_id)) {
    return kMissingShape("InsertShapeIntoGroupShape shape id is taken, page_id:{}, shape_id:{}",
                         id_, shape_id);
  }
  // The type, the parent and the id are checked first, so a refusal on those leaves a SmartArt
  // parent unconverted. Unlocking puts a new object under the same id, so the group is looked up
  // again below; `parent` may still point to the old one.
  UnlockSmartArt(parent_id);
  ErrorOr<GroupShape> group = GetGroupShapeById(parent_id);
  RETURN_IF_ERROR(group);
  // A plain shape may go into a group at depth kMaxSlideGroupNesting, which puts it one level
  // deeper, the same bound that FitsBelow applies.
  if (DepthOf(*group) + (IsGroupKind(type) ? 1 : 0) > limits::kMaxSlideGroupNesting) {
    return kTooDeep(
        "InsertShapeIntoGroupShape groups nested beyond the limits, page_id:{}, "
        "shape_id:{}",
        id_, parent_id);
  }
  group->AddShape(shape, position);
  shape_map_.emplace(shape_id, std::move(shape));
  return {};
}

ErrorOr<void> Page::InsertTable(const std::string& shape_id, int64_t rows, int64_t cols) {
  if (shape_map_.contains(shape_id)) {
    return kMissingShape("InsertTable shape id is taken, page_id:{}, shape_id:{}", id_, shape_id);
  }
  // The size is checked before a table is built with these counts.
  RETURN_IF_ERROR(CheckTableSize(rows, cols));
  auto table = std::make_shared<Table>(shape_id, rows, cols);
  shape_tree_->AddShape(table);
  shape_map_.emplace(shape_id, std::move(table));
  return {};
}

void Page::AddShape(const std::shared_ptr<BaseShape>& shape, const int& position) {
  // Indexes the shape's own id alone; shapes inside a group passed here are not walked.
  if (!shape || shape_map_.contains(shape->id())) return;
  shape_tree_->AddShape(shape, position);
  shape_map_.emplace(shape->id(), shape);
}

void Page::AddShape(const std::shared_ptr<BaseShape>& shape) {
  if (!shape || shape_map_.contains(shape->id())) return;
  shape_tree_->AddShape(shape);
  shape_map_.emplace(shape->id(), shape);
}

// Drops a shape and everything below it from the index. For a group g holding a and a group h that
// holds b, the order is g, h, b, a. The stack holds raw pointers, so the caller must keep the top
// shape alive throughout.
void Page::EraseFromIndex(const BaseShape& shape) {
  // Nesting comes from files, so the walk keeps its own stack.
  std::vector<const BaseShape*> pending = {&shape};
  while (!pending.empty()) {
    const BaseShape* current = pending.back();
    pending.pop_back();
    shape_map_.erase(current->id());
    if (!IsGroupKind(current->type())) continue;
    for (const std::shared_ptr<BaseShape>& child :
         static_cast<const GroupShape*>(current)->GetAllShapes()) {
      pending.push_back(child.get());
    }
  }
}

void Page::RemoveShape(const std::string& shape_id) {
  // Holding the shape here keeps it and its children alive once the parent lets go, which
  // EraseFromIndex relies on.
  const std::shared_ptr<BaseShape> shape = GetShapeById(shape_id);
  if (!shape || shape == shape_tree_) return;
  // A SmartArt parent is edited in place here, not converted to a group. If no parent is found,
  // the index entries are still dropped.
  if (const std::shared_ptr<BaseShape> parent = GetShapeById(shape->parent_id());
      parent && IsGroupKind(parent->type())) {
    static_cast<GroupShape&>(*parent).RemoveShapeById(shape_id);
  }
  EraseFromIndex(*shape);
}

ErrorOr<void> Page::MoveShape(const std::string& shape_id, mutation::pb::ReorderOpType op) {
  const auto found = shape_map_.find(shape_id);
  if (found == shape_map_.end()) {
    return kMissingShape("MoveShape shape does not exit, page_id:{}, shape_id:{}", id_, shape_id);
  }
  // A shape without a parent, such as the root, has no siblings to be reordered among, so this
  // succeeds without a change.
  if (found->second == nullptr || found->second->parent_id().empty()) return {};
  const std::string parent_id = found->second->parent_id();
  UnlockSmartArt(parent_id);
  ErrorOr<GroupShape> parent = GetGroupShapeById(parent_id);
  RETURN_IF_ERROR(parent);
  parent->MoveShape(shape_id, op);
  return {};
}

// Climbs from shape_id towards the root. A shape counts as within itself, because the first
// comparison comes before the first step up.
bool Page::IsWithin(const std::string& shape_id, const std::string& ancestor_id) const {
  std::string current = shape_id;
  // Parent ids lead to the root; the bound keeps a broken chain from looping.
  for (size_t steps = 0; steps <= shape_map_.size() && !current.empty(); ++steps) {
    if (current == ancestor_id) return true;
    const std::shared_ptr<BaseShape> shape = GetShapeById(current);
    if (!shape) return false;
    current = shape->parent_id();
  }
  return false;
}

// Counts ancestors: the root is at 0, a top-level shape at 1, a shape in a top-level group at 2.
// If parent ids form a loop, the count stops at one more than the size of the index.
size_t Page::DepthOf(const BaseShape& shape) const {
  size_t depth = 0;
  for (std::shared_ptr<BaseShape> parent = GetShapeById(shape.parent_id());
       parent && depth <= shape_map_.size(); parent = GetShapeById(parent->parent_id())) {
    ++depth;
  }
  return depth;
}

// Tells whether `shapes`, with all they contain, would keep to the nesting limit when placed
// `levels` below `parent`. With the parent at depth 1 and levels 2, they start at depth 3.
bool Page::FitsBelow(const BaseShape& parent, size_t levels,
                     const std::vector<std::shared_ptr<BaseShape>>& shapes) const {
  const size_t base = DepthOf(parent) + levels;
  std::vector<std::pair<const BaseShape*, size_t>> pending;
  for (const std::shared_ptr<BaseShape>& shape : shapes) pending.emplace_back(shape.get(), base);
  while (!pending.empty()) {
    // The pair is copied, not referenced, because pop_back destroys the element.
    const auto [shape, depth] = pending.back();
    pending.pop_back();
    // The limit counts groups: the shapes of the innermost group lie one level below it.
    if (!IsGroupKind(shape->type())) {
      if (depth > limits::kMaxSlideGroupNesting + 1) return false;
      continue;
    }
    if (depth > limits::kMaxSlideGroupNesting) return false;
    for (const std::shared_ptr<BaseShape>& child :
         static_cast<const GroupShape*>(shape)->GetAllShapes()) {
      pending.emplace_back(child.get(), depth + 1);
    }
  }
  return true;
}

ErrorOr<void> Page::MoveShape(const std::string& src_parent_id, int src_position,
                              const std::string& dst_parent_id, int dst_position) {
  if (!GetShapeById(src_parent_id)) {
    return kMissingShape("MoveShape src_parent does not exit, page_id:{}, shape_id:{}", id_,
                         src_parent_id);
  }
  // The source is unlocked before it is fetched, so `source` is the object now in the tree. If
  // both ids name one group, the second unlock finds a plain group and leaves it alone.
  UnlockSmartArt(src_parent_id);
  ErrorOr<GroupShape> source = GetGroupShapeById(src_parent_id);
  RETURN_IF_ERROR(source);
  if (!GetShapeById(dst_parent_id)) {
    return kMissingShape("MoveShape dst_parent does not exit, page_id:{}, shape_id:{}", id_,
                         dst_parent_id);
  }
  UnlockSmartArt(dst_parent_id);
  ErrorOr<GroupShape> destination = GetGroupShapeById(dst_parent_id);
  RETURN_IF_ERROR(destination);
  // An empty source has nothing to move, and a count of zero would make the modulo below divide by
  // zero.
  if (source->size() == 0) return {};
  const auto count = static_cast<int>(source->size());
  // Wraps the position into range: with four shapes, -1 gives 3 and 5 gives 1. MoveShapeTo
  // receives the unwrapped position, so both must read it alike or the check below would look at a
  // different shape.
  const std::shared_ptr<BaseShape> moved =
      source->GetShapeByIndex(static_cast<size_t>(((src_position % count) + count) % count));
  // Moving a group into itself or one of its descendants would cut it off from the root in a loop.
  // A reorder within one group cannot do that and skips the test.
  if (&*source != &*destination && IsWithin(dst_parent_id, moved->id())) {
    return kMissingShape(
        "MoveShape dst_parent lies inside the moved shape, page_id:{}, shape_id:{}", id_,
        dst_parent_id);
  }
  source->MoveShapeTo(src_position, *destination, dst_position);
  return {};
}

void Page::UnlockSmartArt(const std::string& shape_id) {
  const std::shared_ptr<BaseShape> shape = GetShapeById(shape_id);
  if (shape && shape->type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART) {
    // The result can be dropped because callers then fetch the shape with GetGroupShapeById, which
    // reports a wrong kind if it is still a SmartArt.
    static_cast<void>(ReplaceSmartArtWithGroupShape(shape_id));
  }
}

// Moves the named children of `parent` into `group`, which takes its place among them. The checks
// run before the tree is touched, and a failed one ends the call silently. One id that is not a
// child of `parent` stops the whole grouping.
void Page::GroupShapes(const std::shared_ptr<GroupShape>& parent,
                       const std::shared_ptr<GroupShape>& group,
                       const std::vector<std::string>& shape_ids) {
  if (!parent || !group || shape_map_.contains(group->id())) return;
  // Ordering by position keeps the members' relative order whatever order the ids come in, and a
  // repeated id collapses into one entry. Ids c and a at positions 2 and 0 give a, then c, with
  // highest 2.
  std::map<int, std::string> by_position;
  std::vector<std::shared_ptr<BaseShape>> members;
  int highest = 0;
  for (const std::string& shape_id : shape_ids) {
    const ErrorOr<int> position = parent->GetIndexById(shape_id);
    if (!position.ok()) return;
    by_position[*position] = shape_id;
    highest = std::max(highest, *position);
    members.push_back(parent->GetChildById(shape_id));
  }
  // The group will lie one level below the parent and its members two. The second test covers the
  // group itself, which must not be deeper than kMaxSlideGroupNesting.
  if (!FitsBelow(*parent, 2, members) || DepthOf(*parent) >= limits::kMaxSlideGroupNesting) return;
  // Attaching the group can fail, so it comes before any member leaves the parent.
  if (!parent->Append({group}, highest).ok()) return;
  for (const auto& [position, shape_id] : by_position) {
    // The child must be looked up before it is removed. Ids are used because each removal can
    // shift the positions gathered above.
    group->AddShape(parent->GetChildById(shape_id));
    parent->RemoveShapeById(shape_id);
  }
  // The members keep their index entries, so only the group is new to the index.
  shape_map_.emplace(group->id(), group);
}

void Page::GroupShapes(const std::shared_ptr<GroupShape>& parent, const std::string& group_id,
                       const std::vector<std::string>& shape_ids) {
  GroupShapes(parent, std::make_shared<GroupShape>(group_id), shape_ids);
}

void Page::GroupShapes(const std::string& group_id, const std::vector<std::string>& shape_ids) {
  GroupShapes(shape_tree_, group_id, shape_ids);
}

void Page::GroupShapes(const std::shared_ptr<GroupShape>& group,
                       const std::vector<std::string>& shape_ids) {
  GroupShapes(shape_tree_, group, shape_ids);
}

void Page::GroupAsSmartArt(const std::string& smart_art_id,
                           const std::vector<std::string>& shape_ids) {
  // SmartArt derives from GroupShape, so it goes through the same checks and moves as a plain
  // group.
  GroupShapes(shape_tree_, std::make_shared<SmartArt>(smart_art_id), shape_ids);
}

ErrorOr<void> Page::UnGroupShape(const std::string& group_id) {
  ErrorOr<GroupShape> group = GetGroupShapeById(group_id);
  RETURN_IF_ERROR(group);
  // The root has no parent to take its children.
  if (group.val == shape_tree_) {
    return kMissingShape("UnGroupShape shape is the shape tree, page_id:{}, shape_id:{}", id_,
                         group_id);
  }
  ErrorOr<GroupShape> parent = GetGroupShapeById(group->parent_id());
  RETURN_IF_ERROR(parent);
  const ErrorOr<int> position = parent->GetIndexById(group_id);
  RETURN_IF_ERROR(position);
  const std::vector<std::shared_ptr<BaseShape>> children = group->GetAllShapes();
  // The children join the parent at the group's position before the group goes, so an error here
  // returns with the group still in place.
  RETURN_IF_ERROR(parent->Append(children, *position));
  parent->RemoveShapeById(group_id);
  // Only the group's own entry goes. EraseFromIndex would also drop the children, which live on in
  // the parent.
  shape_map_.erase(group_id);
  return {};
}

// Puts a To in the place of a From, with the same id and position. To must be a base class of
// From, since the new shape is a copy of the old one's To part.
template <typename From, typename To>
ErrorOr<void> Page::ReplaceShape(const std::shared_ptr<From>& old) {
  ErrorOr<GroupShape> parent = GetGroupShapeById(old->parent_id());
  RETURN_IF_ERROR(parent);
  // The position is read before the removal, after which the parent could no longer give it.
  const ErrorOr<int> position = parent->GetIndexById(old->id());
  RETURN_IF_ERROR(position);
  auto replacement = std::make_shared<To>(static_cast<const To&>(*old));
  parent->RemoveShapeById(old->id());
  // Overwrites the entry, so the id leads to the new shape at once. Pointers obtained earlier
  // still refer to the old one.
  shape_map_[old->id()] = replacement;
  parent->AddShape(std::move(replacement), *position);
  return {};
}

template <typename From, typename To>
ErrorOr<void> Page::Replace(const std::string& shape_id, std::string_view operation,
                            std::string_view kind_name) {
  const std::shared_ptr<BaseShape> shape = GetShapeById(shape_id);
  if (!shape) {
    return kMissingShape("{} shape does not exit, page_id:{}, shape_id:{}", operation, id_,
                         shape_id);
  }
  // The cast below depends on this test, so From::kType must be the type that a From object
  // reports.
  if (shape->type() != From::kType) {
    return kWrongShapeKind("{} shape is not {}, page_id:{}, shape_id:{}, shape_type:{}", operation,
                           kind_name, id_, shape_id, static_cast<int>(shape->type()));
  }
  return ReplaceShape<From, To>(std::static_pointer_cast<From>(shape));
}

ErrorOr<void> Page::ReplaceSmartArtWithGroupShape(const std::string& shape_id) {
  return Replace<SmartArt, GroupShape>(shape_id, "ReplaceSmartArtWithGroupShape", "smartart");
}

ErrorOr<void> Page::ReplaceInkWithPicture(const std::string& shape_id) {
  return Replace<Ink, Picture>(shape_id, "ReplaceInkWithPicture", "ink");
}

ErrorOr<void> Page::ReplaceEquationWithShape(const std::string& shape_id) {
  return Replace<Equation, Shape>(shape_id, "ReplaceEquationWithShape", "equation");
}

ErrorOr<void> Page::ReplaceOleObjectWithPicture(const std::string& shape_id) {
  return Replace<OleObject, Picture>(shape_id, "ReplaceOleObjectWithPicture", "ole object");
}

ErrorOr<void> Page::ReplaceModel3DWithGroupShape(const std::string& shape_id) {
  // The 3D model becomes a Picture, built from its Picture base.
  return Replace<Model3D, Picture>(shape_id, "ReplaceModel3DWithGroupShape", "3d model");
}

// The template body is in this source file, so a direct call from another one links only for the
// pairs listed here.
template ErrorOr<void> Page::ReplaceShape<SmartArt, GroupShape>(const std::shared_ptr<SmartArt>&);
template ErrorOr<void> Page::ReplaceShape<Ink, Picture>(const std::shared_ptr<Ink>&);
template ErrorOr<void> Page::ReplaceShape<Equation, Shape>(const std::shared_ptr<Equation>&);
template ErrorOr<void> Page::ReplaceShape<OleObject, Picture>(const std::shared_ptr<OleObject>&);
template ErrorOr<void> Page::ReplaceShape<Model3D, Picture>(const std::shared_ptr<Model3D>&);

}  // namespace brevane::docs::core::slide
