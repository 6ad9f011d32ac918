// The pivot tables of the worksheet being imported, kept from their parts until the worksheet's
// cells have been read, and the mutations that make them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/text/string_map.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

inline constexpr ErrorConst kPivotCacheNotFoundError{14026, "PivotCacheDifinition not found"};

class PivotTableCache {
 public:
  // Keeps the table's definition, its cache id and the block of its location; a second call for
  // a table id changes nothing. A location that does not parse only leaves the block out.
  void AddTableDefinition(const std::string& table_id, const std::string& cache_id,
                          std::shared_ptr<model::CTPivotTableDefinition> definition);

  bool Empty() const { return tables_.empty(); }
  // The empty text, or null, for a table id that is not kept.
  std::string GetCacheId(const std::string& table_id) const;
  std::shared_ptr<model::CTPivotTableDefinition> GetTableDefinitionByTableId(
      const std::string& table_id) const;

  // The source of a cache definition: its sheet and block, or a defined name, a table name or a
  // sheet-qualified reference in `name`. Fails with code 22 when its sheet is not known.
  static ErrorOr<core::sheet::GridRange> GetPivotSourceGridRange(
      const WorkbookCache& workbook, const model::CTPivotCacheDefinition& definition);

  // The workbook range of the table's source and the add-pivot-table mutation, on `sheet_id`.
  // Fails with 14026 when the cache definition is not known, and with the failure of the source
  // or of the location.
  ErrorOr<core::MutationList> GenerateOnePivotTable(const std::string& table_id,
                                                    const std::string& sheet_id,
                                                    WorkbookCache& workbook,
                                                    GlobalIDResolver& ids) const;
  static ErrorOr<core::MutationList> MakePivotTable(
      const std::string& table_id, std::string cache_id,
      const std::shared_ptr<model::CTPivotTableDefinition>& definition, const std::string& sheet_id,
      WorkbookCache& workbook, GlobalIDResolver& ids);

  // The mutations of every table in the order their parts were read. A table that cannot be made,
  // whose area meets that of a table made before it or leaves `sheet_area` is logged and left
  // out, and so is a table whose cache definition fails to resolve. A table whose source names a
  // table that no worksheet read so far holds keeps its area and waits in the workbook's pending
  // tables. A cache id that an earlier table of the import took gets a new id of its own, so that
  // every table adds its cache. The location of each table made is appended to `made`.
  core::MutationList CacheToCommand(const std::string& sheet_id,
                                    const core::sheet::Rect& sheet_area, WorkbookCache& workbook,
                                    GlobalIDResolver& ids,
                                    std::vector<core::sheet::GridRange>& made) const;

  // The mutations of the workbook's pending tables, now that every worksheet has been read, by
  // sheet in the order they were put off; each table that still cannot be made is logged and left
  // out, its cells kept. The pending list is emptied.
  static std::vector<std::pair<std::string, core::MutationList>> PendingToCommands(
      WorkbookCache& workbook, GlobalIDResolver& ids);

  // The areas that the tables with a location take, page fields included, on no sheet.
  std::vector<core::sheet::Rect> Areas() const;
  // The locations of the tables that have one, in part order.
  std::vector<core::sheet::Rect> Locations() const;

  // The ids of the tables, in the order their parts were read.
  const std::vector<std::string>& table_ids() const { return order_; }

 private:
  struct Entry {
    std::string cache_id;
    std::shared_ptr<model::CTPivotTableDefinition> definition;
    std::optional<core::sheet::Rect> location;
  };
  StringMap<Entry> tables_;
  std::vector<std::string> order_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
