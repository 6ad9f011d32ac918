#pragma once

#include <memory>

#include "collab/core/doc/mutation/doc_mutation.h"
#include "collab/core/doc/mutation/payload_kinds.h"

namespace brevane::docs::core::doc {

// Changes one of the BREVANE_SETTING_KINDS. A background takes the place of the document's; any
// other message is a patch (protoutil/merge.h).
class ModifySettingMutation final : public DocMutation {
 public:
  static constexpr MutationType kKind = MutationType::kModifySetting;

#define BREVANE_ROW(kind, field, Message, ...) \
  explicit ModifySettingMutation(model::Message setting);
  BREVANE_SETTING_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  explicit ModifySettingMutation(MutationData data);
  // With an empty record, for one to be read into it.
  ModifySettingMutation() : DocMutation(kKind) {}

  mutation::pb::ModifyType setting_type() const { return data().modify_type(); }

  // numbering(), background() and so on.
  BREVANE_SETTING_KINDS(BREVANE_PAYLOAD_ACCESSOR)

  std::shared_ptr<DocMutation> Clone() const override;
};

}  // namespace brevane::docs::core::doc
