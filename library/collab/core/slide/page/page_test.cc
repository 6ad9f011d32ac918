/*
 * Edits a page's shape tree and checks the child order, the parent ids and the page's index of
 * shapes by id, which have to agree after an edit. The early tests fix single rules with
 * hand-written lists. The last test makes thousands of random edits on a Page and on
 * ReferenceTree, a plain model of the same rules, and ExpectSameTree compares the two after each
 * step. A change to the order, clamping or refusal rules of Page therefore has to be made in
 * ReferenceTree as well. The merging setters of NotesMaster are checked in between.
 */
#include "collab/core/slide/page/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bedrock/limits/limits.h"
#include "collab/core/slide/page/page_kinds.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::ReorderOpType_front;
using mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART;
using mutation::pb::SHAPE_TYPE_INK;
using mutation::pb::SHAPE_TYPE_PICTURE;
using mutation::pb::SHAPE_TYPE_SHAPE;

constexpr char kRoot[] = "tree";

std::vector<std::string> ChildIds(const GroupShape& group) {
  std::vector<std::string> ids;
  for (const auto& child : group.GetAllShapes()) ids.push_back(child->id());
  return ids;
}

// A missing id and a shape that is no group both give the marker, so a comparison with an expected
// list fails instead of matching an empty group.
std::vector<std::string> ChildIds(const Page& page, const std::string& group_id) {
  const auto group = std::dynamic_pointer_cast<GroupShape>(page.GetShapeById(group_id));
  return group ? ChildIds(*group) : std::vector<std::string>{"<not a group>"};
}

// A page whose root holds shapes A to E, in that order.
std::unique_ptr<Page> NewFivePage() {
  auto page = std::make_unique<Page>(model::STPageType_slide, "p", kRoot);
  for (const char* id : {"A", "B", "C", "D", "E"}) page->InsertShape(id, SHAPE_TYPE_SHAPE);
  return page;
}

TEST(PageTest, ANewPageIndexesOnlyItsRoot) {
  const Page page(model::STPageType_slide, "p", kRoot);
  ASSERT_EQ(page.shape_map().size(), 1u);
  EXPECT_EQ(page.GetShapeById(kRoot), page.shape_tree());
  EXPECT_EQ(page.GetGroupShapeById(kRoot).val, page.shape_tree());
  EXPECT_EQ(page.GetShapeByIndex(0), nullptr);
  const auto& transform = page.shape_tree()->transform();
  ASSERT_NE(transform, nullptr);
  EXPECT_TRUE(transform->has_off() && transform->off().has_x() && transform->ext().has_cy());
  EXPECT_FALSE(transform->has_rot());
  EXPECT_TRUE(page.shape_tree()->ch_xfrm()->ch_ext().has_cx());
}

TEST(PageTest, InsertRefusesKindsItDoesNotMakeAndParentsThatAreNotGroups) {
  const std::unique_ptr<Page> five = NewFivePage();
  Page& page = *five;
  for (const int kind : {0, 2, 5, 7, 10, 13}) {
    const ErrorOr<void> result =
        page.InsertShapeIntoGroupShape("new", static_cast<ShapeType>(kind), kRoot, 0);
    EXPECT_EQ(result.code(), 13507);
    EXPECT_EQ(result.error->message,
              "InsertShapeIntoGroupShape unsupport shape type, page_id:p, shape_id:new, "
              "shape_type:" +
                  std::to_string(kind));
  }
  // A parent that exists but is no group gives 13506; a missing parent and an id already taken
  // both give 13507.
  EXPECT_EQ(page.InsertShapeIntoGroupShape("new", SHAPE_TYPE_SHAPE, "A", 0).code(), 13506);
  EXPECT_EQ(page.InsertShapeIntoGroupShape("new", SHAPE_TYPE_SHAPE, "missing", 0).code(), 13507);
  EXPECT_EQ(page.InsertShapeIntoGroupShape("A", SHAPE_TYPE_SHAPE, kRoot, 0).code(), 13507);
  page.InsertShape("A", SHAPE_TYPE_PICTURE);
  EXPECT_EQ(page.GetShapeById("A")->type(), SHAPE_TYPE_SHAPE);
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(page.shape_map().size(), 6u);
}

