/*
 * Builds the result for a recognised text, adding the built-in id of its format code.
 */
#include "collab/core/sheet/recognizer/recognize_result.h"

#include <utility>

#include "collab/core/sheet/store/xf_store.h"

namespace brevane::docs::core::sheet {

RecognizeResult Recognized(double value, std::string format_code, RecognizeKind kind) {
  // Looked up before format_code is moved from below; an empty code skips the lookup.
  const int32_t index = format_code.empty() ? -1 : GetBuildinNumberFormatIndex(format_code);
  return {.value = value,
          .format_code = std::move(format_code),
          .format_index = index,
          .recognized = true,
          .kind = kind};
}

}  // namespace brevane::docs::core::sheet
