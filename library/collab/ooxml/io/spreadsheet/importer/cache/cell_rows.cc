#include "collab/ooxml/io/spreadsheet/importer/cache/cell_rows.h"

#include <algorithm>

#include "bedrock/logging/log.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"CellRows"};

// Large enough that a chunk holds some thousands of rows, small enough that the room left at the
// end of one is of no account.
constexpr size_t kChunkBytes = size_t{1} << 20;

bool HasContent(const model::CTCell& cell) { return cell.has_v() || cell.has_f() || cell.has_is(); }

}  // namespace

RowCellSummary SummarizeCells(const google::protobuf::RepeatedPtrField<model::CTCell>& cells) {
  RowCellSummary summary;
  for (const model::CTCell& cell : cells) summary.content += HasContent(cell) ? 1 : 0;
  const auto last = std::find_if(cells.rbegin(), cells.rend(), [](const model::CTCell& cell) {
    return HasContent(cell) || cell.has_s();
  });
  if (last == cells.rend()) return summary;
  const ErrorOr<core::sheet::Location> location = core::sheet::ParseLocation(last->r().value());
  if (location.ok()) {
    summary.last = RowCellSummary::Last::kAt;
    summary.at = *location;
  } else {
    summary.last = RowCellSummary::Last::kUnknown;
  }
  return summary;
}

void CellRows::Prepare(model::CTRowSml& row) {
  // A dropped row leaves its cells in the room, for the next reading to clear.
  if (scratch_.c_size() > 0) scratch_.Clear();
  row.mutable_c()->Swap(scratch_.mutable_c());
}

void CellRows::Add(model::CTRowSml& row) {
  TakeCells(row);
  rows_.push_back(Store());
}

void CellRows::Lend(size_t index, model::CTRowSml& row) {
  if (index >= rows_.size()) return;
  const Row& kept = rows_[index];
  const char* bytes = kept.chunk == kNoChunk ? nullptr : chunks_[kept.chunk].data() + kept.offset;
  // The bytes are those that the messages gave; only a broken store could fail to read them.
  if (!scratch_.ParseFromArray(bytes, static_cast<int>(kept.size))) {
    kLog.E("the cells of row {} could not be read back", index + 1);
    scratch_.Clear();
  }
  row.mutable_c()->Swap(scratch_.mutable_c());
}

void CellRows::Return(size_t index, model::CTRowSml& row) {
  if (index >= rows_.size()) return;
  TakeCells(row);
  Release(rows_[index]);
  rows_[index] = Store();
}

void CellRows::Drop(size_t index, model::CTRowSml& row) {
  if (index >= rows_.size()) return;
  TakeCells(row);
  Release(rows_[index]);
  rows_[index] = Row();
}

void CellRows::Clear() {
  chunks_ = {};
  live_ = {};
  rows_ = {};
  scratch_ = {};
}

void CellRows::TakeCells(model::CTRowSml& row) { row.mutable_c()->Swap(scratch_.mutable_c()); }

CellRows::Row CellRows::Store() {
  Row row{.summary = SummarizeCells(scratch_.c())};
  const size_t size = scratch_.ByteSizeLong();
  if (chunks_.empty() || chunks_.back().size() + size > chunks_.back().capacity()) {
    chunks_.emplace_back().reserve(std::max(kChunkBytes, size));
    live_.push_back(0);
  }
  std::string& chunk = chunks_.back();
  row.chunk = static_cast<uint32_t>(chunks_.size() - 1);
  row.offset = static_cast<uint32_t>(chunk.size());
  row.size = static_cast<uint32_t>(size);
  chunk.resize(chunk.size() + size);
  scratch_.SerializeWithCachedSizesToArray(reinterpret_cast<uint8_t*>(chunk.data() + row.offset));
  ++live_.back();
  scratch_.Clear();
  return row;
}

void CellRows::Release(Row& row) {
  if (row.chunk == kNoChunk) return;
  // A chunk whose rows have all been taken back or dropped is freed at once.
  if (--live_[row.chunk] == 0) chunks_[row.chunk] = std::string();
  row.chunk = kNoChunk;
}

}  // namespace brevane::docs::ooxml::importer::sheet
