// What the fuzz targets of the roads that read text (plain text, Markdown, HTML) share: the logs
// left off, a listener of an import's commands and events, and the input as a source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bedrock/logging/log.h"
#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/io/importer/base/sender.h"

namespace brevane::docs::fuzz {

// Counts the commands of an import and tells whether it sent an event that ends it.
struct ImportListener final : ooxml::importer::CommandListener,
                              ooxml::importer::ImportEventListener {
  void Notify(std::shared_ptr<core::Command>) override { ++commands; }
  void Notify(std::shared_ptr<core::ImportEvent> event) override {
    if (event->type != core::ImportEventType::kStart) ended = true;
  }
  int64_t commands = 0;
  bool ended = false;
};

// A new listener, registered on `importer` for its commands and its events.
template <typename Importer>
std::shared_ptr<ImportListener> ListenTo(Importer& importer) {
  auto listener = std::make_shared<ImportListener>();
  importer.Regist(std::static_pointer_cast<ooxml::importer::CommandListener>(listener));
  importer.Regist(std::static_pointer_cast<ooxml::importer::ImportEventListener>(listener));
  return listener;
}

// The input's bytes as a source, which reads them where they lie.
inline nio::Source InputSource(const uint8_t* data, size_t size) {
  return nio::Buffer::Wrap(data, static_cast<int64_t>(size)).AsSource();
}

}  // namespace brevane::docs::fuzz

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}
