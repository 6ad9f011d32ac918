#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "collab/core/base/tree/position_tree.h"
#include "collab/core/sheet/store/pb_store.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// The properties of the rows (or columns) of a sheet, as runs of equal messages. A run is one entry
// whose key is the index of its LAST row; it starts after the previous key, or at 0. Indices after
// the last key have no property, and a run holding the empty message reads as none. Neighbouring
// runs never hold equal messages. Storage follows the runs, not the rows; every operation is
// O(log runs) per run it touches. Copies share their storage until either changes.
template <typename T>
class DimensionProperty : public PositionTree<T> {
  using Tree = PositionTree<T>;
  using Iterator = typename Tree::Iterator;

 public:
  // Gives the indices [start, start + length) the property `value`.
  void Modify(int64_t start, int64_t length, const T& value) {
    const Located before = this->core().FindLower(start);
    if (before.id != this->core().Last()) {
      ModifyRange(start, length, value);
      return;
    }
    Append(before, start, start + length - 1, value);
  }

  // `length` indices without property inserted before `start`.
  void Extend(int64_t start, int64_t length) {
    if (!this->FindCeiling(start)) return;
    this->InsertSpace(start, length);
    Modify(start, length, T());
  }

  // Removes the indices [start, start + length).
  void Delete(int64_t start, int64_t length) {
    const Iterator node = this->FindCeiling(start);
    if (!node) return;
    if (start > 0) {
      const Iterator previous = node.Predecessor();
      if (!previous || previous.position() != start - 1) this->Insert(start - 1, T(node.value()));
    }
    this->EraseSpace(start, length);
    if (const Iterator held = this->FindCeiling(start)) MergeIfNeeded(held.position());
  }

  // The stored message of the index, or null for none; valid until the next change.
  const T* Find(int64_t index) const {
    const Iterator node = this->FindCeiling(index);
    return !node || IsEmpty(node.value()) ? nullptr : &node.value();
  }

  // The indices from `index` through the end of its run; 0 past the last run.
  int64_t CountSame(int64_t index) const {
    const Iterator node = this->FindCeiling(index);
    return node ? node.position() - index + 1 : 0;
  }

  static bool Equal(const T& a, const T& b) { return EqualKeys(a, b); }
  static bool IsEmpty(const T& value) { return value.ByteSizeLong() == 0; }

 private:
  void ModifyRange(int64_t start, int64_t length, const T& value) {
    if (start > 0) {
      const Iterator lower = this->FindLower(start);
      if (!lower || lower.position() != start - 1) {
        this->Insert(start - 1, T(this->FindCeiling(start).value()));
      }
    }
    const int64_t end = start + length;
    const int64_t last = end - 1;
    if (const Iterator ceiling = this->FindCeiling(last)) {
      if (ceiling.position() >= end) this->Insert(last, T(ceiling.value()));
    } else {
      this->Insert(last, value);
    }
    for (Iterator node = this->FindCeiling(start); node;) {
      const int64_t key = node.position();
      if (key >= end) {
        MergeIfNeeded(key);
        break;
      }
      this->SetData(node, value);
      MergeIfNeeded(key);
      node = this->FindUpper(key);
    }
  }

  using Located = PositionTreeCore::Located;

  // Modify() of indices [start, last] past every run, where `before` is the last run with its
  // key, or none: how an import gives its rows, one after another. The same runs as Insert() and
  // MergeIfNeeded() leave, without a search: a run is added after `before`, or a run that holds
  // the same message is stretched.
  void Append(Located before, int64_t start, int64_t last, const T& value) {
    // The indices between the last run and `start` keep no property: a run of the empty message
    // ends before `start`, unless the new run holds none either and takes them in.
    if (start > 0 && !IsEmpty(value) && (before.id == kNilNode || before.position < start - 1)) {
      before = Stretch(before, start - 1, T());
    }
    Stretch(before, last, value);
  }

  // A run of `value` that ends at `key`, past the run `before`: `before` itself when it holds an
  // equal message, else a new one.
  Located Stretch(Located before, int64_t key, const T& value) {
    if (before.id == kNilNode || !Equal(this->At(before.id).value(), value)) {
      return {this->InsertBetween({.floor = before}, key, value).id(), key};
    }
    this->Move(this->At(before.id), key - before.position);
    return {before.id, key};
  }

  // Joins the run that ends at `key` with the run before it when both hold equal messages.
  void MergeIfNeeded(int64_t key) {
    const Iterator node = this->FindCeiling(key);
    if (!node || node.position() != key) return;
    const Iterator previous = node.Predecessor();
    if (previous && Equal(previous.value(), node.value())) this->Remove(previous);
  }
};

// The row and column properties of one sheet; the two axes are independent.
class Dimension {
 public:
  void ModifyRow(int64_t first, int64_t last, const model::CTRowSml& row) {
    rows_.Modify(first, last - first + 1, row);
  }
  void ModifyCol(int64_t first, int64_t last, const model::CTCol& col) {
    cols_.Modify(first, last - first + 1, col);
  }
  void InsertRow(int64_t index, int64_t count) { rows_.Extend(index, count); }
  void InsertCol(int64_t index, int64_t count) { cols_.Extend(index, count); }
  void DeleteRow(int64_t index, int64_t count) { rows_.Delete(index, count); }
  void DeleteCol(int64_t index, int64_t count) { cols_.Delete(index, count); }

  // A copy of the index's property, or null.
  std::shared_ptr<model::CTRowSml> GetRowProperty(int64_t row) const {
    return CopyOf(rows_.Find(row));
  }
  std::shared_ptr<model::CTCol> GetColProperty(int64_t col) const {
    return CopyOf(cols_.Find(col));
  }
  // The stored message, or null; valid only until the next change of the same axis.
  const model::CTRowSml* GetUnsafeRowPropertyPtr(int64_t row) const { return rows_.Find(row); }
  const model::CTCol* GetUnsafeColPropertyPtr(int64_t col) const { return cols_.Find(col); }

  // Indices from `index` through the end of its run; 0 past the last run. A walk reads the
  // property at i and advances i by this count, stopping at 0.
  int64_t CountRowsWithSameProperty(int64_t row) const { return rows_.CountSame(row); }
  int64_t CountColsWithSameProperty(int64_t col) const { return cols_.CountSame(col); }

  const DimensionProperty<model::CTRowSml>& rows() const { return rows_; }
  const DimensionProperty<model::CTCol>& cols() const { return cols_; }

 private:
  template <typename T>
  static std::shared_ptr<T> CopyOf(const T* value) {
    return value == nullptr ? nullptr : std::make_shared<T>(*value);
  }

  DimensionProperty<model::CTCol> cols_;
  DimensionProperty<model::CTRowSml> rows_;
};

}  // namespace brevane::docs::core::sheet
