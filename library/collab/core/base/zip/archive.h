#pragma once

#include <zip.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_operation.h"
#include "collab/core/base/zip/zip_file_system.h"

namespace brevane::docs::nio::zip {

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

  int64_t original_entry_count() const;

  // The status of an entry, added ones included, or null.
  const FileStatus* Find(std::string_view name) const;

  // A source of what an entry held at opening.
  ErrorOr<Source> OpenEntry(const FileStatus& entry);

  ErrorRef AddDirectory(const std::string& name);
  // Replaces an entry of the same name.
  ErrorRef AddDeflated(const std::string& name, std::string content);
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
  std::deque<std::string> borrowed_;  // What libzip reads from memory, until it closes.
  std::unordered_map<std::string, FileStatus> index_;
};

}  // namespace brevane::docs::nio::zip