TEST(PageTest, TablesAreBoundedAndIndexed) {
  Page page(model::STPageType_slide, "p", kRoot);
  // The product, 2^62 cells, still fits in 64 bits, so the refusal has to come from a bound on the
  // size and not from an overflow. Nothing is left under the id, so t can be inserted next.
  EXPECT_EQ(page.InsertTable("t", int64_t{1} << 31, int64_t{1} << 31).code(), 22);
  EXPECT_EQ(page.GetShapeById("t"), nullptr);
  ASSERT_TRUE(page.InsertTable("t", 2, 3).ok());
  EXPECT_EQ(page.GetTableById("t")->col_count(), 3);
  EXPECT_EQ(page.GetTableById(kRoot).code(), 13506);
  EXPECT_EQ(page.GetTableById("x").error->message,
            "GetTableById shape does not exit, page_id:p, shape_id:x");
}

TEST(PageTest, GroupingAndUngroupingKeepTheOrderAround) {
  const std::unique_ptr<Page> five = NewFivePage();
  Page& page = *five;
  // The group takes the place of its highest member, D, once B has left: A, C, G, E. The members
  // keep their order in the tree, not the order of the call.
  page.GroupShapes("G", {"D", "B"});
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"A", "C", "G", "E"}));
  EXPECT_EQ(ChildIds(page, "G"), (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(page.GetShapeById("B")->parent_id(), "G");

  ASSERT_TRUE(page.InsertShapeIntoGroupShape("F", SHAPE_TYPE_SHAPE, "G", 1).ok());
  EXPECT_NE(page.GetShapeById("F"), nullptr);
  ASSERT_TRUE(page.UnGroupShape("G").ok());
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"A", "C", "B", "F", "D", "E"}));
  EXPECT_EQ(page.GetShapeById("G"), nullptr);
  EXPECT_EQ(page.GetShapeById("D")->parent_id(), kRoot);

  // One unknown member voids the whole call, so A stays where it is. An empty member list is valid
  // and puts the group first.
  page.GroupShapes("H", {"A", "missing"});
  page.GroupShapes("I", {});
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"I", "A", "C", "B", "F", "D", "E"}));
  page.GroupShapes("A", {"C"});
  EXPECT_EQ(page.GetShapeById("A")->type(), SHAPE_TYPE_SHAPE);
  EXPECT_FALSE(page.UnGroupShape(kRoot).ok());
  EXPECT_EQ(page.GetShapeById(kRoot), page.shape_tree());
}

TEST(PageTest, RemovingAGroupRemovesItsWholeSubtreeButNeverTheRoot) {
  const std::unique_ptr<Page> five = NewFivePage();
  Page& page = *five;
  page.GroupShapes("G", {"B", "C"});
  // H is made inside G and takes C, so removing G has to go two levels down: G, H, B and C all
  // leave the index.
  page.GroupShapes(page.GetGroupShapeById("G").val, "H", {"C"});
  page.RemoveShape("G");
  for (const char* id : {"G", "H", "B", "C"}) EXPECT_EQ(page.GetShapeById(id), nullptr) << id;
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"A", "D", "E"}));
  page.RemoveShape(kRoot);
  EXPECT_EQ(page.GetShapeById(kRoot), page.shape_tree());
  EXPECT_EQ(page.shape_map().size(), 4u);
}

TEST(PageTest, SmartArtBecomesAGroupWhenAShapeGoesIn) {
  const std::unique_ptr<Page> five = NewFivePage();
  Page& page = *five;
  page.GroupAsSmartArt("S", {"B", "C"});
  EXPECT_EQ(page.GetShapeById("S")->type(), SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART);
  // Smart art holds children but does not pass as a group, neither here nor for UnGroupShape,
  // until an insert turns it into one under the same id and at the same place.
  const ErrorOr<GroupShape> refused = page.GetGroupShapeById("S");
  EXPECT_EQ(refused.code(), 13506);
  EXPECT_TRUE(refused.error->message.ends_with("shape_type:10"));
  EXPECT_EQ(page.UnGroupShape("S").code(), 13506);

  ASSERT_TRUE(page.InsertShapeIntoGroupShape("N", SHAPE_TYPE_SHAPE, "S", 2).ok());
  EXPECT_EQ(page.GetShapeById("S")->type(), mutation::pb::SHAPE_TYPE_GROUP_SHAPE);
  EXPECT_EQ(ChildIds(page, "S"), (std::vector<std::string>{"B", "C", "N"}));
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"A", "S", "D", "E"}));
  EXPECT_EQ(page.GetShapeById("B")->parent_id(), "S");
}

