/*
 * Builds, checks and describes the mutations that act on the presentation as a whole. Their state
 * lives in the protobuf message data_, which the constructor here fills and the checks, info() and
 * size accessors read. A null result from IsInvalid() means that the mutation is valid.
 * slide_size() and notes_size() demand a size that is present, while info() can also be called on
 * a mutation without one.
 */
#include "collab/core/slide/mutation/presentation_mutations.h"

#include <sstream>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::slide {
namespace {

// A template because the slide size and the notes size are different message types that both offer
// cx() and cy(). Zero is refused like a negative extent: 100 by 0 fails, 1 by 1 passes.
template <typename Size>
bool HasPositiveExtents(const Size& size) {
  return size.cx().value() > 0 && size.cy().value() > 0;
}

}  // namespace

SetPresentationPropertiesMutation::SetPresentationPropertiesMutation(
    std::shared_ptr<model::CTPresentationProperties> presentation_pr,
    std::shared_ptr<model::CTTableStyleList> table_style_list,
    std::shared_ptr<model::CTViewProperties> view_pr,
    std::shared_ptr<model::CTTextListStyle> default_text_list_style,
    std::shared_ptr<model::CTEmbeddedFontList> embedded_font_list) {
  // The null tests guard the mutable_ calls, which create the field: without them a null argument
  // would leave an empty message that reads as present.
  if (presentation_pr) TakeMessage(std::move(presentation_pr), data_.mutable_presentation_pr());
  if (table_style_list) TakeMessage(std::move(table_style_list), data_.mutable_table_style_list());
  if (view_pr) TakeMessage(std::move(view_pr), data_.mutable_view_pr());
  if (default_text_list_style) {
    TakeMessage(std::move(default_text_list_style), data_.mutable_default_text_style());
  }
  if (embedded_font_list) {
    TakeMessage(std::move(embedded_font_list), data_.mutable_embedded_font_list());
  }
}

void SetPresentationPropertiesMutation::Normalise() {
  data_.set_default_text_style_i(false);
  data_.set_show_special_pls_on_title_sld_i(false);
  data_.set_first_slide_num_i(false);
  // Absent already reads as false, so clearing a false value loses nothing and leaves one form for
  // that state. A true value stays.
  if (data_.has_show_special_pls_on_title_sld() && !data_.show_special_pls_on_title_sld().value()) {
    data_.clear_show_special_pls_on_title_sld();
  }
}

std::string SetPresentationPropertiesMutation::info() const {
  std::ostringstream text;
  text << "[SetPresentationPropertiesMutation]:";
  // Absent parts are skipped, since the accessors return null for them and MessageJson() needs a
  // message.
  const auto append = [&](const char* label, const google::protobuf::Message* message) {
    if (message != nullptr) text << label << MessageJson(*message) << ", ";
  };
  append("presentation_pr_: ", presentation_pr());
  append("table_style_list_: ", table_style_list());
  append("view_pr_: ", view_pr());
  append("default_text_list_style_: ", default_text_list_style());
  append("embedded_font_list_: ", embedded_font_list());
  append("slide_guide_list_: ", slide_guide_list());
  text << "show_special_pls_on_title_sld_: " << (show_special_pls_on_title_sld() ? 1 : 0) << ",";
  // Printed only when given, because an absent number would otherwise show up as a value.
  if (has_first_slide_num()) text << "first_slide_num_: " << first_slide_num();
  return std::move(text).str();
}

ErrorRef SetSlideSizeMutation::IsInvalid() const {
  // Presence is tested first, so an absent size is refused before its extents are read.
  return RefuseUnless(has_slide_size() && HasPositiveExtents(data_.size()));
}

std::string SetSlideSizeMutation::info() const {
  // Reads data_ directly after this test, as slide_size() would fail its check on an absent size.
  if (!has_slide_size()) return "[SetSlideSizeMutation]slide_size: nullptr";
  return Format("[SetSlideSizeMutation]slide_size(cx, cy): ({}, {})", data_.size().cx().value(),
                data_.size().cy().value());
}

const model::CTSlideSize& SetSlideSizeMutation::slide_size() const {
  CHECK_NOT_FALSE(has_slide_size(), "'slide_size_' is nullptr");
  return data_.size();
}

ErrorRef SetNotesSizeMutation::IsInvalid() const {
  return RefuseUnless(has_notes_size() && HasPositiveExtents(data_.size()));
}

std::string SetNotesSizeMutation::info() const {
  if (!has_notes_size()) return "[SetNotesSizeMutation]notes_size: nullptr";
  return Format("[SetNotesSizeMutation]notes_size(cx, cy): ({}, {})", data_.size().cx().value(),
                data_.size().cy().value());
}

const model::CTPositiveSize2D& SetNotesSizeMutation::notes_size() const {
  CHECK_NOT_FALSE(has_notes_size(), "'notes_size_' is nullptr");
  return data_.size();
}

std::string AddSectionMutation::info() const {
  return Format("mutation info: type:{}, section_id:{}, name:{}", type(), section_id(), name());
}

std::string RemoveSectionMutation::info() const {
  return Format("mutation info: type:{}, section_id:{}", type(), section_id());
}

std::string SetSectionPropertiesMutation::info() const {
  // An absent name and an empty one give the same text here; has_name() tells them apart.
  return Format("SetSectionPropertiesMutation: section_id:{}, name:{}", section_id(), name());
}

std::string BindSectionToSlideMutation::info() const {
  return Format("mutation info: type:{}, section_id:{}, first_slide_index:{}", type(), section_id(),
                first_slide_index());
}

}  // namespace brevane::docs::core::slide
