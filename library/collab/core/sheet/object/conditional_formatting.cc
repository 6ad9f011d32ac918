/*
 * Holds the formattings in three stores that must agree: a vector in priority order, a map by id
 * and an R-tree with one entry per range. A change copies the formatting, takes the old ranges out
 * of the tree, puts the new ones in, replaces the pointer in the map and the vector, and then
 * renumbers the positions that moved. The tree yields only ids, which the map turns into
 * formattings.
 */
#include "collab/core/sheet/object/conditional_formatting.h"

#include <algorithm>
#include <tuple>

namespace brevane::docs::core::sheet {

// The rule is tested on its own because priority() reads 0 without one and would pass.
bool ConditionalFormatting::IsInvalid() const {
  if (id.empty() || ranges.empty() || rule == nullptr || priority() < 0) return true;
  return std::any_of(ranges.begin(), ranges.end(),
                     [](const GridRange& range) { return range.IsInvalid(); });
}

// Compares the four bounds from left to right, so a range starting at row 1, column 5 comes before
// one at row 2, column 0. The sheet id is not compared.
void ConditionalFormatting::SortRanges() {
  std::sort(ranges.begin(), ranges.end(), [](const GridRange& a, const GridRange& b) {
    return std::tie(a.rect.start.row, a.rect.start.col, a.rect.end.row, a.rect.end.col) <
           std::tie(b.rect.start.row, b.rect.start.col, b.rect.end.row, b.rect.end.col);
  });
}

// Gives formattings_.size() for an unknown id; callers test for that before using the position.
size_t ConditionalFormattingManager::PositionOf(const std::string& id) const {
  return std::find_if(formattings_.begin(), formattings_.end(),
                      [&id](const Formatting& f) { return f->id == id; }) -
         formattings_.begin();
}

// Inserting at 1 in a list of three pushes the old 1 and 2 to positions 2 and 3, and this writes
// those numbers into them. Entries before the start position must already be right, as they are
// not looked at.
void ConditionalFormattingManager::CorrectPriority(size_t position) {
  for (size_t i = position; i < formattings_.size(); ++i) {
    // A rule without a priority reads 0 and would look right at position 0, so presence is tested
    // too and the number gets written out.
    if (formattings_[i]->rule->has_priority() &&
        formattings_[i]->rule->priority().value() == static_cast<int32_t>(i)) {
      continue;
    }
    auto renumbered = std::make_shared<ConditionalFormatting>(*formattings_[i]);
    // Copying the formatting copies only the pointer to its rule. The rule needs its own copy, or
    // the new number would show in formattings already handed out.
    auto rule = std::make_shared<model::CTCfRuleMsSml09>(*renumbered->rule);
    rule->mutable_priority()->set_value(static_cast<int32_t>(i));
    renumbered->rule = std::move(rule);
    formattings_[i] = renumbered;
    formattings_by_id_[renumbered->id] = std::move(renumbered);
  }
}

void ConditionalFormattingManager::Index(const ConditionalFormatting& formatting) {
  for (const GridRange& range : formatting.ranges) range_tree_.Insert(range.rect, formatting.id);
}

// Must get the formatting exactly as it was indexed, since entries are found by rect and id.
// Callers therefore pass the stored object and not the moved copy.
void ConditionalFormattingManager::Unindex(const ConditionalFormatting& formatting) {
  for (const GridRange& range : formatting.ranges) range_tree_.Remove(range.rect, formatting.id);
}

// A priority equal to the current size appends; a larger one would leave a gap and is refused. All
// checks come before the first store is touched, so a refused call leaves no partial entry.
void ConditionalFormattingManager::Add(const ConditionalFormatting& formatting) {
  if (formattings_by_id_.contains(formatting.id) || formatting.rule == nullptr) return;
  const int32_t priority = formatting.priority();
  if (priority < 0 || static_cast<size_t>(priority) > formattings_.size()) return;
  auto copy = std::make_shared<ConditionalFormatting>(formatting);
  copy->rule = std::make_shared<model::CTCfRuleMsSml09>(*formatting.rule);
  copy->SortRanges();
  Index(*copy);
  formattings_by_id_[copy->id] = copy;
  formattings_.insert(formattings_.begin() + priority, std::move(copy));
  CorrectPriority(priority);
}

// The upper bound is one lower than in Add because the list does not grow: the old entry leaves
// before the new one enters.
void ConditionalFormattingManager::Update(const ConditionalFormatting& formatting) {
  const size_t old_position = PositionOf(formatting.id);
  if (old_position == formattings_.size() || formatting.rule == nullptr) return;
  const int32_t priority = formatting.priority();
  if (priority < 0 || static_cast<size_t>(priority) >= formattings_.size()) return;
  // This pointer keeps the old formatting alive after the map and vector let go of it; its ranges
  // and priority are still needed below.
  const Formatting old = formattings_[old_position];
  auto copy = std::make_shared<ConditionalFormatting>(formatting);
  copy->rule = std::make_shared<model::CTCfRuleMsSml09>(*formatting.rule);
  copy->SortRanges();
  // Old entries go first, so a rect found in both versions is still in the tree afterwards.
  Unindex(*old);
  Index(*copy);
  formattings_by_id_[copy->id] = copy;
  if (priority == old->priority()) {
    formattings_[old_position] = std::move(copy);
    return;
  }
  formattings_.erase(formattings_.begin() + old_position);
  formattings_.insert(formattings_.begin() + priority, std::move(copy));
  // Moving from position 3 to 1 shifts what stood at 1 and 2, and moving from 1 to 3 shifts what
  // stood at 2 and 3. In both cases the first changed position is the smaller one, 1.
  CorrectPriority(std::min<size_t>(priority, old_position));
}

void ConditionalFormattingManager::Remove(const std::string& id) {
  const size_t position = PositionOf(id);
  if (position == formattings_.size()) return;
  const Formatting old = formattings_[position];
  formattings_.erase(formattings_.begin() + position);
  formattings_by_id_.erase(id);
  Unindex(*old);
  CorrectPriority(position);
}

void ConditionalFormattingManager::RemoveAll() {
  range_tree_.RemoveAll();
  formattings_.clear();
  formattings_by_id_.clear();
}

ConditionalFormattingManager::Formatting ConditionalFormattingManager::Get(
    const std::string& id) const {
  const auto found = formattings_by_id_.find(id);
  return found == formattings_by_id_.end() ? nullptr : found->second;
}

std::vector<ConditionalFormattingManager::Formatting> ConditionalFormattingManager::Get(
    const GridRange& range) const {
  std::vector<Formatting> found;
  for (const std::string& id : range_tree_.SearchData(range.rect)) found.push_back(Get(id));
  return found;
}

// No formatting leaves or changes its place, so the priorities need no rewrite.
void ConditionalFormattingManager::InsertDimension(int64_t index, int64_t count,
                                                   model::STDimensionType dimension) {
  for (Formatting& formatting : formattings_) {
    auto moved = std::make_shared<ConditionalFormatting>(*formatting);
    for (GridRange& range : moved->ranges) range.Insert(index, count, dimension);
    Unindex(*formatting);
    Index(*moved);
    formattings_by_id_[moved->id] = moved;
    formatting = std::move(moved);
  }
}

// Survivors are gathered in a new list, which keeps their order and avoids erasing from the vector
// during the loop. A formatting that loses its last range has left the tree and the map by the
// time it is skipped.
void ConditionalFormattingManager::DeleteDimension(int64_t index, int64_t count,
                                                   model::STDimensionType dimension) {
  std::vector<Formatting> kept;
  for (const Formatting& formatting : formattings_) {
    auto moved = std::make_shared<ConditionalFormatting>(*formatting);
    for (GridRange& range : moved->ranges) range.Delete(index, count, dimension);
    std::erase_if(moved->ranges, [](const GridRange& range) { return range.IsInvalid(); });
    Unindex(*formatting);
    if (moved->ranges.empty()) {
      formattings_by_id_.erase(moved->id);
      continue;
    }
    moved->SortRanges();
    Index(*moved);
    formattings_by_id_[moved->id] = moved;
    kept.push_back(std::move(moved));
  }
  formattings_ = std::move(kept);
  // Gaps can be anywhere, so numbering restarts at 0: when the middle one of three goes, the last
  // changes from 2 to 1.
  CorrectPriority(0);
}

// With two page fields, a location starting at row 6 is shown from row 6 - 2 - 1 = 3. One starting
// at row 1 would give -2 and is held at 0. Only the start row changes.
GridRange CalculatePivotDisplayRange(const model::CTPivotTableDefinition& definition,
                                     const GridRange& location) {
  const int pages = definition.page_fields().page_field_size();
  if (pages == 0 || !definition.zu_location_exclude_filter().value()) return location;
  GridRange display = location;
  display.rect.start.row = std::max<int64_t>(location.rect.start.row - pages - 1, 0);
  return display;
}

}  // namespace brevane::docs::core::sheet
