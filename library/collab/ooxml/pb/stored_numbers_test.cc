// Stored model files depend on these names and numbers. Each case stands for one way in which a
// field comes by its name, number or type.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "collab/ooxml/custompb/option.pb.h"
#include "collab/ooxml/pb/package_files.h"

namespace brevane::docs::model {
namespace {

// The field `name` ("CTPPrChange.author") of a message of the package, or null.
const google::protobuf::FieldDescriptor* FindField(std::string_view name) {
  // Splits at the first dot: in CTPPrChange.author it is at 11, which gives the message
  // CTPPrChange and, from 12, the field author. Without a dot, npos + 1 wraps to 0 and the whole
  // name serves as both.
  const size_t dot = name.find('.');
  const google::protobuf::Descriptor* message = FindMirrorMessage(name.substr(0, dot));
  return message ? message->FindFieldByName(std::string(name.substr(dot + 1))) : nullptr;
}

// A map field also counts as repeated in its descriptor, and its message type is the entry that
// protobuf generates. It is left without the label, so footer_reference gives
// FooterReferenceEntry, while ole_object gives repeated CTOLEObject.
std::string TypeOf(const google::protobuf::FieldDescriptor& field) {
  const std::string label = field.is_repeated() && !field.is_map() ? "repeated " : "";
  if (field.message_type()) return label + field.message_type()->name();
  // Without a message type the field is an enum, told by the enum's name, or a scalar, told by
  // protobuf's keyword, such as bool.
  return label + (field.enum_type() ? field.enum_type()->name() : field.type_name());
}

// Protobuf's binary form tells a field by its number and not its name, so after a renumbering,
// stored bytes would land in another field or among the unknown ones.
TEST(StoredNumbersTest, Fields) {
  const struct {
    const char* name;
    int number;
    const char* type;
  } kCases[] = {
      {"CTPPrChange.author", 3, "StringValue"},
      {"CTPPrChange.author_i", 4, "bool"},
      {"CTPPrChange.p_pr", 7, "CTPPrBase"},
      {"CTPPrChange.dummy_base_deprecated", 501, "CTTrackChange"},
      {"CTTextWml.character_data", 1, "StringValue"},
      {"CTTextWml.space", 3, "STSpace"},
      {"CTTextWml.xml_space", 401, "StringValue"},
      {"CTRPrWml.sz", 47, "CTTwipsMeasurePrecise"},
      {"CTRPrWml.is_placeholder", 83, "bool"},
      {"CTParaRPr.sz", 49, "CTTwipsMeasurePrecise"},
      {"CTPPr.sect_pr", 71, "CTSectPr"},
      {"CTPPr.r_pr", 81, "CTParaRPr"},
      {"CTSectPr.footer_reference", 3, "FooterReferenceEntry"},
      {"CTSectPr.footer_reference_map_op", 4, "MapOp"},
      {"CTSettings.doc_id_same", 209, "CTGuidMsW15"},
      {"CTSdtPr.bibliography", 45, "BoolValue"},
      {"CTSdtPr.data_binding_same", 59, "repeated CTDataBindingWml"},
      {"CTShapeProperties.no_fill_deprecated_1", 7, "CTNoFillProperties"},
      {"CTShapeProperties.blip_fill", 13, "CTBlipFillProperties"},
      {"CTGraphicalObjectData.uri", 15, "StringValue"},
      {"CTGraphicalObjectData.chart_same", 29, "CTRelIdMsChartEx"},
      {"CTWordprocessingGroupMsWpg.eg_wordprocessing_group_ms_wpg_op", 20, "ArrayOp"},
      {"CTDrawingWml.inline_keyword", 3, "CTInline"},
      {"CTObject.ole_object", 77, "repeated CTOLEObject"},
      {"CTShapeVmlM.id_same", 53, "StringValue"},
      {"CTShapeDefaultsWml.shapedefaults", 2, "repeated CTShapeDefaultsVmlO"},
      {"CTPresentationProperties.ext_lst", 11, "CTExtensionListPml"},
      {"CTSlideIdListEntry.id_same", 3, "StringValue"},
      {"CTDataValidation.operator_keyword", 17, "STDataValidationOperatorExt"},
      {"CTCol.min", 5, "Int32Value"},
  };
  for (const auto& [name, number, type] : kCases) {
    const auto* field = FindField(name);
    // Stops the test at the first missing field, since the lines below dereference it; a wrong
    // number or type is reported and the loop goes on.
    ASSERT_NE(field, nullptr) << name;
    EXPECT_EQ(field->number(), number) << name;
    EXPECT_EQ(TypeOf(*field), type) << name;
  }
}

TEST(StoredNumbersTest, EnumValues) {
  const struct {
    const char* name;
    int number;
    const char* literal;
  } kCases[] = {
      {"STJcWml_PBDEFAULT", 0, "__invalid__"},
      {"STNumberFormat_task", 64, "__invalid__"},
      {"STCellType_richString", 6, "inlineStr"},
      {"STOrientationInkML_POSITIVE_VE", 1, "+ve"},
      {"STStandardUnits_ONE_PER_M", 19, "1/m"},
      {"STScreenSize_544_376", 1, "544,376"},
      {"STTrueFalseBlank_True", 3, "__invalid__"},
      {"STTrueFalseBlank_EMPTY", 5, ""},
      {"STTrueFalseBlank_False_deprecated", 7, "__invalid__"},
  };
  for (const auto& [name, number, literal] : kCases) {
    const std::string_view value_name = name;
    // The enum's name is what precedes the first underscore, so STScreenSize_544_376 is looked up
    // in STScreenSize. The value keeps its full name, prefix included.
    const auto* type = FindMirrorEnum(value_name.substr(0, value_name.find('_')));
    ASSERT_NE(type, nullptr) << name;
    const auto* value = type->FindValueByName(name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_EQ(value->number(), number) << name;
    // The literal stands in an option of the value and need not follow from its name:
    // STCellType_richString has inlineStr.
    EXPECT_EQ(value->options().GetExtension(xsd_name), literal) << name;
  }
}

}  // namespace
}  // namespace brevane::docs::model
