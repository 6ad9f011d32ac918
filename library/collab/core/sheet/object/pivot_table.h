#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/object/conditional_formatting.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// Why a pivot table could not be laid out, and where.
struct PivotTableError {
  model::STPivotTableErrorType error_type = model::STPivotTableErrorType_PBDEFAULT;
  int32_t row_count = 0;
  int32_t col_count = 0;
  GridRange cross_range;
  GridRange highlight_range;
};

struct PivotCache {
  std::string id;
  std::shared_ptr<const model::CTPivotCacheDefinition> definition;
};

// A pivot table: its place and definition, and the range it takes on its sheet, which reaches up
// over its page fields (CalculatePivotDisplayRange).
struct PivotTable {
  PivotTable(std::string id_in, std::string cache_id_in, GridRange location_in,
             std::shared_ptr<const model::CTPivotTableDefinition> definition_in,
             PivotTableError error_in = {})
      : id(std::move(id_in)),
        cache_id(std::move(cache_id_in)),
        location(std::move(location_in)),
        definition(std::move(definition_in)),
        error(std::move(error_in)),
        display_range(definition == nullptr ? location
                                            : CalculatePivotDisplayRange(*definition, location)) {}

  std::string id;
  std::string cache_id;
  GridRange location;
  std::shared_ptr<const model::CTPivotTableDefinition> definition;
  PivotTableError error;
  GridRange display_range;
};

// The workbook's pivot caches by cache id and pivot tables by table id. Stored records never
// change; a change stores a new one.
class PivotTableManager {
 public:
  template <typename Record>
  using Map = absl::flat_hash_map<std::string, std::shared_ptr<const Record>>;

  void SetCache(std::shared_ptr<const PivotCache> cache) {
    std::string id = cache->id;
    caches_.insert_or_assign(std::move(id), std::move(cache));
  }
  void RemoveCache(const std::string& id) { caches_.erase(id); }
  std::shared_ptr<const PivotCache> GetCache(const std::string& id) const {
    const auto found = caches_.find(id);
    return found == caches_.end() ? nullptr : found->second;
  }

  void AddTable(std::shared_ptr<const PivotTable> table) {
    std::string id = table->id;
    tables_.insert_or_assign(std::move(id), std::move(table));
  }
  void RemoveTable(const std::string& id) { tables_.erase(id); }
  std::shared_ptr<const PivotTable> GetTable(const std::string& id) const {
    const auto found = tables_.find(id);
    return found == tables_.end() ? nullptr : found->second;
  }

  const Map<PivotCache>& caches() const { return caches_; }
  const Map<PivotTable>& tables() const { return tables_; }

 private:
  Map<PivotCache> caches_;
  Map<PivotTable> tables_;
};

}  // namespace brevane::docs::core::sheet
