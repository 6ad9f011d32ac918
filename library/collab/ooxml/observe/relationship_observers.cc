// Relationship ids in the package, and references that do not depend on it in the models.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>

#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "collab/ooxml/pb/word.pb.h"
#include "collab/ooxml/tree/markup.h"

namespace brevane::docs::ooxml::observe {
namespace {

using google::protobuf::StringValue;
using ExportPtr = std::shared_ptr<ExportContext>;
using ImportPtr = std::shared_ptr<ImportContext>;

// Export. Each translates a field, and leaves a null one, which is absent, alone.

void Relate(const ExportContext& context, StringValue* field, std::string_view type,
            bool external = false) {
  if (field) TransRelId(context.part_context, context.relationships, field, type, external);
}

void RelateLocal(const ExportContext& context, StringValue* field, std::string_view type) {
  if (!field) return;
  field->set_value(GetLocalResourceId(context.part_context, field->value()));
  TransRelId(context.part_context, context.relationships, field, type, false);
}

bool ExportRelId(const ExportPtr& context, bool&, model::CTRelId& message, TreeNodePtr&) {
  if (HasExportTarget(*context))
    Relate(*context, message.has_id() ? message.mutable_id() : nullptr, reltype::kChart);
  return false;
}

bool ExportRelIds(const ExportPtr& context, bool&, model::CTRelIds& message, TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  Relate(*context, message.has_cs() ? message.mutable_cs() : nullptr, reltype::kDiagramColors);
  Relate(*context, message.has_dm() ? message.mutable_dm() : nullptr, reltype::kDiagramData);
  Relate(*context, message.has_lo() ? message.mutable_lo() : nullptr, reltype::kDiagramLayout);
  Relate(*context, message.has_qs() ? message.mutable_qs() : nullptr, reltype::kDiagramQuickStyle);
  return false;
}

bool ExportRelIdChartEx(const ExportPtr& context, bool&, model::CTRelIdMsChartEx& message,
                        TreeNodePtr&) {
  if (HasExportTarget(*context))
    Relate(*context, message.has_id() ? message.mutable_id() : nullptr, reltype::kChartEx);
  return false;
}

bool ExportAudioFile(const ExportPtr& context, bool&, model::CTAudioFile& message, TreeNodePtr&) {
  if (HasExportTarget(*context))
    RelateLocal(*context, message.has_link() ? message.mutable_link() : nullptr, reltype::kAudio);
  return false;
}

bool ExportVideoFile(const ExportPtr& context, bool&, model::CTVideoFile& message, TreeNodePtr&) {
  if (HasExportTarget(*context))
    RelateLocal(*context, message.has_link() ? message.mutable_link() : nullptr, reltype::kVideo);
  return false;
}

bool ExportWavAudio(const ExportPtr& context, bool&, model::CTEmbeddedWAVAudioFile& message,
                    TreeNodePtr&) {
  if (HasExportTarget(*context))
    RelateLocal(*context, message.has_embed() ? message.mutable_embed() : nullptr, reltype::kAudio);
  return false;
}

bool ExportFontData(const ExportPtr& context, bool&, model::CTEmbeddedFontDataId& message,
                    TreeNodePtr&) {
  if (HasExportTarget(*context))
    RelateLocal(*context, message.has_id() ? message.mutable_id() : nullptr, reltype::kFont);
  return false;
}

// The part context chooses the kind of part from the resource's file extension.
bool ExportPictureLayer(const ExportPtr& context, bool&, model::CTPictureLayer& message,
                        TreeNodePtr&) {
  if (HasExportTarget(*context))
    RelateLocal(*context, message.has_embed() ? message.mutable_embed() : nullptr, "");
  return false;
}

bool ExportContentPart(const ExportPtr& context, bool&, model::CTWordContentPart& message,
                       TreeNodePtr&) {
  if (HasExportTarget(*context))
    Relate(*context, message.has_id() ? message.mutable_id() : nullptr, reltype::kCustomXml);
  return false;
}

// The picture that fills a VML shape or patterns its outline.
template <typename T>
bool ExportVmlPicture(const ExportPtr& context, bool&, T& message, TreeNodePtr&) {
  if (HasExportTarget(*context))
    Relate(*context, message.has_id() ? message.mutable_id() : nullptr, reltype::kImage);
  return false;
}

bool ExportImageData(const ExportPtr& context, bool&, model::CTImageData& message, TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  RelateLocal(*context, message.has_id() ? message.mutable_id() : nullptr, reltype::kImage);
  Relate(*context, message.has_href() ? message.mutable_href() : nullptr, reltype::kImage,
         /*external=*/true);
  return false;
}

// A medium that lies outside the package is linked rather than embedded.
bool ExportMedia(const ExportPtr& context, bool&, model::CTMedia& message, TreeNodePtr&) {
  if (!HasExportTarget(*context) || !message.has_embed()) return false;
  const std::string name = message.embed().value();
  const auto& assets = context->part_context->package_context()->asset_manager;
  if (assets && assets->IsExternalPathExist(name)) {
    message.clear_embed();
    message.mutable_link()->set_value(GetLocalResourceId(context->part_context, name));
    Relate(*context, message.mutable_link(), reltype::kMedia, /*external=*/true);
    return false;
  }
  RelateLocal(*context, message.mutable_embed(), reltype::kMedia);
  return false;
}

// The drawing of a diagram is related from the part that shows the diagram, not from its data.
bool ExportDataModelExt(const ExportPtr& context, bool&, model::CTDataModelExtBlock& message,
                        TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  const PartPtr source = context->part_context->part()->parent.lock();
  if (!source) return false;
  message.mutable_rel_id()->set_value(context->part_context->CreatePartRelationshipID(
      reltype::kDiagramDrawing, message.rel_id().value(), source));
  return false;
}

// Whether the part being written relates `id`.
bool Relates(const ExportContext& context, const StringValue& id) {
  return context.relationships->contains(exporter::RelationshipData{.id = id.value()});
}

// A reference to a part that the conversion does not keep, such as printer settings, goes with the
// part: its r:id is required, so the element is dropped. Header, footer and font references extend
// this type and are related by their own visitors, as are the links of the settings.
bool ExportRelWml(const ExportPtr& context, bool& matched, google::protobuf::Message& message,
                  TreeNodePtr&) {
  if (!HasExportTarget(*context) || message.GetDescriptor() != model::CTRelWml::descriptor()) {
    return false;
  }
  const auto& reference = static_cast<const model::CTRelWml&>(message);
  if (reference.has_id() && Relates(*context, reference.id())) return false;
  matched = false;
  return true;
}

// An ActiveX control whose part is gone keeps its name and shape, which need no relationship.
bool ExportControl(const ExportPtr& context, bool&, model::CTControlWml& message, TreeNodePtr&) {
  if (HasExportTarget(*context) && message.has_id() && !Relates(*context, message.id())) {
    message.clear_id();
  }
  return false;
}

// Import.

enum class Translation { kLocation, kGlobalId };

// A linked file has no package-wide id that would outlive this package: it keeps its address.
void Translate(const ImportContext& context, StringValue* field, Translation translation) {
  if (!field) return;
  const importer::PartContext& part = *context.part_context;
  const bool linked = translation == Translation::kGlobalId && [&] {
    const PartPtr target = part.FindReferencePart(field->value());
    return target && target->external;
  }();
  field->set_value(translation == Translation::kLocation || linked
                       ? part.GetReferenceLocation(field->value())
                       : part.PartReferenceGlobalID(field->value()));
}

void Cache(const ImportContext& context, StringValue* field, ResourceType type) {
  if (!field) return;
  field->set_value(CacheSlideBlipRes(
      context.part_context, context.part_context->GetReferenceLocation(field->value()), type));
}

bool IsPresentation(const ImportContext& context) {
  return context.document_kind == DocumentKind::kPresentation;
}

bool ImportRelId(const ImportPtr& context, bool&, TreeNodePtr&, model::CTRelId& message) {
  if (!HasImportSource(*context)) return false;
  Translate(*context, message.mutable_id(),
            IsPresentation(*context) ? Translation::kGlobalId : Translation::kLocation);
  return false;
}

bool ImportRelIds(const ImportPtr& context, bool&, TreeNodePtr&, model::CTRelIds& message) {
  if (!HasImportSource(*context)) return false;
  // Global ids are numbered in the order asked for.
  Translate(*context, message.mutable_cs(), Translation::kGlobalId);
  Translate(*context, message.mutable_qs(), Translation::kGlobalId);
  Translate(*context, message.mutable_lo(), Translation::kGlobalId);
  Translate(*context, message.mutable_dm(), Translation::kGlobalId);
  return false;
}

template <typename T, Translation kTranslation>
bool ImportId(const ImportPtr& context, bool&, TreeNodePtr&, T& message) {
  if (HasImportSource(*context)) Translate(*context, message.mutable_id(), kTranslation);
  return false;
}

template <typename T, Translation kTranslation>
bool ImportPresentId(const ImportPtr& context, bool&, TreeNodePtr&, T& message) {
  if (HasImportSource(*context))
    Translate(*context, message.has_id() ? message.mutable_id() : nullptr, kTranslation);
  return false;
}

bool ImportImageData(const ImportPtr& context, bool&, TreeNodePtr& node,
                     model::CTImageData& message) {
  if (!HasImportSource(*context)) return false;
  if (message.has_id()) {
    std::string location = context->part_context->GetReferenceLocation(message.id().value());
    if (location.empty() && node) {
      if (const auto attribute = node->attributes.Find(message.id().value())) {
        location = std::string(*attribute);
      }
    }
    if (location.empty()) {
      context->part_context->WarnIfLacking("a VML picture", message.id().value(), "it is left out");
    }
    message.mutable_id()->set_value(std::move(location));
  }
  Translate(*context, message.has_href() ? message.mutable_href() : nullptr,
            Translation::kLocation);
  return false;
}

bool ImportWavAudio(const ImportPtr& context, bool&, TreeNodePtr&,
                    model::CTEmbeddedWAVAudioFile& message) {
  if (HasImportSource(*context)) {
    Cache(*context, message.has_embed() ? message.mutable_embed() : nullptr,
          ResourceType::ResourceType_audio);
  }
  return false;
}

// A style of an embedded font whose file the package cannot give loses its id, and the presentation
// handler leaves it out: the schema requires the relationship.
bool ImportFontData(const ImportPtr& context, bool&, TreeNodePtr&,
                    model::CTEmbeddedFontDataId& message) {
  if (!HasImportSource(*context) || !message.has_id()) return false;
  const importer::PartContext& part = *context->part_context;
  part.WarnIfLacking("an embedded font", message.id().value(), "it is left out");
  std::string location = part.GetReferenceLocation(message.id().value());
  if (location.empty()) {
    message.clear_id();
    return false;
  }
  message.mutable_id()->set_value(
      CacheSlideBlipRes(context->part_context, location, ResourceType::ResourceType_font));
  return false;
}

bool ImportPictureLayer(const ImportPtr& context, bool&, TreeNodePtr&,
                        model::CTPictureLayer& message) {
  if (HasImportSource(*context)) {
    Cache(
        *context,
        message.has_embed() && !message.embed().value().empty() ? message.mutable_embed() : nullptr,
        ResourceType::ResourceType_image);
  }
  return false;
}

bool ImportDataModelExt(const ImportPtr& context, bool&, TreeNodePtr&,
                        model::CTDataModelExtBlock& message) {
  if (!HasImportSource(*context) || IsPresentation(*context)) return false;
  const importer::PartContext& part = *context->part_context;
  message.mutable_rel_id()->set_value(part.PartGlobalIDByLocation(part.PartLocation()));
  return false;
}

// The files of a mail merge, its data source and the header source of its first row, whose
// relationship the settings part lacks: their elements are dropped before they are read, with a
// warning, since a link that leads nowhere would be written as a file named by the lost id.
void DropLackingLinks(const importer::PartContext& part, TreeNode& element) {
  std::erase_if(element.children, [&](const TreeNodePtr& child) {
    if (!child) return false;
    if (child->local_name() == "odso") {
      DropLackingLinks(part, *child);
      return false;
    }
    const std::string_view name = child->local_name();
    if (name != "dataSource" && name != "headerSource" && name != "src") return false;
    for (const Attribute attribute : child->attributes) {
      if (!IsReferenceAttribute(attribute.name) || part.FindReferencePart(attribute.value)) {
        continue;
      }
      part.WarnIfLacking(name == "headerSource" ? "the header source of the mail merge"
                                                : "the data source of the mail merge",
                         attribute.value, "the link to it is left out");
      return true;
    }
    return false;
  });
}

bool ImportMailMerge(const ImportPtr& context, bool&, TreeNodePtr& node, model::CTMailMerge&) {
  if (HasImportSource(*context) && node) DropLackingLinks(*context->part_context, *node);
  return false;
}

// The hooks of base types also get the messages of the types that extend them, so they find the
// field by name.
template <Translation kTranslation>
bool ImportReflectedId(const ImportPtr& context, bool&, TreeNodePtr&,
                       google::protobuf::Message& message) {
  if (!HasImportSource(*context)) return false;
  const google::protobuf::FieldDescriptor* field = message.GetDescriptor()->FindFieldByName("id");
  const google::protobuf::Reflection* reflection = message.GetReflection();
  if (!field || field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE ||
      field->is_repeated() || !reflection->HasField(message, field)) {
    return false;
  }
  auto* value = dynamic_cast<StringValue*>(reflection->MutableMessage(&message, field));
  if (value) Translate(*context, value, kTranslation);
  return false;
}

template <auto kHook>
constexpr rio::ObserveExportFunc kExport = rio::MakeObserveExportFunc<kHook>();
template <auto kHook>
constexpr rio::ObserveImportFunc kImport = rio::MakeObserveImportFunc<kHook>();

using enum Translation;

// w:objectLink extends w:objectEmbed, whose hook already turns its id into a location; a hook of
// its own would look that location up as an id again and lose it.
constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTRelId",
     .import_after = kImport<ImportRelId>,
     .export_before = kExport<ExportRelId>},
    {.type = "CTRelIds",
     .import_after = kImport<ImportRelIds>,
     .export_before = kExport<ExportRelIds>},
    {.type = "CTRelIdMsChartEx",
     .import_after = kImport<ImportId<model::CTRelIdMsChartEx, kLocation>>,
     .export_before = kExport<ExportRelIdChartEx>},
    {.type = "CTExternalData", .import_after = kImport<ImportId<model::CTExternalData, kLocation>>},
    {.type = "CTExternalDataMsChartEx",
     .import_after = kImport<ImportId<model::CTExternalDataMsChartEx, kLocation>>},
    {.type = "CTWordContentPart",
     .import_after = kImport<ImportId<model::CTWordContentPart, kGlobalId>>,
     .export_before = kExport<ExportContentPart>},
    {.type = "CTOLEObject", .import_after = kImport<ImportId<model::CTOLEObject, kLocation>>},
    {.type = "CTDrawingSml",
     .import_after = kImport<ImportPresentId<model::CTDrawingSml, kGlobalId>>},
    {.type = "CTFillVmlM",
     .import_after = kImport<ImportPresentId<model::CTFillVmlM, kLocation>>,
     .export_before = kExport<ExportVmlPicture<model::CTFillVmlM>>},
    {.type = "CTStroke",
     .import_after = kImport<ImportPresentId<model::CTStroke, kLocation>>,
     .export_before = kExport<ExportVmlPicture<model::CTStroke>>},
    {.type = "CTImageData",
     .import_after = kImport<ImportImageData>,
     .export_before = kExport<ExportImageData>},
    {.type = "CTAudioFile", .export_before = kExport<ExportAudioFile>},
    {.type = "CTVideoFile", .export_before = kExport<ExportVideoFile>},
    {.type = "CTEmbeddedWAVAudioFile",
     .import_after = kImport<ImportWavAudio>,
     .export_before = kExport<ExportWavAudio>},
    {.type = "CTEmbeddedFontDataId",
     .import_after = kImport<ImportFontData>,
     .export_before = kExport<ExportFontData>},
    {.type = "CTPictureLayer",
     .import_after = kImport<ImportPictureLayer>,
     .export_before = kExport<ExportPictureLayer>},
    {.type = "CTMedia", .export_before = kExport<ExportMedia>},
    {.type = "CTDataModelExtBlock",
     .import_after = kImport<ImportDataModelExt>,
     .export_before = kExport<ExportDataModelExt>},
    {.type = "CTObjectEmbed", .import_after = kImport<ImportReflectedId<kLocation>>},
    {.type = "CTRelWml",
     .import_after = kImport<ImportReflectedId<kGlobalId>>,
     .export_before = kExport<ExportRelWml>},
    {.type = "CTControlWml", .export_before = kExport<ExportControl>},
    {.type = "CTMailMerge", .import_before = kImport<ImportMailMerge>},
};

}  // namespace

HookTable RelationshipObservers() { return kHooks; }

}  // namespace brevane::docs::ooxml::observe
