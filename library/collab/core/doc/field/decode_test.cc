#include "collab/core/doc/field/decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/hyperlink/addon_tessel.h"
#include "collab/core/doc/field/hyperlink/audio.h"
#include "collab/core/doc/field/hyperlink/doc_link.h"
#include "collab/core/doc/field/hyperlink/iframe.h"
#include "collab/core/doc/field/hyperlink/location.h"
#include "collab/core/doc/field/hyperlink/normal_link.h"
#include "collab/core/doc/field/hyperlink/sheet_frame.h"
#include "collab/core/doc/field/kinds/attachment.h"
#include "collab/core/doc/field/kinds/messenger.h"

namespace brevane::docs::core::doc::field {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// In the instructions below, $ stands for a secret, ^ for the link of audio clips and locations,
// and ~ for an attachment key.
constexpr std::string_view kSecret = "Secret4711Secret";

std::string Expand(std::string_view pattern) {
  std::string text;
  for (const char c : pattern) {
    if (c == '$') {
      text += kSecret;
    } else if (c == '~') {
      text.append(kSecret).append(kSecret);
    } else if (c == '^') {
      text += lexconv::ToU8String(kAudioLinkUrl);
    } else {
      text += c;
    }
  }
  return text;
}

std::shared_ptr<FieldCode> DecodeCode(std::string_view code, std::string_view result = "shown") {
  return Decode(MakeFieldCode(Expand(code), Expand(result), true));
}

template <typename Kind>
std::shared_ptr<Kind> DecodeAs(std::string_view code, std::string_view result = "shown") {
  return std::dynamic_pointer_cast<Kind>(DecodeCode(code, result));
}

std::string Masked(std::string_view code) {
  return lexconv::ToU8String(DecodeCode(code, "$")->ConfusedFullText());
}

std::string Unpadded(std::string code) { return code.erase(code.find_last_not_of(' ') + 1); }

// Every kind with all its switches, as it writes them, and a secret wherever one is masked.
constexpr std::pair<FieldType, std::string_view> kCanonicalFields[] = {
    {FieldType::kUnsupported, R"(SEQ $ \* ARABIC)"},
    {FieldType::kToc, R"(TOC \b "$ 中" \h)"},
    {FieldType::kTc, R"(TC "$")"},
    {FieldType::kPageRef, R"(PAGEREF $ \h)"},
    {FieldType::kMentionRavik, "MENTION_RAVIK $ $ $ $"},
    {FieldType::kMentionPelnik, R"(MENTION_PELNIK $ $ $ $ https://$/$ \$ $)"},
    {FieldType::kAttachment,
     R"(ATTACHMENT ~ \f $.pdf \s 5000000000 \t pdf \l card \i $ \c doc \x 1)"},
    {FieldType::kMemberContactCard,
     R"(MEMBER_CONTACT_CARD {"iconurl":"$","name":"$ $","position":"$","gender":1,)"
     R"("profile_code":"$","qrcodeurl":"$"})"},
    // Its masked JSON writes each angle bracket as an escape, which would make it longer.
    {FieldType::kMemberContactCard, R"(MEMBER_CONTACT_CARD {"name":"$ <b>"})"},
    {FieldType::kGroupContactCard,
     R"(GROUP_CONTACT_CARD {"vcode":"$","iconurl":"$","name":"$","qrcodeurl":"$","joinUrl":"$"})"},
    {FieldType::kPelnikCalender,
     R"(PELNIK_CALENDER {"schedule_id":"$","sharekey":"$","subject":"$","content":"$",)"
     R"("place":"$","create_name":"$","attend_list":[{"avatar":"$"},{"username":"$"}],)"
     R"("repeat":"$","id":"$","create_user_avatar":"$","create_id":"$","meeting_room":"$"})"},
    {FieldType::kDateReminder, R"(DATE_REMINDER {"id":"$","timestamp":"17"})"},
    {FieldType::kDateReminder, R"(DATE_REMINDER {"unknown":"$"})"},
    {FieldType::kPelnikGroupChat, "PELNIK_GROUP_CHAT a  b"},
    {FieldType::kPelnikMeeting, "PELNIK_MEETING a"},
    {FieldType::kHyperlink,
     R"(HYPERLINK http://$/$ normalLink \zukey $ \zufu $ \zufn $%u4E2D \zult card \a 1)"},
    {FieldType::kHyperlink,
     R"(HYPERLINK $ docLink \zufn $%20 \zufu $ \zufe 77 \zult card \zufid $)"},
    {FieldType::kHyperlink,
     R"(HYPERLINK $ addonLink \zuaci a \zudt $ \zueu $ \zued $ \zuid i \zuo $ \zul $ \a \zult x)"},
    {FieldType::kHyperlink,
     R"(HYPERLINK $ addonTessel \zuaci a \zuadi b \zuo $ \zued $ )"
     R"(\zus %7B%22id%22%3A%22$%22%2C%22type%22%3A3%2C%22padId%22%3A%22$%22%7D)"},
    {FieldType::kHyperlink,
     R"(HYPERLINK $ addonIframe \zuadi a \zuaci b \zudt $ \zuw 12.5 \zuh 300 \zueu $ \zuo $ )"
     R"(\zued a%20%2B%E4%B8%AD \zult card \zuid i \zular 1)"},
    {FieldType::kHyperlink,
     R"(HYPERLINK //$/$ zuSheetIframe \zuadi a \zuid i \zuaci b \zueu $ \zuo //$ \zupid ~)"},
    {FieldType::kHyperlink, R"(HYPERLINK x zuSheetIframe \zupid $)"},
    {FieldType::kHyperlink,
     R"(HYPERLINK ^ audio \zuaci a \zuh 120 \zufpw 1 \zupd 0 )"
     R"(\zued %7B%22fileId%22%3A%22$%22%2C%22objKey%22%3A%22$%22%7D \zult card)"},
    {FieldType::kHyperlink, R"(HYPERLINK ^ audio \zued $)"},
    {FieldType::kHyperlink,
     R"(HYPERLINK ^ location \zuaci a \zuh 3 \zuw -4 \zued $%u4E2D \zult card)"},
};

TEST(DecodeTest, EveryKindReadsWhatItWrites) {
  for (const auto& [type, code] : kCanonicalFields) {
    SCOPED_TRACE(code);
    const auto field = DecodeCode(" " + std::string(code));
    EXPECT_EQ(field->Type(), type);
    EXPECT_TRUE(field->IsValid());
    EXPECT_EQ(field->Code(), Expand(code) + (type == FieldType::kAttachment ? "" : " "));
    EXPECT_EQ(Decode(field->FullText())->FullText(), field->FullText());
  }
}

TEST(DecodeTest, MaskingKeepsKindAndLengthAndLeaksNoSecret) {
  for (const auto& [type, code] : kCanonicalFields) {
    SCOPED_TRACE(code);
    const std::u16string text = MakeFieldCode(Expand(code), kSecret, true);
    const std::u16string masked = Decode(text)->ConfusedFullText();
    EXPECT_EQ(masked.size(), text.size());
    EXPECT_EQ(Decode(masked)->Type(), type);
    EXPECT_THAT(lexconv::ToU8String(masked), Not(HasSubstr(kSecret.substr(0, 8))));
  }
}

TEST(DecodeTest, MalformedFieldsKeepTheirResultAndTheirSecrets) {
  for (const std::string_view code : {
           "ATTACHMENT $",
           "attachment ~",
           R"(ATTACHMENT ~ \f $ $)",
           "MEMBER_CONTACT_CARD",
           R"(date_reminder {"id":"$"})",
           "HYPERLINK $",
           R"(HYPERLINK "$" \l "$")",
           "hyperlink $ normalLink",
           "HYPERLINK $ DOCLINK",
           R"(HYPERLINK $ normalLink \zult Card)",
           R"(HYPERLINK $ normalLink \zufn $%4)",
           R"(HYPERLINK $ docLink \zufe x)",
           R"(HYPERLINK $ addonLink \zudt $ $)",
           R"(HYPERLINK $ addonTessel \zus %7B$)",
           R"(HYPERLINK $ addonIframe \zuw 12px)",
           R"(HYPERLINK $ addonIframe \zuh 1e40)",
           R"(HYPERLINK $ addonIframe \zular)",
           R"(HYPERLINK $ zuSheetIframe $ \zupid $)",
           R"(HYPERLINK $ audio \zued $%7)",
           R"(HYPERLINK $ audio \zufpw 10)",
           R"(HYPERLINK $ location \zuh 3000000000)",
       }) {
    SCOPED_TRACE(code);
    const auto field = DecodeCode(code);
    EXPECT_NE(field->Type(), FieldType::kUnsupported);
    EXPECT_FALSE(field->IsValid());
    EXPECT_EQ(field->Result(), "shown");
    EXPECT_THAT(Masked(code), Not(HasSubstr(kSecret)));
  }
}

TEST(DecodeTest, UnknownInstructionsComeBackAsTheyWere) {
  for (const std::string_view code :
       {"", "PAGE\tX", "IF  \023PAGE\0241\025 = 1", "MENTION_RAVIK a b c", "mention_ravik a b c d",
        "HYPERLINK", "HYPERLINK x video"}) {
    SCOPED_TRACE(code);
    for (const std::string_view spaces : {"", " ", "   "}) {
      const auto field = DecodeCode(std::string(spaces) + std::string(code));
      EXPECT_EQ(field->Type(), FieldType::kUnsupported);
      // Leading spaces move to the end, so that the instruction keeps its length.
      EXPECT_EQ(field->FullText(),
                MakeFieldCode(std::string(code) + std::string(spaces), "shown", true));
    }
  }
}

TEST(DecodeTest, TextThatIsNoFieldGivesAnEmptyOne) {
  for (const std::u16string_view text :
       {u"", u"\023", u"\025", u"PAGE\025", u"\023PAGE", u"\023\025"}) {
    EXPECT_EQ(Decode(text)->ConfusedFullText(), u"\023\025");
  }
}

TEST(DecodeTest, RemembersWhetherThereWasASeparator) {
  EXPECT_TRUE(Decode(u"\023PAGE\024\025")->has_separate());
  EXPECT_EQ(Decode(u"\023\t page\025")->ConfusedFullText(), u"\023page  \024\025");
  EXPECT_EQ(Decode(u"\023TOC  -\025")->ConfusedFullText(), u"\023TOC - \025");
  EXPECT_EQ(Decode(u"\023HYPERLINK - \025")->ConfusedFullText(), u"\023HYPERLINK - \025");
}

TEST(DecodeTest, NormalisesSwitches) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(ATTACHMENT ~ \C Image \s 007 \x 1 \f)", R"(ATTACHMENT ~ \f \s 7 \c image \x 1)"},
      {R"(ATTACHMENT ~ \s 12x \l noField \c pdf)", "ATTACHMENT ~"},
      {R"(ATTACHMENT ~ \l foo)", R"(ATTACHMENT ~ \l)"},
      {R"(HYPERLINK x addonIframe \zuh +7.5 \zuw 1234567 \zult Card \zued a+b)",
       R"(HYPERLINK x addonIframe \zuw 1.23457e+06 \zuh 7.5 \zued a%20b \zult)"},
      {R"(HYPERLINK x audio \ZUH twelve \zupd 1 \a)",
       R"(HYPERLINK ^ audio \zupd 1 \a \zuh twelve)"},
      {R"(HYPERLINK x addonTessel \zus {%20"type":0})", R"(HYPERLINK x addonTessel \zus %7B%7D)"},
      {"MENTION_RAVIK a  b c d", "MENTION_RAVIK a b c d"},
  };
  for (const auto& [read, written] : cases)
    EXPECT_EQ(Unpadded(DecodeCode(read)->Code()), Expand(written));
}

