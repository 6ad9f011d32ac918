// Collect the text of one story and send it as insert-text commands. The committer has moved the
// scopes past the text already; these only keep it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/ooxml/io/importer/base/sender.h"

namespace brevane::docs::ooxml::importer::doc::committer {

// Sends all that it holds as one command, at the end of what it sent before.
class TextObserver {
 public:
  void Append(std::u16string_view text) { text_.append(text); }
  void Flush(Sender& sender);

  int64_t BufferedTextSize() const { return static_cast<int64_t>(text_.size()); }
  int64_t sent() const { return sent_; }

 private:
  std::u16string text_;
  int64_t sent_ = 0;
};

// For a story that is sent in slices. A slice that ends inside a section ends with a section mark
// that stands for the section's own, which is sent only once: later text of the section is placed
// in front of it (kInsertBeforeLast), and the section's own mark is dropped when it arrives.
class MainStoryTextObserver {
 public:
  enum class TextAppendMode : int32_t { kAppendAtEnd = 0, kInsertBeforeLast = 1 };

  void Append(std::u16string_view text);
  // Places `text` without recording it for sending; the caller accounts for it.
  void Submit(std::u16string_view text) { Place(text); }
  void SetAppendMode(TextAppendMode mode);
  void Flush(Sender& sender);

  bool IsEndOfSectionPlaceHolder() const;
  void RemoveAdditionalSectionPlaceHolder() {
    if (!text_.empty()) text_.pop_back();
  }
  int64_t BufferedTextSize() const { return static_cast<int64_t>(text_.size()); }
  int64_t sent() const { return sent_; }

 private:
  void Place(std::u16string_view text);

  std::u16string text_;
  TextAppendMode append_mode_ = TextAppendMode::kAppendAtEnd;
  std::vector<core::Int64Range> ranges_;  // Of the buffer, still to be sent.
  bool extend_last_range_ = false;
  int64_t keep_from_ = 0;
  int64_t sent_ = 0;
};

}  // namespace brevane::docs::ooxml::importer::doc::committer
