#include "collab/ooxml/io/legacy_bridge/legacy_census.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/compound_storage/format.h"
#include "collab/core/base/zip/zip_file_system.h"

namespace brevane::docs::cfb {
namespace {

using compound_storage::BytesView;
using compound_storage::Load16;
using compound_storage::Load32;

// Reads spans of a stream at the positions asked for; what lies past its end reads as nothing.
// Keeps the first place at which records that must be there read as zeros.
class StreamReader {
 public:
  StreamReader(compound_storage::Storage& storage, std::string_view name)
      : stream_(&storage, name), size_(stream_.size()) {}

  uint64_t size() const { return size_; }

  void MetZeros(uint64_t at) { zeros_ = std::min(zeros_.value_or(at), at); }
  std::optional<uint64_t> zeros() const { return zeros_; }

  std::vector<uint8_t> Read(uint64_t at, uint64_t length) {
    if (at >= size_) return {};
    std::vector<uint8_t> bytes(std::min(length, size_ - at));
    stream_.seek(at);
    bytes.resize(stream_.read(bytes.data(), bytes.size()));
    return bytes;
  }

 private:
  compound_storage::Stream stream_;
  uint64_t size_;
  std::optional<uint64_t> zeros_;
};

// Calls `visit(at, bytes)` for each offset `at` in [begin, end) of the stream, `bytes` holding
// the `look` bytes from there (zeros past the stream's end), so that marks that records leave can
// be looked for where a lost block broke the chain of records that leads to them.
template <typename Visit>
void ScanBytes(StreamReader& reader, uint64_t begin, uint64_t end, size_t look, Visit visit) {
  constexpr uint64_t kChunk = 64 << 10;
  end = std::min(end, reader.size());
  for (uint64_t chunk_at = begin; chunk_at < end; chunk_at += kChunk) {
    std::vector<uint8_t> chunk = reader.Read(chunk_at, kChunk + look - 1);
    const size_t count = static_cast<size_t>(std::min(kChunk, end - chunk_at));
    chunk.resize(count + look - 1);
    for (size_t at = 0; at < count; ++at) visit(chunk_at + at, BytesView(chunk).subspan(at, look));
  }
}

// Whether the `size` bytes of the stream at `at` read as zeros, as where a block was lost.
bool ReadsAsZeros(StreamReader& reader, uint64_t at, uint64_t size) {
  const std::vector<uint8_t> bytes = reader.Read(at, size);
  return bytes.size() == size &&
         std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The workbook's records (BIFF5 and BIFF8): a type and a size of 16 bits each, then the body.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kDbCell = 0x00D7;
constexpr size_t kRecordHead = 4;

// The cells of a value that a record of cells holds (a number, a text, a formula, a truth or an
// error), one cell's or several in a row; nothing for a record of no cell.
std::optional<uint64_t> ValuesOfCellRecord(uint16_t type, uint16_t size) {
  constexpr uint16_t kMulRk = 0x00BD;
  switch (type) {
    case 0x0203:  // NUMBER
    case 0x027E:  // RK
    case 0x00FD:  // LABELSST
    case 0x0204:  // LABEL
    case 0x00D6:  // RSTRING
    case 0x0006:  // FORMULA
    case 0x0205:  // BOOLERR
      return 1;
    case kMulRk:  // A row and a first column, six bytes a cell, then the last column.
      return size >= 6 ? (size - 6) / 6 : 0;
    case 0x0201:  // BLANK
    case 0x00BE:  // MULBLANK
      return 0;
    default:
      return std::nullopt;
  }
}

uint64_t ValuesOf(uint16_t type, uint16_t size) {
  return ValuesOfCellRecord(type, size).value_or(0);
}

// Walks the records of a substream from `at` to `end`, calling `visit(type, at, size)` for each
// until it answers false. A record of type 0 (no record has that type: zeros where a block was
// lost, which the reader keeps) or that runs past the end ends the walk, as nothing after it can
// be found.
template <typename Visit>
void WalkRecords(StreamReader& reader, uint64_t at, uint64_t end, Visit visit) {
  end = std::min(end, reader.size());
  constexpr uint64_t kChunk = 64 << 10;
  std::vector<uint8_t> chunk;
  uint64_t chunk_at = 0;
  while (at + kRecordHead <= end) {
    if (at < chunk_at || at + kRecordHead > chunk_at + chunk.size()) {
      chunk_at = at;
      chunk = reader.Read(at, std::min(kChunk, end - at));
      if (chunk.size() < kRecordHead) return;
    }
    const uint16_t type = Load16(chunk, at - chunk_at);
    const uint16_t size = Load16(chunk, at - chunk_at + 2);
    if (type == 0) reader.MetZeros(at);
    if (type == 0 || at + kRecordHead + size > end) return;
    if (!visit(type, at, size)) return;
    at += kRecordHead + size;
  }
}

// The cells of a value of the worksheet whose BOF record lies at `bof`, walked to its EOF.
uint64_t CellsOfSheet(StreamReader& reader, uint64_t bof) {
  uint64_t cells = 0;
  WalkRecords(reader, bof, reader.size(), [&](uint16_t type, uint64_t, uint16_t size) {
    cells += ValuesOf(type, size);
    return type != kEof;
  });
  return cells;
}

// The cells of a value of the block of rows whose DBCELL record, of `size` bytes, lies at `at`;
// nothing where the record is none. It leads back to the block's first ROW record and to the first
// cell of each of its rows, so that the rows after a lost block still count; a row whose first
// cell reads as zeros was lost.
std::optional<uint64_t> CellsOfRowBlock(StreamReader& reader, uint64_t at, uint16_t size) {
  constexpr uint64_t kRowRecord = kRecordHead + 16;
  const std::vector<uint8_t> body = reader.Read(at + kRecordHead, size);
  if (body.size() < size) return std::nullopt;
  const uint64_t back = Load32(body, 0);
  if (back < kRowRecord || back > at) return std::nullopt;
  // The first row's cells lie this far after the second ROW record; each next row's this far
  // after the first cell of the row before.
  std::vector<uint64_t> starts;
  uint64_t start = at - back + kRowRecord;
  for (size_t entry = 4; entry + 2 <= size; entry += 2) {
    start += Load16(body, entry);
    if (start > at) return std::nullopt;
    starts.push_back(start);
  }
  bool leads_to_cells = false;
  std::optional<uint64_t> lost;
  for (const uint64_t row : starts) {
    if (row == at) continue;  // A row of no cell, the last.
    const std::vector<uint8_t> head = reader.Read(row, kRecordHead);
    const uint16_t type = Load16(head, 0);
    if (type == 0) {
      lost = lost.value_or(row);
      continue;
    }
    if (!ValuesOfCellRecord(type, 0)) return std::nullopt;
    leads_to_cells = true;
  }
  if (!leads_to_cells) return std::nullopt;
  if (lost) reader.MetZeros(*lost);
  uint64_t cells = 0;
  for (size_t row = 0; row < starts.size(); ++row) {
    const uint64_t end = row + 1 < starts.size() ? starts[row + 1] : at;
    WalkRecords(reader, starts[row], end, [&](uint16_t type, uint64_t, uint16_t record_size) {
      cells += ValuesOf(type, record_size);
      return true;
    });
  }
  return cells;
}

// Where the globals' BOUNDSHEET records say that a worksheet begins (not a chart, a macro sheet
// or a module), walked from the stream's start to the globals' EOF or to zeros.
std::vector<uint64_t> ListedWorksheets(StreamReader& reader) {
  constexpr size_t kSheetKind = 5;
  constexpr uint8_t kWorksheetKind = 0;
  std::vector<uint64_t> listed;
  WalkRecords(reader, 0, reader.size(), [&](uint16_t type, uint64_t at, uint16_t size) {
    if (type == kBoundSheet && size > kSheetKind) {
      const std::vector<uint8_t> body = reader.Read(at + kRecordHead, kSheetKind + 1);
      if (body.size() > kSheetKind && body[kSheetKind] == kWorksheetKind) {
        listed.push_back(Load32(body, 0));
      }
    }
    return type != kEof;
  });
  return listed;
}

// A workbook's worksheets begin at their BOF records, of BIFF5 or BIFF8, which are looked for
// through the whole stream, so that a lost block of the globals hides none; and where the
// globals' BOUNDSHEET records list one whose BOF reads as zeros, it was there. Its cells of a
// value are those of its blocks of rows, each found by its DBCELL record wherever it lies; a sheet
// without them is walked from its BOF. Zeros end each walk: nothing is guessed past them.
LegacyCensus WorkbookCensus(StreamReader& reader) {
  constexpr size_t kBofHead = 8;
  constexpr uint16_t kBiff5 = 0x0500;
  constexpr uint16_t kBiff8 = 0x0600;
  constexpr uint16_t kWorksheetSubstream = 0x0010;
  constexpr uint16_t kMostRowsOfABlock = 32;
  std::vector<uint64_t> bofs;
  std::vector<std::pair<uint64_t, uint16_t>> row_blocks;
  ScanBytes(reader, 0, reader.size(), kBofHead, [&](uint64_t at, BytesView bytes) {
    if (bytes[0] == (kBof & 0xFF) && bytes[1] == kBof >> 8) {
      const uint16_t size = Load16(bytes, 2);
      const uint16_t version = Load16(bytes, 4);
      if (((size == 16 && version == kBiff8) || (size == 8 && version == kBiff5)) &&
          Load16(bytes, 6) == kWorksheetSubstream) {
        bofs.push_back(at);
      }
    } else if (bytes[0] == kDbCell && bytes[1] == 0) {
      const uint16_t size = Load16(bytes, 2);
      if (size % 2 == 0 && size >= 4 + 2 && size <= 4 + 2 * kMostRowsOfABlock) {
        row_blocks.emplace_back(at, size);
      }
    }
  });
  std::vector<uint64_t> starts = bofs;
  for (const uint64_t listed : ListedWorksheets(reader)) {
    if (!std::binary_search(bofs.begin(), bofs.end(), listed) &&
        ReadsAsZeros(reader, listed, kBofHead)) {
      starts.push_back(listed);
      reader.MetZeros(listed);
    }
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  LegacyCensus census;
  if (starts.empty()) return census;
  census.sheets = starts.size();
  uint64_t cells = 0;
  std::vector<bool> of_blocks(starts.size());
  for (const auto& [at, size] : row_blocks) {
    const std::optional<uint64_t> block = CellsOfRowBlock(reader, at, size);
    if (!block) continue;
    cells += *block;
    const auto sheet = std::upper_bound(starts.begin(), starts.end(), at);
    if (sheet != starts.begin()) of_blocks[sheet - starts.begin() - 1] = true;
  }
  for (size_t sheet = 0; sheet < starts.size(); ++sheet) {
    if (!of_blocks[sheet] && std::binary_search(bofs.begin(), bofs.end(), starts[sheet])) {
      cells += CellsOfSheet(reader, starts[sheet]);
    }
  }
  census.cells = cells;
  census.zeroed_at = reader.zeros();
  return census;
}

// Counts the characters of a text that read as zeros, as where a block of its stream was lost:
// only runs of kZeroRun and more, or one that ends the text, whatever its length (the text's last
// mark is lost with it), as no text holds so many NULs in a row.
class ZeroedCharacters {
 public:
  // Reads the `count` characters of `width` bytes that lie at `at`.
  void Read(StreamReader& reader, uint64_t at, uint64_t count, uint64_t width) {
    constexpr uint64_t kChunk = 64 << 10;
    for (uint64_t done = 0; done < count * width;) {
      const std::vector<uint8_t> chunk =
          reader.Read(at + done, std::min(kChunk, count * width - done));
      if (chunk.size() < width) return;
      for (size_t c = 0; c + width <= chunk.size(); c += width) {
        if (chunk[c] == 0 && (width == 1 || chunk[c + 1] == 0)) {
          ++run_;
        } else {
          if (run_ >= kZeroRun) zeroed_ += run_;
          run_ = 0;
        }
      }
      done += chunk.size() / width * width;
    }
  }

  uint64_t zeroed() const { return zeroed_ + run_; }

 private:
  static constexpr uint64_t kZeroRun = 16;
  uint64_t zeroed_ = 0;
  uint64_t run_ = 0;
};

// The characters of a Word 97 document's main text of `length` characters that read as zeros:
// its pieces, which the piece table in its table stream lists, are read where they lie. Nothing
// where the piece table cannot be read.
std::optional<uint64_t> ZeroedText(compound_storage::Storage& storage, StreamReader& reader,
                                   BytesView fib, uint64_t length) {
  constexpr size_t kFibBase = 32;
  constexpr size_t kFlags = 0x0A;
  constexpr uint16_t kTableOne = 0x0200;
  constexpr size_t kClx = 33;  // Of the pairs of offsets and sizes of Word 97's header.
  constexpr uint8_t kProperties = 1, kPieceTable = 2;
  constexpr uint32_t kCompressed = 0x40000000;
  constexpr size_t kPieceSize = 8;
  size_t at = kFibBase;
  at += 2 + 2 * size_t{Load16(fib, at)};
  at += 2 + 4 * size_t{Load16(fib, at)};
  const uint16_t pairs = Load16(fib, at);
  at += 2;
  if (pairs <= kClx || at + 8 * (kClx + 1) > fib.size()) return std::nullopt;
  StreamReader table(storage, (Load16(fib, kFlags) & kTableOne) != 0 ? "1Table" : "0Table");
  const std::vector<uint8_t> clx =
      table.Read(Load32(fib, at + 8 * kClx), Load32(fib, at + 8 * kClx + 4));
  size_t in = 0;
  while (in < clx.size() && clx[in] == kProperties) in += 3 + size_t{Load16(clx, in + 1)};
  if (in + 5 > clx.size() || clx[in] != kPieceTable) return std::nullopt;
  const uint64_t table_size = Load32(clx, in + 1);
  in += 5;
  if (table_size < 4 || in + table_size > clx.size()) return std::nullopt;
  const BytesView pieces_table = BytesView(clx).subspan(in, table_size);
  const size_t pieces = (table_size - 4) / (4 + kPieceSize);
  ZeroedCharacters zeroed;
  for (size_t piece = 0; piece < pieces; ++piece) {
    const uint64_t first = Load32(pieces_table, 4 * piece);
    const uint64_t last = std::min<uint64_t>(Load32(pieces_table, 4 * (piece + 1)), length);
    if (first >= last) continue;
    const uint32_t place = Load32(pieces_table, 4 * (pieces + 1) + kPieceSize * piece + 2);
    if ((place & kCompressed) != 0) {
      zeroed.Read(reader, (place & ~kCompressed) / 2, last - first, 1);
    } else {
      zeroed.Read(reader, place, last - first, 2);
    }
  }
  return zeroed.zeroed();
}

// A word document gives its main text's length, in characters, in its first header (the FIB):
// ccpText, where Word 97 and later keep it and where Word 6 and 95 do. Word 6 and 95 keep a text
// that was not saved fast in one run of a byte a character from fcMin; the pieces of one that was
// are not read.
LegacyCensus WordCensus(compound_storage::Storage& storage, StreamReader& reader) {
  constexpr uint16_t kWordIdent = 0xA5EC;
  constexpr uint16_t kWord6Ident = 0xA5DC;
  constexpr uint16_t kWord6 = 0x0065;
  constexpr uint16_t kWord97 = 0x00C1;
  constexpr size_t kFlags = 0x0A;
  constexpr uint16_t kSavedFast = 0x0004;
  constexpr size_t kTextStart6 = 0x0018;
  constexpr size_t kTextLength6 = 0x0034;
  constexpr size_t kTextLength = 0x004C;
  constexpr size_t kLongestHeader = 4096;
  const std::vector<uint8_t> head = reader.Read(0, kLongestHeader);
  LegacyCensus census;
  const uint16_t version = Load16(head, 2);
  if (head.size() < kTextLength + 4 ||
      (Load16(head, 0) != kWordIdent && Load16(head, 0) != kWord6Ident) || version < kWord6) {
    return census;
  }
  const bool word97 = version >= kWord97;
  const auto length = static_cast<int32_t>(Load32(head, word97 ? kTextLength : kTextLength6));
  if (length <= 0) return census;
  census.characters = static_cast<uint64_t>(length);
  if (word97) {
    census.zeroed_characters = ZeroedText(storage, reader, head, *census.characters);
  } else if ((Load16(head, kFlags) & kSavedFast) == 0) {
    ZeroedCharacters zeroed;
    zeroed.Read(reader, Load32(head, kTextStart6), *census.characters, 1);
    census.zeroed_characters = zeroed.zeroed();
  }
  return census;
}

// Walks the records of the persist object at `at` and of all that its containers hold, so that
// the reader keeps where the head of one reads as zeros.
void WalkPersistObject(StreamReader& reader, uint64_t at) {
  constexpr uint64_t kHeader = 8;
  constexpr uint16_t kContainerVersion = 0x000F;
  constexpr uint64_t kLargestWalked = 64 << 20;
  const std::vector<uint8_t> head = reader.Read(at, kHeader);
  if (head.size() < kHeader) return;
  if (Load16(head, 2) == 0) {
    reader.MetZeros(at);
    return;
  }
  const uint64_t length = Load32(head, 4);
  if ((Load16(head, 0) & kContainerVersion) != kContainerVersion || length > kLargestWalked) return;
  const std::vector<uint8_t> body = reader.Read(at + kHeader, length);
  std::vector<std::pair<size_t, size_t>> levels = {{0, body.size()}};
  while (!levels.empty()) {
    auto [record, end] = levels.back();
    levels.pop_back();
    while (record + kHeader <= end) {
      if (Load16(body, record + 2) == 0) {
        reader.MetZeros(at + kHeader + record);
        break;
      }
      const size_t size = Load32(body, record + 4);
      if (size > end - record - kHeader) break;
      if ((Load16(body, record) & kContainerVersion) == kContainerVersion) {
        levels.emplace_back(record + kHeader, record + kHeader + size);
      }
      record += kHeader + size;
    }
  }
}

// A presentation's slides are those of the slide list (of instance 0) of its document record,
// which the persist directory of its last edit, and of those before, leads to from the current
// user's record. The list and its slides' atoms are looked for through the whole record, so that
// a lost block hides only what it held; where the list's own head was lost, an atom counts whose
// persist object is a slide.
LegacyCensus PresentationCensus(compound_storage::Storage& storage, StreamReader& reader) {
  constexpr uint16_t kUserEdit = 0x0FF5;
  constexpr uint16_t kPersistDirectory = 0x1772;
  constexpr uint16_t kDocument = 0x03E8;
  constexpr uint16_t kSlideList = 0x0FF0;
  constexpr uint16_t kSlidePersist = 0x03F3;
  constexpr uint32_t kSlidePersistSize = 20;
  constexpr uint16_t kSlide = 0x03EE;
  constexpr uint16_t kContainer = 0x000F;  // Of version 15 and instance 0.
  constexpr int kEditsFollowed = 1024;
  constexpr uint64_t kHeader = 8;
  LegacyCensus census;
  StreamReader user(storage, "Current User");
  const std::vector<uint8_t> current = user.Read(0, 20);
  if (current.size() < 20) return census;
  uint64_t edit = Load32(current, 16);
  uint32_t document_id = 0;
  // Each edit's directory holds the persist objects that it wrote; the latest one holds.
  std::unordered_map<uint32_t, uint64_t> persist;
  for (int followed = 0; followed < kEditsFollowed; ++followed) {
    const std::vector<uint8_t> atom = reader.Read(edit, kHeader + 20);
    if (atom.size() == kHeader + 20 && Load16(atom, 2) == 0) reader.MetZeros(edit);
    if (atom.size() < kHeader + 20 || Load16(atom, 2) != kUserEdit) break;
    if (followed == 0) document_id = Load32(atom, kHeader + 16);
    const uint64_t directory_at = Load32(atom, kHeader + 12);
    const std::vector<uint8_t> header = reader.Read(directory_at, kHeader);
    if (header.size() == kHeader && Load16(header, 2) == 0) reader.MetZeros(directory_at);
    if (header.size() < kHeader || Load16(header, 2) != kPersistDirectory) break;
    const std::vector<uint8_t> directory = reader.Read(directory_at + kHeader, Load32(header, 4));
    for (size_t at = 0; at + 4 <= directory.size();) {
      const uint32_t entry = Load32(directory, at);
      const uint32_t first = entry & 0xFFFFF;
      const uint32_t count = entry >> 20;
      for (uint32_t i = 0; i < count && at + 4 + 4 * (i + 1) <= directory.size(); ++i) {
        persist.emplace(first + i, Load32(directory, at + 4 + 4 * i));
      }
      at += 4 + 4 * static_cast<size_t>(count);
    }
    const uint64_t last = Load32(atom, kHeader + 8);
    if (last == 0 || last == edit) break;
    edit = last;
  }
  for (const auto& [object, at] : persist) WalkPersistObject(reader, at);
  census.zeroed_at = reader.zeros();
  const auto document = persist.find(document_id);
  if (document == persist.end()) return census;
  const std::vector<uint8_t> header = reader.Read(document->second, kHeader);
  if (header.size() < kHeader || Load16(header, 2) != kDocument) return census;
  const uint64_t end = document->second + kHeader + Load32(header, 4);
  std::optional<std::pair<uint64_t, uint64_t>> list;  // Its body.
  std::vector<std::pair<uint64_t, uint32_t>> atoms;   // Where each lies, and its persist object.
  ScanBytes(reader, document->second + kHeader, end, kHeader, [&](uint64_t at, BytesView bytes) {
    if (bytes[2] == (kSlideList & 0xFF) && bytes[3] == kSlideList >> 8 && !list &&
        Load16(bytes, 0) == kContainer) {
      list.emplace(at + kHeader, std::min(end, at + kHeader + Load32(bytes, 4)));
    } else if (bytes[2] == (kSlidePersist & 0xFF) && bytes[3] == kSlidePersist >> 8 &&
               Load16(bytes, 0) == 0 && Load32(bytes, 4) == kSlidePersistSize) {
      atoms.emplace_back(at, Load32(reader.Read(at + kHeader, 4), 0));
    }
  });
  uint64_t slides = 0;
  for (const auto& [at, object] : atoms) {
    if (list) {
      slides += at >= list->first && at < list->second;
    } else if (const auto found = persist.find(object); found != persist.end()) {
      const std::vector<uint8_t> head = reader.Read(found->second, 4);
      slides += Load16(head, 0) == kContainer && Load16(head, 2) == kSlide;
    }
  }
  census.slides = slides;
  return census;
}

// Reads the parts of a converted package block by block.
template <typename Visit>
void ScanPart(nio::FileSystem& archive, const nio::Path& part, Visit visit) {
  ErrorOr<nio::BufferedSource> source = archive.OpenBufferedRead(part);
  if (!source.ok()) return;
  constexpr int64_t kBlock = 256 << 10;
  std::string block(kBlock, '\0');
  while (!source->Exhausted().GetOr(true)) {
    const ErrorOr<int64_t> read = source->Read(block.data(), kBlock);
    if (!read.ok() || *read <= 0) break;
    visit(std::string_view(block.data(), static_cast<size_t>(*read)));
  }
  static_cast<void>(source->Close());
}

// The parts `stem`1.xml, `stem`2.xml, ... that the converter writes one after another; answers
// how many there are.
template <typename Visit>
uint64_t ScanNumberedParts(nio::FileSystem& archive, std::string_view stem, Visit visit) {
  uint64_t count = 0;
  for (;; ++count) {
    const nio::Path part(Format("{}{}.xml", stem, count + 1));
    if (!archive.FileExists(part).GetOr(false)) return count;
    ScanPart(archive, part, visit);
  }
}

// Counts the elements of the names `names` in XML read block by block: each name is what follows
// "<" up to a space, "/" or ">".
class ElementCount {
 public:
  explicit ElementCount(std::vector<std::string_view> names) : names_(std::move(names)) {}

  void Read(std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '<') {
        in_name_ = true;
        name_.clear();
      } else if (in_name_) {
        if (c == ' ' || c == '/' || c == '>') {
          in_name_ = false;
          if (std::find(names_.begin(), names_.end(), name_) != names_.end()) ++count_;
        } else if (name_.size() < kLongest) {
          name_.push_back(c);
        }
      }
    }
  }
  uint64_t count() const { return count_; }

 private:
  static constexpr size_t kLongest = 16;
  std::vector<std::string_view> names_;
  std::string name_;
  bool in_name_ = false;
  uint64_t count_ = 0;
};

// The characters of a word document's main part: those of its texts, an entity as one, and its
// paragraphs, tabs, breaks and drawn objects, one each, as the legacy file counts them.
class TextLength {
 public:
  void Read(std::string_view bytes) {
    marks_.Read(bytes);
    for (const char c : bytes) {
      if (in_tag_) {
        in_tag_ = c != '>';
      } else if (in_entity_) {
        in_entity_ = c != ';';
      } else if (c == '<') {
        in_tag_ = true;
      } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // A character's first byte.
        in_entity_ = c == '&';
        ++characters_;
      }
    }
  }
  uint64_t length() const { return characters_ + marks_.count(); }