TEST(HyperlinkTest, WhatWordProcessorsWriteIsANormalLink) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(HYPERLINK "C:\My Audio Files\a.docx")", R"("C:\My Audio Files\a.docx")"},
      {R"(HYPERLINK "a  video b" \o "tip")", R"("a  video b")"},
      {R"(HYPERLINK " location ")", R"(" location ")"},
      {R"(HYPERLINK "never audio closed )", R"("never audio closed)"},
      {R"(HYPERLINK \l location)", R"(\l)"},
  };
  for (const auto& [code, address] : cases) {
    const auto link = DecodeAs<NormalLinkFieldCode>(code);
    ASSERT_TRUE(link) << code;
    EXPECT_EQ(link->Link(), address);
    EXPECT_EQ(link->Result(), "shown");
  }
}

TEST(HyperlinkTest, EachKindHasItsOwnTextsAndLayout) {
  using enum FieldLayoutType;
  const struct {
    std::string_view code, given, result, text;
    FieldLayoutType layout;
    bool is_feature_view;
  } cases[] = {
      {"x normalLink", "x", "x", "", kText, false},
      {R"(x normalLink \ZULT card)", "r", "r", "r", kCard, false},
      {R"(x docLink \zufn %u4E2D \zult ?)", "", "中", "中", kUnknown, false},
      {"x docLink", "", "x", "", kText, false},
      {R"(x addonLink \zult card)", "x", "x", "", kCard, false},
      {"x addonLink", "", "", "", kText, false},
      {R"(x addonTessel \zult card)", "", "", "", kIframe, false},
      {"x addonIframe", "", "x", "", kIframe, true},
      {R"(x zuSheetIframe \zult card)", "r", "r", "", kIframe, false},
      {"x audio", "r", "^", "", kIframe, true},
      {R"(x location \zult inline)", "r", "^", "", kInline, true},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.code);
    const auto field = DecodeCode("HYPERLINK " + std::string(expected.code), expected.given);
    const HyperlinkFieldCode* link = AsHyperlink(*field);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Result(), Expand(expected.result));
    EXPECT_EQ(link->Text(), expected.text);
    EXPECT_EQ(link->LayoutType(), expected.layout);
    EXPECT_EQ(link->IsFeatureView(), expected.is_feature_view);
  }
}

