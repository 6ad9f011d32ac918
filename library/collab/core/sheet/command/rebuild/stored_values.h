// The value table of a stored set-range mutation, kept as the bytes of its entries while the
// mutation's positions are applied batch by batch: as messages, the texts, numbers and formulas of
// a large sheet take many times the room of their bytes. Each batch is given a value table of its
// own, holding only the entries that its cells name.
#pragma once

#include <absl/container/flat_hash_map.h>
#include <google/protobuf/arena.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// The arena of the messages of one batch of a stored set range: a batch takes a megabyte or a few,
// whose room comes in a few blocks.
google::protobuf::ArenaOptions BatchArenaOptions();

class StoredValues {
 public:
  // The lists of a value table, numbered as the fields of a ValueDelta, less one.
  enum Pool {
    kStrings,
    kRichStrings,
    kNumbers,
    kFormulas,
    kFormulaCalcDatas,
    kDataValidations,
    kPoolCount
  };

  // The pool of the ValueDelta field `number`, or kPoolCount for a number that names none.
  static Pool PoolOfField(int number);
  // The number of a kNumbers entry in the form that writers give it, its one field or nothing
  // for 0; nothing for any other form, which only a parse reads.
  static std::optional<double> PlainNumber(std::string_view bytes);

  // Room for `size` more bytes of entries in `pool`.
  void Reserve(Pool pool, size_t size);
  // Appends to `pool` the entry whose message bytes are `bytes`.
  void Add(Pool pool, std::string_view bytes);

  size_t size(Pool pool) const { return pools_[pool].ends.size(); }
  // The message bytes of entry `index` of `pool`, which is below size(pool).
  std::string_view Entry(Pool pool, size_t index) const;
  // Lets go of every entry.
  void Clear();

 private:
  struct Entries {
    std::string bytes;
    // Where each entry ends in `bytes`; a pool is a field of one message, below 2 GB.
    std::vector<uint32_t> ends;
  };
  Entries pools_[kPoolCount];
};

// Reads into `position`, which must be empty, the stored position `bytes` in the form that writers
// give most cells: its row, its column and a cell of a type, a value id and a style id, each at
// most once and in field order, with numbers of at most five bytes that fit 32 bits. True leaves
// the message that a parse would give; false, for any other form, leaves it half read, and a
// parse (which empties it first) must decide.
bool ReadPlainPosition(std::string_view bytes, mutation::pb::CellDeltaAtPosition& position);
// The same for a stored formula of a result of a type and a value id, and a calculation data id.
bool ReadPlainFormula(std::string_view bytes, model::CTCellFormulaZuds& formula);

// Gives each batch of positions of one stored set range the value table that its cells name. The
// entries are renumbered in the order in which the batch first names them, and the ids of the
// cells, and those inside the formulas they bring, are renamed to match: every id that names an
// entry names the same entry as before, and one that lies outside its pool stays as it is, outside
// the batch's smaller pool too. So the cells are written as they would be over the whole table.
class BatchValues {
 public:
  using Positions = google::protobuf::RepeatedPtrField<mutation::pb::CellDeltaAtPosition>;

  // `stored` must outlive this.
  explicit BatchValues(const StoredValues& stored);
  BatchValues(const BatchValues&) = delete;
  BatchValues& operator=(const BatchValues&) = delete;
  // Empties the table that the last Take filled.
  ~BatchValues();

  // Replaces `values` with the entries that `positions` name and renames the ids of
  // `positions` to them. False when an entry does not read, leaving both half done. The entries
  // are made on an arena of this, which the next batch takes over: `values` holds them without
  // owning them until the next Take or the end of this, which take them out of it, and it must
  // live as long. The calculation data are on the arena too: a sheet's store keeps each distinct
  // model once, and copies only those, where the ones that it would drop cost nothing to free.
  [[nodiscard]] bool Take(Positions& positions, mutation::pb::ValueDelta& values);

  // For each entry of `pool` in the table that the last Take filled, in order, its index in the
  // stored table. The list lives as long as this and is refilled by each Take.
  const std::vector<int32_t>& StoredIndexes(StoredValues::Pool pool) const { return named_[pool]; }
  // For each calculation data of the table that the last Take filled, in order, the position of
  // the first one there whose formula model was read from the same bytes, which may be its own:
  // their models are equal. Lives as long as this and is refilled by each Take.
  const std::vector<int32_t>& ModelSources() const { return model_sources_; }

 private:
  using Pool = StoredValues::Pool;

  // Renames `id`, of an entry of `pool`, to its place in `values_`, reading the entry there when
  // the batch has not named it yet; leaves an id that names no entry as it is. False when the
  // entry does not read. These four fail so, and leave what they renamed.
  bool Rename(Pool pool, int32_t& id);
  // The same for an id of a number, of which those up to 128 stand for themselves.
  bool RenameNumber(int32_t& id);
  // Reads an entry at the end of its list in `values_`: the list's size then, 0 when the entry
  // does not read.
  int32_t Read(Pool pool, std::string_view bytes);
  // Reads a calculation data at the end of `values_`, as Read does. The model of one whose model
  // bytes an earlier one of the batch had is copied from that one: a copy costs half a parse.
  int32_t ReadCalcData(std::string_view bytes);
  // Renames the ids inside a formula just read, and those of a cell.
  bool RenameInFormula(model::CTCellFormulaZuds& formula);
  bool RenameInDelta(mutation::pb::CellDelta& delta);
  // Takes the entries of the last batch out of `values_` and lets go of them.
  void Release();

  const StoredValues& stored_;
  google::protobuf::Arena arena_;
  mutation::pb::ValueDelta* values_ = nullptr;
  // By pool and stored index: the place in the batch's table plus one, 0 for none yet.
  std::vector<int32_t> places_[StoredValues::kPoolCount];
  // The stored indexes given a place in this batch, in place order, to forget them before the
  // next.
  std::vector<int32_t> named_[StoredValues::kPoolCount];
  std::vector<int32_t> model_sources_;
  // The batch's calculation data by the bytes of their formula model, which the stored table
  // holds: the first with those bytes.
  absl::flat_hash_map<std::string_view, int32_t> model_places_;
};

}  // namespace brevane::docs::core::sheet
