// The kinds that keep their instruction as it is and interpret none of it.
#pragma once

#include <string>
#include <string_view>

#include "collab/core/doc/field/base/field_code.h"

namespace brevane::docs::core::doc::field {

class VerbatimFieldCode : public FieldCode {
 public:
  VerbatimFieldCode(std::u16string_view code, std::u16string_view result)
      : FieldCode(result), code_(code) {}

  std::string Code() const override;

  // Masks all but the first of several words. A page number has nothing to hide.
  std::u16string ConfusedFullText() const override;

 private:
  std::u16string code_;
};

template <FieldType kType>
class VerbatimFieldCodeOf final : public VerbatimFieldCode {
 public:
  using VerbatimFieldCode::VerbatimFieldCode;

  FieldType Type() const override { return kType; }
};

using UnsupportedFieldCode = VerbatimFieldCodeOf<FieldType::kUnsupported>;
using PageFieldCode = VerbatimFieldCodeOf<FieldType::kPage>;
using TOCFieldCode = VerbatimFieldCodeOf<FieldType::kToc>;
using TCFieldCode = VerbatimFieldCodeOf<FieldType::kTc>;
using PageRefFieldCode = VerbatimFieldCodeOf<FieldType::kPageRef>;

}  // namespace brevane::docs::core::doc::field
