/*
 * Feeds command lines to Opts::Init through one helper, then checks the fields that the flags
 * fill, the text dump, what Clear resets and how a file name is shortened. The helper builds a new
 * Opts for each call and records a test failure unless Init returns null.
 */
#include "converter/base/opts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::docs::converter {
namespace {

Opts Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "doc_convert");
  std::vector<char*> argv;
  // argv points into the strings themselves, so `arguments` must not change between here and the
  // return of Init.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  Opts opts;
  EXPECT_EQ(opts.Init(static_cast<int>(argv.size()), argv.data()), nullptr);
  return opts;
}

TEST(OptsTest, FlagsFillTheirFieldsAndEveryParseStartsFromTheDefaults) {
  Opts first = Parse({"--doc_type=0", "--wm_path=/a/wm.json", "--passwd=secret", "--chunk_size=5",
                      "--src_path=/a b/中文:1.docx"});
  EXPECT_EQ(first.docs_type, 0);
  EXPECT_EQ(first.watermark_path, "/a/wm.json");
  EXPECT_EQ(first.chunk_size, 5);
  EXPECT_EQ(first.src_path, "/a b/中文:1.docx");
  // Leaves out the flags of the first parse, so a value that outlived it, such as a chunk size of
  // 5 instead of 1, would show below.
  Opts second = Parse({"--cmd_type=2"});
  EXPECT_EQ(second.docs_type, 999);
  EXPECT_EQ(second.cmd_type, 2);
  EXPECT_EQ(second.out_type, 999);
  EXPECT_EQ(second.passwd, "");
  EXPECT_EQ(second.watermark_path, "");
  EXPECT_EQ(second.chunk_size, 1);
  EXPECT_EQ(second.drawing_node_limited, 2000);
}

TEST(OptsTest, DumpMasksThePassword) {
  Opts opts = Parse({"--passwd=secret", "--wm_path=/wm.json"});
  std::string dump = opts.ToString();
  EXPECT_TRUE(dump.starts_with("Opts: docs_type=999\n     cmd_type=999\n"));
  EXPECT_NE(dump.find("\n     watermark_path=/wm.json\n"), std::string::npos);
  EXPECT_EQ(dump.find("secret"), std::string::npos);
  EXPECT_NE(dump.find("\n     passwd=******\n"), std::string::npos);
  // Without a password the line ends after the equals sign; the mask stands only for a password
  // that was given.
  EXPECT_NE(Parse({}).ToString().find("\n     passwd=\n"), std::string::npos);
  EXPECT_TRUE(dump.ends_with("     drawing_node_limited=2000\n"));
}

TEST(OptsTest, ClearRestoresTheConstructionDefaults) {
  Opts opts = Parse({"--doc_type=0", "--src_path=x"});
  opts.time_point_begin = "1";
  opts.Clear();
  // Not the 999 that a parse without the flag leaves.
  EXPECT_EQ(opts.docs_type, 10);
  EXPECT_EQ(opts.src_path, "");
  EXPECT_EQ(opts.time_point_begin, "1");
}

TEST(OptsTest, NormalizeFilenameDropsTwoCharacters) {
  EXPECT_EQ(NormalizeFilename("./library/opts.cc"), "library/opts.cc");
}

}  // namespace
}  // namespace brevane::docs::converter
