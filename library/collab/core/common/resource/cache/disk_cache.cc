// The disk cache's start and its single resources; disk_cache_documents.cc has whole documents.
#include "collab/core/common/resource/cache/disk_cache.h"

#include <algorithm>
#include <utility>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/local/stop_cleanup.h"
#include "collab/core/common/device/file_system.h"
#include "collab/core/common/resource/cache/cache_names.h"
#include "collab/core/common/resource/resource_errors.h"

namespace brevane::docs::core::resource {
namespace {

using nio::GetLocalFileSystem;

constexpr int64_t kRedundantRecordLimit = 2000;

// A failed check counts as absent.
bool Exists(const nio::Path& path) { return GetLocalFileSystem().FileExists(path).GetOr(false); }

// The finished files below `folder` whose names begin with `prefix`.
std::vector<std::string> ListFiles(const nio::Path& folder, std::string_view prefix) {
  std::vector<std::string> paths;
  const auto walked = GetLocalFileSystem().WalkDirectory(
      folder, [&](nio::VisitStage stage, const nio::VisitEntry& entry) {
        // Skips directories, entries that came with an error, and files ending in ".tmp", which
        // are still being written. The prefix is compared with the file name alone, not with its
        // path.
        if (stage == nio::VisitStage::kVisitFile && entry.type != nio::FileKind::kDirectory &&
            entry.error.ok() && entry.path.GetExtension().text() != kTempExt &&
            entry.path.GetFilename().text().starts_with(prefix)) {
          paths.push_back((folder / entry.path.text()).text());
        }
        return nio::VisitAction::kContinue;
      });
  // A failed walk is only logged; the caller gets the files found before it failed, or an empty
  // list.
  if (!walked.ok()) kCacheLogger.D("ListResources got error {} , path {}", walked, folder.text());
  return paths;
}

}  // namespace

// An empty root means the current directory. The initialisers read members set before them, so
// root_text_, root_ and journal_ must stay declared in this order.
DiskCache::DiskCache(std::string root)
    : root_text_(std::move(root)),
      root_(root_text_.empty() ? nio::posix::kDot : root_text_),
      journal_(root_, kRedundantRecordLimit),
      metered_fs_(device::GetGlobalRegulatedFileSystem()) {}

// Starts the journal on first use and returns it. The flag is set and the start-up work done under
// one lock, so a second thread waits and then gets a journal that already holds the deferred
// opens. Code that touches the journal must come through here rather than use journal_ directly.
DiskCacheJournal& DiskCache::Journal() const {
  const std::lock_guard lock(start_mutex_);
  if (!std::exchange(started_, true)) {
    journal_.Init();
    // Replays the documents opened before the start, in the order they were opened. The exchange
    // also empties the list. A failed record is ignored.
    for (const DocsMeta& docs : std::exchange(opened_before_start_, {})) {
      ForgetCopiesOfLocalFile(journal_, docs);
      static_cast<void>(journal_.Record({GetDocsFolderName(docs), DocsCacheOperation::kOpen}));
    }
  }
  return journal_;
}

// Keeps opens and closes in memory while the journal has not started, so that they alone do not
// start it. True means the operation is dealt with; false means it was not deferred, either
// because the journal runs or because it is another kind of operation.
bool DiskCache::Defer(const DocsMeta& docs, DocsCacheOperation operation) {
  const std::lock_guard lock(start_mutex_);
  if (started_) return false;
  if (operation == DocsCacheOperation::kOpen) {
    opened_before_start_.push_back(docs);
    return true;
  }
  if (operation != DocsCacheOperation::kClose) return false;
  const auto opened = std::ranges::find(opened_before_start_, docs);
  // Cancels one matching open: after open, open, close of the same document one open is left to
  // replay. A close without a match is dropped and still returns true.
  if (opened != opened_before_start_.end()) opened_before_start_.erase(opened);
  return true;
}

void DiskCache::SetFileSystem(std::shared_ptr<device::RegulatedFileSystem> fs) {
  const std::lock_guard lock(fs_mutex_);
  metered_fs_ = std::move(fs);
}

// Returns a shared pointer by value, so a call in progress keeps its file system alive even if
// SetFileSystem replaces it meanwhile.
std::shared_ptr<device::RegulatedFileSystem> DiskCache::MeteredFileSystem() const {
  const std::lock_guard lock(fs_mutex_);
  return metered_fs_;
}

int64_t DiskCache::GetSize() const {
  const int64_t usage = MeteredFileSystem()->GetCurrentUsage(root_);
  // A negative usage means that the file system has no figure, and the journal's size is used
  // instead. Zero is a valid figure and is returned as it is.
  return usage >= 0 ? usage : Journal().GetSize();
}

int64_t DiskCache::GetMaxSize() const { return MeteredFileSystem()->GetUsageRestriction(root_); }

ErrorOr<CacheEntry> DiskCache::QueryCacheEntry(const DocsMeta& docs) const {
  return Journal().QueryCacheEntry(GetDocsFolderName(docs));
}

nio::Path DiskCache::GetDocsPath(const DocsMeta& docs) const {
  return root_ / GetDocsFolderName(docs);
}

// The folder name prefers the local id, so the path changes as soon as a document has one.
// MigrateData therefore gets both ids before the path is built; its failure is ignored.
nio::Path DiskCache::GetResourceTypePath(const DocsMeta& docs, DocsResourceType type) {
  // The document may just have received its local id.
  static_cast<void>(MigrateData(docs.id, docs.local_id));
  return GetDocsPath(docs) / GetResourceFolder(type);
}

ErrorOr<nio::Path> DiskCache::GetResourcePath(const ResourceMeta& meta, const DocsMeta& docs,
                                              std::string_view name) const {
  // The name holds the caller's extension, which must not lead out of the folder.
  if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    // The explicit length of 2 keeps the NUL character in the search set, which would otherwise
    // end the literal. An extension of "/../x" makes the name "<hash>/../x", and its slash is
    // refused here.
    return InvalidResourceError();
  }
  return GetDocsPath(docs) / GetResourceFolder(meta.type) / name;
}

