// DrawingML values brought into the ranges of the schema before they are written, and one
// attribute repaired before it is read.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/slides.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml {

// Red as RRGGBB, without a leading "#" or an alpha part. It has to keep a form that
// ExportSrgbColor accepts, so that a replaced colour passes unchanged if it is exported again.
inline constexpr std::string_view kDefaultColor = "FF0000";

namespace observe {
namespace {

using ExportPtr = std::shared_ptr<ExportContext>;

// The fewest entries that the schema allows in a style list of the format scheme.
constexpr int kStyleListSize = 3;
constexpr int32_t kMaxSpacingPercent = 13200000;
// DrawingML counts 60000 units to a degree, so a full turn is 21600000 and this is the last value
// below it.
constexpr int32_t kMaxAngle = 21599999;

// Pads at the end, so existing fills keep the index by which style references find them. A list of
// one gains two "no fill" entries; a list of three or more stays as it is.
bool ExportBackgroundFills(const ExportPtr&, bool&, model::CTBackgroundFillStyleList& list,
                           TreeNodePtr&) {
  while (list.eg_fill_properties_size() < kStyleListSize) {
    list.add_eg_fill_properties()->mutable_no_fill();
  }
  return false;
}

// Pads like the background fills; an empty effect list stands for a style without effects.
bool ExportEffectStyles(const ExportPtr&, bool&, model::CTEffectStyleList& list, TreeNodePtr&) {
  while (list.effect_style_size() < kStyleListSize) list.add_effect_style()->mutable_effect_lst();
  return false;
}

bool ExportCamera(const ExportPtr&, bool&, model::CTCamera& camera, TreeNodePtr&) {
  // PBDEFAULT is the enum's unset value, which has no counterpart in the schema, so a real preset
  // has to take its place.
  if (camera.prst() == model::STPresetCameraType_PBDEFAULT) {
    camera.set_prst(model::STPresetCameraType_isometricBottomDown);
  }
  return false;
}

bool ExportPresetGeometry(const ExportPtr&, bool&, model::CTPresetGeometry2D& geometry,
                          TreeNodePtr&) {
  if (geometry.prst() == model::STShapeType_PBDEFAULT) geometry.set_prst(model::STShapeType_rect);
  return false;
}

bool ExportCustomGeometry(const ExportPtr&, bool&, model::CTCustomGeometry2D& geometry,
                          TreeNodePtr&) {
  // Creates an empty path list when there is none and leaves an existing one alone.
  geometry.mutable_path_lst();
  return false;
}

// Gives a font that was not `present` an empty typeface, so that its element carries the
// attribute. `font` must not be null.
void AddTypeface(bool present, model::CTTextFont* font) {
  if (!present) font->mutable_typeface();
}

bool ExportFontCollection(const ExportPtr&, bool&, model::CTFontCollection& fonts, TreeNodePtr&) {
  AddTypeface(fonts.has_latin(), fonts.mutable_latin());
  AddTypeface(fonts.has_ea(), fonts.mutable_ea());
  AddTypeface(fonts.has_cs(), fonts.mutable_cs());
  return false;
}

bool HoldsColor(const model::EGColorChoice& choice) {
  return choice.has_scrgb_clr() || choice.has_srgb_clr() || choice.has_hsl_clr() ||
         choice.has_sys_clr() || choice.has_scheme_clr() || choice.has_prst_clr();
}

// The sRGB hook gives the new colour its value.
bool ExportInnerShadow(const ExportPtr&, bool&, model::CTInnerShadowEffect& shadow, TreeNodePtr&) {
  // The added colour is empty at this point. ExportSrgbColor then finds a value of length 0 and
  // makes it FF0000, so a shadow without a colour comes out red.
  if (!HoldsColor(shadow.eg_color_choice())) shadow.mutable_eg_color_choice()->mutable_srgb_clr();
  return false;
}

bool ExportExtension(const ExportPtr& context, bool&, model::CTOfficeArtExtension& extension,
                     TreeNodePtr&) {
  // The uri becomes present but empty; one that is already set is kept.
  if (HasExportTarget(*context) && !extension.has_uri()) extension.mutable_uri();
  return false;
}

// The schema wants an extension to hold an element: one whose content the mapping does not know
// goes, with a list of none but such, and so does one whose only child was left out on the way.
bool LeaveOutChildlessExtension(const ExportPtr&, bool& matched, model::CTOfficeArtExtension&,
                                TreeNodePtr& node) {
  // Checked after the export, because the children are known only once they have been written.
  // Clearing `matched` leaves the extension out.
  if (node != nullptr && node->children.empty()) matched = false;
  return false;
}

// Tells the shared LeaveOutEmptyExtensionList hook where this list type keeps its extensions.
const auto& ExtensionsOf(const model::CTOfficeArtExtensionList& list) { return list.ext(); }

// The absolute value; the smallest integer, which has none, becomes the largest.
void MakePositive(google::protobuf::Int32Value* value) {
  // Null stands for a field that is not set.
  if (!value || value->value() >= 0) return;
  // Negating INT32_MIN would overflow, which is undefined for signed integers. So -5 becomes 5,
  // and -2147483648 becomes 2147483647.
  value->set_value(value->value() == INT32_MIN ? INT32_MAX : -value->value());
}

bool ExportPositiveSize(const ExportPtr&, bool&, model::CTPositiveSize2D& size, TreeNodePtr&) {
  // The has check comes first because mutable_cx() would create a missing size as 0.
  MakePositive(size.has_cx() ? size.mutable_cx() : nullptr);
  MakePositive(size.has_cy() ? size.mutable_cy() : nullptr);
  return false;
}

// True for an empty text too, so callers have to check the length themselves.
bool IsHexDigits(std::string_view text) {
  for (const char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// RRGGBB or RGB is kept; AARRGGBB loses its alpha; anything else is red.
bool ExportSrgbColor(const ExportPtr&, bool&, model::CTSRgbColor& color, TreeNodePtr&) {
  std::string& value = *color.mutable_val()->mutable_value();
  const bool hex = IsHexDigits(value);
  if (hex && (value.size() == 6 || value.size() == 3)) return false;
  if (hex && value.size() == 8) {
    // Drops the two leading alpha digits: 80FF0000 becomes FF0000.
    value.erase(0, 2);
  } else {
    value = kDefaultColor;
  }
  return false;
}

bool ExportScene(const ExportPtr&, bool&, model::CTScene3D& scene, TreeNodePtr&) {
  // Creates the light rig when the scene has none; the lines below fill in just what is unset, so
  // a rig with a direction keeps it.
  model::CTLightRig& rig = *scene.mutable_light_rig();
  if (rig.rig() == model::STLightRigType_PBDEFAULT) rig.set_rig(model::STLightRigType_threePt);
  if (rig.dir() == model::STLightRigDirection_PBDEFAULT) rig.set_dir(model::STLightRigDirection_l);
  return false;
}

// Forces an angle into range: a missing or negative one becomes 1, 0 stays, and 21600000 becomes
// 21599999. `angle` must not be null, even when `present` is false.
void ClampAngle(bool present, google::protobuf::Int32Value* angle) {
  if (!present || angle->value() < 0) {
    angle->set_value(1);
  } else if (angle->value() > kMaxAngle) {
    angle->set_value(kMaxAngle);
  }
}

bool ExportSphereCoords(const ExportPtr&, bool&, model::CTSphereCoords& coords, TreeNodePtr&) {
  ClampAngle(coords.has_lat(), coords.mutable_lat());
  ClampAngle(coords.has_lon(), coords.mutable_lon());
  ClampAngle(coords.has_rev(), coords.mutable_rev());
  return false;
}

bool ExportTextBody(const ExportPtr&, bool&, model::CTTextBody& body, TreeNodePtr&) {
  // The schema requires body properties and at least one paragraph, so an empty body gains both,
  // and existing ones are untouched.
  body.mutable_body_pr();
  if (body.p().empty()) body.add_p();
  return false;
}

bool ExportSpacingPercent(const ExportPtr&, bool&, model::CTTextSpacingPercent& spacing,
                          TreeNodePtr&) {
  // Missing, zero and negative values all become 1, the smallest one written; 14000000 comes down
  // to 13200000.
  if (!spacing.has_val() || spacing.val().value() <= 0) {
    spacing.mutable_val()->set_value(1);
  } else if (spacing.val().value() > kMaxSpacingPercent) {
    spacing.mutable_val()->set_value(kMaxSpacingPercent);
  }
  return false;
}

bool ExportUnderlineFill(const ExportPtr&, bool&, model::CTTextUnderlineFillGroupWrapper& fill,
                         TreeNodePtr&) {
  // The wrapper needs one fill of the group. With none of the six set, an explicit "no fill" is
  // written.
  if (!fill.has_blip_fill() && !fill.has_solid_fill() && !fill.has_grad_fill() &&
      !fill.has_grp_fill() && !fill.has_patt_fill() && !fill.has_no_fill()) {
    fill.mutable_no_fill();
  }
  return false;
}

// An index that is missing, unreadable or negative reads as the largest one, as in index ranges.
bool ImportStyleReference(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr& node,
                          model::CTStyleMatrixReference&) {
  // Works on the attribute's text in the tree, so it has to run before the import turns that text
  // into a number.
  if (node) CheckAndFixCTIndexRange(node->attributes, "idx");
  return false;
}

// Shortens the table below: wraps a hook, given as a template argument, into the function type
// that the table stores.
template <auto kHook>
constexpr rio::ObserveExportFunc kExport = rio::MakeObserveExportFunc<kHook>();

// Hooks are found by the model type's name, so a string here must match it exactly. Repairs of
// values run before the export, while the model can still change what is written; the check for
// childless extensions needs the finished node and runs after.
constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTBackgroundFillStyleList", .export_before = kExport<ExportBackgroundFills>},
    {.type = "CTEffectStyleList", .export_before = kExport<ExportEffectStyles>},
    {.type = "CTCamera", .export_before = kExport<ExportCamera>},
    {.type = "CTPresetGeometry2D", .export_before = kExport<ExportPresetGeometry>},
    {.type = "CTCustomGeometry2D", .export_before = kExport<ExportCustomGeometry>},
    {.type = "CTFontCollection", .export_before = kExport<ExportFontCollection>},
    {.type = "CTInnerShadowEffect", .export_before = kExport<ExportInnerShadow>},
    {.type = "CTOfficeArtExtension",
     .export_before = kExport<ExportExtension>,
     .export_after = kExport<LeaveOutChildlessExtension>},
    {.type = "CTOfficeArtExtensionList",
     .export_before =
         kExport<LeaveOutEmptyExtensionList<model::CTOfficeArtExtensionList, ExtensionsOf>>},
    {.type = "CTPositiveSize2D", .export_before = kExport<ExportPositiveSize>},
    {.type = "CTSRgbColor", .export_before = kExport<ExportSrgbColor>},
    {.type = "CTScene3D", .export_before = kExport<ExportScene>},
    {.type = "CTSphereCoords", .export_before = kExport<ExportSphereCoords>},
    {.type = "CTTextBody", .export_before = kExport<ExportTextBody>},
    {.type = "CTTextSpacingPercent", .export_before = kExport<ExportSpacingPercent>},
    {.type = "CTTextUnderlineFillGroupWrapper", .export_before = kExport<ExportUnderlineFill>},
    {.type = "CTStyleMatrixReference",
     .import_before = rio::MakeObserveImportFunc<ImportStyleReference>()},
};

}  // namespace

// The table has static storage, so it stays valid for the whole run of the program.
HookTable DrawingValueObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
