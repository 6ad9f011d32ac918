// The kinds that change the list of sheets and a sheet's metadata. Names are UTF-16 in the classes
// and UTF-8 in the messages; what is not well-formed becomes U+FFFD on the way, so no text is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/sheet_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// Adds a sheet of a kind at a position. Refused without an id, at a negative position, without a
// kind, with a bad name, or with an id that lacks its kind's form; a grid sheet needs rows and
// columns. Kinds that no sheet is made of (2, unknown numbers) are refused too.
class InsertSheetMutation final
    : public MessageMutation<mutation::pb::InsertSheetMutationData,
                             SheetMutation<mutation::pb::InsertSheetMutationData>>,
      public std::enable_shared_from_this<InsertSheetMutation> {
 public:
  explicit InsertSheetMutation(std::unique_ptr<Data> data);
  explicit InsertSheetMutation(const Data& data);
  InsertSheetMutation(const std::string& id, int32_t index, const std::u16string& name,
                      int32_t row_count, int32_t col_count, model::STSheetType sheet_type);
  InsertSheetMutation(const std::string& id, int32_t index, const std::u16string& name,
                      int32_t row_count, int32_t col_count, bool hidden,
                      model::STSheetType sheet_type,
                      const std::optional<model::CTColorSml>& tab_color);
  // For sheets that are not grids: no rows or columns.
  InsertSheetMutation(const std::string& id, int32_t index, const std::u16string& name, bool hidden,
                      model::STSheetType sheet_type,
                      const std::optional<model::CTColorSml>& tab_color);

  mutation::pb::Type type() const override { return mutation::pb::Type_insert_sheet; }
  bool IsInvalid() const override;

  const std::string& id() const { return data_.id().value(); }
  int32_t index() const { return data_.index().value(); }
  const std::u16string& name() const { return name_; }
  int32_t row_count() const { return data_.row_count().value(); }
  int32_t col_count() const { return data_.col_count().value(); }
  bool hidden() const { return data_.hidden().value(); }
  model::STSheetType sheet_type() const { return data_.sheet_type(); }
  // Null when the tab has no colour of its own.
  const model::CTColorSml* tab_color() const {
    return data_.has_tab_color() ? &data_.tab_color() : nullptr;
  }

 private:
  void Normalize();

  std::u16string name_;
};

// Positions that are not given read as -1, and are written so.
BREVANE_WRITTEN_FORM(mutation::pb::DeleteSheetMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::MoveSheetMutationData);

class DeleteSheetMutation final
    : public MessageMutation<mutation::pb::DeleteSheetMutationData,
                             SheetModificationMutation<mutation::pb::DeleteSheetMutationData>>,
      public std::enable_shared_from_this<DeleteSheetMutation> {
 public:
  using MessageMutation::MessageMutation;
  DeleteSheetMutation(const std::string& id, int32_t index);

  mutation::pb::Type type() const override { return mutation::pb::Type_delete_sheet; }
  bool IsInvalid() const override { return id().empty() || index() < 0; }
  std::string sheet_id() const override { return id(); }

  const std::string& id() const { return data_.id().value(); }
  // The sheet's position, where an undo inserts it again; -1 when not given.
  int32_t index() const { return data_.index().value(); }
};

// Moves the sheet at one position to another. Whether the positions exist is the applier's test.
class MoveSheetMutation final
    : public MessageMutation<mutation::pb::MoveSheetMutationData,
                             SheetMutation<mutation::pb::MoveSheetMutationData>>,
      public std::enable_shared_from_this<MoveSheetMutation> {
 public:
  using MessageMutation::MessageMutation;
  MoveSheetMutation(int32_t src_index, int32_t des_index);

  mutation::pb::Type type() const override { return mutation::pb::Type_move_sheet; }
  bool IsInvalid() const override { return src_index() < 0 || des_index() < 0; }

  int32_t src_index() const { return data_.src_index().value(); }
  int32_t des_index() const { return data_.des_index().value(); }
};

// Changes any of a sheet's name, properties, view and format properties; what is not carried stays.
// An empty name renames nothing. Refused without an id, when it changes nothing, or for a bad name.
class SetSheetMetadataMutation final
    : public MessageMutation<mutation::pb::SetSheetMetadataMutationData,
                             SheetModificationMutation<mutation::pb::SetSheetMetadataMutationData>>,
      public std::enable_shared_from_this<SetSheetMetadataMutation> {
 public:
  explicit SetSheetMetadataMutation(std::unique_ptr<Data> data);
  explicit SetSheetMetadataMutation(const Data& data);
  SetSheetMetadataMutation(const std::string& id, const model::CTSheetFormatPr& sheet_format_pr);
  SetSheetMetadataMutation(const std::string& id, const std::u16string& name);
  SetSheetMetadataMutation(const std::string& id, const model::CTSheetPr& sheet_properties);
  SetSheetMetadataMutation(const std::string& id, const model::CTSheetView& sheet_view);
  SetSheetMetadataMutation(const std::string& id, const std::u16string& name,
                           const model::CTSheetPr& sheet_properties,
                           const model::CTSheetView& sheet_view);
  SetSheetMetadataMutation(const std::string& id, const std::u16string& name,
                           const model::CTSheetPr& sheet_properties,
                           const model::CTSheetView& sheet_view,
                           const model::CTSheetFormatPr& sheet_format_pr);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_sheet_metadata; }
  bool IsInvalid() const override;
  std::string sheet_id() const override { return id(); }

  const std::string& id() const { return data_.id().value(); }
  const std::u16string& name() const { return name_; }
  // Each null when not carried.
  const model::CTSheetPr* sheet_properties() const {
    return data_.has_sheet_properties() ? &data_.sheet_properties() : nullptr;
  }
  const model::CTSheetView* sheet_view() const {
    return data_.has_sheet_view() ? &data_.sheet_view() : nullptr;
  }
  const model::CTSheetFormatPr* sheet_format_pr() const {
    return data_.has_sheet_format_pr() ? &data_.sheet_format_pr() : nullptr;
  }

 private:
  void Normalize();

  std::u16string name_;
};

}  // namespace brevane::docs::core::sheet