 private:
  ElementCount marks_{{"w:p", "w:tab", "w:br", "w:cr", "w:sym", "w:drawing", "w:pict", "w:object"}};
  bool in_tag_ = false;
  bool in_entity_ = false;
  uint64_t characters_ = 0;
};

std::string Counted(uint64_t given, uint64_t recorded, std::string_view what) {
  return Format("{} of the {} {}", given, recorded, what);
}

}  // namespace

LegacyCensus ReadLegacyCensus(LegacyKind kind, compound_storage::Storage& storage,
                              std::string_view stream) {
  StreamReader reader(storage, stream);
  switch (kind) {
    case LegacyKind::kXls:
      return WorkbookCensus(reader);
    case LegacyKind::kDoc:
      return WordCensus(storage, reader);
    case LegacyKind::kPpt:
      return PresentationCensus(storage, reader);
  }
  return {};
}

LegacyCensus ReadConvertedCensus(LegacyKind kind, const std::string& package) {
  LegacyCensus census;
  ErrorOr<nio::FileSystem> archive = nio::zip::CreateZipFileSystem({.path = package});
  if (!archive.ok()) return census;
  switch (kind) {
    case LegacyKind::kXls: {
      ElementCount values({"v", "is"});
      census.sheets = ScanNumberedParts(*archive, "xl/worksheets/sheet",
                                        [&](std::string_view bytes) { values.Read(bytes); });
      census.cells = values.count();
      break;
    }
    case LegacyKind::kDoc: {
      TextLength text;
      ScanPart(*archive, nio::Path("word/document.xml"),
               [&](std::string_view bytes) { text.Read(bytes); });
      census.characters = text.length();
      break;
    }
    case LegacyKind::kPpt:
      census.slides = ScanNumberedParts(*archive, "ppt/slides/slide", [](std::string_view) {});
      break;
  }
  return census;
}

