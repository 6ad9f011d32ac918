/*
 * Checks the text converters, the pool's choice of helpers and the enum literals, mostly as round
 * trips: a text or message is read into a mirror field and written back, and both the stored and
 * the written form are compared. Tables of cases drive the checks, and the shared Check functions
 * do the comparing. In most tables an empty expected text marks an input that must be refused, and
 * a refusal must leave its target empty or unchanged. Messages are created by name through
 * reflection, so fields are found by name as well. The last test swaps the global log handler and
 * level and has to put them back.
 */
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/rio/types/str_helpers.h"
#include "collab/ooxml/rio/types/text_converters.h"
#include "collab/ooxml/rio/types/types_pool.h"

namespace brevane::docs::ooxml::rio {
namespace {

namespace cv = convtype;
using google::protobuf::Message;

constexpr ResultType kDone = ResultType::kSuccess;
constexpr ResultType kFailed = ResultType::kFailure;

// Reads `text` with `to`; when that works, writes the value back with `from`.
template <typename Value>
struct Case {
  std::string_view text;
  ResultType (*to)(std::string_view, Value&);
  ResultType (*from)(const Value&, std::string&);
  // When false, `to` has to refuse the text; `stored` and `written` are then ignored.
  bool converts;
  // A double serves the boolean, integer and floating-point wrappers alike, since it holds an
  // int32 exactly.
  double stored;  // Of a wrapper's value.
  std::string_view written;
};

// An ASSERT that fails in here ends this call but not the caller's loop, so the remaining cases
// still run; the trace names the text at fault.
template <typename Value>
void Check(const Case<Value>& test) {
  SCOPED_TRACE(test.text);
  Value value;
  const ResultType result = test.to(test.text, value);
  ASSERT_EQ(result, test.converts ? kDone : kFailed);
  if (!test.converts) {
    // Zero bytes means that the wrapper still holds its default, so a refused text has left no
    // partial value behind.
    EXPECT_FALSE(value.ByteSizeLong());
    return;
  }
  // NaN is unequal to itself, so the comparison below would fail even on the right result.
  if (std::isnan(test.stored)) {
    EXPECT_TRUE(std::isnan(static_cast<double>(value.value())));
  } else {
    // Allows for a few units in the last place, which a derived value such as 1440 / 2.54 may
    // need.
    EXPECT_DOUBLE_EQ(static_cast<double>(value.value()), test.stored);
  }
  std::string written;
  EXPECT_EQ(test.from(value, written), kDone);
  EXPECT_EQ(written, test.written);
}

TEST(TextConvertersTest, ReadAndWriteTheirTexts) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Case matters in part: "on" is read but "ON" is refused, while "Yes" and "T" are accepted.
  // Whatever spelling came in, "true" or "false" goes out.
  const Case<cv::BoolValue> booleans[] = {
      {"on", cv::ToXsdBoolean, cv::FromXsdBoolean, true, 1, "true"},
      {"off", cv::ToXsdBoolean, cv::FromXsdBoolean, true, 0, "false"},
      {"ON", cv::ToXsdBoolean, cv::FromXsdBoolean, false, 0, ""},
      {"Yes", cv::ToXsdBoolean, cv::FromXsdBoolean, true, 1, "true"},
      {"T", cv::ToXsdBoolean, cv::FromXsdBoolean, true, 1, "true"},
      {"0", cv::ToXsdBoolean, cv::FromXsdBoolean, true, 0, "false"},
      {"", cv::ToXsdBoolean, cv::FromXsdBoolean, false, 0, ""},
  };
  for (const auto& test : booleans) Check(test);
  // 4294967295 does not fit an int32, so it is held as -1, the same 32 bits, and the unsigned
  // writer turns it back. The signed reader refuses 2147483648, one above its maximum. For
  // percents, "12.5%" rounds to 13 as a whole number but is exact as 12.5 * 1000 = 12500; "50000"
  // has no percent sign and is not scaled.
  const Case<cv::Int32Value> integers[] = {
      {" 42 ", cv::ToXsdInteger, cv::FromXsdInteger, true, 42, "42"},
      {"+42", cv::ToXsdInteger, cv::FromXsdInteger, true, 42, "42"},
      {"-7", cv::ToXsdInteger, cv::FromXsdInteger, true, -7, "-7"},
      {"4.0", cv::ToXsdInteger, cv::FromXsdInteger, false, 0, ""},
      {"0x10", cv::ToXsdInteger, cv::FromXsdInteger, false, 0, ""},
      {"2147483648", cv::ToXsdInteger, cv::FromXsdInteger, false, 0, ""},
      {"-1", cv::ToXsdUint32, cv::FromXsdUint32, false, 0, ""},
      {"4294967295", cv::ToXsdUint32, cv::FromXsdUint32, true, -1, "4294967295"},
      {"50%", cv::PercentToDecimal, cv::PercentFromDecimal, true, 50, "50"},
      {"50%", cv::PercentToDecimalByZoom1000, cv::PercentFromDecimal, true, 50000, "50000"},
      {"50000", cv::PercentToDecimal, cv::PercentFromDecimal, true, 50000, "50000"},
      {"50000", cv::PercentToDecimalByZoom1000, cv::PercentFromDecimal, true, 50000, "50000"},
      {"12.5%", cv::PercentToDecimal, cv::PercentFromDecimal, true, 13, "13"},
      {"12.5%", cv::PercentToDecimalByZoom1000, cv::PercentFromDecimal, true, 12500, "12500"},
      {"50%x", cv::PercentToDecimal, cv::PercentFromDecimal, true, 50, "50"},
      {"%", cv::PercentToDecimal, cv::PercentFromDecimal, false, 0, ""},
      {"abc", cv::PercentToDecimal, cv::PercentFromDecimal, false, 0, ""},
  };
  for (const auto& test : integers) Check(test);
  // A bare coordinate or measure loses its fraction on reading, towards zero: "-12.7" gives -12.
  // One with a unit keeps it until writing: 1.5px is 1.5 * 9525 = 14287.5, written as 14288, and
  // 1cm is about 566.93 twips, written as 567. In half-points "24.5" is cut to 24, then stored as
  // 24 * 10 = 240 twips, while "12.5pt" is 12.5 * 20 = 250 twips and so 25 half-points. Units are
  // case-sensitive, hence the refused "12PT".
  const Case<cv::DoubleValue> doubles[] = {
      {"1e3", cv::ToXsdDouble, cv::FromXsdDouble, true, 1000, "1000"},
      // Written so that it reads back the same.
      {"15.28515625", cv::ToXsdDouble, cv::FromXsdDouble, true, 15.28515625, "15.28515625"},
      {"0.14678528601363655", cv::ToXsdDouble, cv::FromXsdDouble, true, 0.14678528601363655,
       "0.14678528601363655"},
      {"INF", cv::ToXsdDouble, cv::FromXsdDouble, true, kInfinity, "INF"},
      {"-INF", cv::ToXsdDouble, cv::FromXsdDouble, true, -kInfinity, "-INF"},
      {"nan", cv::ToXsdDouble, cv::FromXsdDouble, true, std::nan(""), "NaN"},
      {"1e400", cv::ToXsdDouble, cv::FromXsdDouble, false, 0, ""},
      {"+-1", cv::ToXsdDouble, cv::FromXsdDouble, false, 0, ""},
      {"914400", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, true, 914400, "914400"},
      {"-12.7", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, true, -12, "-12"},
      {"1in", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, true, 914400, "914400"},
      {"5pt", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, true, 63500, "63500"},
      {"1.5px", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, true, 14287.5, "14288"},
      {"2em", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, false, 0, ""},
      {"12PT", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, false, 0, ""},
      {"pt", cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise, false, 0, ""},
      {"720", cv::UnitOrTwipsToDecimalTwips, cv::TwipsFromDecimalTwips, true, 720, "720"},
      {"0.5in", cv::UnitOrTwipsToDecimalTwips, cv::TwipsFromDecimalTwips, true, 720, "720"},
      {"1cm", cv::UnitOrTwipsToDecimalTwips, cv::TwipsFromDecimalTwips, true, 1440 / 2.54, "567"},
      {"50%", cv::UnitOrTwipsToDecimalTwips, cv::TwipsFromDecimalTwips, false, 0, ""},
      {"24.5", cv::UnitOrHpsToDecimalTwips, cv::HpsFromDecimalTwips, true, 240, "24"},
      {"-3", cv::UnitOrHpsToDecimalTwips, cv::HpsFromDecimalTwips, true, -30, "-3"},
      {"12.5pt", cv::UnitOrHpsToDecimalTwips, cv::HpsFromDecimalTwips, true, 250, "25"},
  };
  for (const auto& test : doubles) Check(test);
}

// The unsigned measures read as the signed ones do, but no sign gets in and none goes out.
TEST(TextConvertersTest, UnsignedMeasuresRefuseANegativeNumber) {
  constexpr auto kTwipsIn = cv::UnitOrTwipsToUnsignedDecimalTwips;
  constexpr auto kTwipsOut = cv::UnsignedTwipsFromDecimalTwips;
  constexpr auto kHpsIn = cv::UnitOrHpsToUnsignedDecimalTwips;
  constexpr auto kHpsOut = cv::UnsignedHpsFromDecimalTwips;
  // The sign itself is refused, not just a negative result: "-0" and "-0.5" would both end up as
  // zero once cut to a whole number, yet neither is read.
  const Case<cv::DoubleValue> cases[] = {
      {"720", kTwipsIn, kTwipsOut, true, 720, "720"},
      {"0", kTwipsIn, kTwipsOut, true, 0, "0"},
      {"12.9", kTwipsIn, kTwipsOut, true, 12, "12"},
      {"1cm", kTwipsIn, kTwipsOut, true, 1440 / 2.54, "567"},
      {"2px", kTwipsIn, kTwipsOut, true, 30, "30"},
      {" 720 ", kTwipsIn, kTwipsOut, true, 720, "720"},
      {"-10", kTwipsIn, kTwipsOut, false, 0, ""},
      {"-0", kTwipsIn, kTwipsOut, false, 0, ""},
      {"-0.5", kTwipsIn, kTwipsOut, false, 0, ""},
      {"-1in", kTwipsIn, kTwipsOut, false, 0, ""},
      {"nan", kTwipsIn, kTwipsOut, false, 0, ""},
      {"2em", kTwipsIn, kTwipsOut, false, 0, ""},
      {"24.5", kHpsIn, kHpsOut, true, 240, "24"},
      {"12.5pt", kHpsIn, kHpsOut, true, 250, "25"},
      {"-3", kHpsIn, kHpsOut, false, 0, ""},
      {"-1pt", kHpsIn, kHpsOut, false, 0, ""},
  };
  for (const auto& test : cases) Check(test);

  // These values are set directly, as the readers would not let them in. The writer rounds before
  // it looks at the sign: -0.4 twips becomes 0 and is written, -0.6 becomes -1 and is refused. For
  // half-points the division by 10 comes first, so -4 twips is -0.4 and is written as "0".
  const struct {
    double stored;
    ResultType (*from)(const cv::DoubleValue&, std::string&);
    bool writes;
    std::string_view written;
  } kStored[] = {{-10, kTwipsOut, false, ""},  {-0.4, kTwipsOut, true, "0"},
                 {-0.6, kTwipsOut, false, ""}, {-30, kHpsOut, false, ""},
                 {-4, kHpsOut, true, "0"},     {240, kHpsOut, true, "24"}};
  for (const auto& test : kStored) {
    cv::DoubleValue value;
    value.set_value(test.stored);
    std::string written;
    EXPECT_EQ(test.from(value, written), test.writes ? kDone : kFailed) << test.stored;
    // Holds for refusals too: the output string must stay empty.
    EXPECT_EQ(written, test.written) << test.stored;
  }
}

TEST(TextConvertersTest, AdjustValuesAreNumbersOrGuideNames) {
  // A text that is not a number is kept as a guide name, such as "adj". "1.2.3" and "." are
  // refused and do not become names. An angle of "2.5" comes back as the whole number 3, and a
  // coordinate may carry a unit, so "1in" comes back as 914400.
  const struct {
    std::string_view text;
    bool converts;
    std::string_view written;
  } kAngles[] = {{"5400000", true, "5400000"},
                 {"-5400000", true, "-5400000"},
                 {"2.5", true, "3"},
                 {"adj", true, "adj"},
                 {"", false, ""},
                 {"1.2.3", false, ""},
                 {".", false, ""}},
    kCoordinates[] = {
        {"-10", true, "-10"}, {"1in", true, "914400"}, {"adj", true, "adj"}, {"", false, ""}};
  for (const auto& test : kAngles) {
    model::CTAdjAngle angle;
    ASSERT_EQ(cv::STAdjAngleToCTAdjAngle(test.text, angle), test.converts ? kDone : kFailed)
        << test.text;
    std::string written;
    // Writing is tried only after a successful read; otherwise `written` stays empty, which is
    // what the table expects for a refused text.
    if (test.converts) EXPECT_EQ(cv::STAdjAngleFromCTAdjAngle(angle, written), kDone);
    EXPECT_EQ(written, test.written);
  }
  for (const auto& test : kCoordinates) {
    model::CTAdjCoordinate coordinate;
    ASSERT_EQ(cv::STAdjCoordinateToCTAdjCoordinate(test.text, coordinate),
              test.converts ? kDone : kFailed)
        << test.text;
    std::string written;
    if (test.converts)
      EXPECT_EQ(cv::STAdjCoordinateFromCTAdjCoordinate(coordinate, written), kDone);
    EXPECT_EQ(written, test.written);
  }
  // With both members set, the number wins and the guide name is not written.
  model::CTAdjAngle both;
  both.mutable_angle()->set_value(60000);
  both.mutable_geom_guide_name()->set_value("adj");
  std::string written;
  EXPECT_EQ(cv::STAdjAngleFromCTAdjAngle(both, written), kDone);
  EXPECT_EQ(written, "60000");
}

// Goes from the name to the descriptor, then to the prototype, whose New makes a message that the
// caller owns. The name has to be that of a mirror message, as the descriptor is passed on as
// found. The generated factory yields the compiled classes, which is what lets the tests below
// cast a submessage to its wrapper type.
std::unique_ptr<Message> NewMessage(std::string_view name) {
  const google::protobuf::Descriptor* descriptor = model::FindMirrorMessage(name);
  return std::unique_ptr<Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
}

// Imports each text into the field `field` of a new `message` and exports it again.
void CheckStrHelper(const StrHelper& helper, std::string_view message, std::string_view field,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> texts) {
  const std::unique_ptr<Message> holder = NewMessage(message);
  const google::protobuf::FieldDescriptor* target_field =
      holder->GetDescriptor()->FindFieldByName(std::string(field));
  ASSERT_TRUE(target_field) << field;
  const google::protobuf::FieldDescriptor& target = *target_field;
  // Checked before the first Put, since the helper is chosen by type name alone and knows nothing
  // yet of the field it is given.
  ASSERT_TRUE(helper.Fits(target));
  for (const auto& [text, written] : texts) {
    SCOPED_TRACE(text);
    // Without this, a value left from the previous text could hide a Put that stored nothing.
    holder->Clear();
    const ResultType result = helper.Put(text, *holder, target);
    std::string out;
    if (written.empty()) {
      EXPECT_EQ(result, kFailed);
      EXPECT_EQ(holder->ByteSizeLong(), 0u);
      // With the field left unset, reading it is a failure and not an empty text.
      EXPECT_EQ(helper.Get(*holder, target, kSingular, out), kFailed);
      continue;
    }
    EXPECT_EQ(result, kDone);
    EXPECT_EQ(helper.Get(*holder, target, kSingular, out), kDone);
    EXPECT_EQ(out, written);
  }
}

TEST(TypesPoolTest, ChoosesHelpersByTypeAndConversion) {
  TypesPool pool;
  const StrHelper* enum_helper = pool.EnsureStrHelper("STJcWml", "");
  ASSERT_TRUE(enum_helper);
  // The same pointer again shows that the second request was served from the cache.
  EXPECT_EQ(pool.EnsureStrHelper("STJcWml", ""), enum_helper);
  CheckStrHelper(*enum_helper, "CTJc", "val", {{"center", "center"}, {"middle", ""}});
  // An alias's literal is the later value's.
  CheckStrHelper(*pool.EnsureStrHelper("STTrueFalseBlank", ""), "CTShapeVmlM", "ole",
                 {{"true", "True"}});

  // A union keeps other texts as they stand, and a list each piece.
  const StrHelper* color = pool.EnsureStrHelper("STHexColor", "");
  CheckStrHelper(*color, "CTColorWml", "val", {{"auto", "auto"}, {"FF0000", "FF0000"}});
  // The round trip above would also pass if "auto" were stored as plain text. Looking into the
  // message shows that the union recognized it and stored the name of the enum value.
  const std::unique_ptr<Message> holder = NewMessage("CTColorWml");
  const google::protobuf::FieldDescriptor& val = *holder->GetDescriptor()->FindFieldByName("val");
  ASSERT_EQ(color->Put("auto", *holder, val), kDone);
  EXPECT_NE(holder->DebugString().find("STHexColorAuto_auto"), std::string::npos);
  // Blanks separate the pieces, and one space joins them again, so the leading, trailing and
  // repeated blanks are gone. The piece "x" names no enum value and is kept as it is.
  CheckStrHelper(*pool.EnsureStrHelper("STStyleEntryModifierList", ""), "CTColorWml", "val",
                 {{"  allowNoFillOverride   x ", "allowNoFillOverride x"}});

  // Only the texts of the narrower enum cross.
  const StrHelper* subset =
      pool.EnsureStrHelper("STDataValidationOperator", "STDataValidationOperatorExt");
  // Checked first because the helper is dereferenced on the next line.
  ASSERT_TRUE(subset);
  CheckStrHelper(*subset, "CTDataValidation", "operator_keyword",
                 {{"between", "between"}, {"contains", ""}});

  // A conversion that nothing registers gives no helper, whatever the type.
  EXPECT_EQ(pool.EnsureStrHelper("xsd:string", "NoSuchConversion"), nullptr);
  EXPECT_EQ(pool.EnsureStrHelper("NoSuchType", ""), nullptr);
  EXPECT_EQ(pool.EnsureMsgHelper("NoSuchType", "", "", nullptr), nullptr);
  EXPECT_EQ(pool.EnsureMsgHelper("CTOnOffWml", "NoSuchConversion", "", nullptr), nullptr);
  const MsgHelper* plain = pool.EnsureMsgHelper("CTOnOffWml", "", "", nullptr);
  EXPECT_EQ(pool.EnsureMsgHelper("CTOnOffWml", "", "", nullptr), plain);
  // Equal arguments still give two helpers, as map helpers are not shared. The pool keeps both
  // alive, so their addresses cannot coincide.
  EXPECT_NE(pool.EnsureMsgHelper("CTHdrFtrRef", "", "type", nullptr),
            pool.EnsureMsgHelper("CTHdrFtrRef", "", "type", nullptr));
}

// Converts a schema message into the field `field` of `holder` and back.
void CheckMsgHelper(const MsgHelper& helper, Message& holder, std::string_view field,
                    const Message& schema, std::string_view stored, std::string_view back) {
  const google::protobuf::FieldDescriptor& target =
      *holder.GetDescriptor()->FindFieldByName(std::string(field));
  ASSERT_TRUE(helper.Fits(target));
  std::unique_ptr<Message> value = helper.New();
  value->CopyFrom(schema);
  // Put takes ownership of the message, so `value` is not used again after this.
  ASSERT_EQ(helper.Put(std::move(value), holder, target), kDone);
  EXPECT_EQ(holder.ShortDebugString(), stored);
  PtrOrUnique out;
  ASSERT_EQ(helper.Get(holder, target, kSingular, out), kDone);
  EXPECT_EQ(out.ptr->ShortDebugString(), back);
}

TEST(TypesPoolTest, ConvertsMessagesToWhatTheFieldsHold) {
  TypesPool pool;
  // A word measure keeps its twips; a numbering id is held as text.
  const std::unique_ptr<Message> r_pr = NewMessage("CTRPrWml");
  const std::unique_ptr<Message> size = NewMessage("CTHpsMeasure");
  // `size` has no `val` set, yet an empty one is expected both in the field and on the way back:
  // the conversion creates it even when the source lacks it.
  CheckMsgHelper(*pool.EnsureMsgHelper("CTHpsMeasure", "CTTwipsMeasurePrecise", "", nullptr), *r_pr,
                 "sz", *size, "sz { val { } }", "val { }");
  const std::unique_ptr<Message> num_pr = NewMessage("CTNumPr");
  std::unique_ptr<Message> id = NewMessage("CTDecimalNumber");
  // The message is known only by name here, so its `val` is reached through reflection and cast to
  // the wrapper class that the field is declared with.
  static_cast<cv::Int32Value*>(
      id->GetReflection()->MutableMessage(id.get(), id->GetDescriptor()->FindFieldByName("val")))
      ->set_value(7);
  // The number 7 is held as the text "7" and has to come back as a number.
  CheckMsgHelper(*pool.EnsureMsgHelper("CTDecimalNumber", "CTIdString", "", nullptr), *num_pr,
                 "num_id", *id, "num_id { val { value: \"7\" } }", "val { value: 7 }");

  // A marker is true when present; false writes nothing.
  const MsgHelper& marker = *pool.EnsureMsgHelper("CTEmptyWml", "STEmptyCTBoolean", "", nullptr);
  const std::unique_ptr<Message> content = NewMessage("EGRunInnerContent");
  // The element has no content, so its presence alone gives true. On the way back an empty message
  // stands for it, hence the empty last argument.
  CheckMsgHelper(marker, *content, "no_break_hyphen", *NewMessage("CTEmptyWml"),
                 "no_break_hyphen { value: true }", "");
  const google::protobuf::FieldDescriptor& field =
      *content->GetDescriptor()->FindFieldByName("no_break_hyphen");
  // MutableMessage leaves the field present, so the kNone below comes from the value false and not
  // from a missing field. kNone also differs from a failure: there is simply no element to write.
  static_cast<cv::BoolValue*>(content->GetReflection()->MutableMessage(content.get(), &field))
      ->set_value(false);
  PtrOrUnique out;
  EXPECT_EQ(marker.Get(*content, field, kSingular, out), ResultType::kNone);
}

}  // namespace
TEST(EnumLiteralsTest, AnEnumerationOfNumbersTakesEachInAnyDecimalSpelling) {
  const EnumLiterals& pitch = *EnumLiterals::Of("STPitchFamily");
  const EnumLiterals& sort = *EnumLiterals::Of("STStyleSort");
  // How loosely a number may be spelled depends on the enumeration: STPitchFamily takes "2" and
  // "002" for its literal "02", but STStyleSort refuses "1" although it has "0001". "3" is refused
  // because no literal of STPitchFamily has that value.
  struct {
    const EnumLiterals& literals;
    std::string_view text;
    std::string_view same_as;  // Empty for a text that is no literal.
  } cases[] = {
      {pitch, "02", "02"}, {pitch, "2", "02"},   {pitch, "0", "00"},     {pitch, "18", "18"},
      {pitch, "3", ""},    {pitch, "002", "02"}, {sort, "0001", "0001"}, {sort, "1", ""},
  };
  for (const auto& [literals, text, same_as] : cases) {
    SCOPED_TRACE(text);
    int number = 0;
    ASSERT_EQ(literals.NumberOf(text, number), !same_as.empty());
    if (same_as.empty()) continue;
    // Comparing the literal found for the number, not the number itself, shows which value was
    // chosen without tying the test to the enum's numbering.
    EXPECT_EQ(*literals.LiteralOf(number), same_as);
  }
}

