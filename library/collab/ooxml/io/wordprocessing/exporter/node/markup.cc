/*
 * Gathers the range markers of a document into lists sorted by position, and writes those that
 * wait at a position into slots that the caller supplies. DocumentMarkers builds each list once,
 * on first request; a part's MarkerQueue copies the markers of a position when it is reached, and
 * the insert functions take what they placed out of that copy, so the shared lists stay as
 * gathered. A marker that gets no slot stays in the queue for a later call at the same position.
 */
#include "collab/ooxml/io/wordprocessing/exporter/node/markup.h"

#include <map>

#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::doc::propertylist::PointType;

// The map sorts the positions, which the binary search in PendingMarkers needs, and markers at one
// position keep the order of the walk. The two vectors run in parallel: with one marker at 2 and
// two at 5, `positions` is {2, 5} and `markers` holds lists of one and two.
template <typename T, typename List, typename Keep>
PendingMarkers<T> CollectMarkers(const List& list, Keep keep) {
  std::map<int64_t, std::vector<PendingMarker<T>>> by_position;
  list.Walk([&](int64_t position, const auto& entry) {
    for (const auto& point : entry.points) {
      // Tested before the map is indexed, so a position whose points are all refused gets no
      // entry, and no gathered list is empty. The value is dereferenced, so a point must have one.
      if (!keep(*point.value)) continue;
      by_position[position].push_back({point.type == PointType::kStart, point.value});
    }
  });
  PendingMarkers<T> markers;
  markers.positions.reserve(by_position.size());
  markers.markers.reserve(by_position.size());
  for (auto& [position, here] : by_position) {
    markers.positions.push_back(position);
    markers.markers.push_back(std::move(here));
  }
  return markers;
}

template <typename T>
bool KeepAll(const T&) {
  return true;
}

// The pointer itself records that the gathering was done, so a document without markers is not
// walked again. It must not be reset later: each MarkerQueue keeps the address of the result.
template <typename T, typename List>
const PendingMarkers<T>& Lazily(std::unique_ptr<PendingMarkers<T>>& markers, const List& list,
                                bool (*keep)(const T&)) {
  if (!markers) markers = std::make_unique<PendingMarkers<T>>(CollectMarkers<T>(list, keep));
  return *markers;
}

// Places the markers at `position` in slots from `produce` until it gives none; `fill` writes one.
template <typename T, typename Fill>
void PlaceMarkers(MarkerQueue<T>& markers, int64_t position, const RangeMarkupProducer& produce,
                  Fill fill) {
  // Tested before At(), so that content without room for markers leaves the queue untouched.
  if (!produce) return;
  std::vector<PendingMarker<T>>* pending = markers.At(position);
  if (!pending) return;
  size_t placed = 0;
  // Counts only the markers that were filled. With three waiting and no slot for the third,
  // `placed` ends at 2 and the erase below leaves the third, first in line for the next call.
  for (; placed < pending->size(); ++placed) {
    model::EGRangeMarkupElements* slot = produce();
    if (!slot) break;
    fill((*pending)[placed], *slot);
  }
  pending->erase(pending->begin(), pending->begin() + static_cast<std::ptrdiff_t>(placed));
}

// Relies on the streamed kinds lying side by side in the enum. A kind let through here also needs
// a row in kStreamRows, or its slot is taken and left unfilled.
bool IsStreamedRevision(const model::CTRevisionPr& revision) {
  return revision.type() >= model::STRevisionType_customXmlDelRange &&
         revision.type() <= model::STRevisionType_moveToRange;
}

// Compares addresses, not contents: a protobuf getter returns the shared default instance for an
// unset submessage. A message of its own counts as present even when it is empty.
template <typename T>
bool Present(const T& message) {
  return &message != &T::default_instance();
}

// The start and end fields of one kind of streamed change.
struct StreamRow {
  model::STRevisionType type;
  model::CTTrackChange* (model::EGRangeMarkupElements::*custom_start)();
  model::CTMarkup* (model::EGRangeMarkupElements::*custom_end)();
  model::CTMoveBookmark* (model::EGRangeMarkupElements::*move_start)();
  model::CTMarkupRange* (model::EGRangeMarkupElements::*move_end)();
};

using M = model::EGRangeMarkupElements;
// A row fills either the custom pair or the move pair and leaves the other null;
// ResolveRevisionStream tells them apart by `custom_start` alone, so a row must never mix them.
constexpr StreamRow kStreamRows[] = {
    {model::STRevisionType_customXmlDelRange, &M::mutable_custom_xml_del_range_start,
     &M::mutable_custom_xml_del_range_end, nullptr, nullptr},
    {model::STRevisionType_customXmlInsRange, &M::mutable_custom_xml_ins_range_start,
     &M::mutable_custom_xml_ins_range_end, nullptr, nullptr},
    {model::STRevisionType_customXmlMoveFromRange, &M::mutable_custom_xml_move_from_range_start,
     &M::mutable_custom_xml_move_from_range_end, nullptr, nullptr},
    {model::STRevisionType_customXmlMoveToRange, &M::mutable_custom_xml_move_to_range_start,
     &M::mutable_custom_xml_move_to_range_end, nullptr, nullptr},
    {model::STRevisionType_moveFromRange, nullptr, nullptr, &M::mutable_move_from_range_start,
     &M::mutable_move_from_range_end},
    {model::STRevisionType_moveToRange, nullptr, nullptr, &M::mutable_move_to_range_start,
     &M::mutable_move_to_range_end},
};

}  // namespace