CensusLoss CompareCensus(LegacyKind kind, const LegacyCensus& recorded, const LegacyCensus& given) {
  CensusLoss loss;
  std::vector<std::string> lost;
  // Far less: a sheet or a slide lost, a tenth of the cells, or half of the text, whose count
  // holds the codes of fields that a conversion writes as links. `none_at` is what a conversion
  // that gave nothing of it holds.
  const auto compare = [&](const std::optional<uint64_t>& of_file,
                           const std::optional<uint64_t>& converted, std::string_view what,
                           uint64_t tenths_kept, uint64_t none_at) {
    if (!of_file || !converted) return;
    if (*converted * 10 < *of_file * tenths_kept)
      lost.push_back(Counted(*converted, *of_file, what));
    if (*of_file > none_at && *converted <= none_at) loss.nothing_left = true;
  };
  switch (kind) {
    case LegacyKind::kXls:
      compare(recorded.sheets, given.sheets, "sheets", 10, 0);
      compare(recorded.cells, given.cells, "cells of a value", 9, 0);
      break;
    case LegacyKind::kDoc: {
      // An empty document still holds its last paragraph's mark. Text that reads as zeros is
      // lost whatever the conversion makes of it, and is counted exactly.
      const uint64_t zeroed = recorded.zeroed_characters.value_or(0);
      std::optional<uint64_t> kept = given.characters;
      if (kept && recorded.characters) {
        kept = std::min(*kept, *recorded.characters - std::min(zeroed, *recorded.characters));
      }
      compare(recorded.characters, kept, "characters of text", zeroed > 0 ? 10 : 5, 1);
      break;
    }
    case LegacyKind::kPpt:
      compare(recorded.slides, given.slides, "slides", 10, 0);
      break;
  }
  for (size_t at = 0; at < lost.size(); ++at) {
    loss.lost += (at == 0 ? "" : at + 1 == lost.size() ? " and " : ", ") + lost[at];
  }
  return loss;
}

}  // namespace brevane::docs::cfb
