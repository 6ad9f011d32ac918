/*
 * Builds the record of a change to one document setting, which has no span, so start_idx() and
 * end_idx() read 0.
 */
#include "collab/core/doc/mutation/modify_setting_mutation.h"

#include <utility>

namespace brevane::docs::core::doc {

// The message type alone picks the constructor and with it the kind. The type is set directly
// because SetKindAndSpan would also write a span.
#define BREVANE_ROW(kind, field, Message, ...)                                                \
  ModifySettingMutation::ModifySettingMutation(model::Message setting) : DocMutation(kKind) { \
    data().set_type(mutation::pb::ms);                                                        \
    data().set_modify_type(mutation::pb::kind);                                               \
    *data().mutable_property()->mutable_##field() = std::move(setting);                       \
  }
BREVANE_SETTING_KINDS(BREVANE_ROW)
#undef BREVANE_ROW

ModifySettingMutation::ModifySettingMutation(MutationData data)
    : DocMutation(kKind, std::move(data)) {}

std::shared_ptr<DocMutation> ModifySettingMutation::Clone() const {
  return std::make_shared<ModifySettingMutation>(*this);
}

}  // namespace brevane::docs::core::doc
