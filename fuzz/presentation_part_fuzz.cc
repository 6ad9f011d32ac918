// Strangers' packages: no part of a presentation may crash or hang its import.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"

namespace {

namespace deck = brevane::docs::ooxml::importer::slide::testing;

// The parts of the deck that the input may stand for.
constexpr std::string_view kParts[] = {
    "ppt/presentation.xml",
    "ppt/slideMasters/slideMaster1.xml",
    "ppt/slideLayouts/slideLayout1.xml",
    "ppt/slides/slide1.xml",
    "ppt/theme/theme1.xml",
    "ppt/_rels/presentation.xml.rels",
    "ppt/slides/_rels/slide1.xml.rels",
    "ppt/slideMasters/_rels/slideMaster1.xml.rels",
};

}  // namespace

// The logs of millions of inputs would cost more than their import.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const google::protobuf::LogSilencer silencer;
  // The first byte picks the part that the rest replaces.
  const std::string_view name = kParts[data[0] % std::size(kParts)];
  deck::Files files = deck::Deck(2, "p", deck::TextBox(2, "<a:p><a:r><a:t>x</a:t></a:r></a:p>"));
  for (auto& [file, content] : files) {
    if (file == name) content.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  const auto directory = brevane::docs::nio::TemporaryDirectory::Create();
  if (!directory.ok()) return 0;
  const std::string path = brevane::docs::nio::zip::testing::WriteZipPackage(
      directory->path().text() + "/in.pptx", files);
  (void)deck::ImportPresentation(path);
  return 0;
}
