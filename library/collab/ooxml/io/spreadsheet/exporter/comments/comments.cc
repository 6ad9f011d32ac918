/*
 * Turns a workbook's collected comment threads into the content of three parts: the notes for
 * readers without threads, the threaded comments, and the persons who wrote them. CommentManager
 * does the shared work once, in its constructor: it cleans the texts, gives threads and authors
 * their UUIDs, and sorts the threads by sheet and cell. The builders then read from it, which is
 * what makes the ids in one part match those in another. They expect threads that the same manager
 * has prepared, since cell references and persons are set there.
 */
#include "collab/ooxml/io/spreadsheet/exporter/comments/comments.h"

#include <algorithm>
#include <chrono>
#include <tuple>

#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/sheet/mutation/base/rules.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr ErrorConst kInvalidComment{15024, "Export invalid comment!!!"};
constexpr std::string_view kLineBreak = "<br>";
constexpr std::string_view kSpanStart = "<span";
constexpr std::string_view kSpanEnd = "</span>";

std::string Braced(std::string_view uuid) { return Format("{{{}}}", uuid); }

// A thread read from a workbook is anchored by its own UUID, which it keeps, so that a workbook
// exported again names its threads as before; any other anchor gets a new one.
std::string ThreadUuid(std::string_view anchor) {
  return core::sheet::IsSheetViewGuidInvalid(Braced(anchor)) ? core::uniqueid::GenerateUuid()
                                                             : std::string(anchor);
}

// The first place at or after `from` where `needle` stands, in any letter case.
size_t FindIgnoreCase(std::string_view text, std::string_view needle, size_t from) {
  for (size_t at = from; at + needle.size() <= text.size(); ++at) {
    if (EqualsIgnoreCase(text.substr(at, needle.size()), needle)) return at;
  }
  return std::string_view::npos;
}

// One comment of a thread in the note that readers without threads show: its author in bold and
// a colon on a line of its own, then its text, as spreadsheet programs write a note, so that the
// import reads the author back as the author and a note comes back as it came. An author of blanks
// alone (LibreOffice writes one for a note without an author) is no name, and has no line.
void AppendNoteLine(const ooxml::sheet::SheetComment& comment, bool last, model::CTRst& text) {
  const bool named = !TrimAsciiWhitespace(comment.author_name).empty();
  if (named) {
    model::CTRElt& author = *text.add_r();
    author.mutable_r_pr()->add_eg_r_pr_elt()->mutable_b()->set_value(true);
    author.mutable_t()->set_value(Format("{}:", comment.author_name));
  }
  // A comment "Hi" by Ann with a reply after it gives the runs "Ann:" and "\nHi\n": the first
  // break ends the author's line, the second parts the comment from the next one.
  std::string words = named ? "\n" + comment.content : comment.content;
  if (!last) words += '\n';
  text.add_r()->mutable_t()->set_value(std::move(words));
}

}  // namespace

// Works in two passes without a regular expression: each "<br>" becomes a line break, then the
// span around each mention, a content that starts with "@", is taken off. "hi<br><span
// x>@Bo</span>!" gives "hi\n@Bo!". Spans without a mention stay as text, and so does a mention
// whose span is never closed.
std::string RegexTolmiComment(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (std::string_view(text).substr(at, kLineBreak.size()) == kLineBreak) {
      plain += '\n';
      at += kLineBreak.size();
    } else {
      plain += text[at++];
    }
  }
  std::string out;
  size_t done = 0;
  for (;;) {
    const size_t start = FindIgnoreCase(plain, kSpanStart, done);
    if (start == std::string_view::npos) break;
    // The end of the first start tag that a mention follows.
    size_t close = plain.find(">@", start + kSpanStart.size());
    if (close == std::string::npos) break;
    const size_t end = FindIgnoreCase(plain, kSpanEnd, close + 2);
    if (end == std::string_view::npos) break;
    // The mention's own start tag: the last one before its content; a span before it stays.
    size_t own = start;
    for (size_t next = FindIgnoreCase(plain, kSpanStart, own + 1);
         next != std::string_view::npos && next + kSpanStart.size() <= close;
         next = FindIgnoreCase(plain, kSpanStart, next + 1)) {
      own = next;
    }
    // Everything before the mention's own start tag is kept, so "<span a>x</span><span
    // b>@Bo</span>" gives "<span a>x</span>@Bo". The content is copied from the "@" up to the end
    // tag, and the next search starts after that tag.
    out.append(plain, done, own - done);
    out.append(plain, close + 1, end - close - 1);
    done = end + kSpanEnd.size();
  }
  out.append(plain, done);
  return out;
}

