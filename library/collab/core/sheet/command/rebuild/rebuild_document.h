// Rebuilding a workbook from stored commands: the workbook's own commands, which make its sheets,
// one list of commands per sheet, and the revisions made after them. The replay runs the appliers
// without their checks, in two layers: RebuildWorkbook brings the workbook's own state and leaves
// every grid sheet not loaded; RebuildSheet then loads one grid sheet and replays into it the
// sheet steps of its own commands and of every revision.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/command/rebuild/stored_values.h"

namespace brevane::docs::core::sheet {

class Workbook;

using SheetCommandList = std::vector<std::shared_ptr<SheetCommand>>;

class SetRangeMutation;

// Bytes held apart from the heap, so that what has been read of them goes back to the system at
// once, whatever lies around it on the heap.
class ReleasableBytes {
 public:
  // Throws std::bad_alloc when the room cannot be had, as allocating on the heap would.
  static std::unique_ptr<ReleasableBytes> Make(size_t size);
  ReleasableBytes(const ReleasableBytes&) = delete;
  ReleasableBytes& operator=(const ReleasableBytes&) = delete;
  ~ReleasableBytes();

  char* data() { return data_; }
  size_t size() const { return size_; }
  // Gives back the whole pages that lie in [begin, end); they may not be read again.
  void Release(const char* begin, const char* end);

 private:
  ReleasableBytes(char* data, size_t size) : data_(data), size_(size) {}

  char* data_;
  size_t size_;
};

// The positions of a stored set-range mutation that are read only as they are applied, batch by
// batch, so that the cells of a large sheet are never all held as messages. `mutation` holds none
// of them itself; `records` lies in `bytes` and holds the `count` positions in order, each as the
// varint of its size followed by the bytes of one CellDeltaAtPosition. What has been applied of
// them is given back as the next batch is read. When `values` is set, the mutation's value table
// is held there instead of in its message, each batch is given the entries that its cells name,
// and all of it is let go once the positions are applied.
struct StoredPositions {
  SetRangeMutation* mutation = nullptr;
  std::shared_ptr<ReleasableBytes> bytes;
  std::string_view records;
  size_t count = 0;
  std::shared_ptr<StoredValues> values;
};
// By the mutation whose positions they are.
using StoredPositionsMap = std::unordered_map<const Mutation*, StoredPositions>;

struct SerializedMissingData {
  // The workbook's own commands; their insert-sheet mutations make the sheets.
  SheetCommandList workbook_commands;
  // The stored content of each sheet, by sheet id.
  std::map<std::string, SheetCommandList, std::less<>> sheet_commands;
  // The later edits, oldest first.
  std::vector<SheetCommandList> revisions;
  // Of set-range mutations of `sheet_commands` whose positions are read as they are applied. Such
  // a mutation takes them in for the time of each batch, and holds none again afterwards.
  StoredPositionsMap stored_positions;
};

// The same, with each sheet's content as the stored bytes of a Commands message, which is read
// only when that sheet is rebuilt.
struct SerializedMissingRawData {
  SheetCommandList workbook_commands;
  std::map<std::string, std::string, std::less<>> sheet_commands;
  std::vector<SheetCommandList> revisions;
};

// Reads the bytes of a Commands message into commands: 12535 "Parse commands failed." for bytes
// that are no such message, 12002 naming the kind for a mutation that names none.
ErrorOr<SheetCommandList> ParseCommands(std::string_view bytes);

// Those of `sheet_ids` that the workbook holds no loaded sheet for: a sheet not loaded yet, or an
// id that names none.
std::unordered_set<std::string> GetMissingSheetIds(
    const Workbook& workbook, const std::unordered_set<std::string>& sheet_ids);

// Applies the workbook step of every mutation of `workbook_commands`, then replays each revision
// mutation whole on the sheets that have loaded; of a grid sheet not loaded, only the counts
// follow the revisions' row and column insertions and deletions. An insert-sheet mutation of
// `workbook_commands` that its check refuses fails with that check's error, before anything of it
// is applied. Fails with 12070 "<id> is nullptr!!!" before a revision mutation whose affected sheet
// is missing, with 12002 naming the kind for a mutation that has no applier, and with the error of
// a sheet step; what was replayed before stays.
ErrorRef RebuildWorkbook(Workbook& workbook, const SheetCommandList& workbook_commands,
                         const std::vector<SheetCommandList>& revisions);

// Loads the grid sheet `sheet_id`, with the row and column counts that `workbook_commands` give
// it (or, for a sheet that a revision makes, those it is made with), and replays into it the sheet
// steps of `own_commands` and of every revision that affect it. Does nothing for an id that names
// no sheet or a sheet that has loaded.
ErrorRef RebuildSheet(Workbook& workbook, const std::string& sheet_id,
                      const SerializedMissingData& data);
// The same; a stored blob that does not read fails with 12535 "Parse sheet failed.", leaving the
// sheet loaded and empty.
ErrorRef RebuildSheet(Workbook& workbook, const std::string& sheet_id,
                      const SerializedMissingRawData& data);

// The whole road, which leaves no sheet not loaded: the workbook steps of `workbook_commands`, then
// every sheet of the workbook in workbook order loaded with its own stored content (none for a
// sheet without), then each revision mutation applied whole, its workbook step and then its sheet
// steps, as the executor applied it; a sheet that a revision inserts is loaded there. Fails as
// RebuildWorkbook and RebuildSheet do, at the first failure in that order.
ErrorRef RebuildDocument(Workbook& workbook, const SerializedMissingData& data);
ErrorRef RebuildDocument(Workbook& workbook, const SerializedMissingRawData& data);

}  // namespace brevane::docs::core::sheet
