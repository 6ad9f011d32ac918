/*
 * Puts a UTF-8 interface over StorageIO, which holds the open file, its allocation tables and its
 * directory. Calls that take a path convert it to UTF-32 and pass it to StorageIO::resolve, whose
 * null result becomes false, an empty list or a stream with nothing attached. The streams of a
 * storage work on its one StorageIO through a plain pointer, so they share the tables and the
 * directory and must be gone before it is.
 */
#include "collab/core/base/compound_storage/storage.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "collab/core/base/compound_storage/storage_io.h"

namespace brevane::docs::compound_storage {
namespace {

// A failed conversion gives an empty string, so a malformed path is looked up as the empty path
// and reports no error of its own.
std::u32string Decode(std::string_view text) {
  return lexconv::UtfConv<char32_t>(text).value_or(std::u32string());
}

std::string Encode(std::u32string_view name) {
  return lexconv::UtfConv<char>(name).value_or(std::string());
}

}  // namespace

Storage::Storage(std::string_view path) : io(std::make_unique<StorageIO>(this, path)) {}

// Defined here because unique_ptr needs the complete StorageIO to delete it, and the header only
// declares that class. ~StorageIO then calls close().
Storage::~Storage() = default;

bool Storage::open(bool writeable, bool create) { return io->open(writeable, create); }

bool Storage::close() { return io->close(); }

int Storage::result() const { return io->result; }

bool Storage::whole() const { return io->result == Success && !io->cut; }

bool Storage::readable() const { return io->result == Success && !io->structure_cut; }

bool Storage::isWriteable() const { return io->writeable; }

int Storage::write_error() const { return io->write_error; }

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
  // siblings gives each entry once even where links loop, so this needs no visited set.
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
  // One set serves all levels, so an entry linked twice, or a storage that is its own descendant,
  // is handled once and the walk ends.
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
    // enter may reallocate levels, so this reference must not be used after the call below.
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
      // Starting from "/", a storage S that holds a stream T pushes the prefix "/S/", and T comes
      // out as "/S/T". Siblings already queued on this level wait until the new one is empty.
      enter(entry.child, level.prefix + Encode(entry.name) + "/");
    }
  }
  return streams;
}

bool Storage::deleteByName(std::string_view path) {
  if (path.empty() || !io->writeable) return false;
  const std::u32string wide = Decode(path);
  uint64_t index = 0;
  // Index 0 is the root, which cannot be removed.
  if (io->resolve(wide, false, 0, &index) == nullptr || index == 0) return false;
  io->deleteTree(index, wide);
  io->flush();
  return true;
}

// The table counts are entries, not blocks of the table: a 512-byte table block accounts for 128
// of them. A free count scans its whole table even when its pointer is null.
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
  // With create, resolve may add entries and so move the vector's contents. The pointer is
  // therefore used at once, and StreamIO keeps the index instead.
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

bool Stream::whole() const { return io != nullptr && io->whole(); }

// With nothing attached this is 0, as for a zero byte, so only fail() tells the two apart.
int Stream::getch() { return io ? io->getch() : 0; }

uint64_t Stream::read(unsigned char* data, uint64_t length) {
  if (!io) return 0;
  const uint64_t count = io->read(io->position, data, length);
  // Moves by the count actually read, which may be less than length.
  io->position += count;
  return count;
}

uint64_t Stream::write(const unsigned char* data, uint64_t length) {
  return io ? io->write(io->position, data, length) : 0;
}

bool Stream::flush() { return io ? io->io->flush() : false; }

}  // namespace brevane::docs::compound_storage
