/*
 * Opens a compound file held in memory and hands out its streams by name. Init checks the header,
 * then builds the FAT, the directory tree and the mini FAT in that order, since the later steps
 * read what the earlier ones stored in header_, fat_ and root_. A read goes from a name to a
 * directory entry and on to CreateStreamReader, which follows a chain of sector numbers through
 * one of the two tables and copies the bytes out. Small streams are cut from the mini stream,
 * which is itself read on first need and then kept.
 */
#include "collab/ooxml/io/crypt/ole/ole_file.h"

#include <algorithm>
#include <string>
#include <utility>

#include "bedrock/nio/local/whole_file.h"

namespace brevane::docs::ooxml::crypt::ole {
namespace {

using compound_storage::kEndOfChain;
using compound_storage::kHeaderBatEntries;
using compound_storage::kHeaderBatOffset;
using compound_storage::kNoEntry;
using compound_storage::Load32;

constexpr size_t kMinimumFileSize = 512;
// The fixed header fields end at byte 76, where the list of FAT sector numbers begins.
constexpr size_t kMinimumHeaderSize = 76;
constexpr size_t kMiniSectorSize = 64;
constexpr uint16_t kByteOrderMark = 0xFFFE;

ErrorRef Fail(OleError code) { return MakeError(code); }

// Sector `sector` of the file: bytes past the end are not there.
BytesView SectorBytes(BytesView data, uint64_t sector, uint64_t sector_size) {
  // The header takes the place of one whole sector, so with 512-byte sectors sector 0 starts at
  // byte 512 and sector 1 at byte 1024.
  const uint64_t start = (sector + 1) * sector_size;
  if (start >= data.size()) return {};
  return data.subspan(start, std::min<uint64_t>(sector_size, data.size() - start));
}

// Appends the table entries of up to `count` sectors whose numbers `reader` lists, stopping at a
// free or end-of-chain number and once the table describes `limit` sectors.
void LoadSectors(BytesView data, uint64_t sector_size, OleDataReader& reader, uint64_t count,
                 uint64_t limit, std::vector<uint32_t>& fat) {
  const uint64_t per_sector = sector_size / 4;
  // The limit is tested once per sector, so the table can overshoot it by part of a sector;
  // LoadFat cuts that off. The limit also ends a list that names the same sector over and over.
  for (uint64_t i = 0; i < count && fat.size() < limit && reader.Has(4); ++i) {
    const uint32_t sector = reader.ReadUint32();
    if (sector > compound_storage::kBatBlock) break;
    const BytesView bytes = SectorBytes(data, sector, sector_size);
    for (uint64_t k = 0; k < per_sector; ++k) {
      // Entries missing from a short or absent sector are filled in as free, which keeps the index
      // in the table equal to the sector number for the sectors after it.
      fat.push_back(4 * k + 4 <= bytes.size() ? Load32(bytes, 4 * k)
                                              : compound_storage::kFreeBlock);
    }
  }
}

}  // namespace

// The position moves by the full length even when fewer bytes are returned: with 10 bytes and the
// position at 8, asking for 4 gives 2 bytes and leaves the position at 12. A zero or negative
// length gives nothing and moves nothing.
Bytes OleDataReader::ReadDataOfLength(int64_t length) {
  if (length <= 0 || position_ >= Size()) {
    if (length > 0) position_ += length;
    return {};
  }
  const int64_t count = std::min(length, Size() - position_);
  Bytes out(data_.begin() + position_, data_.begin() + position_ + count);
  position_ += length;
  return out;
}

Bytes OleDataReader::ReadDataToEnd() {
  if (position_ >= Size()) return {};
  Bytes out(data_.begin() + position_, data_.end());
  position_ = Size();
  return out;
}

uint16_t OleDataReader::ReadUint16() {
  // The guard is needed because subspan must not start beyond the end, where Seek or earlier reads
  // can have left the position.
  const uint16_t value =
      position_ < Size() ? compound_storage::Load16(BytesView(data_).subspan(position_), 0) : 0;
  position_ += 2;
  return value;
}

uint32_t OleDataReader::ReadUint32() {
  // The low half gets a statement of its own because C++ does not fix the order in which the
  // operands of | are evaluated, and each read moves the position. The bytes 78 56 34 12 give
  // 0x12345678.
  const uint32_t value = ReadUint16();
  return value | uint32_t{ReadUint16()} << 16;
}

uint64_t OleDataReader::ReadUint64() {
  const uint64_t value = ReadUint32();
  return value | uint64_t{ReadUint32()} << 32;
}

// Serves both tables: for the FAT the offset is one sector, to step over the header, and for the
// mini FAT it is 0. A chain that ends before the size is reached gives a shorter reader, not null.
std::shared_ptr<OleDataReader> CreateStreamReader(BytesView data, uint32_t start, uint64_t size,
                                                  uint64_t offset, uint16_t sector_size,
                                                  std::span<const uint32_t> table) {
  if (start == kEndOfChain || sector_size == 0) return nullptr;
  kLogger.D(sector_size == kMiniSectorSize ? "读取 mini_fat 扇区数据" : "读取 fat 扇区数据");
  const uint64_t total = size != 0 ? size : uint64_t{sector_size} * table.size();
  // Rounded up: 1000 bytes in 512-byte sectors need 1511 / 512 = 2 of them.
  const uint64_t needed = (total + sector_size - 1) / sector_size;
  // A stream that claims 2 GiB would need 4194304 sectors of 512 bytes; a shorter table refuses it
  // here, before the reserve below allocates for it.
  if (table.size() < needed) return nullptr;
  Bytes bytes;
  bytes.reserve(total);
  uint64_t sector = start;
  // The sectors read, for the debug log; made only when that log is on.
  const bool trace = ShouldLog(LogLevel::kDebug);
  std::string chain = trace ? std::to_string(start) : std::string();
  // Counting sectors is what ends a chain that loops, since such a chain never reaches its end
  // mark.
  for (uint64_t i = 0; i < needed && sector != kEndOfChain && bytes.size() < total; ++i) {
    // Marks such as the one for a free sector lie beyond the table, so a chain that runs into one
    // is refused here too.
    if (sector >= table.size()) return nullptr;
    const uint64_t from = sector * sector_size + offset;
    // The last sector that the table describes runs to the end of the data.
    const uint64_t length = sector + 1 == table.size() ? UINT64_MAX : sector_size;
    // A sector wholly past the end of the data adds no bytes, but its link is still followed.
    if (from < data.size()) {
      const uint64_t count = std::min({length, data.size() - from, total - bytes.size()});
      bytes.insert(bytes.end(), data.begin() + from, data.begin() + from + count);
    }
    sector = table[sector];
    if (trace) chain += " - " + std::to_string(sector);
  }
  kLogger.D("扇区链编号：{}", chain);
  if (bytes.size() > total) bytes.resize(total);
  return std::make_shared<OleDataReader>(std::move(bytes));
}

OleFile::OleFile(std::string path) : path_(std::move(path)) {}

// The empty path is the mark by which Init takes the bytes already in data_ instead of opening a
// file.
std::shared_ptr<OleFile> OleFile::FromData(Bytes data) {
  auto file = std::make_shared<OleFile>("");
  file->data_ = std::move(data);
  return file;
}

ErrorRef OleFile::Init() { return path_.empty() ? InitByData() : InitByPath(); }

ErrorRef OleFile::InitByPath() {
  ErrorOr<std::string> content = nio::ReadFile(nio::Path(path_));
  if (!content.ok()) return Fail(OleError::kCannotOpen);
  const std::string& text = *content;
  data_.assign(text.begin(), text.end());
  return InitByData();
}

ErrorRef OleFile::InitByData() {
  if (data_.empty()) return Fail(OleError::kNoData);
  if (data_.size() < kMinimumFileSize) return Fail(OleError::kFileTooShort);
  // Comes first because LoadFat relies on the sector size and counts this puts into header_.
  RETURN_IF_ERROR(ReadInfo());
  ErrorOr<std::vector<uint32_t>> fat = LoadFat();
  RETURN_IF_ERROR(fat);
  fat_ = std::move(fat).Take();
  // Follows the directory's chain through fat_, so the table must be in place by now. An
  // unreadable directory gives an empty list: root_ stays null, Init still succeeds, and Find then
  // finds nothing.
  std::vector<std::shared_ptr<DirectoryEntry>> entries = Entries();
  if (!entries.empty()) {
    root_ = entries.front();
    // Without a mini FAT the small streams cannot be read; the rest still can.
    ErrorOr<std::vector<uint32_t>> mini_fat = LoadMiniFat();
    if (mini_fat.ok()) mini_fat_ = std::move(mini_fat).Take();
  }
  return {};
}

ErrorRef OleFile::ReadInfo() {
  const BytesView bytes(data_);
  if (bytes.size() < kMinimumHeaderSize) return Fail(OleError::kHeaderTooShort);
  if (!compound_storage::HasSignature(bytes)) return Fail(OleError::kBadSignature);
  if (std::any_of(bytes.begin() + 8, bytes.begin() + 24, [](uint8_t b) { return b != 0; })) {
    return Fail(OleError::kClassIdNotZero);
  }
  const compound_storage::HeaderFields fields = compound_storage::ParseHeader(bytes);
  // Assigns only the base part of header_; the members OleHeader adds are filled in below, as the
  // checks they depend on pass.
  static_cast<compound_storage::HeaderFields&>(header_) = fields;
  if (fields.major_version != 3 && fields.major_version != 4) {
    return Fail(OleError::kBadMajorVersion);
  }
  if (fields.byte_order != kByteOrderMark) return Fail(OleError::kBadByteOrder);
  const uint64_t expected_sector_size = fields.major_version == 3 ? 512 : 4096;
  // The bound is tested before shifting, because a shift by the width of the type or more is
  // undefined. Version 3 needs a shift of 9 (512 bytes), version 4 one of 12 (4096 bytes).
  if (fields.sector_shift >= 16 || uint64_t{1} << fields.sector_shift != expected_sector_size) {
    return Fail(OleError::kBadSectorSize);
  }
  header_.sector_size = static_cast<uint16_t>(expected_sector_size);
  if (fields.mini_sector_shift >= 16 || 1u << fields.mini_sector_shift != kMiniSectorSize) {
    return Fail(OleError::kBadMiniSectorSize);
  }
  header_.mini_sector_size = kMiniSectorSize;
  if (std::any_of(bytes.begin() + 34, bytes.begin() + 40, [](uint8_t b) { return b != 0; })) {
    return Fail(OleError::kReservedNotZero);
  }
  if (fields.major_version == 3 && fields.directory_sector_count != 0) {
    return Fail(OleError::kDirectorySectorsInVersion3);
  }
  if (fields.mini_stream_cutoff != compound_storage::kMiniStreamCutoff) {
    return Fail(OleError::kBadMiniStreamCutoff);
  }
  header_.data_size = data_.size();
  // Rounds up and takes off the header's sector: 1300 bytes at 512 per sector give 1811 / 512 - 1
  // = 2, the second sector holding only 276 bytes.
  header_.sector_count =
      static_cast<int32_t>((data_.size() + header_.sector_size - 1) / header_.sector_size - 1);
  return {};
}

ErrorOr<std::vector<uint32_t>> OleFile::LoadFat() const {
  const BytesView data(data_);
  const uint64_t sector_size = header_.sector_size;
  // No table describes more sectors than the file has: that bounds it by the file's size.
  const uint64_t sectors = static_cast<uint64_t>(header_.sector_count);
  // The list ends at 76 + 4 * 109 = 512, the least size InitByData lets through, so these
  // iterators stay within data_.
  OleDataReader header_difat(Bytes(data_.begin() + kHeaderBatOffset,
                                   data_.begin() + kHeaderBatOffset + 4 * kHeaderBatEntries));
  std::vector<uint32_t> fat;
  LoadSectors(data, sector_size, header_difat, kHeaderBatEntries, sectors, fat);
  // Entries arrive a whole sector at a time, so a file of 20 sectors gets 128 and keeps 20.
  // CreateStreamReader takes the last index of the table for the last sector, so the length
  // matters.
  if (fat.size() > sectors) fat.resize(sectors);
  if (header_.difat_sector_count == 0) return fat;

  // The last four bytes of a DIFAT sector hold the number of the next one, which leaves 127
  // entries in 512 bytes.
  const uint64_t per_difat = sector_size / 4 - 1;
  if (header_.fat_sector_count <= kHeaderBatEntries) return Fail(OleError::kBadDifatCount);
  if (header_.first_difat_sector >= sectors) return Fail(OleError::kDifatOutsideFile);
  // The FAT sectors beyond the header's 109, divided by the entries per DIFAT sector and rounded
  // up. With 512-byte sectors, 236 give 253 / 127 = 1 and 237 give 254 / 127 = 2.
  const uint64_t expected =
      (uint64_t{header_.fat_sector_count} + sector_size / 4 - 111) / per_difat;
  if (header_.difat_sector_count != expected) return Fail(OleError::kBadDifatCount);

  compound_storage::VisitedSet visited(sectors);
  uint64_t next = header_.first_difat_sector;
  for (uint64_t i = 0; i < header_.difat_sector_count && visited.Visit(next); ++i) {
    const BytesView sector = SectorBytes(data, next, sector_size);
    OleDataReader reader(Bytes(sector.begin(), sector.end()));
    LoadSectors(data, sector_size, reader, per_difat, sectors, fat);
    // LoadSectors may have stopped early, so the position has to be set to the link explicitly.
    reader.Seek(static_cast<int64_t>(4 * per_difat));
    next = reader.ReadUint32();
  }
  if (fat.size() > sectors) fat.resize(sectors);
  return fat;
}

std::vector<std::shared_ptr<DirectoryEntry>> OleFile::Entries() const {
  kLogger.D("读取目录扇区---起始id：{}", header_.first_directory_sector);
  // Size 0 asks for the chain up to its end, as no byte length is known for the directory.
  const std::shared_ptr<OleDataReader> directory = CreateStreamReader(
      data_, header_.first_directory_sector, 0, header_.sector_size, header_.sector_size, fat_);
  std::vector<std::shared_ptr<DirectoryEntry>> list;
  if (directory == nullptr) return list;
  const BytesView bytes(directory->data());
  const uint64_t count = bytes.size() / compound_storage::kEntrySize;
  compound_storage::VisitedSet visited(count);

  // Reads entry `id`, or fails it. Nothing below a failed entry is read.
  const auto config = [&](uint64_t id) -> std::shared_ptr<DirectoryEntry> {
    // Refusing an entry seen before ends loops in the tree, and keeps an entry from being listed
    // twice.
    if (id == kNoEntry || !visited.Visit(id)) return nullptr;
    const compound_storage::DirectoryRecord record =
        compound_storage::ParseDirectoryRecord(bytes, id);
    const bool is_root = record.type == compound_storage::kTypeRoot;
    // Entry 0 must be the root, and no other entry may be.
    if ((id == 0) != is_root) return nullptr;
    if (record.colour > 1) return nullptr;
    if (record.child != kNoEntry && record.child >= count) return nullptr;
    auto entry = std::make_shared<DirectoryEntry>();
    // The stored length counts bytes and includes the two-byte terminator: "EncryptionInfo" has
    // 30, giving (30 - 2) / 2 = 14 units. The cap of 32 keeps the loop within the name field.
    const size_t units =
        record.name_length < 2 ? 0 : std::min<size_t>(32, (record.name_length - 2) / 2);
    for (size_t i = 0; i < units; ++i) entry->name.push_back(static_cast<char>(record.name[i]));
    entry->object_type = record.type;
    entry->left_sibling_id = record.left;
    entry->right_sibling_id = record.right;
    entry->child_id = record.child;
    entry->start_sector = record.start;
    // With 512-byte sectors only the low half of the size counts, so 0x100000400 is read as 0x400.
    entry->stream_size = header_.sector_size == 512 ? record.size & 0xFFFFFFFF : record.size;
    return entry;
  };

  // Depth first without recursion. An entry joins its list after its left and right subtrees.
  struct Frame {
    uint64_t id;
    std::vector<std::shared_ptr<DirectoryEntry>>* list;
    std::shared_ptr<DirectoryEntry> entry = nullptr;
    int stage = 0;
  };
  std::vector<Frame> stack{{.id = 0, .list = &list}};
  while (!stack.empty()) {
    // An index, because push_back can move the frames and would leave a reference dangling.
    const size_t top = stack.size() - 1;
    // The stage advances before anything is pushed, so a frame goes on with its next step once the
    // subtree above it is finished.
    switch (stack[top].stage++) {
      case 0:
        stack[top].entry = config(stack[top].id);
        if (stack[top].entry == nullptr) {
          stack.pop_back();
        } else if (stack[top].entry->left_sibling_id != kNoEntry) {
          stack.push_back({.id = stack[top].entry->left_sibling_id, .list = stack[top].list});
        }
        break;
      case 1:
        if (stack[top].entry->right_sibling_id != kNoEntry) {
          stack.push_back({.id = stack[top].entry->right_sibling_id, .list = stack[top].list});
        }
        break;
      case 2:
        if (stack[top].entry->child_id != kNoEntry) {
          // The list lives in the entry on the heap, not in the frame, so the pointer survives
          // growth of the stack. The parent's frame holds the entry until the children are done.
          stack.push_back({.id = stack[top].entry->child_id, .list = &stack[top].entry->children});
        }
        break;
      default:
        stack[top].list->push_back(std::move(stack[top].entry));
        stack.pop_back();
        break;
    }
  }
  return list;
}

ErrorOr<std::vector<uint32_t>> OleFile::LoadMiniFat() const {
  const std::shared_ptr<OleDataReader> chain =
      CreateStreamReader(data_, header_.first_mini_fat_sector,
                         uint64_t{header_.mini_fat_sector_count} * header_.sector_size,
                         header_.sector_size, header_.sector_size, fat_);
  if (chain == nullptr) return Fail(OleError::kMiniFatUnreadable);
  // One entry per 64-byte mini sector of the root's stream, rounded up: 1000 bytes give 1063 / 64
  // = 16. Padding entries after those are left out.
  const uint64_t wanted = (root_->stream_size + kMiniSectorSize - 1) / kMiniSectorSize;
  std::vector<uint32_t> mini_fat;
  for (uint64_t i = 0; i < wanted && chain->Has(4); ++i) mini_fat.push_back(chain->ReadUint32());
  return mini_fat;
}

// Ignores the cutoff. Stream depends on that for the root entry, whose data is the mini stream and
// lies in FAT sectors however small it is.
std::shared_ptr<OleDataReader> OleFile::StreamForceFat(const DirectoryEntry& entry) const {
  return CreateStreamReader(data_, entry.start_sector, entry.stream_size, header_.sector_size,
                            header_.sector_size, fat_);
}

std::shared_ptr<OleDataReader> OleFile::Stream(const DirectoryEntry& entry) {
  if (entry.object_type != compound_storage::kTypeStream) return nullptr;
  // At a cutoff of 4096, a stream of 4095 bytes comes from the mini stream and one of 4096 from
  // the FAT.
  if (entry.stream_size >= header_.mini_stream_cutoff) return StreamForceFat(entry);
  if (mini_stream_ == nullptr && root_ != nullptr) mini_stream_ = StreamForceFat(*root_);
  if (mini_stream_ == nullptr) return nullptr;
  // The mini stream has no header to skip, so mini sector 3 starts at byte 192 of it.
  return CreateStreamReader(mini_stream_->data(), entry.start_sector, entry.stream_size, 0,
                            kMiniSectorSize, mini_fat_);
}

// The result points into the tree that root_ owns, so it must not outlive this object.
const DirectoryEntry* OleFile::Find(std::string_view name) const {
  if (root_ == nullptr) return nullptr;
  // Names are compared as the format compares them, without case: "encryptioninfo" is the
  // stream of that name whatever the letters its writer used.
  for (const std::shared_ptr<DirectoryEntry>& child : root_->children) {
    if (compound_storage::SameName(child->name, name)) return child.get();
  }
  return nullptr;
}

// Looks at the name alone, so a stream that exists may still fail to be read.
bool OleFile::Exists(std::string_view name) const { return Find(name) != nullptr; }

ErrorOr<Bytes> OleFile::GetSubStreamData(std::string_view name) {
  const DirectoryEntry* entry = Find(name);
  if (entry == nullptr) return Fail(OleError::kNoData);
  const std::shared_ptr<OleDataReader> reader = Stream(*entry);
  if (reader == nullptr) return Fail(OleError::kNoData);
  return reader->data();
}

ErrorOr<Bytes> OleFile::GetEncryptionInfo() { return GetSubStreamData(kOOXMLMagicFileName); }

ErrorOr<Bytes> OleFile::GetEncryptdPackage() {
  return GetSubStreamData(kEncryptedPackageStreamName);
}

ErrorRef OleFile::CheckOOXMLEncrytedFile() const {
  return Exists(kOOXMLMagicFileName) ? ErrorRef() : Fail(OleError::kNotEncrypted);
}

}  // namespace brevane::docs::ooxml::crypt::ole
