// The text of a shape's text body as slide mutations, and the order in which a shape's own
// mutations are appended.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/core/slide/mutation/text_mutations.h"
#include "collab/ooxml/io/presentation/importer/shapes.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;

constexpr Logger kLog{"SlideImporterUtils"};

// These marks are part of the inserted text and take one position each, so they count in every
// index and length below.
constexpr char16_t kParagraphEnd = u'\r';
constexpr char16_t kLineBreak = u'\v';
constexpr char16_t kFieldStart = u'\x13';
constexpr char16_t kFieldEnd = u'\x15';

// Builds the property mutations of one text body, and its text.
class TextPacker {
 public:
  TextPacker(const std::string& page_id, const std::string& shape_id, uint32_t column, uint32_t row)
      : page_id_(page_id), shape_id_(shape_id), column_(column), row_(row) {}

  // Example: a first paragraph with the run "ab" gives run properties at 0 with count 2, then
  // paragraph and run properties on the end mark at 2, and the next paragraph starts at 3. An
  // empty paragraph still adds its end mark.
  void AddParagraph(const model::CTTextParagraph& paragraph) {
    for (const model::EGTextRun& run : paragraph.eg_text_run()) AddRun(run);
    text_ += kParagraphEnd;
    auto& properties = Add(position_, 1, pb::TextPropertyType_PARAGRAPH);
    *properties.mutable_paragraph_properties() = paragraph.p_pr();
    auto& end = Add(position_, 1, pb::TextPropertyType_RUN);
    *end.mutable_run_properties() = paragraph.end_para_r_pr();
    end.mutable_run_properties()->mutable_is_placeholder()->set_value(true);
    ++position_;
  }

  // The insert-text mutation, then the property mutations in the order they were made.
  core::MutationList Finish();

 private:
  // Adds the text of one run and the properties over it, reading `position_` as the run's start
  // until the last line moves it on.
  void AddRun(const model::EGTextRun& run) {
    std::u16string text;
    const model::CTTextCharacterProperties* properties = nullptr;
    const bool field = run.has_fld();
    if (run.has_r()) {
      text = ToUtf16(run.r().t().value());
      // Returning here leaves text and position untouched. Text that fails to convert is empty too
      // and takes the same way out.
      if (text.empty()) {
        kLog.I("r has empty t, skip");
        return;
      }
      if (run.r().has_r_pr()) properties = &run.r().r_pr();
    } else if (field) {
      text = kFieldStart + ToUtf16(run.fld().t().value()) + kFieldEnd;
      if (run.fld().has_r_pr()) properties = &run.fld().r_pr();
    } else if (run.has_br()) {
      text = std::u16string(1, kLineBreak);
      if (run.br().has_r_pr()) properties = &run.br().r_pr();
    }
    if (!properties) kLog.D("set default run properties");
    const auto length = static_cast<uint32_t>(text.size());
    // The look of a field goes on its inner text, without the two marks. Example: a field "12" at
    // position 5 has length 4, so its run properties start at 6 with count 2.
    const uint32_t start = field ? position_ + 1 : position_;
    const uint32_t count = field ? length - 2 : length;
    if (count > 0) {
      auto& data = Add(start, count, pb::TextPropertyType_RUN);
      if (properties) *data.mutable_run_properties() = *properties;
      // Makes the message present even when the run has no properties of its own, so that the
      // mutation carries an empty set rather than none.
      data.mutable_run_properties();
    }
    if (field) {
      // The field's range includes both marks: 5 to 8 in the example above.
      auto& data = Add(position_, length, pb::TextPropertyType_FIELD);
      *data.mutable_field_properties() = run.fld();
      // The field's text is already part of the inserted text, so it is not sent a second time.
      data.mutable_field_properties()->clear_t();
      // Both marks get run properties of their own, flagged as placeholders. For a field without
      // text the length is 2, and the marks are neighbours.
      for (const uint32_t mark : {position_, position_ + length - 1}) {
        model::CTTextCharacterProperties& mark_properties =
            *Add(mark, 1, pb::TextPropertyType_RUN).mutable_run_properties();
        // A field of no text keeps its look on the mark that opens it, as it has no other.
        if (count == 0 && mark == position_ && properties) mark_properties = *properties;
        mark_properties.mutable_is_placeholder()->set_value(true);
      }
    }
    text_ += text;
    position_ += length;
  }

