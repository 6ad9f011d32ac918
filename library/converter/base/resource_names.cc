#include "converter/base/resource_names.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <utility>

#include "bedrock/nio/path/path.h"
#include "converter/base/file.h"

namespace brevane::docs::converter {

std::string BuildLocalUrl(std::string_view pattern, std::string_view local_path) {
  std::string url(pattern);
  if (!url.ends_with('/')) url += '/';
  return url + nio::Path(local_path).GetFilename().text();
}

bool IsFileExist(const std::string& path) {
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

ErrorOr<pb::Data> GetResponseData(const std::string& path) {
  std::string text;
  if (!ReadJsonFromFile(path, text)) return UnusableFile(pb::kReadJsonFileError, path);
  return ParseOptionFile<pb::Data>(path, text, false, pb::kJsonToPbError);
}

}  // namespace brevane::docs::converter
