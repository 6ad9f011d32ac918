/*
 * Checks paths as text, so the files named need not exist. Two tables of cases run through
 * parsing, joining and relativising, and shorter checks cover the setters and the lists. The local
 * rules apply throughout, except in the last check, which uses the rules that make each path
 * empty.
 */
#include "bedrock/nio/path/path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace brevane::docs::nio {
namespace {

using ::testing::ElementsAre;

TEST(PathTest, Pieces) {
  // Input, text, parent, stem, extension, canonical form.
  constexpr std::array<std::string_view, 6> kCases[] = {
      {"", "", "", "", "", ""},
      {"/", "/", "", "", "", "/"},
      {" a /", " a ", "", " a ", "", " a "},
      {"out/x.json ", "out/x.json ", "out", "x", "json ", "out/x.json "},
      {"/a/b.tar.gz/", "/a/b.tar.gz", "/a", "b.tar", "gz", "/a/b.tar.gz"},
      {"/a", "/a", "/", "a", "", "/a"},
      {"a//.rels", "a//.rels", "a", ".rels", "", "a/.rels"},
      {"./dir/a.", "./dir/a.", "./dir", "a", "", "dir/a."},
      {"/a/../b", "/a/../b", "/a/..", "b", "", "/b"},
      {"/../a", "/../a", "/..", "a", "", "a"},
      {"../..", "../..", "..", ".", "", "../.."},
      {"/jobs/12:30/a.docx", "/jobs/12:30/a.docx", "/jobs/12:30", "a", "docx",
       "/jobs/12:30/a.docx"},
      {"12:30/a:b.docx", "12:30/a:b.docx", "12:30", "a:b", "docx", "12:30/a:b.docx"},
      {"http://host/a.png", "http://host/a.png", "", "http", "", "http"},
  };
  // In "/../a" the ".." removes the root, so the canonical form is "a". "../.." keeps both parts,
  // and the last dot splits its filename ".." into the stem "." and an empty extension.
  for (const auto& [input, text, parent, stem, extension, canonical] : kCases) {
    SCOPED_TRACE(input);
    const Path path(input);
    EXPECT_EQ(path.text(), text);
    EXPECT_EQ(path.GetParent().text(), parent);
    EXPECT_EQ(path.GetStem().text(), stem);
    EXPECT_EQ(path.GetExtension().text(), extension);
    EXPECT_EQ(path.ToCanonical().text(), canonical);
  }
}

TEST(PathTest, Combinations) {
  // Path, base, base with path appended, path relative to base.
  constexpr std::array<std::string_view, 4> kCases[] = {
      {"/a/b/c", "/a", "/a/a/b/c", "b/c"},
      {"/a/x", "/a/b/c", "/a/b/c/a/x", "../../x"},
      {"a/", "a/", "a/a", "."},
      {"/b", "", "/b", ""},
      {"b", "/", "/b", ""},
      {"a", "..", "../a", ""},
  };
  // From "/a/b/c" to "/a/x" the common part is "/a", so "b" and "c" cost two steps up before "x".
  // An empty result means that there is no way: only one of the two has a root, or the base is
  // "..".
  for (const auto& [path, base, joined, relative] : kCases) {
    EXPECT_EQ((Path(base) / path).text(), joined);
    EXPECT_EQ(Path(path).ToRelativeOf(Path(base)).text(), relative) << path << " from " << base;
  }
  // The joined text "/a/b/../x" loses "b" to the "..".
  EXPECT_EQ(Path("../x").ToAbsoluteOf(Path("/a/b")).text(), "/a/x");
  EXPECT_TRUE(Path("/a").IsAbsolute());
  EXPECT_TRUE(Path("/a/../b").IsRelative());
}

TEST(PathTest, Setters) {
  // A setter changes the path it is called on, so each check starts from a new one.
  const auto path = [] { return Path("/a/b.tar.gz"); };
  EXPECT_EQ(path().SetStem(Path("c")).text(), "/a/c.gz");
  EXPECT_EQ(path().SetExtension(Path("md")).text(), "/a/b.tar.md");
  EXPECT_EQ(path().SetExtension(Path()).text(), "/a/b.tar");
  EXPECT_EQ(path().SetFilename(Path("z")).text(), "/a/z");
  EXPECT_EQ(path().SetParent(Path("/q")).text(), "/q/b.tar.gz");
  EXPECT_EQ(path().SetRoot(Path("r")).text(), "r/a/b.tar.gz");
  EXPECT_EQ(path().SetRelative(Path("r")).text(), "/r");
}

TEST(PathTest, Lists) {
  EXPECT_THAT(Path("/a/c/../b").GetHierarchy(), ElementsAre(Path("/"), Path("/a"), Path("/a/b")));
  // Colons at the ends or in a row yield no empty paths, and "a/" loses its slash as a new path
  // does.
  EXPECT_THAT(GetLocalPathPrinciple()->SplitPath(":a/::b:"), ElementsAre(Path("a"), Path("b")));
  EXPECT_TRUE(Path(GetBadPathPrinciple(), "a").empty());
}

}  // namespace
}  // namespace brevane::docs::nio
