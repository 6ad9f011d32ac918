// Stored sheet mutations come from strangers: no bytes may crash reading an envelope, checking the
// mutation or writing it back, and what a mutation writes it reads back to the same bytes.

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "collab/core/sheet/command/base/mutation_kinds.h"

namespace sheet = brevane::docs::core::sheet;

namespace {

std::string Bytes(const google::protobuf::Message& message) {
  std::string bytes;
  google::protobuf::io::StringOutputStream stream(&bytes);
  google::protobuf::io::CodedOutputStream coded(&stream);
  coded.SetSerializationDeterministic(true);
  message.SerializeToCodedStream(&coded);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const google::protobuf::LogSilencer silencer;
  sheet::mutation::pb::MutationData envelope;
  if (!envelope.ParseFromArray(data, static_cast<int>(size))) return 0;
  auto read = sheet::ReadMutationEnvelope(std::move(envelope));
  if (!read.ok()) return 0;
  sheet::BaseSheetMutation& mutation = **read;
  const bool invalid = mutation.IsInvalid();
  const sheet::mutation::pb::MutationData generated = sheet::WriteMutationEnvelope(mutation, false);
  const sheet::mutation::pb::MutationData released = sheet::WriteMutationEnvelope(mutation, true);
  if (Bytes(generated) != Bytes(released)) std::abort();
  auto again = sheet::ReadMutationEnvelope(sheet::mutation::pb::MutationData(generated));
  if (!again.ok()) std::abort();
  if (!invalid && (again->get()->IsInvalid() ||
                   Bytes(sheet::WriteMutationEnvelope(**again, false)) != Bytes(generated))) {
    std::abort();
  }
  return 0;
}
