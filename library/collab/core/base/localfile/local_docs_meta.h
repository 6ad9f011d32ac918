#pragma once

#include <string_view>

#include "collab/core/base/docs/docs_meta.h"

namespace brevane::docs::core {

// The identity of the local file at `path`. Both ids are "localfile_HASH_TIME_SIZE": the SHA-1 of
// the path in lower case, the modification time in nanoseconds and the size in bytes. A missing or
// unreadable file gets an identity too.
DocsMeta BuildLocalDocsMeta(std::string_view path, DocsType type);

}  // namespace brevane::docs::core