TEST(PageTest, ReplacementsKeepIdPlaceAndSharedProperties) {
  const std::unique_ptr<Page> five = NewFivePage();
  Page& page = *five;
  page.InsertShape("I", SHAPE_TYPE_INK);
  page.GetShapeById("I")->SetTransform(model::CTTransform2D());
  // Compared by pointer after the replacement: the picture must share the very transform object of
  // the ink, not a copy of it.
  const auto transform = page.GetShapeById("I")->transform();
  ASSERT_TRUE(page.MoveShape(kRoot, 5, kRoot, 1).ok());
  ASSERT_TRUE(page.ReplaceInkWithPicture("I").ok());
  const auto picture = page.GetShapeById("I");
  EXPECT_EQ(picture->type(), SHAPE_TYPE_PICTURE);
  EXPECT_EQ(picture->transform(), transform);
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"A", "I", "B", "C", "D", "E"}));
  EXPECT_EQ(page.ReplaceInkWithPicture("I").code(), 13506);
  EXPECT_EQ(page.ReplaceInkWithPicture("x").error->message,
            "ReplaceInkWithPicture shape does not exit, page_id:p, shape_id:x");

  page.InsertShape("M", mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL);
  ASSERT_TRUE(page.ReplaceModel3DWithGroupShape("M").ok());
  EXPECT_EQ(page.GetShapeById("M")->type(), SHAPE_TYPE_PICTURE);
}

TEST(PageTest, MovesStayInsideTheTree) {
  const std::unique_ptr<Page> five = NewFivePage();
  Page& page = *five;
  page.GroupShapes("G", {"B", "C"});
  // Moving the root to the front is accepted and changes nothing. Front means last among the
  // children, so G goes from position 1 to the end, where the -1 below finds it.
  EXPECT_TRUE(page.MoveShape(kRoot, ReorderOpType_front).ok());
  EXPECT_TRUE(page.MoveShape("G", ReorderOpType_front).ok());
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"A", "D", "E", "G"}));
  // The group cannot go into itself.
  EXPECT_FALSE(page.MoveShape(kRoot, -1, "G", 0).ok());
  EXPECT_EQ(page.MoveShape("G", 0, "missing", 0).error->message,
            "MoveShape dst_parent does not exit, page_id:p, shape_id:missing");
  ASSERT_TRUE(page.MoveShape("G", -1, kRoot, 0).ok());
  EXPECT_EQ(ChildIds(page, kRoot), (std::vector<std::string>{"C", "A", "D", "E", "G"}));
  EXPECT_EQ(page.GetShapeById("C")->parent_id(), kRoot);
}

TEST(PageTest, GroupsNestOnlyWithinTheLimit) {
  Page page(model::STPageType_slide, "p", kRoot);
  page.InsertShape("leaf", SHAPE_TYPE_SHAPE);
  std::string top = "leaf";
  // Each round wraps the outermost shape in a new group. Once the limit is reached the new group
  // is refused, `top` stays and the remaining rounds change nothing. The 300 rounds must exceed
  // the limit, or the checks below would measure the loop instead.
  for (int level = 0; level < 300; ++level) {
    const std::string group = "g" + std::to_string(level);
    page.GroupShapes(group, {top});
    if (page.GetShapeById(group)) top = group;
  }
  size_t depth = 0;
  for (auto shape = page.GetShapeById("leaf"); !shape->parent_id().empty();
       shape = page.GetShapeById(shape->parent_id())) {
    ++depth;
  }
  // The leaf lies inside as many groups as the limit allows, below the page's shape tree.
  EXPECT_EQ(depth, limits::kMaxSlideGroupNesting + 1);
  EXPECT_EQ(page.shape_map().size(), limits::kMaxSlideGroupNesting + 2);
  // A shape beside the leaf is as deep as it; a group around it would be deeper.
  ASSERT_TRUE(page.InsertShapeIntoGroupShape("beside", SHAPE_TYPE_SHAPE,
                                             page.GetShapeById("leaf")->parent_id(), 0)
                  .ok());
  page.GroupShapes(page.GetGroupShapeById(page.GetShapeById("leaf")->parent_id()).val, "around",
                   {"beside"});
  EXPECT_EQ(page.GetShapeById("around"), nullptr);
}

