#include "collab/core/base/zip/archive.h"

#include <absl/strings/ascii.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/zip/central_directory.h"
#include "collab/core/base/zip/new_archive_file.h"
#include "collab/core/base/zip/zip_error.h"

namespace brevane::docs::nio::zip {
namespace {

static_assert(kZipReadOnly == ZIP_RDONLY && kZipCreateTruncate == (ZIP_CREATE | ZIP_TRUNCATE));

constexpr Logger kLogger{"ZipFS"};
// libzip names the levels below 3 and above 7 in an entry's flags, which ReadDeflated leaves clear.
static_assert(kDeflateLevel >= 3 && kDeflateLevel <= 7);

// libzip's code and its text, which names the system's reason where there is one. Memory that
// libzip could not get is the job's memory running out, whatever libzip was doing.
ErrorRef LibzipError(zip_error_t* error) {
  const int code = zip_error_code_zip(error);
  if (code == ZIP_ER_OK) return UnexplainedError();
  if (code == ZIP_ER_MEMORY) return OutOfMemoryError(zip_error_strerror(error));
  return MakeError(kLibzipErrorBase + code, zip_error_strerror(error));
}

// Memory that libzip could not get for an entry written, as under a limit on it, is the job's
// memory running out, not a package that cannot hold the entry.
void ThrowIfOutOfMemory(zip_t* handle) {
  if (zip_error_code_zip(zip_get_error(handle)) == ZIP_ER_MEMORY) throw std::bad_alloc();
}

std::string IndexKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = c == '\\' ? '/' : absl::ascii_tolower(c);
  return key;
}

FileStatus CreateFileStatus(std::string_view key, const zip_stat_t& record) {
  FileStatus status;
  status.type = key.ends_with('/') ? FileKind::kDirectory : FileKind::kRegular;
  status.size = static_cast<int64_t>(std::min<zip_uint64_t>(record.size, INT64_MAX));
  status.change_time = status.modification_time = status.access_time = status.creation_time =
      record.mtime * kFileTimePerSecond;
  status.file_id = record.index;
  return status;
}

// Whether nothing is at `path` yet, or a plain file. libzip's own source refuses anything else in
// its own words.
bool IsNewOrRegularFile(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}

// Inflates one entry straight into the blocks of the caller's buffer.
class ZipInputDevice final : public SyncInputDevice {
 public:
  ZipInputDevice(zip_file_t* file, int64_t size) : file_(file), remaining_(size) {}

  ErrorOr<int64_t> Read(Buffer buffer, int64_t count) override {
    if (!file_) return ClosedError();
    if (count <= 0) return EmptyRequestError();
    int64_t total = 0;
    while (total < count && remaining_ > 0 && !damaged_) {
      const int64_t wanted = std::min({count - total, remaining_, kSegmentSize});
      const ByteSink room = buffer.GetByteSinks(wanted).front();
      const zip_int64_t got = zip_fread(file_.get(), room.data, room.size);
      if (got < 0) ThrowIfOutOfMemory();
      const int64_t read = buffer.Commit(got);
      damaged_ = read == 0;
      remaining_ -= read;
      total += read;
    }
    // libzip compares the checksum when a read meets the end. Doing that with the last bytes tells
    // callers who stop there, and catches data that runs on beyond its recorded size.
    if (remaining_ == 0 && !damaged_ && !std::exchange(verified_, true)) {
      char beyond = 0;
      damaged_ = zip_fread(file_.get(), &beyond, 1) != 0;
    }
    if (damaged_) return EntryUnreadableError()->With<int64_t>(total);
    if (total == 0) return EndOfFileError();
    return total;
  }

  ErrorOr<void> Close() override {
    file_.reset();
    return {};
  }

 private:
  // An entry that zlib cannot inflate for want of memory, as under a limit on it, is not damaged:
  // memory ran out, as it does where the job allocates.
  void ThrowIfOutOfMemory() const {
    const zip_error_t* error = zip_file_get_error(file_.get());
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_MEMORY ||
        (code == ZIP_ER_ZLIB && zip_error_code_system(error) == Z_MEM_ERROR)) {
      throw std::bad_alloc();
    }
  }

  std::unique_ptr<zip_file_t, decltype([](zip_file_t* file) { zip_fclose(file); })> file_;
  int64_t remaining_;
  bool verified_ = false;
  bool damaged_ = false;
};

}  // namespace

ErrorOr<std::shared_ptr<Archive>> Archive::OpenFile(const std::string& path, int flags,
                                                    const CloseCallback& on_close) {
  auto archive = std::make_shared<Archive>();
  RETURN_IF_ERROR(archive->Open(flags, on_close, [&](zip_error_t* error) {
    return flags == kZipCreateTruncate && IsNewOrRegularFile(path)
               ? NewArchiveFile(path, error)
               : zip_source_file_create(path.c_str(), 0, -1, error);
  }));
  return archive;
}

