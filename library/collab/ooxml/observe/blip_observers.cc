#include <algorithm>

#include "bedrock/text/format.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/observe/blips.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kSvgExtension = ".svg";
constexpr std::string_view kMediaFolder = "/media/";
constexpr size_t kMinMediaLocation = 7;

bool EndsWithSvg(std::string_view name) {
  if (name.size() <= kSvgExtension.size() - 1) return false;
  const std::string_view tail = name.substr(name.size() - kSvgExtension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    const char c =
        tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != kSvgExtension[i]) return false;
  }
  return true;
}

bool HasSvgEmbed(const model::CTBlip& blip) {
  for (const auto& extension : blip.ext_lst().ext()) {
    for (const auto& svg : extension.svg_blip()) {
      if (!svg.embed().value().empty()) return true;
    }
  }
  return false;
}

// Clears the SVG entries whose relationship or part the package lacks, so that the picture keeps
// the raster rendition of its own embed; the package reader warns of the part that it lacks.
void ForgetLackingSvg(const importer::PartContext& part, model::CTBlip& blip) {
  if (!blip.has_ext_lst()) return;
  const auto& package = part.GetPackageContext();
  for (auto& extension : *blip.mutable_ext_lst()->mutable_ext()) {
    for (auto& svg : *extension.mutable_svg_blip()) {
      if (svg.embed().value().empty()) continue;
      const PartPtr target = part.FindReferencePart(svg.embed().value());
      if (target && (target->external || !package || package->HoldsPart(target->location))) {
        continue;
      }
      svg.clear_embed();
    }
  }
}

// Drops the SVG entries that lead to no file, and the extensions that held only those.
void DropUnreferencedSvg(model::CTBlip& blip) {
  if (!blip.has_ext_lst()) return;
  const auto unreferenced = [](const model::CTSVGBlip& svg) {
    return svg.embed().value().empty() && svg.link().value().empty();
  };
  auto& extensions = *blip.mutable_ext_lst()->mutable_ext();
  const auto emptied = [&unreferenced](model::CTOfficeArtExtension& extension) {
    if (extension.svg_blip().empty()) return false;
    auto& entries = *extension.mutable_svg_blip();
    entries.erase(std::remove_if(entries.begin(), entries.end(), unreferenced), entries.end());
    return entries.empty();
  };
  extensions.erase(std::remove_if(extensions.begin(), extensions.end(), emptied), extensions.end());
  if (extensions.empty()) blip.clear_ext_lst();
}

}  // namespace

void TransSvgId(const std::function<std::string(const std::string&)>& translate,
                model::CTBlip& blip) {
  if (!blip.has_ext_lst()) return;
  for (auto& extension : *blip.mutable_ext_lst()->mutable_ext()) {
    for (auto& svg : *extension.mutable_svg_blip()) {
      if (!svg.embed().value().empty())
        svg.mutable_embed()->set_value(translate(svg.embed().value()));
      if (!svg.link().value().empty())
        svg.mutable_embed()->set_value(translate(svg.link().value()));
    }
  }
}

void ConvertSvgImportData(model::CTBlip& blip) {
  if (!blip.has_ext_lst()) return;
  std::string candidate;
  for (const auto& extension : blip.ext_lst().ext()) {
    for (const auto& svg : extension.svg_blip()) {
      if (!svg.embed().value().empty()) {
        candidate = svg.embed().value();
        break;
      }
    }
  }
  if (candidate.empty()) return;
  blip.mutable_embed()->set_value(std::move(candidate));
  blip.clear_ext_lst();
}

void ConvertSvgExportData(const std::shared_ptr<exporter::PartContext>& part_context,
                          model::CTBlip& blip, std::string_view model_id) {
  if (blip.embed().value().empty() || HasSvgEmbed(blip)) return;
  const std::string name = blip.embed().value();
  if (!EndsWithSvg(name)) return;
  auto* extension = blip.mutable_ext_lst()->add_ext();
  extension->mutable_uri()->set_value(std::string(kSvgBlipExtensionUri));
  extension->add_svg_blip()->mutable_embed()->set_value(name);
  std::string fallback = GetLocalResourceId(part_context, name);
  if (fallback == name) {
    // The picture goes out as SVG alone, which readers without SVG show as an empty frame: its
    // rendition is told as a picture without its image, as a word picture's is.
    exporter::PackageContext& package = *part_context->package_context();
    const auto stand_in = package.stand_ins.find(model_id);
    package.pictures_without_image.Add(
        stand_in != package.stand_ins.end()
            ? package.AddressOf(stand_in->second)
            : Format("the raster rendition of {}", package.AddressOf(model_id)));
    blip.clear_embed();
  } else {
    blip.mutable_embed()->set_value(std::move(fallback));
  }
}

