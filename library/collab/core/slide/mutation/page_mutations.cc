/*
 * Implements the mutations that add, move, remove and restyle pages. Constructors write their
 * arguments straight into the protobuf payload `data_`, and the accessors used by the checks and
 * texts present that payload. IsInvalid returns null for an acceptable mutation and otherwise an
 * error whose text includes info(), so info() has to work on incomplete data. What a mutation must
 * carry depends on its page type, and types outside the known five are accepted by some checks and
 * refused by another.
 */
#include "collab/core/slide/mutation/page_mutations.h"

#include <utility>

#include "bedrock/text/format.h"

namespace brevane::docs::core::slide {

// Sets neither an index nor the page that the new one depends on. The index then reads as -1, and
// for a slide the check still asks for a layout id.
AddPageMutation::AddPageMutation(std::string page_id, model::STPageType page_type,
                                 std::string shape_tree_id) {
  data_.set_page_id(std::move(page_id));
  data_.set_page_type(page_type);
  data_.set_shape_tree_id(std::move(shape_tree_id));
}

ErrorRef AddPageMutation::IsInvalid() const {
  // STPageType_PBDEFAULT counts as "not given", so it is refused together with empty ids before
  // the switch looks at the type.
  if (page_id().empty() || page_type() == model::STPageType_PBDEFAULT || shape_tree_id().empty()) {
    return Refuse("no page_id, page_type or shape_tree_id");
  }
  // No index places the page at the end of its list; notes pages are in none.
  const bool listed = page_type() == model::STPageType_slide ||
                      page_type() == model::STPageType_slideMaster ||
                      page_type() == model::STPageType_slideLayout;
  // has_index() is needed because an absent index also reads as -1; without it every page meant
  // for the end of its list would be refused. An explicit 0 is valid and means the first place.
  if (listed && has_index() && index() < 0) return Refuse("a negative index");
  switch (page_type()) {
    case model::STPageType_slide:
      return RefuseUnless(has_layout_id(), "a slide of no layout");
    case model::STPageType_slideMaster:
      return RefuseUnless(has_master_theme_id(), "a master of no theme");
    case model::STPageType_slideLayout:
      return RefuseUnless(has_master_id(), "a layout of no master");
    case model::STPageType_notes:
      return RefuseUnless(has_notes_slide_id(), "a notes page of no slide");
    case model::STPageType_notesMaster:
      return RefuseUnless(has_notes_master_theme_id(), "a notes master of no theme");
    // A page type not known here passes once the common fields are present; the tests do this with
    // type 7. SetPagePropertiesMutation treats such a type the other way and refuses it.
    default:
      return nullptr;
  }
}

// This text ends up in refusal messages and is compared exactly by the tests, including the blank
// at its end.
std::string AddPageMutation::info() const {
  return Format(
      "mutation info: type:{}, page_id:{}, page_type:{}, index:{}, shape_tree:{}, "
      "related_layout_id:{}, related_master_id:{}, slide_master_theme_id:{}, "
      "notes_master_theme_id:{},notes_slide_id:{} ",
      type(), page_id(), page_type(), index(), shape_tree_id(), layout_id(), master_id(),
      master_theme_id(), notes_master_theme_id(), notes_slide_id());
}

// Turns a negative index into an absent one in the payload handed in, leaving `data_` untouched:
// -1 is cleared and 0 stays. A notes page may pass the check with a negative index, and this keeps
// that number out of what is written.
void AddPageMutation::FinishData(DataType& data) const {
  if (data.has_index() && data.index().value() < 0) data.clear_index();
}

MovePageMutation::MovePageMutation(std::string page_id, model::STPageType page_type,
                                   int32_t src_index, int32_t dest_index,
                                   std::string src_parent_page_id,
                                   std::string dest_parent_page_id) {
  data_.set_page_id(std::move(page_id));
  data_.set_page_type(page_type);
  data_.set_src_index(src_index);
  data_.set_dest_index(dest_index);
  // Both parent wrappers are created even for empty strings, so a reader of the payload finds them
  // present and has to test the value to learn whether there is a parent.
  data_.mutable_src_parent_page_id()->set_value(std::move(src_parent_page_id));
  data_.mutable_dest_parent_page_id()->set_value(std::move(dest_parent_page_id));
}

ErrorRef MovePageMutation::IsInvalid() const {
  if (page_id().empty() || page_type() == model::STPageType_PBDEFAULT) {
    return Refuse("no page_id or page_type");
  }
  // Zero is the lowest valid place. Equal indexes are accepted, and the parent ids are not looked
  // at.
  return RefuseUnless(src_index() >= 0 && dest_index() >= 0, "a negative src_index or dest_index");
}

std::string MovePageMutation::info() const {
  return Format(
      "MovePageMutation info: type:{}, page_id_:{}, src_index_:{}, dest_index_:{}, "
      "page_type_:{}, src_parent_page_id_:{}, dest_parent_page_id_:{}",
      type(), page_id(), src_index(), dest_index(), page_type(), src_parent_page_id(),
      dest_parent_page_id());
}

RemovePageMutation::RemovePageMutation(std::string page_id, model::STPageType page_type,
                                       int32_t index, std::string parent_id) {
  data_.set_page_id(std::move(page_id));
  data_.set_page_type(page_type);
  // Stored as given, -1 included. Whether that is acceptable depends on the page type and is
  // decided in IsInvalid.
  data_.set_index(index);
  data_.mutable_parent_id()->set_value(std::move(parent_id));
}

ErrorRef RemovePageMutation::IsInvalid() const {
  if (page_id().empty() || page_type() == model::STPageType_PBDEFAULT) {
    return Refuse("no page_id or page_type");
  }
  // Notes pages and the notes master are found without an index.
  const bool listed = page_type() == model::STPageType_slide ||
                      page_type() == model::STPageType_slideMaster ||
                      page_type() == model::STPageType_slideLayout;
  // The index matters only for the three listed types: a notes page with -1 passes, a slide with
  // -1 is refused. Types unknown here count as not listed and pass too.
  return RefuseUnless(!listed || index() >= 0, "a slide, master or layout of no index");
}

std::string RemovePageMutation::info() const {
  return Format(
      "RemovePageMutation info: type:{}, page_id:{}, page_type:{}, index:{}, parent_id:{}", type(),
      page_id(), page_type(), index(), parent_id());
}

SetPagePropertiesMutation::SetPagePropertiesMutation(
    std::string page_id, model::STPageType page_type,
    std::shared_ptr<mutation_pb::PageProperties> page_properties) {
  data_.set_page_id(std::move(page_id));
  data_.set_page_type(page_type);
  // The test must come before the call, since mutable_page_properties() alone would make the field
  // present and IsInvalid would then accept a mutation that has no properties.
  if (page_properties != nullptr) {
    TakeMessage(std::move(page_properties), data_.mutable_page_properties());
  }
}

// The five overloads from here on differ only in the pointer type of the last argument, and that
// type, not `page_type`, decides which field is filled. IsInvalid goes by `page_type`, so layout
// properties passed for a slide do not satisfy it. A null pointer leaves the field absent.
SetPagePropertiesMutation::SetPagePropertiesMutation(
    std::string page_id, const model::STPageType& page_type,
    std::shared_ptr<mutation_pb::PageProperties> page_properties,
    std::shared_ptr<mutation_pb::SlideProperties> properties)
    : SetPagePropertiesMutation(std::move(page_id), page_type, std::move(page_properties)) {
  if (properties != nullptr) TakeMessage(std::move(properties), data_.mutable_slide_properties());
}

SetPagePropertiesMutation::SetPagePropertiesMutation(
    std::string page_id, const model::STPageType& page_type,
    std::shared_ptr<mutation_pb::PageProperties> page_properties,
    std::shared_ptr<mutation_pb::SlideLayoutProperties> properties)
    : SetPagePropertiesMutation(std::move(page_id), page_type, std::move(page_properties)) {
  if (properties != nullptr) TakeMessage(std::move(properties), data_.mutable_layout_properties());
}

SetPagePropertiesMutation::SetPagePropertiesMutation(
    std::string page_id, const model::STPageType& page_type,
    std::shared_ptr<mutation_pb::PageProperties> page_properties,
    std::shared_ptr<mutation_pb::SlideMasterProperties> properties)
    : SetPagePropertiesMutation(std::move(page_id), page_type, std::move(page_properties)) {
  if (properties != nullptr) TakeMessage(std::move(properties), data_.mutable_master_properties());
}

SetPagePropertiesMutation::SetPagePropertiesMutation(
    std::string page_id, const model::STPageType& page_type,
    std::shared_ptr<mutation_pb::PageProperties> page_properties,
    std::shared_ptr<mutation_pb::NotesProperties> properties)
    : SetPagePropertiesMutation(std::move(page_id), page_type, std::move(page_properties)) {
  if (properties != nullptr) TakeMessage(std::move(properties), data_.mutable_notes_properties());
}

SetPagePropertiesMutation::SetPagePropertiesMutation(
    std::string page_id, const model::STPageType& page_type,
    std::shared_ptr<mutation_pb::PageProperties> page_properties,
    std::shared_ptr<mutation_pb::NotesMasterProperties> properties)
    : SetPagePropertiesMutation(std::move(page_id), page_type, std::move(page_properties)) {
  if (properties != nullptr) {
    TakeMessage(std::move(properties), data_.mutable_notes_master_properties());
  }
}

// Makes all five kind-specific messages present; those already there keep their contents, as the
// mutable accessors create only what is missing. After this, IsInvalid accepts any of the five
// known page types, even with nothing to change.
void SetPagePropertiesMutation::Normalise() {
  data_.mutable_slide_properties();
  data_.mutable_layout_properties();
  data_.mutable_master_properties();
  data_.mutable_notes_properties();
  data_.mutable_notes_master_properties();
}

// Common page properties alone are enough for each known type; otherwise the message belonging to
// that type must be present, though it may be empty. A layout built from values with neither is
// refused with a text ending in "type:6, page_id:l, page_type:3".
ErrorRef SetPagePropertiesMutation::IsInvalid() const {
  const bool common = page_properties() != nullptr;
  switch (page_type()) {
    case model::STPageType_slide:
      if (common || slide_properties() != nullptr) return nullptr;
      return kSlideMutationInvalid("slide_properties_ and page_properties_ are null, {}", info());
    case model::STPageType_slideMaster:
      if (common || slide_master_properties() != nullptr) return nullptr;
      return kSlideMutationInvalid("slide_master_properties_ is null, {}", info());
    case model::STPageType_slideLayout:
      if (common || slide_layout_properties() != nullptr) return nullptr;
      return kSlideMutationInvalid("slide_layout_properties_ and page_properties_ are null, {}",
                                   info());
    case model::STPageType_notes:
      if (common || notes_properties() != nullptr) return nullptr;
      return kSlideMutationInvalid("notes_properties_ and page_properties_ are null, {}", info());
    case model::STPageType_notesMaster:
      if (common || notes_master_properties() != nullptr) return nullptr;
      return kSlideMutationInvalid("notes_master_properties_ and page_properties_ are null, {}",
                                   info());
    default:
      // An unknown type is refused even when common properties are given.
      return kSlideMutationInvalid("wrong page type, {}", info());
  }
}

std::string SetPagePropertiesMutation::info() const {
  // Leaves out the properties themselves, so a refusal shows which page was meant but not what was
  // to be set.
  return Format("SetPagePropertiesMutation info: type:{}, page_id:{}, page_type:{}", type(),
                page_id(), page_type());
}

}  // namespace brevane::docs::core::slide
