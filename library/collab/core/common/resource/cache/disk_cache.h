#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/common/resource/cache/journal.h"
#include "collab/core/common/resource/cache/resource_cache.h"

namespace brevane::docs::core::resource {

// The cache in a local folder, which it may share with other processes and with unrelated files.
// It starts, and first touches the folder, when a file or the journal is needed: a document that is
// only opened and closed leaves no trace.
class DiskCache : public ResourceCache {
 public:
  explicit DiskCache(std::string root);

  // Starts now rather than at first use.
  void Init() { Journal(); }

  nio::Path GetDocsPath(const DocsMeta& docs) const;
  ErrorOr<CacheEntry> QueryCacheEntry(const DocsMeta& docs) const;

  std::string GetCurrentCachedPath() const override { return root_text_; }
  void SetFileSystem(std::shared_ptr<device::RegulatedFileSystem> fs) override;
  int64_t GetSize() const override;
  int64_t GetMaxSize() const override;
  bool IsCacheExceeded() const override { return false; }

  ErrorOr<std::string> GetResourceCachePath(const ResourceMeta& meta, const DocsMeta& docs,
                                            const std::optional<ResourceInfo>& info) const override;
  ErrorOr<std::string> GetCachedResource(const ResourceMeta& meta, const DocsMeta& docs,
                                         const std::optional<ResourceInfo>& info) const override;
  bool IsResourceCached(const ResourceMeta& meta, const DocsMeta& docs,
                        const std::optional<ResourceInfo>& info) const override;
  bool HasResourceWithInfo(const ResourceMeta& meta, const DocsMeta& docs) const override;
  ErrorOr<nio::RandomAccessSource> OpenForRead(const ResourceMeta& meta,
                                               const DocsMeta& docs) override;
  std::vector<std::string> ListResources(const DocsMeta& docs, DocsResourceType type) override;
  int64_t GetResourcesSize(const DocsMeta& docs, DocsResourceType type) override;

  ErrorOr<nio::RandomAccessSink> OpenForWrite(const ResourceMeta& meta,
                                              const DocsMeta& docs) override;
  ErrorOr<void> OnResourceWriteFinish(const ErrorOr<void>& outcome, const ResourceMeta& meta,
                                      const DocsMeta& docs) override;
  ErrorOr<void> OnFileRenameFinish(const ResourceMeta& meta, const DocsMeta& docs,
                                   const nio::Path& cache_path) override;
  void UpdateResourceMeta(const ResourceMeta& origin, const ResourceMeta& current,
                          const DocsMeta& docs) override;

  void UpdateDocsCache(const DocsMeta& docs, DocsCacheOperation operation) override;
  void TrimToSize(int64_t target) override;
  void RemoveCache(const DocsMeta& docs) override;
  ErrorOr<void> MigrateData(const std::string& origin_id, const std::string& new_id) override;
  ErrorOr<size_t> CopyResources(const DocsMeta& from, const DocsMeta& to,
                                bool overwrite) const override;
  void RemoveCache(const ResourceMeta&, const DocsMeta&) override {}
  void ClearAll() override {}

 private:
  // Starts the cache if need be.
  DiskCacheJournal& Journal() const;

  // Keeps an open or a close in memory and returns true, if the cache has not started.
  bool Defer(const DocsMeta& docs, DocsCacheOperation operation);

  std::shared_ptr<device::RegulatedFileSystem> MeteredFileSystem() const;
  nio::Path GetResourceTypePath(const DocsMeta& docs, DocsResourceType type);
  ErrorOr<nio::Path> GetResourcePath(const ResourceMeta& meta, const DocsMeta& docs,
                                     std::string_view name) const;
  ErrorOr<nio::Path> GetResourceTempPath(const ResourceMeta& meta, const DocsMeta& docs) const;
  ErrorOr<void> RemoveTempFile(const nio::Path& path) const;
  void DeleteDocs(const DocsMeta& docs);
  // Drops the copies of a local file's document unless it is in use.
  void ForgetCopiesOfLocalFile(DiskCacheJournal& journal, const DocsMeta& docs) const;
  ErrorOr<void> RemoveDocsFolder(const device::RegulatedFileSystem& fs,
                                 const std::string& key) const;

  const std::string root_text_;
  const nio::Path root_;

  mutable std::mutex start_mutex_;
  mutable bool started_ = false;
  mutable std::vector<DocsMeta> opened_before_start_;
  mutable DiskCacheJournal journal_;

  mutable std::mutex fs_mutex_;
  std::shared_ptr<device::RegulatedFileSystem> metered_fs_;

  std::mutex migration_mutex_;
};

}  // namespace brevane::docs::core::resource
