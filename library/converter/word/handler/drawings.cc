/*
 * Replaces two kinds of objects in the job's document, add-on fields and VML pictures, with
 * ordinary picture drawings. Each handler finds its objects, takes a size and an image reference
 * for them, builds a drawing from a fixed JSON template and puts it in through the same helper.
 * Text positions and property keys differ by one, and each edit moves the text behind it, so the
 * order of insertions, deletions and lookups matters throughout.
 */
#include "converter/word/handler/drawings.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bedrock/error/path_error.h"
#include "bedrock/lexconv/number.h"
#include "collab/core/base/measure/unit.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/field/decode.h"
#include "collab/core/doc/field/hyperlink/addon_tessel.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/field_code_pass.h"
#include "converter/base/file.h"
#include "converter/word/base/drawing.h"
#include "converter/word/handler/document_of.h"

namespace brevane::docs::converter::word::handler {
namespace {

using core::PlaceHolder;

constexpr std::string_view kPictureUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// The picture that stands for an add-on object, outlined in the text colour.
const std::string& TesselDrawing() {
  // Built on first use and never freed, so the returned reference stays valid until the process
  // ends. The outline is 12700 EMU wide, which is one point, and the effect extent leaves the same
  // margin on each side.
  static const std::string* json = new std::string(
      std::string(
          R"({"inlineKeyword":{"extent":{"cx":5715092,"cy":3810061},)"
          R"("effectExtent":{"l":12700,"t":12700,"r":12700,"b":12700},)"
          R"("docPr":{"id":"a74d56","name":"图片 1","descr":"图标  描述已自动生成"},)"
          R"("cNvGraphicFramePr":{"graphicFrameLocks":{"noChangeAspect":true}},)"
          R"("graphic":{"graphicData":{"pic":{"nvPicPr":{"cNvPr":{"id":"3","name":"图片 1",)"
          R"("descr":"图标  描述已自动生成"},"cNvPicPr":{}},"blipFill":{"blip":{)"
          R"("embed":"docx:/word/media/image1.png"},"egFillModeProperties":{"stretch":{"fillRect":{}}}},)"
          R"("spPr":{"xfrm":{"off":{"x":0,"y":0},"ext":{"cx":5715092,"cy":3810061}},)"
          R"("prstGeom":{"avLst":{},"prst":"STShapeType_rect"},"ln":{"egLineFillProperties":{)"
          R"("solidFill":{"egColorChoice":{"schemeClr":{"egColorTransform":[{"alpha":{"val":8000}}],)"
          R"("val":"STSchemeColorVal_tx1"}}}},"w":12700}}},"uri":")") +
      std::string(kPictureUri) + R"("}},"distT":0,"distB":0,"distL":0,"distR":0}})");
  return *json;
}

// The picture that a VML picture becomes.
const std::string& VmlDrawing() {
  // The default extent is 415.3 by 231.2 points at 12700 EMU a point. There is no outline here,
  // hence the zero effect extent.
  static const std::string* json = new std::string(
      std::string(
          R"({"inlineKeyword":{"extent":{"cx":5274310,"cy":2936240},)"
          R"("effectExtent":{"l":0,"t":0,"r":0,"b":0},)"
          R"("docPr":{"id":"1","name":"图片 1","descr":"图标\n\n描述已自动生成"},)"
          R"("cNvGraphicFramePr":{"graphicFrameLocks":{"noChangeAspect":true}},)"
          R"("graphic":{"graphicData":{"pic":{"nvPicPr":{"cNvPr":{"id":"1","name":"图片 1",)"
          R"("descr":"图标\n\n描述已自动生成"},"cNvPicPr":{}},"blipFill":{"blip":{)"
          R"("embed":"docx:/word/media/image1.png"},"egFillModeProperties":{"stretch":{"fillRect":{}}}},)"
          R"("spPr":{"xfrm":{"off":{"x":0,"y":0},"ext":{"cx":5274310,"cy":2936240}},)"
          R"("prstGeom":{"avLst":{},"prst":"STShapeType_rect"}}},"uri":")") +
      std::string(kPictureUri) + R"("}},"distT":0,"distB":0,"distL":0,"distR":0}})");
  return *json;
}

// Empty pieces are dropped, so a trailing or doubled separator adds nothing: "a;;b" split at ';'
// gives "a" and "b". The pieces are views into `text`.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  // `start` may equal the size, as after a trailing separator; that round finds an empty piece and
  // moves past the end.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Puts a drawing place-holder carrying `drawing` where the character at `index` stood.
void PlaceDrawing(core::doc::Document& document, int64_t index,
                  const std::shared_ptr<model::CTDrawingWml>& drawing) {
  (void)document.InsertText(std::u16string(1, PlaceHolder::kDrawingAnchor), index);
  // A property is keyed one past the position of its character, so the anchor inserted at `index`
  // has its drawing at `index + 1`.
  if (drawing != nullptr) {
    (void)document.SetDrawingProperty(index + 1, *drawing,
                                      core::doc::propertylist::ModifyDrawingMode::kMerge);
  }
}

}  // namespace