// Value names and their literals both ways, the zero value's "PBDEFAULT" among them.
TEST(EnumLiteralsTest, ValueNamesAndLiteralsBothWays) {
  const EnumLiterals& blank = *EnumLiterals::Of("STTrueFalseBlank");
  EXPECT_EQ(*blank.LiteralOf(0), "PBDEFAULT");
  EXPECT_EQ(*blank.LiteralOf(3), "True");
  const struct {
    std::string_view name;
    std::string_view literal;  // Empty for a name that the enumeration does not declare.
  } cases[] = {
      {"STTrueFalseBlank_PBDEFAULT", "PBDEFAULT"},
      {"STTrueFalseBlank_True", "True"},
      // An alias of "False", whose literal, the later one, holds for their number.
      {"STTrueFalseBlank_false", "False"},
      {"STTrueFalseBlank_maybe", ""},
  };
  for (const auto& [name, literal] : cases) {
    SCOPED_TRACE(name);
    // A copy, because the function edits its argument in place. The check after it also covers
    // refusal: an undeclared name must be left as it was.
    std::string value(name);
    ASSERT_EQ(RemoveEnumPrefixFromValue(blank, value), !literal.empty());
    EXPECT_EQ(value, literal.empty() ? name : literal);
  }
  // The other direction just adds the prefix and keeps the alias's own spelling. The two
  // directions are therefore not exact inverses: "false" becomes "STTrueFalseBlank_false", which
  // the table above turns into "False".
  std::string value = "false";
  ASSERT_TRUE(AddEnumPrefixToValue("STTrueFalseBlank", value));
  EXPECT_EQ(value, "STTrueFalseBlank_false");
}

