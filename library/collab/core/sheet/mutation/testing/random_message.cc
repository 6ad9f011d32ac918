/*
 * Fills a protobuf message of any type with random values by walking its descriptor and writing
 * through reflection. Fill decides which fields are present, then SetField or AddElement draws a
 * value by the C++ type of the field and calls Fill again for sub-messages with one level less.
 * All draws come from the one generator of the object, so the order of the calls is part of the
 * result: adding or moving a draw changes every later value for the same seed.
 */
#include "collab/core/sheet/mutation/testing/random_message.h"

#include <limits>
#include <string>

namespace brevane::docs::core::sheet::testing {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

}  // namespace

int64_t RandomMessages::Number() {
  constexpr int64_t kEdges[] = {-1,
                                0,
                                0,
                                1,
                                2,
                                3,
                                5,
                                128,
                                129,
                                130,
                                299,
                                300,
                                301,
                                std::numeric_limits<int32_t>::max(),
                                std::numeric_limits<int32_t>::min(),
                                4294967295};
  // Each of the 16 entries comes up about 5% of the time, and 0, listed twice, about 10%. The rest
  // are spread evenly over a million either side of zero.
  if (Chance(80)) return kEdges[Pick(std::size(kEdges))];
  return std::uniform_int_distribution<int64_t>(-1000000, 1000000)(random_);
}

std::string RandomMessages::Text() {
  static const std::string kTexts[] = {"",
                                       "s",
                                       "aB3dE9",
                                       "qg_aB3dE9",
                                       "qv_aB3dE9",
                                       "Sheet 1",
                                       "a:b",
                                       "'quoted'",
                                       "{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}",
                                       std::string(40, 'x'),
                                       "General",
                                       "0.00%"};
  return kTexts[Pick(std::size(kTexts))];
}

void RandomMessages::Fill(Message* message, int depth) {
  const google::protobuf::Descriptor* descriptor = message->GetDescriptor();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    // Members of a oneof are thinned out first, since setting one clears the member set before it.
    // With the 50% below, a single member is set 30% × 50% = 15% of the time. The oneof that
    // protobuf makes for a proto3 `optional` field does not count as real and is not thinned.
    if (field->real_containing_oneof() != nullptr && Chance(70)) continue;
    // This ends the recursion for message types that contain themselves. At depth 0 the scalar
    // fields are still filled.
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE && depth <= 0) continue;
    if (field->is_repeated()) {
      // Zero to three elements; the count is drawn once, before the loop.
      for (int n = Pick(4); n > 0; --n) AddElement(message, field, depth);
    } else if (Chance(50)) {
      SetField(message, field, depth);
    }
  }
}

void RandomMessages::SetField(Message* message, const FieldDescriptor* field, int depth) {
  const google::protobuf::Reflection* reflection = message->GetReflection();
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      // Wide numbers are narrowed on purpose of range only here: 4294967295 becomes -1, just as -1
      // becomes 4294967295 in the unsigned case.
      return reflection->SetInt32(message, field, static_cast<int32_t>(Number()));
    case FieldDescriptor::CPPTYPE_INT64:
      return reflection->SetInt64(message, field, Number());
    case FieldDescriptor::CPPTYPE_UINT32:
      return reflection->SetUInt32(message, field, static_cast<uint32_t>(Number()));
    case FieldDescriptor::CPPTYPE_UINT64:
      return reflection->SetUInt64(message, field, static_cast<uint64_t>(Number()));
    case FieldDescriptor::CPPTYPE_DOUBLE:
      // Dividing by 4 gives fractions that a double holds exactly, such as 5 / 4 = 1.25.
      return reflection->SetDouble(message, field, static_cast<double>(Number()) / 4);
    case FieldDescriptor::CPPTYPE_FLOAT:
      return reflection->SetFloat(message, field, static_cast<float>(Number()));
    case FieldDescriptor::CPPTYPE_BOOL:
      return reflection->SetBool(message, field, Chance(50));
    case FieldDescriptor::CPPTYPE_ENUM:
      // Draws a number, not an index into the values. For an enum numbered 0 to 2 it gives 0 to 4,
      // so 3 and 4 test numbers that the enum does not define.
      return reflection->SetEnumValue(message, field, Pick(field->enum_type()->value_count() + 2));
    case FieldDescriptor::CPPTYPE_STRING:
      return reflection->SetString(message, field, Text());
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // MutableMessage marks the field as present, so a sub-message can be set and yet empty.
      return Fill(reflection->MutableMessage(message, field), depth - 1);
  }
}

// The counterpart of SetField for repeated fields, as reflection has separate calls for them. A
// field type handled in one switch needs the same values in the other.
void RandomMessages::AddElement(Message* message, const FieldDescriptor* field, int depth) {
  const google::protobuf::Reflection* reflection = message->GetReflection();
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      return reflection->AddInt32(message, field, static_cast<int32_t>(Number()));
    case FieldDescriptor::CPPTYPE_INT64:
      return reflection->AddInt64(message, field, Number());
    case FieldDescriptor::CPPTYPE_UINT32:
      return reflection->AddUInt32(message, field, static_cast<uint32_t>(Number()));
    case FieldDescriptor::CPPTYPE_UINT64:
      return reflection->AddUInt64(message, field, static_cast<uint64_t>(Number()));
    case FieldDescriptor::CPPTYPE_DOUBLE:
      return reflection->AddDouble(message, field, static_cast<double>(Number()) / 4);
    case FieldDescriptor::CPPTYPE_FLOAT:
      return reflection->AddFloat(message, field, static_cast<float>(Number()));
    case FieldDescriptor::CPPTYPE_BOOL:
      return reflection->AddBool(message, field, Chance(50));
    case FieldDescriptor::CPPTYPE_ENUM:
      return reflection->AddEnumValue(message, field, Pick(field->enum_type()->value_count() + 2));
    case FieldDescriptor::CPPTYPE_STRING:
      return reflection->AddString(message, field, Text());
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // The depth is tested before AddMessage, which would otherwise leave an empty element
      // behind.
      if (depth > 0) Fill(reflection->AddMessage(message, field), depth - 1);
      return;
  }
}

}  // namespace brevane::docs::core::sheet::testing
