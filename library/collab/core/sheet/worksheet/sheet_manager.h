#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/base/store/copy_on_write.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"
#include "collab/core/sheet/worksheet/sheet.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {

// The sheets of a workbook in tab order, with an index from sheet id to position, and the stores
// that all its sheets share: values, styles and workbook ranges. A grid sheet enters as a
// TemporaryWorksheet and becomes a Worksheet once, through InitWorksheetFromTemporary.
//
// A copy owns copies of the sheets, which share their parts with the originals until either
// changes: copying a manager costs a few pointers per sheet, and neither copy sees the other's
// changes. Assigning a copy back keeps the objects of the sheets that both hold, so that
// references to them stay valid. Positions are 0-based; ids are expected to be unique.
class SheetManager {
 public:
  SheetManager() = default;
  SheetManager(const SheetManager& other);
  SheetManager& operator=(const SheetManager& other);

  const ValueStore& value_store() const { return *value_store_; }
  ValueStore& mutable_value_store() { return value_store_.Mutable(); }
  const XfStore& xf_store() const { return *xf_store_; }
  XfStore& mutable_xf_store() { return xf_store_.Mutable(); }
  const WorkbookRangeManager& workbook_range_manager() const { return *workbook_ranges_; }
  WorkbookRangeManager& mutable_workbook_range_manager() { return workbook_ranges_.Mutable(); }

  size_t size() const { return sheets_.size(); }
  std::vector<std::string> sheet_ids() const;

  // Null for a position or id that no sheet has.
  std::shared_ptr<Sheet> GetSheetByIndex(size_t index) const;
  std::shared_ptr<Sheet> GetSheetById(const std::string& id) const;
  // Null as well for a sheet that is not a loaded worksheet: a grid sheet answers its id, name,
  // state, tab colour and counts through Sheet until it is loaded.
  std::shared_ptr<Worksheet> GetWorksheetByIndex(size_t index) const;
  std::shared_ptr<Worksheet> GetWorksheetById(const std::string& id) const;

  std::optional<std::string> GetSheetIdByIndex(size_t index) const;
  std::optional<size_t> GetIndexBySheetId(const std::string& id) const;
  // The grid sheet that `name` names, as formulas name sheets: letters compared without case,
  // a sheet of exactly that name first. Nothing when no grid sheet has it. Spreadsheet programs
  // read "sheet1!A1" as a reference to the sheet "Sheet1", and files written by hand or by other
  // programs spell it so; a case-sensitive match would turn such a formula into "#REF!".
  std::optional<std::string> GetGridSheetIdByName(std::u16string_view name) const;
  // The ids of the sheets from one to the other in tab order, both included, whichever comes
  // first; the one found alone when the other is missing.
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first_id,
                                                     const std::string& second_id) const;
  bool HasLoaded(const std::string& id) const;

  // Each inserts at min(index, size()).
  void InsertWorksheet(size_t index, std::string id, std::u16string name, int32_t row_count,
                       int32_t col_count);
  void InsertGridmere(size_t index, std::string id, std::u16string name);
  void InsertPavinet(size_t index, std::string id, std::u16string name);
  void InsertSheet(size_t index, std::shared_ptr<Sheet> sheet);

  // Replaces a temporary worksheet by a worksheet of its counts, or of the given ones, in the same
  // place; nothing for any other sheet.
  void InitWorksheetFromTemporary(const std::string& id);
  void InitWorksheetFromTemporary(const std::string& id, int32_t row_count, int32_t col_count);

  void EraseByIndex(size_t index);
  void EraseById(const std::string& id);
  // Moves the sheet at `from` to `to`; both must be below size(), else nothing happens.
  void Move(size_t from, size_t to);

  // Content cells and grid blocks of all loaded worksheets (see Worksheet).
  int64_t content_cells() const;
  int64_t grid_blocks() const;

 private:
  void Insert(size_t index, std::shared_ptr<Sheet> sheet);
  void RebuildSheetIndexMapping(size_t start);
  void Init(const std::string& id, std::optional<std::pair<int32_t, int32_t>> counts);

  std::vector<std::shared_ptr<Sheet>> sheets_;
  absl::flat_hash_map<std::string, size_t> index_by_id_;
  CopyOnWrite<ValueStore> value_store_;
  CopyOnWrite<XfStore> xf_store_;
  CopyOnWrite<WorkbookRangeManager> workbook_ranges_;
};

}  // namespace brevane::docs::core::sheet