ErrorOr<std::string> DiskCache::GetResourceCachePath(
    const ResourceMeta& meta, const DocsMeta& docs, const std::optional<ResourceInfo>& info) const {
  // The hash of an empty id is a valid name, so without this check all resources without an id
  // would share one file.
  if (meta.id.empty()) {
    kCacheLogger.W("GetResourceCachePath the resource id is empty");
    return InvalidResourceError();
  }
  ASSIGN_OR_RETURN(const nio::Path path, GetResourcePath(meta, docs, GetResourceName(meta, info)));
  return path.text();
}

ErrorOr<nio::Path> DiskCache::GetResourceTempPath(const ResourceMeta& meta,
                                                  const DocsMeta& docs) const {
  if (meta.id.empty()) {
    kCacheLogger.W("GetResourceTempPath the resource id is empty");
    return InvalidResourceError();
  }
  // The temporary file lies in the same folder as the finished one, so finishing a write is a
  // rename within that folder.
  return GetResourcePath(meta, docs, GetResourceTempName(meta));
}

// Finds the finished file for a resource, preferring a variant that suits the wanted size. Without
// a suitable variant it falls back to the file without a size suffix, and it fails if that does
// not exist either.
ErrorOr<std::string> DiskCache::GetCachedResource(const ResourceMeta& meta, const DocsMeta& docs,
                                                  const std::optional<ResourceInfo>& info) const {
  ASSIGN_OR_RETURN(std::string path, GetResourceCachePath(meta, docs, std::nullopt));
  Journal();  // other processes must know that the document is open before its files are relied on
  if (info) {
    // The hash is a prefix of every name of the resource, so the list holds its size variants as
    // well as the plain file, but no unfinished ones.
    const auto variants = ListFiles(nio::Path(path).GetParent(), GetResourceNameHash(meta));
    if (std::string variant = FindResourceCacheWithInfo(*info, variants); !variant.empty()) {
      path = std::move(variant);
    }
  }
  // The check covers both cases; a variant may have been deleted since it was listed.
  if (!Exists(nio::Path(path))) return ResourceUnavailableError();
  return path;
}

bool DiskCache::IsResourceCached(const ResourceMeta& meta, const DocsMeta& docs,
                                 const std::optional<ResourceInfo>& info) const {
  return GetCachedResource(meta, docs, info).ok();
}

bool DiskCache::HasResourceWithInfo(const ResourceMeta& meta, const DocsMeta& docs) const {
  const nio::Path folder = GetDocsPath(docs) / GetResourceFolder(meta.type);
  return std::ranges::any_of(ListFiles(folder, GetResourceNameHash(meta)), [](const auto& path) {
    // A plain "<hash><ext>" has no size suffix, so a resource cached only under that name gives
    // false.
    return !GetImageInfoSuffix(nio::Path(path).GetFilename().text()).empty();
  });
}

