/*
 * Derives folder and file names for the disk cache by hashing ids, so an id's own characters do
 * not reach the path. Documents and resources share one hash, and the checks at the end recognise
 * its form.
 */
#include "collab/core/common/resource/cache/cache_names.h"

#include <cstddef>
#include <iterator>

#include "bedrock/intrinsic/check.h"
#include "bedrock/text/format.h"
#include "collab/core/base/crypt/digest.h"
#include "collab/core/base/crypt/encoding.h"
#include "collab/core/common/resource/cache/resource_cache.h"

namespace brevane::docs::core::resource {
namespace {

constexpr size_t kHashLength = 40;

std::string HashId(std::string_view id) {
  return crypt::GetRawString(crypt::SHA1(crypt::U8ToUint8Buffer(id)));
}

}  // namespace

std::string GetDocsFolderName(const DocsMeta& docs) {
  // The local id wins over the origin id; with both empty the result is "temp".
  if (!docs.local_id.empty()) {
    kCacheLogger.D("GetDocsFolderName use local id {}", docs.local_id);
    return HashId(docs.local_id);
  }
  if (docs.id.empty()) {
    kCacheLogger.D("GetDocsFolderName the id is empty, just use temp folder");
  } else {
    kCacheLogger.D("GetDocsFolderName use origin id {}", docs.id);
  }
  return GetDocsFolderName(docs.id);
}

std::string GetDocsFolderName(std::string_view id) {
  return id.empty() ? std::string(kAnonymousDocsFolder) : HashId(id);
}

std::string GetResourceNameHash(const ResourceMeta& meta) { return HashId(meta.id); }

std::string_view GetResourceFolder(DocsResourceType type) {
  const auto index = static_cast<size_t>(type);
  // The type indexes the folder table, so a new type needs an entry there.
  CHECK_NOT_FALSE(index < std::size(kResourceFolders));
  return kResourceFolders[index];
}

std::string GetResourceName(const ResourceMeta& meta, const std::optional<ResourceInfo>& info) {
  const std::string hash = GetResourceNameHash(meta);
  // The extension is appended without a separator, so a dot has to come from `ext` itself.
  return (info ? MakeResourceIdWithInfo(hash, *info) : hash) + meta.ext;
}

std::string GetResourceTempName(const ResourceMeta& meta) {
  const std::string name = GetResourceName(meta, std::nullopt);
  const auto writer = meta.extras.find(kCacheUniqueId);
  // Writers with different unique ids get different temporary files for the same resource.
  return writer == meta.extras.end() ? Format("{}.{}", name, kTempExt)
                                     : Format("{}.{}.{}", name, writer->second, kTempExt);
}

bool IsNameHash(std::string_view name) {
  return name.size() == kHashLength &&
         name.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// A shorter name yields a shorter piece, which then fails the length test.
bool StartsWithNameHash(std::string_view name) { return IsNameHash(name.substr(0, kHashLength)); }

}  // namespace brevane::docs::core::resource
