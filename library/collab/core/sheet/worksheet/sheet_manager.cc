/*
 * Keeps the sheets in one vector in tab order and a map from each id to its place in that vector.
 * Lookups by id go through the map, so whatever inserts, erases or moves a sheet must then
 * renumber the map from the first place that changed. Copying or assigning a manager clones or
 * updates its sheets so that they point to the new owner, while the stores are copied as handles.
 * A grid sheet starts as a placeholder, and Init later swaps a Worksheet into the same slot.
 */
#include "collab/core/sheet/worksheet/sheet_manager.h"

#include <algorithm>

#include "bedrock/text/case_fold.h"

namespace brevane::docs::core::sheet {

// The index can be copied as it is because the clones take the same positions. Each clone is made
// for `this`, so that a worksheet reads the stores of the copy and not those of `other`.
SheetManager::SheetManager(const SheetManager& other)
    : index_by_id_(other.index_by_id_),
      value_store_(other.value_store_),
      xf_store_(other.xf_store_),
      workbook_ranges_(other.workbook_ranges_) {
  sheets_.reserve(other.sheets_.size());
  for (const auto& sheet : other.sheets_) {
    sheets_.push_back(sheet == nullptr ? nullptr : sheet->CloneFor(this));
  }
}

SheetManager& SheetManager::operator=(const SheetManager& other) {
  // Needed for more than speed: the code below moves the sheets out and clears the vector, which
  // would empty `other` too if it were the same object.
  if (this == &other) return *this;
  index_by_id_ = other.index_by_id_;
  value_store_ = other.value_store_;
  xf_store_ = other.xf_store_;
  workbook_ranges_ = other.workbook_ranges_;
  // A sheet that both hold keeps its object, so that what callers hold of it stays valid.
  absl::flat_hash_map<std::string, std::shared_ptr<Sheet>> kept;
  for (auto& sheet : sheets_) {
    if (sheet != nullptr) kept.try_emplace(sheet->id(), std::move(sheet));
  }
  sheets_.clear();
  for (const auto& sheet : other.sheets_) {
    if (sheet == nullptr) {
      sheets_.push_back(nullptr);
      continue;
    }
    const auto found = kept.find(sheet->id());
    // AssignFrom fails when the kinds differ, for example when one side still has the placeholder
    // and the other the loaded worksheet. The sheet is then cloned, and pointers to the old object
    // no longer lead to a sheet of this manager.
    if (found != kept.end() && found->second->AssignFrom(*sheet)) {
      sheets_.push_back(std::move(found->second));
      // The pointer has been moved out, so the entry must go: a later sheet with the same id would
      // otherwise find a null one.
      kept.erase(found);
    } else {
      sheets_.push_back(sheet->CloneFor(this));
    }
  }
  return *this;
}

std::vector<std::string> SheetManager::sheet_ids() const {
  std::vector<std::string> ids;
  ids.reserve(sheets_.size());
  for (const auto& sheet : sheets_) ids.push_back(sheet->id());
  return ids;
}

std::shared_ptr<Sheet> SheetManager::GetSheetByIndex(size_t index) const {
  return index < sheets_.size() ? sheets_[index] : nullptr;
}

std::shared_ptr<Sheet> SheetManager::GetSheetById(const std::string& id) const {
  const auto found = index_by_id_.find(id);
  return found == index_by_id_.end() ? nullptr : GetSheetByIndex(found->second);
}

std::shared_ptr<Worksheet> SheetManager::GetWorksheetByIndex(size_t index) const {
  // The cast gives null for a null pointer as well as for another kind of sheet, so a missing
  // sheet and an unloaded one look the same here.
  return std::dynamic_pointer_cast<Worksheet>(GetSheetByIndex(index));
}

std::shared_ptr<Worksheet> SheetManager::GetWorksheetById(const std::string& id) const {
  return std::dynamic_pointer_cast<Worksheet>(GetSheetById(id));
}

std::optional<std::string> SheetManager::GetGridSheetIdByName(std::u16string_view name) const {
  const Sheet* folded = nullptr;
  for (const std::shared_ptr<Sheet>& sheet : sheets_) {
    if (sheet->type() != model::STSheetType_grid) continue;
    if (sheet->name() == name) return sheet->id();
    // Only the first match without case is remembered, and the walk goes on in case an exact name
    // follows. With tabs "SHEET1" and "Sheet1", "Sheet1" gives the second tab and "sheet1" the
    // first.
    if (folded == nullptr && EqualsFoldingCase(sheet->name(), name)) folded = sheet.get();
  }
  if (folded == nullptr) return std::nullopt;
  return folded->id();
}

std::optional<std::string> SheetManager::GetSheetIdByIndex(size_t index) const {
  if (index >= sheets_.size()) return std::nullopt;
  return sheets_[index]->id();
}

std::optional<size_t> SheetManager::GetIndexBySheetId(const std::string& id) const {
  const auto found = index_by_id_.find(id);
  if (found == index_by_id_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> SheetManager::GetSheetIdsAmongTwoSheets(
    const std::string& first_id, const std::string& second_id) const {
  if (first_id == second_id) {
    if (GetSheetById(first_id) == nullptr) return {};
    return {first_id};
  }
  std::vector<std::string> ids;
  bool first_found = false;
  bool second_found = false;
  for (const auto& sheet : sheets_) {
    first_found = first_found || sheet->id() == first_id;
    second_found = second_found || sheet->id() == second_id;
    // Collecting starts at whichever end comes first and stops at the other. With tabs A, B, C, D,
    // the ends C and B give B, C.
    if (first_found || second_found) ids.push_back(sheet->id());
    if (first_found && second_found) return ids;
  }
  // With one end missing, the walk has collected everything up to the last tab; that list is
  // dropped for the one id.
  if (first_found) return {first_id};
  if (second_found) return {second_id};
  return {};
}

bool SheetManager::HasLoaded(const std::string& id) const {
  const std::shared_ptr<Sheet> sheet = GetSheetById(id);
  return sheet != nullptr && sheet->HasLoaded();
}

void SheetManager::Insert(size_t index, std::shared_ptr<Sheet> sheet) {
  const size_t position = std::min(index, sheets_.size());
  sheets_.insert(sheets_.begin() + position, std::move(sheet));
  // The sheets from `position` on have each moved up by one; those before it keep their index.
  RebuildSheetIndexMapping(position);
}

void SheetManager::InsertWorksheet(size_t index, std::string id, std::u16string name,
                                   int32_t row_count, int32_t col_count) {
  auto sheet = std::make_shared<TemporaryWorksheet>(std::move(id), std::move(name), row_count,
                                                    col_count, DependencyData());
  Insert(index, sheet);
  // Set after the insertion so that sheet_ids() already includes the new sheet.
  sheet->set_dependency_data(DependencyData(sheet_ids()));
}

void SheetManager::InsertGridmere(size_t index, std::string id, std::u16string name) {
  Insert(index, std::make_shared<Gridmere>(std::move(id), std::move(name)));
}

void SheetManager::InsertPavinet(size_t index, std::string id, std::u16string name) {
  Insert(index, std::make_shared<Pavinet>(std::move(id), std::move(name)));
}

// The sheet is taken as it is. A Worksheet keeps the manager it was built or cloned for, and goes
// on using that manager's stores.
void SheetManager::InsertSheet(size_t index, std::shared_ptr<Sheet> sheet) {
  Insert(index, std::move(sheet));
}

void SheetManager::InitWorksheetFromTemporary(const std::string& id) { Init(id, std::nullopt); }

void SheetManager::InitWorksheetFromTemporary(const std::string& id, int32_t row_count,
                                              int32_t col_count) {
  Init(id, std::pair{row_count, col_count});
}

void SheetManager::Init(const std::string& id, std::optional<std::pair<int32_t, int32_t>> counts) {
  const auto found = std::find_if(sheets_.begin(), sheets_.end(),
                                  [&id](const auto& sheet) { return sheet->id() == id; });
  if (found == sheets_.end()) return;
  const auto* temporary = dynamic_cast<const TemporaryWorksheet*>(found->get());
  if (temporary == nullptr) return;
  const auto [rows, cols] =
      counts.value_or(std::pair{temporary->row_count(), temporary->col_count()});
  // Everything is read from the placeholder before its slot is overwritten, which may destroy it.
  // The id and the position stay the same, so the index needs no rebuild. Pointers that callers
  // hold to the placeholder do not turn into the worksheet.
  auto worksheet = std::make_shared<Worksheet>(id, temporary->name(), rows, cols, this,
                                               temporary->dependency_data());
  worksheet->set_state(temporary->state());
  worksheet->set_tab_color(temporary->tab_color());
  *found = std::move(worksheet);
}

void SheetManager::EraseByIndex(size_t index) {
  if (index >= sheets_.size()) return;
  // The id is read while the sheet is still in the vector. It must be removed here because
  // RebuildSheetIndexMapping only writes entries and never drops one.
  index_by_id_.erase(sheets_[index]->id());
  sheets_.erase(sheets_.begin() + index);
  RebuildSheetIndexMapping(index);
}

void SheetManager::EraseById(const std::string& id) {
  std::erase_if(sheets_, [&id](const auto& sheet) { return sheet->id() == id; });
  const auto found = index_by_id_.find(id);
  size_t start = 0;
  if (found != index_by_id_.end()) {
    start = found->second;
    index_by_id_.erase(found);
  }
  // Sheets before the erased one keep their positions. An id that the index does not know leaves
  // `start` at 0, which renumbers everything.
  RebuildSheetIndexMapping(std::min(start, sheets_.size()));
}

void SheetManager::Move(size_t from, size_t to) {
  if (from == to || from >= sheets_.size() || to >= sheets_.size()) return;
  std::shared_ptr<Sheet> sheet = std::move(sheets_[from]);
  sheets_.erase(sheets_.begin() + from);
  // `to` is the final position, counted after the removal. Moving 0 to 2 in A, B, C, D leaves B,
  // C, D and then gives B, C, A, D.
  sheets_.insert(sheets_.begin() + to, std::move(sheet));
  // Only places from the lower of the two upward can have changed.
  RebuildSheetIndexMapping(std::min(from, to));
}

void SheetManager::RebuildSheetIndexMapping(size_t start) {
  for (size_t i = start; i < sheets_.size(); ++i) index_by_id_[sheets_[i]->id()] = i;
}

int64_t SheetManager::content_cells() const {
  int64_t count = 0;
  for (const auto& sheet : sheets_) {
    // Placeholders and sheets of other kinds fail the cast and add nothing.
    if (const auto* worksheet = dynamic_cast<const Worksheet*>(sheet.get())) {
      count += worksheet->content_cells();
    }
  }
  return count;
}

int64_t SheetManager::grid_blocks() const {
  int64_t count = 0;
  for (const auto& sheet : sheets_) {
    if (const auto* worksheet = dynamic_cast<const Worksheet*>(sheet.get())) {
      count += worksheet->grid_blocks();
    }
  }
  return count;
}

}  // namespace brevane::docs::core::sheet