TEST(NotesMasterTest, SettersMergeIntoWhatTheMasterHolds) {
  NotesMaster master("nm", kRoot);
  model::CTColorMapping first;
  first.set_bg1(model::STColorSchemeIndex_lt1);
  first.set_tx1(model::STColorSchemeIndex_dk1);
  master.SetColorMapping(first);
  first.set_bg1(model::STColorSchemeIndex_dk2);  // The master holds a copy.
  model::CTColorMapping second;
  second.set_tx1(model::STColorSchemeIndex_lt1);
  master.SetColorMapping(second);
  EXPECT_EQ(master.clr_map->bg1(), model::STColorSchemeIndex_lt1);
  EXPECT_EQ(master.clr_map->tx1(), model::STColorSchemeIndex_lt1);

  model::CTHeaderFooterPml numbers;
  numbers.mutable_sld_num()->set_value(false);
  master.SetHeaderFooter(numbers);
  model::CTHeaderFooterPml header;
  header.mutable_hdr()->set_value(true);
  // Setting sld_num_i takes away the sld_num stored before, although this message carries no
  // sld_num itself; hdr is merged in beside it.
  header.set_sld_num_i(true);
  master.SetHeaderFooter(header);
  EXPECT_FALSE(master.hf->has_sld_num());
  EXPECT_TRUE(master.hf->hdr().value());

  model::CTTextListStyle style;
  style.mutable_lvl1p_pr();
  master.SetNoteStyle(style);
  master.SetExtensionListModify(model::CTExtensionListModify());
  EXPECT_TRUE(master.notes_style->has_lvl1p_pr());
  EXPECT_NE(master.ext_lst, nullptr);
}

TEST(PageTest, ClearDataKeepsIdNameAndRootId) {
  const std::unique_ptr<Page> five = NewFivePage();
  Page& page = *five;
  page.set_name("first");
  page.set_bg(std::make_shared<model::CTBackgroundPml>());
  const auto timing = page.timing_manager();
  page.ClearData();
  EXPECT_EQ(page.id(), "p");
  EXPECT_EQ(page.name(), "first");
  EXPECT_EQ(page.shape_tree()->id(), kRoot);
  EXPECT_EQ(page.shape_map().size(), 1u);
  EXPECT_EQ(page.bg(), nullptr);
  EXPECT_NE(page.timing_manager(), timing);
}

// The shape tree as plain vectors, changed by the same rules.
class ReferenceTree {
 public:
  // Creates the root's empty list, so the root counts as a group from the start and Groups never
  // comes back empty.
  ReferenceTree() { children_[kRoot]; }

