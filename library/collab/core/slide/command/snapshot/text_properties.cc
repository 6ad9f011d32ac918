#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::core::slide {
namespace {

using Entries = std::vector<std::shared_ptr<mutation::pb::TextPropertyData>>;

mutation::pb::TextPropertyData& Emit(Entries& out, int64_t index, int64_t count,
                                     mutation::pb::TextPropertyType type) {
  auto entry = std::make_shared<mutation::pb::TextPropertyData>();
  entry->set_index(static_cast<uint32_t>(index));
  entry->set_count(static_cast<uint32_t>(count));
  entry->set_text_property_type(type);
  return *out.emplace_back(std::move(entry));
}

void AppendParagraphProperties(Entries& out, const TextBody& body, int64_t pos, int64_t* next) {
  const auto entry = body.paragraphs()->FindUpper(pos);
  if (!entry) return;
  *next = entry.position();
  *Emit(out, *next - 1, 1, mutation::pb::TextPropertyType_PARAGRAPH)
       .mutable_paragraph_properties() = entry.value();
}

bool IsMark(char16_t c) {
  return c == PlaceHolder::kParagraphReturn || c == PlaceHolder::kFieldBegin ||
         c == PlaceHolder::kFieldEnd;
}

// A placeholder stands for one mark, and the replay refuses one that spans more. Text typed in
// front of a mark joins the mark's span, and a placeholder set where no run ends before its mark
// takes the positions in front of it: that text goes out as a plain run of the same properties,
// and the walk comes back for the mark, as it does when the two are entries of their own.
void AppendRunProperties(Entries& out, const TextBody& body, int64_t pos, int64_t* next) {
  const auto entry = body.runs()->FindUpper(pos);
  if (!entry) return;
  const int64_t key = entry.position();
  const model::CTTextCharacterProperties& value = entry.value();
  if (!body.runs()->IsPlaceholder(value) || key - pos == 1) {
    *next = key;
    *Emit(out, pos, key - pos, mutation::pb::TextPropertyType_RUN).mutable_run_properties() = value;
    return;
  }
  const std::u16string& text = body.text();
  const int64_t mark = key - 1;
  const bool ends_in_mark = mark < static_cast<int64_t>(text.size()) && IsMark(text[mark]);
  *next = ends_in_mark ? mark : key;
  model::CTTextCharacterProperties& run =
      *Emit(out, pos, *next - pos, mutation::pb::TextPropertyType_RUN).mutable_run_properties();
  run = value;
  run.clear_is_placeholder();
}

// The next field's begin entry with the span up to its U+0015, after whose U+0015 the walk consults
// the list again. The span is read from the text, not from the field's end entry: text typed or
// deleted just after a field moves that entry off its mark, a span to it would not end on the mark,
// which the replay refuses with the whole text, and the entry would move where the walk meets the
// next field. Entries other than begin entries say nothing of their own. Without a U+0015 there is
// no field to describe, and only its text is kept.
void AppendFieldProperties(Entries& out, const TextBody& body, int64_t pos, int64_t* next) {
  auto entry = body.fields()->FindUpper(pos);
  while (entry && entry.value().fld_type() != model::STFldType_begin) entry = entry.Successor();
  if (!entry) return;
  const int64_t begin = entry.position();
  *next = begin;
  const int64_t index = begin < 2 ? 0 : begin - 1;
  const size_t mark = body.text().find(PlaceHolder::kFieldEnd, static_cast<size_t>(index));
  if (mark == std::u16string::npos) return;
  const int64_t end = static_cast<int64_t>(mark) + 2;
  if (end <= begin) return;
  // A field that follows at once has its begin entry where this one's end entry would be.
  *next = end - 1;
  *Emit(out, index, end - begin, mutation::pb::TextPropertyType_FIELD).mutable_field_properties() =
      entry.value();
}

}  // namespace

void CreateTextProperties(Entries& out, const TextBody& body) {
  int64_t paragraph = 0;
  int64_t field = 0;
  int64_t run = 0;
  const auto length = static_cast<int64_t>(body.text().size());
  for (int64_t i = 0; i < length; ++i) {
    if (i == paragraph) AppendParagraphProperties(out, body, i, &paragraph);
    if (i == field) AppendFieldProperties(out, body, i, &field);
    if (i == run) AppendRunProperties(out, body, i, &run);
  }
}

}  // namespace brevane::docs::core::slide
