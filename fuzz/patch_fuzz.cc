// Patches come from model files: no pair of them may crash a merge, a revert or a transformation.

#include <fuzzer/FuzzedDataProvider.h>
#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "collab/core/base/protoutil/merge.h"
#include "collab/core/base/protoutil/revert.h"
#include "collab/core/base/protoutil/testing/sample.pb.h"
#include "collab/core/base/protoutil/transform.h"

namespace protoutil = brevane::docs::core::protoutil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  FuzzedDataProvider input(data, size);
  protoutil::sample::Node state, first, second, revert;
  for (auto* message : {&state, &first, &second}) {
    // The three messages take their bytes from the input in turn, and bytes that do not parse as a
    // message end the run quietly.
    if (!message->ParseFromString(input.ConsumeRandomLengthString())) return 0;
  }
  // The revert is made from the state as it stands before any merge, since the loop below changes
  // that state in place.
  protoutil::FillRevertMessage(&revert, state, first);
  // The parity of the size picks the priority, so both settings get runs without spending a byte
  // of input.
  protoutil::CoverProperty(&second, first, /*own_priority=*/size % 2 == 0);
  for (const auto* patch : {&first, &second, &revert})
    std::ignore = protoutil::Merge(&state, *patch);
  return 0;
}