TEST(HyperlinkTest, IsMadeFromValues) {
  using enum FieldLayoutType;
  EXPECT_EQ(NormalLinkFieldCode(kPreview).Code(), R"(HYPERLINK normalLink \zult preview )");
  EXPECT_EQ(ZuSheetIFrameFieldCode("p").Code(), R"(HYPERLINK zuSheetIframe \zupid p )");
  EXPECT_EQ(DocLinkFieldCode("u", "a b", FileExtType::kSlide, kCard).Code(),
            R"(HYPERLINK u docLink \zufn a%20b \zufu u \zufe 4 \zult card )");
  EXPECT_EQ(LocationFieldCode("a", 1, 2, "é", kCard).Code(),
            Expand(R"(HYPERLINK ^ location \zuaci a \zuh 1 \zuw 2 \zued %E9 \zult card )"));
  const AddonIframeFieldCode frame(
      {.addon_id = "e0b026441751437d8b0c45ff29b508c3", .width = 4, .embed_url = "u"});
  EXPECT_EQ(frame.Link(), "u");
  EXPECT_EQ(DecodeAs<AddonIframeFieldCode>(frame.Code())->Switch(), frame.Switch());
  EXPECT_EQ(frame.AddonType(), AddOnType::kBuiltIn);
}

TEST(HyperlinkTest, AudioDataSurvivesWritingAndReading) {
  const std::string_view json = R"({"md5":"a+b 中%"})";
  const AudioFieldCode made("a", 1, true, false, json, FieldLayoutType::kCard);
  const auto read = DecodeAs<AudioFieldCode>(made.Code() + "   ");
  EXPECT_EQ(read->ExtraData(), json);
  EXPECT_EQ(read->Code(), made.Code() + "   ");
  read->SetPlaceHolder(false);
  EXPECT_EQ(read->Code(), made.Code());
}

