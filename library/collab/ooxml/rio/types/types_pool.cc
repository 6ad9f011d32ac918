/*
 * Picks the helper that carries a declaration's value between its XML form and a mirror field, and
 * keeps it for the next request. The choices are data: constant tables tie a type and conversion
 * to a factory, a set of enums or a message conversion, and the Make functions search them in
 * order. Without a conversion, the mirror's own enums and messages are the fallback. The two
 * Ensure methods put a cache in front of that search, so a repeated request gets the same pointer,
 * except for map-by-key helpers. A null result means nothing matched, and it is not stored.
 */
#include "collab/ooxml/rio/types/types_pool.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/rio/types/text_converters.h"

namespace brevane::docs::ooxml::rio {
namespace {

namespace cv = convtype;
using google::protobuf::BoolValue;
using google::protobuf::Descriptor;
using google::protobuf::DoubleValue;
using google::protobuf::Int32Value;
using google::protobuf::StringValue;

// Registry keys: a type, a type and a conversion, or a conversion alone.
std::string PairKey(std::string_view type, std::string_view conv_type) {
  // The NUL keeps the two parts apart: "AB" with "C" and "A" with "BC" would otherwise share a
  // key. It also tells a pair from the key of a plain type, which has no NUL.
  return std::string(type).append(1, '\0').append(conv_type);
}

using StrFactory = std::unique_ptr<StrHelper> (*)();

// The converters are template arguments, so each instantiation is a plain function without
// parameters. Rows with different stored messages thus share one pointer type, StrFactory, and the
// table can be a constant. `kTo` reads text into the message, `kFrom` writes it back.
template <typename Stored, ResultType (*kTo)(std::string_view, Stored&),
          ResultType (*kFrom)(const Stored&, std::string&)>
std::unique_ptr<StrHelper> MakeStr2Msg() {
  return std::make_unique<Str2MsgHelper<Stored>>(kTo, kFrom);
}

constexpr auto kString = MakeStr2Msg<StringValue, cv::ToXsdString, cv::FromXsdString>;
// Stores a coordinate as a number without its unit: "1in" becomes 914400 and is written as
// "914400".
constexpr auto kCoordinate =
    MakeStr2Msg<DoubleValue, cv::CoordinateToUnqualified, cv::FromSTCoordinatePrecise>;
// This pair and the three below store twips whatever unit the text has; they differ in what a bare
// number means. "720" here is 720 twips, while kHps takes "24" as half-points, stores 240 and
// divides by 10 again on writing.
constexpr auto kTwips =
    MakeStr2Msg<DoubleValue, cv::UnitOrTwipsToDecimalTwips, cv::TwipsFromDecimalTwips>;
constexpr auto kHps =
    MakeStr2Msg<DoubleValue, cv::UnitOrHpsToDecimalTwips, cv::HpsFromDecimalTwips>;
// The unsigned pairs refuse a text with a minus sign, and refuse to write a number that rounds to
// less than zero.
constexpr auto kUnsignedTwips = MakeStr2Msg<DoubleValue, cv::UnitOrTwipsToUnsignedDecimalTwips,
                                            cv::UnsignedTwipsFromDecimalTwips>;
constexpr auto kUnsignedHps =
    MakeStr2Msg<DoubleValue, cv::UnitOrHpsToUnsignedDecimalTwips, cv::UnsignedHpsFromDecimalTwips>;
// Keeps whole percents, so "50%" is stored as 50, while kPercent1000 stores it as 50000. A bare
// number passes unscaled through both, and both write a plain number without the percent sign,
// hence the shared writer.
constexpr auto kPercent = MakeStr2Msg<Int32Value, cv::PercentToDecimal, cv::PercentFromDecimal>;
constexpr auto kPercent1000 =
    MakeStr2Msg<Int32Value, cv::PercentToDecimalByZoom1000, cv::PercentFromDecimal>;

// The first matching row wins. A row without a type fits whatever type asks, so placed ahead of a
// typed row with the same conversion it would hide that row.
struct StrRow {
  std::string_view type;  // Empty for a row of a conversion alone.
  std::string_view conv_type;
  StrFactory make;
};

// The simple types with a helper of their own, and the conversions. A declaration with a
// conversion finds only the rows with that conversion.
constexpr StrRow kStrRows[] = {
    {"xsd:string", "", kString},
    {"xsd:boolean", "", MakeStr2Msg<BoolValue, cv::ToXsdBoolean, cv::FromXsdBoolean>},
    {"STOnOff", "STOnOff", MakeStr2Msg<BoolValue, cv::ToOnOff, cv::FromXsdBoolean>},
    {"xsd:integer", "", MakeStr2Msg<Int32Value, cv::ToXsdInteger, cv::FromXsdInteger>},
    {"xsd:uint32", "", MakeStr2Msg<Int32Value, cv::ToXsdUint32, cv::FromXsdUint32>},
    {"xsd:double", "", MakeStr2Msg<DoubleValue, cv::ToXsdDouble, cv::FromXsdDouble>},
    {"", "STCoordinatePrecise", kCoordinate},
    {"", "STIdString", kString},
    {"", "STString", kString},
    {"STAdjAngle", "CTAdjAngle",
     MakeStr2Msg<model::CTAdjAngle, cv::STAdjAngleToCTAdjAngle, cv::STAdjAngleFromCTAdjAngle>},
    {"STAdjCoordinate", "CTAdjCoordinate",
     MakeStr2Msg<model::CTAdjCoordinate, cv::STAdjCoordinateToCTAdjCoordinate,
                 cv::STAdjCoordinateFromCTAdjCoordinate>},
    {"STTwipsMeasure", "STTwipsMeasurePrecise", kUnsignedTwips},
    {"STSignedTwipsMeasure", "STTwipsMeasurePrecise", kTwips},
    {"STMeasurementOrPercent", "STTwipsMeasurePrecise", kTwips},
    {"STTextPoint", "STTwipsMeasurePrecise", kTwips},
    {"STHpsMeasure", "STTwipsMeasurePrecise", kUnsignedHps},
    {"STSignedHpsMeasure", "STTwipsMeasurePrecise", kHps},
    {"STBubbleScale", "STBubbleScaleUInt", kPercent},
    {"STDecimalNumberOrPercent", "STUnqualifiedPercentage", kPercent},
    {"STDepthPercent", "STDepthPercentUShort", kPercent},
    {"STGapAmount", "STGapAmountUShort", kPercent},
    {"STHPercent", "STHPercentUShort", kPercent},
    {"STHoleSize", "STHoleSizeUByte", kPercent},
    {"STLblOffset", "STLblOffsetUShort", kPercent},
    {"STOverlap", "STOverlapByte", kPercent},
    {"STSecondPieSize", "STSecondPieSizeUShort", kPercent},
    {"STTextScale", "STTextScaleDecimal", kPercent},
    {"STThickness", "STInteger", kPercent},
    {"STFixedPercentageDmlA", "STFixedPercentageDecimal", kPercent1000},
    {"STPercentageDmlA", "STPercentageDecimal", kPercent1000},
    {"STPositiveFixedPercentageDmlA", "STPositiveFixedPercentageDecimal", kPercent1000},
    {"STPositivePercentageDmlA", "STPositivePercentageDecimal", kPercent1000},
    {"STPrSetCustVal", "STInteger", kPercent1000},
    {"STTextFontScalePercentOrPercentString", "STTextFontScalePercent", kPercent1000},
    {"STTextSpacingPercentOrPercentString", "STTextSpacingPercent", kPercent1000},
};

// Text fields that hold a value of one of some enums by its name, or any other text.
struct UnionRow {
  std::string_view type;
  // kList treats the text as pieces separated by blanks, kValue as one value.
  EnumUnionHelper::Form form;
  // A row that gives one name leaves the second value-initialized, hence empty, and MakeStrHelper
  // skips it.
  std::array<std::string_view, 2> enums;  // The second may be empty.
};

constexpr EnumUnionHelper::Form kValue = EnumUnionHelper::Form::kValue;
constexpr UnionRow kUnionRows[] = {
    {"STStyleEntryModifierList", EnumUnionHelper::Form::kList, {"STStyleEntryModifierEnum"}},
    {"STStyleReferenceModifierList",
     EnumUnionHelper::Form::kList,
     {"STStyleReferenceModifierEnum"}},
    {"STDoubleOrAutomatic", kValue, {"STAutomatic"}},
    {"STGapWidthRatio", kValue, {"STAutomatic"}},
    {"STValueAxisUnit", kValue, {"STAutomatic"}},
    {"STDefault", kValue, {"STBooleanStr"}},
    {"STBrushPropertyValue", kValue, {"STBrushRasterOp", "STBrushTip"}},
    {"STColorStyleMethod", kValue, {"STColorStyleMethodEnum"}},
    {"STHexColor", kValue, {"STHexColorAuto"}},
    {"STBrushPropertyName", kValue, {"STStandardBrushPropertyName"}},
    {"STChannelName", kValue, {"STStandardChannelName"}},
    {"STChannelPropertyName", kValue, {"STStandardChannelPropertyName"}},
    {"STUnits", kValue, {"STStandardUnits"}},
    {"STStyleColorVal", kValue, {"STStyleColorEnum"}},
    {"STTLTime", kValue, {"STTLTimeIndefinite"}},
    {"STTLTimeAnimateValueTime", kValue, {"STTLTimeIndefinite"}},
};

// Enum fields of a wider enum (the conversion) whose XML type is a narrower one.
constexpr std::string_view kSubsetRows[][2] = {
    {"STDataValidationOperator", "STDataValidationOperatorExt"},
    {"STDataValidationType", "STDataValidationTypeExt"},
};

// Searches the simple-type rows first; then, without a conversion, the unions and the mirror's
// enums, or with one, the subset pairs. A conversion that no row knows yields null and does not
// fall back to the type's unconverted helper.
std::unique_ptr<StrHelper> MakeStrHelper(std::string_view type, std::string_view conv_type) {
  for (const StrRow& row : kStrRows) {
    // "xsd:string" with "STString" passes over its own row, whose conversion is empty, and stops
    // at the row without a type. With an empty `conv_type` such rows cannot match, as they all
    // name a conversion.
    if (row.conv_type == conv_type && (row.type == type || row.type.empty())) return row.make();
  }
  if (conv_type.empty()) {
    for (const UnionRow& row : kUnionRows) {
      if (row.type != type) continue;
      std::vector<std::string> enums;
      for (const std::string_view name : row.enums) {
        if (!name.empty()) enums.emplace_back(name);
      }
      return std::make_unique<EnumUnionHelper>(row.form, std::move(enums));
    }
    // Reached by a type in neither table, which is then taken for the name of a mirror enum.
    const EnumLiterals* literals = EnumLiterals::Of(type);
    return literals ? std::make_unique<EnumHelper>(*literals) : nullptr;
  }
  // The pair has to match as a whole. STDataValidationOperator without a conversion has already
  // left through the branch above, as an ordinary enum.
  for (const auto& [narrow, wide] : kSubsetRows) {
    if (narrow != type || wide != conv_type) continue;
    const EnumLiterals* wide_literals = EnumLiterals::Of(wide);
    const EnumLiterals* narrow_literals = EnumLiterals::Of(narrow);
    // The helper needs both enums. They are passed wide first, and as both have the same type,
    // swapped arguments would still compile.
    if (!wide_literals || !narrow_literals) return nullptr;
    return std::make_unique<EnumSubsetCheckHelper>(*wide_literals, *narrow_literals);
  }
  return nullptr;
}

// Elements whose content is one message while the field holds another value.
struct MsgRow {
  std::string_view conv_type;
  MsgConversion conversion;
  std::string_view stored;  // A mirror message; empty for a wrapper or an enum.
  // The list does not own its array. Initializing the namespace-scope table in place keeps that
  // array alive as long as the table.
  std::initializer_list<std::string_view> types;
};

const MsgRow kMsgRows[] = {
    {"STEmptyCTBoolean",
     MsgConversion::kEmptyAsBool,
     "",
     {"CTAlphaCeilingEffect",
      "CTAlphaFloorEffect",
      "CTAnchorLock",
      "CTComplementTransform",
      "CTEmptyElement",
      "CTEmptyPml",
      "CTEmptyVmlP",
      "CTEmptyWml",
      "CTGammaTransform",
      "CTGrayscaleEffect",
      "CTGrayscaleTransform",
      "CTGroupFillProperties",
      "CTInverseGammaTransform",
      "CTInverseTransform",
      "CTLineJoinBevel",
      "CTLineJoinRound",
      "CTNoFillProperties",
      "CTPath2DClose",
      "CTTableMissing",
      "CTTextBulletColorFollowText",
      "CTTextBulletSizeFollowText",
      "CTTextBulletTypefaceFollowText",
      "CTTextNoAutofit",
      "CTTextNoBullet",
      "CTTextShapeAutofit",
      "CTTextUnderlineFillFollowText",
      "CTTextUnderlineLineFollowText",
      "CTWrapNone"}},
    {"STBooleanProperty", MsgConversion::kBoolProperty, "", {"CTBooleanProperty"}},
    {"STIntProperty", MsgConversion::kIntProperty, "", {"CTIntProperty"}},
    {"STFontSize", MsgConversion::kFontSize, "", {"CTFontSize"}},
    {"STFontName", MsgConversion::kFontName, "", {"CTFontName"}},
    {"CTTwipsMeasurePrecise",
     MsgConversion::kSameVal,
     "CTTwipsMeasurePrecise",
     {"CTHpsMeasure", "CTSignedHpsMeasure", "CTSignedTwipsMeasure", "CTTwipsMeasureShdM",
      "CTTwipsMeasureWml"}},
    {"CTIdString", MsgConversion::kIdString, "CTIdString", {"CTDecimalNumber"}},
    {"STUnderlineValues", MsgConversion::kEnumVal, "", {"CTUnderlineProperty"}},
    {"STVerticalAlignRun", MsgConversion::kEnumVal, "", {"CTVerticalAlignFontProperty"}},
};

// Unlike the text rows, no row here serves a conversion alone: the type must be in the row's list.
// For CTHpsMeasure with CTTwipsMeasurePrecise, the first becomes the schema type and the second
// the message that the field holds.
std::unique_ptr<MsgHelper> MakeConvertingHelper(std::string_view type, std::string_view conv_type) {
  for (const MsgRow& row : kMsgRows) {
    if (row.conv_type != conv_type || std::ranges::find(row.types, type) == row.types.end())
      continue;
    const Descriptor* schema_type = model::FindMirrorMessage(type);
    const Descriptor* stored = row.stored.empty() ? nullptr : model::FindMirrorMessage(row.stored);
    // A null `stored` is normal for a row that names no message. A row that names one which is not
    // found must stop here, or the helper could not tell the two cases apart.
    if (!schema_type || (!row.stored.empty() && !stored)) return nullptr;
    return std::make_unique<ConvertingMsgHelper>(*schema_type, stored, row.conversion);
  }
  return nullptr;
}

}  // namespace

// A conversion takes precedence: when `conv_type` is set, `map_by_key`, `find_key` and
// `key_fallback` have no effect.
const MsgHelper* TypesPool::EnsureMsgHelper(std::string_view type, std::string_view conv_type,
                                            std::string_view map_by_key,
                                            MapByKeyHelper::FindKey find_key,
                                            std::string_view key_fallback) {
  if (conv_type.empty() && !map_by_key.empty()) {
    const Descriptor* value_type = model::FindMirrorMessage(type);
    if (!value_type) return nullptr;
    // Made anew at each request, because the key name, `find_key` and the fallback belong to the
    // helper while `messages_` is keyed by type and conversion. When the vector grows it moves the
    // unique_ptrs, not the helpers, so pointers handed out earlier stay valid.
    return map_by_key_helpers_
        .emplace_back(std::make_unique<MapByKeyHelper>(*value_type, std::string(map_by_key),
                                                       find_key, std::string(key_fallback)))
        .get();
  }
  const std::string key = conv_type.empty() ? std::string(type) : PairKey(type, conv_type);
  if (const auto found = messages_.find(key); found != messages_.end()) return found->second.get();
  std::unique_ptr<MsgHelper> helper;
  if (!conv_type.empty()) {
    helper = MakeConvertingHelper(type, conv_type);
  } else if (const Descriptor* descriptor = model::FindMirrorMessage(type)) {
    helper = std::make_unique<MsgHelper>(*descriptor);
  }
  // A type that cannot be mapped is asked about afresh next time; that is rare.
  if (!helper) return nullptr;
  return messages_.emplace(key, std::move(helper)).first->second.get();
}

// Text helpers have a map of their own, so a name asked for in both roles does not clash. The
// requested type stays in the key even when a row without a type serves it: two types with
// "STString" get two helpers that work alike.
const StrHelper* TypesPool::EnsureStrHelper(std::string_view type, std::string_view conv_type) {
  const std::string key = conv_type.empty() ? std::string(type) : PairKey(type, conv_type);
  if (const auto found = texts_.find(key); found != texts_.end()) return found->second.get();
  std::unique_ptr<StrHelper> helper = MakeStrHelper(type, conv_type);
  // Nothing is cached for a failure, so the same request runs through the tables and the enum
  // look-up again.
  if (!helper) return nullptr;
  return texts_.emplace(key, std::move(helper)).first->second.get();
}

}  // namespace brevane::docs::ooxml::rio
