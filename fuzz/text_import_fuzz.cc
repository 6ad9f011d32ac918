// Texts come from strangers: no bytes may crash the import of a text, the finding of its encoding,
// its decoding or the splitting of its lines, and the only failure is the refusal of bytes that are
// no text.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "bedrock/intrinsic/check.h"
#include "bedrock/nio/device/buffered_source.h"
#include "collab/ooxml/io/html/text/txt_importer.h"
#include "collab/ooxml/io/importer/base/not_text.h"
#include "import_fuzz.h"

using namespace brevane::docs;
using namespace brevane::docs::ooxml::importer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto listener = std::make_shared<fuzz::ImportListener>();
  const ErrorRef error =
      txt::TxtProcessor().Process(std::static_pointer_cast<CommandListener>(listener),
                                  std::static_pointer_cast<ImportEventListener>(listener),
                                  nio::BufferedSource(fuzz::InputSource(data, size)));
  CHECK_NOT_FALSE(error.ok() || error.code() == kNotTextError.code);
  CHECK_NOT_FALSE(!error.ok() || listener->commands > 0);
  return 0;
}
