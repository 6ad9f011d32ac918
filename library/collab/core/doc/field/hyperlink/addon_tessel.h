// An object that an add-on draws, such as a mind map. Its "store" identifies it there.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"
#include "collab/core/doc/field/pb/field.pb.h"

namespace brevane::docs::core::doc::field {

class AddonTesselFieldCode final : public HyperlinkFieldCode {
 public:
  AddonTesselFieldCode(const HyperlinkWords& code, std::u16string_view result);
  AddonTesselFieldCode(std::u16string_view code, std::u16string_view result)
      : AddonTesselFieldCode(HyperlinkWords(code), result) {}

  std::string Result() const override { return FieldCode::Result(); }

  // Null when the field has no readable store. Parsed by each call.
  std::shared_ptr<const pb::TesselZuds> store() const;

  // Masks every link but those to the add-on services themselves.
  static std::u16string ConfuseUrl(std::u16string_view link);
};

// A store travels as percent-encoded JSON. Reading gives null on failure, writing the empty text.
std::shared_ptr<pb::TesselZuds> StringToTesselZuds(std::u16string_view argument);
std::u16string TesselZudsToString(const pb::TesselZuds& store);

// The argument for `store` with its ids masked.
std::u16string ConfusedTesselZuds(pb::TesselZuds store);

}  // namespace brevane::docs::core::doc::field
