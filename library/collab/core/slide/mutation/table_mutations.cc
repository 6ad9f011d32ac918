/*
 * Holds the range arithmetic and the validity checks of the table mutations. A cell range travels
 * in the payload as a start and two spans, and is turned into inclusive ends each time `range()`
 * is called, so the checks here work on ends and not on spans. The checks look at the payload
 * alone, so an index past the table's last row or column is not noticed here.
 */
#include "collab/core/slide/mutation/table_mutations.h"

#include <utility>

#include "bedrock/text/format.h"

namespace brevane::docs::core::slide {
namespace {

// The end of a span, added with wrap-around as the 32 bits of the payload give it.
int64_t SpanEnd(int32_t start, int32_t span) {
  // Start 2 with span 3 ends at 4. A span of 0 ends just before its start, and start 2147483647
  // with span 2 wraps to -2147483648, so `IsInvalid()` refuses both. The sum is unsigned because
  // signed overflow is undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(span) - 1U);
}

int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint64_t>(value)); }

}  // namespace

TableCellRange TableCellRange::FromData(const mutation_pb::TableRangeData& data) {
  return {.start_row = data.start_row_index(),
          .start_col = data.start_col_index(),
          .end_row = SpanEnd(data.start_row_index(), data.row_span()),
          .end_col = SpanEnd(data.start_col_index(), data.col_span())};
}

// Inverse of FromData: rows 2 to 4 become start 2, span 3, and the default end of -1 becomes span
// 0, which reads back as -1.
mutation_pb::TableRangeData TableCellRange::ToData() const {
  mutation_pb::TableRangeData data;
  data.set_start_row_index(Low32(start_row));
  data.set_start_col_index(Low32(start_col));
  data.set_row_span(Low32(end_row - start_row + 1));
  data.set_col_span(Low32(end_col - start_col + 1));
  return data;
}

template <typename Data, mutation_pb::Type kType>
ErrorRef TableRangeMutation<Data, kType>::IsInvalid() const {
  const bool merge = kType == mutation_pb::Type_merge_table_cells;
  if (merge && (this->page_id().empty() || this->shape_id().empty())) return this->Refuse();
  const TableCellRange cells = range();
  if (cells.IsInvalid()) return kSlideMutationInvalid("invalid table_range, info:{}", info());
  // Reached only with ordered ends, so this means both spans are 1. Unmerging a single cell is
  // accepted.
  if (merge && cells.IsSingleCell()) {
    return kSlideMutationInvalid("single cell, info:{}, row:{}, col:{}", info(), cells.start_row,
                                 cells.start_col);
  }
  return nullptr;
}

// The header declares these instantiations extern, so other units link against the ones here; a
// further kind needs both lines.
template class TableRangeMutation<mutation_pb::MergeTableCellsMutationData,
                                  mutation_pb::Type_merge_table_cells>;
template class TableRangeMutation<mutation_pb::UnmergeTableCellsMutationData,
                                  mutation_pb::Type_unmerge_table_cells>;

SetTableCellPropertiesMutation::SetTableCellPropertiesMutation(
    const std::string& page_id, const std::string& shape_id, const TableCellRange& range,
    std::shared_ptr<model::CTTableCellProperties> properties, bool clear) {
  data_.set_page_id(page_id);
  data_.set_shape_id(shape_id);
  *data_.mutable_range() = range.ToData();
  // The field becomes present even when `properties` is null. The message is moved only if the
  // caller kept no other reference, else copied.
  TakeMessage(std::move(properties), data_.mutable_table_cell_properties());
  data_.set_table_cell_properties_i(clear);
}

ErrorRef SetTableCellPropertiesMutation::IsInvalid() const {
  if (range().IsInvalid()) return kSlideMutationInvalid("invalid table_range, info:{}", info());
  return nullptr;
}

std::string SetTableCellPropertiesMutation::info() const {
  return Format("mutation info: type:{}, page_id:{}, shape_id:{}", type(), page_id(), shape_id());
}

template <typename Data, mutation_pb::Type kType>
ErrorRef TableExtentsMutation<Data, kType>::IsInvalid() const {
  if (this->page_id().empty() || this->shape_id().empty()) return this->Refuse();
  constexpr bool kWidths = kType == mutation_pb::Type_set_table_col_widths;
  // Stops at the first bad entry; an empty list passes, and so does an extent of 0.
  for (const auto& entry : entries()) {
    double extent;
    if constexpr (kWidths) {
      extent = entry.width();
    } else {
      extent = entry.height();
    }
    // -0.0 and NaN pass, as they do not compare below 0.
    if (!(0 > extent) && entry.index() >= 0) continue;
    if constexpr (kWidths) {
      return kSlideMutationInvalid("invalide width, info:{}, width:{}, index:{}", info(), extent,
                                   entry.index());
    } else {
      return kSlideMutationInvalid("invalide height, info:{}, height:{}, index:{}", info(), extent,
                                   entry.index());
    }
  }
  return nullptr;
}

template class TableExtentsMutation<mutation_pb::SetTableColWidthsMutationData,
                                    mutation_pb::Type_set_table_col_widths>;
template class TableExtentsMutation<mutation_pb::SetTableRowHeightsMutationData,
                                    mutation_pb::Type_set_table_row_heights>;

}  // namespace brevane::docs::core::slide
