// The kinds that change settings of the workbook as a whole, and the filters of sheets: the theme,
// the workbook and calculation properties with the default formats, and a sheet's filter, which is
// a workbook range of the filter kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/base/message_mutation.h"
#include "collab/core/sheet/mutation/pb/filter_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/theme_mutation_data.pb.h"
#include "collab/core/sheet/mutation/pb/workbook_mutation_data.pb.h"

namespace brevane::docs::core::sheet {

// Replaces the workbook's theme. Refused without one; writing it out for good moves it out.
class SetThemeMetadataMutation final
    : public MessageMutation<mutation::pb::SetThemeMetadataMutationData,
                             SheetMutation<mutation::pb::SetThemeMetadataMutationData>>,
      public std::enable_shared_from_this<SetThemeMetadataMutation> {
 public:
  using MessageMutation::MessageMutation;
  explicit SetThemeMetadataMutation(const model::CTOfficeStyleSheet& style_sheet);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_theme_metadata; }
  bool IsInvalid() const override { return !data_.has_style(); }

  // Only for a mutation that is not invalid: without a theme it stops the process.
  const model::CTOfficeStyleSheet& style_sheet() const;
};

// Replaces what it holds of the workbook properties, the calculation properties and (when not
// empty) the default formats. Refused when it holds none of them. Writing it out for good moves the
// two properties out and keeps the default formats.
class SetWorkbookPropertiesMutation final
    : public MessageMutation<mutation::pb::SetWorkbookPropertiesMutationData,
                             SheetMutation<mutation::pb::SetWorkbookPropertiesMutationData>>,
      public std::enable_shared_from_this<SetWorkbookPropertiesMutation> {
 public:
  using MessageMutation::MessageMutation;
  explicit SetWorkbookPropertiesMutation(const model::CTWorkbookPr& workbook_pr);
  explicit SetWorkbookPropertiesMutation(const std::vector<model::CTDxf>& default_xfs);
  SetWorkbookPropertiesMutation(const model::CTWorkbookPr& workbook_pr,
                                const model::CTCalcPr& calc_pr,
                                const std::vector<model::CTDxf>& default_xfs);

  mutation::pb::Type type() const override { return mutation::pb::Type_set_workbook_properties; }
  bool IsInvalid() const override {
    return workbook_pr() == nullptr && calc_pr() == nullptr && default_xfs().empty();
  }
  std::unique_ptr<Data> ReleaseData() override;

  // Each null when not held.
  const model::CTWorkbookPr* workbook_pr() const {
    return data_.has_workbook_pr() ? &data_.workbook_pr() : nullptr;
  }
  const model::CTCalcPr* calc_pr() const {
    return data_.has_calc_pr() ? &data_.calc_pr() : nullptr;
  }
  const google::protobuf::RepeatedPtrField<model::CTDxf>& default_xfs() const {
    return data_.default_xfs();
  }
};

// Every id is always written, also when empty.
BREVANE_WRITTEN_FORM(mutation::pb::AddFilterMutationData);
BREVANE_WRITTEN_FORM(mutation::pb::RemoveFilterMutationData);

// Makes the workbook range `filter_id` the filter of a sheet. Refused without either id; whether
// the range is a filter and the sheet has none yet is the applier's test.
class AddFilterMutation final
    : public MessageMutation<mutation::pb::AddFilterMutationData,
                             SheetModificationMutation<mutation::pb::AddFilterMutationData>>,
      public std::enable_shared_from_this<AddFilterMutation> {
 public:
  using MessageMutation::MessageMutation;
  AddFilterMutation(const std::string& sheet_id, const std::string& filter_id);

  mutation::pb::Type type() const override { return mutation::pb::Type_add_filter; }
  bool IsInvalid() const override { return sheet_id().empty() || filter_id().empty(); }
  std::string sheet_id() const override { return data_.sheet_id().value(); }

  const std::string& filter_id() const { return data_.id().value(); }
};

class RemoveFilterMutation final
    : public MessageMutation<mutation::pb::RemoveFilterMutationData,
                             SheetModificationMutation<mutation::pb::RemoveFilterMutationData>>,
      public std::enable_shared_from_this<RemoveFilterMutation> {
 public:
  using MessageMutation::MessageMutation;
  explicit RemoveFilterMutation(const std::string& sheet_id);

  mutation::pb::Type type() const override { return mutation::pb::Type_remove_filter; }
  bool IsInvalid() const override { return sheet_id().empty(); }
  std::string sheet_id() const override { return data_.sheet_id().value(); }
};

}  // namespace brevane::docs::core::sheet
