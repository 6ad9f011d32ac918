/*
 * Picks the field begin marks out of the document's field entries, then resolves each to its full
 * range and hands the visitor the text inside.
 */
#include "converter/word/base/fields.h"

#include <string>
#include <vector>

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::converter::word {

constexpr char16_t kFieldBegin = 0x13;

void ForEachField(
    const core::doc::Document& document,
    const std::function<void(const std::string& text, int64_t start, int64_t end)>& visit) {
  // The marks move nothing while they are read, so collect the begins first.
  std::vector<int64_t> begins;
  for (const auto& [key, value] : document.fields()) {
    // An entry's key is one past its mark's index; entries at other marks are skipped.
    if (document.CharAt(key - 1) == kFieldBegin) begins.push_back(key - 1);
  }
  for (int64_t begin : begins) {
    auto range = document.FindFieldRange(begin);
    // Below two units the length passed to SubText would be negative.
    if (range.start != begin || range.end - range.start < 2) continue;
    // For range [5, 12) this takes the five units 6 to 10.
    std::string text =
        lexconv::ToU8String(document.SubText(range.start + 1, range.end - range.start - 2));
    visit(text, range.start, range.end);
  }
}

}  // namespace brevane::docs::converter::word
