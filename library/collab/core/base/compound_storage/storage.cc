#include "collab/core/base/compound_storage/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/compound_storage/format.h"

namespace brevane::docs::compound_storage {
namespace {

constexpr std::u32string_view kRootName = U"Root Entry";
constexpr uint64_t kCacheSize = 4096;
// A stored name of 32 units ends with its terminator.
constexpr size_t kMaxNameUnits = kNameUnits - 1;
// Files are padded to whole blocks of this size, whatever their block size.
constexpr uint64_t kPadding = 512;

std::u32string Decode(std::string_view text) {
  return lexconv::UtfConv<char32_t>(text).value_or(std::u32string());
}

std::string Encode(std::u32string_view name) {
  return lexconv::UtfConv<char>(name).value_or(std::string());
}

// The components of a path; one leading "/" is skipped, and a trailing one adds nothing.
std::vector<std::u32string> SplitPath(std::u32string_view path) {
  std::vector<std::u32string> parts;
  if (path.starts_with(U'/')) path.remove_prefix(1);
  while (!path.empty()) {
    const size_t slash = path.find(U'/');
    parts.emplace_back(path.substr(0, slash));
    if (slash == std::u32string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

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

  void load(BytesView bytes) {
    std::copy_n(bytes.begin(), signature.size(), signature.begin());
    const HeaderFields fields = ParseHeader(bytes);
    b_shift = fields.sector_shift;
    s_shift = fields.mini_sector_shift;
    num_bat = fields.fat_sector_count;
    dirent_start = fields.first_directory_sector;
    threshold = fields.mini_stream_cutoff == 0 ? kMiniStreamCutoff : fields.mini_stream_cutoff;
    sbat_start = fields.first_mini_fat_sector;
    num_sbat = fields.mini_fat_sector_count;
    mbat_start = fields.first_difat_sector;
    num_mbat = fields.difat_sector_count;
    bat_blocks = fields.difat;
    dirty = false;
  }

  bool valid() const {
    return threshold == kMiniStreamCutoff && num_bat != 0 &&
           (num_bat >= kHeaderBatEntries || num_mbat == 0) && s_shift <= b_shift && b_shift >= 7 &&
           b_shift <= 30;
  }

  void save(std::span<uint8_t> bytes) const {
    std::fill(bytes.begin(), bytes.end(), 0);
    std::copy(kSignature.begin(), kSignature.end(), bytes.begin());
    Store16(bytes, 24, 0x003E);
    Store16(bytes, 26, 3);
    Store16(bytes, 28, 0xFFFE);
    Store16(bytes, 30, static_cast<uint16_t>(b_shift));
    Store16(bytes, 32, static_cast<uint16_t>(s_shift));
    Store32(bytes, 44, num_bat);
    Store32(bytes, 48, dirent_start);
    Store32(bytes, 56, threshold);
    Store32(bytes, 60, sbat_start);
    Store32(bytes, 64, num_sbat);
    Store32(bytes, 68, mbat_start);
    Store32(bytes, 72, num_mbat);
    for (size_t i = 0; i < kHeaderBatEntries; ++i) {
      Store32(bytes, kHeaderBatOffset + 4 * i, bat_blocks[i]);
    }
  }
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

  void load(BytesView bytes) {
    table = ParseTable(bytes);
    may_have_free = std::find(table.begin(), table.end(), kFreeBlock) != table.end();
  }

  void markAsDirty(uint64_t entry, uint64_t big_block_size) {
    dirty_blocks.insert(entry / (big_block_size / 4));
  }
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

  void load(BytesView bytes) {
    entries.clear();
    const size_t count = bytes.size() / kEntrySize;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) entries.push_back(Decode(bytes, i));
  }

  // The index of the child of `parent` named `name`, or 0. A failed search reports the node it
  // ended at in `closest`, or kNoEntry when it met an invalid entry or there was no child tree.
  uint64_t findChild(uint64_t parent, std::u32string_view name, uint64_t* closest) const {
    *closest = kNoEntry;
    const DirEntry* node = entry(parent);
    if (node == nullptr || !node->valid || node->child >= entries.size()) return 0;
    uint64_t index = node->child;
    for (size_t steps = 0; steps < entries.size(); ++steps) {
      const DirEntry& current = entries[index];
      if (!current.valid) return 0;
      const int order = CompareNames(current.name, name);
      if (order == 0) return index;
      const uint64_t next = order < 0 ? current.right_sibling : current.left_sibling;
      if (next == 0 || next >= entries.size()) {
        *closest = index;
        return 0;
      }
      index = next;
    }
    return 0;
  }

  // The sibling tree from `start` in name order: left subtree, node, right subtree. Each entry
  // comes once, however the links run.
  std::vector<uint64_t> siblings(uint64_t start) const {
    std::vector<uint64_t> order;
    std::vector<uint64_t> pending;
    VisitedSet visited(entries.size());
    const auto descend_left = [&](uint64_t index) {
      while (index != kNoEntry && visited.Visit(index)) {
        pending.push_back(index);
        index = entries[index].left_sibling;
      }
    };
    descend_left(start);
    while (!pending.empty()) {
      const uint64_t index = pending.back();
      pending.pop_back();
      order.push_back(index);
      descend_left(entries[index].right_sibling);
    }
    return order;
  }

  // All entries, padded with empty records to whole directory blocks of `block_size`.
  Bytes save(uint64_t block_size) {
    const uint64_t per_block = block_size / kEntrySize;
    const uint64_t slots = (entries.size() + per_block - 1) / per_block * per_block;
    Bytes bytes(slots * kEntrySize, 0);
    for (uint64_t i = 0; i < slots; ++i) {
      const std::span<uint8_t> record(bytes.data() + i * kEntrySize, kEntrySize);
      if (i >= entries.size()) {
        Store32(record, 68, kNoEntry);
        Store32(record, 72, kNoEntry);
        Store32(record, 76, kNoEntry);
        continue;
      }
      DirEntry& e = entries[i];
      std::u32string name = e.name;
      if (i == 0) {
        name = kRootName;
      } else {
        if (e.name_prefix != 32) name.insert(name.begin(), e.name_prefix);
        if (e.valid && e.is_dir) {
          e.size = 0;
          e.start = kFreeBlock;
        }
      }
      std::u16string units = lexconv::UtfConv<char16_t>(name).value_or(std::u16string());
      units.resize(std::min(units.size(), kMaxNameUnits));
      for (size_t u = 0; u < units.size(); ++u) Store16(record, 2 * u, units[u]);
      Store16(record, 64, static_cast<uint16_t>(2 * units.size() + 2));
      if (i == 0) {
        record[66] = kTypeRoot;
        record[67] = 0;
        Store32(record, 68, kNoEntry);
        Store32(record, 72, kNoEntry);
        Store32(record, 76, e.child);
        Store32(record, 116, kFreeBlock);
        continue;
      }
      record[66] = !e.valid ? kTypeEmpty : e.is_dir ? kTypeStorage : kTypeStream;
      record[67] = 1;
      Store32(record, 68, e.left_sibling);
      Store32(record, 72, e.right_sibling);
      Store32(record, 76, e.child);
      Store32(record, 116, e.start);
      Store32(record, 120, static_cast<uint32_t>(e.size));
    }
    return bytes;
  }

 private:
  static DirEntry Decode(BytesView bytes, size_t index) {
    const DirectoryRecord record = ParseDirectoryRecord(bytes, index);
    DirEntry e;
    const size_t length = std::min<size_t>(record.name_length, 2 * kNameUnits);
    if (length >= 2) {
      const std::u16string_view units(record.name.data(), length / 2 - 1);
      e.name = lexconv::UtfConv<char32_t>(units).value_or(std::u32string());
    }
    if (!e.name.empty() && e.name[0] < 32) {
      e.name_prefix = e.name[0];
      e.name.erase(0, 1);
    }
    e.valid = record.type != kTypeEmpty;
    e.is_dir = record.type != kTypeStream;
    const bool known_type =
        record.type == kTypeStorage || record.type == kTypeStream || record.type == kTypeRoot;
    if (!known_type || (record.name_length == 0 && index != 0)) e.valid = false;
    e.left_sibling = record.left;
    e.right_sibling = record.right;
    e.child = record.child;
    e.start = record.start;
    e.size = static_cast<uint32_t>(record.size);
    return e;
  }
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
  bool writeable = false;
  // Sticky: some write to the file has failed since it was opened.
  bool write_failed = false;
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

  bool open(bool writeable_, bool create) {
    if (opened) close();
    if (create) {
      this->create();
      init();
    } else {
      load(writeable_);
    }
    return result == Success;
  }

  // Bytes at `offset`; what lies past the end of the file reads as zero. Returns the count that
  // was there.
  uint64_t readAt(uint64_t offset, std::span<uint8_t> out) const {
    uint64_t done = 0;
    while (done < out.size() && offset + done < file_size) {
      const uint64_t want = std::min<uint64_t>(out.size() - done, file_size - offset - done);
      const ssize_t got = pread(file, out.data() + done, want, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<uint64_t>(got);
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), 0);
    return done;
  }

  uint64_t writeAt(uint64_t offset, BytesView data) {
    uint64_t done = 0;
    while (done < data.size()) {
      const ssize_t put =
          pwrite(file, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        write_failed = true;
        break;
      }
      done += static_cast<uint64_t>(put);
    }
    file_size = std::max(file_size, offset + done);
    return done;
  }

  // The number of big blocks that start inside the file.
  uint64_t blocksInFile() const { return file_size > bigSize() ? (file_size - 1) / bigSize() : 0; }

  uint64_t blockOffset(uint64_t block) const { return (block + 1) << header.b_shift; }

  // Whole big blocks in list order, up to `length` bytes.
  Bytes loadBigBlocks(std::span<const uint32_t> blocks, uint64_t length) const {
    Bytes bytes(std::min<uint64_t>(length, blocks.size() * bigSize()));
    for (size_t i = 0; i * bigSize() < bytes.size(); ++i) {
      const uint64_t start = i * bigSize();
      const uint64_t count = std::min<uint64_t>(bigSize(), bytes.size() - start);
      readAt(blockOffset(blocks[i]), std::span(bytes).subspan(start, count));
    }
    return bytes;
  }

  // The BAT blocks: the header's, then those the metaBAT lists. When loading, the metaBAT is read
  // from the file; no list is longer than the file has blocks.
  std::vector<uint32_t> getbbatBlocks(bool loading) {
    const uint64_t wanted =
        loading ? std::min<uint64_t>(header.num_bat, blocksInFile()) : header.num_bat;
    std::vector<uint32_t> blocks(
        header.bat_blocks.begin(),
        header.bat_blocks.begin() + std::min<uint64_t>(wanted, kHeaderBatEntries));
    if (!loading) {
      for (size_t i = 0; blocks.size() < wanted && i < extra_bat_blocks.size(); ++i) {
        blocks.push_back(extra_bat_blocks[i]);
      }
      return blocks;
    }
    if (wanted <= kHeaderBatEntries || header.num_mbat == 0) return blocks;
    metabat_blocks.clear();
    extra_bat_blocks.clear();
    VisitedSet visited(blocksInFile());
    uint64_t next = header.mbat_start;
    Bytes block(bigSize());
    for (uint64_t m = 0; m < header.num_mbat && blocks.size() < wanted; ++m) {
      if (!visited.Visit(next)) break;
      metabat_blocks.push_back(static_cast<uint32_t>(next));
      readAt(blockOffset(next), block);
      const bool last = m + 1 == header.num_mbat;
      for (uint64_t k = 0; k < entriesPerBlock() && blocks.size() < wanted; ++k) {
        const uint32_t value = Load32(block, 4 * k);
        if (!last && k + 1 == entriesPerBlock()) {
          next = value;
          break;
        }
        blocks.push_back(value);
        extra_bat_blocks.push_back(value);
      }
    }
    return blocks;
  }

  void load(bool writeable_) {
    result = CannotOpen;
    writeable = writeable_;
    file = ::open(path.c_str(), (writeable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (file < 0) return;
    opened = true;
    struct stat status{};
    if (fstat(file, &status) != 0) return;
    file_size = static_cast<uint64_t>(status.st_size);

    std::array<uint8_t, kHeaderSize> bytes{};
    readAt(0, bytes);
    result = NotCompound;
    if (!HasSignature(bytes)) return;
    header.load(bytes);
    result = Damaged;
    if (!header.valid()) return;
    bbat.block_size = uint64_t{1} << header.b_shift;
    sbat.block_size = uint64_t{1} << header.s_shift;

    // A table never describes more blocks than the file has.
    const std::vector<uint32_t> bat_blocks = getbbatBlocks(true);
    bbat.load(loadBigBlocks(bat_blocks, blocksInFile() * 4));
    const std::vector<uint32_t> sbat_chain = bbat.follow(header.sbat_start);
    if (!sbat_chain.empty()) sbat.load(loadBigBlocks(sbat_chain, UINT64_MAX));
    const std::vector<uint32_t> dir_chain = bbat.follow(header.dirent_start);
    if (dir_chain.empty()) return;
    dir_tree.load(loadBigBlocks(dir_chain, UINT64_MAX));
    dir_tree.dirty_blocks.clear();
    if (dir_tree.entries.empty()) return;
    small_container = bbat.follow(dir_tree.entries[0].start);
    result = Success;
  }

  void create() {
    writeable = true;
    file = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    opened = file >= 0;
    result = opened ? Success : CannotOpen;
    file_size = 0;
    write_failed = false;
  }

  void init() {
    header.bat_blocks[0] = 0;
    header.num_bat = 1;
    header.dirent_start = 1;
    header.sbat_start = 2;
    header.num_sbat = 1;
    header.dirty = true;
    bbat.set(0, kBatBlock);
    for (uint64_t block = 1; block <= 3; ++block) bbat.set(block, kEndOfChain);
    for (uint64_t block = 0; block <= 3; ++block) bbat.markAsDirty(block, bigSize());
    small_container = bbat.follow(3);
    metabat_dirty = false;
  }

  // Adds BAT blocks until entry `block` has a place in them.
  void growBat(uint64_t block) {
    while (block / entriesPerBlock() >= header.num_bat) block = std::max(block, addbbatBlock());
  }

  // Returns the highest block it took.
  uint64_t addbbatBlock() {
    const uint64_t k = bbat.unused();
    uint64_t highest = k;
    bbat.set(k, kBatBlock);
    bbat.markAsDirty(k, bigSize());
    if (header.num_bat < kHeaderBatEntries) {
      header.bat_blocks[header.num_bat] = static_cast<uint32_t>(k);
    } else {
      metabat_dirty = true;
      extra_bat_blocks.push_back(static_cast<uint32_t>(k));
      if ((header.num_bat - kHeaderBatEntries) / (entriesPerBlock() - 1) == metabat_blocks.size()) {
        const uint64_t m = bbat.unused();
        highest = std::max(highest, m);
        bbat.set(m, kMetaBatBlock);
        bbat.markAsDirty(m, bigSize());
        metabat_blocks.push_back(static_cast<uint32_t>(m));
        if (header.num_mbat == 0) header.mbat_start = static_cast<uint32_t>(m);
        ++header.num_mbat;
      }
    }
    ++header.num_bat;
    header.dirty = true;
    return highest;
  }

  // Appends a new big block to `chain` and returns it.
  uint32_t ExtendFile(std::vector<uint32_t>& chain) {
    const uint64_t block = bbat.unused();
    bbat.set(block, kEndOfChain);
    growBat(block);
    bbat.markAsDirty(block, bigSize());
    if (!chain.empty()) {
      bbat.set(chain.back(), static_cast<uint32_t>(block));
      bbat.markAsDirty(chain.back(), bigSize());
    }
    chain.push_back(static_cast<uint32_t>(block));
    return static_cast<uint32_t>(block);
  }

  // The entry a path names, or null. With `create` on a writeable storage, missing entries are
  // made: storages for all but the last component, which becomes a stream of `size` bytes.
  DirEntry* resolve(std::u32string_view path, bool create, uint64_t size, uint64_t* index_out) {
    if (path.empty() || dir_tree.entries.empty()) return nullptr;
    create = create && writeable;
    uint64_t current = 0;
    const std::vector<std::u32string> parts = SplitPath(path);
    for (size_t i = 0; i < parts.size(); ++i) {
      uint64_t closest = kNoEntry;
      uint64_t found = dir_tree.findChild(current, parts[i], &closest);
      if (found == 0 && !create) found = scanChildren(current, parts[i]);
      if (found == 0) {
        if (!create) return nullptr;
        found = makeEntry(current, closest, parts[i], i + 1 < parts.size(), size);
      }
      current = found;
    }
    if (index_out != nullptr) *index_out = current;
    return dir_tree.entry(current);
  }

  // The first valid child named `name`, whatever order its tree is in.
  uint64_t scanChildren(uint64_t parent, std::u32string_view name) const {
    const DirEntry* node = dir_tree.entry(parent);
    if (node == nullptr || !node->valid) return 0;
    for (const uint64_t index : dir_tree.siblings(node->child)) {
      const DirEntry& e = dir_tree.entries[index];
      if (e.valid && e.name != U"/" && CompareNames(e.name, name) == 0) return index;
    }
    return 0;
  }

  uint64_t makeEntry(uint64_t parent, uint64_t closest, std::u32string_view name, bool is_dir,
                     uint64_t size) {
    const uint64_t index = dir_tree.unused();
    DirEntry& e = dir_tree.entries[index];
    e = {.valid = true,
         .name = std::u32string(name),
         .is_dir = is_dir,
         .size = is_dir ? 0 : size,
         .start = kEndOfChain};
    if (closest == kNoEntry) {
      DirEntry& p = dir_tree.entries[parent];
      e.right_sibling = p.child;
      p.child = static_cast<uint32_t>(index);
      dir_tree.markAsDirty(parent, bigSize());
    } else {
      DirEntry& c = dir_tree.entries[closest];
      if (CompareNames(c.name, name) < 0) {
        e.left_sibling = c.right_sibling;
        c.right_sibling = static_cast<uint32_t>(index);
      } else {
        e.right_sibling = c.left_sibling;
        c.left_sibling = static_cast<uint32_t>(index);
      }
      dir_tree.markAsDirty(closest, bigSize());
    }
    dir_tree.markAsDirty(index, bigSize());
    std::vector<uint32_t> chain = bbat.follow(header.dirent_start);
    while (index / (bigSize() / kEntrySize) >= chain.size()) {
      ExtendFile(chain);
      if (chain.size() == 1) header.dirent_start = chain[0];
    }
    return index;
  }

  void writeTable(AllocTable& table, std::span<const uint32_t> blocks) {
    // Entries past the end of the table are free, never block 0.
    Bytes bytes(blocks.size() * bigSize(), 0xFF);
    for (size_t i = 0; i < table.table.size() && 4 * i < bytes.size(); ++i) {
      Store32(bytes, 4 * i, table.table[i]);
    }
    for (const uint64_t k : table.dirty_blocks) {
      if (k < blocks.size()) {
        writeAt(blockOffset(blocks[k]), BytesView(bytes).subspan(k * bigSize(), bigSize()));
      }
    }
    table.dirty_blocks.clear();
  }

  bool flush() {
    if (!opened || !writeable) return !write_failed;
    if (header.dirty) {
      std::array<uint8_t, kHeaderSize> bytes;
      header.save(bytes);
      writeAt(0, bytes);
      header.dirty = false;
    }
    writeTable(bbat, getbbatBlocks(false));
    writeTable(sbat, bbat.follow(header.sbat_start));
    const std::vector<uint32_t> dir_chain = bbat.follow(header.dirent_start);
    if (!dir_tree.dirty_blocks.empty()) {
      Bytes bytes = dir_tree.save(bigSize());
      Store32(bytes, 116, small_container.empty() ? kFreeBlock : small_container[0]);
      Store32(bytes, 120, static_cast<uint32_t>(small_container.size() * bigSize()));
      for (const uint64_t k : dir_tree.dirty_blocks) {
        if (k < dir_chain.size() && (k + 1) * bigSize() <= bytes.size()) {
          writeAt(blockOffset(dir_chain[k]), BytesView(bytes).subspan(k * bigSize(), bigSize()));
        }
      }
      dir_tree.dirty_blocks.clear();
    }
    if (metabat_dirty && !metabat_blocks.empty()) {
      // Unused places are free; each block ends with the link to the next.
      Bytes bytes(metabat_blocks.size() * bigSize(), 0xFF);
      const uint64_t per_block = entriesPerBlock() - 1;
      for (size_t m = 0; m < metabat_blocks.size(); ++m) {
        for (uint64_t k = 0; k < per_block && m * per_block + k < extra_bat_blocks.size(); ++k) {
          Store32(bytes, m * bigSize() + 4 * k, extra_bat_blocks[m * per_block + k]);
        }
        const bool last = m + 1 == metabat_blocks.size();
        Store32(bytes, m * bigSize() + 4 * per_block, last ? kEndOfChain : metabat_blocks[m + 1]);
        writeAt(blockOffset(metabat_blocks[m]), BytesView(bytes).subspan(m * bigSize(), bigSize()));
      }
      metabat_dirty = false;
    }
    return !write_failed;
  }

  bool close() {
    if (!opened) return !write_failed;
    if (writeable && file_size % kPadding != 0) {
      const Bytes zeros(kPadding - file_size % kPadding, 0);
      writeAt(file_size, zeros);
    }
    if (::close(file) != 0 && writeable) write_failed = true;
    file = -1;
    opened = false;
    return !write_failed;
  }

  // Frees every block of a chain in its table.
  void freeChain(AllocTable& table, std::span<const uint32_t> chain) {
    for (const uint32_t block : chain) {
      table.set(block, kFreeBlock);
      table.markAsDirty(block, bigSize());
    }
  }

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
  std::optional<uint64_t> locate(uint32_t block, uint64_t offset) {
    if (!small()) return io->blockOffset(block) + offset;
    const uint64_t byte = uint64_t{block} * io->smallSize() + offset;
    const uint64_t container = byte / io->bigSize();
    if (container >= io->small_container.size()) return std::nullopt;
    return io->blockOffset(io->small_container[container]) + byte % io->bigSize();
  }

  uint64_t read(uint64_t at, unsigned char* data, uint64_t length) {
    const uint64_t size = entry().size;
    if (data == nullptr || length == 0 || at >= size) return 0;
    const uint64_t count = std::min(length, size - at);
    const uint64_t block_size = small() ? io->smallSize() : io->bigSize();
    uint64_t done = 0;
    for (uint64_t i = at / block_size; done < count && i < chain.size(); ++i) {
      const uint64_t offset = i == at / block_size ? at % block_size : 0;
      const uint64_t piece = std::min(block_size - offset, count - done);
      const std::optional<uint64_t> where = locate(chain[i], offset);
      if (!where) break;
      io->readAt(*where, std::span(data + done, piece));
      done += piece;
    }
    return done;
  }

  uint64_t write(uint64_t at, const unsigned char* data, uint64_t length) {
    // A stream's size is 32 bits in the file; the sign bit stays clear.
    if (data == nullptr || length == 0 || !io->writeable || length > INT32_MAX ||
        at > INT32_MAX - length) {
      return 0;
    }
    if (at + length > entry().size) setSize(at + length);
    const uint64_t block_size = small() ? io->smallSize() : io->bigSize();
    const uint64_t last = (at + length - 1) / block_size;
    while (chain.size() <= last) small() ? addSmallBlock() : (void)io->ExtendFile(chain);
    uint64_t done = 0;
    for (uint64_t i = at / block_size; done < length && i < chain.size();) {
      const uint64_t offset = i == at / block_size ? at % block_size : 0;
      const std::optional<uint64_t> where = locate(chain[i], offset);
      if (!where) break;
      // Blocks that follow one another in the file take one write.
      uint64_t piece = std::min(block_size - offset, length - done);
      uint64_t next = i + 1;
      while (!small() && next < chain.size() && chain[next] == chain[next - 1] + 1 &&
             done + piece < length) {
        piece += std::min(block_size, length - done - piece);
        ++next;
      }
      done += io->writeAt(*where, BytesView(data + done, piece));
      i = next;
    }
    if (!chain.empty() && chain[0] != entry().start) {
      entry().start = chain[0];
      io->dir_tree.markAsDirty(entry_index, io->bigSize());
    }
    position = at + length;
    return done;
  }

  void addSmallBlock() {
    AllocTable& sbat = io->sbat;
    const uint64_t block = sbat.unused();
    if (!chain.empty()) {
      sbat.set(chain.back(), static_cast<uint32_t>(block));
      sbat.markAsDirty(chain.back(), io->bigSize());
    }
    sbat.set(block, kEndOfChain);
    sbat.markAsDirty(block, io->bigSize());
    chain.push_back(static_cast<uint32_t>(block));
    Header& header = io->header;
    while (block / io->entriesPerBlock() >= header.num_sbat) {
      std::vector<uint32_t> sbat_chain = io->bbat.follow(header.sbat_start);
      io->ExtendFile(sbat_chain);
      if (sbat_chain.size() == 1) header.sbat_start = sbat_chain[0];
      ++header.num_sbat;
      header.dirty = true;
    }
    while (block * io->smallSize() / io->bigSize() >= io->small_container.size()) {
      io->ExtendFile(io->small_container);
      io->dir_tree.markAsDirty(0, io->bigSize());
    }
  }

  void setSize(uint64_t size) {
    if (!io->writeable) return;
    const uint64_t old = entry().size;
    const uint64_t threshold = io->header.threshold;
    if ((size >= threshold) != (old >= threshold)) {
      const uint64_t saved_position = position;
      std::vector<uint8_t> kept(std::min(old, size));
      read(0, kept.data(), kept.size());
      io->freeChain(small() ? io->sbat : io->bbat, chain);
      chain.clear();
      entry().start = kFreeBlock;
      entry().size = size;
      io->dir_tree.markAsDirty(entry_index, io->bigSize());
      write(0, kept.data(), kept.size());
      position = saved_position <= size ? saved_position : 2 * kept.size();
    } else if (size != old) {
      entry().size = size;
      io->dir_tree.markAsDirty(entry_index, io->bigSize());
    }
  }

  int getch() {
    if (position >= entry().size) return -1;
    if (cache_size == 0 || position < cache_pos || position >= cache_pos + cache_size) {
      cache_pos = position / kCacheSize * kCacheSize;
      cache_size = read(cache_pos, cache.data(), std::min(kCacheSize, entry().size - cache_pos));
      if (cache_size == 0) return -1;
    }
    return cache[position++ - cache_pos];
  }
};

void StorageIO::deleteEntry(uint64_t index, std::u32string_view path) {
  // The parent, and the sibling whose link leads to the entry.
  std::u32string_view parent_path = path;
  while (parent_path.ends_with(U'/')) parent_path.remove_suffix(1);
  const size_t slash = parent_path.rfind(U'/');
  parent_path = slash == std::u32string_view::npos ? U"/" : parent_path.substr(0, slash);
  if (parent_path.empty()) parent_path = U"/";
  uint64_t parent = 0;
  if (resolve(parent_path, false, 0, &parent) == nullptr) return;
  DirEntry& e = dir_tree.entries[index];
  uint32_t* link = &dir_tree.entries[parent].child;
  uint64_t link_owner = parent;
  if (*link != index) {
    for (const uint64_t sibling : dir_tree.siblings(*link)) {
      DirEntry& s = dir_tree.entries[sibling];
      if (s.left_sibling == index || s.right_sibling == index) {
        link = s.right_sibling == index ? &s.right_sibling : &s.left_sibling;
        link_owner = sibling;
        break;
      }
    }
    if (*link != index) return;
  }
  // The in-order successor takes the entry's place.
  uint32_t replacement = e.left_sibling;
  const uint32_t right = e.right_sibling;
  if (right < dir_tree.entries.size()) {
    DirEntry& r = dir_tree.entries[right];
    if (r.left_sibling < dir_tree.entries.size()) {
      uint32_t above = right;
      uint32_t leftmost = r.left_sibling;
      VisitedSet visited(dir_tree.entries.size());
      while (dir_tree.entries[leftmost].left_sibling < dir_tree.entries.size() &&
             visited.Visit(leftmost)) {
        above = leftmost;
        leftmost = dir_tree.entries[leftmost].left_sibling;
      }
      dir_tree.entries[above].left_sibling = dir_tree.entries[leftmost].right_sibling;
      dir_tree.markAsDirty(above, bigSize());
      dir_tree.entries[leftmost].left_sibling = e.left_sibling;
      dir_tree.entries[leftmost].right_sibling = right;
      replacement = leftmost;
    } else {
      r.left_sibling = e.left_sibling;
      replacement = right;
    }
  }
  if (replacement < dir_tree.entries.size()) dir_tree.markAsDirty(replacement, bigSize());
  *link = replacement;
  dir_tree.markAsDirty(link_owner, bigSize());
  e.valid = false;
  e.left_sibling = e.right_sibling = e.child = kNoEntry;
  dir_tree.markAsDirty(index, bigSize());
}

void StorageIO::deleteTree(uint64_t index, std::u32string path) {
  // Depth first without recursion: a storage goes once everything below it has gone.
  struct Item {
    uint64_t index;
    std::u32string path;
  };
  std::vector<Item> pending{{index, std::move(path)}};
  VisitedSet visited(dir_tree.entries.size());
  while (!pending.empty()) {
    Item item = pending.back();
    DirEntry& e = dir_tree.entries[item.index];
    const uint32_t child = e.child;
    if (e.is_dir && child != 0 && child < dir_tree.entries.size() && visited.Visit(child)) {
      std::u32string below = item.path;
      if (!below.ends_with(U'/')) below += U'/';
      pending.push_back({child, below + dir_tree.entries[child].name});
      continue;
    }
    pending.pop_back();
    if (!e.is_dir) {
      AllocTable& table = isSmall(e) ? sbat : bbat;
      freeChain(table, table.follow(e.start));
    }
    deleteEntry(item.index, item.path);
  }
}

Storage::Storage(std::string_view path) : io(std::make_unique<StorageIO>(this, path)) {}

Storage::~Storage() = default;

bool Storage::open(bool writeable, bool create) { return io->open(writeable, create); }

bool Storage::close() { return io->close(); }

int Storage::result() const { return io->result; }

bool Storage::isWriteable() const { return io->writeable; }

bool Storage::exists(std::string_view path) const {
  return io->resolve(Decode(path), false, 0, nullptr) != nullptr;
}

bool Storage::isDirectory(std::string_view path) const {
  const DirEntry* e = io->resolve(Decode(path), false, 0, nullptr);
  return e != nullptr && e->is_dir;
}

namespace {

std::vector<std::string> ListChildren(StorageIO& io, std::string_view path, bool with_prefix) {
  const DirEntry* e = io.resolve(Decode(path), false, 0, nullptr);
  if (e == nullptr || !e->is_dir) return {};
  std::vector<std::string> names;
  for (const uint64_t index : io.dir_tree.siblings(e->child)) {
    const DirEntry& child = io.dir_tree.entries[index];
    if (!child.valid) continue;
    std::u32string name = child.name;
    if (with_prefix && child.name_prefix != 32) name.insert(name.begin(), child.name_prefix);
    names.push_back(Encode(name));
  }
  return names;
}

}  // namespace

std::vector<std::string> Storage::entries(std::string_view path) const {
  return ListChildren(*io, path, false);
}

std::vector<std::string> Storage::entries_with_prefix(std::string_view path) const {
  return ListChildren(*io, path, true);
}

std::vector<std::string> Storage::GetAllStreams(std::string_view path) const {
  const DirEntry* e = io->resolve(Decode(path), false, 0, nullptr);
  if (e == nullptr || !e->is_dir) return {};
  const std::vector<DirEntry>& entries = io->dir_tree.entries;
  VisitedSet visited(entries.size());
  // Each level is a queue over a sibling tree; a storage is descended as soon as it is met.
  struct Level {
    std::deque<uint64_t> queue;
    std::string prefix;
  };
  std::vector<Level> levels;
  const auto enter = [&](uint32_t child, std::string prefix) {
    Level level{.prefix = std::move(prefix)};
    if (child < entries.size()) level.queue.push_back(child);
    levels.push_back(std::move(level));
  };
  enter(e->child, std::string(path));
  std::vector<std::string> streams;
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.queue.empty()) {
      levels.pop_back();
      continue;
    }
    const uint64_t index = level.queue.front();
    level.queue.pop_front();
    if (!visited.Visit(index)) continue;
    const DirEntry& entry = entries[index];
    for (const uint32_t next : {entry.left_sibling, entry.right_sibling}) {
      if (next < entries.size()) level.queue.push_back(next);
    }
    if (!entry.is_dir) {
      streams.push_back(level.prefix + Encode(entry.name));
    } else {
      enter(entry.child, level.prefix + Encode(entry.name) + "/");
    }
  }
  return streams;
}

bool Storage::deleteByName(std::string_view path) {
  if (path.empty() || !io->writeable) return false;
  const std::u32string wide = Decode(path);
  uint64_t index = 0;
  if (io->resolve(wide, false, 0, &index) == nullptr || index == 0) return false;
  io->deleteTree(index, wide);
  io->flush();
  return true;
}

void Storage::GetStats(uint64_t* entries, uint64_t* invalid_entries, uint64_t* bat_entries,
                       uint64_t* free_bat_entries, uint64_t* sbat_entries,
                       uint64_t* free_sbat_entries) const {
  const auto& dir = io->dir_tree.entries;
  const auto free_count = [](const AllocTable& table) {
    return static_cast<uint64_t>(std::count(table.table.begin(), table.table.end(), kFreeBlock));
  };
  const std::pair<uint64_t*, uint64_t> counts[] = {
      {entries, dir.size()},
      {invalid_entries, std::count_if(dir.begin(), dir.end(), [](auto& e) { return !e.valid; })},
      {bat_entries, io->bbat.count()},
      {free_bat_entries, free_count(io->bbat)},
      {sbat_entries, io->sbat.count()},
      {free_sbat_entries, free_count(io->sbat)},
  };
  for (const auto& [out, value] : counts) {
    if (out != nullptr) *out = value;
  }
}

Stream::Stream(Storage* storage, std::string_view name, bool create, int64_t size) {
  // A stream's size is 32 bits in the file; the sign bit stays clear.
  if (storage == nullptr || size < 0 || size > INT32_MAX || !storage->io->opened) return;
  uint64_t index = 0;
  DirEntry* e = storage->io->resolve(Decode(name), create, static_cast<uint64_t>(size), &index);
  if (e == nullptr || e->is_dir) return;
  io = std::make_unique<StreamIO>(storage->io.get(), index, std::string(name));
}

Stream::~Stream() = default;

std::string Stream::fullName() const { return io ? io->full_name : std::string(); }

uint64_t Stream::tell() const { return io ? io->position : 0; }

void Stream::seek(uint64_t position) {
  if (io) io->position = position;
}

uint64_t Stream::size() const { return io ? io->entry().size : 0; }

void Stream::setSize(int64_t size) {
  if (io && size >= 0) io->setSize(static_cast<uint64_t>(size));
}

int Stream::getch() { return io ? io->getch() : 0; }

uint64_t Stream::read(unsigned char* data, uint64_t length) {
  if (!io) return 0;
  const uint64_t count = io->read(io->position, data, length);
  io->position += count;
  return count;
}

uint64_t Stream::write(const unsigned char* data, uint64_t length) {
  return io ? io->write(io->position, data, length) : 0;
}

bool Stream::flush() { return io ? io->io->flush() : false; }

}  // namespace brevane::docs::compound_storage
