// The observers of the committer's root scopes. Each message that a handler submits is offered to
// the observer of the current root scope first; a row of its table takes it if the row's name and
// message type match (observer_table.cc), and otherwise it goes on to the parent handler.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collab/core/base/range/range.h"
#include "collab/core/doc/document/change_ids.h"
#include "collab/ooxml/io/importer/base/sender.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/import_commands.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/scope.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/senders.h"
#include "collab/ooxml/io/wordprocessing/importer/committer/text_observers.h"

namespace brevane::docs::ooxml::importer::doc::committer {

// A range start that waits for its end, by the id of its markers.
struct PendingRanges {
  std::unordered_map<std::string, std::pair<int64_t, model::CTBookmark>> bookmarks;
  std::unordered_map<std::string, int64_t> comments;
  // Of the move and custom XML ranges, by the name of the start marker and then by id.
  std::unordered_map<std::string_view,
                     std::unordered_map<std::string, std::pair<int64_t, model::CTRevisionPr>>>
      revisions;
};

// The cells and rows of the tables still open. A row's exceptions to its table's properties have
// no place in the model but its cells, and which edges of a cell are the table's outer ones is
// known only once the table ends, so the cells of such a row wait for it.
struct PendingTables {
  struct Cell {
    int64_t end;
    model::CTTcPr properties;
  };
  struct Row {
    int64_t start;
    std::unique_ptr<model::CTTblPrEx> exceptions;  // null: its cells went out at its end
    std::vector<Cell> cells;
  };
  int32_t open = 0;
  std::vector<Cell> cells;
  std::vector<Row> rows;
};

using core::doc::RevisionIds;

// The observer of one story: the text of a part, or of a sub-story. Its text goes out before its
// other commands, whenever a direct child of the root scope has been submitted, when a block of a
// section closes outside every field behind more than kHeldText of text held, and when it stops.
class StoryObservers : public ScopeObserver {
 public:
  // In UTF-16 code units. A body's commands would otherwise be held until the body ends: some
  // 7 KB for each paragraph, 350 MB of a 50,000-paragraph document.
  static constexpr int64_t kHeldText = int64_t{1} << 16;

  // `revision_ids` are shared by all the stories of a document.
  StoryObservers(model::STStoryType story_type, std::shared_ptr<Sender> sender,
                 std::shared_ptr<RevisionIds> revision_ids);

  void OnText(std::u16string_view text) override { AppendText(text); }
  bool OnMessage(std::string_view name, MessagePtr& message) override;
  void LeaveScope(const Scope& scope) override { left_scope_ = scope.range(); }
  void AfterSubmitScope() override;
  // Start and Resume tell the document which story the commands that follow belong to.
  void Start() override { SendStory(); }
  void Resume() override { SendStory(); }
  void Stop() override { Flush(); }

  virtual void Flush();

  // ---- For the rows of the observer table ----

  model::STStoryType story_type() const { return story_type_; }
  // The range of the scope that was left last, which the message just submitted describes.
  core::Int64Range left_scope() const { return left_scope_; }
  // Property commands, which follow the text.
  void Send(CommandPtr command) { buffered_sender_->Send(std::move(command)); }
  // The same for the properties of the run [start, end); `run` is not null.
  void SendRun(int64_t start, int64_t end, std::unique_ptr<model::CTRPrWml> run) {
    Send(property_commands_.Make(start, end, std::move(run)));
  }
  // The same for those of the mark before `position`; `value` is not null.
  template <typename T>
  void SendMark(int64_t position, std::unique_ptr<T> value) {
    Send(property_commands_.Make(position, std::move(value)));
  }

  // A section has closed with `section`, at the end of the scope left last.
  virtual void OnSection(std::unique_ptr<model::CTSectPr> section);
  // Section properties read ahead of the body. Only the main story sent in slices keeps them.
  virtual void OnSkeletonSection(std::unique_ptr<model::CTSectPr> section) {}
  // A field character has been attached.
  void OnFieldChar(model::STFldCharType type);

  PendingRanges& pending_ranges() { return pending_ranges_; }
  PendingTables& pending_tables() { return pending_tables_; }
  RevisionIds& revision_ids() { return *revision_ids_; }
  // The last watermark of a header story, which the header's end repeats.
  std::unique_ptr<model::CTPictureWml>& watermark() { return watermark_; }

 protected:
  // Property commands go to `buffered_sender`, which flushes into `sender`.
  StoryObservers(model::STStoryType story_type, std::shared_ptr<Sender> sender,
                 std::shared_ptr<BufferedSender> buffered_sender,
                 std::shared_ptr<RevisionIds> revision_ids);

  virtual void AppendText(std::u16string_view text) { text_.Append(text); }
  bool sliceable() const { return field_depth_ == 0; }

  const std::shared_ptr<Sender> sender_;
  const std::shared_ptr<BufferedSender> buffered_sender_;
  // Takes back, after each flush, the property commands that nothing downstream kept.
  PropertyCommandPool property_commands_;

 private:
  void SendStory() { sender_->Send(BuildInsertStoryCommand(story_type_)); }

  const model::STStoryType story_type_;
  TextObserver text_;
  core::Int64Range left_scope_;
  PendingRanges pending_ranges_;
  PendingTables pending_tables_;
  const std::shared_ptr<RevisionIds> revision_ids_;
  std::unique_ptr<model::CTPictureWml> watermark_;
  int32_t field_depth_ = 0;
};

// The main story of a document sent in slices of about `slice_size` UTF-16 code units, each cut
// after a block that is a direct child of a section, outside every field. The section properties
// come from those read ahead, in order, and a slice that ends inside a section ends with a mark
// that carries the section's properties.
class MainStoryObservers final : public StoryObservers {
 public:
  MainStoryObservers(model::STStoryType story_type, std::shared_ptr<Sender> sender,
                     std::shared_ptr<RevisionIds> revision_ids, int64_t slice_size);

  void AfterSubmitScope() override;
  void Flush() override;
  void OnSection(std::unique_ptr<model::CTSectPr> section) override;
  void OnSkeletonSection(std::unique_ptr<model::CTSectPr> section) override {
    section_properties_.push_back(std::move(section));
  }

 private:
  MainStoryObservers(model::STStoryType story_type, std::shared_ptr<Sender> sender,
                     std::shared_ptr<SliceableSender> sliceable_sender,
                     std::shared_ptr<RevisionIds> revision_ids, int64_t slice_size);

  void AppendText(std::u16string_view text) override { text_.Append(text); }
  // The next section properties read ahead, or else `submitted`; null when the mark sent at a
  // slice's end stands for the section's own mark, which is then dropped.
  std::unique_ptr<model::CTSectPr> SupplySection(std::unique_ptr<model::CTSectPr> submitted);

  const std::shared_ptr<SliceableSender> sliceable_sender_;
  const int64_t slice_size_;
  MainStoryTextObserver text_;
  std::deque<std::unique_ptr<model::CTSectPr>> section_properties_;
  bool section_mark_pending_ = false;
};

// The observer of a part without a story: numbering, styles, fonts, settings, theme, and the
// parts of charts, diagrams and ink. Sends every command at once.
class PropertyObservers final : public ScopeObserver {
 public:
  explicit PropertyObservers(std::shared_ptr<Sender> sender) : sender_(std::move(sender)) {}

  bool OnMessage(std::string_view name, MessagePtr& message) override;

  void Send(CommandPtr command) { sender_->Send(std::move(command)); }

 private:
  std::shared_ptr<Sender> sender_;
};

}  // namespace brevane::docs::ooxml::importer::doc::committer