ErrorOr<std::shared_ptr<Archive>> Archive::OpenBytes(std::string bytes, int flags,
                                                     const CloseCallback& on_close) {
  auto archive = std::make_shared<Archive>();
  const std::string& kept = archive->borrowed_.emplace_back(std::move(bytes));
  RETURN_IF_ERROR(archive->Open(flags, on_close, [&](zip_error_t* error) {
    return zip_source_buffer_create(kept.data(), kept.size(), 0, error);
  }));
  return archive;
}

ErrorRef Archive::Open(int flags, const CloseCallback& on_close,
                       const std::function<zip_source_t*(zip_error_t*)>& make_source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = make_source(&error);
  if (source != nullptr) handle_ = zip_open_from_source(source, flags, &error);
  if (handle_ == nullptr) {
    ErrorRef failure = LibzipError(&error);
    zip_error_fini(&error);
    zip_source_free(source);
    return failure;
  }
  zip_error_fini(&error);
  on_close_ = on_close;
  AnalyzeZipContents(source);
  return {};
}

void Archive::Close() {
  if (closed()) return;
  zip_t* handle = std::exchange(handle_, nullptr);
  ErrorRef outcome = MakeError(0);
  if (zip_close(handle) != 0) {
    outcome = LibzipError(zip_get_error(handle));
    zip_discard(handle);
  }
  borrowed_.clear();
  deflated_.clear();
  if (on_close_) on_close_(std::move(outcome));
}

int64_t Archive::original_entry_count() const {
  return zip_get_num_entries(handle_, ZIP_FL_UNCHANGED);
}

void Archive::AnalyzeZipContents(zip_source_t* source) {
  const int64_t count = original_entry_count();
  if (count == 0) return;
  index_.reserve(count);
  // The stored names come first; libzip's readings of them only add further names.
  const std::vector<std::string> stored = ReadStoredNames(source);
  if (std::ssize(stored) == count) {
    for (int64_t index = 0; index < count; ++index) {
      const std::string& name = stored[index];
      if (twice_named_.empty() && !name.ends_with('/') && Find(name) != nullptr)
        twice_named_ = name;
      IndexEntry(index, name);
    }
  }
  for (int64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(handle_, index, ZIP_FL_ENC_GUESS);
    if (name == nullptr || *name == '\0') {
      kLogger.W("file with empty path");
    } else if (Find(name) == nullptr) {
      IndexEntry(index, name);
    }
  }
}

bool Archive::IndexEntry(zip_int64_t index, std::string_view name) {
  zip_stat_t record;
  if (index < 0 || name.empty() || zip_stat_index(handle_, index, 0, &record) != 0) return false;
  const auto [entry, is_new] = index_.try_emplace(IndexKey(name));
  const bool is_replaced = entry->second.file_id == record.index;
  if (is_new || is_replaced) entry->second = CreateFileStatus(entry->first, record);
  return true;
}

const FileStatus* Archive::Find(std::string_view name) const {
  const auto entry = index_.find(IndexKey(name));
  return entry == index_.end() ? nullptr : &entry->second;
}

std::vector<std::string> Archive::FileNames() const {
  std::vector<std::string> names;
  if (handle_ == nullptr) return names;
  names.reserve(index_.size());
  for (const auto& [key, entry] : index_) {
    if (entry.type == FileKind::kDirectory) continue;
    const char* name = zip_get_name(handle_, static_cast<zip_uint64_t>(entry.file_id), 0);
    if (name != nullptr) names.emplace_back(name);
  }
  std::ranges::sort(names);
  return names;
}

ErrorOr<Source> Archive::OpenEntry(const FileStatus& entry) {
  zip_stat_t original;
  zip_file_t* file = nullptr;
  if (zip_stat_index(handle_, entry.file_id, ZIP_FL_UNCHANGED, &original) == 0) {
    if (original.size > limits::kMaxZipEntrySize) return EntryTooLargeError();
    file = zip_fopen_index(handle_, entry.file_id, ZIP_FL_UNCHANGED);
  }
  if (file == nullptr) {
    ThrowIfOutOfMemory(handle_);
    return LibzipError(zip_get_error(handle_));
  }
  return Source(std::make_shared<ZipInputDevice>(file, original.size));
}

ErrorRef Archive::AddDirectory(const std::string& name) {
  const zip_int64_t index = zip_dir_add(handle_, name.c_str(), ZIP_FL_ENC_UTF_8);
  return IndexEntry(index, name + '/') ? nullptr : EntryRefusedError();
}

