// Objects of the enterprise messenger: the keyword, then a payload. The payload of a group chat or
// a meeting is opaque; the others are JSON, neither quoted nor escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "collab/core/doc/field/base/field_code.h"

namespace brevane::docs::core::doc::field {

class PelnikFieldCode : public FieldCode {
 public:
  FieldType Type() const override { return type_; }
  std::string Code() const override;
  bool IsValid() const override { return !payload_.empty(); }

  // Keeps the length of the field. A payload that ConfuseObject cannot read, or whose masked JSON
  // is longer than it, is masked whole, as a text.
  std::u16string ConfusedFullText() const override;

  // The payload with its private strings masked; empty when it is not the JSON of its kind. An
  // opaque payload is returned as it is.
  std::u16string ConfuseObject() const;

  // The id of a date reminder; empty for the other kinds and for a payload that does not parse.
  std::string ID() const;

 protected:
  PelnikFieldCode(FieldType type, std::u16string_view code, std::u16string_view result);

 private:
  std::u16string MakeCode(std::u16string_view payload) const;

  FieldType type_;
  std::u16string payload_;
  size_t code_length_ = 0;
};

template <FieldType kType>
class PelnikFieldCodeOf final : public PelnikFieldCode {
 public:
  PelnikFieldCodeOf(std::u16string_view code, std::u16string_view result)
      : PelnikFieldCode(kType, code, result) {}
};

using MemberContactCardFieldCode = PelnikFieldCodeOf<FieldType::kMemberContactCard>;
using GroupContactCardFieldCode = PelnikFieldCodeOf<FieldType::kGroupContactCard>;
using PelnikCalenderFieldCode = PelnikFieldCodeOf<FieldType::kPelnikCalender>;
using DateReminderFieldCode = PelnikFieldCodeOf<FieldType::kDateReminder>;
using PelnikGroupChatFieldCode = PelnikFieldCodeOf<FieldType::kPelnikGroupChat>;
using PelnikMeetingFieldCode = PelnikFieldCodeOf<FieldType::kPelnikMeeting>;

}  // namespace brevane::docs::core::doc::field
