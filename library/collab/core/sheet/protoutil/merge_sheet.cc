#include "collab/core/sheet/protoutil/merge_sheet.h"

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/protoutil/merge.h"

namespace brevane::docs::core::sheet::protoutil {

void SheetMerge(google::protobuf::Message* target, const google::protobuf::Message& delta) {
  // Only array operations fail, and replaced lists read none; a failure inside a map entry ends
  // that entry alone and is not reported.
  const ErrorRef error = core::protoutil::Merge(target, delta, {.replace_lists = true});
  CHECK_NOT_FALSE(error.ok(), "a sheet merge read an array operation");
}

bool MergesAsCopy(const model::CTRowSml& delta) {
  const bool tagged = delta.ext_lst_i() || delta.form_data_i() || delta.r_i() || delta.spans_i() ||
                      delta.s_i() || delta.custom_format_i() || delta.ht_i() ||
                      delta.hidden_by_user_i() || delta.hidden_i() || delta.custom_height_i() ||
                      delta.outline_level_i() || delta.collapsed_i() || delta.thick_top_i() ||
                      delta.thick_bot_i() || delta.ph_i() || delta.origin_ht_i() ||
                      delta.default_style_i();
  return !tagged && !delta.has_c_op() && !delta.has_ext_lst() && !delta.has_form_data() &&
         !delta.has_default_style();
}

}  // namespace brevane::docs::core::sheet::protoutil
