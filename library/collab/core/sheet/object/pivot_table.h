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

  // Stores the cache under its id, replacing one stored there.
  void SetCache(std::shared_ptr<const PivotCache> cache) {
    std::string id = cache->id;
    caches_.insert_or_assign(std::move(id), std::move(cache));
  }
  // A cache of an id already stored keeps the stored one.
  void AddCache(const PivotCache& cache) {
    if (!caches_.contains(cache.id)) caches_.emplace(cache.id, std::make_shared<PivotCache>(cache));
  }
  // An id that no cache has changes nothing.
  void UpdateCache(const PivotCache& cache) {
    const auto found = caches_.find(cache.id);
    if (found != caches_.end()) found->second = std::make_shared<PivotCache>(cache);
  }
  void RemoveCache(const std::string& id) { caches_.erase(id); }
  std::shared_ptr<const PivotCache> GetCache(const std::string& id) const {
    const auto found = caches_.find(id);
    return found == caches_.end() ? nullptr : found->second;
  }

  // Stores the table under its id, replacing one stored there.
  void SetTable(std::shared_ptr<const PivotTable> table) {
    std::string id = table->id;
    tables_.insert_or_assign(std::move(id), std::move(table));
  }
  // A table of an id already stored keeps the stored one.
  void AddTable(const PivotTable& table) {
    if (!tables_.contains(table.id)) tables_.emplace(table.id, std::make_shared<PivotTable>(table));
  }
  // An id that no table has changes nothing.
  void UpdateTable(const PivotTable& table) {
    const auto found = tables_.find(table.id);
    if (found != tables_.end()) found->second = std::make_shared<PivotTable>(table);
  }
  void RemoveTable(const std::string& id) { tables_.erase(id); }
  std::shared_ptr<const PivotTable> GetTable(const std::string& id) const {
    const auto found = tables_.find(id);
    return found == tables_.end() ? nullptr : found->second;
  }
  // Whether a stored table names the cache.
  bool IsCacheUsed(const std::string& cache_id) const {
    for (const auto& [id, table] : tables_) {
      if (table->cache_id == cache_id) return true;
    }
    return false;
  }
  // Of the tables that name the cache, the one of the smallest id; null when none does.
  std::shared_ptr<const PivotTable> GetTableByCacheId(const std::string& cache_id) const {
    std::shared_ptr<const PivotTable> first;
    for (const auto& [id, table] : tables_) {
      if (table->cache_id == cache_id && (first == nullptr || id < first->id)) first = table;
    }
    return first;
  }

  const Map<PivotCache>& caches() const { return caches_; }
  const Map<PivotTable>& tables() const { return tables_; }

 private:
  Map<PivotCache> caches_;
  Map<PivotTable> tables_;
};

}  // namespace brevane::docs::core::sheet
