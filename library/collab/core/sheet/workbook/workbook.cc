/*
 * Implements copying, default formats and sheet queries for the in-memory workbook. Copies share
 * the copy-on-write parts, while the sheet manager, held by a plain shared pointer, is copied as
 * an object. The formula support stays with the workbook it was built for. The queries combine the
 * sheets with the managers of objects placed on them, or search the record of former sheet names.
 */
#include "collab/core/sheet/workbook/workbook.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>

#include "bedrock/text/case_fold.h"

namespace brevane::docs::core::sheet {

Workbook::Workbook() {
  // Both stores are still empty here, so these first entries receive index 0, on which the meaning
  // of string 0 and xf 0 rests.
  sheet_manager_->mutable_value_store().SetString("");
  sheet_manager_->mutable_xf_store().SetXf(model::CTXf());
}

// Copying the pointer to the sheet manager would let both workbooks edit the same sheets, so a new
// manager is made. Members are listed by hand: a new one must be added here and in the assignment,
// or copies silently lose it.
Workbook::Workbook(const Workbook& other)
    : Docs(other),
      sheet_manager_(std::make_shared<SheetManager>(*other.sheet_manager_)),
      drawing_manager_(other.drawing_manager_),
      theme_(other.theme_),
      workbook_pr_(other.workbook_pr_),
      calc_pr_(other.calc_pr_),
      comment_manager_(other.comment_manager_),
      pivot_table_manager_(other.pivot_table_manager_),
      external_data_manager_(other.external_data_manager_),
      default_xfs_(other.default_xfs_),
      dirty_range_trackers_(other.dirty_range_trackers_),
      table_manager_(other.table_manager_),
      table_style_manager_(other.table_style_manager_),
      defined_name_manager_(other.defined_name_manager_),
      former_sheet_names_(other.former_sheet_names_) {}

Workbook& Workbook::operator=(const Workbook& other) {
  // Without this test, assigning a workbook to itself would discard its formula support for
  // nothing.
  if (this == &other) return *this;
  Docs::operator=(other);
  // In place, so that references to the sheet manager stay valid.
  *sheet_manager_ = *other.sheet_manager_;
  drawing_manager_ = other.drawing_manager_;
  theme_ = other.theme_;
  workbook_pr_ = other.workbook_pr_;
  calc_pr_ = other.calc_pr_;
  comment_manager_ = other.comment_manager_;
  pivot_table_manager_ = other.pivot_table_manager_;
  external_data_manager_ = other.external_data_manager_;
  default_xfs_ = other.default_xfs_;
  dirty_range_trackers_ = other.dirty_range_trackers_;
  table_manager_ = other.table_manager_;
  table_style_manager_ = other.table_style_manager_;
  defined_name_manager_ = other.defined_name_manager_;
  former_sheet_names_ = other.former_sheet_names_;
  // Derived from content that has just been replaced.
  formula_support_.reset();
  return *this;
}

model::CTDxf Workbook::MakeDefaultXf() {
  model::CTDxf dxf;
  dxf.mutable_alignment()->set_vertical(model::STVerticalAlignmentSml_center);
  dxf.mutable_font()->mutable_sz()->set_value(10);
  return dxf;
}

const model::CTDxf& Workbook::FirstDefaultXf() const {
  if (!default_xfs_->empty()) return default_xfs_->front();
  // Created once and never freed, so the reference stays valid for the life of the program. A
  // reference to the front of the list, returned above, lasts only as long as that list is
  // unchanged.
  static const auto* const kDefault = new model::CTDxf(MakeDefaultXf());
  return *kDefault;
}

std::vector<std::string> Workbook::GetBlankSheetIDs() const {
  // Sheets that carry an object are collected first, so that each needs only a set lookup below
  // and their cells are never scanned.
  absl::flat_hash_set<std::string> occupied;
  for (const auto& [id, drawing] : drawing_manager_->drawings())
    occupied.insert(drawing->sheet_id());
  for (const auto& [id, group] : comment_manager_->comment_groups()) {
    // Groups of type 0 do not make a sheet occupied.
    if (group->type() != 0) occupied.insert(group->sheet_id);
  }
  for (const auto& [id, table] : pivot_table_manager_->tables()) {
    occupied.insert(table->location.sheet_id);
  }
  for (const auto& [id, table] : table_manager_->tables()) occupied.insert(table->range.sheet_id);

  std::vector<std::string> blank;
  for (size_t i = 0; i < sheet_manager_->size(); ++i) {
    const auto worksheet = sheet_manager_->GetWorksheetByIndex(i);
    if (worksheet == nullptr || occupied.contains(worksheet->id())) continue;
    const CellDataGrid& cells = worksheet->cell_data_grid();
    const GridView<int32_t> view = cells.NewCellDataGridView(DimensionFirst::kRow);
    bool empty = true;
    for (const auto& cell : view) {
      // A cell present in the grid view is not proof of content, so each is asked whether it is
      // empty. The first one with content ends the scan.
      if (!worksheet->GetCellView(cell.row(), cell.col()).IsEmpty()) {
        empty = false;
        break;
      }
    }
    if (empty) blank.push_back(worksheet->id());
  }
  return blank;
}

std::optional<std::string> Workbook::FindFormerSheetId(std::string_view name) const {
  // An exact match goes first because two former names may differ only in case. With "Data" for
  // one sheet and "data" for another, "data" finds its own sheet, whereas the scan below would
  // stop at "Data", which sorts earlier.
  if (const auto exact = former_sheet_names_.find(name); exact != former_sheet_names_.end()) {
    return exact->second;
  }
  for (const auto& [former, id] : former_sheet_names_) {
    if (EqualsFoldingCase(former, name)) return id;
  }
  return std::nullopt;
}

bool Workbook::HasFormerSheetName(std::string_view id) const {
  // The map is keyed by name, so finding an id means scanning its values; one sheet may appear
  // under several former names.
  return std::any_of(former_sheet_names_.begin(), former_sheet_names_.end(),
                     [id](const auto& former) { return former.second == id; });
}

}  // namespace brevane::docs::core::sheet
