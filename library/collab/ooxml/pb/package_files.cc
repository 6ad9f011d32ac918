#include "collab/ooxml/pb/package_files.h"

#include <google/protobuf/generated_message_reflection.h>

// Declares the descriptor tables, which protoc puts in the global namespace, and defines
// kPackageFiles.
#include "collab/ooxml/pb/package_files.inc"

namespace brevane::docs::model {

std::span<const google::protobuf::internal::DescriptorTable* const> MirrorPackageFiles() {
  return kPackageFiles;
}

}  // namespace brevane::docs::model
