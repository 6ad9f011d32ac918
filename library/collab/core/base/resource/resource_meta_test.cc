/*
 * Tests how ids are sorted and which extension each gives. Besides fixed cases, random strings go
 * through both the three predicates and regular expressions for the same forms, and the answers
 * must agree.
 */
#include "collab/core/base/resource/resource_meta.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "collab/core/base/hosts/hosts.h"

namespace brevane::docs::core {
namespace {

// Both arguments differ from the defaults in ResourceMeta, so the tests notice if one is not
// passed on.
ErrorOr<ResourceMeta> Build(std::string_view id) {
  return BuildResourceMeta(id, DocsResourceType::kAudio, ServiceType::kEmbeddedObject);
}

TEST(ResourceMeta, ClassifiesIds) {
  using enum ResourceLocation;
  const std::string image_server = "https://" + std::string(hosts::kOstrelImageHosts[1]);
  const struct {
    std::string id;
    ResourceLocation location;
    std::string_view ext;
  } cases[] = {
      {"HTTPS://A.TEST/x/B.PNG?y=c.gif", kRemote, ".png"},
      {"https://a.test/b.png?from=http://c.test/d.gif", kRemote, ".png"},
      {"https://a.test/b?mime=image%2Fpng", kRemote, ""},
      {image_server + "/b?mime=image%2FWebP", kRemote, ".webp"},
      {image_server + "/b?mime=image/png%", kRemote, ""},
      {"DOCX:word/media/image1.jpeg", kPackage, ".jpeg"},
      {"abc123", kLocal, ""},
      {"abc123.v1/x", kLocal, ".v1"},
  };
  for (const auto& [id, location, ext] : cases) {
    SCOPED_TRACE(id);
    const ResourceMeta meta = *Build(id);
    EXPECT_EQ(meta.id, id);
    EXPECT_EQ(meta.url, location == kLocal ? "" : id);
    EXPECT_EQ(meta.location, location);
    EXPECT_EQ(meta.ext, ext);
    EXPECT_TRUE(meta.type == DocsResourceType::kAudio &&
                meta.service_type == ServiceType::kEmbeddedObject);
  }
  // In turn: empty, one character short of six, underscores in the stem, and a host without a dot.
  for (const std::string_view id : {"", "abc12", "a_b_c_d", "http://files/a"}) {
    EXPECT_EQ(Build(id).code(), NotSupportedError.code) << id;
  }
}

TEST(ResourceMeta, FormsAgreeWithTheirRegularExpressions) {
  const std::regex http(R"(https?:\/\/(www\.)?[-a-zA-Z0-9@:%._\+~#=]{1,256}\.[a-zA-Z0-9()]{1,6}\b)"
                        R"(([-a-zA-Z0-9()@:%_\+.~#?&//=]*))",
                        std::regex::icase);
  const std::regex zip("(docx|xlsx|pptx):(.*)", std::regex::icase);
  const std::regex unique(R"([a-zA-Z0-9]{6,}(\..*)?)");
  const std::string starts[] = {
      "http://", "HTTPS://", "https://wWw.", "http:/", "Pptx:", "abc", ""};
  // Two runs of 127 make 254, so a few more characters fall on either side of the limit of 256
  // before the dot. Line breaks and spaces try the characters that some forms refuse.
  const std::string pieces[] = {"a", "B7c", "test", ".", ".", "(",  ")",
                                "_", "-",   "/",    "?", " ", "\n", std::string(127, 'x')};
  // The fixed seed gives the same strings on each run, so a mismatch can be repeated.
  std::mt19937 random(1);
  for (int round = 0; round < 10000; ++round) {
    std::string text = starts[random() % std::size(starts)];
    for (size_t count = random() % 7; count != 0; --count)
      text += pieces[random() % std::size(pieces)];
    ASSERT_EQ(IsHttpUrl(text), std::regex_match(text, http)) << text;
    ASSERT_EQ(IsZipUrl(text), std::regex_match(text, zip)) << text;
    ASSERT_EQ(IsUniqueId(text), std::regex_match(text, unique)) << text;
  }
}

TEST(ResourceMeta, HandlesAMegabyte) {
  // One start for each form: remote, package and unique id. The length would show a scan whose
  // time or stack grows too fast.
  for (const std::string start : {"https://a.test/", "docx:", ""}) {
    EXPECT_EQ(Build(start + std::string(1 << 20, 'a') + ".png")->ext, ".png");
  }
}

TEST(ResourceMeta, ProgIdsAreExact) {
  EXPECT_EQ(GetFileExtByProgID("Excel.Sheet.12"), ".xlsx");
  // The lookup does not fold letter case, so the lower-case spelling finds nothing.
  EXPECT_EQ(GetFileExtByProgID("excel.sheet.12"), "");
}

}  // namespace
}  // namespace brevane::docs::core
