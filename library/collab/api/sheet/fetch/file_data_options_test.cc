/*
 * Checks what a context derives from its options: the two sets of extended cell types and the
 * decision to mask an author's cells.
 */
#include "collab/api/sheet/fetch/file_data_options.h"

#include <gtest/gtest.h>

namespace brevane::docs::api::sheet::collab {
namespace {

TEST(FileDataOptions, ExtendedTypesOnlyWithExtendedData) {
  EXPECT_TRUE(FileDataContext({}).replace_ext_types.empty());
  EXPECT_TRUE(FileDataContext({}).clear_ext_types.empty());
  const FileDataContext context({.extended_data = true});
  EXPECT_EQ(context.replace_ext_types.size(), 4u);
  EXPECT_TRUE(context.replace_ext_types.contains(model::STCellExtType_meeting));
  EXPECT_TRUE(context.clear_ext_types.contains(model::STCellExtType_dateReminder));
  EXPECT_FALSE(context.clear_ext_types.contains(model::STCellExtType_image));
}

TEST(FileDataOptions, PrivateDataOfOtherAuthorsIsMasked) {
  // Author and user differ, but the switch is off, so nothing is masked.
  EXPECT_FALSE(FileDataContext({.uid = 42}).ShouldReplacePrivateData("7"));
  const FileDataContext context({.private_data = true, .uid = 42});
  EXPECT_FALSE(context.ShouldReplacePrivateData("42"));
  // "042" equals 42 as a number but not as text, and an empty author counts as someone else.
  for (const char* author : {"042", "", "-42", "7"}) {
    EXPECT_TRUE(context.ShouldReplacePrivateData(author)) << author;
  }
  // A negative uid matches with its sign.
  EXPECT_FALSE(FileDataContext({.private_data = true, .uid = -3}).ShouldReplacePrivateData("-3"));
}

}  // namespace
}  // namespace brevane::docs::api::sheet::collab
