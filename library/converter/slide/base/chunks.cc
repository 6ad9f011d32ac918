/*
 * Gathers what an answer about a range of slides is made of: the slide count, the page ids, the
 * resources those pages use and the imported package. The count, the resources and the package
 * come from collectors in the job's import context, the page ids from the presentation itself. The
 * ids from ChunkPageIds can be fed to ChunkResourceIds, with the lookup that
 * CollectedPageResources returns.
 */
#include "converter/slide/base/chunks.h"

#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/api/slide/collab.h"
#include "collab/ooxml/io/presentation/importer/collectors.h"

namespace brevane::docs::converter::slide {

ErrorOr<uint64_t> GetTotalPage(const DocContext& ctx) {
  if (ctx.impexp_ctx == nullptr) {
    return MakeError(pb::kSlideChunkPageEmptyError, "GetTotalPage impexp ctx not init");
  }
  auto count = ooxml::FindCollector<ooxml::slide::SlideCountCollector>(
      ctx.impexp_ctx->collectors, ooxml::CollectorType::kSlideCount);
  // A count of 0 is valid, while a negative one is taken as not set. It must be turned away before
  // the cast below, which would make a huge page total out of -1.
  if (count == nullptr || count->count < 0) {
    return MakeError(pb::kSlideChunkPageEmptyError, "GetTotalPage cnt collector not set");
  }
  return static_cast<uint64_t>(count->count);
}

std::vector<std::string> ChunkPageIds(const core::slide::Presentation& presentation, uint64_t start,
                                      uint64_t count) {
  std::vector<std::string> ids;
  // Only the range that starts at 0 carries the shared pages, ahead of its slides. Start 0 and
  // count 2 give masters, layouts, the notes master if there is one, then slides 0 and 1; start 2
  // gives slides 2 and 3 alone.
  if (start == 0) {
    ids = api::slide::collab::GetAllMasterAndLayoutPageIds(presentation);
    std::string notes_master = presentation.page_manager()->notes_master_id();
    if (!notes_master.empty()) ids.push_back(std::move(notes_master));
  }
  for (uint64_t i = start; i < start + count; ++i) {
    for (std::string& id :
         api::slide::collab::GetPageIdsBySlideIndex(presentation, static_cast<int>(i))) {
      ids.push_back(std::move(id));
    }
  }
  return ids;
}

std::vector<std::string> ChunkResourceIds(const PageResources& resources,
                                          const std::vector<std::string>& page_ids,
                                          const UniqueFilter& filter) {
  std::vector<std::string> ids;
  StringSet taken;
  for (const std::string& page : page_ids) {
    const std::vector<std::string>* used = resources(page);
    if (used == nullptr) continue;
    for (const std::string& id : *used) {
      // The filter is only read here, and `taken` removes repeats within this call. If one page
      // uses a and b, the next b and c, and the filter holds a, the result is b, c.
      if (!filter.Holds(id) && taken.insert(id).second) ids.push_back(id);
    }
  }
  return ids;
}

PageResources CollectedPageResources(const DocContext& ctx) {
  auto collector = ctx.impexp_ctx == nullptr
                       ? nullptr
                       : ooxml::FindCollector<ooxml::slide::SlideResourceCollector>(
                             ctx.impexp_ctx->collectors, ooxml::CollectorType::kSlideResource);
  return [collector](const std::string& page) -> const std::vector<std::string>* {
    // Without a collector the lookup can still be called and gives null, which ChunkResourceIds
    // reads as a page without resources.
    return collector == nullptr ? nullptr : collector->FindPageResources(page);
  };
}

std::optional<nio::FileSystem> ImportedPackage(const DocContext& ctx) {
  auto collector = ctx.impexp_ctx == nullptr
                       ? nullptr
                       : ooxml::FindCollector<ooxml::slide::FileSystemCollector>(
                             ctx.impexp_ctx->collectors, ooxml::CollectorType::kFileSystem);
  if (collector == nullptr) return std::nullopt;
  return collector->file_system;
}

}  // namespace brevane::docs::converter::slide
