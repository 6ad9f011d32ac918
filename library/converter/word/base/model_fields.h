// The fields of a model file as they are coded, which its reader and its writer share.
#pragma once

#include <google/protobuf/wire_format_lite.h>

#include <cstdint>

namespace brevane::docs::converter::word {

constexpr uint32_t kCommandTag = google::protobuf::internal::WireFormatLite::MakeTag(
    1, google::protobuf::internal::WireFormatLite::WIRETYPE_LENGTH_DELIMITED);  // Revision.commands
constexpr uint32_t kTypeTag = google::protobuf::internal::WireFormatLite::MakeTag(
    1, google::protobuf::internal::WireFormatLite::WIRETYPE_VARINT);
constexpr uint32_t kMutationTag = google::protobuf::internal::WireFormatLite::MakeTag(
    2, google::protobuf::internal::WireFormatLite::WIRETYPE_LENGTH_DELIMITED);  // Command.mutations

}  // namespace brevane::docs::converter::word
