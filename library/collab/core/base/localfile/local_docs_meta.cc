/*
 * Derives a local file's identity from its path and file status alone, without reading its
 * content, so a changed time or size gives a new id.
 */
#include "collab/core/base/localfile/local_docs_meta.h"

#include <string>

#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"
#include "collab/core/base/crypt/digest.h"

namespace brevane::docs::core {

DocsMeta BuildLocalDocsMeta(std::string_view path, DocsType type) {
  const ErrorOr<nio::FileStatus> status = nio::GetLocalFileSystem().GetFileStatus(nio::Path(path));
  // Only the hash ignores ASCII case; the status above is read with the path as given.
  const std::string hash =
      crypt::GetRawString(crypt::SHA1(crypt::U8ToUint8Buffer(ToLowerAscii(path))));
  const std::string id =
      Format("localfile_{}_{}_{}", hash, status.ok() ? status->modification_time : 0,
             status.ok() ? status->size : 0);
  return {.id = id, .local_id = id, .docs_type = type, .is_local_file = true};
}

}  // namespace brevane::docs::core
