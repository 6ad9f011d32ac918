/*
 * Sets a word document's default style from the doc part of a DefaultStyle; the built-in style
 * goes through Apply as well.
 */
#include "collab/core/doc/state/default_style_applier.h"

#include "collab/core/common/style/doc_default_style.h"
#include "collab/core/doc/document/document.h"

namespace brevane::docs::core::style {

void DocDefaultStyleApplier::Apply(const std::shared_ptr<Docs>& docs,
                                   const std::shared_ptr<DefaultStyle>& style) const {
  // A null `docs` ends here too, since casting a null pointer gives null.
  auto* document = dynamic_cast<doc::Document*>(docs.get());
  if (!document) return;
  (void)document->set_default_style(style && style->has_doc() ? style->doc() : DocDefaultStyle());
}

void DocDefaultStyleApplier::ApplyDefault(const std::shared_ptr<Docs>& docs) const {
  Apply(docs, CreateDocDefaultStyle());
}

}  // namespace brevane::docs::core::style