  // A text that the tree gave as UTF-8 and that does not convert adds nothing, so that positions
  // stay those of the text inserted.
  static std::u16string ToUtf16(const std::string& text) {
    return lexconv::UtfConv<char16_t>(text).value_or(std::u16string());
  }

  // The data of a new property mutation; the mutation is made when the body is complete.
  pb::SetTextPropertiesMutationData& Add(uint32_t index, uint32_t count,
                                         pb::TextPropertyType type) {
    // The reference is good only until the next call, as growing the vector may move its elements.
    // Callers therefore finish with one entry before they add another.
    pb::SetTextPropertiesMutationData& data = pending_.emplace_back();
    data.set_type(pb::Type_set_text_properties);
    data.set_page_id(page_id_);
    data.set_shape_id(shape_id_);
    data.set_index(index);
    data.set_count(count);
    data.set_text_property_type(type);
    data.set_col(column_);
    data.set_row(row_);
    return data;
  }

 private:
  // The ids are held by reference, so the caller's strings must outlive the packer.
  const std::string& page_id_;
  const std::string& shape_id_;
  uint32_t column_;
  uint32_t row_;
  std::u16string text_;
  // Equals the size of `text_` between runs, in UTF-16 units: a character outside the basic plane
  // counts as 2.
  uint32_t position_ = 0;
  std::vector<pb::SetTextPropertiesMutationData> pending_;
};

// The text goes first because the property mutations point at positions in it. The pending data is
// moved out, so this is called once, after the last paragraph.
core::MutationList TextPacker::Finish() {
  core::MutationList mutations;
  // One place is for the inserted text, the other for the body properties that
  // `PackTextBodyMutations` may append.
  mutations.reserve(pending_.size() + 2);
  pb::InsertTextMutationData insert;
  insert.set_type(pb::Type_insert_text);
  insert.set_page_id(page_id_);
  insert.set_shape_id(shape_id_);
  insert.set_index(0);
  // The text travels as UTF-8, though the indexes and counts sent with it are in UTF-16 units.
  insert.set_text(lexconv::ToU8String(text_));
  insert.set_col(column_);
  insert.set_row(row_);
  mutations.push_back(std::make_shared<core::slide::InsertTextMutation>(std::move(insert)));
  for (pb::SetTextPropertiesMutationData& data : pending_) {
    mutations.push_back(std::make_shared<core::slide::SetTextPropertiesMutation>(std::move(data)));
  }
  return mutations;
}

}  // namespace

// The shape is added before its properties, transform and text, which refer to it. Properties and
// transform are moved from, so a result is to be appended once.
void PackMutationResult::AppendTo(core::MutationList& mutations) {
  mutations.push_back(std::make_shared<core::slide::AddShapeMutation>(add_shape, true));
  mutations.push_back(
      std::make_shared<core::slide::SetShapePropertiesMutation>(std::move(set_properties)));
  if (transform) {
    mutations.push_back(
        std::make_shared<core::slide::TransformShapeMutation>(std::move(*transform)));
  }
  mutations.insert(mutations.end(), text_mutations.begin(), text_mutations.end());
}

// Serves shapes and table cells alike; `column` and `row` are set on each mutation made here. A
// body without paragraphs gives an empty list, without even its body properties.
core::MutationList PackTextBodyMutations(const std::string& page_id, const std::string& shape_id,
                                         const model::CTTextBody& body, uint32_t column,
                                         uint32_t row) {
  if (body.p().empty()) return {};
  TextPacker packer(page_id, shape_id, column, row);
  for (const model::CTTextParagraph& paragraph : body.p()) packer.AddParagraph(paragraph);
  core::MutationList mutations = packer.Finish();
  if (body.has_body_pr()) {
    pb::SetTextBodyPropertiesMutationData data;
    data.set_type(pb::Type_set_text_body_properties);
    data.set_page_id(page_id);
    data.set_shape_id(shape_id);
    data.set_row(row);
    data.set_col(column);
    *data.mutable_text_body_properties() = body.body_pr();
    if (body.has_lst_style()) *data.mutable_text_list_style() = body.lst_style();
    mutations.push_back(
        std::make_shared<core::slide::SetTextBodyPropertiesMutation>(std::move(data)));
  }
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::slide
