/*
 * Prints a protobuf message as JSON text for the mutation classes.
 */
#include "collab/core/slide/mutation/slide_mutation.h"

#include <google/protobuf/util/json_util.h>

#include "bedrock/intrinsic/out_of_memory_end.h"

namespace brevane::docs::core::slide {

std::string MessageJson(const google::protobuf::Message& message) {
  std::string json;
  const bool printed = EndingJobWhereMemoryRunsOut(
      [&] { return google::protobuf::util::MessageToJsonString(message, &json).ok(); });
  // A failed print may leave partial text behind, so callers get an empty string instead.
  if (!printed) json.clear();
  return json;
}

}  // namespace brevane::docs::core::slide
