// The bookmarks, comment ranges and tracked-change ranges of a story, placed as markers around the
// content that the resolvers write.
#pragma once

#include <google/protobuf/arena.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::exporter::doc {

// Makes room for one marker at the current end of the content being built, and returns it; null
// when it cannot. An empty producer stands for content that holds no markers.
using RangeMarkupProducer = std::function<model::EGRangeMarkupElements*()>;

// Takes block elements of the main story that are finished, in document order, to write them
// ahead of the rest; it may leave them.
using FinishedBlocks =
    std::function<void(google::protobuf::RepeatedPtrField<model::EGBlockLevelElts>&)>;

// One end of a range, waiting to be placed.
template <typename T>
struct PendingMarker {
  bool is_start = false;
  std::shared_ptr<const T> range;
};

template <typename T>
using PendingMarkers = std::map<int64_t, std::vector<PendingMarker<T>>>;

// The ids of the comments written for each comment range, in document order.
using CommentRelationMap = std::unordered_map<std::string, std::vector<std::string>>;

// The markers of the whole document by position, and the comments of each comment range, each
// gathered on first use and never changed after. Story parts that share one read the document's
// lists once between them.
class DocumentMarkers {
 public:
  explicit DocumentMarkers(std::shared_ptr<core::doc::Document> document)
      : document_(std::move(document)) {}

  const std::shared_ptr<core::doc::Document>& document() const { return document_; }

  const CommentRelationMap& CommentRelationships();
  const PendingMarkers<model::CTMarkupRange>& Comments();
  // Moves and custom-XML changes only; the other kinds are written as change elements.
  const PendingMarkers<model::CTRevisionPr>& RevisionStreams();
  const PendingMarkers<model::CTBookmark>& Bookmarks();

 private:
  std::shared_ptr<core::doc::Document> document_;
  std::unique_ptr<CommentRelationMap> comment_relationships_;
  std::unique_ptr<PendingMarkers<model::CTMarkupRange>> comments_;
  std::unique_ptr<PendingMarkers<model::CTRevisionPr>> revision_streams_;
  std::unique_ptr<PendingMarkers<model::CTBookmark>> bookmarks_;
};

// The markers of one kind that one story part has yet to place: those of the whole document, less
// those it placed. It copies a position's markers when it first reaches them, so its cost follows
// the markers it places, not those of the document. A position is found by a binary search over
// the document's marked positions, asked at every position that the part writes.
template <typename T>
class MarkerQueue {
 public:
  // `all` is gathered on first use and must outlive the queue.
  explicit MarkerQueue(std::function<const PendingMarkers<T>&()> all) : all_(std::move(all)) {}

  // The markers waiting at `position`, for the caller to place and remove; null when none. The
  // position is done with once they are empty.
  std::vector<PendingMarker<T>>* At(int64_t position) {
    Gather();
    const auto found = std::ranges::lower_bound(positions_, position);
    if (found == positions_.end() || *found != position) return nullptr;
    const size_t index = static_cast<size_t>(found - positions_.begin());
    std::optional<std::vector<PendingMarker<T>>>& own = taken_[index];
    if (!own) own = *markers_[index];
    return own->empty() ? nullptr : &*own;
  }

  // The first position where markers still wait; null when none do.
  std::optional<int64_t> First() {
    Gather();
    // Positions are only ever done with, so the first waiting one only moves on.
    for (; first_ < positions_.size(); ++first_) {
      if (!taken_[first_] || !taken_[first_]->empty()) return positions_[first_];
    }
    return std::nullopt;
  }

 private:
  void Gather() {
    if (gathered_) return;
    gathered_ = true;
    const PendingMarkers<T>& all = all_();
    positions_.reserve(all.size());
    markers_.reserve(all.size());
    for (const auto& [position, markers] : all) {
      positions_.push_back(position);
      markers_.push_back(&markers);
    }
    taken_.resize(all.size());
  }

  std::function<const PendingMarkers<T>&()> all_;
  bool gathered_ = false;
  // The document's marked positions in order, and the markers at each.
  std::vector<int64_t> positions_;
  std::vector<const std::vector<PendingMarker<T>>*> markers_;
  // Of each position reached, the markers still waiting there. Never resized once gathered, so
  // that what At returns stays where it is.
  std::vector<std::optional<std::vector<PendingMarker<T>>>> taken_;
  size_t first_ = 0;
};

