/*
 * Checks how fields are split, classified and searched for, and how hyperlink codes decode.
 * Documents are drawn as text pictures in which braces enclose a field, a tilde parts code from
 * result and a slash splits the text into pieces. DocDataWith wraps the drawn document, and Find
 * turns a mark or a text into the position to query. The code and switch decoders need no document
 * and run on plain strings through tables of cases.
 */
#include <gtest/gtest.h>

#include "collab/core/doc/data/doc_data.h"
#include "collab/core/doc/data/testing/word_picture.h"

namespace brevane::docs::core {
namespace {

using doc::testing::DrawWordDocument;

// The first occurrence counts, so a searched text must not occur earlier in the picture. A text
// that is not there gives npos cast to a signed value, -1 with a 64-bit size_t.
int64_t Find(const DocumentRef& document, std::u16string_view text) {
  return static_cast<int64_t>(document->FullText().find(text));
}

std::vector<std::u16string> Texts(const std::vector<DocRange>& ranges) {
  std::vector<std::u16string> texts;
  for (const DocRange& range : ranges) texts.push_back(range.GetText());
  return texts;
}

TEST(FieldQueriesTest, AFieldSplitsIntoCodeAndResultPieces) {
  const auto document = DrawWordDocument("a{ HYPERLINK \"x.com\" ~li/nk}b|#");
  const auto data = DocDataWith(document);
  const int64_t begin = Find(document, u"\x13");
  const int64_t end = Find(document, u"\x15");
  const FieldResult field = data->CheckAndGetField(begin + 3);
  ASSERT_TRUE(field.valid);
  // The range takes in both marks, hence end + 1 for the end mark at end.
  EXPECT_EQ(field.range, (Int64Range{begin, end + 1}));
  EXPECT_EQ(Texts(field.code_ranges), (std::vector<std::u16string>{u" HYPERLINK \"x.com\" "}));
  EXPECT_EQ(Texts(field.result_ranges), (std::vector<std::u16string>{u"li", u"nk"}));
  ASSERT_EQ(field.separator_nodes.size(), 1u);
  EXPECT_EQ(field.begin_node->GetDataRange(), (Int64Range{begin, begin + 1}));
  EXPECT_EQ(field.end_node->GetDataRange(), (Int64Range{end, end + 1}));
  EXPECT_EQ(field.kind, HyperLinkKind::kNormalLink);
  EXPECT_TRUE(IndexIsInFieldCodeRange(field, begin + 1));
  EXPECT_FALSE(IndexIsInFieldCodeRange(field, end - 1));

  const HyperLinkResult link = data->CheckAndGetHyperLink(data->GetDocAnchor(begin + 2));
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.url, u"x.com");
  EXPECT_EQ(link.text, u"link");
  // A range must lie in the field.
  EXPECT_TRUE(data->CheckAndGetHyperLink(data->GetDocRange({end - 2, end})).valid);
  // The field's exclusive end is end + 1, so a focus at end + 2 is outside although the anchor is
  // in the field.
  EXPECT_FALSE(data->CheckAndGetHyperLink(data->GetDocRange({end - 2, end + 2})).valid);

