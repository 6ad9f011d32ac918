#pragma once

#include <memory>

#include "bedrock/error/error.h"
#include "converter/base/convert.h"

namespace brevane::docs::converter::sheet::command {

// The streamed import (command 1 with `async_switch` 1): reads `src_path` in slices of rows and
// lets every committed batch leave at once as a frame, through the event handler that the job's
// dispatch installed in the importer state. Writes no model file and runs no filter: the
// importing user and the resources' local URLs reach the import through two collectors (kinds 6
// and 5), added unless the job has them. Needs `src_path`, `dst_path` and both URL patterns. A
// copy of a resource that cannot be written fails the job with 1070, naming the folder, once the
// frames of the import are out.
class AsyncSheetImportConverter final : public DocConverter {
 public:
  ErrorRef Execute(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
  ErrorRef CheckOpts(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::sheet::command
