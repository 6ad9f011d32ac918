// The layout of a compound file (structured storage): a header, then blocks of one size that hold
// allocation tables, a directory of 128-byte records and the streams. This is the part that every
// reader and writer of such files shares. Nothing here trusts the file: reads past the end of the
// bytes give zero, and every walk ends after as many steps as there are things to visit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "collab/core/base/crypt/encoding.h"

namespace brevane::docs::compound_storage {

using core::crypt::Bytes;
using core::crypt::BytesView;

inline constexpr std::array<uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                      0xA1, 0xB1, 0x1A, 0xE1};

// Values of an allocation table entry; any other value is the number of the next block.
inline constexpr uint32_t kFreeBlock = 0xFFFFFFFF;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kBatBlock = 0xFFFFFFFD;
inline constexpr uint32_t kMetaBatBlock = 0xFFFFFFFC;
// A sibling or child link to nothing.
inline constexpr uint32_t kNoEntry = 0xFFFFFFFF;

inline constexpr size_t kHeaderSize = 512;
inline constexpr size_t kHeaderBatEntries = 109;
inline constexpr size_t kHeaderBatOffset = 76;
inline constexpr size_t kEntrySize = 128;
inline constexpr size_t kNameUnits = 32;
inline constexpr uint32_t kMiniStreamCutoff = 4096;

// Entry types of the directory.
inline constexpr uint8_t kTypeEmpty = 0;
inline constexpr uint8_t kTypeStorage = 1;
inline constexpr uint8_t kTypeStream = 2;
inline constexpr uint8_t kTypeRoot = 5;

// Little-endian numbers at `offset`; bytes beyond the end of `bytes` count as zero.
uint16_t Load16(BytesView bytes, size_t offset);
uint32_t Load32(BytesView bytes, size_t offset);
uint64_t Load64(BytesView bytes, size_t offset);
void Store16(std::span<uint8_t> bytes, size_t offset, uint16_t value);
void Store32(std::span<uint8_t> bytes, size_t offset, uint32_t value);

// The fields of the 512-byte header, as stored.
struct HeaderFields {
  uint16_t minor_version = 0;
  uint16_t major_version = 0;
  uint16_t byte_order = 0;
  uint16_t sector_shift = 0;
  uint16_t mini_sector_shift = 0;
  uint32_t directory_sector_count = 0;
  uint32_t fat_sector_count = 0;
  uint32_t first_directory_sector = 0;
  uint32_t transaction_signature = 0;
  uint32_t mini_stream_cutoff = 0;
  uint32_t first_mini_fat_sector = 0;
  uint32_t mini_fat_sector_count = 0;
  uint32_t first_difat_sector = 0;
  uint32_t difat_sector_count = 0;
  std::array<uint32_t, kHeaderBatEntries> difat = {};
};

bool HasSignature(BytesView bytes);
HeaderFields ParseHeader(BytesView bytes);

// One directory record, as stored.
struct DirectoryRecord {
  std::array<char16_t, kNameUnits> name = {};
  uint16_t name_length = 0;  // In bytes, terminator included.
  uint8_t type = kTypeEmpty;
  uint8_t colour = 0;
  uint32_t left = kNoEntry;
  uint32_t right = kNoEntry;
  uint32_t child = kNoEntry;
  uint32_t start = kEndOfChain;
  uint64_t size = 0;
};

// Names compare as the format orders them: shorter first, then code point by code point after
// folding lower case to upper case. Names that differ only in case are the same name.
char32_t FoldCase(char32_t c);
int CompareNames(std::u32string_view a, std::u32string_view b);
bool SameName(std::string_view a, std::string_view b);

// Record `index` of a directory stream; one that lies past the end reads as empty.
DirectoryRecord ParseDirectoryRecord(BytesView directory, size_t index);

// The entries of `bytes` read as a table of 32-bit links.
std::vector<uint32_t> ParseTable(BytesView bytes);

enum class Repeats { kEndChain, kFollow };

// The blocks of the chain from `start`: each one is below the table's size and is no marker, and
// the next is the table's entry for it. At most `limit` blocks. With kEndChain a block met before
// ends the chain; with kFollow a loop goes round until the limit.
std::vector<uint32_t> FollowChain(std::span<const uint32_t> table, uint64_t start, size_t limit,
                                  Repeats repeats = Repeats::kEndChain);

// Visits each id once, whatever the links say.
class VisitedSet {
 public:
  explicit VisitedSet(size_t size) : seen_(size) {}
  // False for an id outside the set or one seen before.
  bool Visit(uint64_t id) {
    if (id >= seen_.size() || seen_[id]) return false;
    seen_[id] = true;
    return true;
  }

 private:
  std::vector<bool> seen_;
};

}  // namespace brevane::docs::compound_storage
