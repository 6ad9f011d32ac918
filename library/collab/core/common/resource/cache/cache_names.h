// The names in a disk cache: <root>/<document folder>/<type folder>/<resource name>.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/core/base/docs/docs_meta.h"
#include "collab/core/base/resource/resource_info.h"
#include "collab/core/base/resource/resource_meta.h"

namespace brevane::docs::core::resource {

inline constexpr Logger kCacheLogger{"DiskCache"};

// The folder that all documents without an id share.
inline constexpr std::string_view kAnonymousDocsFolder = "temp";

// By DocsResourceType.
inline constexpr std::string_view kResourceFolders[] = {"image", "audio", "attachment", "common"};

inline constexpr std::string_view kTempExt = "tmp";

// The SHA-1 of the id in UTF-16LE, as 40 upper-case digits. A document's local id comes first.
std::string GetDocsFolderName(const DocsMeta& docs);
std::string GetDocsFolderName(std::string_view id);
std::string GetResourceNameHash(const ResourceMeta& meta);

std::string_view GetResourceFolder(DocsResourceType type);

// The hash, the suffix of the wanted size if there is one, and the extension.
std::string GetResourceName(const ResourceMeta& meta, const std::optional<ResourceInfo>& info);

// The name while being written: "<name>.tmp", or "<name>.<CacheUniqueId>.tmp".
std::string GetResourceTempName(const ResourceMeta& meta);

// Whether `name` is such a hash, and whether it begins with one.
bool IsNameHash(std::string_view name);
bool StartsWithNameHash(std::string_view name);

}  // namespace brevane::docs::core::resource