ErrorRef TesselHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  const std::string& path = ctx->opts->obj_path;
  // The mapping is optional, but once a path is given, a file that cannot be read or parsed, or
  // that lists no object, fails the job. This is settled before the document is looked up.
  if (path.empty()) return {};
  constexpr std::string_view kFailed = "ParseObjectMapping fail";
  std::string text;
  RETURN_IF_ERROR(ReadOptionText(path, text, pb::kJsonToPbError, kFailed));
  ErrorOr<pb::ObjectMapping> mapping =
      ParseOptionFile<pb::ObjectMapping>(path, text, false, pb::kJsonToPbError, kFailed);
  RETURN_IF_ERROR(mapping);
  if (mapping->tesselmappings().empty()) {
    return PathError(pb::kJsonToPbError, path, "cannot be used", "it lists no object", kFailed);
  }
  std::unordered_map<std::string, const pb::TesselMapping*> objects;
  for (const pb::TesselMapping& object : mapping->tesselmappings()) {
    // The first entry wins when an id is listed twice. The map points into `mapping`, which must
    // stay alive and unchanged while the fields are edited.
    objects.try_emplace(object.id(), &object);
  }
  core::doc::Document* document = DocumentOf(*ctx);
  if (document == nullptr) return {};
  ooxml::exporter::doc::EditFields(*document, [&](std::u16string_view field,
                                                  core::Int64Range range) {
    const int64_t begin = range.start;
    const int64_t end = range.end;
    auto code = core::doc::field::Decode(field);
    const auto* tessel = dynamic_cast<const core::doc::field::AddonTesselFieldCode*>(code.get());
    // Fields of other kinds, and objects whose id the mapping does not list, stay as they are;
    // true is returned only for a field that was replaced.
    if (tessel == nullptr || tessel->store() == nullptr) return false;
    auto found = objects.find(tessel->store()->id());
    if (found == objects.end()) return false;
    const pb::TesselMapping& object = *found->second;
    // The anchor goes in before the field is deleted and pushes the field one position on. For a
    // field from 10 to 25, the anchor takes 10 and the 15 characters from 11 are deleted.
    PlaceDrawing(*document, begin,
                 BuildDrawingProp(TesselDrawing(), LengthToEmu(object.width(), "cm"),
                                  LengthToEmu(object.height(), "cm"), object.url()));
    (void)document->DeleteText(begin + 1, end - begin);
    return true;
  });
  return {};
}

// Reads a style of exactly two declarations, in either order: "width:100pt;height:50pt" gives
// 1270000 and 635000 EMU. A third declaration, or a piece that is not one name and one value,
// gives zero for both sides. With two well-formed declarations, a side that is not named stays
// zero.
std::pair<int32_t, int32_t> VmlPictHandler::ConvertVmlPictStyle(const std::string& style) {
  std::vector<std::string_view> pieces = SplitNonEmpty(style, ';');
  if (pieces.size() != 2) return {0, 0};
  std::pair<int32_t, int32_t> size{0, 0};
  for (std::string_view piece : pieces) {
    std::vector<std::string_view> parts = SplitNonEmpty(piece, ':');
    if (parts.size() != 2) return {0, 0};
    if (parts[0] == "width") size.first = PtToEmu(std::string(parts[1]));
    if (parts[0] == "height") size.second = PtToEmu(std::string(parts[1]));
  }
  return size;
}

// The unit is taken from the text, so lengths are not limited to points. Text that is no valid
// length, or a number without a unit, gives 0.
int32_t VmlPictHandler::PtToEmu(const std::string& text) {
  model::unit::ValueUnit length = model::unit::SplitValueUnit(text);
  if (!length.valid || length.unit.empty()) return 0;
  return LengthToEmu(length.number, length.unit);
}

ErrorRef VmlPictHandler::Process(const std::shared_ptr<DocContext>& ctx) {
  core::doc::Document* document = DocumentOf(*ctx);
  // Unlike the add-on handler, which passes over a job without a document, this one fails.
  if (document == nullptr) return MakeError(pb::kInvalidDoc);
  auto& pictures = document->pictures();
  for (auto entry = pictures.begin(); entry;) {
    int64_t key = entry.position();
    int64_t index = key - 1;
    // An entry is taken as a picture only when the character it belongs to is the picture anchor;
    // others are left alone.
    if (document->CharAt(index) != PlaceHolder::kPictureAnchor) {
      ++entry;
      continue;
    }
    // Copied because the text that carries the property is deleted before the shape's style and
    // image id are read.
    model::CTPictureWml picture = entry.value();
    // Only a picture of one shape with one image is converted; any other is deleted with nothing
    // put in its place.
    bool convertible = picture.shape_size() == 1 && picture.shape(0).imagedata_size() == 1;
    (void)document->DeleteText(index, 1);
    if (convertible) {
      const model::CTShapeVmlM& shape = picture.shape(0);
      auto [width, height] = ConvertVmlPictStyle(shape.style().value());
      PlaceDrawing(*document, index,
                   BuildDrawingProp(VmlDrawing(), width, height, shape.imagedata(0).id().value()));
      (void)document->SetRunProperty(index, 1, core::doc::propertylist::DefaultPlaceholderRpr(),
                                     core::doc::propertylist::ModifyRunMode::kMerge);
    }
    // The edits change the list, so the next entry is looked up by position. With key 5, a
    // conversion deletes and inserts one character, later keys stay, and the search goes on above
    // 5. A bare deletion moves an entry at 6 down to 5, so the search must start above 4 or it
    // would miss that entry.
    entry = pictures.FindUpper(convertible ? key : index);
  }
  return {};
}

}  // namespace brevane::docs::converter::word::handler
