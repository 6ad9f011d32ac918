// Presentation media, the fallbacks of graphic frames and OLE objects, backgrounds and inks.

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/slides.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kPageGroup = "PresentationDrawingMLGroup";
constexpr std::array<std::string_view, 13> kAudioExtensions = {
    "m4a", "mp3", "au", "aiff", "wma", "ogg", "raw", "mid", "wav", "oga", "mpga", "aac", "midi"};
constexpr std::array<std::string_view, 8> kVideoExtensions = {"mp4", "mov", "wmv",  "asf",
                                                              "asx", "avi", "mpeg", "mpg"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& set, std::string_view extension) {
  for (const std::string_view entry : set) {
    if (entry == extension) return true;
  }
  return false;
}

// The reference of a medium to its file and the kind of relationship that carries it; a null
// reference for a medium without a file, such as a track of an audio CD.
std::pair<const google::protobuf::StringValue*, std::string_view> MediumFile(
    const model::EGMedia& media) {
  if (media.has_audio_file()) return {&media.audio_file().link(), reltype::kAudio};
  if (media.has_video_file()) return {&media.video_file().link(), reltype::kVideo};
  if (media.has_quick_time_file()) return {&media.quick_time_file().link(), reltype::kVideo};
  if (media.has_wav_audio_file()) return {&media.wav_audio_file().embed(), reltype::kAudio};
  return {nullptr, {}};
}

}  // namespace

std::string GetSlidePageGroupString(const std::shared_ptr<importer::PartContext>& part_context) {
  return std::string(kPageGroup).append(part_context ? part_context->PartGlobalID() : "");
}

ResourceType GetResourceType(std::string_view extension, ResourceType default_type) {
  if (Contains(kAudioExtensions, extension)) return ResourceType::ResourceType_audio;
  if (Contains(kVideoExtensions, extension)) return ResourceType::ResourceType_video;
  return default_type;
}

namespace {

bool HoldsFile(const std::shared_ptr<exporter::PartContext>& part, const std::string& reference,
               std::string_view type) {
  const std::string file = GetLocalResourceId(part, reference);
  return !file.empty() && part && part->HasPartInfo(type, file) &&
         part->package_context()->FindAssetFile(file);
}

}  // namespace

bool HoldsMediumFile(const std::shared_ptr<exporter::PartContext>& part,
                     const model::EGMedia& media) {
  const auto [reference, type] = MediumFile(media);
  return !reference || HoldsFile(part, reference->value(), type);
}

bool HoldsSoundFile(const std::shared_ptr<exporter::PartContext>& part,
                    const model::CTEmbeddedWAVAudioFile& sound) {
  return HoldsFile(part, sound.embed().value(), reltype::kAudio);
}

