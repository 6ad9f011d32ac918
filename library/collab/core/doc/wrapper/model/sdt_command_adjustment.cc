/*
 * Rewrites a command in place so that the end mark of a non-run control stands in front of the
 * paragraph mark it followed. One pass remembers the insertions and the latest real paragraph
 * property; on meeting a control's end behind that paragraph, it shifts the property ranges and
 * then the characters, which must stay in step.
 */
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/mutation/text_mutations.h"
#include "collab/core/doc/wrapper/model/io_document_wrapper.h"

namespace brevane::docs::core {
namespace {

constexpr Logger kLog{"IoDocumentWrapper"};

bool IsParagraph(const doc::ModifyPropertyMutation& mutation) {
  const model::CTPPr* paragraph = mutation.paragraph_property();
  return paragraph && !paragraph->is_placeholder();
}

// The end of a block, cell or row control, or of one without a type.
bool IsBlockSdtEnd(const doc::ModifyPropertyMutation& mutation) {
  const model::EGSdtPr* sdt = mutation.sdt_property();
  // An unset is_begin reads as false, so it counts as an end.
  return sdt && sdt->type().val() != model::STSdtType_run && !sdt->is_begin().value();
}

}  // namespace

void AdjustSdtForImport(doc::DocCommand& command) {
  MutationList& mutations = command.mutations();
  std::vector<doc::InsertTextMutation*> insertions;
  size_t paragraph = 0;
  for (size_t i = 0; i < mutations.size(); ++i) {
    if (!mutations[i]) continue;
    doc::DocMutation& mutation = doc::AsDocMutation(*mutations[i]);
    if (auto* insert = doc::MutationCast<doc::InsertTextMutation>(mutation)) {
      insertions.push_back(insert);
      continue;
    }
    const auto* property = doc::MutationCast<doc::ModifyPropertyMutation>(mutation);
    if (!property) continue;
    if (IsParagraph(*property)) {
      paragraph = i;
      continue;
    }
    if (!IsBlockSdtEnd(*property)) continue;

    // Both p and s lie one past their mark. Only slot 0, before a paragraph property has been
    // seen, can be null here.
    const int64_t p = mutations[paragraph]
                          ? doc::AsDocMutation(*mutations[paragraph]).data().end_index().value()
                          : 0;
    const int64_t s = mutation.data().end_index().value();
    if (p >= s) continue;
    kLog.D("AdjustSdt: p:{} sdt:{}", p, s);
    doc::InsertTextMutation* holder = nullptr;
    for (doc::InsertTextMutation* insert : insertions) {
      const int64_t index = insert->Index();
      // One insertion must hold both marks: for p 2 and s 3, text of length 3 at index 0 does.
      if (index <= p - 1 && index + static_cast<int64_t>(insert->Text().size()) >= s) {
        holder = insert;
        break;
      }
    }
    if (!holder) {
      kLog.E("invalid SDT command");
      return;
    }
    // The break relies on property ranges ordered by their end. Ranges ending from p up to s move
    // right by one; those ending at s move back to end at p.
    for (size_t j = paragraph; j < mutations.size(); ++j) {
      if (!mutations[j]) continue;
      auto* moved = doc::MutationCast<doc::ModifyPropertyMutation>(*mutations[j]);
      if (!moved) continue;
      const int64_t b = moved->start_idx();
      const int64_t e = moved->end_idx();
      if (e < p) continue;
      if (e > s) break;
      if (e < s) {
        moved->set_start_idx(b + 1);
        moved->set_end_idx(e + 1);
      } else {
        moved->set_start_idx(b + p - s);
        moved->set_end_idx(p);
      }
    }
    std::u16string text = holder->Text();
    const int64_t index = holder->Index();
    // Erasing the later character first leaves the insertion point valid.
    text.erase(static_cast<size_t>(s - 1 - index), 1);
    text.insert(static_cast<size_t>(p - 1 - index), 1, PlaceHolder::kSdtEnd);
    holder->SetText(std::move(text));
    // Resumes just behind the paragraph property, so a second control end is measured against the
    // paragraph's new position.
    i = paragraph;
  }
}

}  // namespace brevane::docs::core
