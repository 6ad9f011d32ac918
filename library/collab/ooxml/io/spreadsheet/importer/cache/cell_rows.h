// The cells of a worksheet's rows between the reading of its sheet data and the building of its
// mutations, as bytes. What comes after the sheet data (filters, merges, validations, views) is
// needed before a cell can become a delta, so every cell waits until the part has been read; as
// messages a million cells take some twelve times the room.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// What the used range's first pass reads of a row's cells, kept beside them.
struct RowCellSummary {
  enum class Last : uint8_t {
    kNone,     // No cell holds content or a style.
    kAt,       // The last such cell, in the row's farthest column, is at `at`.
    kUnknown,  // Such a cell has no reference that reads.
  };
  // The cells with a value, a formula or an inline string.
  int64_t content = 0;
  // The cell with content or a style that lies farthest, wherever the row lists it.
  Last last = Last::kNone;
  core::sheet::Location at;
  // The farthest cell with content: the sheet must hold it, while a style alone may be left out.
  Last last_content = Last::kNone;
  core::sheet::Location content_at;
};

// A cell's fields, as its message holds them: views of its texts, and its formula and inline
// string when it has them. A reference that is missing is empty, as its message gives it.
struct CellFields {
  std::string_view r;
  bool has_r = false;
  std::optional<int32_t> s;
  model::STCellType t = model::STCellType_PBDEFAULT;
  std::optional<int32_t> cm;
  std::optional<int32_t> vm;
  std::optional<bool> ph;
  std::optional<std::string_view> v;
  const model::CTCellFormula* f = nullptr;
  const model::CTRst* is = nullptr;

  // The fields of `cell`, which must outlive them.
  static CellFields Of(const model::CTCell& cell);
  // Sets them on the empty `cell`.
  void Fill(model::CTCell& cell) const;
};

// The summary of `cells`, as the cells themselves would give it.
RowCellSummary SummarizeCells(const google::protobuf::RepeatedPtrField<model::CTCell>& cells);

// The farthest cells of a row, by the columns of their references, for its summary: a row may
// list its cells in any order. A reference without a column, or references that name more than
// one row, make the farthest unknown: the row's extent is then not its farthest cell's.
class FarthestCells {
 public:
  // Counts the cell of `reference`, which has content or a style.
  void Add(std::string_view reference, bool content);
  // Sets the farthest cells of `summary`.
  void Summarize(RowCellSummary& summary) const;

 private:
  struct Farthest {
    std::string reference;
    RowCellSummary::Last last = RowCellSummary::Last::kNone;
    void Add(std::string_view cell);
  };
  Farthest used_;
  Farthest content_;
  std::string row_;  // The row part of the first reference counted ("12" of "B12").
  bool counted_ = false;
  bool one_row_ = true;
};

// The cells of the first rows of a worksheet's sheet data, in the order of the rows: row `i` here
// is row `i` there, whose own cell list stays empty while its cells are kept here. Rows past
// `size()` keep their cells themselves. Not thread-safe: a lent row uses the store's own room.
class CellRows {
 public:
  // Gives `row`, whose list is empty, the room of the cells read before, for the cells that `Add`
  // takes next.
  void Prepare(model::CTRowSml& row);
  // Takes `row`'s cells, leaving its list empty; they become the cells of row `size()`.
  void Add(model::CTRowSml& row);
  // The same for a reader that makes no messages: the cells of row `size()` one by one, then the
  // end of the row, which keeps them. The views need to hold until `AddCell` returns.
  void AddCell(const CellFields& cell);
  void EndRow();
  // Forgets the cells added since the last row ended.
  void DiscardCells();
  size_t size() const { return rows_.size(); }
  const RowCellSummary& summary(size_t index) const { return rows_[index].summary; }

  // Puts the cells of row `index` into `row`, whose list is empty, when they are kept here; a row
  // past `size()` is left alone. Whatever `row`'s cells become stays with `row` until `Return`.
  void Lend(size_t index, model::CTRowSml& row);
  // Takes back what `Lend` put into `row`, emptying its list, and keeps the cells as they are now
  // in place of what was lent. Does nothing for a row past `size()`.
  void Return(size_t index, model::CTRowSml& row);
  // The same without keeping them: the row has no cells from then on. The room of rows read back
  // so is freed as they go.
  void Drop(size_t index, model::CTRowSml& row);

  // The cells of row `index`, which must be kept here, without making their messages; the views
  // hold until the next call of any kind.
  std::span<CellFields> Read(size_t index);
  // Drops the cells of row `index` without reading them back; a row past `size()` is left alone.
  void Forget(size_t index);

  void Clear();

 private:
  static constexpr uint32_t kNoChunk = UINT32_MAX;

  struct Row {
    uint32_t chunk = kNoChunk;
    uint32_t offset = 0;
    uint32_t size = 0;
    // The cells in the store's own encoding, field by field; otherwise as their row message.
    bool compact = false;
    RowCellSummary summary;
  };

  // Appends the cells of `scratch_` and answers where they lie: in the store's own encoding when
  // it holds all that they say, which is nearly always, else as their message.
  Row Store();
  // Appends `bytes` and answers where they lie.
  Row Append(std::string_view bytes, bool compact, const RowCellSummary& summary);
  // The bytes of `row`, which must be kept.
  std::string_view BytesOf(const Row& row) const;
  // Fills `scratch_`, whose list is empty, with the cells of `row`.
  void Decode(const Row& row);
  // Takes `row`'s cells into `scratch_`, leaving `row`'s list empty.
  void TakeCells(model::CTRowSml& row);
  // Frees the chunk of `row` once none of its rows is kept there any longer.
  void Release(Row& row);

  // Chunks of about kChunkBytes, each filled to its end before the next is begun; a row larger
  // than that has a chunk of its own.
  std::vector<std::string> chunks_;
  // The rows kept in each chunk.
  std::vector<uint32_t> live_;
  std::vector<Row> rows_;
  // Holds the cells being added or lent, so that their messages are made once and reused.
  model::CTRowSml scratch_;
  // The encoding of a row being stored, with the number of its cells, the summary of those added
  // so far and the farthest that count towards it; and what `Read` answers with and its formulas
  // and inline strings point into.
  std::string encoded_;
  std::string head_;
  uint64_t cells_ = 0;
  RowCellSummary summary_;
  FarthestCells farthest_;
  std::vector<CellFields> fields_;
  std::deque<model::CTCellFormula> formulas_;
  std::deque<model::CTRst> inline_strings_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
