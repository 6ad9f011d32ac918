// What a document's reference to a picture, an attachment or an embedded file says about it. Such
// an id is an http or https URL, a reference into the source package (docx:word/media/image1.png)
// or a bare unique id. Every function here takes linear time and constant stack.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"

namespace brevane::docs::core {

enum class DocsResourceType : int32_t { kImage = 0, kAudio = 1, kAttachment = 2, kCommon = 3 };

enum class ResourceLocation : int32_t {
  kLocal = 0,    // Known by a unique id alone: the bytes are in the disk cache, or nowhere yet.
  kPackage = 1,  // In the source package, or in a local file.
  kRemote = 2,   // At an http or https URL.
};

// Which service holds the bytes: that of attachments and embedded objects, the default one of
// images, or that of audio recordings.
enum class ServiceType : int32_t { kEmbeddedObject = 0, kDefault = 1, kAudio = 2 };

enum class ResourceChangeType : int32_t { kNone = 0, kInsert = 1, kDelete = 2, kUpdate = 3 };

struct ResourceMeta {
  DocsResourceType type = DocsResourceType::kImage;
  std::string url;  // Where the bytes come from; empty for kLocal.
  std::string id;   // As the document has it.
  ResourceLocation location = ResourceLocation::kLocal;
  std::string ext;  // In lower case, with its dot; may be empty.
  ServiceType service_type = ServiceType::kDefault;
  std::map<std::string, std::string> extras;

  // Two records with the same id are the same key.
  friend bool operator<(const ResourceMeta& a, const ResourceMeta& b) { return a.id < b.id; }
};

// The three forms of an id. The host of a URL must hold a dot.
bool IsHttpUrl(std::string_view text);
bool IsZipUrl(std::string_view text);
bool IsUniqueId(std::string_view text);

// The schemes of package references and of remote URLs, in lower case.
const std::set<std::string_view>& GetZipResourcePrefix();
const std::set<std::string_view>& GetRemoteResourcePrefix();

// Fails with NotSupportedError for an id of none of the three forms.
ErrorOr<ResourceMeta> BuildResourceMeta(std::string_view id, DocsResourceType type,
                                        ServiceType service);

// The extension in lower case with its dot, or empty. For a URL it is that of the path; the
// messenger's image servers name a MIME type in the query instead.
std::string GetResourceExtension(std::string_view id);

// The extension of an embedded object's file by its exact OLE ProgID, or empty.
std::string_view GetFileExtByProgID(std::string_view prog_id);

inline bool NeedsDownload(const ResourceMeta& meta) {
  return meta.location == ResourceLocation::kRemote;
}
inline bool NeedsUpload(const ResourceMeta& meta) { return !NeedsDownload(meta); }

}  // namespace brevane::docs::core
