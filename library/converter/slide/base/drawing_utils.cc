/*
 * Lists and replaces the image references held by the picture shapes of a presentation. One walk
 * over pages and pictures serves both uses: it asks a lookup about each reference and writes back
 * the answers that are not empty. Listing passes a lookup that records the reference and answers
 * with the empty text, so the shapes stay as they are; replacing passes one that reads a table
 * built from the mappings. Either may first turn a reference into the path of a local copy, which
 * blocks until the fetch ends.
 */
#include "converter/slide/base/drawing_utils.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <unordered_map>
#include <utility>

#include "collab/core/common/resource/resource_manager.h"
#include "collab/core/slide/shape/shapes.h"

namespace brevane::docs::converter::slide {
namespace {

using Table = std::unordered_map<std::string, std::string>;

// How long a download may wait for the network, in milliseconds.
constexpr int64_t kNetworkWait = 10000;

// Null when the context holds no document or one of another kind; both callers then return without
// doing anything.
core::slide::Presentation* PresentationOf(const ImportExportContext& context) {
  return dynamic_cast<core::slide::Presentation*>(context.docs.get());
}

// The local copy of `reference` that the manager fetches, or nothing.
std::optional<std::string> FetchCopy(const ImportExportContext& context,
                                     const std::string& reference,
                                     core::resource::ActionPriority priority, bool start) {
  if (context.resource_manager == nullptr) return std::nullopt;
  const std::shared_ptr<core::resource::Resource> resource = context.resource_manager->GetResource(
      reference, core::DocsResourceType::kImage, std::nullopt);
  if (resource == nullptr) return std::nullopt;
  // Wait has no practical limit of its own; the network limit is handed to the fetch instead.
  ErrorOr<std::string> local =
      resource->FetchLocalUrl(priority, start, kNetworkWait).Wait(std::chrono::nanoseconds::max());
  if (!local.ok()) return std::nullopt;
  return std::move(*local);
}

}  // namespace

std::vector<std::string> GetDrawingUrl(const std::shared_ptr<model::CTBlipFillProperties>& fill) {
  std::vector<std::string> references;
  if (fill == nullptr || !fill->has_blip()) return references;
  // The order matters to ModifyDrawingImagesProperty, where the last answered reference wins: the
  // embed's answer goes before the link's.
  for (const auto* reference : {&fill->blip().link(), &fill->blip().embed()}) {
    if (!reference->value().empty()) references.push_back(reference->value());
  }
  return references;
}

void ModifyDrawingImagesProperty(core::slide::Presentation& presentation,
                                 const PictureLookup& lookup) {
  // `pages()` hands out a list of its own: hold it while the loop runs.
  const auto pages = presentation.page_manager()->pages();
  for (const std::shared_ptr<core::slide::Page>& page : *pages) {
    // Collected and sorted by id first, so that the lookups run in an order that does not depend
    // on how the shape map iterates.
    std::vector<std::pair<std::string, std::shared_ptr<core::slide::Picture>>> pictures;
    for (const auto& [id, shape] : page->shape_map()) {
      if (shape != nullptr && shape->type() == core::slide::Picture::kType) {
        pictures.emplace_back(id, std::static_pointer_cast<core::slide::Picture>(shape));
      }
    }
    std::ranges::sort(pictures, {}, &decltype(pictures)::value_type::first);
    for (const auto& [id, picture] : pictures) {
      const std::vector<std::string> references = GetDrawingUrl(picture->blip_fill());
      Table answers;
      for (const std::string& reference : references) {
        std::string answer = lookup(reference);
        if (!answer.empty()) answers.insert_or_assign(reference, std::move(answer));
      }
      if (answers.empty()) continue;
      // The fill may be shared with a copy of the shape: rewrite a copy of it.
      auto fill = std::make_shared<model::CTBlipFillProperties>(*picture->blip_fill());
      model::CTBlip& blip = *fill->mutable_blip();
      // Walks the references read before the rewrite, so a field already changed does not disturb
      // the search. With a link A and an embed B, an answer for B alone is written to both fields;
      // a field that was empty stays empty.
      for (const std::string& reference : references) {
        const auto found = answers.find(reference);
        if (found == answers.end()) continue;
        if (!blip.link().value().empty()) blip.mutable_link()->set_value(found->second);
        if (!blip.embed().value().empty()) blip.mutable_embed()->set_value(found->second);
      }
      picture->set_blip_fill(std::move(fill));
    }
  }
}

void GetPictureMapping(const ImportExportContext& context, pb::Data& data) {
  core::slide::Presentation* presentation = PresentationOf(context);
  if (presentation == nullptr) return;
  ModifyDrawingImagesProperty(*presentation, [&](const std::string& reference) {
    const std::optional<std::string> local =
        FetchCopy(context, reference, core::resource::ActionPriority::kUrgent, true);
    // The empty answer returned after this makes the walk skip the picture before it copies the
    // fill.
    data.add_imagemappings()->mutable_from()->set_value(local ? *local : reference);
    return std::string();
  });
}

ErrorRef ModifyPictureMapping(const ImportExportContext& context, const pb::Data& data,
                              bool fetch) {
  core::slide::Presentation* presentation = PresentationOf(context);
  if (presentation == nullptr) return {};
  Table table;
  for (const pb::ResourceMapping& mapping : data.imagemappings()) {
    // try_emplace keeps the entry already there, so a later mapping of the same `from` has no
    // effect.
    table.try_emplace(mapping.from().value(), mapping.to().value());
  }
  ModifyDrawingImagesProperty(*presentation, [&](const std::string& reference) -> std::string {
    std::optional<std::string> key = reference;
    if (fetch) key = FetchCopy(context, reference, core::resource::ActionPriority::kNormal, false);
    const auto found = key ? table.find(*key) : table.end();
    // A mapping with an empty `to` acts like no mapping, since the walk takes an empty answer as
    // leave it.
    return found == table.end() ? std::string() : found->second;
  });
  return {};
}

}  // namespace brevane::docs::converter::slide
