/*
 * Rewrites fields in the job's document before an export by handing it to the exporter's field
 * passes, which edit it in place. The first filter runs only when its option is 1 and picks the
 * fields by kind; the second reads no option and leaves the choice to the pass. A job without a
 * document goes through both without an error.
 */
#include "converter/word/handler/field.h"

#include <optional>
#include <string>

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_type.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/field_code_pass.h"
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
    // A kind not named above, including one added to the enum later, stays a field.
    default:
      return false;
  }
}

}  // namespace

ErrorRef FieldHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  if (ctx->opts->clear_extend_field_switch != 1) return {};
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  // The callback returns the text that takes a field's place, or no value to leave the field as it
  // is.
  ooxml::exporter::doc::ReplaceFields(
      *document, [](const core::doc::field::FieldCode& code, core::Int64Range) {
        return IsExtended(code.Type()) ? std::optional(lexconv::ToU16String(code.Result()))
                                       : std::nullopt;
      });
  return {};
}

ErrorRef ZuSheetIfFrameHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  if (document != nullptr) ooxml::exporter::doc::ResolveFieldCode(*document);
  return {};
}

}  // namespace brevane::docs::converter::word::handler
