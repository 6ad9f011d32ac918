/*
 * Walks the occupied cells of one worksheet rectangle with two cursors over a single grid view,
 * one forward and one backward, and asks the workbook for a value only while a cursor stands on a
 * cell. The value calls and the position calls move the same forward cursor, so GetNextPosition
 * after GetNext goes on to the following cell instead of describing the current one.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "collab/core/sheet/formula/source/workbook_data.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// A row-first walk over the occupied cells of a worksheet's rectangle, skipping missing blocks and
// the grid's empty margins.
class CellValueIteratorImpl final : public CellValueIterator {
 public:
  CellValueIteratorImpl(const WorkbookData* source, std::shared_ptr<const Worksheet> worksheet,
                        const Rect& rect)
      : source_(source),
        worksheet_(std::move(worksheet)),
        rect_(rect),
        view_(std::make_shared<GridView<int32_t>>(
            worksheet_->cell_data_grid().NewCellDataGridView(DimensionFirst::kRow, rect))),
        forward_(view_->begin()),
        reverse_(view_->rbegin()) {}

  ResultPtr GetFirst() override {
    forward_ = view_->begin();
    return ValueAt(forward_);
  }
  ResultPtr GetNext() override {
    if (!forward_.at_end()) forward_.RowFirstNext(0, 0);
    return ValueAt(forward_);
  }
  bool IsEnd() const override { return forward_.at_end(); }

  CellAddress GetFirstPosition() override {
    forward_ = view_->begin();
    return PositionAt(forward_);
  }
  CellAddress GetNextPosition() override {
    if (!forward_.at_end()) forward_.RowFirstNext(0, 0);
    return PositionAt(forward_);
  }

  // `reverse_` is the current cell of the reverse position: the last occupied one before it.
  ResultPtr GetReverseFirst() override { return ValueAt(reverse_); }
  ResultPtr GetReverseNext() override {
    if (!reverse_.at_end()) reverse_.RowFirstNext(1, 1);
    return ValueAt(reverse_);
  }
  bool IsReverseEnd() const override { return reverse_.at_end(); }

  CellAddress GetCellAddress() const override {
    return {.row = GetRow(), .col = GetCol(), .sheet_id = worksheet_->id()};
  }
  // After the walk, the row below the rectangle at its first column.
  int32_t GetRow() const override {
    // For rows 2 to 5 and columns 1 to 3, a finished walk reports row 6 and column 1, and so does
    // a rectangle with no occupied cell.
    return static_cast<int32_t>(forward_.at_end() ? rect_.end.row + 1 : forward_.row());
  }
  int32_t GetCol() const override {
    return static_cast<int32_t>(forward_.at_end() ? rect_.start.col : forward_.col());
  }

 private:
  ResultPtr ValueAt(const CellIterator<int32_t>& at) const {
    if (at.at_end()) return nullptr;
    return source_->GetCellValue(static_cast<int32_t>(at.row()), static_cast<int32_t>(at.col()),
                                 *worksheet_);
  }
  CellAddress PositionAt(const CellIterator<int32_t>& at) const {
    // The address comes from GetCellAddress, which reads forward_, so `at` has to be that cursor,
    // as it is in both callers.
    if (at.at_end()) return {.row = -1, .col = -1, .sheet_id = {}};
    return GetCellAddress();
  }

  const WorkbookData* source_;
  // Held for the grid that the view reads.
  std::shared_ptr<const Worksheet> worksheet_;
  Rect rect_;
  // Declared after worksheet_ and before both cursors because members are initialised in that
  // order: the view reads the worksheet already moved into place, and the cursors start from the
  // view.
  std::shared_ptr<GridView<int32_t>> view_;
  CellIterator<int32_t> forward_;
  CellIterator<int32_t> reverse_;
};

}  // namespace

std::shared_ptr<CellValueIterator> WorkbookData::GetCellValueIterator(const CellAddress& from,
                                                                      const CellAddress& to) const {
  // The sheet is taken from `from` alone; the one in `to` is not read.
  std::shared_ptr<const Worksheet> worksheet = GetWorksheetById(from.sheet_id);
  if (worksheet == nullptr) return nullptr;
  // The corners may come in any order: (5, 1) and (2, 3) give start (2, 1) and end (5, 3).
  const Rect rect({std::min(from.row, to.row), std::min(from.col, to.col)},
                  {std::max(from.row, to.row), std::max(from.col, to.col)});
  return std::make_shared<CellValueIteratorImpl>(this, std::move(worksheet), rect);
}

}  // namespace brevane::docs::core::sheet::formula
