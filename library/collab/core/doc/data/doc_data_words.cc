// The word count of a document.
#include "collab/core/doc/data/doc_data_impl.h"
#include "collab/core/doc/data/node_coverage.h"
#include "collab/core/doc/stringutil/count.h"

namespace brevane::docs::core {

int64_t DocDataImpl::CountWord(int64_t start, int64_t end) const {
  if (!document_ || start < 0 || end < start) return 0;
  // Each list label counts as one word.
  int64_t count = CountNumberingParagraphs(document_, {start, end});
  const auto& runs = document_->runs();
  for (auto run = runs.FindUpper(start); run; ++run) {
    const int64_t key = run.position();
    if (key >= end) break;
    if (!runs.IsPlaceholder(run.value())) continue;  // An ordinary run lengthens the segment.
    // A place-holder run closes the segment [start, key).
    if (key != start + 1) {
      const FieldResult field = CheckAndGetField(start);
      if (!IndexIsInFieldCodeRange(field, start)) {
        count += stringutil::CountWord(document_->SubText(start, key - start));
      }
    }
    start = key;
  }
  return count;
}

int64_t DocDataImpl::length() const {
  const auto main_story = document_->stories().begin();
  const int64_t main_end = main_story ? main_story.position() : 0;
  const int64_t words = CountWord(0, main_end);
  const int64_t begin = document_->FindStoryBeginPos(model::STStoryType_textboxContent);
  const int64_t end = document_->FindStoryEndPos(model::STStoryType_textboxContent);
  if (begin <= 0 || end <= 0) return words;
  if (end < begin) {
    kDocNodeLogger.E("textbox range invalid. {},{}", begin, end);
    return words;
  }
  return words + CountWord(begin, end);
}

}  // namespace brevane::docs::core
