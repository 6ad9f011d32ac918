#include "collab/core/common/style/doc_default_style.h"

#include <gtest/gtest.h>

namespace brevane::docs::core::style {
namespace {

TEST(DocDefaultStyleTest, TellsEmptyFromAbsent) {
  const auto style = CreateDocDefaultStyle();
  EXPECT_FALSE(style->has_sheet());
  EXPECT_TRUE(style->doc().has_content_block());
  EXPECT_FALSE(style->doc().remark().has_numbering_remark_style());
  EXPECT_TRUE(style->doc().selection().waterdrop().has_opacity_fully_transparent());
  EXPECT_EQ(style->doc().sign().signbar_body_text().value().size(), 57u);
}

}  // namespace
}  // namespace brevane::docs::core::style
