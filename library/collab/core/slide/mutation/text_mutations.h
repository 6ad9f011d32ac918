// Mutations of the text of a shape, or of a table cell's when `row` and `col` name one (both -1
// otherwise). Positions count UTF-16 code units of the text body. The payload carries text as
// UTF-8 and the mutation as UTF-16; a text that does not convert becomes empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/mutation/pb/text_mutation_data.pb.h"
#include "collab/core/slide/mutation/slide_mutation.h"

namespace brevane::docs::core::slide {

// The kinds of this file address a shape or cell alike; the payload holds the numbers unsigned.
template <typename Data>
class TextMutation : public ShapeModificationMutation<Data> {
 public:
  int32_t row() const { return static_cast<int32_t>(this->data_.row()); }
  int32_t col() const { return static_cast<int32_t>(this->data_.col()); }

 protected:
  using ShapeModificationMutation<Data>::ShapeModificationMutation;

  void SetAddress(std::string page_id, std::string shape_id, int32_t row, int32_t col) {
    this->data_.set_page_id(std::move(page_id));
    this->data_.set_shape_id(std::move(shape_id));
    this->data_.set_row(static_cast<uint32_t>(row));
    this->data_.set_col(static_cast<uint32_t>(col));
  }
};

class InsertTextMutation final : public TextMutation<mutation_pb::InsertTextMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_insert_text;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(InsertTextMutation, TextMutation)
  InsertTextMutation(std::string page_id, std::string shape_id, int32_t index, std::u16string text)
      : InsertTextMutation(std::move(page_id), std::move(shape_id), index, -1, -1,
                           std::move(text)) {}
  InsertTextMutation(std::string page_id, std::string shape_id, int32_t index, int32_t row,
                     int32_t col, std::u16string text);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  int32_t index() const { return static_cast<int32_t>(data_.index()); }
  const std::u16string& text() const { return text_; }

 private:
  void Normalise();
  void FinishData(DataType& data) const override;

  std::u16string text_;
};

class DeleteTextMutation final : public TextMutation<mutation_pb::DeleteTextMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_delete_text;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(DeleteTextMutation, TextMutation)

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  int32_t index() const { return static_cast<int32_t>(data_.index()); }
  int32_t count() const { return static_cast<int32_t>(data_.count()); }

 private:
  void FinishData(DataType& data) const override { data.set_type(kKind); }
};

// Sets run, paragraph or field properties over [index, index + count). `text_property_type` names
// the message that must be present; the appliers apply every one present.
class SetTextPropertiesMutation final
    : public TextMutation<mutation_pb::SetTextPropertiesMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_text_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetTextPropertiesMutation, TextMutation)

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  int32_t index() const { return static_cast<int32_t>(data_.index()); }
  int32_t count() const { return static_cast<int32_t>(data_.count()); }
  mutation_pb::TextPropertyType text_property_type() const { return data_.text_property_type(); }
  // Each is null when absent.
  const model::CTTextCharacterProperties* run_properties() const {
    return data_.has_run_properties() ? &data_.run_properties() : nullptr;
  }
  const model::CTTextParagraphProperties* paragraph_properties() const {
    return data_.has_paragraph_properties() ? &data_.paragraph_properties() : nullptr;
  }
  const model::CTTextFieldDmlA* field_properties() const {
    return data_.has_field_properties() ? &data_.field_properties() : nullptr;
  }

 private:
  void FinishData(DataType& data) const override { data.set_type(kKind); }
};

// Replaces the whole text and its property spans.
class SetTextDataMutation final : public TextMutation<mutation_pb::SetTextDataMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_text_data;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetTextDataMutation, TextMutation)
  // Null entries are left out.
  SetTextDataMutation(std::string page_id, std::string shape_id, std::u16string text,
                      const std::vector<std::shared_ptr<mutation_pb::TextPropertyData>>& entries,
                      int32_t row, int32_t col);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  const std::u16string& text() const { return text_; }
  // In order.
  const google::protobuf::RepeatedPtrField<mutation_pb::TextPropertyData>& text_properties() const {
    return data_.text_properties();
  }

 private:
  void Normalise();
  void FinishData(DataType& data) const override;

  std::u16string text_;
};

// Merges body properties and a list style into a text body, or clears either when its flag is set.
class SetTextBodyPropertiesMutation final
    : public TextMutation<mutation_pb::SetTextBodyPropertiesMutationData> {
 public:
  static constexpr mutation_pb::Type kKind = mutation_pb::Type_set_text_body_properties;
  BREVANE_SLIDE_MUTATION_PAYLOAD_CONSTRUCTORS(SetTextBodyPropertiesMutation, TextMutation)
  // The shape id comes first. Either message may be null.
  SetTextBodyPropertiesMutation(std::string shape_id, std::string page_id,
                                std::shared_ptr<model::CTTextBodyProperties> text_body_properties,
                                std::shared_ptr<model::CTTextListStyle> text_list_style,
                                int32_t row, int32_t col);

  mutation_pb::Type type() const override { return kKind; }
  ErrorRef IsInvalid() const override;
  std::string info() const override;

  // Each is null when absent.
  const model::CTTextBodyProperties* text_body_properties() const {
    return data_.has_text_body_properties() ? &data_.text_body_properties() : nullptr;
  }
  const model::CTTextListStyle* text_list_style() const {
    return data_.has_text_list_style() ? &data_.text_list_style() : nullptr;
  }
  bool text_body_properties_i() const { return data_.text_body_properties_i(); }
  bool text_list_style_i() const { return data_.text_list_style_i(); }
};

}  // namespace brevane::docs::core::slide
