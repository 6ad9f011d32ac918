/*
 * Turns JSON payloads into protobuf messages and back, with the masking in between. ConfuseJson in
 * the header drives the round trip: ParseJsonPayload fills the message, the ConfusePayload
 * overload for its type masks it in place, and ObjectToJson writes it out. Texts and links are
 * masked by separate helpers, so that a link can become a sample link.
 */
#include "collab/core/doc/field/payload/json_payload.h"

#include <google/protobuf/util/json_util.h>

#include <initializer_list>

#include "bedrock/intrinsic/out_of_memory_end.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/masking/string_confuser.h"
#include "collab/core/doc/masking/url_confuser.h"

namespace brevane::docs::core::doc::field {
namespace {

// The pointers come from the mutable accessors of a message, so assigning through them changes the
// message itself.
void MaskTexts(std::initializer_list<std::string*> texts) {
  for (std::string* text : texts) *text = GetStringConfuser()->ConfuseNormalString(*text);
}

// Keeping the length stops a long sample link from stretching the JSON, which PelnikFieldCode
// would answer by masking the whole payload as text.
void MaskLinks(std::initializer_list<std::string*> links) {
  for (std::string* link : links) *link = ConfuseUrl(*link, /*keep_length=*/true);
}

}  // namespace

bool ParseJsonPayload(std::u16string_view json, google::protobuf::Message& message) {
  const std::string text = lexconv::ToU8String(json);
  return EndingJobWhereMemoryRunsOut(
      [&] { return google::protobuf::util::JsonStringToMessage(text, &message).ok(); });
}

std::u16string ObjectToJson(const google::protobuf::Message& message) {
  google::protobuf::util::JsonPrintOptions options;
  // Without this option protobuf would write schedule_id as scheduleId.
  options.preserve_proto_field_names = true;
  std::string json;
  const bool printed = EndingJobWhereMemoryRunsOut(
      [&] { return google::protobuf::util::MessageToJsonString(message, &json, options).ok(); });
  if (!printed) return {};
  return lexconv::ToU16String(json);
}

void ConfusePayload(pb::TesselZuds& store) {
  MaskTexts({store.mutable_id(), store.mutable_padid()});
}

void ConfusePayload(pb::AudioExtraData& audio) {
  MaskTexts({audio.mutable_fileid(), audio.mutable_objkey()});
}

void ConfusePayload(pb::MemberContactCard& card) {
  MaskTexts({card.mutable_name(), card.mutable_position(), card.mutable_profile_code()});
  MaskLinks({card.mutable_iconurl(), card.mutable_qrcodeurl()});
}

void ConfusePayload(pb::GroupContactCard& card) {
  MaskTexts({card.mutable_vcode(), card.mutable_name()});
  MaskLinks({card.mutable_iconurl(), card.mutable_qrcodeurl(), card.mutable_joinurl()});
}

void ConfusePayload(pb::DateReminder& reminder) {
  MaskTexts({reminder.mutable_id()});
  // A cleared timestamp is left out of the printed JSON, so a masked reminder can come out shorter
  // than it was read.
  reminder.clear_timestamp();
  reminder.clear_utimestamp();
}

void ConfusePayload(pb::PelnikCalender& event) {
  MaskTexts({event.mutable_schedule_id(), event.mutable_sharekey(), event.mutable_subject(),
             event.mutable_content(), event.mutable_place(), event.mutable_create_name(),
             event.mutable_repeat(), event.mutable_id(), event.mutable_create_user_avatar(),
             event.mutable_create_id(), event.mutable_meeting_room()});
  // The loop takes references, since masking a copy would leave the event's own attendees as they
  // were.
  for (pb::PelnikCalenderAttend& attendee : *event.mutable_attend_list()) {
    MaskTexts({attendee.mutable_avatar(), attendee.mutable_username()});
  }
}

}  // namespace brevane::docs::core::doc::field
