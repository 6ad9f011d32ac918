// The animations of a slide's p:timing as slide mutations.
#pragma once

#include <memory>
#include <string>

#include "collab/core/base/command/mutation.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::ooxml::importer::slide {

// For every effect of the main and the interactive sequences under the timing's root, in document
// order, an add-animation and a set-animation-properties mutation at the next index of its
// sequence. An effect on a shape that the page's shape tree did not add, and an interactive
// sequence that names no trigger shape, are left out. A media-call effect carries the first media
// node of the root that plays its shape, and an effect that opens a group which the file starts
// at another time than the export derives keeps the difference. Empty when the timing holds no
// root.
core::MutationList PackTimingToMutations(const std::string& page_id,
                                         const model::CTSlideTiming& timing,
                                         const std::shared_ptr<PresentationCache>& cache);

}  // namespace brevane::docs::ooxml::importer::slide
