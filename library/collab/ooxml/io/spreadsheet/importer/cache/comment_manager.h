// The comments of the worksheet being read, from its notes part and its threaded comments part,
// and the persons of the workbook who wrote the threads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_comments.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// The display names of the persons, by upper-cased person id.
using PersonNames = StringMap<std::string>;

// Collects the parts of one worksheet's comments.
class CommentBuilder {
 public:
  explicit CommentBuilder(std::shared_ptr<const PersonNames> persons)
      : persons_(std::move(persons)) {}

  // Each replaces the part set before; the messages are shared, not copied.
  void SetComments(std::shared_ptr<const model::CTCommentsSml> comments) {
    comments_ = std::move(comments);
  }
  void SetThreadComments(std::shared_ptr<const model::CTThreadedComments> threads) {
    threads_ = std::move(threads);
  }

  // True while no notes part is set: the notes name the threads, so without them there are none.
  bool IsInvalid() const { return comments_ == nullptr; }

  // One thread per note, in the notes' order, root first. A note whose author is "tc={GUID}" stands
  // for the thread of that GUID in the threaded comments part; any other note is a thread of its
  // own, keyed by `sheet_id` followed by its cell. Notes with a bad author index and notes whose
  // thread is missing are left out with a warning.
  std::vector<ooxml::sheet::CommentThread> BuildComments(const std::string& sheet_id) const;

  // The largest row and the largest column, each on its own, that a note or threaded comment
  // names; nothing without a notes part. References that do not parse are passed over.
  std::optional<core::sheet::Location> QuerryCommentMaxLocation() const;

 private:
  struct ThreadIndex {
    StringMap<std::vector<int>> roots;    // By id.
    StringMap<std::vector<int>> replies;  // By parent id.
  };
  // The comment of the thread's id first, then its direct replies, in document order.
  ooxml::sheet::CommentThread TranformThreadComment(const std::string& guid,
                                                    const ThreadIndex& index) const;
  std::string FindPersonName(const std::string& person_id) const;

  std::shared_ptr<const model::CTCommentsSml> comments_;
  std::shared_ptr<const model::CTThreadedComments> threads_;
  std::shared_ptr<const PersonNames> persons_;
};

// One per import, in the workbook cache.
class CommentManager {
 public:
  // Records the display name of every person under the person's upper-cased id, a later person
  // of an id replacing an earlier one. Builders made before see the names too.
  void SetPersons(const model::CTPersonList& persons);

  // The builder of the worksheet being read, made on first use.
  const std::shared_ptr<CommentBuilder>& GetBuilder();
  // Null until GetBuilder has made one.
  std::shared_ptr<const CommentBuilder> builder() const { return builder_; }
  // Drops the builder, so that the next worksheet starts without comments.
  void Reset() { builder_.reset(); }

 private:
  std::shared_ptr<PersonNames> persons_ = std::make_shared<PersonNames>();
  std::shared_ptr<CommentBuilder> builder_;
};

// The text of a note: its plain text, then the texts of its runs. A first run in bold that is
// `author` followed by a colon, as spreadsheet programs begin a note, names the author and is no
// part of the text, nor is the line break or blank after it.
std::string CombineCommentText(const model::CTCommentSml& note, std::string_view author);
// The milliseconds since 1970 UTC of a threaded comment's time, an ISO 8601 date and time read
// as UTC to the whole second (fractions and zone suffix dropped); 0, with a warning, for one that
// does not parse.
int64_t ParseCommentTime(const model::CTThreadedComment& comment);
// The GUID, in upper case and without braces, of an author text that holds "tc={GUID}"
// anywhere, in any letter case; empty for any other text.
std::string FindThreadGuid(std::string_view author);

}  // namespace brevane::docs::ooxml::importer::sheet
