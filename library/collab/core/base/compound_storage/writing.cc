/*
 * Creates and writes compound storage files, in which two tables chain the blocks of streams: one
 * for big blocks, and one for small blocks that lie inside a container made of big blocks. Stream
 * data goes to the file at once, while changes to the tables, the directory and the header stay in
 * memory, marked dirty, until flush() writes them. A new file therefore takes create(), init(),
 * the stream writes, flush() and then close(), which pads the file but flushes nothing. A failed
 * write is remembered, so that later flush() and close() calls report it too.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>

#include "bedrock/lexconv/utf.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "collab/core/base/compound_storage/storage_io.h"

namespace brevane::docs::compound_storage {

namespace {

// A stored name of 32 units ends with its terminator.
constexpr size_t kMaxNameUnits = kNameUnits - 1;
// Files are padded to whole blocks of this size, whatever their block size.
constexpr uint64_t kPadding = 512;

}  // namespace

void Header::save(std::span<uint8_t> bytes) const {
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

Bytes DirTree::save(uint64_t block_size) {
  const uint64_t per_block = block_size / kEntrySize;
  // Rounded up to whole blocks: with 4 records to a block, 5 entries take (5 + 3) / 4 * 4 = 8
  // slots.
  const uint64_t slots = (entries.size() + per_block - 1) / per_block * per_block;
  Bytes bytes(slots * kEntrySize, 0);
  for (uint64_t i = 0; i < slots; ++i) {
    const std::span<uint8_t> record(bytes.data() + i * kEntrySize, kEntrySize);
    if (i >= entries.size()) {
      // The links of an unused slot must be set, as the zeros it starts with would point at entry
      // 0, the root.
      Store32(record, 68, kNoEntry);
      Store32(record, 72, kNoEntry);
      Store32(record, 76, kNoEntry);
      continue;
    }
    // A reference, so resetting a storage's size and start below changes the tree itself, not just
    // the bytes.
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
    // A name that does not convert is stored as empty rather than failing the save.
    std::u16string units = lexconv::UtfConv<char16_t>(name).value_or(std::u16string());
    units.resize(std::min(units.size(), kMaxNameUnits));
    for (size_t u = 0; u < units.size(); ++u) Store16(record, 2 * u, units[u]);
    // The length in bytes with the terminator, whose zeros are already there: 3 units give 8, the
    // longest name of 31 gives 64.
    Store16(record, 64, static_cast<uint16_t>(2 * units.size() + 2));
    if (i == 0) {
      record[66] = kTypeRoot;
      record[67] = 0;
      Store32(record, 68, kNoEntry);
      Store32(record, 72, kNoEntry);
      Store32(record, 76, e.child);
      // flush() overwrites this start, and the size after it, with those of the small container,
      // which the tree does not hold.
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

// Goes on after short and interrupted writes, and returns how many bytes went out. Only the first
// failure's errno is kept.
uint64_t StorageIO::writeAt(uint64_t offset, BytesView data) {
  uint64_t done = 0;
  while (done < data.size()) {
    const ssize_t put =
        pwrite(file, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (!write_failed && put < 0) write_error = errno;
      write_failed = true;
      break;
    }
    done += static_cast<uint64_t>(put);
  }
  file_size = std::max(file_size, offset + done);
  return done;
}

void StorageIO::create() {
  writeable = true;
  // Not once a stop has begun: it has removed the job's drafts, and one made again meanwhile
  // would outlive the job.
  nio::MakeUnlessStopped(
      [this] { file = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
  opened = file >= 0;
  result = opened ? Success : CannotOpen;
  file_size = 0;
  write_failed = false;
  write_error = 0;
}

// Lays out four blocks: 0 for the big-block table, 1 for the directory, 2 for the small-block
// table and 3 for the small container. The last three are chains of one block each.
void StorageIO::init() {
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

// Adds table blocks until the table has an entry for `block`. With 128 entries to a block, one
// table block covers blocks 0 to 127, so block 128 needs a second. A table block takes a block of
// the file itself, perhaps a higher one, which must then be covered too.
void StorageIO::growBat(uint64_t block) {
  while (block / entriesPerBlock() >= header.num_bat) block = std::max(block, addbbatBlock());
}

uint64_t StorageIO::addbbatBlock() {
  const uint64_t k = bbat.unused();
  uint64_t highest = k;
  // Taken before unused() is asked again below, which could otherwise give out the same block.
  bbat.set(k, kBatBlock);
  bbat.markAsDirty(k, bigSize());
  if (header.num_bat < kHeaderBatEntries) {
    header.bat_blocks[header.num_bat] = static_cast<uint32_t>(k);
  } else {
    metabat_dirty = true;
    extra_bat_blocks.push_back(static_cast<uint32_t>(k));
    // num_bat is still the index of the new table block here. With 128 entries to a block, a meta
    // block names 127 table blocks: extra block 0 needs the first meta block, and extra block 127,
    // as 127 / 127 = 1, the second.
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

// Adds a big block to the end of `chain`, which must hold the whole chain in order. Where it was
// empty, the caller has to record the new block as the chain's start.
uint32_t StorageIO::ExtendFile(std::vector<uint32_t>& chain) {
  const uint64_t block = bbat.unused();
  // Marked as used before growBat(), which looks for unused blocks of its own.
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

void StorageIO::writeTable(AllocTable& table, std::span<const uint32_t> blocks) {
  // Entries past the end of the table are free, never block 0.
  Bytes bytes(blocks.size() * bigSize(), 0xFF);
  for (size_t i = 0; i < table.table.size() && 4 * i < bytes.size(); ++i) {
    Store32(bytes, 4 * i, table.table[i]);
  }
  // A dirty block's number is its place in the table; `blocks` tells where in the file that place
  // is.
  for (const uint64_t k : table.dirty_blocks) {
    if (k < blocks.size()) {
      writeAt(blockOffset(blocks[k]), BytesView(bytes).subspan(k * bigSize(), bigSize()));
    }
  }
  table.dirty_blocks.clear();
}

bool StorageIO::flush() {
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
    // Record 0 is the root's. These two fields are refreshed only when the directory is dirty, so
    // whatever grows the container must mark entry 0.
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

bool StorageIO::close() {
  if (!opened) return !write_failed;
  // Allocating nothing, as the storage also closes as it goes where memory has run out.
  static constexpr std::array<uint8_t, kPadding> kZeros{};
  if (writeable && file_size % kPadding != 0) {
    writeAt(file_size, BytesView(kZeros).first(kPadding - file_size % kPadding));
  }
  // The system may report a failed write only on closing, so for a written file this counts as
  // one.
  if (::close(file) != 0 && writeable) {
    if (!write_failed) write_error = errno;
    write_failed = true;
  }
  file = -1;
  opened = false;
  return !write_failed;
}

// Frees the blocks in the table only: the caller still has to clear its chain and the start
// recorded for it.
void StorageIO::freeChain(AllocTable& table, std::span<const uint32_t> chain) {
  for (const uint32_t block : chain) {
    table.set(block, kFreeBlock);
    table.markAsDirty(block, bigSize());
  }
}

uint64_t StreamIO::write(uint64_t at, const unsigned char* data, uint64_t length) {
  // A stream's size is 32 bits in the file; the sign bit stays clear.
  if (data == nullptr || length == 0 || !io->writeable || length > INT32_MAX ||
      at > INT32_MAX - length) {
    return 0;
  }
  // Must come before small() is asked, as growing past the threshold moves the stream from small
  // blocks to big ones.
  if (at + length > entry().size) setSize(at + length);
  const uint64_t block_size = small() ? io->smallSize() : io->bigSize();
  // The index of the last block touched: 30 bytes at 100 in blocks of 64 end in block 129 / 64 =
  // 2, so the chain needs three.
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
      // Small blocks are left out of this, since neighbours among them may lie in container blocks
      // that are apart in the file.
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

void StreamIO::addSmallBlock() {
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
    // A chain of one block was empty before, so the header has no start for it yet.
    if (sbat_chain.size() == 1) header.sbat_start = sbat_chain[0];
    ++header.num_sbat;
    header.dirty = true;
  }
  // Small block 8, of 64 bytes, starts at byte 512 of the container, so with big blocks of 512 it
  // needs the second one.
  while (block * io->smallSize() / io->bigSize() >= io->small_container.size()) {
    io->ExtendFile(io->small_container);
    io->dir_tree.markAsDirty(0, io->bigSize());
  }
}

// A size at or above the threshold means big blocks, one below it small blocks. Crossing it in
// either direction moves the bytes that remain into new blocks.
void StreamIO::setSize(uint64_t size) {
  if (!io->writeable) return;
  const uint64_t old = entry().size;
  const uint64_t threshold = io->header.threshold;
  if ((size >= threshold) != (old >= threshold)) {
    const uint64_t saved_position = position;
    std::vector<uint8_t> kept(std::min(old, size));
    // Read while the entry still has its old size and chain, which tell where the bytes are.
    read(0, kept.data(), kept.size());
    io->freeChain(small() ? io->sbat : io->bbat, chain);
    chain.clear();
    entry().start = kFreeBlock;
    entry().size = size;
    io->dir_tree.markAsDirty(entry_index, io->bigSize());
    // The entry already has its new size, which is no less than what is kept, so this does not
    // call setSize() again. With nothing kept, it returns at once and the stream stays without
    // blocks.
    write(0, kept.data(), kept.size());
    position = saved_position <= size ? saved_position : 2 * kept.size();
  } else if (size != old) {
    // On the same side of the threshold no block is added or freed: write() extends the chain when
    // it needs to, and a shrunk stream keeps its blocks.
    entry().size = size;
    io->dir_tree.markAsDirty(entry_index, io->bigSize());
  }
}

}  // namespace brevane::docs::compound_storage
