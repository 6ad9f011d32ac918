// The byte layout of the download cache's journal. The file opens with a 16-byte header, the lines
// "brevane.docs", "1" and an empty one; records follow back to back, with no count or index.
//
// One record, integers big-endian:
//
//   offset  width       field
//   0       4           magic 0x3D3DFFFF
//   4       8 each      pos, size, time, state, key_size, data_size, verify
//   60      1           line feed
//   61      key_size    key
//   ...     1           line feed
//   ...     data_size   data
//   ...                 spaces up to size - 1
//   size-1  1           line feed
//
// A record owns a slot of `size` bytes from `pos`. Later contents of the slot are padded to that
// length, so a record is rewritten in place, and a freed slot is handed to another key. `verify`
// is the CRC-64 of the text "<pos>;<size>", so damage to the two fields that place a slot is found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::core::network::cache {

inline constexpr std::string_view kJournalTag = "brevane.docs";
inline constexpr std::string_view kJournalVersion = "1";
inline constexpr std::string_view kJournalFileHeader = "brevane.docs\n1\n\n";

inline constexpr int32_t kJournalEntityMagic = 0x3D3DFFFF;
inline constexpr int64_t kJournalEntityHeadSize = 60;
// The head and three line feeds, and at least four spaces of padding.
inline constexpr int64_t kJournalEntityOverhead = 67;

inline constexpr int64_t kEntityStateLive = 0;
inline constexpr int64_t kEntityStateDiscarded = 1;

// Milliseconds since the Unix epoch, by the system clock.
int64_t JournalNow();

// The CRC-64/XZ of "<pos>;<size>", as the head stores it.
int64_t ComputeJournalVerify(int64_t pos, int64_t size);

// The first two lines of the file.
struct JournalHeader {
  // Reads two lines of `text` from `offset`, and moves `offset` past them. A line that is not
  // there leaves its field empty.
  void Deserialize(std::string_view text, int64_t& offset);
  bool IsValid() const { return tag == kJournalTag && version == kJournalVersion; }

  std::string tag{kJournalTag};
  std::string version{kJournalVersion};
};

struct JournalEntityHeader {
  // Reads the 60 head bytes at `offset`. False, leaving every field as it was, when fewer than 64
  // bytes are left: no record is shorter than 67.
  bool Deserialize(std::string_view file, int64_t offset);
  // Appends the 60 head bytes.
  void Serialize(std::string& out) const;

  // The magic, positive pos, size and time, and a verify value that matches pos and size.
  bool IsValid() const;

  int32_t magic = kJournalEntityMagic;
  int64_t pos = 0;
  int64_t size = 0;
  int64_t time = 0;  // when the key and data were last written, JournalNow()
  int64_t state = kEntityStateLive;
  int64_t key_size = 0;
  int64_t data_size = 0;
  int64_t verify = 0;
};

// What reading a slot found.
enum class JournalSlot {
  kRecord,     // a whole, consistent record that lies where its head says
  kTruncated,  // a valid head whose slot runs past the end of the file
  kBadHead,    // no valid head at this offset
  kBadRecord,  // a valid head over a slot whose bytes do not fit it; the slot's size is sure
};

// One record, in memory as in the file. Keys and data may hold any bytes: they are read by length.
struct JournalEntity {
  JournalEntity() = default;
  // A new record at `pos`, its slot sized for its contents.
  JournalEntity(const std::string& key, const std::string& data, int64_t pos);

  // Reads the slot at `offset` of the whole file. Only kRecord fills the key and data; kBadRecord
  // and kTruncated leave a head that tells the slot's length.
  JournalSlot Deserialize(std::string_view file, int64_t offset);

  // Appends exactly `size` bytes.
  void Serialize(std::string& out) const;

  // Puts new contents into the slot, live and stamped now, when they fit; false changes nothing.
  bool Update(const std::string& new_key, const std::string& new_data);

  // Sizes the slot to its contents at `new_pos` (kept when not positive), for a compacted file.
  // Returns whether the verify value changed.
  bool Rebuild(int64_t new_pos);

  // The lengths in the head are those of the key and data, and the slot holds them.
  bool IsConsistent() const;

  // For log lines; `brief` leaves the data out.
  std::string ToString(bool brief) const;

  JournalEntityHeader header;
  std::string key;
  std::string data;
};

}  // namespace brevane::docs::core::network::cache
