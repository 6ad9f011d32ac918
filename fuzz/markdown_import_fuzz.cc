// Markdown files come from strangers: no bytes may crash their rendering, the HTML event stream
// made of it, its tables or the tag handlers, every failure is one of Markdown's own or the
// refusal of bytes that are no text, and every import ends.

#include <cstddef>
#include <cstdint>

#include "bedrock/intrinsic/check.h"
#include "collab/ooxml/io/html/markdown/markdown_importer.h"
#include "collab/ooxml/io/importer/base/not_text.h"
#include "import_fuzz.h"

using namespace brevane::docs;
using namespace brevane::docs::ooxml::importer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  markdown::MarkdownImporter importer;
  const auto listener = fuzz::ListenTo(importer);
  const ErrorRef error = importer.Import(fuzz::InputSource(data, size), {});
  // Markdown's own failures, and bytes that are no text, which every road that reads text refuses.
  CHECK_NOT_FALSE(error.ok() || error.code() / 1000 == 33 || error.code() == kNotTextError.code);
  CHECK_NOT_FALSE(listener->ended);
  CHECK_NOT_FALSE(!error.ok() || listener->commands > 0);
  return 0;
}
