#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collab/core/base/permission/pb/permission.pb.h"

namespace brevane::docs::core {

// What the current user may do with a document. Each document kind derives its own.
class Permission {
 public:
  explicit Permission(const permission::pb::PermissionInfo& info);
  virtual ~Permission() = default;

  // An editor can always view.
  bool CanViewFile() const;
  bool CanEditFile() const;

  // Whether the user may comment as a viewer, as an editor, or as either.
  bool CanViewerEditComment() const;
  bool CanEditerEditComment() const;
  bool CanEditComment() const { return CanViewerEditComment() || CanEditerEditComment(); }

  const std::vector<std::string>& uneditable_range_ids() const { return uneditable_range_ids_; }
  const std::vector<std::string>& not_viewable_range_ids() const { return not_viewable_range_ids_; }

 private:
  int32_t file_permission_;
  int32_t comment_permission_;
  std::vector<std::string> uneditable_range_ids_;
  std::vector<std::string> not_viewable_range_ids_;
};

}  // namespace brevane::docs::core