// What the resolvers of one story part share. Each marker is placed once, at its own position,
// whatever the order in which positions are reached. Parts that share `markers` gather the
// document's markers once between them; without, the context gathers them itself.
class ResolveContext {
 public:
  explicit ResolveContext(std::shared_ptr<core::doc::Document> document,
                          std::shared_ptr<DocumentMarkers> markers = nullptr)
      : document_(std::move(document)),
        markers_(markers ? std::move(markers) : std::make_shared<DocumentMarkers>(document_)),
        comments_([this]() -> decltype(auto) { return markers_->Comments(); }),
        revision_streams_([this]() -> decltype(auto) { return markers_->RevisionStreams(); }),
        bookmarks_([this]() -> decltype(auto) { return markers_->Bookmarks(); }) {}
  ResolveContext(const ResolveContext&) = delete;
  ResolveContext& operator=(const ResolveContext&) = delete;

  const core::doc::Document& document() const { return *document_; }
  const std::shared_ptr<core::doc::Document>& shared_document() const { return document_; }

  const CommentRelationMap& CommentRelationships() { return markers_->CommentRelationships(); }
  MarkerQueue<model::CTMarkupRange>& CommentMarkupList() { return comments_; }
  // Moves and custom-XML changes only; the other kinds are written as change elements.
  MarkerQueue<model::CTRevisionPr>& RevisionStreamList() { return revision_streams_; }
  MarkerQueue<model::CTBookmark>& BookmarkList() { return bookmarks_; }

  // Marks the text box `id` as being written; false when it already is, as in a text box that
  // holds itself. Leave it again with LeaveTextBox().
  bool EnterTextBox(const std::string& id) { return open_text_boxes_.insert(id).second; }
  void LeaveTextBox(const std::string& id) { open_text_boxes_.erase(id); }

  // Where the resolvers make their messages: the heap, or after UseArena() an arena that goes with
  // the context, and all the messages with it. A part that is written from one tree of messages
  // saves an allocation and a free for each of them.
  google::protobuf::Arena* arena() const { return arena_.get(); }
  void UseArena();

  // Where the main story's finished block elements go; by default they stay in the body.
  const FinishedBlocks& finished_blocks() const { return finished_blocks_; }
  void set_finished_blocks(FinishedBlocks finished) { finished_blocks_ = std::move(finished); }

 private:
  std::shared_ptr<core::doc::Document> document_;
  std::shared_ptr<DocumentMarkers> markers_;
  MarkerQueue<model::CTMarkupRange> comments_;
  MarkerQueue<model::CTRevisionPr> revision_streams_;
  MarkerQueue<model::CTBookmark> bookmarks_;
  std::set<std::string> open_text_boxes_;
  std::unique_ptr<google::protobuf::Arena> arena_;
  FinishedBlocks finished_blocks_;
};

// Each places the markers of its kind that lie at `position`, one slot from `produce` apiece, and
// forgets them. Comment markers carry the reference id of each comment of their range, bookmarks
// one per bookmark id; revision markers keep the model's ids. An empty producer places nothing.
void InsertCommentMarkup(PartContext& part, ResolveContext& context, int64_t position,
                         const RangeMarkupProducer& produce);
void InsertRevisionStream(ResolveContext& context, int64_t position,
                          const RangeMarkupProducer& produce);
void InsertBookmark(PartContext& part, ResolveContext& context, int64_t position,
                    const RangeMarkupProducer& produce);

// The reference id of a comment, and of a bookmark, in this package.
std::string CommentReferenceId(PartContext& part, const std::string& comment_id);
std::string BookmarkReferenceId(PartContext& part, const std::string& bookmark_id);

// Fills the marker of a move or custom-XML change.
void ResolveRevisionStream(const model::CTRevisionPr& revision, bool is_start,
                           model::EGRangeMarkupElements& slot);

// Copies the identity of a change: id, author and date, and for a move its name and columns.
void RevisionPrToMarkupElements(const model::CTRevisionPr& revision, model::CTTrackChange& out);
void RevisionPrToMarkupElements(const model::CTRevisionPr& revision, model::CTMoveBookmark& out);
void RevisionPrToMarkupElements(const model::CTRevisionPr& revision, model::CTRunTrackChange& out);

}  // namespace brevane::docs::ooxml::exporter::doc
