#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/docs/docs.h"
#include "collab/core/base/store/copy_on_write.h"
#include "collab/core/sheet/object/comment_manager.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/drawing.h"
#include "collab/core/sheet/object/external_data.h"
#include "collab/core/sheet/object/pivot_table.h"
#include "collab/core/sheet/object/table_manager.h"
#include "collab/core/sheet/workbook/defined_name.h"
#include "collab/core/sheet/worksheet/sheet_manager.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// What the formula layer derives from a workbook's content: its dependency graphs and formula
// managers. The workbook owns it but does not know it; a copy of the workbook starts without one,
// and assigning another workbook drops it, so that it is built again from the content on next use.
class WorkbookFormulaSupport {
 public:
  virtual ~WorkbookFormulaSupport() = default;
};

struct Theme {
  model::CTOfficeStyleSheet style_sheet;
};

// A spreadsheet in memory: the sheets with the stores they share, and every workbook-wide manager.
// A new workbook has no sheet; its string 0 is the empty text and its xf 0 the empty format.
//
// A copy shares all storage with its source and neither sees the later changes of the other: every
// part sits behind a copy-on-write pointer, and writes go through the mutable_ getters. So a copy
// costs a few pointers per sheet, and assigning a copy back restores the workbook exactly, as the
// executor does when a command fails. One workbook is used by one thread at a time.
class Workbook final : public Docs {
 public:
  Workbook();
  Workbook(const Workbook& other);
  Workbook& operator=(const Workbook& other);

  DocsType type() const override { return DocsType::kSheet; }
  // These do nothing.
  void Clear() override {}
  void BeforeOpenSet() override {}
  void AfterOpenSet() override {}
  // A copy, as the copy constructor makes it.
  std::shared_ptr<Docs> Clone() const override { return std::make_shared<Workbook>(*this); }

  const SheetManager& sheet_manager() const { return *sheet_manager_; }
  SheetManager& mutable_sheet_manager() { return *sheet_manager_; }
  const ValueStore& value_store() const { return sheet_manager_->value_store(); }
  ValueStore& mutable_value_store() { return sheet_manager_->mutable_value_store(); }
  const XfStore& xf_store() const { return sheet_manager_->xf_store(); }
  XfStore& mutable_xf_store() { return sheet_manager_->mutable_xf_store(); }
  const WorkbookRangeManager& workbook_range_manager() const {
    return sheet_manager_->workbook_range_manager();
  }
  WorkbookRangeManager& mutable_workbook_range_manager() {
    return sheet_manager_->mutable_workbook_range_manager();
  }

#define BREVANE_PART(Type, name)                \
  const Type& name() const { return *name##_; } \
  Type& mutable_##name() { return name##_.Mutable(); }
  BREVANE_PART(DrawingManager, drawing_manager)
  BREVANE_PART(Theme, theme)
  BREVANE_PART(model::CTWorkbookPr, workbook_pr)
  BREVANE_PART(model::CTCalcPr, calc_pr)
  BREVANE_PART(CommentManager, comment_manager)
  BREVANE_PART(PivotTableManager, pivot_table_manager)
  BREVANE_PART(ExternalDataManager, external_data_manager)
  BREVANE_PART(std::vector<model::CTDxf>, default_xfs)
  BREVANE_PART(DirtyRangeTrackers, dirty_range_trackers)
  BREVANE_PART(TableManager, table_manager)
  BREVANE_PART(TableStyleManager, table_style_manager)
  BREVANE_PART(DefinedNameManager, defined_name_manager)
#undef BREVANE_PART

  // The names that renamed sheets had before, with their ids: a rule's text written before a rename
  // still finds its sheet by them, where no sheet holds the name now. Not stored with the workbook.
  // The sheet that a former name names, letters compared without case as formulas name sheets.
  std::optional<std::string> FindFormerSheetId(std::string_view name) const;
  // Whether sheet `id` has had another name in this workbook's life: false until a rename.
  bool HasFormerSheetName(std::string_view id) const;
  void AddFormerSheetName(const std::string& name, const std::string& id) {
    former_sheet_names_[name] = id;
  }

  // The data source of the defined-name formulas; valid while the workbook is not changed.
  DefinedNameParseDataSource defined_name_parse_data_source() const {
    return {*sheet_manager_, *defined_name_manager_};
  }

  // Null until the formula layer sets one, and after an assignment.
  WorkbookFormulaSupport* formula_support() const { return formula_support_.get(); }
  void set_formula_support(std::unique_ptr<WorkbookFormulaSupport> support) {
    formula_support_ = std::move(support);
  }

  // Cells that hold content in all loaded worksheets, which limits::kMaxContentCells bounds.
  int64_t content_cells() const { return sheet_manager_->content_cells(); }
  // Blocks of the cell grids in all loaded worksheets, which limits::kMaxGridBlocks bounds.
  int64_t grid_blocks() const { return sheet_manager_->grid_blocks(); }

  // The first default format, or the built-in one (MakeDefaultXf) when there is none.
  const model::CTDxf& FirstDefaultXf() const;
  // Vertically centred, font size 10, nothing else.
  static model::CTDxf MakeDefaultXf();

  // The loaded worksheets whose cells are all empty and on which no drawing, anchored comment,
  // pivot table or table lies, in tab order. A grid sheet not yet loaded is not listed.
  std::vector<std::string> GetBlankSheetIDs() const;

 private:
  std::shared_ptr<SheetManager> sheet_manager_ = std::make_shared<SheetManager>();
  CopyOnWrite<DrawingManager> drawing_manager_;
  CopyOnWrite<Theme> theme_;
  CopyOnWrite<model::CTWorkbookPr> workbook_pr_;
  CopyOnWrite<model::CTCalcPr> calc_pr_;
  CopyOnWrite<CommentManager> comment_manager_;
  CopyOnWrite<PivotTableManager> pivot_table_manager_;
  CopyOnWrite<ExternalDataManager> external_data_manager_;
  CopyOnWrite<std::vector<model::CTDxf>> default_xfs_;
  CopyOnWrite<DirtyRangeTrackers> dirty_range_trackers_;
  CopyOnWrite<TableManager> table_manager_;
  CopyOnWrite<TableStyleManager> table_style_manager_;
  CopyOnWrite<DefinedNameManager> defined_name_manager_;
  std::map<std::string, std::string, std::less<>> former_sheet_names_;
  std::unique_ptr<WorkbookFormulaSupport> formula_support_;
};

}  // namespace brevane::docs::core::sheet
