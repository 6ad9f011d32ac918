#pragma once

#include <string>

#include "converter/base/context.h"

namespace brevane::docs::converter {

// What kind of importable file `path` holds: by its content where that is a package, a legacy file
// or HTML; by its extension, lowered, otherwise. An encrypted package counts as the package kind
// of its extension, .doc, .xls and .ppt included. kUnknown when neither tells.
ImportFileType GetImportFileType(const std::string& path);

}  // namespace brevane::docs::converter
