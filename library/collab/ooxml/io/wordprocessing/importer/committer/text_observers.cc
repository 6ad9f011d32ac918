/*
 * Holds a story's text and turns it into insert commands at story positions. For the main story,
 * `ranges_` marks the unsent stretches as offsets into the held text, which may also contain a
 * mark that has already gone out. Append grows the last range, SetAppendMode opens another, and
 * Flush sends them and erases up to `keep_from_`.
 */
#include "collab/ooxml/io/wordprocessing/importer/committer/text_observers.h"

#include <algorithm>
#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"

namespace brevane::docs::ooxml::importer::doc::committer {

void TextObserver::Flush(Sender& sender) {
  if (text_.empty()) return;
  const auto length = static_cast<int64_t>(text_.size());
  sender.Send(BuildInsertTextCommand(std::exchange(text_, {}), sent_));
  sent_ += length;
}

void MainStoryTextObserver::Append(std::u16string_view text) {
  if (ranges_.empty()) ranges_.push_back({keep_from_, keep_from_});
  ranges_.back().end += static_cast<int64_t>(text.size());
  Place(text);
}

void MainStoryTextObserver::Place(std::u16string_view text) {
  if (append_mode_ == TextAppendMode::kInsertBeforeLast && !text_.empty()) {
    text_.insert(text_.size() - 1, text);
  } else {
    text_.append(text);
  }
}

void MainStoryTextObserver::SetAppendMode(TextAppendMode mode) {
  if (mode == append_mode_) return;
  append_mode_ = mode;
  const auto size = static_cast<int64_t>(text_.size());
  if (mode == TextAppendMode::kInsertBeforeLast) {
    keep_from_ = size - 1;
    extend_last_range_ = true;
  } else {
    // Leaves out the last unit counted: over 4 held units, [0, 4) becomes [0, 3) and the next
    // range starts at 4, so unit 3 is never sent.
    if (!ranges_.empty() && ranges_.back().end > ranges_.back().start) --ranges_.back().end;
    keep_from_ = size;
    extend_last_range_ = false;
  }
  ranges_.push_back({keep_from_, keep_from_});
}

void MainStoryTextObserver::Flush(Sender& sender) {
  if (ranges_.empty()) {
    extend_last_range_ = false;
    return;
  }
  keep_from_ = ranges_.back().end;
  // Sends the mark yet keeps it held: [3, 3) becomes [3, 4), while `keep_from_` stays 3.
  if (std::exchange(extend_last_range_, false)) ++ranges_.back().end;
  const auto size = static_cast<int64_t>(text_.size());
  for (const core::Int64Range range : ranges_) {
    if (range.start == range.end || range.start < 0 || range.start > range.end) continue;
    const int64_t end = std::min(range.end, size);
    if (range.start >= end) continue;
    sender.Send(
        BuildInsertTextCommand(text_.substr(range.start, end - range.start), sent_ + range.start));
  }
  ranges_.clear();
  text_.erase(
      0, std::min<size_t>(text_.size(), static_cast<size_t>(std::max<int64_t>(keep_from_, 0))));
  // A mark still held is not counted, so the next text is inserted in front of it in the document.
  sent_ += keep_from_;
  keep_from_ = 0;
}

bool MainStoryTextObserver::IsEndOfSectionPlaceHolder() const {
  return !text_.empty() && text_.back() == core::PlaceHolder::kSectionBreak;
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
