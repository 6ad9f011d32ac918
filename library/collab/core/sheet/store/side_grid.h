// Besides its value and format, a cell can carry five kinds of side data, each in a grid of its own
// so that a cell with none of them costs nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "collab/core/base/store/magic_store.h"
#include "collab/core/sheet/grid/id_grid.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The data-validation rule of a cell: a position in the value store's data_validations, or -1.
struct DataValidation {
  int32_t data_validation_id = -1;
  bool validation_result = true;
};

// The error indicators a cell ignores, and its hyperlink.
struct SupportData {
  std::set<model::STIgnoredErrorType> ignored_errors;
  std::optional<model::CTHyperlinkSml> hyperlink;

  void SetIgnoredError(model::STIgnoredErrorType kind) { ignored_errors.insert(kind); }
  bool IsEmpty() const { return ignored_errors.empty() && !hyperlink.has_value(); }
};

// A cell's extended type and value, and its author.
struct TxData {
  model::STCellExtType ext_type = model::STCellExtType_PBDEFAULT;
  std::string ext_value;
  std::string author;
};

// Records of one kind, one per cell, behind an id grid. Stored records are never changed: a change
// stores a new record, and a reader that holds a record keeps what it read. A copy of the grid
// shares its records and blocks with its source until either writes. Rows and columns are 0 or
// more.
template <typename Record>
class SideGrid {
 public:
  void Set(int32_t row, int32_t col, const Record& record) {
    Store(row, col, std::make_shared<const Record>(record));
  }

  void Clear(int32_t row, int32_t col) {
    const int32_t id = ids_.Get(row, col);
    if (id < 0) return;
    records_.UnsetValue(id);
    ids_.Set(row, col, -1);
  }

  // The stored record, shared, or null.
  std::shared_ptr<const Record> GetOrNull(int32_t row, int32_t col) const {
    const int32_t id = ids_.Get(row, col);
    return id < 0 ? nullptr : records_.GetValue(id);
  }

  // A copy of the cell's record, or a default record. Stores nothing.
  std::shared_ptr<Record> GetOrCreate(int32_t row, int32_t col) const {
    const int32_t id = ids_.Get(row, col);
    return std::make_shared<Record>(id < 0 ? Record() : *records_.GetValue(id));
  }

  // Applies `change` to a copy of the cell's record and stores it. A cell without a record gets
  // one only when `create` is true.
  template <typename Change>
  void Update(int32_t row, int32_t col, bool create, Change&& change) {
    const int32_t id = ids_.Get(row, col);
    if (id < 0 && !create) return;
    auto record = std::make_shared<Record>(id < 0 ? Record() : *records_.GetValue(id));
    if (!change(*record)) return;
    Store(row, col, std::move(record));
  }

  GridView<int32_t> NewGridView(DimensionFirst order) const {
    return {&ids_, order, ids_.bounds()};
  }
  GridView<int32_t> NewGridView(DimensionFirst order, const Rect& rect) const {
    return {&ids_, order, rect.Intersects(ids_.bounds()) ? Intersect(rect, ids_.bounds()) : rect};
  }
  // The record of an id that a view yielded.
  const std::shared_ptr<const Record>& Get(int32_t id) const { return records_.GetValue(id); }

  const Grid<int32_t>& ids() const { return ids_; }
  Grid<int32_t>& mutable_ids() { return ids_; }

 private:
  void Store(int32_t row, int32_t col, std::shared_ptr<const Record> record) {
    const int32_t old = ids_.Get(row, col);
    if (old >= 0) records_.UnsetValue(old);
    ids_.Set(row, col, records_.SetValue(std::move(record)));
  }

  MagicStore<std::shared_ptr<const Record>> records_;
  Grid<int32_t> ids_{-1};
};

using ConditionalFormattingResultGrid = SideGrid<model::CTConditionalFormattingResult>;
using DataValidationGrid = SideGrid<DataValidation>;
using SupportDataGrid = SideGrid<SupportData>;
using TxDataGrid = SideGrid<TxData>;

}  // namespace brevane::docs::core::sheet
