/*
 * Turns one request's options into the context that the builders consult: it copies the switches,
 * fills the sets of extended cell types to replace or clear, and decides by author whether a
 * private cell is masked.
 */
#include "collab/api/sheet/fetch/file_data_options.h"

#include <string>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::api::sheet::collab {
namespace {

constexpr model::STCellExtType kReplaceExtTypes[] = {
    model::STCellExtType_staffCard, model::STCellExtType_groupCard, model::STCellExtType_schedule,
    model::STCellExtType_meeting};
constexpr model::STCellExtType kClearExtTypes[] = {model::STCellExtType_todo,
                                                   model::STCellExtType_dateReminder};

}  // namespace

FileDataContext::FileDataContext(const FileDataOptions& options)
    : permission(options.permission),
      not_viewable_range(options.not_viewable_range),
      private_data(options.private_data),
      extended_data(options.extended_data),
      uid(options.uid),
      protected_range(options.protected_range),
      comment(options.comment),
      mention(options.mention),
      formula_external_data(options.formula_external_data),
      cross_sheet_formula_model(options.cross_sheet_formula_model) {
  // Without the switch both sets stay empty, so a lookup finds no type to change.
  if (!extended_data) return;
  replace_ext_types.insert(std::begin(kReplaceExtTypes), std::end(kReplaceExtTypes));
  clear_ext_types.insert(std::begin(kClearExtTypes), std::end(kClearExtTypes));
}

// Authors are compared as text: for uid 42, "42" is the user, while "042" and an empty author are
// masked.
bool FileDataContext::ShouldReplacePrivateData(const std::string& author) const {
  return private_data && author != lexconv::ToBasicString(uid);
}

}  // namespace brevane::docs::api::sheet::collab
