// The threads of comments. The commentsExtended part, read before the comments, knows each comment
// by the w14:paraId of its last paragraph, and says whether it is done and which comment it
// answers (w15:paraIdParent). A reply joins the thread of the comment it answers: its story takes
// that comment's ref_id, as a reply made in the suite does, and a reply to a reply also names the
// reply it answers (parent_id). A done comment is archived.
//
// A reply may come ahead of the comment it answers. So when commentsExtended names any reply, the
// comments part is read ahead once (ReadCommentsAhead), for the ids of the comments still to come;
// a reply whose thread comes back to it begins the thread, so that of the comments that answer one
// another in a ring, the first in the part begins it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bedrock/nio/device/device.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// w15:commentEx: what commentsExtended says of the comment whose last paragraph has w15:paraId.
// A later entry for the same paragraph replaces an earlier one.
class CommentExHandler final : public WordBaseHandler {
 public:
  explicit CommentExHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
};

// Before the comments part is walked from `source`: when commentsExtended names a reply, notes
// which comments the part holds, in their order, each with its w:id and the paraId of its last
// paragraph. A part that is not well formed is noted as far as it goes.
void ReadCommentsAhead(const PartContextPtr& context, const nio::Source& source);

// Before the main document is walked: counts the comments of each w:id in the comments part at
// `source`, so that a reference that comes after each comment of its id has its own names the last
// of them, as one read after the comments does, rather than a comment that the part lacks. A part
// that is not well formed is counted as far as it goes.
void CountCommentsAhead(const PartContextPtr& context, const nio::Source& source);

// At the start of a comment: its paragraphs report their ids from now on.
void BeginCommentParagraphs(const PartContextPtr& context);

// At the end of a comment, whose story properties are `properties`: archives it when it is done,
// and gives it the ref_id of the comment that it answers, read before it or still to come, and the
// parent_id of that comment when it is a reply itself. A comment that commentsExtended does not
// know keeps its properties; so does a reply to no comment of the part, or one whose thread comes
// back to it, and the link that it loses is counted as left out.
void JoinCommentThread(const PartContextPtr& context, model::CTCommentStoryPr& properties);

// A paraId as the two parts are compared: hexadecimal digits, whatever their case.
std::string ParagraphIdKey(std::string_view text);

// The elements that name a comment by its w:id.
enum class CommentMark { kComment, kRangeStart, kRangeEnd, kReference };

// The package-wide id of the comment that `mark`, with the w:id `id`, names. Some files give two
// comments one id: the n-th comment of an id goes with the n-th range of that id, a range ends
// where the earliest open range of its id does, and the n-th reference names the n-th comment, so
// that each comment keeps its own range; a reference past the comments of its id names the last of
// them, as one comment may be referred to in several parts, and so does a range where the last has
// none (a comment marked in a header and referred to in the body too). Marks are
// counted in the order in which they are read. A number is read as one, whatever its spelling.
std::string CommentGlobalId(const PartContextPtr& context, CommentMark mark, std::string_view id);

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
