// The JSON payloads of field instructions, as messages of the field schema.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collab/core/doc/field/pb/field.pb.h"

namespace brevane::docs::core::doc::field {

// False when `json` is not the JSON form of the message; an unknown key counts as that.
[[nodiscard]] bool ParseJsonPayload(std::u16string_view json, google::protobuf::Message& message);

// Null when `json` does not parse.
template <typename T>
std::shared_ptr<T> JsonToObject(std::u16string_view json) {
  auto message = std::make_shared<T>();
  return ParseJsonPayload(json, *message) ? message : nullptr;
}

// Compact JSON with the declared field names and without default values; empty on failure.
std::u16string ObjectToJson(const google::protobuf::Message& message);

// Each masks what identifies people, groups, events, files and links.
void ConfusePayload(pb::TesselZuds& store);
void ConfusePayload(pb::AudioExtraData& audio);
void ConfusePayload(pb::MemberContactCard& card);
void ConfusePayload(pb::GroupContactCard& card);
void ConfusePayload(pb::DateReminder& reminder);
void ConfusePayload(pb::PelnikCalender& event);

// The masked form of the JSON of a `T`; empty when `json` does not parse.
template <typename T>
std::u16string ConfuseJson(std::u16string_view json) {
  T message;
  if (!ParseJsonPayload(json, message)) return {};
  ConfusePayload(message);
  return ObjectToJson(message);
}

}  // namespace brevane::docs::core::doc::field