// Changes the collector's comments although the collector is const: the threads share their
// comments by pointer, and both the cleaned content and the cell reference are written through it.
CommentManager::CommentManager(const ooxml::sheet::SheetCommentCollector& collector,
                               const core::sheet::CommentManager::Groups& groups) {
  for (const auto& [anchor, thread] : collector.threads()) {
    for (const std::shared_ptr<ooxml::sheet::SheetComment>& comment : thread) {
      // Checked first, as ThreadUuid may make a new UUID on each call; all comments under one
      // anchor must share one.
      if (!thread_ids_.contains(comment->anchor)) {
        thread_ids_.emplace(comment->anchor, ThreadUuid(comment->anchor));
      }
      // The size before the append is the index of the new entry. Persons are told apart by name
      // alone, so comments under the same name share one person.
      if (person_index_.try_emplace(comment->author_name, persons_.size()).second) {
        persons_.emplace_back(comment->author_name, core::uniqueid::GenerateUuid());
      }
      comment->content = RegexTolmiComment(comment->content);
    }
  }
  // The groups in the order of their ids, so that one model always gives one file.
  std::vector<std::pair<std::string_view, const core::sheet::CommentGroup*>> sorted;
  sorted.reserve(groups.size());
  for (const auto& [id, group] : groups) {
    if (group != nullptr) sorted.emplace_back(id, group.get());
  }
  std::ranges::sort(sorted);
  struct Placed {
    int32_t row;
    int32_t col;
    std::string_view id;
    const ooxml::sheet::CommentThread* thread;
  };
  StringMap<std::vector<Placed>> placed;
  for (const auto& [id, group] : sorted) {
    // Done before the checks below, so that a group that places no thread still has a UUID for
    // QueryUuidByAnchor to find.
    if (!thread_ids_.contains(id)) thread_ids_.emplace(std::string(id), ThreadUuid(id));
    if (group->type() != 1) continue;
    const ooxml::sheet::CommentThread* thread = collector.Find(std::string(id));
    if (thread == nullptr || thread->empty()) {
      LogPrint(LogLevel::kWarning, "exporter",
               "lost sheet comment in collector, which anchor is:{} !!!", id);
      continue;
    }
    const std::string ref = CellToRef(group->row_index, group->col_index);
    // The indexes are zero-based: row 2, column 3 gives "D3". A thread that no group places gets
    // no reference here and is listed under no sheet.
    for (const auto& comment : *thread) comment->ref = ref;
    placed[group->sheet_id].push_back({group->row_index, group->col_index, id, thread});
  }
  for (auto& [sheet_id, threads] : placed) {
    // By row, then column; the id settles the order of threads on the same cell.
    std::ranges::sort(threads, {}, [](const Placed& p) { return std::tie(p.row, p.col, p.id); });
    std::vector<ooxml::sheet::CommentThread>& list = threads_by_sheet_[sheet_id];
    for (const Placed& thread : threads) list.push_back(*thread.thread);
  }
}

std::string CommentManager::QueryUuidByAnchor(const std::string& anchor) const {
  const auto found = thread_ids_.find(anchor);
  return found == thread_ids_.end() ? anchor : found->second;
}

// Null for an author of no collected comment. The pointer leads into persons_, so it is good only
// as long as the manager is.
const std::string* CommentManager::FindPerson(const std::string& author) const {
  const auto found = person_index_.find(author);
  return found == person_index_.end() ? nullptr : &persons_[found->second].second;
}

std::vector<ooxml::sheet::CommentThread> CommentManager::GetCommentsById(
    const std::string& sheet_id) const {
  const auto found = threads_by_sheet_.find(sheet_id);
  return found == threads_by_sheet_.end() ? std::vector<ooxml::sheet::CommentThread>()
                                          : found->second;
}

