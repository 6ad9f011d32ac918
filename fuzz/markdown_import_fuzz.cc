// Markdown files come from strangers: no bytes may crash their rendering, the HTML event stream
// made of it, its tables or the tag handlers, and every failure is one of Markdown's own or the
// refusal of bytes that are no text.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/io/html/markdown/markdown_importer.h"
#include "collab/ooxml/io/importer/base/not_text.h"

using namespace brevane::docs;
using namespace brevane::docs::ooxml::importer;

namespace {

struct Listener final : CommandListener, ImportEventListener {
  void Notify(std::shared_ptr<core::Command>) override {}
  void Notify(std::shared_ptr<core::ImportEvent>) override {}
};

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto listener = std::make_shared<Listener>();
  markdown::MarkdownImporter importer;
  importer.Regist(std::static_pointer_cast<CommandListener>(listener));
  importer.Regist(std::static_pointer_cast<ImportEventListener>(listener));
  const ErrorRef error = importer.Import(
      nio::Buffer::Wrap(reinterpret_cast<const char*>(data), static_cast<int64_t>(size)).AsSource(),
      {});
  // Markdown's own failures, and bytes that are no text, which every road that reads text refuses.
  CHECK_NOT_FALSE(error.ok() || error.code() / 1000 == 33 || error.code() == kNotTextError.code);
  return 0;
}
