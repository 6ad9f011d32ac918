// Compound files (structured storage): a tree of named storages and streams in one file. Opens
// existing files leniently, reading only what it needs, and writes new ones.
//
//   compound_storage::Storage storage(path);
//   if (!storage.open(/*writeable=*/true, /*create=*/true)) return ...;
//   compound_storage::Stream stream(&storage, "Data", /*create=*/true, size);
//   stream.write(bytes, size);
//   if (!stream.flush() || !storage.close()) return ...;
//
// Paths join names with "/"; a leading "/" is optional and "/" alone is the root. Paths and names
// are UTF-8. Names that differ only in case are the same name.
//
// Stream data reaches the file as it is written; the header, the tables and the directory only at
// `flush`. A storage and its streams are used by one thread, and every Stream must go before its
// Storage closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::docs::compound_storage {

class StorageIO;
class StreamIO;

enum StorageResult : int { Success = 0, CannotOpen = 1, NotCompound = 2, Damaged = 3 };

class Storage {
 public:
  // Opens nothing yet.
  explicit Storage(std::string_view path);
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  // Closes without flushing.
  ~Storage();

  // Closes an open file first. With `create`, makes a new file (replacing any there) that is
  // writeable; otherwise opens the existing one. True when result() is Success.
  bool open(bool writeable, bool create);
  // Pads a written file to whole blocks and closes it, without flushing. False when a write to the
  // file has failed since it was opened.
  bool close();

  int result() const;
  // Whether every entry of the directory that `open` read, and every block that its allocation
  // table uses, lay inside the file: false for a file cut short, whose missing blocks read as
  // zeros. A stream's own blocks are its whole(): one that runs past the end of a file that is
  // whole is damaged, not cut.
  bool whole() const;
  // Whether the structure that `open` read lay inside the file: the blocks of the allocation tables
  // and of the small blocks' table, and every entry of the directory. A file cut short may still
  // be readable, where only blocks of streams were lost: each stream's whole() tells which.
  bool readable() const;
  bool isWriteable() const;
  // The system's reason (an errno value) for the first write to the file that failed since it was
  // opened, as a full disk or a file-size limit fails one; 0 when none failed, or gave none.
  int write_error() const;

  bool exists(std::string_view path) const;
  bool isDirectory(std::string_view path) const;
  // The names of the children of a storage, in name order; empty for anything else. The second
  // puts back the control character that some names are stored with.
  std::vector<std::string> entries(std::string_view path = "/") const;
  std::vector<std::string> entries_with_prefix(std::string_view path = "/") const;
  // The names of all streams below a storage, each `path` (which should end in "/") followed by
  // its path from there.
  std::vector<std::string> GetAllStreams(std::string_view path) const;

  // Removes an entry with all below it, then flushes. False on a read-only storage, for the root,
  // or when nothing is there.
  bool deleteByName(std::string_view path);

  // Counts of directory entries and table entries, for diagnosis. Null pointers are skipped.
  void GetStats(uint64_t* entries, uint64_t* invalid_entries, uint64_t* bat_entries,
                uint64_t* free_bat_entries, uint64_t* sbat_entries,
                uint64_t* free_sbat_entries) const;

 private:
  friend class Stream;
  std::unique_ptr<StorageIO> io;
};

class Stream {
 public:
  // Attaches to the stream `name`. With `create` on a writeable storage, a missing stream and its
  // storages are made; a new stream gets the size `size`, an existing one keeps its own.
  Stream(Storage* storage, std::string_view name, bool create = false, int64_t size = 0);
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream();

  // Nothing is attached: every other operation does nothing and returns 0.
  bool fail() const { return io == nullptr; }
  bool eof() const { return false; }

  std::string fullName() const;
  uint64_t tell() const;
  void seek(uint64_t position);
  uint64_t size() const;
  // Moves the data between small and big blocks when the size crosses the threshold.
  void setSize(int64_t size);

  // Whether every byte of the stream lies inside the file: false for one whose blocks run past the
  // end, as in a file cut short, whose reads answer zeros for what is missing.
  bool whole() const;

  // The next byte, or -1 at the end.
  int getch();
  // Reads at the position and moves it on; returns the count read.
  uint64_t read(unsigned char* data, uint64_t length);
  // Writes at the position, growing the stream, and moves the position on. Returns the count
  // handed to the file, 0 on a read-only storage.
  uint64_t write(const unsigned char* data, uint64_t length);
  // Writes the header, tables and directory of the whole storage. False when any write to the file
  // has failed since it was opened.
  bool flush();

 private:
  std::unique_ptr<StreamIO> io;
};

}  // namespace brevane::docs::compound_storage