// Writes one note per thread, with all its comments joined in the text. The author list names
// threads, not people: each distinct anchor gets one "tc={uuid}" entry in order of first sight,
// and a note's author id is the index of that entry. Two threads with anchors a and b get the ids
// 0 and 1. Without any comment it fails with 15024.
ErrorOr<model::CTCommentsSml> BuildLegacyComments(
    const std::vector<ooxml::sheet::CommentThread>& threads, const CommentManager& comments) {
  model::CTCommentsSml part;
  StringMap<int32_t> authors;
  std::vector<std::string_view> anchors;
  for (const ooxml::sheet::CommentThread& thread : threads) {
    if (thread.empty()) continue;
    model::CTCommentSml& note = *part.mutable_comment_list()->add_comment();
    for (size_t i = 0; i < thread.size(); ++i) {
      const ooxml::sheet::SheetComment& comment = *thread[i];
      if (authors.try_emplace(comment.anchor, static_cast<int32_t>(anchors.size())).second) {
        anchors.push_back(comment.anchor);
      }
      AppendNoteLine(comment, i + 1 == thread.size(), *note.mutable_text());
    }
    note.mutable_ref()->set_value(thread.front()->ref);
    note.mutable_author_id()->set_value(authors.find(thread.front()->anchor)->second);
  }
  if (anchors.empty()) return kInvalidComment();
  for (const std::string_view anchor : anchors) {
    part.mutable_authors()->add_author()->set_value(
        Format("tc={}", Braced(comments.QueryUuidByAnchor(std::string(anchor)))));
  }
  return part;
}

// The first comment of a thread takes the thread's UUID as its id, the same one that the note's
// author entry names. Replies get a new id on each call and point to the first comment through the
// parent id, so the order within a thread matters.
model::CTThreadedComments BuildThreadedComments(
    const std::vector<ooxml::sheet::CommentThread>& threads, const CommentManager& comments) {
  model::CTThreadedComments part;
  for (const ooxml::sheet::CommentThread& thread : threads) {
    for (size_t i = 0; i < thread.size(); ++i) {
      const ooxml::sheet::SheetComment& comment = *thread[i];
      const std::string* person = comments.FindPerson(comment.author_name);
      if (person == nullptr) {
        LogPrint(LogLevel::kError, "exporter", "Export invalid comment, which anchor is: {}!!!",
                 comment.anchor);
        continue;
      }
      model::CTThreadedComment& written = *part.add_threaded_comment();
      written.mutable_ref()->set_value(comment.ref);
      // A time of 0 counts as none, and the attribute is left out.
      if (comment.time != 0) written.mutable_d_t()->set_value(CommentTimeText(comment.time));
      written.mutable_text()->set_value(comment.content);
      written.mutable_person_id()->set_value(Braced(*person));
      const std::string thread_id = Braced(comments.QueryUuidByAnchor(comment.anchor));
      if (i == 0) {
        written.mutable_id()->set_value(thread_id);
      } else {
        written.mutable_id()->set_value(Braced(core::uniqueid::GenerateUuid()));
        written.mutable_parent_id()->set_value(thread_id);
      }
    }
  }
  return part;
}

model::CTPersonList BuildPersonList(const CommentManager& comments) {
  model::CTPersonList part;
  for (const auto& [name, uuid] : comments.GetPersons()) {
    model::CTPerson& person = *part.add_person();
    person.mutable_display_name()->set_value(name);
    person.mutable_id()->set_value(Braced(uuid));
  }
  return part;
}

std::string CommentTimeText(int64_t milliseconds) {
  using std::chrono::duration_cast;
  const std::chrono::sys_time<std::chrono::milliseconds> time{
      std::chrono::milliseconds(milliseconds)};
  // Rounds down, not toward zero, so a time before 1970 falls on the earlier day with a positive
  // clock: -1 gives 1969-12-31T23:59:59Z. Parts of a second are dropped, so 90061001 gives
  // 1970-01-02T01:01:01Z.
  const auto days = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{days};
  const std::chrono::hh_mm_ss clock{duration_cast<std::chrono::seconds>(time - days)};
  return Format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

}  // namespace brevane::docs::ooxml::exporter::sheet
