#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bedrock/nio/filesystem/file_system.h"
#include "converter/base/context.h"

namespace brevane::docs::converter {

// What kind of importable file `path` holds: by its content where that is a package, a legacy file
// or HTML; by its extension, lowered, otherwise. An encrypted package counts as the package kind
// of its extension, .doc, .xls and .ppt included. kUnknown when neither tells. A ZIP archive that
// the check opens goes to `package` when one is given.
ImportFileType GetImportFileType(const std::string& path,
                                 std::optional<nio::FileSystem>* package = nullptr);

// What a person calls a file of `type`: "a word document (.docx)", "CSV" and the like.
std::string_view DescribeFileType(ImportFileType type);

}  // namespace brevane::docs::converter
