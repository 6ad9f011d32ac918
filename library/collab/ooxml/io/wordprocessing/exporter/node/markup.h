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
#include <unordered_set>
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

// The markers of one kind by position: the marked positions in order, and the markers at each.
template <typename T>
struct PendingMarkers {
  // The index of `position` in `positions`, or nothing when no marker waits there. O(log n).
  std::optional<size_t> Find(int64_t position) const {
    size_t from = 0;
    return Find(position, from);
  }
  // The same, where `from` is the index of the first position not before the one that the
  // caller asked for last, and is moved to that of `position`: O(1) when positions are asked in
  // order, as a part's writing asks them, and O(log n) otherwise.
  std::optional<size_t> Find(int64_t position, size_t& from) const {
    if (!StartsAt(from, position)) {
      if (StartsAt(from + 1, position)) {
        ++from;
      } else {
        from =
            static_cast<size_t>(std::ranges::lower_bound(positions, position) - positions.begin());
      }
    }
    if (from == positions.size() || positions[from] != position) return std::nullopt;
    return from;
  }

  std::vector<int64_t> positions;
  std::vector<std::vector<PendingMarker<T>>> markers;

 private:
  // Whether `index` is that of the first position not before `position`.
  bool StartsAt(size_t index, int64_t position) const {
    return index <= positions.size() &&
           (index == positions.size() || positions[index] >= position) &&
           (index == 0 || positions[index - 1] < position);
  }
};

// The ids of the comments written for each comment range, in document order.
using CommentRelationMap = std::unordered_map<std::string, std::vector<std::string>>;

// The markers of the whole document by position, and the comments of each comment range, each
// gathered on first use and never changed after; and the threads of comments whose references have
// been written. Story parts that share one read the document's
// lists once between them.
class DocumentMarkers {
 public:
  explicit DocumentMarkers(std::shared_ptr<core::doc::Document> document)
      : document_(std::move(document)) {}

  const std::shared_ptr<core::doc::Document>& document() const { return document_; }

  const CommentRelationMap& CommentRelationships();
  // Whether the thread of comments `thread` has had no reference written yet, and from now on has.
  bool TakeFirstReference(const std::string& thread) {
    return referenced_threads_.insert(thread).second;
  }
  const PendingMarkers<model::CTMarkupRange>& Comments();
  // Moves and custom-XML changes only; the other kinds are written as change elements.
  const PendingMarkers<model::CTRevisionPr>& RevisionStreams();
  const PendingMarkers<model::CTBookmark>& Bookmarks();

 private:
  std::shared_ptr<core::doc::Document> document_;
  std::unique_ptr<CommentRelationMap> comment_relationships_;
  std::unordered_set<std::string> referenced_threads_;
  std::unique_ptr<PendingMarkers<model::CTMarkupRange>> comments_;
  std::unique_ptr<PendingMarkers<model::CTRevisionPr>> revision_streams_;
  std::unique_ptr<PendingMarkers<model::CTBookmark>> bookmarks_;
};

// The markers of one kind that one story part has yet to place: those of the whole document, less
// those it placed. It copies a position's markers when it first reaches them, so its cost follows
// the markers it places, not those of the document.
template <typename T>
class MarkerQueue {
 public:
  // `all` is gathered on first use and must outlive the queue.
  explicit MarkerQueue(std::function<const PendingMarkers<T>&()> all) : all_(std::move(all)) {}

  // The markers waiting at `position`, for the caller to place and remove; null when none. The
  // position is done with once they are empty.
  std::vector<PendingMarker<T>>* At(int64_t position) {
    const PendingMarkers<T>& all = All();
    const std::optional<size_t> index = all.Find(position, asked_);
    if (!index) return nullptr;
    const auto own = taken_.find(*index);
    if (own != taken_.end()) return own->second.empty() ? nullptr : &own->second;
    return &taken_.emplace(*index, all.markers[*index]).first->second;
  }

