// Mutations of the presentation as a whole: its properties, the slide and notes sizes, and the
// sections that group its slides.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/slide/mutation/pb/presentation_mutation_data.pb.h"
#include "collab/core/slide/mutation/pb/section_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// The presentation-level properties. Its clear flags are not carried: they are dropped on reading,
// and a false `show_special_pls_on_title_sld` travels as an absent one.
class SetPresentationPropertiesMutation final
    : public SlideMutation<mutation_pb::SetPresentationPropertiesMutationData> {
 public:
  // Static, so the kind can be named without an instance; type() returns the same constant through
  // the virtual interface.
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_presentation_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetPresentationPropertiesMutation, SlideMutation)
  // Any of them may be null.
  SetPresentationPropertiesMutation(
      std::shared_ptr<model::CTPresentationProperties> presentation_pr,
      std::shared_ptr<model::CTTableStyleList> table_style_list,
      std::shared_ptr<model::CTViewProperties> view_pr,
      std::shared_ptr<model::CTTextListStyle> default_text_list_style,
      std::shared_ptr<model::CTEmbeddedFontList> embedded_font_list);

  mutation_pb::Type type() const override { return kKind; }
  // Null means valid. Every part is optional, so even a mutation that carries none of them is
  // accepted.
  ErrorRef IsInvalid() const override { return nullptr; }
  std::string info() const override;

  // Each is null when absent.
  const model::CTPresentationProperties* presentation_pr() const {
    // The presence test is needed because a protobuf getter returns a default instance for an
    // absent message, never null. The pointer leads into data_, so it must not be used after the
    // mutation is gone or the field is cleared.
    return data_.has_presentation_pr() ? &data_.presentation_pr() : nullptr;
  }
  const model::CTTableStyleList* table_style_list() const {
    return data_.has_table_style_list() ? &data_.table_style_list() : nullptr;
  }
  const model::CTViewProperties* view_pr() const {
    return data_.has_view_pr() ? &data_.view_pr() : nullptr;
  }
  // The payload calls this field default_text_style; the constructor argument and this accessor
  // use the longer name.
  const model::CTTextListStyle* default_text_list_style() const {
    return data_.has_default_text_style() ? &data_.default_text_style() : nullptr;
  }
  const model::CTEmbeddedFontList* embedded_font_list() const {
    return data_.has_embedded_font_list() ? &data_.embedded_font_list() : nullptr;
  }
  // The constructor that takes the separate parts has no argument for this list, so a mutation
  // built that way gets it from set_slide_guide_list().
  const model::CTExtendedGuideList* slide_guide_list() const {
    return data_.has_slide_guide_list() ? &data_.slide_guide_list() : nullptr;
  }
  // False when absent.
  bool show_special_pls_on_title_sld() const {
    return data_.show_special_pls_on_title_sld().value();
  }
  // Ask this before first_slide_num(), whose result for an absent number cannot be told from a
  // number that was given.
  bool has_first_slide_num() const { return data_.has_first_slide_num(); }
  int32_t first_slide_num() const { return data_.first_slide_num().value(); }

  // These are for the importer, which has no model of its own to set them in.
  void set_slide_guide_list(model::CTExtendedGuideList list) {
    *data_.mutable_slide_guide_list() = std::move(list);
  }
  void set_show_special_pls_on_title_sld(bool show) {
    // With show false this first creates a message holding false, which Normalise() then removes,
    // so a later read still gives false but the field is absent. With true the message stays.
    data_.mutable_show_special_pls_on_title_sld()->set_value(show);
    Normalise();
  }
  // Unlike the flag above, the number is kept whatever its value: 0 stays present and
  // has_first_slide_num() is true. No range is checked.
  void set_first_slide_num(int32_t number) { data_.mutable_first_slide_num()->set_value(number); }

 private:
  // Brings data_ to the form in which it is carried. Running it again changes nothing, so a setter
  // can call it after each change.
  void Normalise();
};

