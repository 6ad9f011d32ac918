/*
 * Splits an instruction into its keyword and one payload, and rebuilds it around that payload or a
 * masked copy. ConfusedFullText first lets ConfuseObject mask the payload by its kind, and masks
 * it as plain text when that gives nothing or too much. The length recorded in the constructor is
 * both the limit for that choice and the length to which MakeCode fills.
 */
#include "collab/core/doc/field/kinds/messenger.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/base/switch_codecs.h"
#include "collab/core/doc/field/base/words.h"
#include "collab/core/doc/field/payload/json_payload.h"

namespace brevane::docs::core::doc::field {

PelnikFieldCode::PelnikFieldCode(FieldType type, std::u16string_view code,
                                 std::u16string_view result)
    : FieldCode(result), type_(type) {
  const auto parts = StrSplitAtMostTwoSkipEmpty(code);
  // A keyword without a payload gives a single part and leaves payload_ empty, so the field is not
  // valid.
  if (parts.size() != 2 || parts[0] != GetTypeU16String(type)) return;
  payload_ = parts[1];
  code_length_ = code.size();
}

std::u16string PelnikFieldCode::MakeCode(std::u16string_view payload) const {
  return Builder()
      .Append(GetTypeU16String(type_))
      .Append(payload)
      .FillLengthTo(code_length_)
      .U16String();
}

std::string PelnikFieldCode::Code() const { return lexconv::ToU8String(MakeCode(payload_)); }

std::u16string PelnikFieldCode::ConfusedFullText() const {
  // The mask keeps the instruction's length. The JSON is written again, so where it comes out
  // longer than it was read (a control character written as an escape, say), it is masked as a
  // text instead.
  std::u16string code;
  if (const std::u16string object = ConfuseObject(); !object.empty()) code = MakeCode(object);
  // With a recorded length of 40, an instruction rebuilt to 36 units was already filled up to 40
  // by MakeCode, while one of 43 is dropped for the text mask.
  if (code.empty() || code.size() > code_length_) code = MakeCode(MaskText(payload_));
  return MakeFieldCode(code, MaskText(result_text()), /*with_separate=*/true);
}

std::u16string PelnikFieldCode::ConfuseObject() const {
  switch (type_) {
    case FieldType::kMemberContactCard:
      return ConfuseJson<pb::MemberContactCard>(payload_);
    case FieldType::kGroupContactCard:
      return ConfuseJson<pb::GroupContactCard>(payload_);
    case FieldType::kPelnikCalender:
      return ConfuseJson<pb::PelnikCalender>(payload_);
    case FieldType::kDateReminder:
      return ConfuseJson<pb::DateReminder>(payload_);
    default:
      return payload_;
  }
}

std::string PelnikFieldCode::ID() const {
  if (type_ != FieldType::kDateReminder) return {};
  // The payload is parsed anew on each call, as the constructor keeps only its text.
  const auto reminder = JsonToObject<pb::DateReminder>(payload_);
  return reminder ? reminder->id() : std::string();
}

}  // namespace brevane::docs::core::doc::field