  // The first position at or behind `position` where markers still wait; null when none do. Those
  // of the document's other stories wait for ever in this part's queue, so a caller asks from the
  // start of the text it writes. O(log n) and the positions placed on the way.
  std::optional<int64_t> FirstFrom(int64_t position) {
    const PendingMarkers<T>& all = All();
    auto index = static_cast<size_t>(std::ranges::lower_bound(all.positions, position) -
                                     all.positions.begin());
    for (; index < all.positions.size(); ++index) {
      const auto own = taken_.find(index);
      if (own == taken_.end() || !own->second.empty()) return all.positions[index];
    }
    return std::nullopt;
  }

 private:
  const PendingMarkers<T>& All() {
    if (!gathered_) gathered_ = &all_();
    return *gathered_;
  }

  std::function<const PendingMarkers<T>&()> all_;
  const PendingMarkers<T>* gathered_ = nullptr;
  size_t asked_ = 0;  // The index of the first position not before the one asked for last.
  // The positions reached, by index, with the markers still waiting there.
  std::unordered_map<size_t, std::vector<PendingMarker<T>>> taken_;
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
  bool TakeFirstReference(const std::string& thread) {
    return markers_->TakeFirstReference(thread);
  }
  MarkerQueue<model::CTMarkupRange>& CommentMarkupList() { return comments_; }
  // Moves and custom-XML changes only; the other kinds are written as change elements.
  MarkerQueue<model::CTRevisionPr>& RevisionStreamList() { return revision_streams_; }
  MarkerQueue<model::CTBookmark>& BookmarkList() { return bookmarks_; }

  // Marks the text box `id` as being written; false when it already is, as in a text box that
  // holds itself. Leave it again with LeaveTextBox().
  bool EnterTextBox(const std::string& id) { return open_text_boxes_.insert(id).second; }
  void LeaveTextBox(const std::string& id) { open_text_boxes_.erase(id); }

  // The tables being written around the one at hand, counted by TableScope.
  int32_t table_depth() const { return table_depth_; }
  class TableScope {
   public:
    explicit TableScope(ResolveContext& context) : context_(context) { ++context.table_depth_; }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;
    ~TableScope() { --context_.table_depth_; }

   private:
    ResolveContext& context_;
  };
  // True the first time only: whoever writes a table as its content says so once.
  bool TakeFirstFlattening() { return !std::exchange(flattened_tables_, true); }

  // Where the resolvers make their messages: the heap, or after UseArena() an arena that goes with
  // the context, and all the messages with it. A part that is written from one tree of messages
  // saves an allocation and a free for each of them.
  google::protobuf::Arena* arena() const { return arena_in_use_; }
  void UseArena();

  // Where the main story's finished block elements go; by default they stay in the body. With a
  // sink, each block is made on the block arena (BlockScope), and the elements that hold blocks
  // are its messages too: whoever holds them lets go of them without freeing them, and once the
  // sink has taken all there were, ResetBlocks() frees them at once.
  const FinishedBlocks& finished_blocks() const { return finished_blocks_; }
  void set_finished_blocks(FinishedBlocks finished);
  google::protobuf::Arena* block_arena() const { return block_arena_.get(); }
  void ResetBlocks() { block_arena_->Reset(); }

  // Makes the resolvers' messages on the block arena while it lives.
  class BlockScope {
   public:
    explicit BlockScope(ResolveContext& context)
        : context_(context), before_(context.arena_in_use_) {
      context.arena_in_use_ = context.block_arena_.get();
    }
    BlockScope(const BlockScope&) = delete;
    BlockScope& operator=(const BlockScope&) = delete;
    ~BlockScope() { context_.arena_in_use_ = before_; }

   private:
    ResolveContext& context_;
    google::protobuf::Arena* before_;
  };

 private:
  std::shared_ptr<core::doc::Document> document_;
  std::shared_ptr<DocumentMarkers> markers_;
  MarkerQueue<model::CTMarkupRange> comments_;
  MarkerQueue<model::CTRevisionPr> revision_streams_;
  MarkerQueue<model::CTBookmark> bookmarks_;
  std::set<std::string> open_text_boxes_;
  int32_t table_depth_ = 0;
  bool flattened_tables_ = false;
  std::unique_ptr<google::protobuf::Arena> arena_;
  std::unique_ptr<google::protobuf::Arena> block_arena_;
  google::protobuf::Arena* arena_in_use_ = nullptr;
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