  bool IsGroup(const std::string& id) const { return children_.contains(id); }
  bool Has(const std::string& id) const { return parents_.contains(id) || id == kRoot; }
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids = {kRoot};
    for (const auto& [id, parent] : parents_) ids.push_back(id);
    return ids;
  }
  std::vector<std::string> Groups() const {
    std::vector<std::string> groups;
    for (const auto& [id, children] : children_) groups.push_back(id);
    return groups;
  }
  const std::vector<std::string>& ChildrenOf(const std::string& id) const {
    return children_.at(id);
  }

  void Insert(const std::string& id, const std::string& parent, int position) {
    auto& list = children_[parent];
    const size_t place = position < 0 || static_cast<size_t>(position) > list.size()
                             ? list.size()
                             : static_cast<size_t>(position);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), id);
    parents_[id] = parent;
  }

  // Checks everything before it changes anything: an id that is not a direct child of the parent,
  // or a group id already in use, leaves the tree as it was. An id named twice counts once, since
  // the positions form a set.
  void Group(const std::string& parent, const std::string& group,
             const std::vector<std::string>& ids) {
    auto& list = children_[parent];
    std::set<size_t> positions;
    for (const std::string& id : ids) {
      const auto found = std::find(list.begin(), list.end(), id);
      if (found == list.end()) return;
      positions.insert(static_cast<size_t>(found - list.begin()));
    }
    if (Has(group)) return;
    const size_t highest = positions.empty() ? 0 : *positions.rbegin();
    std::vector<std::string> members;
    std::vector<std::string> kept;
    for (size_t position = 0; position < list.size(); ++position) {
      // The group goes in at the highest member's position, before that member is sorted out. For
      // A to E with D and B the positions are 1 and 3, so `kept` becomes A, C, group, E and
      // `members` becomes B, D.
      if (position == highest) kept.push_back(group);
      if (positions.contains(position)) {
        members.push_back(list[position]);
        parents_[list[position]] = group;
      } else {
        kept.push_back(list[position]);
      }
    }
    // Reached only when the parent is empty: the loop never runs then, and the group would
    // otherwise be lost.
    if (highest >= list.size()) kept.push_back(group);
    list = kept;
    children_[group] = members;
    parents_[group] = parent;
  }

  // The members go in where the group stood, in their order. The group must not be the root, for
  // which parents_.at would throw.
  void Ungroup(const std::string& group) {
    const std::string parent = parents_.at(group);
    auto& list = children_[parent];
    const auto at = std::find(list.begin(), list.end(), group);
    const std::vector<std::string> members = children_[group];
    const auto place = list.insert(list.erase(at), members.begin(), members.end());
    static_cast<void>(place);
    for (const std::string& member : members) parents_[member] = parent;
    children_.erase(group);
    parents_.erase(group);
  }

  // Unlinks the shape from its parent and then clears its whole subtree with a stack. The children
  // go on the stack before their list is erased, since erasing the entry destroys it. The root has
  // no parent entry, so callers must not pass it.
  void Remove(const std::string& id) {
    auto& list = children_[parents_.at(id)];
    list.erase(std::find(list.begin(), list.end(), id));
    std::vector<std::string> pending = {id};
    while (!pending.empty()) {
      const std::string current = pending.back();
      pending.pop_back();
      parents_.erase(current);
      if (const auto group = children_.find(current); group != children_.end()) {
        pending.insert(pending.end(), group->second.begin(), group->second.end());
        children_.erase(group);
      }
    }
  }

  // A shape counts as within itself, which is what bars a group from moving into itself. The climb
  // stops at the root without comparing it, so the last line settles that case.
  bool IsWithin(std::string id, const std::string& ancestor) const {
    for (; id != kRoot; id = parents_.at(id)) {
      if (id == ancestor) return true;
    }
    return ancestor == kRoot;
  }

  void Move(const std::string& source, int from, const std::string& target, int to) {
    auto& list = children_[source];
    if (list.empty()) return;
    const auto count = static_cast<int>(list.size());
    // Wraps any index into the list; the added count is needed because % keeps the sign in C++.
    // With three children, -1 and 5 both give 2.
    const size_t at = static_cast<size_t>(((from % count) + count) % count);
    const std::string moved = list[at];
    if (source == target) {
      // Within one parent the target wraps as the source does. It is at most count - 1, which is
      // the end of the list once the shape is taken out, so the insert stays in range.
      const size_t place = static_cast<size_t>(((to % count) + count) % count);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), moved);
      return;
    }
    // Has to come before the erase: a group moved into its own subtree would be cut off from the
    // root.
    if (IsWithin(target, moved)) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    auto& destination = children_[target];
    const auto size = static_cast<int>(destination.size());
    // Across parents the target does not wrap but clamps: with three children there, 7 appends, -1
    // goes before the last and -5 goes first.
    const int place = to > size ? size : to < 0 ? std::max(to + size, 0) : to;
    destination.insert(destination.begin() + place, moved);
    parents_[moved] = target;
  }

 private:
  // The root has no entry. The ordered maps give Ids and Groups a fixed order, which keeps the
  // random picks repeatable.
  std::map<std::string, std::string> parents_;
  // Has an entry for each group, even an empty one, so the keys tell groups from plain shapes.
  std::map<std::string, std::vector<std::string>> children_;
};

