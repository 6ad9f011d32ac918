#include "collab/core/common/vml/watermark.h"

#include <string>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::vml {

bool IsWaterMark(const model::CTPictureWml& picture) {
  if (picture.shape().empty()) return false;
  const std::string& id = picture.shape(0).id_same().value();
  return id.find("PowerPlusWaterMarkObject") != std::string::npos ||
         id.find("WordPictureWatermark") != std::string::npos;
}

}  // namespace brevane::docs::core::vml
