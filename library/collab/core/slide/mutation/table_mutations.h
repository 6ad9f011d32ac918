// Mutations of a table shape: rows and columns, merges, widths, heights and cell properties. A
// range of cells is held as the payload has it, a start and two spans; its ends are inclusive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/slide/mutation/pb/table_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// The rows or columns [index, index + count) of a table: inserted or deleted.
template <typename Data, mutation_pb::Type kType>
class TableLineMutation final : public ShapeModificationMutation<Data> {
 public:
  using DataType = Data;
  static constexpr mutation_pb::Type kKind = kType;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(TableLineMutation, ShapeModificationMutation<Data>)
  // Only the low 32 bits of `index` and `count` are kept.
  TableLineMutation(const std::string& page_id, const std::string& shape_id, int64_t index,
                    int64_t count) {
    this->data_.set_page_id(page_id);
    this->data_.set_shape_id(shape_id);
    this->data_.set_index(static_cast<int32_t>(index));
    this->data_.set_count(static_cast<int32_t>(count));
  }

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override {
    return this->RefuseUnless(index() >= 0 && !this->page_id().empty() &&
                              !this->shape_id().empty() && count() >= 1);
  }
  std::string info() const override {
    return Format("mutation info: type:{}, page_id:{}, shape_id:{}, index:{}, count:{}", kKind,
                  this->page_id(), this->shape_id(), index(), count());
  }

  int64_t index() const { return this->data_.index(); }
  int64_t count() const { return this->data_.count(); }
};

using InsertTableRowMutation =
    TableLineMutation<mutation_pb::InsertTableRowMutationData, mutation_pb::Type_insert_table_row>;
using InsertTableColMutation =
    TableLineMutation<mutation_pb::InsertTableColMutationData, mutation_pb::Type_insert_table_col>;
using DeleteTableRowMutation =
    TableLineMutation<mutation_pb::DeleteTableRowMutationData, mutation_pb::Type_delete_table_row>;
using DeleteTableColMutation =
    TableLineMutation<mutation_pb::DeleteTableColMutationData, mutation_pb::Type_delete_table_col>;

// A rectangle of cells, both ends inclusive. It is invalid when it starts before the first row or
// column or ends before it starts; an absent range is invalid.
struct TableCellRange {
  int64_t start_row = 0;
  int64_t start_col = 0;
  int64_t end_row = -1;
  int64_t end_col = -1;

  bool IsInvalid() const {
    return start_row < 0 || end_row < start_row || start_col < 0 || end_col < start_col;
  }
  bool IsSingleCell() const { return start_row == end_row && start_col == end_col; }

  // The spans are added on 32 bits, as the payload holds them.
  static TableCellRange FromData(const mutation_pb::TableRangeData& data);
  mutation_pb::TableRangeData ToData() const;
};

// Merges the cells of a range of more than one cell (`kMerge`), or splits the merged cells of a
// range.
template <typename Data, mutation_pb::Type kType>
class TableRangeMutation final : public ShapeModificationMutation<Data> {
 public:
  using DataType = Data;
  static constexpr mutation_pb::Type kKind = kType;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(TableRangeMutation, ShapeModificationMutation<Data>)
  TableRangeMutation(const std::string& page_id, const std::string& shape_id,
                     const TableCellRange& range) {
    this->data_.set_page_id(page_id);
    this->data_.set_shape_id(shape_id);
    *this->data_.mutable_range() = range.ToData();
  }

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override {
    return Format("mutation info: type:{}, page_id:{}, shape_id:{}", kKind, this->page_id(),
                  this->shape_id());
  }

  TableCellRange range() const { return TableCellRange::FromData(this->data_.range()); }

 private:
  // The range is always written.
  void Normalise() { this->data_.mutable_range(); }
};

using MergeTableCellsMutation = TableRangeMutation<mutation_pb::MergeTableCellsMutationData,
                                                   mutation_pb::Type_merge_table_cells>;
using UnmergeTableCellsMutation = TableRangeMutation<mutation_pb::UnmergeTableCellsMutationData,
                                                     mutation_pb::Type_unmerge_table_cells>;

// Sets the cell properties of a range, or clears them when `table_cell_properties_i` is true.
class SetTableCellPropertiesMutation final
    : public ShapeModificationMutation<mutation_pb::SetTableCellPropertiesMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_table_cell_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetTableCellPropertiesMutation,
                                              ShapeModificationMutation)
  SetTableCellPropertiesMutation(const std::string& page_id, const std::string& shape_id,
                                 const TableCellRange& range,
                                 std::shared_ptr<model::CTTableCellProperties> properties,
                                 bool clear = false);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  TableCellRange range() const { return TableCellRange::FromData(data_.range()); }
  const model::CTTableCellProperties& table_cell_properties() const {
    return data_.table_cell_properties();
  }
  bool table_cell_properties_i() const { return data_.table_cell_properties_i(); }

 private:
  void Normalise() {
    data_.mutable_range();
    data_.mutable_table_cell_properties();
  }
};

// Sets the widths of columns (`WidthInfo`) or the heights of rows (`HeightInfo`), none negative.
template <typename Data, mutation_pb::Type kType>
class TableExtentsMutation final : public ShapeModificationMutation<Data> {
 public:
  using DataType = Data;
  static constexpr mutation_pb::Type kKind = kType;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(TableExtentsMutation, ShapeModificationMutation<Data>)
  template <typename Entry>
  TableExtentsMutation(const std::string& page_id, const std::string& shape_id,
                       const std::vector<std::shared_ptr<Entry>>& entries) {
    this->data_.set_page_id(page_id);
    this->data_.set_shape_id(shape_id);
    for (const auto& entry : entries) {
      if (entry != nullptr) *Entries(this->data_).Add() = *entry;
    }
  }

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override {
    return Format("mutation info: type:{}, page_id:{}, shape_id:{}", kKind, this->page_id(),
                  this->shape_id());
  }

  // In order; each names its column or row by `index`.
  const auto& entries() const { return Entries(this->data_); }

 private:
  static auto& Entries(Data& data) {
    if constexpr (kType == mutation_pb::Type_set_table_col_widths) {
      return *data.mutable_widths();
    } else {
      return *data.mutable_heights();
    }
  }
  static const auto& Entries(const Data& data) {
    if constexpr (kType == mutation_pb::Type_set_table_col_widths) {
      return data.widths();
    } else {
      return data.heights();
    }
  }
};

using SetTableColWidthsMutation = TableExtentsMutation<mutation_pb::SetTableColWidthsMutationData,
                                                       mutation_pb::Type_set_table_col_widths>;
using SetTableRowHeightsMutation = TableExtentsMutation<mutation_pb::SetTableRowHeightsMutationData,
                                                        mutation_pb::Type_set_table_row_heights>;

extern template class TableRangeMutation<mutation_pb::MergeTableCellsMutationData,
                                         mutation_pb::Type_merge_table_cells>;
extern template class TableRangeMutation<mutation_pb::UnmergeTableCellsMutationData,
                                         mutation_pb::Type_unmerge_table_cells>;
extern template class TableExtentsMutation<mutation_pb::SetTableColWidthsMutationData,
                                           mutation_pb::Type_set_table_col_widths>;
extern template class TableExtentsMutation<mutation_pb::SetTableRowHeightsMutationData,
                                           mutation_pb::Type_set_table_row_heights>;

}  // namespace brevane::docs::core::slide
