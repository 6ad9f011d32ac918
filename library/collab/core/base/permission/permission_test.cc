#include "collab/core/base/permission/permission.h"

#include <gtest/gtest.h>

namespace brevane::docs::core {
namespace {

TEST(Permission, AnswersByItsBits) {
  const struct {
    int file, comment;
    bool view, edit, may_comment;
  } cases[] = {{0, 3, false, false, false}, {1, 1, true, false, true}, {1, 2, true, false, false},
               {2, 1, true, true, true},    {2, 2, true, true, true},  {2, 0, true, true, false}};
  for (const auto& [file, comment, view, edit, may_comment] : cases) {
    SCOPED_TRACE(testing::Message() << file << ", " << comment);
    permission::pb::PermissionInfo info;
    info.set_file_permission(file);
    info.set_comment_permission(comment);
    const Permission permission(info);
    EXPECT_EQ(permission.CanViewFile(), view);
    EXPECT_EQ(permission.CanEditFile(), edit);
    EXPECT_EQ(permission.CanEditComment(), may_comment);
  }
}

}  // namespace
}  // namespace brevane::docs::core
