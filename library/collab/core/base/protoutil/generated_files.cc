#include "collab/core/base/protoutil/generated_files.h"

#include <google/protobuf/generated_message_reflection.h>

#include <mutex>

// The build leaves out the start-up registration of each generated file and puts the address of
// its descriptor table in this section instead; the linker gathers them between these two.
extern "C" {
extern const ::google::protobuf::internal::DescriptorTable* const __start_brevane_pb_files[]
    __attribute__((weak));
extern const ::google::protobuf::internal::DescriptorTable* const __stop_brevane_pb_files[]
    __attribute__((weak));
}

namespace brevane::docs::core {

void RegisterEveryGeneratedFile() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const auto* const* table = __start_brevane_pb_files; table != __stop_brevane_pb_files;
         ++table) {
      // Adds the file and what it imports, unless they are registered already.
      ::google::protobuf::internal::AddDescriptorsRunner{*table};
    }
  });
}

}  // namespace brevane::docs::core
