/*
 * Turns the notes and threaded comments of a worksheet into comment threads. BuildComments first
 * indexes the threaded comments by id and parent id, then walks the notes: the author text decides
 * whether a note stands for itself or, through FindThreadGuid, for a thread that
 * TranformThreadComment gathers. Names come from a person map that the manager shares with its
 * builders. Ids are upper-cased on both sides of each lookup, so their letter case in the file
 * does not matter.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/comment_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bedrock/logging/log.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kBuilderLog{"CommentBuilder"};
constexpr Logger kTimeLog{"Import Comment"};

constexpr std::string_view kThreadMarker = "tc={";
// 8-4-4-4-12 hexadecimal digits.
constexpr size_t kGuidLength = 36;
// The serial number of 1970-01-01 in the 1900 date system.
constexpr double kEpochSerial = 25569;
constexpr double kMillisecondsPerDay = 86400000;
// "YYYY-MM-DDTHH:MM:SS".
constexpr size_t kSecondsLength = 19;

bool IsHexDigit(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsGuid(std::string_view text) {
  if (text.size() != kGuidLength) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 8+1+4 = 13, 18 and 23.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHexDigit(text[i])) return false;
  }
  return true;
}

std::shared_ptr<ooxml::sheet::SheetComment> NoteComment(std::string author,
                                                        const model::CTCommentSml& note,
                                                        const std::string& sheet_id) {
  auto comment = std::make_shared<ooxml::sheet::SheetComment>();
  comment->author_name = std::move(author);
  // Reads the name back from the comment, because `author` has been moved from by now.
  comment->content = CombineCommentText(note, comment->author_name);
  comment->anchor = sheet_id + note.ref().value();
  comment->ref = note.ref().value();
  return comment;
}

// Whether `run` is the bold "Author:" with which spreadsheet programs begin a note of `author`.
bool IsAuthorRun(const model::CTRElt& run, std::string_view author) {
  author = TrimAsciiWhitespace(author);
  if (author.empty()) return false;
  const bool bold = std::ranges::any_of(run.r_pr().eg_r_pr_elt(), [](const model::EGRPrElt& p) {
    return p.has_b() && p.b().value();
  });
  // Trimmed before and after the colon is taken off, so " Ann : " matches "Ann".
  std::string_view name = TrimAsciiWhitespace(run.t().value());
  if (!bold || !name.ends_with(':')) return false;
  name.remove_suffix(1);
  return TrimAsciiWhitespace(name) == author;
}

void Widen(std::optional<core::sheet::Location>& largest, std::string_view ref) {
  const ErrorOr<core::sheet::Location> location = core::sheet::ParseLocation(ref);
  if (!location.ok()) return;
  // Row and column grow independently: C2 and A10 give row 9 and column 2, counted from zero,
  // though neither of them is that cell.
  largest->row = std::max(largest->row, location->row);
  largest->col = std::max(largest->col, location->col);
}

}  // namespace

std::string FindThreadGuid(std::string_view author) {
  // The bound keeps the index of the closing brace, 40 past `at`, inside the text. Adding on the
  // left, instead of subtracting from the size, keeps a short text from wrapping the unsigned
  // value.
  for (size_t at = 0; at + kThreadMarker.size() + kGuidLength < author.size(); ++at) {
    if (!EqualsIgnoreCase(author.substr(at, kThreadMarker.size()), kThreadMarker)) continue;
    const std::string_view guid = author.substr(at + kThreadMarker.size(), kGuidLength);
    // A marker without a well-formed GUID and brace does not end the search; a later one can still
    // match.
    if (IsGuid(guid) && author[at + kThreadMarker.size() + kGuidLength] == '}') {
      return ToUpperAscii(guid);
    }
  }
  return {};
}

std::string CombineCommentText(const model::CTCommentSml& note, std::string_view author) {
  // A note written as plain text, without runs, keeps that text instead of coming in empty.
  std::string text = note.text().t().value();
  const auto& runs = note.text().r();
  int first = 0;
  // By author "Ann", the runs "Ann:" in bold, "\nHello" and " all" give "Hello all". A note that
  // has plain text keeps its first run, whatever that holds.
  if (text.empty() && !runs.empty() && IsAuthorRun(runs[0], author)) {
    first = 1;
    // The line break or the blank that parts the author from the words.
    if (runs.size() > 1) {
      std::string_view words = runs[1].t().value();
      // At most one break or blank goes, "\r\n" counting as one: "\n\nHi" keeps its second line
      // break.
      if (words.starts_with("\r\n")) {
        words.remove_prefix(2);
      } else if (words.starts_with('\n') || words.starts_with(' ')) {
        words.remove_prefix(1);
      }
      text = words;
      first = 2;
    }
  }
  for (int i = first; i < runs.size(); ++i) text += runs[i].t().value();
  return text;
}

int64_t ParseCommentTime(const model::CTThreadedComment& comment) {
  const std::string& text = comment.d_t().value();
  if (text.empty()) return 0;
  // Whole seconds: the fractions and any zone suffix after them are dropped. The time is read as
  // UTC, whatever the time zone of the process, so that one file gives one time everywhere.
  const std::string_view seconds = std::string_view(text).substr(0, kSecondsLength);
  bool has_time = false;
  const std::optional<double> serial = IsoDateToSerial(seconds, false, has_time);
  // A date without a time of day is refused just like text that does not parse.
  if (!serial || !has_time) {
    kTimeLog.W("parse date [{}] valid ", text);
    return 0;
  }
  // The serial holds the time as a binary fraction of a day, so the product can land just beside a
  // whole millisecond. Rounding keeps one second past the epoch at 1000, where a bare cast could
  // give 999.
  return static_cast<int64_t>(std::llround((*serial - kEpochSerial) * kMillisecondsPerDay));
}

std::vector<ooxml::sheet::CommentThread> CommentBuilder::BuildComments(
    const std::string& sheet_id) const {
  std::vector<ooxml::sheet::CommentThread> threads;
  if (!comments_) return threads;
  // The threaded comments by their own ids and by their parents', in upper case.
  ThreadIndex index;
  if (threads_) {
    for (int at = 0; at < threads_->threaded_comment_size(); ++at) {
      const model::CTThreadedComment& threaded = threads_->threaded_comment(at);
      // A reply is entered under its own id as well as its parent's. Lists, not single positions,
      // keep comments that repeat an id.
      index.roots[ToUpperAscii(threaded.id().value())].push_back(at);
      if (threaded.has_parent_id()) {
        index.replies[ToUpperAscii(threaded.parent_id().value())].push_back(at);
      }
    }
  }
  const auto& authors = comments_->authors().author();
  for (const model::CTCommentSml& note : comments_->comment_list().comment()) {
    // The index comes from the file, so it is checked before the access below, which must stay
    // within the repeated field.
    const int32_t author_id = note.author_id().value();
    if (author_id < 0 || author_id >= authors.size()) {
      kBuilderLog.W("invalid author id in comment.xml{}", author_id);
      continue;
    }
    const std::string& author = authors[author_id].value();
    const std::string guid = FindThreadGuid(author);
    if (guid.empty()) {
      threads.push_back({NoteComment(author, note, sheet_id)});
    } else if (threads_) {
      ooxml::sheet::CommentThread thread = TranformThreadComment(guid, index);
      if (thread.empty()) {
        kBuilderLog.W("can not find threadComment by author_id {} {}", author_id, guid);
        continue;
      }
      threads.push_back(std::move(thread));
    } else if (note.has_text() && note.has_ref()) {
      // A thread whose part is missing: the note's own text stands for it.
      threads.push_back({NoteComment(Format("{}", author_id), note, sheet_id)});
    }
  }
  return threads;
}

ooxml::sheet::CommentThread CommentBuilder::TranformThreadComment(const std::string& guid,
                                                                  const ThreadIndex& index) const {
  ooxml::sheet::CommentThread thread;
  // The index keys keep the braces of the ids, which FindThreadGuid leaves out. The doubled braces
  // of the format put them back, giving "{GUID}".
  const std::string key = Format("{{{}}}", guid);
  const auto add = [&](const StringMap<std::vector<int>>& by_key) {
    const auto found = by_key.find(key);
    if (found == by_key.end()) return;
    for (const int at : found->second) {
      const model::CTThreadedComment& threaded = threads_->threaded_comment(at);
      auto comment = std::make_shared<ooxml::sheet::SheetComment>();
      comment->author_name = FindPersonName(threaded.person_id().value());
      comment->content = threaded.text().value();
      comment->time = ParseCommentTime(threaded);
      comment->anchor = guid;
      comment->ref = threaded.ref().value();
      thread.push_back(std::move(comment));
    }
  };
  add(index.roots);
  // A later comment with the root's id goes before an earlier one.
  std::ranges::reverse(thread);
  // Added after the reversal, so that replies keep their document order: roots at 3 and 7 with
  // replies at 4 and 5 give 7, 3, 4, 5.
  add(index.replies);
  return thread;
}

std::string CommentBuilder::FindPersonName(const std::string& person_id) const {
  if (!persons_) return {};
  const auto found = persons_->find(ToUpperAscii(person_id));
  return found == persons_->end() ? std::string() : found->second;
}

std::optional<core::sheet::Location> CommentBuilder::QuerryCommentMaxLocation() const {
  if (!comments_) return std::nullopt;
  // Starts at the first cell, so a notes part without a usable reference gives {0, 0} and not
  // nothing.
  std::optional<core::sheet::Location> largest = core::sheet::Location{0, 0};
  for (const model::CTCommentSml& note : comments_->comment_list().comment()) {
    Widen(largest, note.ref().value());
  }
  if (threads_) {
    for (const model::CTThreadedComment& threaded : threads_->threaded_comment()) {
      Widen(largest, threaded.ref().value());
    }
  }
  return largest;
}

// Fills the shared map in place; putting a new map in `persons_` would leave earlier builders with
// the old one.
void CommentManager::SetPersons(const model::CTPersonList& persons) {
  for (const model::CTPerson& person : persons.person()) {
    (*persons_)[ToUpperAscii(person.id().value())] = person.display_name().value();
  }
}

// The reference is to the member itself: after Reset it reads null until the next call here. Copy
// the pointer to keep a builder longer.
const std::shared_ptr<CommentBuilder>& CommentManager::GetBuilder() {
  if (!builder_) builder_ = std::make_shared<CommentBuilder>(persons_);
  return builder_;
}

}  // namespace brevane::docs::ooxml::importer::sheet
