// The files of the mirror package, all linked into any program that uses the package.
#pragma once

#include <span>

namespace google::protobuf::internal {
struct DescriptorTable;
}  // namespace google::protobuf::internal

namespace brevane::docs::model {

// The mapping looks messages and enums up by name, among them some that no code names. Calling this
// keeps every file of the package in the program, so that each is registered with the generated
// descriptor pool. Costs nothing at run time; the descriptors are still built only when needed.
std::span<const google::protobuf::internal::DescriptorTable* const> MirrorPackageFiles();

}  // namespace brevane::docs::model