// The size of the slides: valid when both extents are positive.
class SetSlideSizeMutation final : public SlideMutation<mutation_pb::SetSlideSizeMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_slide_size;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetSlideSizeMutation, SlideMutation)
  explicit SetSlideSizeMutation(const model::CTSlideSize& size) { *data_.mutable_size() = size; }

  mutation_pb::Type type() const override { return kKind; }
  // Refuses an absent size as well as one with a zero or negative extent, so a null result also
  // means that slide_size() may be called.
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  bool has_slide_size() const { return data_.has_size(); }
  // Requires has_slide_size().
  const model::CTSlideSize& slide_size() const;
};

// The size of the notes pages: valid when both extents are positive.
class SetNotesSizeMutation final : public SlideMutation<mutation_pb::SetNotesSizeMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_notes_size;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetNotesSizeMutation, SlideMutation)
  explicit SetNotesSizeMutation(const model::CTPositiveSize2D& size) {
    *data_.mutable_size() = size;
  }

  mutation_pb::Type type() const override { return kKind; }
  // Applies the same test as the slide size: the size must be present and both extents above zero.
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  bool has_notes_size() const { return data_.has_size(); }
  // Requires has_notes_size().
  const model::CTPositiveSize2D& notes_size() const;
};

// Adds a section under an id that the caller chooses. The id must not be empty, while an empty
// name is accepted.
class AddSectionMutation final : public SlideMutation<mutation_pb::AddSectionMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_add_section;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(AddSectionMutation, SlideMutation)
  AddSectionMutation(std::string section_id, std::string name) {
    data_.set_section_id(std::move(section_id));
    data_.set_name(std::move(name));
  }

  mutation_pb::Type type() const override { return kKind; }
  // Looks at this mutation alone: whether the id is already taken in the presentation is not
  // tested here.
  ErrorRef IsInvalid() const override { return RefuseUnless(!section_id().empty()); }
  std::string info() const override;

  const std::string& section_id() const { return data_.section_id(); }
  const std::string& name() const { return data_.name(); }
};

// Removes a section, named by its id alone. It declares no constructor from separate fields, so
// the id arrives with the payload.
class RemoveSectionMutation final : public SlideMutation<mutation_pb::RemoveSectionMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_remove_section;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(RemoveSectionMutation, SlideMutation)

  mutation_pb::Type type() const override { return kKind; }
  // Accepts any id, so a null result says nothing about whether the section exists.
  ErrorRef IsInvalid() const override { return nullptr; }
  std::string info() const override;

  const std::string& section_id() const { return data_.section_id(); }
};

// Renames a section; without a name it changes nothing.
class SetSectionPropertiesMutation final
    : public SlideMutation<mutation_pb::SetSectionPropertiesMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_section_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetSectionPropertiesMutation, SlideMutation)

  mutation_pb::Type type() const override { return kKind; }
  // A payload without a name is valid too, as it merely has no effect.
  ErrorRef IsInvalid() const override { return nullptr; }
  std::string info() const override;

  const std::string& section_id() const { return data_.section_id(); }
  // Separates a rename to an empty name, which is present, from no rename at all; name() is empty
  // in both cases.
  bool has_name() const { return data_.has_name(); }
  const std::string& name() const { return data_.name().value(); }
};

// Makes the slide at `first_slide_index` the first of the section.
class BindSectionToSlideMutation final
    : public SlideMutation<mutation_pb::BindSectionToSlideMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_bind_section_to_slide;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(BindSectionToSlideMutation, SlideMutation)
  BindSectionToSlideMutation(std::string section_id, int32_t first_slide_index) {
    data_.set_section_id(std::move(section_id));
    data_.set_first_slide_index(first_slide_index);
  }

  mutation_pb::Type type() const override { return kKind; }
  // Index 0, the first slide, is valid and -1 is refused. There is no upper bound here because the
  // mutation does not know how many slides there are; the section id is not tested either.
  ErrorRef IsInvalid() const override { return RefuseUnless(first_slide_index() >= 0); }
  std::string info() const override;

  const std::string& section_id() const { return data_.section_id(); }
  int32_t first_slide_index() const { return data_.first_slide_index(); }
};

}  // namespace brevane::docs::core::slide
