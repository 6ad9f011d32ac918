#include "collab/ooxml/io/legacy_bridge/legacy_census.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/compound_storage/format.h"
#include "collab/core/base/zip/zip_file_system.h"

namespace brevane::docs::cfb {
namespace {

using compound_storage::Load16;
using compound_storage::Load32;

// Reads spans of a stream at the positions asked for; what lies past its end reads as nothing.
class StreamReader {
 public:
  StreamReader(compound_storage::Storage& storage, std::string_view name)
      : stream_(&storage, name), size_(stream_.size()) {}

  uint64_t size() const { return size_; }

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
};

// The workbook's records (BIFF5 and BIFF8): a type and a size of 16 bits each, then the body.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kIndex = 0x020B;
constexpr uint16_t kDbCell = 0x00D7;

// Cells of a value, each record of one cell, or of several in a row.
uint64_t CellsOfRecord(uint16_t type, uint16_t size) {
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
    default:
      return 0;
  }
}

// Walks the records of a substream from `at` to `end`, calling `visit(type, at, size)` for each
// until it answers false. A record of type 0 (no record has that type: zeros where a block was
// lost) or that runs past the end ends the walk, as nothing after it can be found.
template <typename Visit>
void WalkRecords(StreamReader& reader, uint64_t at, uint64_t end, Visit visit) {
  end = std::min(end, reader.size());
  constexpr uint64_t kChunk = 64 << 10;
  std::vector<uint8_t> chunk;
  uint64_t chunk_at = 0;
  while (at + 4 <= end) {
    if (at < chunk_at || at + 4 > chunk_at + chunk.size()) {
      chunk_at = at;
      chunk = reader.Read(at, std::min(kChunk, end - at));
      if (chunk.size() < 4) return;
    }
    const uint16_t type = Load16(chunk, at - chunk_at);
    const uint16_t size = Load16(chunk, at - chunk_at + 2);
    if (type == 0 || at + 4 + size > end) return;
    if (!visit(type, at, size)) return;
    at += 4 + size;
  }
}

// The cells of the worksheet whose BOF record lies at `bof`. Its INDEX record leads to each block
// of rows by its DBCELL record, so that a block lost does not hide the blocks after it; a sheet
// without one is walked from its BOF to its EOF.
uint64_t CellsOfSheet(StreamReader& reader, uint64_t bof) {
  std::vector<uint64_t> row_blocks;
  uint64_t cells = 0;
  bool indexed = false;
  WalkRecords(reader, bof, reader.size(), [&](uint16_t type, uint64_t at, uint16_t size) {
    if (type == kIndex && at != bof) {
      const std::vector<uint8_t> body = reader.Read(at + 4, size);
      for (size_t entry = 16; entry + 4 <= body.size(); entry += 4) {
        row_blocks.push_back(Load32(body, entry));
      }
      indexed = !row_blocks.empty();
      return !indexed;
    }
    cells += CellsOfRecord(type, size);
    return type != kEof || at == bof;
  });
  if (!indexed) return cells;
  cells = 0;
  for (const uint64_t db_cell : row_blocks) {
    const std::vector<uint8_t> head = reader.Read(db_cell, 8);
    if (head.size() < 8 || Load16(head, 0) != kDbCell) continue;  // A block lost.
    const uint64_t first_row = Load32(head, 4);
    if (first_row > db_cell) continue;
    WalkRecords(reader, db_cell - first_row, db_cell, [&](uint16_t type, uint64_t, uint16_t size) {
      cells += CellsOfRecord(type, size);
      return true;
    });
  }
  return cells;
}

// Where each worksheet's substream begins: its BOF record, of BIFF5 or BIFF8, that says so. They
// are looked for through the whole stream, not only where the globals' BOUNDSHEET records lead,
// so that a block of the globals lost does not hide every sheet.
std::vector<uint64_t> WorksheetsOf(StreamReader& reader) {
  constexpr uint64_t kChunk = 64 << 10;
  constexpr size_t kBofHead = 8;
  constexpr uint16_t kBiff5 = 0x0500;
  constexpr uint16_t kBiff8 = 0x0600;
  constexpr uint16_t kWorksheetSubstream = 0x0010;
  std::vector<uint64_t> sheets;
  for (uint64_t chunk_at = 0; chunk_at < reader.size(); chunk_at += kChunk) {
    const std::vector<uint8_t> chunk = reader.Read(chunk_at, kChunk + kBofHead - 1);
    for (size_t at = 0; at < kChunk && at + kBofHead <= chunk.size(); ++at) {
      if (chunk[at] != (kBof & 0xFF) || chunk[at + 1] != kBof >> 8) continue;
      const uint16_t size = Load16(chunk, at + 2);
      const uint16_t version = Load16(chunk, at + 4);
      if (((size == 16 && version == kBiff8) || (size == 8 && version == kBiff5)) &&
          Load16(chunk, at + 6) == kWorksheetSubstream) {
        sheets.push_back(chunk_at + at);
      }
    }
  }
  return sheets;
}

LegacyCensus WorkbookCensus(StreamReader& reader) {
  const std::vector<uint64_t> sheets = WorksheetsOf(reader);
  LegacyCensus census;
  if (sheets.empty()) return census;
  census.sheets = sheets.size();
  uint64_t cells = 0;
  for (const uint64_t bof : sheets) cells += CellsOfSheet(reader, bof);
  census.cells = cells;
  return census;
}

// A word document of Word 97 or later gives its main text's length, in characters, in its first
// header (the FIB): ccpText.
LegacyCensus WordCensus(StreamReader& reader) {
  constexpr uint16_t kWordIdent = 0xA5EC;
  constexpr uint16_t kWord97 = 0x00C1;
  constexpr size_t kTextLength = 0x004C;
  const std::vector<uint8_t> head = reader.Read(0, kTextLength + 4);
  LegacyCensus census;
  if (head.size() < kTextLength + 4 || Load16(head, 0) != kWordIdent || Load16(head, 2) < kWord97) {
    return census;
  }
  const auto length = static_cast<int32_t>(Load32(head, kTextLength));
  if (length > 0) census.characters = static_cast<uint64_t>(length);
  return census;
}

// A presentation's slides are the slide list (of instance 0) of its document record, which the
// persist directory of its last edit, and of those before, leads to from the current user's
// record.
LegacyCensus PresentationCensus(compound_storage::Storage& storage, StreamReader& reader) {
  constexpr uint16_t kUserEdit = 0x0FF5;
  constexpr uint16_t kPersistDirectory = 0x1772;
  constexpr uint16_t kDocument = 0x03E8;
  constexpr uint16_t kSlideList = 0x0FF0;
  constexpr uint16_t kSlidePersist = 0x03F3;
  constexpr int kEditsFollowed = 1024;
  LegacyCensus census;
  StreamReader user(storage, "Current User");
  const std::vector<uint8_t> current = user.Read(0, 20);
  if (current.size() < 20) return census;
  uint64_t edit = Load32(current, 16);
  uint32_t document_id = 0;
  std::optional<uint64_t> document_at;
  // Each edit's directory holds the persist objects that it wrote; the latest one holds.
  for (int followed = 0; followed < kEditsFollowed && !document_at; ++followed) {
    const std::vector<uint8_t> atom = reader.Read(edit, 8 + 20);
    if (atom.size() < 28 || Load16(atom, 2) != kUserEdit) return census;
    if (followed == 0) document_id = Load32(atom, 8 + 16);
    const uint64_t directory_at = Load32(atom, 8 + 12);
    const std::vector<uint8_t> header = reader.Read(directory_at, 8);
    if (header.size() < 8 || Load16(header, 2) != kPersistDirectory) return census;
    const std::vector<uint8_t> directory = reader.Read(directory_at + 8, Load32(header, 4));
    for (size_t at = 0; at + 4 <= directory.size() && !document_at;) {
      const uint32_t entry = Load32(directory, at);
      const uint32_t first = entry & 0xFFFFF;
      const uint32_t count = entry >> 20;
      if (document_id >= first && document_id < first + count &&
          at + 4 + 4 * (document_id - first + 1) <= directory.size()) {
        document_at = Load32(directory, at + 4 + 4 * (document_id - first));
      }
      at += 4 + 4 * static_cast<size_t>(count);
    }
    const uint64_t last = Load32(atom, 8 + 8);
    if (last == 0 || last == edit) break;
    edit = last;
  }
  if (!document_at) return census;
  const std::vector<uint8_t> header = reader.Read(*document_at, 8);
  if (header.size() < 8 || Load16(header, 2) != kDocument) return census;
  const uint64_t end = *document_at + 8 + Load32(header, 4);
  constexpr uint64_t kHeader = 8;
  for (uint64_t at = *document_at + kHeader; at + kHeader <= std::min(end, reader.size());) {
    const std::vector<uint8_t> child = reader.Read(at, kHeader);
    const uint16_t instance = Load16(child, 0) >> 4;
    const uint64_t length = Load32(child, 4);
    if (Load16(child, 2) == kSlideList && instance == 0) {
      uint64_t slides = 0;
      for (uint64_t in = at + kHeader; in + kHeader <= at + kHeader + length;) {
        const std::vector<uint8_t> record = reader.Read(in, kHeader);
        if (record.size() < kHeader || Load16(record, 2) == 0) break;
        if (Load16(record, 2) == kSlidePersist) ++slides;
        in += kHeader + Load32(record, 4);
      }
      census.slides = slides;
      return census;
    }
    if (Load16(child, 2) == 0) break;
    at += kHeader + length;
  }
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
      return WordCensus(reader);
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
    case LegacyKind::kDoc:
      // An empty document still holds its last paragraph's mark.
      compare(recorded.characters, given.characters, "characters of text", 5, 1);
      break;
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
