// The comments of a workbook export: the threads that the job's comment collector holds, placed
// on the cells of the model's comment groups, and the parts that carry them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "bedrock/text/string_map.h"
#include "collab/core/sheet/object/comment_manager.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_comments.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// Built once per export by the workbook part; only read afterwards.
class CommentManager {
 public:
  // Cleans every comment's text, gives every thread, group and author a UUID, and gives the
  // comments of each cell-anchored group the group's cell and a place among their sheet's
  // threads. A group without comments is logged and left out. The collector's comments are
  // changed in place. Threads of a sheet come in the order of their cells, then of their ids.
  CommentManager(const ooxml::sheet::SheetCommentCollector& collector,
                 const core::sheet::CommentManager::Groups& groups);

  // The UUID of a thread; the anchor itself for one without.
  std::string QueryUuidByAnchor(const std::string& anchor) const;
  // The authors and their UUIDs, in the order in which they were first met.
  const std::vector<std::pair<std::string, std::string>>& GetPersons() const { return persons_; }
  // The UUID of an author; null for one that wrote nothing.
  const std::string* FindPerson(const std::string& author) const;
  // The threads of a sheet; empty for a sheet without.
  std::vector<ooxml::sheet::CommentThread> GetCommentsById(const std::string& sheet_id) const;

 private:
  StringMap<std::vector<ooxml::sheet::CommentThread>> threads_by_sheet_;
  std::vector<std::pair<std::string, std::string>> persons_;
  StringMap<size_t> person_index_;
  StringMap<std::string> thread_ids_;
};

// A comment's markup as plain text: each "<br>" becomes a line feed, and each span whose content
// begins with "@" (a mention) becomes its content. Everything else stays as it is.
std::string RegexTolmiComment(const std::string& text);

// The comments part of a sheet: one note per thread, its author the marker "tc={UUID}" of its
// thread, holding each comment on lines of its own: its author and a colon in a bold run (where it
// has one), then a line break and its text. Fails with 15024 for a sheet without a thread.
ErrorOr<model::CTCommentsSml> BuildLegacyComments(
    const std::vector<ooxml::sheet::CommentThread>& threads, const CommentManager& comments);
// The threaded comments part of a sheet: one comment per comment, the first of each thread under
// the thread's UUID and the others as its replies. A comment whose author has no UUID is left out.
model::CTThreadedComments BuildThreadedComments(
    const std::vector<ooxml::sheet::CommentThread>& threads, const CommentManager& comments);
// The person list: each author once, with the braced UUID by which the threads name them.
model::CTPersonList BuildPersonList(const CommentManager& comments);

// The UTC date and time of milliseconds since 1970, as the threaded comments write it:
// 2024-01-01T00:00:00Z. UTC whatever the time zone of the process, as the import reads it, so that
// one model gives one file on every server.
std::string CommentTimeText(int64_t milliseconds);

}  // namespace brevane::docs::ooxml::exporter::sheet
