#include "collab/core/sheet/protoutil/merge_sheet.h"

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/protoutil/merge.h"

namespace brevane::docs::core::sheet::protoutil {

void SheetMerge(google::protobuf::Message* target, const google::protobuf::Message& delta) {
  // Only array operations fail, and replaced lists read none; a failure inside a map entry ends
  // that entry alone and is not reported.
  const ErrorRef error = core::protoutil::Merge(target, delta, {.replace_lists = true});
  CHECK_NOT_FALSE(error.ok(), "a sheet merge read an array operation");
}

}  // namespace brevane::docs::core::sheet::protoutil
