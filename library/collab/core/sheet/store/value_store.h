// A cell's value is stored in two levels: the sheet's cell value grid maps each cell to the id of a
// small CellData record, whose value id names an entry of the workbook's ValueStore.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collab/core/sheet/grid/id_grid.h"
#include "collab/core/sheet/store/append_log.h"
#include "collab/core/sheet/store/calc_data_store.h"
#include "collab/core/sheet/store/pb_store.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// A cell's error code, as the model numbers them (1 "#ERROR!", 2 "#NULL!", 3 "#DIV/0!", ...). A
// type of its own, so that a number or a bool never passes for one.
enum STErrorCode : int32_t {};

// One cell's value record. `value_id` by `type`: bool 1 for true; number a number id (NumberStore);
// error a model::STErrorCode; string, formula and richString positions in the value store's lists;
// PBDEFAULT and date are kept as written. `xf_id` is a cell format of the style store; 0 is the
// empty one.
struct CellData {
  model::STCellType type = model::STCellType_PBDEFAULT;
  int32_t value_id = 0;
  int32_t xf_id = 0;

  // {string, 0, 0}: the empty text with the empty format, what an empty cell reads as.
  static CellData Empty() { return {model::STCellType_string, 0, 0}; }
  bool operator==(const CellData&) const = default;
};

// Numbers that do not encode themselves: ids 0 to 128 are those integers, and id n from 129 names
// element n - 129. Equal numbers are not shared.
class NumberStore {
 public:
  static constexpr int32_t kFirstStoredId = 129;

  int32_t Add(double number) {
    if (number >= 0 && number <= 128 &&
        number == static_cast<double>(static_cast<int32_t>(number))) {
      return static_cast<int32_t>(number);
    }
    return numbers_.Append(number) + kFirstStoredId;
  }

  // The number of an id that this store handed out.
  double Get(int32_t id) const {
    return static_cast<uint32_t>(id) < kFirstStoredId ? id : numbers_[id - kFirstStoredId];
  }
  size_t size() const { return numbers_.size(); }

 private:
  AppendLog<double> numbers_;
};

// The workbook's texts, rich texts, numbers, formula records and data-validation rules, shared by
// all sheets. It only grows: ids stay valid for its life. The workbook interns the empty text
// first, so that string id 0 is the empty text there; private stores of builders hold only what
// they are given. Copies are O(1).
struct ValueStore {
  // The string id of a text, interning it when new.
  int32_t SetString(std::string_view text) { return strings.Intern(text).first; }
  const std::string& GetString(int32_t id) const { return strings[id]; }

  // Rich texts are not interned: each gets an id of its own.
  int32_t AddRichString(const model::CTRst& text) { return rich_strings.Append(text); }

  AppendLog<std::string, true> strings;
  AppendLog<model::CTRst> rich_strings;
  NumberStore numbers;
  PbStore<model::CTCellFormulaZuds> formulas;
  FormulaCalcDataStore formula_calc_datas;
  PbStore<model::CTDataValidation> data_validations;
  // While set, the formula engine reads every number as a pseudo-random integer instead of the
  // stored one, so that a calculation can run over a workbook without its figures. Off as built.
  bool mask_numbers = false;
};

// The cell type that holds a formula result of `type`; PBDEFAULT for a result without a type.
inline model::STCellType ConvertToSTCellType(model::STCellValueType type) {
  switch (type) {
    case model::STCellValueType_string:
      return model::STCellType_string;
    case model::STCellValueType_number:
      return model::STCellType_number;
    case model::STCellValueType_bool:
      return model::STCellType_bool;
    case model::STCellValueType_error:
      return model::STCellType_error;
    default:
      return model::STCellType_PBDEFAULT;
  }
}

// The role of a cell inside a pivot table.
struct PivotTableCellData {
  int32_t pivot_cell_type = 0;  // 0 none to 18, numbered as mutation::pb::PivotCellType.
  std::string pivot_table_id;
  int32_t xf_id = 0;
  int32_t field_index = 0;
  int32_t item_index = 0;
  std::string spare_text;
  int64_t spare_words[4] = {0, 0, 0, 0};
};

// Records named by the position at which they were put; never reused or freed before Clear().
template <typename Record>
class RecordStore {
 public:
  const Record* Get(int32_t id) const { return &items_[id]; }
  int32_t Put(const Record& record) { return items_.Append(record); }
  int32_t CloneOne(int32_t id) { return items_.Append(items_[id]); }
  // Tells the store that the grid no longer uses `id`; the record stays.
  void Evict(int32_t /*id*/) {}
  void Clear() { items_ = {}; }
  size_t size() const { return items_.size(); }

 private:
  AppendLog<Record> items_;
};

using CellDataValueStore = RecordStore<CellData>;
using PivotTableCellDataValueStore = RecordStore<PivotTableCellData>;

// Per-cell records in a RecordStore behind an id grid. Every set adds a record; a clear only drops
// the cell's id. Rows and columns are 0 or more.
template <typename Record>
class RecordGrid {
 public:
  void SetCellData(int32_t row, int32_t col, const Record& data) {
    ids_.Set(row, col, store_.Put(data));
  }

  // A copy of the cell's record, which does not reach the grid when changed, or null.
  std::shared_ptr<const Record> GetCellDataOrNull(int32_t row, int32_t col) const {
    const int32_t id = ids_.Get(row, col);
    return id < 0 ? nullptr : std::make_shared<const Record>(*store_.Get(id));
  }
  // The stored record itself, or null; valid until the next SetCellData on this grid.
  const Record* GetCellDataPtrOrNull(int32_t row, int32_t col) const {
    const int32_t id = ids_.Get(row, col);
    return id < 0 ? nullptr : store_.Get(id);
  }
  // A copy of the cell's record, or `empty` when it has none. Stores nothing.
  std::shared_ptr<Record> GetCellDataOrCreate(int32_t row, int32_t col,
                                              const Record& empty = Record()) const {
    const int32_t id = ids_.Get(row, col);
    return std::make_shared<Record>(id < 0 ? empty : *store_.Get(id));
  }

  void ClearCellData(int32_t row, int32_t col) {
    const int32_t id = ids_.Get(row, col);
    if (id < 0) return;
    store_.Evict(id);
    ids_.Set(row, col, -1);
  }

  // Views over the whole grid, or over `rect` cut down to the grid's bounds. They yield the ids of
  // the cells that have a record; store().Get(id) resolves them.
  GridView<int32_t> NewCellDataGridView(DimensionFirst order) const {
    return {&ids_, order, ids_.bounds()};
  }
  GridView<int32_t> NewCellDataGridView(DimensionFirst order, const Rect& rect) const {
    return {&ids_, order, rect.Intersects(ids_.bounds()) ? Intersect(rect, ids_.bounds()) : rect};
  }

  const RecordStore<Record>& store() const { return store_; }
  const Grid<int32_t>& ids() const { return ids_; }
  Grid<int32_t>& mutable_ids() { return ids_; }

 private:
  RecordStore<Record> store_;
  Grid<int32_t> ids_{-1};
};

using CellDataGrid = RecordGrid<CellData>;
using PivotTableCellDataGrid = RecordGrid<PivotTableCellData>;

}  // namespace brevane::docs::core::sheet
