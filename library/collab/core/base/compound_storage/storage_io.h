// The parts of a compound storage that its reading, its writing and its directory share:
// the header, the allocation tables, the directory tree and the state of an open storage
// and of its streams. Private to this folder.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/core/base/compound_storage/format.h"
#include "collab/core/base/compound_storage/storage.h"

namespace brevane::docs::compound_storage {

inline constexpr std::u32string_view kRootName = U"Root Entry";
inline constexpr uint64_t kCacheSize = 4096;

struct Header {
  std::array<uint8_t, 8> signature = kSignature;
  uint32_t b_shift = 9;
  uint32_t s_shift = 6;
  uint32_t num_bat = 0;
  uint32_t dirent_start = 0;
  uint32_t threshold = kMiniStreamCutoff;
  uint32_t sbat_start = 0;
  uint32_t num_sbat = 0;
  uint32_t mbat_start = kEndOfChain;
  uint32_t num_mbat = 0;
  std::array<uint32_t, kHeaderBatEntries> bat_blocks = MakeFreeBlocks();
  bool dirty = true;

  static std::array<uint32_t, kHeaderBatEntries> MakeFreeBlocks() {
    std::array<uint32_t, kHeaderBatEntries> blocks;
    blocks.fill(kFreeBlock);
    return blocks;
  }

  void load(BytesView bytes);

  bool valid() const;

  void save(std::span<uint8_t> bytes) const;

  // For diagnosis, as the dumps below: an empty line, then each field's name and value on a line
  // of its own, then "bat blocks: " and the header's first BAT block numbers, each with a blank.
  void debug(std::ostream& out) const;
};

class AllocTable {
 public:
  uint64_t block_size = 4096;
  std::vector<uint32_t> table = std::vector<uint32_t>(128, kFreeBlock);
  std::set<uint64_t> dirty_blocks;
  bool may_have_free = true;

  uint64_t count() const { return table.size(); }

  void set(uint64_t index, uint32_t value) {
    if (index >= table.size()) {
      if (index > table.size()) may_have_free = true;
      table.resize(index + 1, kFreeBlock);
    }
    table[index] = value;
    if (value == kFreeBlock) may_have_free = true;
  }

  std::vector<uint32_t> follow(uint64_t start) const {
    return FollowChain(table, start, table.size());
  }

  // The first free entry, or the one past the end.
  uint64_t unused() {
    if (may_have_free) {
      const auto free = std::find(table.begin(), table.end(), kFreeBlock);
      if (free != table.end()) return free - table.begin();
      may_have_free = false;
    }
    return table.size();
  }

  void load(BytesView bytes);

  void markAsDirty(uint64_t entry, uint64_t big_block_size) {
    dirty_blocks.insert(entry / (big_block_size / 4));
  }

  // "block size " and the number of entries, then a line "index: next" for every entry that is not
  // free, the next block named "[eof]", "[bat]" or "[metabat]" where it is a marker.
  void debug(std::ostream& out) const;
};

struct DirEntry {
  bool valid = false;
  char32_t name_prefix = 32;
  std::u32string name;
  bool is_dir = false;
  uint64_t size = 0;
  uint32_t start = kEndOfChain;
  uint32_t left_sibling = kNoEntry;
  uint32_t right_sibling = kNoEntry;
  uint32_t child = kNoEntry;
};

class DirTree {
 public:
  std::vector<DirEntry> entries;
  std::set<uint64_t> dirty_blocks;

  DirTree() {
    entries.push_back(
        {.valid = true, .name = std::u32string(kRootName), .is_dir = true, .start = kFreeBlock});
    dirty_blocks.insert(0);
  }

  DirEntry* entry(uint64_t index) { return index < entries.size() ? &entries[index] : nullptr; }
  const DirEntry* entry(uint64_t index) const {
    return index < entries.size() ? &entries[index] : nullptr;
  }

  uint64_t unused() {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!entries[i].valid) return i;
    }
    entries.emplace_back();
    return entries.size() - 1;
  }

  void markAsDirty(uint64_t index, uint64_t big_block_size) {
    dirty_blocks.insert(index / (big_block_size / kEntrySize));
  }

  void load(BytesView bytes);

  // The index of the child of `parent` named `name`, or 0. A failed search reports the node it
  // ended at in `closest`, or kNoEntry when it met an invalid entry or there was no child tree.
  uint64_t findChild(uint64_t parent, std::u32string_view name, uint64_t* closest) const;

  // The sibling tree from `start` in name order: left subtree, node, right subtree. Each entry
  // comes once, however the links run.
  std::vector<uint64_t> siblings(uint64_t start) const;

  // All entries, padded with empty records to whole directory blocks of `block_size`.
  Bytes save(uint64_t block_size);

  // A line for every entry: "index: ", "INVALID " for an invalid one, the name, "(Dir) " or
  // "(File) ", the size, the start block after "s:", then "(child left:right)", "-" for no link.
  void debug(std::ostream& out) const;

 private:
  static DirEntry Decode(BytesView bytes, size_t index);
};

