// What the page visitors of the presentation exporter share.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "collab/core/slide/presentation/presentation.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::ooxml::exporter::slide {

// Null for a document of another kind.
std::shared_ptr<core::slide::Presentation> PresentationOf(const std::shared_ptr<core::Docs>& docs);

// The name, background and shape tree of a page into `out`. With `fill_empty_background`, a
// background whose properties name no fill gets an empty a:noFill, which the schema asks for.
void PackCommonSlideData(const core::slide::Page& page, model::CTCommonSlideData& out,
                         bool fill_empty_background, const std::shared_ptr<PartContext>& part,
                         const std::shared_ptr<RelationshipSet>& relationships,
                         const std::shared_ptr<ExportContext>& export_context);

// The guide list extension of a layout or master, when there are guides.
void AddGuideExtension(const std::vector<model::CTExtendedGuide>& guides, std::string_view uri,
                       model::CTExtensionListModify& out);

}  // namespace brevane::docs::ooxml::exporter::slide
