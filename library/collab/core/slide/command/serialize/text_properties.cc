#include <cstdint>
#include <memory>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/slide/command/serialize/serializers.h"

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

void AppendRunProperties(Entries& out, const TextBody& body, int64_t pos, int64_t* next) {
  const auto entry = body.runs()->FindUpper(pos);
  if (!entry) return;
  *next = entry.position();
  *Emit(out, pos, *next - pos, mutation::pb::TextPropertyType_RUN).mutable_run_properties() =
      entry.value();
}

// A field's begin entry with the span up to its end entry. A field whose end entry is missing is
// closed at its U+0015; without one there is no field to describe, and only its text is kept.
void AppendFieldProperties(Entries& out, const TextBody& body, int64_t pos, int64_t* next) {
  const auto entry = body.fields()->FindUpper(pos);
  if (!entry) return;
  *next = entry.position();
  if (entry.value().fld_type() != model::STFldType_begin) return;
  const int64_t begin = *next;
  const int64_t index = begin < 2 ? 0 : begin - 1;
  int64_t end = 0;
  if (const auto closing = entry.Successor()) {
    end = closing.position();
  } else {
    const size_t mark = body.text().find(PlaceHolder::kFieldEnd, static_cast<size_t>(index));
    if (mark == std::u16string::npos) return;
    end = static_cast<int64_t>(mark) + 2;
  }
  if (end <= begin) return;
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
