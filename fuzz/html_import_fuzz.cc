// HTML files come from strangers: no bytes may crash the import of a page into word commands, its
// reshaping of bodies, lists, links and tables, or its element handlers, and every import ends.

#include <cstddef>
#include <cstdint>

#include "bedrock/intrinsic/check.h"
#include "collab/ooxml/io/html/importer/html_node_doc_importer.h"
#include "collab/ooxml/io/importer/base/not_text.h"
#include "import_fuzz.h"

using namespace brevane::docs;
using namespace brevane::docs::ooxml::importer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  doc::HtmlNodeDocImporter importer;
  importer.table_delayering = size > 0 && (data[0] & 1) != 0;
  const auto listener = fuzz::ListenTo(importer);
  const ErrorRef error = importer.Import(fuzz::InputSource(data, size), {});
  // The road's own failures: a source it cannot read, and bytes that are no text.
  CHECK_NOT_FALSE(error.ok() || error.code() == 30002 || error.code() == kNotTextError.code);
  CHECK_NOT_FALSE(listener->ended);
  CHECK_NOT_FALSE(!error.ok() || listener->commands > 0);
  return 0;
}