TEST(HyperlinkTest, TesselGivesItsStore) {
  const auto field = DecodeAs<AddonTesselFieldCode>(R"(HYPERLINK x addonTessel \zus {"id":"a1"})");
  EXPECT_EQ(field->store()->id(), "a1");
  EXPECT_FALSE(DecodeAs<AddonTesselFieldCode>(R"(HYPERLINK x addonTessel \zus {"no":1})")->store());
}

TEST(HyperlinkTest, MaskingKeepsWhatIsNotPrivate) {
  EXPECT_THAT(
      Masked(R"(HYPERLINK ^ audio \zuaci anchor \zued {"audioId":"kept"} \x 12)"),
      HasSubstr(Expand(R"(^ audio \zuaci anchor \zued %7B%22audioId%22%3A%22kept%22%7D \x 12)")));
  const std::string service =
      "HYPERLINK " + lexconv::ToU8String(kAddonServiceUrls[0].text()) + " addonTessel";
  EXPECT_THAT(Masked(service), HasSubstr(service));
}

TEST(AttachmentTest, MadeFromValuesGetsAFileId) {
  const AttachmentFieldCode made(u"key", u"a.pdf", 5, u"pdf", FieldLayoutType::kNoField,
                                 AttachmentClassify::kDoc, u"r");
  EXPECT_THAT(made.Code(),
              MatchesRegex(R"(ATTACHMENT key \\f a.pdf \\s 5 \\t pdf \\i [^ ]+[0-9]{13} \\c doc)"));
  EXPECT_FALSE(made.IsValid());
}

TEST(MessengerTest, MaskedReminderLosesItsTimes) {
  const std::string_view code =
      R"(DATE_REMINDER {"notify": "n", "id": "r1", "timestamp": 5, "utimestamp": 6})";
  EXPECT_EQ(DecodeAs<DateReminderFieldCode>(code)->ID(), "r1");
  EXPECT_THAT(Masked(code), ContainsRegex(R"(DATE_REMINDER \{"id":"[a-z][0-9]","notify":"n"\} )"));
  EXPECT_THAT(Masked("PELNIK_MEETING opaque"), HasSubstr("PELNIK_MEETING opaque"));
}

}  // namespace
}  // namespace brevane::docs::core::doc::field
