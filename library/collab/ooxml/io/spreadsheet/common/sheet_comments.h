// The comments of a workbook as they travel beside its model: the model keeps only where each
// thread stands, and the job carries the threads' comments to and from the service in a side file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/base/collector.h"

namespace brevane::docs::ooxml::sheet {

// One comment of a thread.
struct SheetComment {
  std::string author_name;  // The display name.
  std::string content;
  int64_t time = 0;    // Milliseconds since 1970-01-01 UTC; 0 when not known.
  std::string anchor;  // The id of the thread, which is the model's comment group.
  std::string ref;     // The A1 text of the thread's cell; empty until the exporter fills it.
};

using CommentThread = std::vector<std::shared_ptr<SheetComment>>;

// The threads of a workbook by their anchors, under CollectorType::kSheetComment. The import fills
// it as the worksheets are read; the export reads the one that the job made from the side file.
class SheetCommentCollector final : public BaseCollector {
 public:
  CollectorType Type() const override { return CollectorType::kSheetComment; }

  // Keeps `comments` under `anchor`, unless the anchor has a thread already: the first one stays.
  void AddComments(const std::string& anchor, CommentThread comments) {
    if (!index_.try_emplace(anchor, threads_.size()).second) return;
    threads_.emplace_back(anchor, std::move(comments));
  }

  // Null when the anchor has none.
  const CommentThread* Find(const std::string& anchor) const {
    const auto found = index_.find(anchor);
    return found == index_.end() ? nullptr : &threads_[found->second].second;
  }

  // In the order in which they were added, so that one input always gives one output.
  const std::vector<std::pair<std::string, CommentThread>>& threads() const { return threads_; }
  bool empty() const { return threads_.empty(); }

 private:
  std::vector<std::pair<std::string, CommentThread>> threads_;
  StringMap<size_t> index_;
};

}  // namespace brevane::docs::ooxml::sheet