ErrorOr<nio::RandomAccessSource> DiskCache::OpenForRead(const ResourceMeta& meta,
                                                        const DocsMeta& docs) {
  ASSIGN_OR_RETURN(const std::string path, GetResourceCachePath(meta, docs, std::nullopt));
  // Checked ahead of opening so that a missing file is reported as NotFoundError. The path is that
  // of the finished file, never a temporary one.
  if (!Exists(nio::Path(path))) {
    kCacheLogger.E("OpenForRead path not exist, id {}, path {}", meta.id, path);
    return NotFoundError();
  }
  auto source = GetLocalFileSystem().OpenReadRandomly(nio::Path(path));
  kCacheLogger.I("OpenForRead, open temp path {}, ret {}", path, source.code());
  return source;
}

std::vector<std::string> DiskCache::ListResources(const DocsMeta& docs, DocsResourceType type) {
  // The empty prefix matches every name; unfinished files are still left out.
  return ListFiles(GetResourceTypePath(docs, type), "");
}

int64_t DiskCache::GetResourcesSize(const DocsMeta& docs, DocsResourceType type) {
  const nio::Path folder = GetResourceTypePath(docs, type);
  int64_t total = 0;
  if (const auto walked = device::AddDirectorySize(folder, total); !walked.ok()) {
    kCacheLogger.D("GetResourcesSize got error {} , path {}", walked, folder.text());
  }
  // After a failed walk this is the sum reached so far, possibly 0, so callers cannot tell a
  // failure from an empty folder.
  return total;
}

// Opens the temporary file of a resource for writing. The caller must pass the outcome to
// OnResourceWriteFinish, with the same meta and document, since that rebuilds both paths from them
// to rename or delete the file.
ErrorOr<nio::RandomAccessSink> DiskCache::OpenForWrite(const ResourceMeta& meta,
                                                       const DocsMeta& docs) {
  const ErrorOr<nio::Path> temp = GetResourceTempPath(meta, docs);
  const ErrorOr<std::string> target = GetResourceCachePath(meta, docs, std::nullopt);
  if (!temp.ok() || !target.ok()) {
    kCacheLogger.E("OpenForWrite path not ok, id {}", meta.id);
    return temp.ok() ? target.error : temp.error;
  }
  Journal();  // it measures the folder as it starts, which must not count this file a second time
  // A finished file is not written again; the caller gets AlreadyExistsError before anything is
  // created.
  if (Exists(nio::Path(*target))) {
    kCacheLogger.E("OpenForWrite path already exist, id {}", meta.id);
    return AlreadyExistsError();
  }
  const nio::Path folder = temp->GetParent();
  ErrorOr<size_t> made = 0;
  nio::MakeUnlessStopped([&] {
    made = GetLocalFileSystem().NewDirectory(folder, {nio::RecursiveOption::kRecursive});
  });
  // Creation may fail because another writer made the folder first, so only a folder that is
  // really missing is logged. Even then the method goes on, and the result of opening the file
  // tells the caller.
  if (!made.ok() && !Exists(folder)) {
    kCacheLogger.W("OpenForWrite create directory failed, id {}, err {}, msg {}", meta.id,
                   made.code(), made.error->message);
  }
  // Truncation discards what an interrupted write left under the same temporary name.
  auto sink = MeteredFileSystem()->GetRegulatedRandomAccessSink(
      *temp, {.write_mode = nio::WriteMode::kTruncate});
  kCacheLogger.I("OpenForWrite, open temp path {}, ret {}", temp->text(), sink.code());
  return sink;
}

ErrorOr<void> DiskCache::RemoveTempFile(const nio::Path& path) const {
  const auto removed = MeteredFileSystem()->Remove(path, {});
  // What counts is that the file is gone: a failed removal is an error only if the file still
  // exists, so a write that never created its file cleans up successfully.
  if (removed.ok() || !Exists(path)) return {};
  kCacheLogger.E("OnResourceWriteFinish, remove path failed: path {}, err{}", path.text(),
                 removed.code());
  return RemoveTempFileError();
}

