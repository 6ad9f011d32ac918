#pragma once

#include <zip.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "collab/core/base/zip/zip_file_system.h"

struct z_stream_s;

namespace brevane::docs::nio::zip {

// The zlib level that entries are deflated at. Level 6, zlib's default, follows chains of earlier
// matches four times as long: on the rows of a long sheet, which repeat each other, it took twice
// the processor time of level 5 for entries 2% smaller (1% over the workbooks of the corpus).
inline constexpr int kDeflateLevel = 5;

// An entry's content deflated as the archive deflates it, with what its entry records of it.
struct DeflatedContent {
  std::string bytes;
  uint64_t size = 0;  // of the content
  uint32_t crc = 0;   // of the content
};

// Deflates an entry's content as it comes, piece by piece, into the bytes that deflating it whole
// gives: an entry being written holds its deflated bytes only.
class Deflater {
 public:
  Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater();

  // False once deflating has failed.
  bool Add(std::string_view content);
  // The content given so far; nothing once deflating has failed. Afterwards nothing may be added.
  std::optional<DeflatedContent> Finish();
  // Why deflating failed, in zlib's words ("insufficient memory" where memory ran out, as under a
  // limit on it); empty while it has not.
  std::string_view failure() const { return failure_; }

 private:
  bool Deflate(std::string_view content, bool last);
  // Fails the deflating with zlib's `status`.
  bool Fail(int status);

  std::unique_ptr<z_stream_s> stream_;
  DeflatedContent deflated_;
  bool failed_ = false;
  std::string_view failure_;
};

// A libzip handle, the bytes it borrows, and an index of its entries: libzip itself can ignore case
// only by comparing every name. Names are those of entries, without a leading "/".
class Archive {
 public:
  static ErrorOr<std::shared_ptr<Archive>> OpenFile(const std::string& path, int flags,
                                                    const CloseCallback& on_close);
  static ErrorOr<std::shared_ptr<Archive>> OpenBytes(std::string bytes, int flags,
                                                     const CloseCallback& on_close);

  Archive() = default;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  ~Archive() { Close(); }

  // Writes the changes and tells the callback. Afterwards only Find may be used.
  void Close();
  bool closed() const { return handle_ == nullptr; }
  // The name of the first file stored under a name that an earlier file has, as looked up
  // (whatever its case), or empty: the index gives the earlier one.
  const std::string& twice_named() const { return twice_named_; }

  int64_t original_entry_count() const;

  // The status of an entry, added ones included, or null.
  const FileStatus* Find(std::string_view name) const;
  // The names of the files, not the directories, as the archive spells them, sorted; none once
  // closed.
  std::vector<std::string> FileNames() const;

  // A source of what an entry held at opening.
  ErrorOr<Source> OpenEntry(const FileStatus& entry);

  ErrorRef AddDirectory(const std::string& name);
  // Replaces an entry of the same name; only the deflated bytes are held until the archive closes.
  ErrorRef AddDeflated(const std::string& name, DeflatedContent content);
  ErrorRef AddStored(const std::string& name, const Path& local_file);

 private:
  ErrorRef Open(int flags, const CloseCallback& on_close,
                const std::function<zip_source_t*(zip_error_t*)>& make_source);
  void AnalyzeZipContents(zip_source_t* source);
  // Makes an entry known by `name`, unless another has it. False if libzip has no such entry.
  bool IndexEntry(zip_int64_t index, std::string_view name);
  bool AddFile(const std::string& name, zip_source_t* content, zip_flags_t flags,
               zip_int32_t method, zip_uint32_t level);

  zip_t* handle_ = nullptr;
  CloseCallback on_close_;
  // What libzip reads from memory, until it closes.
  struct Deflated {
    DeflatedContent content;
    time_t mtime = 0;
    zip_uint64_t offset = 0;  // of the next read
  };
  static zip_int64_t ReadDeflated(void* state, void* data, zip_uint64_t length,
                                  zip_source_cmd_t command);
  std::deque<std::string> borrowed_;
  std::deque<Deflated> deflated_;
  std::unordered_map<std::string, FileStatus> index_;
  std::string twice_named_;
};

}  // namespace brevane::docs::nio::zip
