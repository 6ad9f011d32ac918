// The lookup of the mirror package's messages and enums by name, and the graph of its message
// types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace google::protobuf {
class Descriptor;
class EnumDescriptor;
}  // namespace google::protobuf

namespace brevane::docs::model {

// The message or enum of the package named `bare_name` ("CTRPrWml", without the package's
// prefix), or null when the package defines none of that name.
//
// A file of the package is registered with the generated descriptor pool only when one of its
// types is first used, not when the program starts: registering them all would cost every job
// far more than most jobs spend on the few it needs. Code that uses a type's class registers its
// file through it; a lookup by name must come through here, which registers the defining file
// (with what it imports) and builds its descriptors before asking the pool. Safe against these
// calls from other threads, but not against another thread's first use of a generated class's
// descriptors: protobuf adds a file registered late to the pool's database without a lock, and
// reads that database under its own. Where two threads use generated messages at once, every file
// is registered before the second starts (core::RegisterEveryGeneratedFile).
const google::protobuf::Descriptor* FindMirrorMessage(std::string_view bare_name);
const google::protobuf::EnumDescriptor* FindMirrorEnum(std::string_view bare_name);

// A field of a message of the package whose type is a message of the package (for a map, the
// type of its values).
struct MirrorField {
  int32_t number;
  uint16_t type;  // Where the field's type stands in MirrorTypes().
};

// A message or enum of the package.
struct MirrorType {
  std::string_view name;  // Without the package's prefix.
  uint16_t file;          // Where its file stands among the package's, in the order of names.
  uint32_t first_field;   // Its fields of MirrorField, in the order of the message, are
  uint16_t field_count;   // MirrorFields()[first_field, first_field + field_count).
};

// The types of the package in the order of their names, and their fields. They describe the type
// graph as constant data, so that a walk over it builds no descriptor.
std::span<const MirrorType> MirrorTypes();
std::span<const MirrorField> MirrorFields(const MirrorType& type);

// Where `bare_name` stands in MirrorTypes(); nothing for a name that the package lacks. A nested
// name finds its outermost type. O(log n).
std::optional<size_t> FindMirrorType(std::string_view bare_name);

}  // namespace brevane::docs::model
