#include "converter/word/handler/field.h"

#include <string>

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_type.h"
#include "collab/core/doc/field/decode.h"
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

}  // namespace

ErrorRef FieldHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  if (ctx->opts->clear_extend_field_switch != 1) return {};
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  ParseFieldCode(*document, [document](const std::string& text, int64_t start, int64_t end) {
    auto code = core::doc::field::Decode(lexconv::ToU16String(text));
    if (!IsExtended(code->Type())) return false;
    (void)document->DeleteText(start, end - start);
    (void)document->InsertText(lexconv::ToU16String(code->Result()), start);
    return true;
  });
  return {};
}

}  // namespace brevane::docs::converter::word::handler
