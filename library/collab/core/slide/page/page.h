#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/slide/shape/shapes.h"
#include "collab/core/slide/table/table.h"
#include "collab/core/slide/timing/timing_manager.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// The shape of kind 1, 3, 4, 6, 8, 9, 11 or 12 with this id; null for any other kind, since groups
// and SmartArt are made by grouping and tables by Page::InsertTable.
std::shared_ptr<BaseShape> MakeShape(std::string shape_id, ShapeType type);

// One page of a presentation, and the base of every page kind: its id, name, background, shape
// tree, flat index of its shapes and animation timing.
//
// The shape tree is a root group whose children are the top-level shapes in z-order; it is never
// null and its id is the shape tree id. The index holds exactly the shapes reachable from the
// root, each under its own id, the root included, so every lookup by id is one hash lookup. An
// operation that would break this (a taken id, a parent that is not a group, the root removed or
// ungrouped, a group moved into itself), or nest groups beyond the limits, changes nothing and,
// where it reports, says so. Failures
// carry code 13507 for a missing, null or unsupported shape or parent, 13506 for a shape of the
// wrong kind, and a message that begins with the operation's name and the page id.
//
// Slides and notes pages are first added as temporary pages, known by id and owner but not
// loaded; the page manager loads them in place.
class Page {
 public:
  Page(model::STPageType type, std::string page_id, std::string shape_tree_id, bool loaded = true);
  virtual ~Page() = default;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  model::STPageType type() const { return type_; }
  // False for a temporary slide or notes page.
  bool HasLoaded() const { return loaded_; }

  const std::string& id() const { return id_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<model::CTBackgroundPml>& bg() const { return bg_; }
  void set_bg(std::shared_ptr<model::CTBackgroundPml> bg) { bg_ = std::move(bg); }
  const std::shared_ptr<GroupShape>& shape_tree() const { return shape_tree_; }
  const std::unordered_map<std::string, std::shared_ptr<BaseShape>>& shape_map() const {
    return shape_map_;
  }
  const std::shared_ptr<TimingManager>& timing_manager() const { return timing_manager_; }

  // Null when the id is not in the index.
  std::shared_ptr<BaseShape> GetShapeById(const std::string& shape_id) const;
  // The root's child at `position`, or null.
  std::shared_ptr<BaseShape> GetShapeByIndex(uint64_t position) const;
  ErrorOr<GroupShape> GetGroupShapeById(const std::string& shape_id) const;
  ErrorOr<Table> GetTableById(const std::string& shape_id) const;

  // Appends a new shape to the root; nothing for a taken id or a kind MakeShape does not make.
  void InsertShape(const std::string& shape_id, ShapeType type);
  // Inserts a new shape into a group (a SmartArt parent is turned into a group first) before its
  // child at `position`; a position outside the group appends.
  ErrorOr<void> InsertShapeIntoGroupShape(const std::string& shape_id, ShapeType type,
                                          const std::string& parent_id, int position);
  // Appends a new table of rows × cols cells to the root. Fails for a taken id and, with code 22,
  // for a size beyond the limits on tables.
  ErrorOr<void> InsertTable(const std::string& shape_id, int64_t rows, int64_t cols);
  // Put an existing shape into the root: before its child at `position`, or at the end. Nothing
  // for a null shape or a taken id.
  void AddShape(const std::shared_ptr<BaseShape>& shape, const int& position);
  void AddShape(const std::shared_ptr<BaseShape>& shape);
  // Takes the shape with everything below it out of the tree and the index. Nothing for the root
  // or an unknown id.
  void RemoveShape(const std::string& shape_id);
  // One z-order step within the shape's parent; the root moves nowhere.
  ErrorOr<void> MoveShape(const std::string& shape_id, mutation::pb::ReorderOpType op);
  // Moves the child at a position of one group to a position of another, or of the same group
  // (GroupShape::MoveShapeTo). SmartArt parents are turned into groups first.
  ErrorOr<void> MoveShape(const std::string& src_parent_id, int src_position,
                          const std::string& dst_parent_id, int dst_position);
  // Back to the state of a new page, keeping the id, the name and the shape tree id.
  void ClearData();

  // Gather direct children of `parent` into `group`, which takes the place of the topmost of them
  // and is entered in the index. Nothing when an id is not a direct child or the group's id is
  // taken. Without a parent, the root; with an id, a new GroupShape.
  void GroupShapes(const std::shared_ptr<GroupShape>& parent,
                   const std::shared_ptr<GroupShape>& group,
                   const std::vector<std::string>& shape_ids);
  void GroupShapes(const std::shared_ptr<GroupShape>& parent, const std::string& group_id,
                   const std::vector<std::string>& shape_ids);
  void GroupShapes(const std::string& group_id, const std::vector<std::string>& shape_ids);
  void GroupShapes(const std::shared_ptr<GroupShape>& group,
                   const std::vector<std::string>& shape_ids);
  // The same under the root, into a new SmartArt.
  void GroupAsSmartArt(const std::string& smart_art_id, const std::vector<std::string>& shape_ids);
  // Puts a group's children in its place in its parent, keeping their transforms.
  ErrorOr<void> UnGroupShape(const std::string& group_id);

  // Replace a shape of a special kind by a copy of its base part, with the same id, parent and
  // position; what only the special kind has is left behind.
  ErrorOr<void> ReplaceSmartArtWithGroupShape(const std::string& shape_id);
  ErrorOr<void> ReplaceInkWithPicture(const std::string& shape_id);
  ErrorOr<void> ReplaceEquationWithShape(const std::string& shape_id);
  ErrorOr<void> ReplaceOleObjectWithPicture(const std::string& shape_id);
  // Its fallback is a picture, whatever the name says.
  ErrorOr<void> ReplaceModel3DWithGroupShape(const std::string& shape_id);
  template <typename From, typename To>
  ErrorOr<void> ReplaceShape(const std::shared_ptr<From>& old);

 protected:
  // Turns a temporary page into a loaded one in place, or back: its content starts anew.
  void Reload(bool loaded);

 private:
  void ResetShapeTree(std::string shape_tree_id);
  // The shape, when `shape_id` names one of kind `type`; error otherwise.
  template <typename Kind>
  ErrorOr<Kind> GetKindById(const std::string& shape_id, ShapeType type, std::string_view kind,
                            std::string_view operation) const;
  template <typename From, typename To>
  ErrorOr<void> Replace(const std::string& shape_id, std::string_view operation,
                        std::string_view kind_name);
  // Turns a SmartArt under `shape_id` into a group; anything else stays.
  void UnlockSmartArt(const std::string& shape_id);
  // The shape with its descendants out of the index.
  void EraseFromIndex(const BaseShape& shape);
  bool IsWithin(const std::string& shape_id, const std::string& ancestor_id) const;
  // The groups above a shape of the index, the root counting 0.
  size_t DepthOf(const BaseShape& shape) const;
  // Whether the tree stays within the nesting limit when `shapes` go `levels` below `parent`.
  bool FitsBelow(const BaseShape& parent, size_t levels,
                 const std::vector<std::shared_ptr<BaseShape>>& shapes) const;

  std::string name_;
  std::string id_;
  std::shared_ptr<model::CTBackgroundPml> bg_;
  std::shared_ptr<GroupShape> shape_tree_;
  std::unordered_map<std::string, std::shared_ptr<BaseShape>> shape_map_;
  std::shared_ptr<TimingManager> timing_manager_;
  model::STPageType type_;
  bool loaded_;

  friend class PageManager;
};

}  // namespace brevane::docs::core::slide
