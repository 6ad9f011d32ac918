/*
 * Collects a story's text and property commands while scopes open and close, and releases them in
 * batches. Rows of the observer table queue property commands in the buffered sender, where they
 * wait until Flush has passed on the text. A plain story flushes into its sender; the sliced main
 * story keeps its text in a separate observer and has both kinds merged into one command. Its
 * Flush and SupplySection share the queue of section properties, the pending mark and the append
 * mode, which must change together.
 */
#include "collab/ooxml/io/wordprocessing/importer/committer/story_observers.h"

#include <string>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/observer_table.h"

namespace brevane::docs::ooxml::importer::doc::committer {
namespace {

constexpr Logger kSliceLog{"MainStoryObservers::AfterLeaveScope"};

// Must stay the character that IsEndOfSectionPlaceHolder looks for, or a second slice within a
// section would add another mark and use up the next section's properties. It must also stay one
// code unit, since kInsertBeforeLast steps back by just one.
constexpr std::u16string_view kSectionMark = u"\u000F";
}  // namespace

// `sender` is copied, not moved, because the neighbouring argument reads it too and the order in
// which arguments are evaluated is unspecified.
StoryObservers::StoryObservers(model::STStoryType story_type, std::shared_ptr<Sender> sender,
                               std::shared_ptr<RevisionIds> revision_ids)
    : StoryObservers(story_type, sender, std::make_shared<BufferedSender>(sender),
                     std::move(revision_ids)) {}

StoryObservers::StoryObservers(model::STStoryType story_type, std::shared_ptr<Sender> sender,
                               std::shared_ptr<BufferedSender> buffered_sender,
                               std::shared_ptr<RevisionIds> revision_ids)
    : sender_(std::move(sender)),
      buffered_sender_(std::move(buffered_sender)),
      story_type_(story_type),
      revision_ids_(std::move(revision_ids)) {}

bool StoryObservers::OnMessage(std::string_view name, MessagePtr& message) {
  const StoryObserverFn observe = FindStoryObserver(name);
  return observe && observe(*this, message);
}

void StoryObservers::AfterSubmitScope() {
  const std::vector<Scope>& scopes = recorder().scopes;
  if (scopes.size() == 1) {
    Flush();
  } else if (sliceable() && scopes.back().name == "sectScope" &&
             text_.BufferedTextSize() > kHeldText) {
    Flush();
  }
}

void StoryObservers::Flush() {
  text_.Flush(*sender_);
  buffered_sender_->Flush();
  property_commands_.Reclaim();
}

// Relies on LeaveScope having recorded the section's range first. An end of 0 means that no text
// precedes the position, so there is no mark to carry the properties.
void StoryObservers::OnSection(std::unique_ptr<model::CTSectPr> section) {
  const int64_t end = left_scope_.end;
  if (end > 0) Send(UpdatePropertyCommand(end, std::move(*section)));
}

// Fields nest, so a count is kept: begin, begin, end, end gives 1, 2, 1, 0, and slicing is
// possible again only at the last end.
void StoryObservers::OnFieldChar(model::STFldCharType type) {
  if (type == model::STFldCharType_begin) ++field_depth_;
  if (type == model::STFldCharType_end) --field_depth_;
}

MainStoryObservers::MainStoryObservers(model::STStoryType story_type,
                                       std::shared_ptr<Sender> sender,
                                       std::shared_ptr<RevisionIds> revision_ids,
                                       int64_t slice_size)
    : MainStoryObservers(story_type, sender, std::make_shared<SliceableSender>(sender),
                         std::move(revision_ids), slice_size) {}

MainStoryObservers::MainStoryObservers(model::STStoryType story_type,
                                       std::shared_ptr<Sender> sender,
                                       std::shared_ptr<SliceableSender> sliceable_sender,
                                       std::shared_ptr<RevisionIds> revision_ids,
                                       int64_t slice_size)
    : StoryObservers(story_type, std::move(sender), sliceable_sender, std::move(revision_ids)),
      sliceable_sender_(std::move(sliceable_sender)),
      slice_size_(slice_size) {}

// Unlike the base, does not flush when only the root is left open; what follows the last cut goes
// out when Stop calls Flush.
void MainStoryObservers::AfterSubmitScope() {
  const std::vector<Scope>& scopes = recorder().scopes;
  if (!sliceable() || scopes.back().name != "sectScope") return;
  if (text_.BufferedTextSize() <= slice_size_) return;
  kSliceLog.D("UnFlush size [{}]", text_.BufferedTextSize());
  Flush();
}

void MainStoryObservers::Flush() {
  // Text that already ends in a mark gets no second one. The mark of an earlier slice stays held
  // at the end, so a section cut several times takes its properties from the queue once.
  if (!text_.IsEndOfSectionPlaceHolder() && !section_properties_.empty()) {
    text_.Submit(kSectionMark);
    const int64_t end = text_.sent() + text_.BufferedTextSize();
    std::unique_ptr<model::CTSectPr> section = std::move(section_properties_.front());
    section_properties_.pop_front();
    if (end > 0 && section) Send(UpdatePropertyCommand(end, std::move(*section)));
    section_mark_pending_ = true;
    // Has to follow Submit, because this mode treats the last held unit as the mark that later
    // text goes in front of.
    text_.SetAppendMode(MainStoryTextObserver::TextAppendMode::kInsertBeforeLast);
  }
  text_.Flush(*sliceable_sender_->text_sender());
  sliceable_sender_->Flush();
  property_commands_.Reclaim();
}

void MainStoryObservers::OnSection(std::unique_ptr<model::CTSectPr> submitted) {
  if (left_scope().end <= 0) return;
  std::unique_ptr<model::CTSectPr> section = SupplySection(std::move(submitted));
  if (section) Send(UpdatePropertyCommand(left_scope().end, std::move(*section)));
}

std::unique_ptr<model::CTSectPr> MainStoryObservers::SupplySection(
    std::unique_ptr<model::CTSectPr> submitted) {
  // The slice's end has already sent this section's properties, so taking from the queue again
  // would shift them all by one. With A and B queued, a cut in the first section sends A, its
  // close returns null, and the second section gets B.
  if (std::exchange(section_mark_pending_, false)) {
    text_.RemoveAdditionalSectionPlaceHolder();
    text_.SetAppendMode(MainStoryTextObserver::TextAppendMode::kAppendAtEnd);
    return nullptr;
  }
  // More sections than were read ahead, as where the body has no w:sectPr of its own: the section
  // keeps what it was submitted with, as it would in a whole import.
  if (section_properties_.empty()) return submitted;
  std::unique_ptr<model::CTSectPr> section = std::move(section_properties_.front());
  section_properties_.pop_front();
  return section;
}

bool PropertyObservers::OnMessage(std::string_view name, MessagePtr& message) {
  const PropertyObserverFn observe = FindPropertyObserver(name);
  return observe && observe(*this, message);
}

}  // namespace brevane::docs::ooxml::importer::doc::committer
