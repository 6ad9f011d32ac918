/*
 * Walks a document's field marks in order, pairs each end mark with the nearest open begin mark,
 * and hands the field between them to a callback that may rewrite it. ReplaceFields builds on that
 * walk: it decodes the field's text and swaps the whole field for other text. ResolveFieldCode
 * supplies the choice of which hyperlink fields to swap.
 */
#include "collab/ooxml/io/wordprocessing/exporter/resolve/field_code_pass.h"

#include <vector>

#include "collab/core/doc/field/decode.h"
#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

constexpr std::u16string_view kSheetFrameText = u"表格";
constexpr std::u16string_view kUnsupportedText = u"【当前内容不支持导出】";

}  // namespace

void EditFields(core::doc::Document& document, const FieldEditor& edit) {
  if (document.fields().empty()) return;
  std::vector<int64_t> open;  // The keys of the begin marks that wait for their end.
  auto entry = document.fields().begin();
  while (entry) {
    const model::STFldCharType type = entry.value().fld_char_type();
    const int64_t key = entry.position();
    if (type == model::STFldCharType_begin) {
      open.push_back(key);
    } else if (type == model::STFldCharType_end && !open.empty()) {
      // A mark's key is the position just behind it, so the begin key less one and the end key
      // enclose both marks. With begin marks at 3 and 6 and end marks at 9 and 12, the end at 9
      // pairs with the 6 and gives 5 to 9.
      const core::Int64Range field{open.back() - 1, key};
      open.pop_back();
      if (edit(document.SubText(field.start, field.length()), field)) {
        // The edit may have moved or removed marks, so the walk looks up its place again. Begin
        // marks still on the stack lie before the field and keep their keys.
        entry = document.fields().FindUpper(field.start);
        continue;
      }
    }
    ++entry;
  }
}

void ReplaceFields(core::doc::Document& document, const FieldReplacement& replace) {
  EditFields(document, [&](std::u16string_view text, core::Int64Range field) {
    const auto code = core::doc::field::Decode(text);
    const std::optional<std::u16string> replacement = replace(*code, field);
    if (!replacement) return false;
    (void)document.DeleteText(field.start, field.length());
    (void)document.InsertText(*replacement, field.start);
    return true;
  });
}

void ResolveFieldCode(core::doc::Document& document) {
  using core::doc::field::FieldHyperLinkType;
  ReplaceFields(document,
                [](const core::doc::field::FieldCode& code,
                   core::Int64Range) -> std::optional<std::u16string> {
                  const auto* link =
                      dynamic_cast<const core::doc::field::HyperlinkFieldCode*>(&code);
                  if (!link) return std::nullopt;
                  switch (link->SubType()) {
                    case FieldHyperLinkType::kZuSheetIframe:
                      return std::u16string(kSheetFrameText);
                    case FieldHyperLinkType::kAudio:
                    case FieldHyperLinkType::kLocation:
                      return std::u16string(kUnsupportedText);
                    default:
                      return std::nullopt;
                  }
                });
}

}  // namespace brevane::docs::ooxml::exporter::doc
