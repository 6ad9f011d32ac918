// How a document state gives its document the default style: the display defaults of runs,
// paragraphs and tables that no style of the file names.
#pragma once

#include <memory>

#include "collab/core/base/docs/docs.h"
#include "collab/core/common/style/default_style.pb.h"

namespace brevane::docs::core::style {

class DefaultStyleApplier {
 public:
  virtual ~DefaultStyleApplier() = default;
  // Merges the part of `style` for the document's kind into the document's default style; a null
  // style, or one without that part, changes nothing.
  virtual void Apply(const std::shared_ptr<Docs>& docs,
                     const std::shared_ptr<DefaultStyle>& style) const = 0;
  // Applies the built-in default style.
  virtual void ApplyDefault(const std::shared_ptr<Docs>& docs) const = 0;
};

// The applier of word documents; anything else is left alone. Stateless.
class DocDefaultStyleApplier final : public DefaultStyleApplier {
 public:
  void Apply(const std::shared_ptr<Docs>& docs,
             const std::shared_ptr<DefaultStyle>& style) const override;
  void ApplyDefault(const std::shared_ptr<Docs>& docs) const override;
};

}  // namespace brevane::docs::core::style
