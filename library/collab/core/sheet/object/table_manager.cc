/*
 * Keeps the workbook's tables in two structures that must agree: a map from id to record, and for
 * each sheet an R-tree that holds the same blocks for overlap queries. An edit takes the stored
 * block out of its tree, puts a new record in the map and enters the new block; changing one
 * structure without the other would leave HasTable answering from stale blocks. Row and column
 * edits go through Shift for both directions.
 */
#include "collab/core/sheet/object/table_manager.h"

namespace brevane::docs::core::sheet {
namespace {

// Copying the Table alone would share its definition with the caller, who could still change it
// through another pointer; a null definition stays null.
std::shared_ptr<const Table> OwnCopy(const Table& table) {
  auto copy = std::make_shared<Table>(table);
  if (table.table != nullptr) copy->table = std::make_shared<const model::CTTableSml>(*table.table);
  return copy;
}

}  // namespace

void TableManager::AddRTree(const Table& table) {
  sheet_trees_[table.range.sheet_id].Insert(table.range.rect, table.id);
}

void TableManager::RemoveRTree(const Table& table) {
  const auto tree = sheet_trees_.find(table.range.sheet_id);
  if (tree != sheet_trees_.end()) tree->second.Remove(table.range.rect, table.id);
}

void TableManager::Add(const Table& table) {
  if (tables_.contains(table.id)) return;
  std::shared_ptr<const Table> stored = OwnCopy(table);
  AddRTree(*stored);
  tables_.emplace(table.id, std::move(stored));
}

void TableManager::Update(const Table& table) {
  const auto found = tables_.find(table.id);
  if (found == tables_.end()) return;
  // The old record gives the sheet and rectangle that find its tree entry, so this comes before
  // the record is replaced.
  RemoveRTree(*found->second);
  found->second = OwnCopy(table);
  AddRTree(*found->second);
}

void TableManager::Remove(const std::string& id) {
  const auto found = tables_.find(id);
  if (found == tables_.end()) return;
  RemoveRTree(*found->second);
  tables_.erase(found);
}

std::shared_ptr<const Table> TableManager::Get(const std::string& id) const {
  const auto found = tables_.find(id);
  return found == tables_.end() ? nullptr : found->second;
}

bool TableManager::HasTable(const GridRange& range) const {
  const auto tree = sheet_trees_.find(range.sheet_id);
  return tree != sheet_trees_.end() && tree->second.Count(range.rect) > 0;
}

void TableManager::InsertDimension(const std::string& sheet_id, int64_t start, int64_t count,
                                   model::STDimensionType type) {
  Shift(true, sheet_id, start, count, type);
}

void TableManager::DeleteDimension(const std::string& sheet_id, int64_t start, int64_t count,
                                   model::STDimensionType type) {
  Shift(false, sheet_id, start, count, type);
}

void TableManager::Shift(bool insert, const std::string& sheet_id, int64_t start, int64_t count,
                         model::STDimensionType type) {
  for (auto it = tables_.begin(); it != tables_.end();) {
    if (it->second->range.sheet_id != sheet_id) {
      ++it;
      continue;
    }
    RemoveRTree(*it->second);
    // The copy shares the definition with the old record, since only the range changes here.
    auto moved = std::make_shared<Table>(*it->second);
    insert ? moved->range.Insert(start, count, type) : moved->range.Delete(start, count, type);
    if (moved->range.IsInvalid()) {
      // The iterator steps on before the erase, which invalidates only the erased position.
      tables_.erase(it++);
      continue;
    }
    AddRTree(*moved);
    it->second = std::move(moved);
    ++it;
  }
}

void TableManager::RemoveSheet(const std::string& sheet_id) {
  absl::erase_if(
      tables_, [&sheet_id](const auto& entry) { return entry.second->range.sheet_id == sheet_id; });
  sheet_trees_.erase(sheet_id);
}

int64_t TableManager::ranges_size() const {
  int64_t count = 0;
  for (const auto& [sheet, tree] : sheet_trees_) count += tree.size();
  return count;
}

}  // namespace brevane::docs::core::sheet
