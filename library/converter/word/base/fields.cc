#include "converter/word/base/fields.h"

#include <string>
#include <vector>

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::converter::word {

constexpr char16_t kFieldBegin = 0x13;

void ParseFieldCode(core::doc::Document& document, const FieldEditor& edit) {
  std::vector<int64_t> begins;
  for (auto entry = document.fields().begin(); entry;) {
    int64_t key = entry.position();
    switch (entry.value().fld_char_type()) {
      case model::STFldCharType_begin:
        begins.push_back(key);
        break;
      case model::STFldCharType_end: {
        if (begins.empty()) break;
        int64_t start = begins.back() - 1;
        begins.pop_back();
        std::string text = lexconv::ToU8String(document.SubText(start, key - start));
        if (edit(text, start, key)) {
          entry = document.fields().FindUpper(start);
          continue;
        }
        break;
      }
      default:
        break;
    }
    ++entry;
  }
}

void ForEachField(
    const core::doc::Document& document,
    const std::function<void(const std::string& text, int64_t start, int64_t end)>& visit) {
  // The marks move nothing while they are read, so collect the begins first.
  std::vector<int64_t> begins;
  for (const auto& [key, value] : document.fields()) {
    if (document.CharAt(key - 1) == kFieldBegin) begins.push_back(key - 1);
  }
  for (int64_t begin : begins) {
    auto range = document.FindFieldRange(begin);
    if (range.start != begin || range.end - range.start < 2) continue;
    std::string text =
        lexconv::ToU8String(document.SubText(range.start + 1, range.end - range.start - 2));
    visit(text, range.start, range.end);
  }
}

}  // namespace brevane::docs::converter::word
