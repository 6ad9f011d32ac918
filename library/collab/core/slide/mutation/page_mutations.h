// Mutations that add, remove, move and reconfigure the pages of a presentation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "collab/core/slide/mutation/pb/page_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// Creates a page with its empty shape tree. A slide, layout and master without an index go to the
// end of their list, a negative index is refused; a slide names its layout, a layout its master, a
// master and the notes master their themes, and a notes page its slide. An option counts as given
// when its message is present, even with an empty id.
class AddPageMutation final : public SlideMutation<mutation_pb::AddPageMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_add_page;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(AddPageMutation, SlideMutation)
  AddPageMutation(std::string page_id, model::STPageType page_type, std::string shape_tree_id);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  const std::string& page_id() const { return data_.page_id(); }
  model::STPageType page_type() const { return data_.page_type(); }
  bool has_index() const { return data_.has_index(); }
  // -1 when not given.
  int32_t index() const { return ValueOrMinusOne(data_.has_index(), data_.index()); }
  const std::string& shape_tree_id() const { return data_.shape_tree_id(); }

  bool has_layout_id() const { return data_.has_slide_options(); }
  const std::string& layout_id() const { return data_.slide_options().layout_id(); }
  bool has_master_id() const { return data_.has_slide_layout_options(); }
  const std::string& master_id() const { return data_.slide_layout_options().master_id(); }
  bool has_master_theme_id() const { return data_.has_slide_master_options(); }
  const std::string& master_theme_id() const { return data_.slide_master_options().theme_id(); }
  bool has_notes_master_theme_id() const { return data_.has_notes_master_options(); }
  const std::string& notes_master_theme_id() const {
    return data_.notes_master_options().theme_id();
  }
  bool has_notes_slide_id() const { return data_.has_notes_options(); }
  const std::string& notes_slide_id() const { return data_.notes_options().slide_id(); }

 private:
  void FinishData(DataType& data) const override;
};

// Moves a page to `dest_index` under `dest_parent_page_id` (empty for the top-level list).
class MovePageMutation final : public PageModificationMutation<mutation_pb::MovePageMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_move_page;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(MovePageMutation, PageModificationMutation)
  MovePageMutation(std::string page_id, model::STPageType page_type, int32_t src_index,
                   int32_t dest_index, std::string src_parent_page_id,
                   std::string dest_parent_page_id);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  model::STPageType page_type() const { return data_.page_type(); }
  int32_t src_index() const { return data_.src_index(); }
  int32_t dest_index() const { return data_.dest_index(); }
  // Empty when absent.
  const std::string& src_parent_page_id() const { return data_.src_parent_page_id().value(); }
  const std::string& dest_parent_page_id() const { return data_.dest_parent_page_id().value(); }

 private:
  void Normalise() {
    data_.mutable_src_parent_page_id();
    data_.mutable_dest_parent_page_id();
  }
};

class RemovePageMutation final
    : public PageModificationMutation<mutation_pb::RemovePageMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_remove_page;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(RemovePageMutation, PageModificationMutation)
  RemovePageMutation(std::string page_id, model::STPageType page_type, int32_t index,
                     std::string parent_id);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  model::STPageType page_type() const { return data_.page_type(); }
  int32_t index() const { return data_.index(); }
  // Empty when absent.
  const std::string& parent_id() const { return data_.parent_id().value(); }

 private:
  void Normalise() { data_.mutable_parent_id(); }
};

// Sets the properties common to all pages and those of the page's kind. Built from a payload, it
// holds a message for each of the five kinds, empty where the payload had none.
class SetPagePropertiesMutation final
    : public PageModificationMutation<mutation_pb::SetPagePropertiesMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_page_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetPagePropertiesMutation, PageModificationMutation)
  // Either message may be null; the other kinds stay absent.
  SetPagePropertiesMutation(std::string page_id, const model::STPageType& page_type,
                            std::shared_ptr<mutation_pb::PageProperties> page_properties,
                            std::shared_ptr<mutation_pb::SlideProperties> properties);
  SetPagePropertiesMutation(std::string page_id, const model::STPageType& page_type,
                            std::shared_ptr<mutation_pb::PageProperties> page_properties,
                            std::shared_ptr<mutation_pb::SlideLayoutProperties> properties);
  SetPagePropertiesMutation(std::string page_id, const model::STPageType& page_type,
                            std::shared_ptr<mutation_pb::PageProperties> page_properties,
                            std::shared_ptr<mutation_pb::SlideMasterProperties> properties);
  SetPagePropertiesMutation(std::string page_id, const model::STPageType& page_type,
                            std::shared_ptr<mutation_pb::PageProperties> page_properties,
                            std::shared_ptr<mutation_pb::NotesProperties> properties);
  SetPagePropertiesMutation(std::string page_id, const model::STPageType& page_type,
                            std::shared_ptr<mutation_pb::PageProperties> page_properties,
                            std::shared_ptr<mutation_pb::NotesMasterProperties> properties);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  model::STPageType page_type() const { return data_.page_type(); }
  // Each is null when absent.
  const mutation_pb::PageProperties* page_properties() const {
    return data_.has_page_properties() ? &data_.page_properties() : nullptr;
  }
  const mutation_pb::SlideProperties* slide_properties() const {
    return data_.has_slide_properties() ? &data_.slide_properties() : nullptr;
  }
  const mutation_pb::SlideLayoutProperties* slide_layout_properties() const {
    return data_.has_layout_properties() ? &data_.layout_properties() : nullptr;
  }
  const mutation_pb::SlideMasterProperties* slide_master_properties() const {
    return data_.has_master_properties() ? &data_.master_properties() : nullptr;
  }
  const mutation_pb::NotesProperties* notes_properties() const {
    return data_.has_notes_properties() ? &data_.notes_properties() : nullptr;
  }
  const mutation_pb::NotesMasterProperties* notes_master_properties() const {
    return data_.has_notes_master_properties() ? &data_.notes_master_properties() : nullptr;
  }

 private:
  SetPagePropertiesMutation(std::string page_id, model::STPageType page_type,
                            std::shared_ptr<mutation_pb::PageProperties> page_properties);
  void Normalise();
};

}  // namespace brevane::docs::core::slide
