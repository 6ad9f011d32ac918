// The hint text of a paragraph: plain text and hint fields written like word fields, begin
// character U+0013, a code, separator U+0014, the display text and end character U+0015.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/doc/wrapper/nodes/paragraph_node.h"

namespace brevane::docs::core {

enum class HintType : int32_t {
  kNone = 0,     // plain text, or a piece that is no well-formed hint
  kUnknown = 1,  // a hint whose code is not known
  kMention = 2,
  kInsertFile = 3,
  kInsertLocal = 4,
};

// One piece of a hint text.
struct ParagraphHint {
  // Bound to a paragraph, whose document and range GetProperty() and GetParagraph() read.
  ParagraphHint(std::shared_ptr<const doc::Document> document, Int64Range paragraph,
                const std::u16string& piece);
  explicit ParagraphHint(const std::u16string& piece);

  void ProcessHintCode(const std::u16string& piece);
  // Null for a hint made from text alone.
  std::shared_ptr<ParagraphNode> GetParagraph() const;
  // The colour and size the piece is shown with; null for a hint made from text alone.
  std::shared_ptr<model::CTRPrWml> GetProperty() const;

  std::shared_ptr<const doc::Document> doc;
  Int64Range range{0, 0};
  std::u16string code;
  std::u16string text;
  std::u16string raw_text;
  HintType type = HintType::kNone;
};

// Splits a hint text into its hints, each from its begin through its end character, and the plain
// text between them. The text must outlive the parser.
class ParagraphHintParser {
 public:
  explicit ParagraphHintParser(std::u16string_view text) : text_(text) {}

  const std::vector<std::u16string>& Parse();
  void ParseBegin(char16_t unit);
  void ParseSeparate(char16_t unit);
  void ParseEnd(char16_t unit);

 private:
  std::u16string_view text_;
  int32_t state_ = 0;  // 0 outside a hint, 1 in its code, 2 in its display text
  size_t start_ = 0;
  size_t index_ = 0;
  size_t hint_begin_ = 0;  // Where the open hint began.
  std::vector<std::u16string> pieces_;
};

}  // namespace brevane::docs::core