namespace observe {
namespace {

// What becomes of a picture whose image the package lacks, for its warning: a worksheet's drawing
// leaves such a picture out whole; any other picture, and a shape filled with an image, keeps its
// frame.
std::string_view LackingImageOutcome(const ImportContext& context, const TreeNodePtr& blip) {
  if (context.document_kind == DocumentKind::kDefault && blip) {
    const TreeNodePtr fill = blip->parent.lock();
    const TreeNodePtr holder = fill ? fill->parent.lock() : nullptr;
    if (holder && holder->local_name() == "pic") return "it is left out";
  }
  return "it is shown without its image";
}

bool ImportBlip(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr& node,
                model::CTBlip& blip) {
  if (!HasImportSource(*context)) return false;
  const auto& part = context->part_context;
  // An SVG picture's raster rendition, which readers without SVG show, is kept too. A word
  // document and a workbook keep both references on the blip as they stand; a presentation holds
  // one reference per picture, the SVG file, and keeps the rendition as a resource of its own,
  // named as the SVG resource's stand-in, so that the export can write it again. An SVG that the
  // package lacks is forgotten first: the rendition is then the picture.
  std::string raster_location;
  if (!blip.embed().value().empty() && HasSvgEmbed(blip)) {
    ForgetLackingSvg(*part, blip);
    DropUnreferencedSvg(blip);
  }
  if (context->document_kind == DocumentKind::kPresentation) {
    if (!blip.embed().value().empty() && HasSvgEmbed(blip)) {
      raster_location = part->GetReferenceLocation(blip.embed().value());
    }
    ConvertSvgImportData(blip);
  }
  if (blip.has_embed()) {
    part->WarnIfLacking("a picture", blip.embed().value(), LackingImageOutcome(*context, node));
    const std::string location = part->GetReferenceLocation(blip.embed().value());
    if (!raster_location.empty() && raster_location != location) {
      CacheSlideBlipAlternate(
          part, location,
          CacheSlideBlipRes(part, raster_location, ResourceType::ResourceType_image));
    }
    blip.mutable_embed()->set_value(
        CacheSlideBlipRes(part, location, ResourceType::ResourceType_image));
  }
  // A link into the package's media is the embedded picture itself. A link that leads outside
  // keeps its target, whatever the target's name.
  if (blip.has_link()) {
    const PartPtr target = part->FindReferencePart(blip.link().value());
    std::string location = part->GetReferenceLocation(blip.link().value());
    if (target && target->external) {
      blip.mutable_link()->set_value(std::move(location));
    } else {
      std::string link_id = CacheSlideBlipRes(part, location, ResourceType::ResourceType_image);
      if (link_id == location && location.size() >= kMinMediaLocation &&
          location.find(kMediaFolder) != std::string::npos) {
        link_id = blip.embed().value();
      }
      blip.mutable_link()->set_value(std::move(link_id));
    }
  }
  if (const IdProcessor& processor = context->GetIdProcessor(IdProcessorType::kImportBlip)) {
    TransSvgId(processor, blip);
  }
  return false;
}

bool ExportBlip(const std::shared_ptr<ExportContext>& context, bool&, model::CTBlip& blip,
                TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  const auto& part = context->part_context;
  // As imported, a link to the embedded picture names the same resource.
  const bool links_embed =
      blip.has_link() && blip.has_embed() && blip.link().value() == blip.embed().value();
  const std::string model_id = blip.embed().value();
  // A picture that names no file, as one whose file the package could not give to the import,
  // keeps its frame without a reference: an empty relationship id would break the part.
  if (blip.has_embed() && model_id.empty()) blip.clear_embed();
  if (blip.has_embed()) blip.mutable_embed()->set_value(GetLocalResourceId(part, model_id));
  TransSvgId([&part](const std::string& id) { return GetLocalResourceId(part, id); }, blip);
  // A picture whose image has no file, such as an address that was never fetched, keeps its frame
  // but not its reference: an empty relationship id would break the part.
  if (!blip.embed().value().empty() && !part->HasPartInfo(reltype::kImage, blip.embed().value())) {
    exporter::PackageContext& package = *part->package_context();
    package.pictures_without_image.Add(package.AddressOf(blip.embed().value()));
    blip.clear_embed();
  }
  ConvertSvgExportData(part, blip, model_id);
  if (blip.has_embed()) {
    TransRelId(part, context->relationships, blip.mutable_embed(), reltype::kImage, false);
  }
  // Any other link leads outside the package.
  if (links_embed) {
    blip.mutable_link()->set_value(blip.embed().value());
  } else if (blip.has_link()) {
    TransRelId(part, context->relationships, blip.mutable_link(), reltype::kImage, true);
  }
  if (const IdProcessor& processor = context->GetIdProcessor(IdProcessorType::kExportBlip)) {
    TransSvgId(processor, blip);
  }
  DropUnreferencedSvg(blip);
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTBlip",
     .import_after = rio::MakeObserveImportFunc<ImportBlip>(),
     .export_before = rio::MakeObserveExportFunc<ExportBlip>()},
};

}  // namespace

HookTable BlipObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