// A name of no enumeration finds nothing, and says so at every look-up in both directions.
TEST(EnumLiteralsTest, AnUnknownNameIsLoggedAtEachLookUp) {
  // The level is global to the process, so the old one is kept and put back at the end. The
  // records of interest are at debug level, which is therefore enabled for the test.
  const LogLevel level = GetLogEnabledLevel();
  SetLogEnabledLevel(LogLevel::kDebug);
  std::vector<std::string> records;
  // The handler holds a reference to the local `records`, so it must be removed before the test
  // returns.
  SetLogHandler([&records](const Log& record) {
    if (record.level == LogLevel::kDebug) records.push_back(record.tag + ": " + record.message);
    return true;
  });
  EXPECT_EQ(EnumLiterals::Of("STNoSuchType"), nullptr);
  std::string value = "t";
  // The second look-up of the same unknown name. It must fail as the first did and leave the text
  // without a prefix.
  EXPECT_FALSE(AddEnumPrefixToValue("STNoSuchType", value));
  EXPECT_EQ(value, "t");
  // The checks since the handler was set are EXPECTs, which do not end the test, so the handler
  // and level are restored even when one of them fails.
  SetLogHandler({});
  SetLogEnabledLevel(level);
  // Two look-ups give four records: one for each direction of the mapping, then the same pair
  // again, so the first failure was not remembered.
  const std::vector<std::string> twice = {
      "Enum2StringMap: invalid type name STNoSuchType",
      "String2EnumMap: invalid type name STNoSuchType",
      "Enum2StringMap: invalid type name STNoSuchType",
      "String2EnumMap: invalid type name STNoSuchType",
  };
  EXPECT_EQ(records, twice);
}

}  // namespace brevane::docs::ooxml::rio
