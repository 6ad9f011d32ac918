// The bookmarks, comment ranges and tracked-change ranges of a story, placed as markers around the
// content that the resolvers write.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "collab/core/doc/document/document.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::exporter::doc {

// Makes room for one marker at the current end of the content being built, and returns it; null
// when it cannot. An empty producer stands for content that holds no markers.
using RangeMarkupProducer = std::function<model::EGRangeMarkupElements*()>;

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

// What the resolvers of one story part share. The lists are built from the whole document on first
// use and only shrink: each marker is placed once, at its own position, whatever the order in which
// positions are reached.
class ResolveContext {
 public:
  explicit ResolveContext(std::shared_ptr<core::doc::Document> document)
      : document_(std::move(document)) {}

  const core::doc::Document& document() const { return *document_; }
  const std::shared_ptr<core::doc::Document>& shared_document() const { return document_; }

  const CommentRelationMap& CommentRelationships();
  PendingMarkers<model::CTMarkupRange>& CommentMarkupList();
  // Moves and custom-XML changes only; the other kinds are written as change elements.
  PendingMarkers<model::CTRevisionPr>& RevisionStreamList();
  PendingMarkers<model::CTBookmark>& BookmarkList();

  // Marks the text box `id` as being written; false when it already is, as in a text box that
  // holds itself. Leave it again with LeaveTextBox().
  bool EnterTextBox(const std::string& id) { return open_text_boxes_.insert(id).second; }
  void LeaveTextBox(const std::string& id) { open_text_boxes_.erase(id); }

 private:
  std::shared_ptr<core::doc::Document> document_;
  std::unique_ptr<CommentRelationMap> comment_relationships_;
  std::unique_ptr<PendingMarkers<model::CTMarkupRange>> comment_markers_;
  std::unique_ptr<PendingMarkers<model::CTRevisionPr>> revision_markers_;
  std::unique_ptr<PendingMarkers<model::CTBookmark>> bookmarks_;
  std::set<std::string> open_text_boxes_;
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
