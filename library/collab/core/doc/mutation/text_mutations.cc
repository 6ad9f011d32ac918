/*
 * Implements the insertion and deletion of text, each of which is both a record and a range for
 * the transformation of concurrent edits. The constructors and setters write both halves, except
 * that an insertion's UTF-8 text reaches the record later, through WriteRecord.
 */
#include "collab/core/doc/mutation/text_mutations.h"

#include <iterator>
#include <utility>

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::core::doc {

InsertTextMutation::InsertTextMutation(std::u16string text, int64_t index)
    : DocMutation(kKind), OtInsertRange({}, 0) {
  data().set_type(mutation::pb::is);
  SetIndex(index);
  SetText(std::move(text));
}

InsertTextMutation::InsertTextMutation(std::u16string text, int64_t index, int64_t base_len)
    : InsertTextMutation(std::move(text), index) {
  set_base_len(base_len);
}

// The record is moved into the first base, DocMutation, which is built before the range, so data()
// and start_idx() already read the new record here.
InsertTextMutation::InsertTextMutation(MutationData record)
    : DocMutation(kKind, std::move(record)),
      OtInsertRange(lexconv::ToU16String(data().text().value()), start_idx()) {}

void InsertTextMutation::SetText(std::u16string text) {
  lexconv::ReplaceUnpairedSurrogates(text);
  set_text(std::move(text));
  // The record's text is now out of date; WriteRecord makes it anew from the range's text.
  DeferRecord();
}

void InsertTextMutation::WriteRecord(MutationData& data) const {
  data.mutable_text()->set_value(lexconv::ToU8String(text()));
}

void InsertTextMutation::SetIndex(int64_t index) {
  set_start_idx(index);
  // Reads the index back from the record, so that both halves hold the same value.
  set_index(start_idx());
}

std::shared_ptr<InsertTextMutation> InsertTextMutation::Moved(int64_t index,
                                                              int64_t base_len) const {
  return std::make_shared<InsertTextMutation>(text(), index, base_len);
}

std::shared_ptr<DocMutation> InsertTextMutation::Clone() const {
  return std::make_shared<InsertTextMutation>(*this);
}

DeleteTextMutation::DeleteTextMutation(int64_t start, int64_t end)
    : DocMutation(kKind), OtDeleteRange(Narrow(start), Narrow(end)) {
  SetKindAndSpan(start, end);
}

DeleteTextMutation::DeleteTextMutation(int64_t start, int64_t end, int64_t base_len)
    : DeleteTextMutation(start, end) {
  set_base_len(base_len);
}

DeleteTextMutation::DeleteTextMutation(MutationData data)
    : DocMutation(kKind, std::move(data)), OtDeleteRange(start_idx(), end_idx()) {}

std::vector<std::shared_ptr<DeleteTextMutation>> DeleteTextMutation::TransformMutationKeepInsert(
    const InsertTextMutation& insert) const {
  const int64_t start = start_index();
  const int64_t end = end_index();
  const int64_t at = insert.index();
  const int64_t inserted = std::ssize(insert.text());
  const int64_t length = base_len() + inserted;
  // An insert strictly inside splits the deletion, and the second part counts on the first being
  // applied already. Deleting [2, 8) of 10 characters after 3 were inserted at 5 gives [2, 5) on
  // length 13, then [5, 8) on length 10.
  if (start < at && at < end) {
    const int64_t rest = start + inserted;
    return {std::make_shared<DeleteTextMutation>(start, at, length),
            std::make_shared<DeleteTextMutation>(rest, rest + end - at, length - (at - start))};
  }
  // An insert at the very start pushes the deletion right, so its text is spared; one at the end
  // or behind it moves nothing.
  const int64_t shift = start >= at ? inserted : 0;
  return {std::make_shared<DeleteTextMutation>(start + shift, end + shift, length)};
}

std::shared_ptr<DocMutation> DeleteTextMutation::Clone() const {
  return std::make_shared<DeleteTextMutation>(*this);
}

}  // namespace brevane::docs::core::doc