// Groups comment ids by the range they refer to: if comments 7 and 8 both have the ref id "r1",
// the entry "r1" holds 7 and 8, and each marker of that range is written twice.
const CommentRelationMap& DocumentMarkers::CommentRelationships() {
  if (comment_relationships_) return *comment_relationships_;
  comment_relationships_ = std::make_unique<CommentRelationMap>();
  for (const auto& [key, comment] : document_->comment_contents()) {
    // An entry that is skipped here adds no id, and a range left without ids gets no markers.
    if (!Present(comment) || !comment.is_begin().value() || !comment.has_ref_id()) continue;
    (*comment_relationships_)[comment.ref_id().value()].push_back(comment.id().value());
  }
  return *comment_relationships_;
}

const PendingMarkers<model::CTMarkupRange>& DocumentMarkers::Comments() {
  return Lazily(comments_, document_->comment_ranges(), &KeepAll<model::CTMarkupRange>);
}

// Other kinds of change are filtered out while gathering, so positions that hold only those never
// enter the list.
const PendingMarkers<model::CTRevisionPr>& DocumentMarkers::RevisionStreams() {
  return Lazily(revision_streams_, document_->revision_ranges(), &IsStreamedRevision);
}

const PendingMarkers<model::CTBookmark>& DocumentMarkers::Bookmarks() {
  return Lazily(bookmarks_, document_->bookmarks(), &KeepAll<model::CTBookmark>);
}

// Both ends of a comment range ask for their id here with the same arguments, since a start and an
// end are paired by id.
std::string CommentReferenceId(PartContext& part, const std::string& comment_id) {
  return part.GenerateReferenceID(reltype::kComments, "", comment_id);
}

// Passes another relationship type than comments do, so a bookmark and a comment with equal model
// ids are asked for under different keys.
std::string BookmarkReferenceId(PartContext& part, const std::string& bookmark_id) {
  return part.GenerateReferenceID(reltype::kOfficeDocument, "", bookmark_id);
}

namespace {

std::unique_ptr<google::protobuf::Arena> NewArena() {
  google::protobuf::ArenaOptions options;
  // A part's messages take from kilobytes to hundreds of megabytes.
  options.start_block_size = 64 << 10;
  // Blocks grow from 65,536 up to 1,048,576 bytes, so a small part takes little memory and a large
  // one needs roughly one allocation per megabyte.
  options.max_block_size = 1 << 20;
  return std::make_unique<google::protobuf::Arena>(options);
}

}  // namespace

// Call this before any message is made and outside a BlockScope: a second call frees the former
// arena with its messages, and the end of a scope puts back the pointer it saved.
void ResolveContext::UseArena() {
  arena_ = NewArena();
  arena_in_use_ = arena_.get();
}

// The block arena exists exactly while a sink is set. The member is tested, not the parameter,
// which has been moved from. Setting a sink again frees all messages on the former block arena.
void ResolveContext::set_finished_blocks(FinishedBlocks finished) {
  finished_blocks_ = std::move(finished);
  block_arena_ = finished_blocks_ ? NewArena() : nullptr;
}

// Does not use PlaceMarkers, because one marker can need several slots, one for each comment of
// its range.
void InsertCommentMarkup(PartContext& part, ResolveContext& context, int64_t position,
                         const RangeMarkupProducer& produce) {
  if (!produce) return;
  std::vector<PendingMarker<model::CTMarkupRange>>* markers =
      context.CommentMarkupList().At(position);
  if (!markers) return;
  const CommentRelationMap& relationships = context.CommentRelationships();
  // The markers stay in the queue here, unlike those of a single unknown range below, which are
  // dropped and so logged once.
  if (relationships.empty()) {
    kLogger.E("Invalid CommentRange!!");
    return;
  }
  std::vector<PendingMarker<model::CTMarkupRange>> left;
  for (const PendingMarker<model::CTMarkupRange>& marker : *markers) {
    const std::string& range_id = marker.range->id().value();
    const auto comments = relationships.find(range_id);
    if (comments == relationships.end()) {
      kLogger.E("id:{} in commentRange can not found in comments!", range_id);
      continue;
    }
    bool placed = false;
    for (const std::string& comment_id : comments->second) {
      model::EGRangeMarkupElements* slot = produce();
      if (!slot) continue;
      model::CTMarkupRange* out =
          marker.is_start ? slot->mutable_comment_range_start() : slot->mutable_comment_range_end();
      *out = *marker.range;
      // Must follow the copy, which brings the id of the range and would overwrite this one.
      out->mutable_id()->set_value(CommentReferenceId(part, comment_id));
      placed = true;
    }
    // Kept only if no comment got a slot; a marker kept after a partial success would write the
    // placed comments again.
    if (!placed) left.push_back(marker);
  }
  *markers = std::move(left);
}