  // Position 0 holds the "a" before the field. The result keeps its defaults, and
  // CheckAndGetHyperLink refuses it as not valid.
  const FieldResult outside = data->CheckAndGetField(0);
  EXPECT_FALSE(outside.valid);
  EXPECT_EQ(outside.range, kInvalidInt64Range);
  EXPECT_EQ(outside.kind, HyperLinkKind::kOther);
  EXPECT_FALSE(data->CheckAndGetHyperLink(outside).valid);
}

TEST(FieldQueriesTest, KindsComeFromTheCode) {
  struct Case {
    std::string_view picture;
    HyperLinkKind kind;
  };
  const Case cases[] = {
      {"{MENTION_user u1 ~bob}|#", HyperLinkKind::kMention},
      // "MENTION_" must open the code.
      {"{ MENTION_user u1 ~bob}|#", HyperLinkKind::kOther},
      {"{HYPERLINK u audio \\zufe 3~a}|#", HyperLinkKind::kAudio},
      {"{PAGE~3}|#", HyperLinkKind::kOther},
  };
  for (const Case& c : cases) {
    const auto document = DrawWordDocument(c.picture);
    // Each picture opens with its field, so position 1 is the first unit of the code.
    EXPECT_EQ(DocDataWith(document)->CheckAndGetField(1).kind, c.kind) << c.picture;
  }
}

TEST(FieldQueriesTest, HyperlinkCodesDecode) {
  struct Case {
    std::u16string_view code;
    std::u16string_view url;
    HyperLinkKind kind;
    bool is_inline;
    HyperlinkDisplayType display;
    // -10 is the value left when \zufe is missing or does not parse.
    int32_t file_ext;
    // 1 for "text", 2 for "container", 0 without the switch.
    int32_t layout;
  };
  using K = HyperLinkKind;
  using D = HyperlinkDisplayType;
  const Case cases[] = {
      {u"HYPERLINK ", u"", K::kNormalLink, false, D::kNone, -10, 0},
      {u"HYPERLINK \"http://a.b/c\"", u"http://a.b/c", K::kNormalLink, false, D::kNone, -10, 0},
      {u"HYPERLINK \"u\" audio \\zufe 3", u"u", K::kAudio, false, D::kNone, 3, 0},
      {u"HYPERLINK u docLink \\zuly text", u"u", K::kDocLink, true, D::kNone, -10, 1},
      {u"HYPERLINK u docLink \\zult card \\zufe 7", u"u", K::kDocLink, false, D::kCard, 7, 0},
      {u"HYPERLINK u location \\zult inline \\zuly container", u"u", K::kLocation, true, D::kInline,
       -10, 2},
      {u"HYPERLINK u addonIframe \\zufe x7", u"u", K::kAddonIframe, false, D::kNone, -10, 0},
      {u"HYPERLINK u normalLinkX", u"u", K::kNormalLink, false, D::kNone, -10, 0},
      {u"HYPERLINK u addonLink \\zult tessel", u"u", K::kNormalLink, false, D::kTessel, -10, 0},
      // No keyword: the whole rest is the link, switches of other programs included.
      {u"HYPERLINK \"u\" \\l \"x\"", u"u \\l x", K::kNormalLink, false, D::kNone, -10, 0},
      // The first ten units are the keyword's place, whatever they hold.
      {u"0123456789u", u"u", K::kNormalLink, false, D::kNone, -10, 0},
      // Word writes a blank before the keyword.
      {u" HYPERLINK \"u\" ", u"u", K::kNormalLink, false, D::kNone, -10, 0},
  };
  for (const Case& c : cases) {
    const HyperLinkResult link = ResolveHyperLink(c.code, u"shown");
    // For the failure messages; the codes are ASCII, so narrowing each unit loses nothing.
    const std::string code(c.code.begin(), c.code.end());
    ASSERT_TRUE(link.valid) << code;
    EXPECT_EQ(link.url, c.url) << code;
    EXPECT_EQ(link.kind, c.kind) << code;
    EXPECT_EQ(link.is_inline, c.is_inline) << code;
    EXPECT_EQ(link.display_type, c.display) << code;
    EXPECT_EQ(link.file_ext, c.file_ext) << code;
    EXPECT_EQ(link.layout, c.layout) << code;
    EXPECT_EQ(link.text, u"shown");
  }
  // Nine units, one short of the keyword with its blank. A code that short is the one case
  // ResolveHyperLink refuses.
  EXPECT_FALSE(ResolveHyperLink(u"HYPERLINK", u"").valid);
  EXPECT_EQ(ResolveHyperLink(u"HYPERLINK u audio \\zueu http://e", u"").embed_url, u"http://e");
}

// A leading blank, as in the last case, gives an empty name. ResolveHyperLink trims the text
// before it decodes the switches, so a leading blank gets this far by a direct call only.
TEST(FieldQueriesTest, SwitchesPairUpAtSingleBlanks) {
  using Params = std::unordered_map<std::u16string, std::u16string>;
  struct Case {
    std::u16string_view text;
    Params params;
  };
  const Case cases[] = {
      {u"\\zult card \\zufe 7", {{u"\\zult", u"card"}, {u"\\zufe", u"7"}}},
      {u"\\zult  \\zufe 7", {{u"\\zult", u""}, {u"\\zufe", u"7"}}},
      {u"\\zult  card \\zufe 7", {{u"\\zult", u""}, {u"card", u"\\zufe"}}},
      {u"a b c", {{u"a", u"b"}}},
      {u"a b a c", {{u"a", u"c"}}},
      {u"a ", {}},
      {u" x", {{u"", u"x"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveHyperLinkParams(c.text), c.params)
        << std::string(c.text.begin(), c.text.end());
  }
}

// Field A carries an id that a blank follows, B holds a nested mention, the id in C ends at a tab,
// and the last field is itself a mention.
TEST(FieldQueriesTest, AnchorIdsAndMentionsFindTheOutermostField) {
  const auto document = DrawWordDocument(
      "{A \\zuaci a1 ~x}{B {MENTION_u m1 ~y}~z}{C \\zuaci a2\t~}{MENTION_u m2x ~w}|#");
  const auto data = DocDataWith(document);
  // The "B" stands outside the nested mention, so its position gives the outer field's range.
  const auto field_at = [&](std::u16string_view text) {
    return data->FindFieldRange(Find(document, text));
  };
  EXPECT_EQ(data->FindFieldRangeWithAnchorId("a1"), field_at(u"A"));
  // The id must be followed by a blank.
  EXPECT_EQ(data->FindFieldRangeWithAnchorId("a2"), kInvalidInt64Range);
  EXPECT_EQ(data->FindFieldRangeWithAnchorId(""), kInvalidInt64Range);
  // Not UTF-8: it names no field, not the first one that carries no id.
  EXPECT_EQ(data->FindFieldRangeWithAnchorId("\xff"), kInvalidInt64Range);
  // A mention nested in another field gives the outer field.
  EXPECT_EQ(data->FindMentionRange("m1").GetDataRange(), field_at(u"B"));
  // "m2" is just the start of "m2x"; an id has to match in full.
  EXPECT_TRUE(data->FindMentionRange("m2").IsInvalid());
  EXPECT_EQ(data->FindMentionRange("m2x").GetDataRange(), field_at(u"MENTION_u m2x"));
  EXPECT_TRUE(data->FindMentionRange("").IsInvalid());
  // The id is matched literally.
  EXPECT_TRUE(data->FindMentionRange("m.").IsInvalid());
}

}  // namespace
}  // namespace brevane::docs::core
