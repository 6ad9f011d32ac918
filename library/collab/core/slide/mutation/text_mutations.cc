/*
 * Builds, converts, checks and describes the mutations of a shape's text. Constructors and
 * Normalise bring a mutation into its working form, where insert and set-data text sits as UTF-16
 * in text_ and the other values stay in data_; FinishData then writes the type and the UTF-8 text
 * into an outgoing payload. Numbers are stored unsigned and read back signed, which lets IsInvalid
 * spot those out of range. IsInvalid and info only read the mutation.
 */
#include "collab/core/slide/mutation/text_mutations.h"

#include <optional>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::slide {
namespace {

// Both conversions refuse ill-formed text; what they refuse becomes the empty text.
std::u16string TakeText(std::string* utf8) {
  std::optional<std::u16string> text = lexconv::UtfConv<char16_t>(*utf8);
  // Cleared only after the conversion has read it, so the payload does not keep a second copy that
  // could drift from the UTF-16 one.
  utf8->clear();
  return text ? std::move(*text) : std::u16string();
}

std::string ToUtf8(const std::u16string& text) {
  std::optional<std::string> utf8 = lexconv::UtfConv<char>(text);
  return utf8 ? std::move(*utf8) : std::string();
}

}  // namespace

InsertTextMutation::InsertTextMutation(std::string page_id, std::string shape_id, int32_t index,
                                       int32_t row, int32_t col, std::u16string text)
    : text_(std::move(text)) {
  SetAddress(std::move(page_id), std::move(shape_id), row, col);
  // An index of -1 is stored as 4294967295 and index() casts it back to -1, so IsInvalid still
  // sees it as negative.
  data_.set_index(static_cast<uint32_t>(index));
}

// The text lives in `text_` alone, and goes back to UTF-8 when written.
void InsertTextMutation::Normalise() { text_ = TakeText(data_.mutable_text()); }

void InsertTextMutation::FinishData(DataType& data) const {
  data.set_type(kKind);
  data.set_text(ToUtf8(text_));
}

ErrorRef InsertTextMutation::IsInvalid() const {
  if (page_id().empty() || shape_id().empty()) return Refuse("no page_id or shape_id");
  // Text that failed its conversion is empty by now, so it is refused here too.
  if (text_.empty()) return Refuse("no text");
  // A payload index of 2147483648 or more reads back negative and fails this test.
  return RefuseUnless(index() >= 0, "index past what a text can hold");
}

std::string InsertTextMutation::info() const {
  return Format(
      "mutation info: type:{}, page_id:{}, shape_id:{}, index:{}, row:{}, col:{}, text:{}", type(),
      page_id(), shape_id(), index(), row(), col(), text_);
}

ErrorRef DeleteTextMutation::IsInvalid() const {
  if (page_id().empty() || shape_id().empty()) return Refuse("no page_id or shape_id");
  if (index() < 0) return Refuse("index past what a text can hold");
  return RefuseUnless(count() > 0, "count of none or past what a text can hold");
}

std::string DeleteTextMutation::info() const {
  return Format(
      "mutation info: type:{}, page_id:{}, shape_id:{}, index:{}, count:{}, row:{}, col:{}", type(),
      page_id(), shape_id(), index(), count(), row(), col());
}

ErrorRef SetTextPropertiesMutation::IsInvalid() const {
  // Starts true so that a property type without a case below passes with no message required; the
  // listed types must earn it.
  bool has_property = true;
  switch (text_property_type()) {
    case mutation_pb::TextPropertyType_UNKNOWN:
      has_property = false;
      break;
    case mutation_pb::TextPropertyType_RUN:
      has_property = run_properties() != nullptr;
      break;
    case mutation_pb::TextPropertyType_PARAGRAPH:
      has_property = paragraph_properties() != nullptr;
      break;
    case mutation_pb::TextPropertyType_FIELD:
      has_property = field_properties() != nullptr;
      break;
    default:
      break;
  }
  return RefuseUnless(has_property && !page_id().empty() && !shape_id().empty() && index() >= 0 &&
                      count() > 0);
}

std::string SetTextPropertiesMutation::info() const {
  return Format(
      "mutation info: type:{}, page_id:{}, shape_id:{}, index:{}, count:{}, row:{}, col:{}", type(),
      page_id(), shape_id(), index(), count(), row(), col());
}

SetTextDataMutation::SetTextDataMutation(
    std::string page_id, std::string shape_id, std::u16string text,
    const std::vector<std::shared_ptr<mutation_pb::TextPropertyData>>& entries, int32_t row,
    int32_t col)
    : text_(std::move(text)) {
  SetAddress(std::move(page_id), std::move(shape_id), row, col);
  auto* spans = data_.mutable_text_properties();
  // Reserves for all entries, null ones included, so this is an upper bound: three entries with
  // one null give two spans.
  spans->Reserve(static_cast<int>(entries.size()));
  for (const auto& entry : entries) {
    // The null test comes before Add, which would otherwise leave a blank span. The entry is
    // copied, so later changes to the caller's object do not reach the mutation.
    if (entry != nullptr) *spans->Add() = *entry;
  }
}

void SetTextDataMutation::Normalise() { text_ = TakeText(data_.mutable_text()); }

void SetTextDataMutation::FinishData(DataType& data) const {
  data.set_type(kKind);
  data.set_text(ToUtf8(text_));
}

ErrorRef SetTextDataMutation::IsInvalid() const {
  // Unlike an insert, an empty text passes.
  return RefuseUnless(!page_id().empty() && !shape_id().empty());
}

std::string SetTextDataMutation::info() const {
  return Format("mutation info: type:{}, page_id:{}, shape_id:{}, row:{}, col:{}, text:{}", type(),
                page_id(), shape_id(), row(), col(), text_);
}

SetTextBodyPropertiesMutation::SetTextBodyPropertiesMutation(
    std::string shape_id, std::string page_id,
    std::shared_ptr<model::CTTextBodyProperties> text_body_properties,
    std::shared_ptr<model::CTTextListStyle> text_list_style, int32_t row, int32_t col) {
  // SetAddress takes the page id first, the reverse of this constructor. Both are strings, so the
  // compiler would not notice a swap.
  SetAddress(std::move(page_id), std::move(shape_id), row, col);
  // Calling the mutable accessor creates the submessage, so without this guard a null argument
  // would read back as present but empty.
  if (text_body_properties != nullptr) {
    TakeMessage(std::move(text_body_properties), data_.mutable_text_body_properties());
  }
  if (text_list_style != nullptr) {
    TakeMessage(std::move(text_list_style), data_.mutable_text_list_style());
  }
}

ErrorRef SetTextBodyPropertiesMutation::IsInvalid() const {
  // Neither message is required, so a mutation may carry only the clearing flags.
  return RefuseUnless(!page_id().empty() && !shape_id().empty());
}

std::string SetTextBodyPropertiesMutation::info() const {
  return Format("mutation info: type:{}, page_id:{}, shape_id:{}, row:{}, col:{}", type(),
                page_id(), shape_id(), row(), col());
}

}  // namespace brevane::docs::core::slide
