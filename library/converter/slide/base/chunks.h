// What the chunks of a presentation import are cut from while the import runs: the slide total
// that the importer has read, and the pages and resources of a run of slides.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/nio/filesystem/file_system.h"
#include "collab/core/slide/presentation/presentation.h"
#include "converter/base/context.h"
#include "converter/base/resource_names.h"

namespace brevane::docs::converter::slide {

// The number of slides that the presentation lists: 1077 "GetTotalPage impexp ctx not init"
// without an import context, 1077 "GetTotalPage cnt collector not set" before the importer has
// read the presentation part.
ErrorOr<uint64_t> GetTotalPage(const DocContext& ctx);

// The pages of the slides from `start` on, `count` of them, each followed by its notes page; the
// run at slide 0 begins with every master and its layouts, then the notes master.
std::vector<std::string> ChunkPageIds(const core::slide::Presentation& presentation, uint64_t start,
                                      uint64_t count);

// The resources of a page, or null for a page that none are recorded for.
using PageResources = std::function<const std::vector<std::string>*(const std::string& page)>;

// The resources that those pages use, each once, in the order of first use, leaving out what
// `filter` holds: a picture of a master and its layouts goes out once with the first chunk.
std::vector<std::string> ChunkResourceIds(const PageResources& resources,
                                          const std::vector<std::string>& page_ids,
                                          const UniqueFilter& filter);
// Those that the import's resource collector records; none when it keeps no such collector.
PageResources CollectedPageResources(const DocContext& ctx);

// The package that the job's presentation import has open, while its collector table holds it.
std::optional<nio::FileSystem> ImportedPackage(const DocContext& ctx);

}  // namespace brevane::docs::converter::slide
