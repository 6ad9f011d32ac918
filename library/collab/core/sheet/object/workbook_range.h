#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/functional/function_ref.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// A block of a workbook with a kind and an id: named, filter, protected, chart and the other kinds
// of model::STWorkbookRangeType. Stored ranges are never changed; a change stores a new one.
class WorkbookRange {
 public:
  WorkbookRange(std::string id, GridRange range, model::STWorkbookRangeType type)
      : id_(std::move(id)), range_(std::move(range)), type_(type) {}
  virtual ~WorkbookRange() = default;

  const std::string& id() const { return id_; }
  const GridRange& range() const { return range_; }
  model::STWorkbookRangeType type() const { return type_; }

  // A copy with its block moved by the shift protocol of GridRange.
  virtual std::shared_ptr<WorkbookRange> Shifted(bool insert, int64_t index, int64_t count,
                                                 model::STDimensionType dimension) const;

 protected:
  WorkbookRange(const WorkbookRange&) = default;
  virtual std::shared_ptr<WorkbookRange> Clone() const {
    return std::shared_ptr<WorkbookRange>(new WorkbookRange(*this));
  }
  void Shift(bool insert, int64_t index, int64_t count, model::STDimensionType dimension) {
    insert ? range_.Insert(index, count, dimension) : range_.Delete(index, count, dimension);
  }

 private:
  std::string id_;
  GridRange range_;
  model::STWorkbookRangeType type_;
};

// A range that carries one record of its kind: a defined name, a protected range's property, or
// the named range that a linked range follows.
template <typename Record, model::STWorkbookRangeType kType>
class RecordRange final : public WorkbookRange {
 public:
  RecordRange(std::string id, GridRange range, Record record)
      : WorkbookRange(std::move(id), std::move(range), kType), record_(std::move(record)) {}
  const Record& record() const { return record_; }

 private:
  std::shared_ptr<WorkbookRange> Clone() const override {
    return std::make_shared<RecordRange>(*this);
  }
  Record record_;
};

using NamedRange = RecordRange<model::CTDefinedName, model::STWorkbookRangeType_named>;
using ProtectedRange = RecordRange<model::CTProtectedRangePr, model::STWorkbookRangeType_protected>;
using LinkedRange = RecordRange<model::CTLinkedRangePr, model::STWorkbookRangeType_linked>;

// The block that a sheet's filter covers, with its auto filter, whose hidden_rows are the 0-based
// rows that the filter hides. Row shifts move the hidden rows with the block and drop those
// deleted.
class FilterRange final : public WorkbookRange {
 public:
  // `custom_sheet_view_id` names the custom view whose filter this is; empty for the sheet's own.
  FilterRange(std::string id, GridRange range, std::optional<model::CTAutoFilter> auto_filter,
              std::string custom_sheet_view_id = {})
      : WorkbookRange(std::move(id), std::move(range), model::STWorkbookRangeType_filter),
        auto_filter_(std::move(auto_filter)),
        custom_sheet_view_id_(std::move(custom_sheet_view_id)) {}
  const std::optional<model::CTAutoFilter>& auto_filter() const { return auto_filter_; }
  const std::string& custom_sheet_view_id() const { return custom_sheet_view_id_; }

  std::shared_ptr<WorkbookRange> Shifted(bool insert, int64_t index, int64_t count,
                                         model::STDimensionType dimension) const override;

 private:
  std::shared_ptr<WorkbookRange> Clone() const override {
    return std::make_shared<FilterRange>(*this);
  }
  std::optional<model::CTAutoFilter> auto_filter_;
  std::string custom_sheet_view_id_;
};

// Whether `range`, a range of the sheet at `sheet_index`, stays when the sheet is deleted: a
// defined name of the workbook's scope or of another sheet's.
bool OutlivesItsSheet(const WorkbookRange& range, int64_t sheet_index);

// The position of the sheet whose scope a defined name has, -1 for the workbook's.
int64_t ScopeOf(const model::CTDefinedName& record);

// Every workbook range of every sheet and kind, by id (compared byte for byte).
class WorkbookRangeManager {
 public:
  using Map = absl::flat_hash_map<std::string, std::shared_ptr<const WorkbookRange>>;

  // Stores the range under its id, replacing one stored there.
  void Set(std::shared_ptr<const WorkbookRange> range) {
    std::string id = range->id();
    ranges_.insert_or_assign(std::move(id), std::move(range));
  }
  void Remove(const std::string& id) { ranges_.erase(id); }
  std::shared_ptr<const WorkbookRange> Get(const std::string& id) const {
    const auto found = ranges_.find(id);
    return found == ranges_.end() ? nullptr : found->second;
  }
  const Map& ranges() const { return ranges_; }

  // Whether a private range holds the cell.
  bool IsInPrivateRange(const std::string& sheet_id, int64_t row, int64_t col) const;

  // Moves the ranges of one sheet. A range that names no cells (a defined name kept as its text)
  // stays as it is; a deletion turns a defined name whose cells it takes into one that reads
  // "#REF!", and drops the other ranges it leaves invalid.
  void InsertDimension(const std::string& sheet_id, int64_t index, int64_t count,
                       model::STDimensionType dimension);
  void DeleteDimension(const std::string& sheet_id, int64_t index, int64_t count,
                       model::STDimensionType dimension);

  // Drops the ranges of a deleted sheet, the sheet at `sheet_index`. A defined name of the
  // workbook or of another sheet stays, as a spreadsheet keeps it: one kept as its text as it is,
  // one over the sheet's cells reading "#REF!"; the names of the sheet's own scope go with it,
  // wherever they point. The scopes of the later sheets follow them one position down.
  void RemoveSheet(const std::string& sheet_id, int64_t sheet_index);
  // Follow a sheet inserted at `sheet_index`, or moved from one position to another, in the
  // scopes of defined names, which are the positions of their sheets.
  void InsertSheet(int64_t sheet_index);
  void MoveSheet(int64_t from, int64_t to);

 private:
  // Gives each defined name of a sheet's scope the position `position` answers for its own.
  void MoveScopes(absl::FunctionRef<int64_t(int64_t)> position);
  void Shift(bool insert, const std::string& sheet_id, int64_t index, int64_t count,
             model::STDimensionType dimension);

  Map ranges_;
};

}  // namespace brevane::docs::core::sheet
