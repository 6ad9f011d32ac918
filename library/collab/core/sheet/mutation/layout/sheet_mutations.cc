/*
 * Turns ids, positions, names and sheet parts, or a received message, into the mutations that
 * insert, delete, move and alter sheets, and gives each message one written form. Insertion and
 * metadata changes run `Normalize()` in their constructors and keep a UTF-16 copy of the name
 * beside the UTF-8 one in the message; deletion and move get their form from the `WrittenForm`
 * specialisations. `IsInvalid()` relies on that form: a missing position has become -1 and a
 * dropped name or count reads as empty or 0.
 */
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"

#include "bedrock/lexconv/utf.h"
#include "collab/core/sheet/mutation/base/rules.h"

namespace brevane::docs::core::sheet {
namespace {

// Negative, so the `index() < 0` tests refuse it. Without it a missing position would read as 0,
// the protobuf default, and mean the first sheet.
constexpr int32_t kNoPosition = -1;

}  // namespace

// `name_` is filled from the message, so `Normalize()` has to run after the base has taken the
// data.
InsertSheetMutation::InsertSheetMutation(std::unique_ptr<Data> data)
    : MessageMutation(std::move(data)) {
  Normalize();
}

InsertSheetMutation::InsertSheetMutation(const Data& data) : MessageMutation(data) { Normalize(); }

InsertSheetMutation::InsertSheetMutation(const std::string& id, int32_t index,
                                         const std::u16string& name, int32_t row_count,
                                         int32_t col_count, model::STSheetType sheet_type)
    : InsertSheetMutation(id, index, name, row_count, col_count, false, sheet_type, std::nullopt) {}

InsertSheetMutation::InsertSheetMutation(const std::string& id, int32_t index,
                                         const std::u16string& name, int32_t row_count,
                                         int32_t col_count, bool hidden,
                                         model::STSheetType sheet_type,
                                         const std::optional<model::CTColorSml>& tab_color) {
  data_.mutable_id()->set_value(id);
  data_.mutable_index()->set_value(index);
  // The replacing conversion is needed already here: the strict one would give an empty name for a
  // lone surrogate, and `Normalize()` could not bring the text back.
  data_.mutable_name()->set_value(lexconv::ToU8StringReplacing(name));
  data_.mutable_row_count()->set_value(row_count);
  data_.mutable_col_count()->set_value(col_count);
  data_.mutable_hidden()->set_value(hidden);
  data_.set_sheet_type(sheet_type);
  // Left unset when no colour is given, because `tab_color()` tells a missing colour by field
  // presence.
  if (tab_color) *data_.mutable_tab_color() = *tab_color;
  Normalize();
}

// The zero counts never reach the written message, since `Normalize()` clears any count that is
// not positive.
InsertSheetMutation::InsertSheetMutation(const std::string& id, int32_t index,
                                         const std::u16string& name, bool hidden,
                                         model::STSheetType sheet_type,
                                         const std::optional<model::CTColorSml>& tab_color)
    : InsertSheetMutation(id, index, name, 0, 0, hidden, sheet_type, tab_color) {}

// The form that is written back: id, position, kind, hidden and name always, counts only when
// positive. A name that is not well-formed text keeps what reads of it, with U+FFFD for the rest,
// instead of becoming empty: an empty name refuses the insertion, and the sheet with all its cells
// would be lost for a character of its name.
void InsertSheetMutation::Normalize() {
  // Touching the field makes it present, as `id {}` if it was missing, and leaves an existing
  // value alone. `hidden` below is treated the same way.
  data_.mutable_id();
  // Presence is tested, not the value: `index {}` reads as 0 and is a valid first position, so it
  // must stay as it is.
  if (!data_.has_index()) data_.mutable_index()->set_value(kNoPosition);
  data_.mutable_hidden();
  // The UTF-16 copy is made first and the message is rewritten from it, so both hold the same
  // text. The bytes "Q\303" become Q and U+FFFD here and go back as "Q\357\277\275".
  name_ = lexconv::ToU16StringReplacing(data_.name().value());
  data_.mutable_name()->set_value(lexconv::ToU8String(name_));
  // A count of -5 is removed and reads as 0 from then on, which a grid sheet is refused for.
  if (data_.row_count().value() <= 0) data_.clear_row_count();
  if (data_.col_count().value() <= 0) data_.clear_col_count();
}

bool InsertSheetMutation::IsInvalid() const {
  // These tests hold for every kind; the switch adds what the kind asks of its id and, for a grid,
  // of its counts.
  if (id().empty() || index() < 0 || IsSheetNameInvalid(name_)) return true;
  switch (sheet_type()) {
    case model::STSheetType_pavinet:
      return IsPavinetIdInvalid(id());
    case model::STSheetType_gridmere:
      return IsGridmereIdInvalid(id());
    case model::STSheetType_grid:
      return row_count() <= 0 || col_count() <= 0 || IsWorksheetIdInvalid(id());
    default:
      // No applier makes a sheet of any other kind, so it would report success for nothing.
      return true;
  }
}

// Both fields are set here, so -1 appears only if the caller passes it or a received message lacks
// the position.
DeleteSheetMutation::DeleteSheetMutation(const std::string& id, int32_t index) {
  data_.mutable_id()->set_value(id);
  data_.mutable_index()->set_value(index);
}

void WrittenForm<mutation::pb::DeleteSheetMutationData>::Apply(
    mutation::pb::DeleteSheetMutationData& data) {
  data.mutable_id();
  // An index that is present stays as it is, even when it is negative; `IsInvalid()` refuses it
  // later.
  if (!data.has_index()) data.mutable_index()->set_value(kNoPosition);
}

MoveSheetMutation::MoveSheetMutation(int32_t src_index, int32_t des_index) {
  data_.mutable_src_index()->set_value(src_index);
  data_.mutable_des_index()->set_value(des_index);
}

void WrittenForm<mutation::pb::MoveSheetMutationData>::Apply(
    mutation::pb::MoveSheetMutationData& data) {
  // Each end is filled by itself, so a move that gives only its source keeps that source and is
  // still refused for the target of -1.
  if (!data.has_src_index()) data.mutable_src_index()->set_value(kNoPosition);
  if (!data.has_des_index()) data.mutable_des_index()->set_value(kNoPosition);
}

SetSheetMetadataMutation::SetSheetMetadataMutation(std::unique_ptr<Data> data)
    : MessageMutation(std::move(data)) {
  Normalize();
}

SetSheetMetadataMutation::SetSheetMetadataMutation(const Data& data) : MessageMutation(data) {
  Normalize();
}

SetSheetMetadataMutation::SetSheetMetadataMutation(const std::string& id,
                                                   const std::u16string& name) {
  data_.mutable_id()->set_value(id);
  // The strict conversion yields an empty string for text with a lone surrogate, and `Normalize()`
  // then drops the name.
  data_.mutable_name()->set_value(lexconv::ToU8String(name));
  Normalize();
}

// The empty name passed on is cleared by `Normalize()`, so the message carries the id and the
// format alone. The format is added after that step, which is harmless because `Normalize()`
// touches only the id and the name.
SetSheetMetadataMutation::SetSheetMetadataMutation(const std::string& id,
                                                   const model::CTSheetFormatPr& sheet_format_pr)
    : SetSheetMetadataMutation(id, std::u16string()) {
  *data_.mutable_sheet_format_pr() = sheet_format_pr;
}

SetSheetMetadataMutation::SetSheetMetadataMutation(const std::string& id,
                                                   const model::CTSheetPr& sheet_properties)
    : SetSheetMetadataMutation(id, std::u16string()) {
  *data_.mutable_sheet_properties() = sheet_properties;
}

SetSheetMetadataMutation::SetSheetMetadataMutation(const std::string& id,
                                                   const model::CTSheetView& sheet_view)
    : SetSheetMetadataMutation(id, std::u16string()) {
  *data_.mutable_sheet_view() = sheet_view;
}

SetSheetMetadataMutation::SetSheetMetadataMutation(const std::string& id,
                                                   const std::u16string& name,
                                                   const model::CTSheetPr& sheet_properties,
                                                   const model::CTSheetView& sheet_view)
    : SetSheetMetadataMutation(id, name) {
  *data_.mutable_sheet_properties() = sheet_properties;
  *data_.mutable_sheet_view() = sheet_view;
}

SetSheetMetadataMutation::SetSheetMetadataMutation(const std::string& id,
                                                   const std::u16string& name,
                                                   const model::CTSheetPr& sheet_properties,
                                                   const model::CTSheetView& sheet_view,
                                                   const model::CTSheetFormatPr& sheet_format_pr)
    : SetSheetMetadataMutation(id, name, sheet_properties, sheet_view) {
  *data_.mutable_sheet_format_pr() = sheet_format_pr;
}

// The id is always written, the name only when it renames. A name that is not well-formed text
// renames nothing: replacement characters would rename the sheet to what no one wrote.
void SetSheetMetadataMutation::Normalize() {
  data_.mutable_id();
  // Strict, unlike in the insertion: the bytes "Q\377" give an empty name, not Q with a
  // replacement character.
  name_ = lexconv::ToU16String(data_.name().value());
  if (name_.empty()) {
    // Also removes a name that was sent empty, so `name { value: "" }` is not written back.
    data_.clear_name();
  } else {
    data_.mutable_name()->set_value(lexconv::ToU8String(name_));
  }
}

// Without a name, one carried part is enough, and presence alone counts: `sheet_view {}` passes
// although it sets nothing inside. With a name, the name decides, and a carried view does not make
// up for a bad one.
bool SetSheetMetadataMutation::IsInvalid() const {
  if (id().empty()) return true;
  if (name_.empty()) {
    return sheet_properties() == nullptr && sheet_view() == nullptr && sheet_format_pr() == nullptr;
  }
  return IsSheetNameInvalid(name_);
}

}  // namespace brevane::docs::core::sheet