void InsertRevisionStream(ResolveContext& context, int64_t position,
                          const RangeMarkupProducer& produce) {
  if (!produce) return;
  PlaceMarkers(
      context.RevisionStreamList(), position, produce,
      [](const PendingMarker<model::CTRevisionPr>& marker, model::EGRangeMarkupElements& slot) {
        ResolveRevisionStream(*marker.range, marker.is_start, slot);
      });
}

// The start takes the whole bookmark, name included, while the end takes only the id and the
// custom-XML displacement. The id is computed the same way for both, since it is what joins them.
void InsertBookmark(PartContext& part, ResolveContext& context, int64_t position,
                    const RangeMarkupProducer& produce) {
  if (!produce) return;
  PlaceMarkers(
      context.BookmarkList(), position, produce,
      [&part](const PendingMarker<model::CTBookmark>& marker, model::EGRangeMarkupElements& slot) {
        const model::CTBookmark& bookmark = *marker.range;
        const std::string id = BookmarkReferenceId(part, bookmark.id().value());
        if (marker.is_start) {
          *slot.mutable_bookmark_start() = bookmark;
          slot.mutable_bookmark_start()->mutable_id()->set_value(id);
        } else {
          model::CTMarkupRange* end = slot.mutable_bookmark_end();
          end->mutable_id()->set_value(id);
          end->set_displaced_by_custom_xml(bookmark.displaced_by_custom_xml());
        }
      });
}

// Looks up the row of the kind and writes through its member pointers. For a start of
// moveFromRange, `custom_start` is null, so the call goes on to `move_start`.
void ResolveRevisionStream(const model::CTRevisionPr& revision, bool is_start,
                           model::EGRangeMarkupElements& slot) {
  for (const StreamRow& row : kStreamRows) {
    if (row.type != revision.type()) continue;
    const bool present = Present(revision) && revision.has_id();
    if (row.custom_start) {
      if (is_start) {
        RevisionPrToMarkupElements(revision, *(slot.*row.custom_start)());
      } else {
        // The call creates the end element in the slot, so it is there even if the change has no
        // id to copy.
        model::CTMarkup* end = (slot.*row.custom_end)();
        if (present) *end->mutable_id() = revision.id();
      }
    } else if (is_start) {
      RevisionPrToMarkupElements(revision, *(slot.*row.move_start)());
    } else {
      model::CTMarkupRange* end = (slot.*row.move_end)();
      if (present) *end->mutable_id() = revision.id();
      end->set_displaced_by_custom_xml(revision.displaced_by_custom_xml());
    }
    return;
  }
}

// Fields are copied only when set, because mutable_ accessors would otherwise create empty ones in
// the output. For the default instance `out` stays as it was.
void RevisionPrToMarkupElements(const model::CTRevisionPr& revision, model::CTTrackChange& out) {
  if (!Present(revision)) return;
  if (revision.has_id()) *out.mutable_id() = revision.id();
  if (revision.has_author()) *out.mutable_author() = revision.author();
  if (revision.has_date()) *out.mutable_date() = revision.date();
}

void RevisionPrToMarkupElements(const model::CTRevisionPr& revision, model::CTRunTrackChange& out) {
  if (!Present(revision)) return;
  if (revision.has_id()) *out.mutable_id() = revision.id();
  if (revision.has_author()) *out.mutable_author() = revision.author();
  if (revision.has_date()) *out.mutable_date() = revision.date();
}

// The displacement is set ahead of the presence test, so it is written even for the default
// instance.
void RevisionPrToMarkupElements(const model::CTRevisionPr& revision, model::CTMoveBookmark& out) {
  out.set_displaced_by_custom_xml(revision.displaced_by_custom_xml());
  if (!Present(revision)) return;
  if (revision.has_name()) *out.mutable_name() = revision.name();
  if (revision.has_id()) *out.mutable_id() = revision.id();
  if (revision.has_author()) *out.mutable_author() = revision.author();
  if (revision.has_date()) *out.mutable_date() = revision.date();
  // Testing for presence keeps a first column of 0 distinct from no column at all.
  if (revision.has_col_first()) *out.mutable_col_first() = revision.col_first();
  if (revision.has_col_last()) *out.mutable_col_last() = revision.col_last();
}

}  // namespace brevane::docs::ooxml::exporter::doc
