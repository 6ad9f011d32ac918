// The filters that keep a word document's structure writable: a final section, a paragraph in
// front of it, no style reference without a name, and no table too small to hold a cell.
#pragma once

#include <memory>

#include "converter/base/convert.h"

namespace brevane::docs::converter::word::handler {

// A document without sections gets one, with an A4 page, at the end of its main story. 1072 when
// the built-in section cannot be read.
class SectionHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

// On import: the main story's final section mark gets a real paragraph in front of it. On export:
// paragraph style references that name no style are removed.
class ParagraphHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

// Deletes the tables whose end lies at most three places after their start. 1071 without a
// document.
class TableHandler final : public DocHandler {
 public:
  ErrorRef Process(const std::shared_ptr<DocContext>& ctx) override;
};

}  // namespace brevane::docs::converter::word::handler
