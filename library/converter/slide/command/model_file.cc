/*
 * Reads a model file and rebuilds the presentation from it, refusing a file that parses but holds
 * no usable deck. Errors of the file reader pass through unchanged, while a damaged revision or a
 * deck without masters is reported with the path.
 */
#include "converter/slide/command/model_file.h"

#include "bedrock/error/path_error.h"
#include "converter/base/file.h"
#include "converter/pb/model/model_files.pb.h"
#include "converter/slide/base/doc_utils.h"

namespace brevane::docs::converter::slide::command {

ErrorOr<core::slide::Presentation> ReadPresentationModel(const std::string& path) {
  ErrorOr<pb::SlideFileData> model = ReadPbFromFile<pb::SlideFileData>(path, true);
  RETURN_IF_ERROR(model);
  ErrorOr<core::slide::Presentation> presentation = CmdsToDoc(*model);
  if (presentation.code() < 0) {
    return PathError(presentation.code(), path, "cannot be used",
                     "it is no presentation model, or a damaged one", presentation.error->message);
  }
  // Only negative codes were reworded above; a remaining error keeps its own code and message.
  RETURN_IF_ERROR(presentation);
  // Every deck has a master, and a model of another kind reads as a deck of none.
  if (presentation->page_manager()->slide_master_ids().empty()) {
    return ForeignModelFile(UnreadModelCode(path), path,
                            "no slide master, which every presentation has");
  }
  return presentation;
}

}  // namespace brevane::docs::converter::slide::command