// Ends a write begun with OpenForWrite. A successful outcome renames the temporary file to its
// final name and reports its size to the journal; a failed one deletes it.
ErrorOr<void> DiskCache::OnResourceWriteFinish(const ErrorOr<void>& outcome,
                                               const ResourceMeta& meta, const DocsMeta& docs) {
  const ErrorOr<nio::Path> temp = GetResourceTempPath(meta, docs);
  if (!temp.ok()) {
    kCacheLogger.E("OnResourceWriteFinish, temp path not found: url {}, err {}", meta.url,
                   temp.code());
    return temp.error;
  }
  kCacheLogger.D("OnResourceWriteFinish, open temp path {}", temp->text());
  // The result is that of the cleanup, not of the write: a failed write whose file was deleted
  // returns success.
  if (!outcome.ok()) return RemoveTempFile(*temp);

  const ErrorOr<std::string> target_text = GetResourceCachePath(meta, docs, std::nullopt);
  if (!target_text.ok()) {
    kCacheLogger.E("OnResourceWriteFinish, cache path not found: url {}, err {}", meta.url,
                   target_text.code());
    return target_text.error;
  }
  const nio::Path target(*target_text);
  // No replace option is passed here, unlike in UpdateResourceMeta.
  const auto moved = GetLocalFileSystem().Move(*temp, target);
  if (moved.ok()) return OnFileRenameFinish(meta, docs, target);

  // The temporary file is dropped whatever the reason for the failure. If a regular file then
  // stands at the target, the resource is cached and the call succeeds, without UpdateSize,
  // because this writer added no file.
  static_cast<void>(RemoveTempFile(*temp));
  const auto status = GetLocalFileSystem().GetFileStatus(target);
  if (status.ok() && status->type == nio::FileKind::kRegular) return {};  // another writer's
  kCacheLogger.E(
      "OnResourceWriteFinish, rename path failed: temp_path {}, real_path {}, err {}, msg {}",
      temp->text(), target.text(), moved.code(), moved.error->message);
  // The caller gets the error of the rename, even if the cleanup failed too.
  return moved.error;
}

ErrorOr<void> DiskCache::OnFileRenameFinish(const ResourceMeta& meta, const DocsMeta& docs,
                                            const nio::Path& cache_path) {
  // Measured at the final path, so this must run after the rename.
  const int64_t size = device::GetPathSize(cache_path);
  kCacheLogger.I("OnResourceWriteFinish, cache path {}, id {}, file_zie {}, url {}",
                 cache_path.text(), meta.id, size, meta.url);
  Journal().UpdateSize(GetDocsFolderName(docs), size);
  return {};
}

// Gives a cached file its new name when the id, type or extension of a resource changes. It tries
// a move first and falls back to copying and deleting. Nothing is returned; failures show only in
// the log.
void DiskCache::UpdateResourceMeta(const ResourceMeta& origin, const ResourceMeta& current,
                                   const DocsMeta& docs) {
  const ErrorOr<std::string> from = GetResourceCachePath(origin, docs, std::nullopt);
  const ErrorOr<std::string> to = GetResourceCachePath(current, docs, std::nullopt);
  // Equal paths, as when only the url differs, must stop here: the fallback below ends by deleting
  // the origin, which would then be the only file.
  if (!from.ok() || !to.ok() || *from == *to) return;

  constexpr auto kReplace = nio::ExistOption::kReplaceIfExists;
  const nio::FileSystem fs = GetLocalFileSystem();
  const auto moved = fs.Move(nio::Path(*from), nio::Path(*to), {kReplace});
  kCacheLogger.I("UpdateResourceMeta, move path : origin_path {}, current_path {}, code {}, msg {}",
                 *from, *to, moved.code(), moved.error->message);
  if (moved.ok()) return;

  const auto copied =
      fs.Copy(nio::Path(*from), nio::Path(*to), nio::CopyOptions{.exist_option = kReplace});
  kCacheLogger.I("UpdateResourceMeta, copy path: origin_path {}, current_path {}, err {}, msg {}",
                 *from, *to, copied.code(), copied.error->message);
  // The origin is deleted only after a complete copy, so a failure up to here leaves it in place.
  if (!copied.ok()) return;

  // If this fails, the resource stays on disk under both names.
  const auto removed = fs.Remove(nio::Path(*from));
  kCacheLogger.I(
      "UpdateResourceMeta, delete origin path: origin_path {}, current_path {}, err {}, msg {}",
      *from, *to, removed.code(), removed.error->message);
}

}  // namespace brevane::docs::core::resource
