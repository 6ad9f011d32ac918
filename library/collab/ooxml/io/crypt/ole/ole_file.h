// Reads a compound file wholly into memory, strictly: the header must be exactly as the format
// says, and anything else is refused with a code of its own. Serves the streams of encrypted
// packages; use compound_storage::Storage to look into files leniently or to write them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/compound_storage/format.h"

namespace brevane::docs::ooxml::crypt::ole {

using compound_storage::Bytes;
using compound_storage::BytesView;

inline constexpr Logger kLogger{"CFB"};

inline constexpr std::string_view kMSDOCMagicFileName = "WordDocument";
inline constexpr std::string_view kMSXLSMagicFileName = "Workbook";
inline constexpr std::string_view kMSPPTMagicFileName = "PowerPoint Document";
inline constexpr std::string_view kOOXMLMagicFileName = "EncryptionInfo";
inline constexpr std::string_view kEncryptedPackageStreamName = "EncryptedPackage";

// The failures of opening and reading, all without a message.
enum class OleError : int32_t {
  kMiniFatUnreadable = 19001,
  kClassIdNotZero = 19002,
  kBadMajorVersion = 19003,
  kBadSectorSize = 19004,
  kBadMiniSectorSize = 19005,
  kReservedNotZero = 19006,
  kDirectorySectorsInVersion3 = 19007,
  kBadMiniStreamCutoff = 19008,
  kSecondRoot = 19009,
  kFirstEntryNotRoot = 19010,
  kBadColour = 19011,
  kHeaderTooShort = 19012,
  kBadByteOrder = 19013,
  kCannotOpen = 19014,
  kNoData = 19015,  // Also: no such stream.
  kBadSignature = 19016,
  kFileTooShort = 19017,
  kBadDifatCount = 19018,
  kBadEntryId = 19020,
  kDifatOutsideFile = 19022,
  kNotEncrypted = 19024,
};

// Reads a copy of some bytes from a position that only moves forward by reading. Never reads
// outside the bytes: a read that would gives what there is.
class OleDataReader {
 public:
  explicit OleDataReader(Bytes data) : data_(std::move(data)) {}

  void Seek(int64_t position) { position_ = std::max<int64_t>(position, 0); }
  int64_t Position() const { return position_; }
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }
  // Whether `length` more bytes are there.
  bool Has(int64_t length) const { return length >= 0 && position_ + length <= Size(); }

  Bytes ReadDataOfLength(int64_t length);
  Bytes ReadDataToEnd();
  // Little-endian; bytes past the end read as zero.
  uint16_t ReadUint16();
  uint32_t ReadUint32();
  uint64_t ReadUint64();

  const Bytes& data() const { return data_; }

 private:
  Bytes data_;
  int64_t position_ = 0;
};

// The header's fields, and what follows from them.
struct OleHeader : compound_storage::HeaderFields {
  uint16_t sector_size = 0;
  uint16_t mini_sector_size = 0;
  // The sectors after the header, the last one perhaps cut short.
  int32_t sector_count = 0;
  uint64_t data_size = 0;
};

struct DirectoryEntry {
  // Each UTF-16 unit of the stored name cut to its low byte.
  std::string name;
  uint32_t left_sibling_id = compound_storage::kNoEntry;
  uint32_t right_sibling_id = compound_storage::kNoEntry;
  uint32_t child_id = compound_storage::kNoEntry;
  uint32_t start_sector = compound_storage::kEndOfChain;
  uint64_t stream_size = 0;
  // The entries of a storage: the sibling tree of its child, left subtree, right subtree, then
  // the node.
  std::vector<std::shared_ptr<DirectoryEntry>> children;
  uint8_t object_type = 0;
};

class OleFile {
 public:
  // Reads the file at `path` on Init.
  explicit OleFile(std::string path);
  // Reads `data` on Init.
  static std::shared_ptr<OleFile> FromData(Bytes data);

  // Call once, before anything else. Returns code 0 on success.
  ErrorRef Init();
  ErrorRef InitByPath();
  ErrorRef InitByData();

  // Only top-level streams are found. A missing stream, or one that cannot be read, is 19015.
  ErrorOr<Bytes> GetEncryptionInfo();
  ErrorOr<Bytes> GetEncryptdPackage();
  ErrorOr<Bytes> GetSubStreamData(std::string_view name);
  bool Exists(std::string_view name) const;
  // Code 0 when there is an "EncryptionInfo" stream, else 19024.
  ErrorRef CheckOOXMLEncrytedFile() const;

  // The bytes of a stream entry, from the mini stream when it is small; null for anything else or
  // a chain that cannot be read.
  std::shared_ptr<OleDataReader> Stream(const DirectoryEntry& entry);
  std::shared_ptr<OleDataReader> StreamForceFat(const DirectoryEntry& entry) const;

  const std::shared_ptr<DirectoryEntry>& root() const { return root_; }
  const OleHeader& header() const { return header_; }

 private:
  ErrorRef ReadInfo();
  ErrorOr<std::vector<uint32_t>> LoadFat() const;
  std::vector<std::shared_ptr<DirectoryEntry>> Entries() const;
  ErrorOr<std::vector<uint32_t>> LoadMiniFat() const;
  const DirectoryEntry* Find(std::string_view name) const;

  std::shared_ptr<DirectoryEntry> root_;
  OleHeader header_;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> mini_fat_;
  std::shared_ptr<OleDataReader> mini_stream_;
  Bytes data_;
  std::string path_;
};

// The bytes of the chain from `start` in `table`, each sector `sector_size` bytes at `offset`
// plus its number times the sector size, cut to `size` (or, when that is 0, to the size the table
// can describe). Null when the chain starts at its end, leaves the table, or the table is too
// short for the size. A chain that loops goes round until it has the sectors the size needs.
std::shared_ptr<OleDataReader> CreateStreamReader(BytesView data, uint32_t start, uint64_t size,
                                                  uint64_t offset, uint16_t sector_size,
                                                  std::span<const uint32_t> table);

}  // namespace brevane::docs::ooxml::crypt::ole