// Raw deflating at kDeflateLevel with the most memory, as libzip deflates an entry.
Deflater::Deflater() : stream_(std::make_unique<z_stream>()) {
  const int status = deflateInit2(stream_.get(), kDeflateLevel, Z_DEFLATED, -MAX_WBITS,
                                  MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
  if (status != Z_OK) Fail(status);
  deflated_.crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
}

bool Deflater::Fail(int status) {
  failed_ = true;
  failure_ = zError(status);
  return false;
}

Deflater::~Deflater() {
  if (stream_ != nullptr) deflateEnd(stream_.get());
}

bool Deflater::Add(std::string_view content) {
  if (failed_ || stream_ == nullptr) return false;
  return Deflate(content, false);
}

std::optional<DeflatedContent> Deflater::Finish() {
  if (failed_ || stream_ == nullptr || !Deflate({}, true)) return std::nullopt;
  deflateEnd(stream_.get());
  stream_.reset();
  deflated_.bytes.shrink_to_fit();
  return std::move(deflated_);
}

bool Deflater::Deflate(std::string_view content, bool last) {
  z_stream& stream = *stream_;
  std::array<char, size_t{1} << 16> chunk;
  // zlib counts in 32 bits: larger content is given in pieces.
  constexpr size_t kPiece = size_t{1} << 30;
  deflated_.size += content.size();
  for (size_t next = 0; next < content.size() || last;) {
    const size_t piece = std::min(content.size() - next, kPiece);
    const auto* data = reinterpret_cast<const Bytef*>(content.data() + next);
    // Of no bytes at all, zlib's checksum would start again.
    if (piece > 0) {
      deflated_.crc = static_cast<uint32_t>(crc32(deflated_.crc, data, static_cast<uInt>(piece)));
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(piece);
    next += piece;
    const int flush = last && next == content.size() ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
      stream.avail_out = static_cast<uInt>(chunk.size());
      status = deflate(&stream, flush);
      if (status == Z_STREAM_ERROR) return Fail(status);
      deflated_.bytes.append(chunk.data(), chunk.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    if (flush == Z_FINISH) return true;
  }
  return true;
}

// A source of deflated bytes that libzip copies as they stand, telling what its own deflating
// would: the size, checksum and time of the content, and the attributes of a deflated entry.
zip_int64_t Archive::ReadDeflated(void* state, void* data, zip_uint64_t length,
                                  zip_source_cmd_t command) {
  Deflated& entry = *static_cast<Deflated*>(state);
  const std::string& bytes = entry.content.bytes;
  switch (command) {
    case ZIP_SOURCE_OPEN:
      entry.offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const zip_uint64_t count = std::min<zip_uint64_t>(length, bytes.size() - entry.offset);
      std::memcpy(data, bytes.data() + entry.offset, count);
      entry.offset += count;
      return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      if (length < sizeof(zip_stat_t)) return -1;
      zip_stat_t& stat = *static_cast<zip_stat_t*>(data);
      zip_stat_init(&stat);
      stat.valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                   ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
      stat.size = entry.content.size;
      stat.comp_size = bytes.size();
      stat.comp_method = ZIP_CM_DEFLATE;
      stat.encryption_method = ZIP_EM_NONE;
      stat.crc = entry.content.crc;
      stat.mtime = entry.mtime;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
      if (length < sizeof(zip_file_attributes_t)) return -1;
      zip_file_attributes_t& attributes = *static_cast<zip_file_attributes_t*>(data);
      zip_file_attributes_init(&attributes);
      attributes.valid =
          ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
      attributes.version_needed = 20;
      // The bits that name a deflating level, none for kDeflateLevel, and the others that
      // libzip lets a source set.
      attributes.general_purpose_bit_flags = 0;
      attributes.general_purpose_bit_mask = 0x0836;
      return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
      return -1;
  }
}

ErrorRef Archive::AddDeflated(const std::string& name, DeflatedContent content) {
  // The time libzip gives an entry of bytes in memory: when they are handed to it.
  Deflated& entry =
      deflated_.emplace_back(Deflated{.content = std::move(content), .mtime = std::time(nullptr)});
  zip_source_t* source = zip_source_function(handle_, &Archive::ReadDeflated, &entry);
  if (source == nullptr || !AddFile(name, source, ZIP_FL_OVERWRITE, ZIP_CM_DEFLATE,
                                    static_cast<zip_uint32_t>(kDeflateLevel))) {
    ThrowIfOutOfMemory(handle_);
    return EntryNotWrittenError("{} cannot be added to the package: {}", name,
                                zip_error_strerror(zip_get_error(handle_)));
  }
  return {};
}

ErrorRef Archive::AddStored(const std::string& name, const Path& local_file) {
  zip_source_t* source = zip_source_file(handle_, local_file.c_str(), 0, 0);
  if (source == nullptr) {
    ThrowIfOutOfMemory(handle_);
    return LocalFileUnusableError();
  }
  if (!AddFile(name, source, 0, ZIP_CM_STORE, 0)) {
    ThrowIfOutOfMemory(handle_);
    return EntryRefusedError();
  }
  return {};
}

bool Archive::AddFile(const std::string& name, zip_source_t* content, zip_flags_t flags,
                      zip_int32_t method, zip_uint32_t level) {
  const zip_int64_t index = zip_file_add(handle_, name.c_str(), content, flags | ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(content);
    return false;
  }
  zip_set_file_compression(handle_, index, method, level);
  return IndexEntry(index, name);
}

}  // namespace brevane::docs::nio::zip
