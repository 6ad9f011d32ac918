// Repairs that an imported document gets once its import has ended, so that what an importer
// read leniently still forms a sound document.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::doc {

// Gives the main story a paragraph mark before its final section break when the text in front
// of the break belongs to no paragraph, as text read from unknown elements can.
void CloseFinalParagraph(Document& document);

// Gives each comment reference whose comment marks no range of text an empty range at the
// reference, where Word anchors such a comment; with `held_only`, only a reference that stands on
// a comment reference mark and whose comment the comments' story holds, as the package writes no
// other. Returns the position and the id of each, in text order.
std::vector<std::pair<int64_t, std::string>> AnchorRangelessComments(Document& document,
                                                                     bool held_only = false);

// Makes each reply to a comment one of its thread. The begin mark of every comment story takes the
// thread (ref_id) and done state (is_archive) that its end mark was given once the story was read.
// Where the thread has a reference, which stands for all its comments, the reply's own reference
// and range go; where it has none, the reply stands alone with its own. A thread whose range marks
// nothing (a comment on a point of the text) takes the range of its first such reply that marks
// something. Returns how many of the other replies that went marked text other than their
// thread's, marks aside: the thread's range is now theirs.
size_t JoinCommentReplies(Document& document);

// Removes each comment reference whose comment has no text of its own, with the range of that
// comment, as a word processor drops what an editor left behind. Returns the ids of the comments
// whose references went, in text order.
std::vector<std::string> DropDanglingCommentReferences(Document& document);

// Removes each comment whose thread no comment reference of the text names, its story whole with
// the range of its thread: the package writes a comment only behind a reference, as a word
// processor shows none elsewhere. Returns the ids of the comments that went, in text order.
std::vector<std::string> DropUnreferencedComments(Document& document);

}  // namespace brevane::docs::core::doc
