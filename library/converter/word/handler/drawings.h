// The export filters that turn objects the exporter cannot write into inline pictures.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// Before an export with an object-mapping file at `obj_path`: each add-on object field whose id the
// file lists becomes an inline picture of the listed URL and size (in centimetres). 1001
// "ParseObjectMapping fail" when the file cannot be read, is not an ObjectMapping or lists nothing.
class TesselHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

// Turns each VML picture of one shape with one image into an inline picture of its size and image,
// and removes the other VML pictures. 1071 without a document.
class VmlPictHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;

  // Width and height in EMU from a style of exactly "width:…;height:…" (in either order, with any
  // fixed unit); 0 for what it does not give.
  static std::pair<int32_t, int32_t> ConvertVmlPictStyle(const std::string& style);
  static int32_t PtToEmu(const std::string& text);
};

}  // namespace brevane::docs::converter::word::handler