namespace observe {
namespace {

constexpr Logger kLog{"importer"};
constexpr std::string_view kFallback = "mc:Fallback";
// The target that producers write for a medium that the p14:media extension embeds.
constexpr std::string_view kNullTarget = "NULL";
constexpr size_t kOleObjectIdSize = 6;

std::string_view ExtensionOf(std::string_view location) {
  const size_t dot = location.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : location.substr(dot + 1);
}

// The embed of the first p14:media of the first extension.
std::string MediaEmbed(const model::CTApplicationNonVisualDrawingProps& props) {
  const auto& extensions = props.ext_lst().eg_extension_list_pml().ext();
  if (extensions.empty() || extensions[0].media().empty()) return {};
  return extensions[0].media(0).embed().value();
}

// The medium names its file by relationship; the model names it by resource id. A medium whose
// extension names the other kind stays where it is and is cached as what it is.
bool ImportMedia(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr&,
                 model::CTApplicationNonVisualDrawingProps& props) {
  if (!HasImportSource(*context) || !props.has_eg_media()) return false;
  model::EGMedia& media = *props.mutable_eg_media();
  google::protobuf::StringValue* link = nullptr;
  ResourceType kind = ResourceType::ResourceType_audio;
  if (media.has_audio_file()) {
    if (media.audio_file().link().value().empty()) return false;
    link = media.mutable_audio_file()->mutable_link();
  } else if (media.has_video_file()) {
    if (media.video_file().link().value().empty()) return false;
    link = media.mutable_video_file()->mutable_link();
    kind = ResourceType::ResourceType_video;
  } else {
    return false;
  }
  const auto& part = context->part_context;
  const PartPtr target = part->FindReferencePart(link->value());
  std::string location = part->GetReferenceLocation(link->value());
  bool cache = true;
  // A file outside the package cannot be carried; its copy in the package plays the same. One
  // without a copy is left out, and the picture stays as its poster.
  if (target && target->external && MediaEmbed(props).empty()) {
    kLog.W("a medium on {} lies outside the package and is left out", part->PartLocation());
    props.clear_eg_media();
    return false;
  }
  if (location == kNullTarget || (target && target->external)) {
    const std::string embed = MediaEmbed(props);
    if (embed.empty()) {
      cache = false;
    } else {
      location = part->GetReferenceLocation(embed);
    }
  }
  const ResourceType type = GetResourceType(ExtensionOf(location), kind);
  link->set_value(cache ? CacheSlideBlipRes(part, location, type) : location);
  return false;
}

// A click or hover that plays the shape's medium, which a picture without one does not have.
constexpr std::string_view kMediaAction = "ppaction://media";

// Whether `link` does nothing but play the shape's medium; one that also plays a sound loses only
// that action.
bool OnlyPlaysMedium(model::CTHyperlinkDmlA& link) {
  if (!link.action().value().starts_with(kMediaAction)) return false;
  if (!link.has_snd()) return true;
  link.clear_action();
  return false;
}

void LeaveOutMediaActions(model::CTPictureNonVisualPml& picture) {
  if (picture.nv_pr().has_eg_media() || !picture.has_c_nv_pr()) return;
  model::CTNonVisualDrawingProps& props = *picture.mutable_c_nv_pr();
  if (props.has_hlink_click() && OnlyPlaysMedium(*props.mutable_hlink_click())) {
    props.clear_hlink_click();
  }
  if (props.has_hlink_hover() && OnlyPlaysMedium(*props.mutable_hlink_hover())) {
    props.clear_hlink_hover();
  }
}

bool ImportPicture(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr&,
                   model::CTPictureNonVisualPml& picture) {
  LeaveOutMediaActions(picture);
  return false;
}

// A medium whose file the package cannot hold, such as one that a model saved by an older import
// names by its address outside the package, is left out with its extension and its actions: its
// element requires the relationship.
bool ExportPicture(const std::shared_ptr<ExportContext>& context, bool&,
                   model::CTPictureNonVisualPml& picture, TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  const auto& part = context->part_context;
  if (picture.nv_pr().has_eg_media() && !HoldsMediumFile(part, picture.nv_pr().eg_media())) {
    // The medium's file is not in the package being written but among the export's files, which
    // the caller gives by res_path or the URL patterns: name it as the model does.
    const google::protobuf::StringValue* reference = MediumFile(picture.nv_pr().eg_media()).first;
    // One of another format is told with the others at the end of the export.
    if (!part->package_context()->IsUnfit(GetLocalResourceId(part, reference->value()))) {
      kLog.W("a medium on {} is left out: the export has no file for {}", part->part()->location,
             part->package_context()->AddressOf(reference->value()));
    }
    model::CTApplicationNonVisualDrawingProps& application = *picture.mutable_nv_pr();
    application.clear_eg_media();
    auto& extensions =
        *application.mutable_ext_lst()->mutable_eg_extension_list_pml()->mutable_ext();
    extensions.erase(std::remove_if(extensions.begin(), extensions.end(),
                                    [](const model::CTExtensionPml& extension) {
                                      return !extension.media().empty();
                                    }),
                     extensions.end());
    if (extensions.empty()) application.clear_ext_lst();
  }
  LeaveOutMediaActions(picture);
  return false;
}

bool ExportSlideData(const std::shared_ptr<ExportContext>&, bool&, model::CTCommonSlideData& data,
                     TreeNodePtr&) {
  if (data.has_bg() && !data.bg().has_bg_pr() && !data.bg().has_bg_ref()) data.clear_bg();
  return false;
}

void SaveFallbacks(const ImportContext& context, const TreeNodePtr& node, std::string_view key) {
  const auto extra = importer::slide::GetOrCreateSlideExtra(*context.part_context);
  if (!extra || !node) return;
  for (const TreeNodePtr& child : node->children) {
    if (child->name == kFallback) extra->cache().SaveMcFallback(key, child);
  }
}

bool ImportGraphicFrame(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr& node,
                        model::CTGraphicalObjectFramePml& frame) {
  if (!HasImportSource(*context)) return false;
  const auto& part = context->part_context;
  const std::string key = part->ElementDefinitionGlobalID(
      frame.nv_graphic_frame_pr().c_nv_pr().id().value(), GetSlidePageGroupString(part));
  SaveFallbacks(*context, node, key);
  return false;
}

bool ImportOleObject(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr& node,
                     model::CTOleObjectPml& object) {
  if (!HasImportSource(*context)) return false;
  object.mutable_ole_obj_id()->set_value(core::uniqueid::GenerateUniqueId(kOleObjectIdSize));
  SaveFallbacks(*context, node, object.ole_obj_id().value());
  return false;
}

// A picture that stands for an ink, or a shape that stands for an equation, is written as the
// fallback of the alternative that the packer kept for it.
template <typename T, const model::CTNonVisualDrawingProps& (*kDrawingProps)(const T&)>
bool ExportAlternative(const std::shared_ptr<ExportContext>& context, bool&, const T& shape,
                       TreeNodePtr& node) {
  if (!context->part_context || !node) return false;
  const auto extra =
      context->part_context->package_context()->GetExtra<exporter::slide::SlideExtra>(
          ExtraType::kSlide);
  if (!extra) return false;
  const TreeNodePtr choice =
      extra->FindInk(context->part_context->part()->location, kDrawingProps(shape).id().value());
  if (!choice) return false;
  auto alternate = MakeNode("mc:AlternateContent");
  alternate->attributes.Append("xmlns:mc", xmlns::kMc);
  alternate->attributes.Append("xmlns:p14", MainUriOfPrefix("p14"));
  AppendChild(alternate, CopyTree(*choice));
  auto fallback = MakeNode(kFallback);
  fallback->attributes.Append("xmlns", "");
  AppendChild(fallback, node);
  AppendChild(alternate, fallback);
  node = alternate;
  return false;
}

const model::CTNonVisualDrawingProps& PictureDrawingProps(const model::CTPicturePml& picture) {
  return picture.nv_pic_pr().c_nv_pr();
}
const model::CTNonVisualDrawingProps& ShapeDrawingProps(const model::CTShapePml& shape) {
  return shape.nv_sp_pr().c_nv_pr();
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTApplicationNonVisualDrawingProps",
     .import_after = rio::MakeObserveImportFunc<ImportMedia>()},
    {.type = "CTCommonSlideData", .export_before = rio::MakeObserveExportFunc<ExportSlideData>()},
    {.type = "CTGraphicalObjectFramePml",
     .import_after = rio::MakeObserveImportFunc<ImportGraphicFrame>()},
    {.type = "CTOleObjectPml", .import_after = rio::MakeObserveImportFunc<ImportOleObject>()},
    {.type = "CTPictureNonVisualPml",
     .import_after = rio::MakeObserveImportFunc<ImportPicture>(),
     .export_before = rio::MakeObserveExportFunc<ExportPicture>()},
    {.type = "CTPicturePml",
     .export_after =
         rio::MakeObserveExportFunc<ExportAlternative<model::CTPicturePml, PictureDrawingProps>>()},
    {.type = "CTShapePml",
     .export_after =
         rio::MakeObserveExportFunc<ExportAlternative<model::CTShapePml, ShapeDrawingProps>>()},
};

}  // namespace

HookTable SlideMediaObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
