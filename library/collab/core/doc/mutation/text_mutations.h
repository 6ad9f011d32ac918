#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/base/range/ot_range.h"
#include "collab/core/doc/mutation/doc_mutation.h"

namespace brevane::docs::core::doc {

// Inserts text at an index. The record holds it as UTF-8, so an unpaired surrogate becomes U+FFFD,
// both in the record and in what is inserted; the UTF-8 is made when the record is first read, as
// the commands of an import are applied without it.
class InsertTextMutation final : public DocMutation, public base::algorithm::ot::OtInsertRange {
 public:
  static constexpr MutationType kKind = MutationType::kInsertText;

  InsertTextMutation(std::u16string text, int64_t index);
  InsertTextMutation(std::u16string text, int64_t index, int64_t base_len);
  // The record's text must be valid UTF-8, as that of a parsed record is.
  explicit InsertTextMutation(MutationData data);

  // The setters keep the record and the range in step.
  const std::u16string& Text() const { return text(); }
  void SetText(std::u16string text);
  int32_t Index() const { return index(); }
  void SetIndex(int64_t index);

  // A new mutation that inserts the same text at `index`, with nothing else of this record.
  std::shared_ptr<InsertTextMutation> Moved(int64_t index, int64_t base_len) const;

  std::shared_ptr<DocMutation> Clone() const override;

 private:
  void WriteRecord(MutationData& data) const override;

  using OtInsertRange::set_index;
  using OtInsertRange::set_text;
};

// Deletes the text [start, end).
class DeleteTextMutation final : public DocMutation, public base::algorithm::ot::OtDeleteRange {
 public:
  static constexpr MutationType kKind = MutationType::kDeleteText;

  DeleteTextMutation(int64_t start, int64_t end);
  DeleteTextMutation(int64_t start, int64_t end, int64_t base_len);
  explicit DeleteTextMutation(MutationData data);

  // The one or two deletions that do the same after the concurrent `insert`, and spare its text.
  std::vector<std::shared_ptr<DeleteTextMutation>> TransformMutationKeepInsert(
      const InsertTextMutation& insert) const;

  std::shared_ptr<DocMutation> Clone() const override;
};

}  // namespace brevane::docs::core::doc