void ExpectSameTree(const Page& page, const ReferenceTree& reference) {
  std::set<std::string> reachable;
  std::vector<std::shared_ptr<BaseShape>> pending = {page.shape_tree()};
  while (!pending.empty()) {
    const std::shared_ptr<BaseShape> shape = pending.back();
    pending.pop_back();
    // A shape met twice ends the walk here; a cycle would otherwise keep it going forever.
    ASSERT_TRUE(reachable.insert(shape->id()).second) << shape->id() << " stands twice";
    ASSERT_TRUE(reference.Has(shape->id())) << shape->id();
    const auto group = std::dynamic_pointer_cast<GroupShape>(shape);
    ASSERT_EQ(group != nullptr, reference.IsGroup(shape->id())) << shape->id();
    if (!group) continue;
    ASSERT_EQ(ChildIds(*group), reference.ChildrenOf(shape->id())) << shape->id();
    for (const auto& child : group->GetAllShapes()) {
      ASSERT_EQ(child->parent_id(), shape->id());
      pending.push_back(child);
    }
  }
  std::set<std::string> indexed;
  for (const auto& [id, shape] : page.shape_map()) indexed.insert(id);
  // Finds both a stale entry of a removed shape and a shape in the tree that the index lacks.
  ASSERT_EQ(indexed, reachable);
  const std::vector<std::string> ids = reference.Ids();
  ASSERT_EQ(reachable, std::set<std::string>(ids.begin(), ids.end()));
}

TEST(PageTest, RandomEditsMatchAReferenceTree) {
  // The fixed seed gives the same edits on every run, so a reported step can be replayed.
  std::mt19937 random(11);
  Page page(model::STPageType_slide, "p", kRoot);
  ReferenceTree reference;
  int next_id = 0;
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  for (int step = 0; step < 3000; ++step) {
    const std::vector<std::string> groups = reference.Groups();
    const std::vector<std::string> ids = reference.Ids();
    const std::string fresh = "s" + std::to_string(next_id++);
    const int position = static_cast<int>(random() % 9) - 2;
    switch (random() % 6) {
      case 0: {
        const std::string parent = pick(groups);
        const bool ink = random() % 4 == 0;
        ASSERT_TRUE(page.InsertShapeIntoGroupShape(fresh, ink ? SHAPE_TYPE_INK : SHAPE_TYPE_SHAPE,
                                                   parent, position)
                        .ok());
        reference.Insert(fresh, parent, position);
        break;
      }
      case 1: {
        const std::string parent = pick(groups);
        std::vector<std::string> members;
        for (const std::string& child : reference.ChildrenOf(parent)) {
          if (random() % 2) members.push_back(child);
        }
        // Now and then an id from anywhere joins the members: one from another parent voids the
        // call on both sides, and a repeated one must count once.
        if (random() % 8 == 0) members.push_back(pick(ids));
        page.GroupShapes(page.GetGroupShapeById(parent).val, fresh, members);
        reference.Group(parent, fresh, members);
        break;
      }
      case 2: {
        const std::string group = pick(groups);
        if (group == kRoot) {
          EXPECT_FALSE(page.UnGroupShape(group).ok());
          break;
        }
        ASSERT_TRUE(page.UnGroupShape(group).ok());
        reference.Ungroup(group);
        break;
      }
      case 3: {
        const std::string source = pick(groups);
        const std::string target = pick(groups);
        const int to = static_cast<int>(random() % 9) - 4;
        // The result is dropped: a move out of an empty group or into the moved group's own
        // subtree changes nothing in the model, and the comparison below shows whether the page
        // agrees.
        static_cast<void>(page.MoveShape(source, position, target, to));
        reference.Move(source, position, target, to);
        break;
      }
      case 4: {
        const std::string id = pick(ids);
        if (page.GetShapeById(id)->type() == SHAPE_TYPE_INK) {
          // The model has no call to match, because a replacement keeps the id, the place and the
          // parent.
          ASSERT_TRUE(page.ReplaceInkWithPicture(id).ok());
        }
        break;
      }
      default: {
        const std::string id = pick(ids);
        page.RemoveShape(id);
        // RemoveShape leaves the root alone, while Remove would throw on it.
        if (id != kRoot) reference.Remove(id);
        break;
      }
    }
    ExpectSameTree(page, reference);
    // A fatal check in ExpectSameTree returns from that function only, so the loop has to stop
    // itself and name the first step that went wrong.
    if (HasFatalFailure()) FAIL() << "step " << step;
  }
}

}  // namespace
}  // namespace brevane::docs::core::slide
