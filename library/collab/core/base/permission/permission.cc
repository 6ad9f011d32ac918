#include "collab/core/base/permission/permission.h"

namespace brevane::docs::core {
namespace {

namespace pb = permission::pb;

constexpr bool HasBit(int32_t bits, int slot) { return (bits >> slot & 1) != 0; }

}  // namespace

Permission::Permission(const pb::PermissionInfo& info)
    : file_permission_(info.file_permission()),
      comment_permission_(info.comment_permission()),
      uneditable_range_ids_(info.uneditable_range_ids().begin(), info.uneditable_range_ids().end()),
      not_viewable_range_ids_(info.not_viewable_range_ids().begin(),
                              info.not_viewable_range_ids().end()) {}

bool Permission::CanViewFile() const {
  return HasBit(file_permission_, pb::FilePermissionSlot_viewonly) || CanEditFile();
}

bool Permission::CanEditFile() const {
  return HasBit(file_permission_, pb::FilePermissionSlot_editable);
}

bool Permission::CanViewerEditComment() const {
  return HasBit(comment_permission_, pb::CommentPolicySlot_viewer) && CanViewFile();
}

bool Permission::CanEditerEditComment() const {
  return HasBit(comment_permission_, pb::CommentPolicySlot_editer) && CanEditFile();
}

}  // namespace brevane::docs::core
