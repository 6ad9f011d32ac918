/*
 * Runs a table of values through ParseMsoListInfo and compares both the name and the level of each
 * result.
 */
#include "collab/ooxml/io/html/document/mso_list_info.h"

#include <gtest/gtest.h>

namespace brevane::docs::ooxml::importer::doc {
namespace {

TEST(MsoListInfoTest, NameAndLevel) {
  struct Case {
    std::string value;
    std::string name;
    int32_t level;
  };
  // An empty level word, a missing or non-numeric number, a capital "Level" and a number too large
  // for int32_t keep the name but give level 0; numbers that parse are clamped instead.
  const Case kCases[] = {
      {"l0 level1 lfo1", "l0", 1},
      {"l2 level3", "l2", 3},
      {"l0 level10 lfo1", "l0", 9},  // Numbering has nine levels.
      {"l0 level0", "l0", 1},
      {"l0 level-4", "l0", 1},
      {"Ignore", "", 0},
      {"", "", 0},
      {"l0  level1", "l0", 0},
      {"l0 level", "l0", 0},
      {"l0 levelx", "l0", 0},
      {"l0 Level1", "l0", 0},
      {"l0 level99999999999", "l0", 0},
  };
  for (const Case& test : kCases) {
    const MsoListInfo info = ParseMsoListInfo(test.value);
    // EXPECT lets the loop go on after a failure, so the streamed value tells which row failed.
    EXPECT_EQ(info.list_name, test.name) << test.value;
    EXPECT_EQ(info.level, test.level) << test.value;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::doc
