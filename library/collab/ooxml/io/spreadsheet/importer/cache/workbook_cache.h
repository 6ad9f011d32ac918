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
#include "collab/core/sheet/color/color_util.h"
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
  // The shared string that a cell's value names by its index, a number in any form ("3", "3.0",
  // "3e0"; a fraction is cut toward zero). Null when the value is no finite number; the empty
  // string when it names none, however far past the end it lies.
  const model::CTRst* FindSharedString(std::string_view value) const;

  // The id of the sheet of that name once the apostrophes around it are removed, as formulas name
  // sheets: letters compared without case, the first sheet of exactly that name first.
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
  // The cell format of cells without one of their own, when the styles part's first format shows
  // more than the normal style; set with the styles part.
  std::optional<int32_t> implied_cell_xf;
  // The theme's colour scheme, against which theme colours of styles resolve; read from the theme
  // part, which comes before the worksheets. Empty while no theme part was read (the workbook is
  // then written with the Office theme), and never another workbook's.
  core::sheet::ColorScheme color_scheme;
  std::shared_ptr<const model::CTWorkbookPr> workbook_pr;
  std::shared_ptr<const model::CTCalcPr> calc_pr;
  // Every defined name of the workbook part, in file order.
  std::vector<model::CTDefinedName> defined_names;
  // By sheet id: the defined names with a reference on that sheet, once per reference.
  StringMap<std::vector<model::CTDefinedName>> defined_names_by_sheet;
  // By name: the references of the defined names of that name on known sheets.
  StringMap<DefinedNameDescription> defined_name_ranges;
  // Adds a reference of the defined name `name` to its entry of `defined_name_ranges`.
  void AddDefinedNameRange(const std::string& name, const core::sheet::GridRange& range);
  // The entry of `defined_name_ranges` that `name` names, as formulas name defined names: letters
  // compared without case, the entry of exactly that name first. Null for none.
  const DefinedNameDescription* FindDefinedNameRanges(std::string_view name) const;
  WorkbookViewManager view_manager;
  // By name: the id given to a table style the first time a table of the workbook named it.
  StringMap<std::string> table_style_ids;
  // The persons of the workbook, and the comments of the worksheet being read.
  CommentManager comment_manager;

  // ---- Pivot caches ----

  // The first definition of a key stays. The key is the global id of the definition's part.
  void AddCacheDefinition(const std::string& key,
                          std::shared_ptr<model::CTPivotCacheDefinition> definition) {
    pivot_cache_definitions.try_emplace(key, std::move(definition));
  }
  // The first mapping of a cache id stays.
  void AddCacheIdMapping(const std::string& cache_id, const std::string& key) {
    pivot_cache_ids.try_emplace(cache_id, key);
  }
  // The definition that the cache id maps to, or, for an id of no mapping, the definition of that
  // key itself; null when neither is known.
  std::shared_ptr<model::CTPivotCacheDefinition> GetCacheDefinitionByCoCacheId(
      const std::string& cache_id) const {
    const auto key = pivot_cache_ids.find(cache_id);
    const auto found =
        pivot_cache_definitions.find(key == pivot_cache_ids.end() ? cache_id : key->second);
    return found == pivot_cache_definitions.end() ? nullptr : found->second;
  }
  // Why the definition that the cache id maps to was not kept, as its part said it; nothing when
  // the id or its key is not known, or the definition was kept.
  std::optional<std::string_view> WhyCacheDefinitionLeftOut(const std::string& cache_id) const {
    const auto key = pivot_cache_ids.find(cache_id);
    if (key == pivot_cache_ids.end()) return std::nullopt;
    const auto location = pivot_cache_locations.find(key->second);
    if (location == pivot_cache_locations.end()) return std::nullopt;
    const auto found = pivot_caches_left_out.find(location->second);
    if (found == pivot_caches_left_out.end()) return std::nullopt;
    return found->second;
  }
  // The block of the table of that name on a worksheet read so far, names compared without case;
  // null for none.
  const core::sheet::GridRange* FindTableRange(std::string_view name) const;
  void AddTableRange(std::string_view name, const core::sheet::GridRange& range);

  StringMap<std::shared_ptr<model::CTPivotCacheDefinition>> pivot_cache_definitions;
  // By the location of its part, why each definition read and not kept was not: what its source
  // is. By location rather than key, as giving a part its key spends an id of the import.
  StringMap<std::string> pivot_caches_left_out;
  // The location of the definition part of each key that a pivot table names.
  StringMap<std::string> pivot_cache_locations;
  StringMap<std::string> pivot_cache_ids;
  // The cache ids that pivot mutations of this import have added.
  StringSet used_pivot_cache_ids;

  // A pivot table whose source names a table that no worksheet read so far holds: it is made
  // once every worksheet has been read, as the table may lie on a later one.
  struct PendingPivotTable {
    std::string table_id;
    std::string sheet_id;
    std::string cache_id;
    std::shared_ptr<model::CTPivotTableDefinition> definition;
  };
  // In the order the worksheets and their pivot parts were read.
  std::vector<PendingPivotTable> pending_pivot_tables;

 private:
  StringMap<core::sheet::GridRange> table_ranges_;
  // By the name in lower case: the first name of `defined_name_ranges` that it folds.
  StringMap<std::string> defined_names_by_folded_name_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
