#include "collab/core/slide/mutation/slide_mutation.h"

#include <google/protobuf/util/json_util.h>

namespace brevane::docs::core::slide {

std::string MessageJson(const google::protobuf::Message& message) {
  std::string json;
  if (!google::protobuf::util::MessageToJsonString(message, &json).ok()) json.clear();
  return json;
}

}  // namespace brevane::docs::core::slide
