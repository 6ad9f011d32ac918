// HTML files come from strangers: no bytes may crash the import of a page into word commands, its
// reshaping of bodies, lists, links and tables, or its element handlers, and every import ends.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"
#include "collab/ooxml/io/importer/base/not_text.h"

using namespace brevane::docs;
using namespace brevane::docs::ooxml::importer;

namespace {

struct Listener final : CommandListener, ImportEventListener {
  void Notify(std::shared_ptr<core::Command>) override { ++commands; }
  void Notify(std::shared_ptr<core::ImportEvent> event) override {
    if (event->type != core::ImportEventType::kStart) ended = true;
  }
  int64_t commands = 0;
  bool ended = false;
};

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto listener = std::make_shared<Listener>();
  doc::HtmlNodeDocImporter importer;
  importer.table_delayering = size > 0 && (data[0] & 1) != 0;
  importer.Regist(std::static_pointer_cast<CommandListener>(listener));
  importer.Regist(std::static_pointer_cast<ImportEventListener>(listener));
  const ErrorRef error = importer.Import(
      nio::Buffer::Wrap(reinterpret_cast<const char*>(data), static_cast<int64_t>(size)).AsSource(),
      {});
  // The road's own failures: a source it cannot read, and bytes that are no text.
  CHECK_NOT_FALSE(error.ok() || error.code() == 30002 || error.code() == kNotTextError.code);
  CHECK_NOT_FALSE(listener->ended);
  CHECK_NOT_FALSE(!error.ok() || listener->commands > 0);
  return 0;
}
