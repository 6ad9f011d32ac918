#include "converter/word/handler/field.h"

#include <optional>
#include <string>

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_type.h"
#include "collab/core/doc/field/decode.h"
#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"
#include "converter/word/base/fields.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

using core::doc::field::FieldType;

// The kinds that a package has no form for; page numbers, links and tables of contents stay.
bool IsExtended(FieldType type) {
  switch (type) {
    case FieldType::kMentionRavik:
    case FieldType::kMentionPelnik:
    case FieldType::kAttachment:
    case FieldType::kMemberContactCard:
    case FieldType::kGroupContactCard:
    case FieldType::kPelnikCalender:
    case FieldType::kDateReminder:
    case FieldType::kPelnikGroupChat:
    case FieldType::kPelnikMeeting:
      return true;
    default:
      return false;
  }
}

// Replaces each field, nested ones first, by the text that `replace` gives for it; without one the
// field stays.
void ReplaceFields(
    core::doc::Document& document,
    const std::function<std::optional<std::u16string>(const core::doc::field::FieldCode&)>&
        replace) {
  ParseFieldCode(document, [&](const std::string& text, int64_t start, int64_t end) {
    auto code = core::doc::field::Decode(lexconv::ToU16String(text));
    std::optional<std::u16string> replacement = replace(*code);
    if (!replacement) return false;
    (void)document.DeleteText(start, end - start);
    (void)document.InsertText(*replacement, start);
    return true;
  });
}

constexpr std::u16string_view kSheetText = u"表格";
constexpr std::u16string_view kNotExported = u"【当前内容不支持导出】";

}  // namespace

ErrorRef FieldHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  if (ctx->opts->clear_extend_field_switch != 1) return {};
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  ReplaceFields(*document, [](const core::doc::field::FieldCode& code) {
    return IsExtended(code.Type()) ? std::optional(lexconv::ToU16String(code.Result()))
                                   : std::nullopt;
  });
  return {};
}

ErrorRef ZuSheetIfFrameHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  using core::doc::field::FieldHyperLinkType;
  ReplaceFields(
      *document, [](const core::doc::field::FieldCode& code) -> std::optional<std::u16string> {
        const auto* link = dynamic_cast<const core::doc::field::HyperlinkFieldCode*>(&code);
        if (code.Type() != FieldType::kHyperlink || link == nullptr) return std::nullopt;
        switch (link->SubType()) {
          case FieldHyperLinkType::kZuSheetIframe:
            return std::u16string(kSheetText);
          case FieldHyperLinkType::kAudio:
          case FieldHyperLinkType::kLocation:
            return std::u16string(kNotExported);
          default:
            return std::nullopt;
        }
      });
  return {};
}

}  // namespace brevane::docs::converter::word::handler
