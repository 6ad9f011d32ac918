/*
 * Turns the raw bytes of a compound file into header fields, directory records and tables of
 * links, and follows chains through such tables. The little-endian loaders underlie all the
 * parsing and tolerate short input, whereas the store functions do no bounds check. Parsing only
 * decodes; judging the values is left to the caller. The name functions define the order on which
 * lookup in the directory tree depends.
 */
#include "collab/core/base/compound_storage/format.h"

#include <algorithm>

namespace brevane::docs::compound_storage {

uint16_t Load16(BytesView bytes, size_t offset) {
  uint16_t value = 0;
  // Bytes 34 12 give 0x1234; if only the 34 is left, the result is 0x0034.
  for (size_t i = 0; i < 2 && offset + i < bytes.size(); ++i) value |= bytes[offset + i] << 8 * i;
  return value;
}

uint32_t Load32(BytesView bytes, size_t offset) {
  // The high half is widened before the shift; as a uint16_t it would promote to int, and a set
  // top bit would be shifted into the sign.
  return Load16(bytes, offset) | uint32_t{Load16(bytes, offset + 2)} << 16;
}

uint64_t Load64(BytesView bytes, size_t offset) {
  return Load32(bytes, offset) | uint64_t{Load32(bytes, offset + 4)} << 32;
}

// Both bytes must lie inside `bytes`.
void Store16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Store32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  Store16(bytes, offset, static_cast<uint16_t>(value));
  Store16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

bool HasSignature(BytesView bytes) {
  return bytes.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

HeaderFields ParseHeader(BytesView bytes) {
  HeaderFields header{
      .minor_version = Load16(bytes, 24),
      .major_version = Load16(bytes, 26),
      .byte_order = Load16(bytes, 28),
      .sector_shift = Load16(bytes, 30),
      .mini_sector_shift = Load16(bytes, 32),
      .directory_sector_count = Load32(bytes, 40),
      .fat_sector_count = Load32(bytes, 44),
      .first_directory_sector = Load32(bytes, 48),
      .transaction_signature = Load32(bytes, 52),
      .mini_stream_cutoff = Load32(bytes, 56),
      .first_mini_fat_sector = Load32(bytes, 60),
      .mini_fat_sector_count = Load32(bytes, 64),
      .first_difat_sector = Load32(bytes, 68),
      .difat_sector_count = Load32(bytes, 72),
  };
  // The 109 entries start at byte 76 and end exactly at 512, the end of the header.
  for (size_t i = 0; i < kHeaderBatEntries; ++i) {
    header.difat[i] = Load32(bytes, kHeaderBatOffset + 4 * i);
  }
  return header;
}

char32_t FoldCase(char32_t c) {
  // Covers ASCII and Latin-1, so 0xE9 becomes 0xC9. 0xF7 is the division sign, which has no upper
  // case, and that of 0xFF lies outside Latin-1.
  if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  return c;
}

int CompareNames(std::u32string_view a, std::u32string_view b) {
  // Length decides first: "Z" sorts before "AA".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    const char32_t x = FoldCase(a[i]);
    const char32_t y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Where char is signed, a byte such as 0xE9 would turn into a huge char32_t without the
           // cast and miss its folding range.
           return FoldCase(static_cast<unsigned char>(x)) ==
                  FoldCase(static_cast<unsigned char>(y));
         });
}

DirectoryRecord ParseDirectoryRecord(BytesView directory, size_t index) {
  // Checked against whole records, so the subspan below is always a full one.
  if (index >= directory.size() / kEntrySize) return {};
  const BytesView bytes = directory.subspan(index * kEntrySize, kEntrySize);
  DirectoryRecord record{
      .name_length = Load16(bytes, 64),
      .type = bytes[66],
      .colour = bytes[67],
      .left = Load32(bytes, 68),
      .right = Load32(bytes, 72),
      .child = Load32(bytes, 76),
      .start = Load32(bytes, 116),
      .size = Load64(bytes, 120),
  };
  for (size_t i = 0; i < kNameUnits; ++i) record.name[i] = Load16(bytes, 2 * i);
  return record;
}

std::vector<uint32_t> ParseTable(BytesView bytes) {
  // One to three leftover bytes are dropped: 10 bytes give two entries.
  std::vector<uint32_t> table(bytes.size() / 4);
  for (size_t i = 0; i < table.size(); ++i) table[i] = Load32(bytes, 4 * i);
  return table;
}

std::vector<uint32_t> FollowChain(std::span<const uint32_t> table, uint64_t start, size_t limit,
                                  Repeats repeats) {
  std::vector<uint32_t> chain;
  // Following repeats needs no record of visits. For the table {1, 0} from 0, kEndChain gives 0,
  // 1, while kFollow with limit 5 gives 0, 1, 0, 1, 0.
  VisitedSet visited(repeats == Repeats::kEndChain ? table.size() : 0);
  for (uint64_t block = start; block < table.size() && chain.size() < limit; block = table[block]) {
    // Markers normally fail the size test already; this matters only for a table large enough to
    // contain their values as indices.
    if (block >= kMetaBatBlock) break;
    if (repeats == Repeats::kEndChain && !visited.Visit(block)) break;
    chain.push_back(static_cast<uint32_t>(block));
  }
  return chain;
}

}  // namespace brevane::docs::compound_storage
