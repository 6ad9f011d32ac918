// What the import of one workbook keeps of its workbook-level parts for the parts read after them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/comment_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/xf_manager.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// A worksheet as the workbook part lists it.
struct SheetInfo {
  std::string id;    // The global id of the worksheet part.
  std::string name;  // As the workbook part writes it; never empty.
  model::STSheetState state = model::STSheetState_PBDEFAULT;
  // The name that the model gets: within the model's length, and unlike the other sheets' names.
  std::string model_name;
};

// The rectangles of one defined name that lie on known sheets, in the order of its text.
struct DefinedNameDescription {
  std::vector<core::sheet::GridRange> ranges;
};

class WorkbookViewManager {
 public:
  // A later view with a GUID already present is ignored.
  void AddCustomWorkbookView(const model::CTCustomWorkbookView& view) {
    custom_workbook_views_.try_emplace(view.guid().value(), view);
  }
  // The first sheet id of a sheet number stays.
  void CollectSheetId(int32_t sheet_number, std::string sheet_id) {
    sheet_ids_by_number_.try_emplace(sheet_number, std::move(sheet_id));
  }

  const StringMap<model::CTCustomWorkbookView>& custom_workbook_views() const {
    return custom_workbook_views_;
  }
  const std::unordered_map<int32_t, std::string>& sheet_ids_by_number() const {
    return sheet_ids_by_number_;
  }

  // Empty when the active tab is no worksheet.
  std::string active_sheet_id;

 private:
  StringMap<model::CTCustomWorkbookView> custom_workbook_views_;
  std::unordered_map<int32_t, std::string> sheet_ids_by_number_;
};

// Filled while the parts are read, for one import; entries are only added or replaced. The look-ups
// scan the sheet list, which is short.
class WorkbookCache {
 public:
  // The shared string at `index`; the empty string when there is none, also before the shared
  // strings part is read.
  const model::CTRst& GetRst(int64_t index) const;

  // The id of the first sheet of that name, compared exactly once the apostrophes around it are
  // removed.
  std::optional<std::string> FindSheetIdByName(std::string_view name) const;
  std::optional<std::string> FindSheetNameBySheetId(std::string_view sheet_id) const;
  // The position of the first sheet of that id in the workbook's list and its entry; -1 and an
  // empty entry when the workbook does not list it.
  std::pair<int64_t, SheetInfo> GetSheetInfoCache(std::string_view sheet_id) const;

  // Worksheets only, in the workbook's order.
  std::vector<SheetInfo> sheets;
  // By position in the workbook's list of sheets: the sheet's id, empty for one that is not a
  // worksheet. Defined names give their scope so.
  std::vector<std::string> sheet_ids_by_position;
  std::shared_ptr<const model::CTSst> shared_strings;
  XfManager style_manager;
  std::shared_ptr<const model::CTWorkbookPr> workbook_pr;
  std::shared_ptr<const model::CTCalcPr> calc_pr;
  // Every defined name of the workbook part, in file order.
  std::vector<model::CTDefinedName> defined_names;
  // By sheet id: the defined names with a reference on that sheet, once per reference.
  StringMap<std::vector<model::CTDefinedName>> defined_names_by_sheet;
  // By name: the references of the defined names of that name on known sheets.
  StringMap<DefinedNameDescription> defined_name_ranges;
  WorkbookViewManager view_manager;
  // By name: the id given to a table style the first time a table of the workbook named it.
  StringMap<std::string> table_style_ids;
  // The persons of the workbook, and the comments of the worksheet being read.
  CommentManager comment_manager;
};

}  // namespace brevane::docs::ooxml::importer::sheet
