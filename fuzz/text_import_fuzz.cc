// Texts come from strangers: no bytes may crash the import of a text, the finding of its encoding,
// its decoding or the splitting of its lines, and the only failure is the refusal of bytes that are
// no text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/buffered_source.h"
#include "collab/ooxml/io/html/text/txt_importer.h"
#include "collab/ooxml/io/importer/base/not_text.h"

using namespace brevane::docs;
using namespace brevane::docs::ooxml::importer;

namespace {

struct Listener final : CommandListener, ImportEventListener {
  void Notify(std::shared_ptr<core::Command>) override { ++commands; }
  void Notify(std::shared_ptr<core::ImportEvent>) override {}
  int64_t commands = 0;
};

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto listener = std::make_shared<Listener>();
  nio::BufferedSource source(
      nio::Buffer::Wrap(reinterpret_cast<const char*>(data), static_cast<int64_t>(size))
          .AsSource());
  const ErrorRef error = txt::TxtProcessor().Process(
      std::static_pointer_cast<CommandListener>(listener),
      std::static_pointer_cast<ImportEventListener>(listener), std::move(source));
  CHECK_NOT_FALSE(error.ok() || error.code() == kNotTextError.code);
  CHECK_NOT_FALSE(!error.ok() || listener->commands > 0);
  return 0;
}