class StorageIO {
 public:
  explicit StorageIO(Storage* owner, std::string_view file_path) : storage(owner), path(file_path) {
    bbat.block_size = uint64_t{1} << header.b_shift;
    sbat.block_size = uint64_t{1} << header.s_shift;
  }
  StorageIO(const StorageIO&) = delete;
  StorageIO& operator=(const StorageIO&) = delete;
  ~StorageIO() { close(); }

  Storage* storage;
  std::string path;
  int file = -1;
  int result = Success;
  bool opened = false;
  uint64_t file_size = 0;
  // Whether an entry of the directory that load read, or a block that its allocation table uses,
  // lay past the end of the file; and whether of those a block of the tables themselves or an
  // entry of the directory did.
  bool cut = false;
  bool structure_cut = false;
  bool writeable = false;
  // Sticky: some write to the file has failed since it was opened, and the system's reason for the
  // first that failed (0 when it gave none).
  bool write_failed = false;
  int write_error = 0;
  Header header;
  DirTree dir_tree;
  AllocTable bbat;
  AllocTable sbat;
  std::vector<uint32_t> small_container;
  std::vector<uint32_t> metabat_blocks;
  std::vector<uint32_t> extra_bat_blocks;
  bool metabat_dirty = false;

  uint64_t bigSize() const { return bbat.block_size; }
  uint64_t smallSize() const { return sbat.block_size; }
  // Table entries that one big block stores.
  uint64_t entriesPerBlock() const { return bigSize() / 4; }

  bool open(bool writeable_, bool create);

  // Bytes at `offset`; what lies past the end of the file reads as zero. Returns the count that
  // was there.
  uint64_t readAt(uint64_t offset, std::span<uint8_t> out) const;

  uint64_t writeAt(uint64_t offset, BytesView data);

  // The number of big blocks that start inside the file.
  uint64_t blocksInFile() const { return file_size > bigSize() ? (file_size - 1) / bigSize() : 0; }

  uint64_t blockOffset(uint64_t block) const { return (block + 1) << header.b_shift; }

  // Whole big blocks in list order, up to `length` bytes.
  Bytes loadBigBlocks(std::span<const uint32_t> blocks, uint64_t length) const;

  // The BAT blocks: the header's, then those the metaBAT lists. When loading, the metaBAT is read
  // from the file; no list is longer than the file has blocks.
  std::vector<uint32_t> getbbatBlocks(bool loading);

  void load(bool writeable_);

  void create();

  void init();

  // Adds BAT blocks until entry `block` has a place in them.
  void growBat(uint64_t block);

  // Returns the highest block it took.
  uint64_t addbbatBlock();

  // Appends a new big block to `chain` and returns it.
  uint32_t ExtendFile(std::vector<uint32_t>& chain);

  // The entry a path names, or null. With `create` on a writeable storage, missing entries are
  // made: storages for all but the last component, which becomes a stream of `size` bytes.
  DirEntry* resolve(std::u32string_view path, bool create, uint64_t size, uint64_t* index_out);

  // The first valid child named `name`, whatever order its tree is in.
  uint64_t scanChildren(uint64_t parent, std::u32string_view name) const;

  uint64_t makeEntry(uint64_t parent, uint64_t closest, std::u32string_view name, bool is_dir,
                     uint64_t size);

  void writeTable(AllocTable& table, std::span<const uint32_t> blocks);

  bool flush();

  bool close();

  // Frees every block of a chain in its table.
  void freeChain(AllocTable& table, std::span<const uint32_t> chain);

  bool isSmall(const DirEntry& e) const { return e.size < header.threshold; }

  void deleteEntry(uint64_t index, std::u32string_view path);
  void deleteTree(uint64_t index, std::u32string path);
};

class StreamIO {
 public:
  StreamIO(StorageIO* storage, uint64_t index, std::string name)
      : io(storage), entry_index(index), full_name(std::move(name)) {
    const DirEntry& e = entry();
    chain = io->isSmall(e) ? io->sbat.follow(e.start) : io->bbat.follow(e.start);
  }

  StorageIO* io;
  uint64_t entry_index;
  std::string full_name;
  std::vector<uint32_t> chain;
  uint64_t position = 0;
  std::vector<uint8_t> cache = std::vector<uint8_t>(kCacheSize);
  uint64_t cache_size = 0;
  uint64_t cache_pos = 0;

  DirEntry& entry() { return io->dir_tree.entries[entry_index]; }
  bool small() { return io->isSmall(entry()); }

  // The file offset of byte `offset` of block `block` of this stream's kind, or nothing when its
  // container block does not exist.
  std::optional<uint64_t> locate(uint32_t block, uint64_t offset);

  uint64_t read(uint64_t at, unsigned char* data, uint64_t length);
  bool whole();

  uint64_t write(uint64_t at, const unsigned char* data, uint64_t length);

  void addSmallBlock();

  void setSize(uint64_t size);

  int getch();
};

}  // namespace brevane::docs::compound_storage
