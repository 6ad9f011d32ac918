/*
 * Names local files under a URL pattern, tests whether a path can be read, and loads resource
 * mappings from a JSON file, noting the files they name as inputs of the job.
 */
#include "converter/base/resource_names.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <utility>

#include "bedrock/nio/path/path.h"
#include "bedrock/text/format.h"
#include "converter/base/file.h"
#include "converter/base/job_outputs.h"

namespace brevane::docs::converter {

std::string BuildLocalUrl(std::string_view pattern, std::string_view local_path) {
  std::string url(pattern);
  // Pattern "img" or "img/" with "/tmp/a.png" gives "img/a.png".
  if (!url.ends_with('/')) url += '/';
  return url + nio::Path(local_path).GetFilename().text();
}

bool IsFileExist(const std::string& path) {
  // access checks with the real user ID, and a directory that can be read passes too.
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

ErrorOr<pb::Data> GetResponseData(const std::string& path) {
  std::string text;
  RETURN_IF_ERROR(ReadOptionText(path, text, pb::kReadJsonFileError));
  ErrorOr<pb::Data> data = ParseOptionFile<pb::Data>(path, text, false, pb::kJsonToPbError);
  // A failed parse returns here, before any file is noted.
  RETURN_IF_ERROR(data);
  // The files that the mappings name are read by an export, or are an earlier import's copies.
  for (const auto* mappings : {&data->imagemappings(), &data->attachmentmappings()}) {
    for (const pb::ResourceMapping& mapping : *mappings) {
      for (const std::string& file : {mapping.from().value(), mapping.to().value()}) {
        NoteForTheJob(file, JobFileRole::kInput, Format("the file {} that res_path maps", file));
      }
    }
  }
  return data;
}

}  // namespace brevane::docs::converter
