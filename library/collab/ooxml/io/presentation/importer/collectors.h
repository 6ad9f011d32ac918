// The collectors through which a presentation import and its job see each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/nio/filesystem/file_system.h"
#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/collector.h"

namespace brevane::docs::ooxml::slide {

// How many slides the presentation lists.
class SlideCountCollector final : public BaseCollector {
 public:
  explicit SlideCountCollector(int64_t count = 0) : count(count) {}
  CollectorType Type() const override { return CollectorType::kSlideCount; }

  int64_t count;
};

// The package's own files, for the handlers that read relationships ahead of the walk.
class FileSystemCollector final : public BaseCollector {
 public:
  explicit FileSystemCollector(nio::FileSystem file_system) : file_system(std::move(file_system)) {}
  CollectorType Type() const override { return CollectorType::kFileSystem; }

  nio::FileSystem file_system;
};

// The resource ids that each page uses, by page id.
class SlideResourceCollector final : public BaseCollector {
 public:
  CollectorType Type() const override { return CollectorType::kSlideResource; }

  // The first list recorded for a page stays.
  void AddPageResource(std::string_view page_id, std::vector<std::string> resource_ids) {
    if (pages_.try_emplace(std::string(page_id), std::move(resource_ids)).second) {
      recorded_.emplace_back(page_id);
    }
  }
  // Null for a page that is not recorded.
  const std::vector<std::string>* FindPageResources(std::string_view page_id) const {
    const auto found = pages_.find(page_id);
    return found == pages_.end() ? nullptr : &found->second;
  }
  // The pages recorded, in the order of their first record: a reader that remembers how many it
  // has seen takes only the new ones.
  const std::vector<std::string>& recorded_pages() const { return recorded_; }

 private:
  StringMap<std::vector<std::string>> pages_;
  std::vector<std::string> recorded_;
};

}  // namespace brevane::docs::ooxml::slide
