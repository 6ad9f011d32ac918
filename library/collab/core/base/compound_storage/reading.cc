/*
 * Opens a compound file and reads its streams. Loading goes from the header to the big-block
 * table, then to the small-block table, the directory and the container of the small blocks,
 * because each is located through what was read before. Along the way it notes in `cut` and
 * `structure_cut` whether the file ends too early, without failing for that alone. A stream then
 * maps its positions through its block chain to file offsets, and all file reads go through
 * readAt(), which fills what it cannot get with zeros.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/compound_storage/storage_io.h"

namespace brevane::docs::compound_storage {

void Header::load(BytesView bytes) {
  std::copy_n(bytes.begin(), signature.size(), signature.begin());
  const HeaderFields fields = ParseHeader(bytes);
  b_shift = fields.sector_shift;
  s_shift = fields.mini_sector_shift;
  num_bat = fields.fat_sector_count;
  dirent_start = fields.first_directory_sector;
  // A stored zero is taken as the usual 4096, which valid() then accepts.
  threshold = fields.mini_stream_cutoff == 0 ? kMiniStreamCutoff : fields.mini_stream_cutoff;
  sbat_start = fields.first_mini_fat_sector;
  num_sbat = fields.mini_fat_sector_count;
  mbat_start = fields.first_difat_sector;
  num_mbat = fields.difat_sector_count;
  bat_blocks = fields.difat;
  dirty = false;
}

bool Header::valid() const {
  // Extra table blocks make sense only once the header's 109 entries are full. A shift of at least
  // 7 means blocks of 128 bytes or more, so each holds a whole directory record and the divisions
  // by records per block never divide by zero.
  return threshold == kMiniStreamCutoff && num_bat != 0 &&
         (num_bat >= kHeaderBatEntries || num_mbat == 0) && s_shift <= b_shift && b_shift >= 7 &&
         b_shift <= 30;
}

void AllocTable::load(BytesView bytes) {
  table = ParseTable(bytes);
  may_have_free = std::find(table.begin(), table.end(), kFreeBlock) != table.end();
}

void DirTree::load(BytesView bytes) {
  entries.clear();
  const size_t count = bytes.size() / kEntrySize;
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) entries.push_back(Decode(bytes, i));
}

DirEntry DirTree::Decode(BytesView bytes, size_t index) {
  const DirectoryRecord record = ParseDirectoryRecord(bytes, index);
  DirEntry e;
  // The length is capped at the 64 bytes of the name field. It includes the terminator, so 10
  // bytes mean four characters.
  const size_t length = std::min<size_t>(record.name_length, 2 * kNameUnits);
  if (length >= 2) {
    const std::u16string_view units(record.name.data(), length / 2 - 1);
    e.name = lexconv::UtfConv<char32_t>(units).value_or(std::u32string());
  }
  // A leading control character is kept apart, so paths match the name without it.
  if (!e.name.empty() && e.name[0] < 32) {
    e.name_prefix = e.name[0];
    e.name.erase(0, 1);
  }
  e.valid = record.type != kTypeEmpty;
  e.is_dir = record.type != kTypeStream;
  const bool known_type =
      record.type == kTypeStorage || record.type == kTypeStream || record.type == kTypeRoot;
  // Only the root, record 0, may be nameless.
  if (!known_type || (record.name_length == 0 && index != 0)) e.valid = false;
  e.left_sibling = record.left;
  e.right_sibling = record.right;
  e.child = record.child;
  e.start = record.start;
  // Only the low 32 bits of the stored size are kept.
  e.size = static_cast<uint32_t>(record.size);
  return e;
}

bool StorageIO::open(bool writeable_, bool create) {
  if (opened) close();
  if (create) {
    // The parameter hides the method of the same name, hence `this->`.
    this->create();
    init();
  } else {
    load(writeable_);
  }
  return result == Success;
}

// Returns how many bytes the file really supplied. pread leaves the file position alone, and a
// call interrupted by a signal is repeated.
uint64_t StorageIO::readAt(uint64_t offset, std::span<uint8_t> out) const {
  uint64_t done = 0;
  while (done < out.size() && offset + done < file_size) {
    const uint64_t want = std::min<uint64_t>(out.size() - done, file_size - offset - done);
    const ssize_t got = pread(file, out.data() + done, want, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint64_t>(got);
  }
  // Callers may reuse a buffer, as getbbatBlocks() does, so the unread tail must not keep old
  // data.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), 0);
  return done;
}

Bytes StorageIO::loadBigBlocks(std::span<const uint32_t> blocks, uint64_t length) const {
  // UINT64_MAX as the length asks for all the blocks. A length of 700 with 512-byte blocks reads
  // 512 bytes and then 188.
  Bytes bytes(std::min<uint64_t>(length, blocks.size() * bigSize()));
  for (size_t i = 0; i * bigSize() < bytes.size(); ++i) {
    const uint64_t start = i * bigSize();
    const uint64_t count = std::min<uint64_t>(bigSize(), bytes.size() - start);
    readAt(blockOffset(blocks[i]), std::span(bytes).subspan(start, count));
  }
  return bytes;
}

// Lists the blocks that hold the big-block table. When loading, the list is read from the file and
// the extra blocks are remembered; otherwise it is put together from what is in memory.
std::vector<uint32_t> StorageIO::getbbatBlocks(bool loading) {
  // The stored count is capped by the blocks in the file, so an absurd one cannot make the list
  // huge.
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
    // Ends the walk at a block outside the file or one already read.
    if (!visited.Visit(next)) break;
    metabat_blocks.push_back(static_cast<uint32_t>(next));
    readAt(blockOffset(next), block);
    const bool last = m + 1 == header.num_mbat;
    for (uint64_t k = 0; k < entriesPerBlock() && blocks.size() < wanted; ++k) {
      const uint32_t value = Load32(block, 4 * k);
      // In every block but the last, the final entry links to the next block. With 512-byte blocks
      // and 300 table blocks, 109 come from the header, 127 from the first extra block and 64 from
      // the second.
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

void StorageIO::load(bool writeable_) {
  // `result` is set ahead to the failure that the next steps would mean, so each early return
  // leaves the right one.
  result = CannotOpen;
  cut = false;
  structure_cut = false;
  writeable = writeable_;
  file = ::open(path.c_str(), (writeable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (file < 0) return;
  // Set before anything else can fail, so that the next open() closes this descriptor even after a
  // failed load.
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
  Bytes table = loadBigBlocks(bat_blocks, UINT64_MAX);
  // A file that lost blocks that its table uses, or the table's own, is cut. Its last block may end
  // early, as some writers leave it: a stream that runs into what is missing of it is its
  // whole()'s to tell.
  for (const uint32_t block : bat_blocks) structure_cut |= blockOffset(block) >= file_size;
  cut = structure_cut;
  // These entries describe blocks past the end of the file and should all be free. A file of 100
  // blocks with a 128-entry table has entries 100 to 127 checked.
  for (uint64_t at = blocksInFile() * 4; !cut && at + 4 <= table.size(); at += 4) {
    cut = Load32(table, at) != kFreeBlock;
  }
  table.resize(std::min<uint64_t>(table.size(), blocksInFile() * 4));
  bbat.load(table);
  // The chains below are followed through `bbat`, so it has to be loaded and trimmed first.
  const std::vector<uint32_t> sbat_chain = bbat.follow(header.sbat_start);
  for (const uint32_t block : sbat_chain) structure_cut |= blockOffset(block) >= file_size;
  if (!sbat_chain.empty()) sbat.load(loadBigBlocks(sbat_chain, UINT64_MAX));
  const std::vector<uint32_t> dir_chain = bbat.follow(header.dirent_start);
  if (dir_chain.empty()) return;
  dir_tree.load(loadBigBlocks(dir_chain, UINT64_MAX));
  // The entries match the file at this point, so none is due for writing.
  dir_tree.dirty_blocks.clear();
  if (dir_tree.entries.empty()) return;
  // An entry that another names, or the root, lost past the end of the file: the file is cut. The
  // last block may end early where it holds only unused entries, as some writers leave it.
  const uint64_t per_block = bigSize() / kEntrySize;
  const auto lost = [&](uint64_t index) {
    // With four records to a block, index 5 is the second record of the chain's second block, and
    // the file must reach 256 bytes into that block. A link to nothing is out of range and counts
    // as not lost.
    return index < dir_tree.entries.size() &&
           blockOffset(dir_chain[index / per_block]) + (index % per_block + 1) * kEntrySize >
               file_size;
  };
  structure_cut |= lost(0);
  for (const DirEntry& e : dir_tree.entries) {
    if (!e.valid) continue;
    for (const uint32_t link : {e.left_sibling, e.right_sibling, e.child}) {
      structure_cut |= lost(link);
    }
  }
  cut = cut || structure_cut;
  // The root's own chain holds the bytes of all small blocks; locate() depends on it.
  small_container = bbat.follow(dir_tree.entries[0].start);
  result = Success;
}

// File offset of a byte in one of the stream's blocks. Small blocks lie inside the container:
// block 9 of 64 bytes at offset 10 is byte 586, which is byte 74 of the container's second
// 512-byte block. Gives nothing if the container is too short.
std::optional<uint64_t> StreamIO::locate(uint32_t block, uint64_t offset) {
  if (!small()) return io->blockOffset(block) + offset;
  const uint64_t byte = uint64_t{block} * io->smallSize() + offset;
  const uint64_t container = byte / io->bigSize();
  if (container >= io->small_container.size()) return std::nullopt;
  return io->blockOffset(io->small_container[container]) + byte % io->bigSize();
}

uint64_t StreamIO::read(uint64_t at, unsigned char* data, uint64_t length) {
  const uint64_t size = entry().size;
  if (data == nullptr || length == 0 || at >= size) return 0;
  const uint64_t count = std::min(length, size - at);
  const uint64_t block_size = small() ? io->smallSize() : io->bigSize();
  uint64_t done = 0;
  for (uint64_t i = at / block_size; done < count && i < chain.size(); ++i) {
    // Only the first block is entered midway. Reading 1000 bytes at 600 with 512-byte blocks takes
    // 424, 512 and 64 bytes.
    const uint64_t offset = i == at / block_size ? at % block_size : 0;
    const uint64_t piece = std::min(block_size - offset, count - done);
    const std::optional<uint64_t> where = locate(chain[i], offset);
    if (!where) break;
    // A piece stays within one big block, since the small block size divides the big one. Bytes
    // missing from the file arrive as zeros and still count as read; whole() tells the difference.
    io->readAt(*where, std::span(data + done, piece));
    done += piece;
  }
  return done;
}

// True if the chain is long enough for the size and every byte needed lies inside the file. The
// last block has to be present only as far as the stream uses it.
bool StreamIO::whole() {
  const uint64_t size = entry().size;
  const uint64_t block_size = small() ? io->smallSize() : io->bigSize();
  if (chain.size() < (size + block_size - 1) / block_size) return false;
  for (uint64_t i = 0; i * block_size < size; ++i) {
    const uint64_t piece = std::min(block_size, size - i * block_size);
    const std::optional<uint64_t> where = locate(chain[i], 0);
    if (!where || *where + piece > io->file_size) return false;
  }
  return true;
}

int StreamIO::getch() {
  if (position >= entry().size) return -1;
  if (cache_size == 0 || position < cache_pos || position >= cache_pos + cache_size) {
    // The window starts at a multiple of the cache size, so short steps back often stay inside it.
    cache_pos = position / kCacheSize * kCacheSize;
    cache_size = read(cache_pos, cache.data(), std::min(kCacheSize, entry().size - cache_pos));
    if (cache_size == 0) return -1;
  }
  // The cached bytes are unsigned, so no data byte can be mistaken for the -1 that marks the end
  // or a failed read.
  return cache[position++ - cache_pos];
}

}  // namespace brevane::docs::compound_storage
