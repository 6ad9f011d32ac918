// Conversions between the texts of the XML and the values that the model stores. Each reads its
// source and fills its target, returning 1 when it did and -1 when the text does not convert; none
// throws, logs or touches the `_i` companions.
#pragma once

#include <google/protobuf/wrappers.pb.h>

#include <optional>
#include <string>
#include <string_view>

#include "collab/ooxml/convtype/result_type.h"
#include "collab/ooxml/pb/dmlmain.pb.h"

namespace brevane::docs::ooxml::convtype {

using google::protobuf::BoolValue;
using google::protobuf::DoubleValue;
using google::protobuf::Int32Value;
using google::protobuf::StringValue;

// The built-in XML Schema types. Booleans also read "on" and "off"; doubles are written in the
// shortest form that reads back the same, and NaN and the infinities as "NaN", "INF" and "-INF".
ResultType ToXsdString(std::string_view text, StringValue& value);
ResultType FromXsdString(const StringValue& value, std::string& text);
ResultType ToXsdBoolean(std::string_view text, BoolValue& value);
ResultType FromXsdBoolean(const BoolValue& value, std::string& text);
ResultType ToXsdInteger(std::string_view text, Int32Value& value);
ResultType FromXsdInteger(const Int32Value& value, std::string& text);
// An unsigned 32-bit number, held in the same 32 bits of a signed value.
ResultType ToXsdUint32(std::string_view text, Int32Value& value);
ResultType FromXsdUint32(const Int32Value& value, std::string& text);
ResultType ToXsdDouble(std::string_view text, DoubleValue& value);
ResultType FromXsdDouble(const DoubleValue& value, std::string& text);

// A WordprocessingML on/off value: once the white space around it is collapsed, as the schema
// collapses it, "1", "true" and "on" are true and every other text is false, the empty text and
// "TRUE" among them. Never fails; written as FromXsdBoolean writes it.
bool IsOnOffTrue(std::string_view text);
// The text without the XML white space (space, tab, CR, LF) around it.
std::string_view TrimXmlWhiteSpace(std::string_view text);
// A long hexadecimal number (revision ids, numbering and template codes): eight hexadecimal
// digits, a shorter text padded with zeros in front, letters in their case, white space around
// it collapsed, so an empty or blank one is 00000000. Nothing for any other text, which no w:val
// of one can hold. A numbering definition's own codes take a blank text for none (mapping_rules.h).
std::optional<std::string> PaddedLongHex(std::string_view text);
ResultType ToOnOff(std::string_view text, BoolValue& value);

// A coordinate in English Metric Units: a bare number, truncated toward zero, or a number with one
// of the units pt, pi, pc, in, cm, mm or px, not rounded. Written rounded, without a unit.
ResultType CoordinateToUnqualified(std::string_view text, DoubleValue& value);
ResultType FromSTCoordinatePrecise(const DoubleValue& value, std::string& text);

// Measures held in twips: a bare number is twips, or half-points for the Hps forms.
ResultType UnitOrTwipsToDecimalTwips(std::string_view text, DoubleValue& value);
ResultType UnitOrHpsToDecimalTwips(std::string_view text, DoubleValue& value);
ResultType TwipsFromDecimalTwips(const DoubleValue& value, std::string& text);
ResultType HpsFromDecimalTwips(const DoubleValue& value, std::string& text);
// The same for the unsigned types: a negative number, "-0" included, does not import, and a value
// that rounds below zero is not written.
ResultType UnitOrTwipsToUnsignedDecimalTwips(std::string_view text, DoubleValue& value);
ResultType UnitOrHpsToUnsignedDecimalTwips(std::string_view text, DoubleValue& value);
ResultType UnsignedTwipsFromDecimalTwips(const DoubleValue& value, std::string& text);
ResultType UnsignedHpsFromDecimalTwips(const DoubleValue& value, std::string& text);

// Percentages: the number before a "%", rounded. ByZoom1000 keeps a value written with "%" in
// thousandths of a percent, rounding only after it scales, so that "50.5%" is 50500: rounding to
// a whole percent first would make it 51000 and lose the fraction that the thousandths exist to
// hold. Written as the bare stored number.
ResultType PercentToDecimal(std::string_view text, Int32Value& value);
ResultType PercentToDecimalByZoom1000(std::string_view text, Int32Value& value);
ResultType PercentFromDecimal(const Int32Value& value, std::string& text);

// An angle in 60000ths of a degree, or the name of a shape guide.
ResultType STAdjAngleToCTAdjAngle(std::string_view text, model::CTAdjAngle& value);
ResultType STAdjAngleFromCTAdjAngle(const model::CTAdjAngle& value, std::string& text);
// A coordinate, or the name of a shape guide.
ResultType STAdjCoordinateToCTAdjCoordinate(std::string_view text, model::CTAdjCoordinate& value);
ResultType STAdjCoordinateFromCTAdjCoordinate(const model::CTAdjCoordinate& value,
                                              std::string& text);

}  // namespace brevane::docs::ooxml::convtype
