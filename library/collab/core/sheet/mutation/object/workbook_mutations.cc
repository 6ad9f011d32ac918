/*
 * Builds the mutations for a workbook's theme, its properties and a sheet's filter by copying the
 * arguments into protobuf messages. Properties can be set in part, so an unset message field means
 * that the mutation does not carry that part.
 */
#include "collab/core/sheet/mutation/object/workbook_mutations.h"

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::core::sheet {

namespace pb = mutation::pb;

SetThemeMetadataMutation::SetThemeMetadataMutation(const model::CTOfficeStyleSheet& style_sheet) {
  *data_.mutable_style() = style_sheet;
}

const model::CTOfficeStyleSheet& SetThemeMetadataMutation::style_sheet() const {
  // Reading an unset field would quietly return protobuf's shared default instance, so presence is
  // checked first.
  CHECK_NOT_FALSE(data_.has_style(), "'style_sheet_' is nullptr");
  return data_.style();
}

SetWorkbookPropertiesMutation::SetWorkbookPropertiesMutation(
    const model::CTWorkbookPr& workbook_pr) {
  *data_.mutable_workbook_pr() = workbook_pr;
}

SetWorkbookPropertiesMutation::SetWorkbookPropertiesMutation(
    const std::vector<model::CTDxf>& default_xfs) {
  // An empty vector adds nothing, and a repeated field has no presence flag, so it looks the same
  // as no formats given.
  data_.mutable_default_xfs()->Add(default_xfs.begin(), default_xfs.end());
}

SetWorkbookPropertiesMutation::SetWorkbookPropertiesMutation(
    const model::CTWorkbookPr& workbook_pr, const model::CTCalcPr& calc_pr,
    const std::vector<model::CTDxf>& default_xfs)
    : SetWorkbookPropertiesMutation(default_xfs) {
  *data_.mutable_workbook_pr() = workbook_pr;
  *data_.mutable_calc_pr() = calc_pr;
}

std::unique_ptr<SetWorkbookPropertiesMutation::Data> SetWorkbookPropertiesMutation::ReleaseData() {
  auto data = std::make_unique<Data>();
  // Ownership of this submessage and of the calculation properties passes to the result, leaving
  // both unset in this mutation. The default formats are copied and stay, so a second call returns
  // the formats alone.
  if (data_.has_workbook_pr()) data->set_allocated_workbook_pr(data_.release_workbook_pr());
  *data->mutable_default_xfs() = data_.default_xfs();
  if (data_.has_calc_pr()) data->set_allocated_calc_pr(data_.release_calc_pr());
  return data;
}

void WrittenForm<pb::AddFilterMutationData>::Apply(pb::AddFilterMutationData& data) {
  data.mutable_sheet_id();
  data.mutable_id();
}

// A removal names just the sheet, with no filter id.
void WrittenForm<pb::RemoveFilterMutationData>::Apply(pb::RemoveFilterMutationData& data) {
  data.mutable_sheet_id();
}

AddFilterMutation::AddFilterMutation(const std::string& sheet_id, const std::string& filter_id) {
  data_.mutable_sheet_id()->set_value(sheet_id);
  data_.mutable_id()->set_value(filter_id);
}

RemoveFilterMutation::RemoveFilterMutation(const std::string& sheet_id) {
  data_.mutable_sheet_id()->set_value(sheet_id);
}

}  // namespace brevane::docs::core::sheet
