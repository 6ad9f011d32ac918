#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/device/device.h"
#include "bedrock/nio/path/path.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/resource/resource_info.h"
#include "collab/core/base/resource/resource_meta.h"
#include "collab/core/common/resource/cache/journal_record.h"

namespace brevane::docs::core::device {
class RegulatedFileSystem;
}

namespace brevane::docs::core::resource {

// The key in ResourceMeta::extras whose value keeps two writers of one resource apart.
inline constexpr char kCacheUniqueId[] = "CacheUniqueId";

// The resources of documents, as files. Thread-safe. A resource without an id is refused with
// InvalidResourceError.
class ResourceCache {
 public:
  virtual ~ResourceCache() = default;

  virtual std::string GetCurrentCachedPath() const = 0;
  virtual void SetFileSystem(std::shared_ptr<device::RegulatedFileSystem> fs) = 0;

  // In bytes. The limit is -1 where no meter sets one, and the cache never enforces it by itself.
  virtual int64_t GetSize() const = 0;
  virtual int64_t GetMaxSize() const = 0;
  virtual bool IsCacheExceeded() const = 0;

  // Reading.

  // Where the file lies or would lie; with a wanted size, the variant of exactly that size.
  virtual ErrorOr<std::string> GetResourceCachePath(
      const ResourceMeta& meta, const DocsMeta& docs,
      const std::optional<ResourceInfo>& info) const = 0;

  // The path of a variant of at least the wanted size, else of the plain file, else
  // ResourceUnavailableError.
  virtual ErrorOr<std::string> GetCachedResource(const ResourceMeta& meta, const DocsMeta& docs,
                                                 const std::optional<ResourceInfo>& info) const = 0;
  virtual bool IsResourceCached(const ResourceMeta& meta, const DocsMeta& docs,
                                const std::optional<ResourceInfo>& info) const = 0;

  // Whether any size variant of the resource is cached.
  virtual bool HasResourceWithInfo(const ResourceMeta& meta, const DocsMeta& docs) const = 0;
  virtual ErrorOr<nio::RandomAccessSource> OpenForRead(const ResourceMeta& meta,
                                                       const DocsMeta& docs) = 0;

  // The size counts files still being written; the list leaves them out.
  virtual std::vector<std::string> ListResources(const DocsMeta& docs, DocsResourceType type) = 0;
  virtual int64_t GetResourcesSize(const DocsMeta& docs, DocsResourceType type) = 0;

  // Writing: OpenForWrite, write and close the sink, then OnResourceWriteFinish.

  // Opens an empty temporary file. AlreadyExistsError if the resource is cached.
  virtual ErrorOr<nio::RandomAccessSink> OpenForWrite(const ResourceMeta& meta,
                                                      const DocsMeta& docs) = 0;

  // After a failed `outcome`, succeeds if the temporary file is gone. After a successful one,
  // succeeds if the cache file exists: of several writers, the first to finish provides it.
  virtual ErrorOr<void> OnResourceWriteFinish(const ErrorOr<void>& outcome,
                                              const ResourceMeta& meta, const DocsMeta& docs) = 0;

  // Counts a finished file, such as one downloaded straight to its cache path.
  virtual ErrorOr<void> OnFileRenameFinish(const ResourceMeta& meta, const DocsMeta& docs,
                                           const nio::Path& cache_path) = 0;

  // Moves the file of a resource that has become known under a new record.
  virtual void UpdateResourceMeta(const ResourceMeta& origin, const ResourceMeta& current,
                                  const DocsMeta& docs) = 0;

  // Whole documents. One that is open, locked or persistent, here or in another process, is
  // protected.

  // Records the operation. kDelete also removes the folder, unless the document is protected.
  virtual void UpdateDocsCache(const DocsMeta& docs, DocsCacheOperation operation) = 0;

  // Removes unprotected documents, the least recently used first, until `target` bytes are left.
  virtual void TrimToSize(int64_t target) = 0;

  // Removes the document unless it is open.
  virtual void RemoveCache(const DocsMeta& docs) = 0;

  // Moves a document's files to the folder of its new id. After a failure they are still in the
  // old.
  virtual ErrorOr<void> MigrateData(const std::string& origin_id, const std::string& new_id) = 0;

  virtual ErrorOr<size_t> CopyResources(const DocsMeta& from, const DocsMeta& to,
                                        bool overwrite) const = 0;

  // Neither removes anything: files leave the cache only with their document.
  virtual void RemoveCache(const ResourceMeta& meta, const DocsMeta& docs) = 0;
  virtual void ClearAll() = 0;
};

}  // namespace brevane::docs::core::resource
