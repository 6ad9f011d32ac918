/*
 * Turns the hint text stored on a paragraph into typed pieces. ParagraphNode::GetHints() converts
 * the text to UTF-16, ParagraphHintParser cuts it in one forward pass, and each piece goes to a
 * ParagraphHint that splits off its code and display text. The hint keeps the document and range,
 * so its colour and size are worked out when asked for.
 */
#include "collab/core/doc/wrapper/nodes/paragraph_hint.h"

#include "bedrock/lexconv/utf.h"

namespace brevane::docs::core {
namespace {

constexpr char16_t kBegin = u'\u0013';
constexpr char16_t kSeparate = u'\u0014';
constexpr char16_t kEnd = u'\u0015';

// The match is exact, so a code with other case or an added space is kUnknown.
HintType HintTypeOf(std::u16string_view code) {
  struct Row {
    std::u16string_view code;
    HintType type;
  };
  static constexpr Row kHintCodes[] = {
      {u"mention", HintType::kMention},
      {u"doc", HintType::kInsertFile},
      {u"insertFile", HintType::kInsertFile},
      {u"insertLocal", HintType::kInsertLocal},
  };
  for (const Row& row : kHintCodes) {
    if (row.code == code) return row.type;
  }
  return HintType::kUnknown;
}

}  // namespace

ParagraphHint::ParagraphHint(std::shared_ptr<const doc::Document> document, Int64Range paragraph,
                             const std::u16string& piece)
    : doc(std::move(document)), range(paragraph) {
  ProcessHintCode(piece);
}

ParagraphHint::ParagraphHint(const std::u16string& piece) { ProcessHintCode(piece); }

void ParagraphHint::ProcessHintCode(const std::u16string& piece) {
  raw_text = piece;
  type = HintType::kNone;
  if (raw_text.empty() || raw_text.front() != kBegin) return;
  const size_t separator = raw_text.find(kSeparate);
  if (separator == std::u16string::npos) return;
  code = raw_text.substr(1, separator - 1);
  // For a hint with the code mention and the text Bob, the separator is at 8 and the size is 13,
  // so 3 units from 9 on are the text. The count leaves out the last unit, the end character of a
  // complete hint.
  text = separator + 1 < raw_text.size()
             ? raw_text.substr(separator + 1, raw_text.size() - separator - 2)
             : std::u16string();
  type = HintTypeOf(code);
}

std::shared_ptr<ParagraphNode> ParagraphHint::GetParagraph() const {
  return doc ? std::make_shared<ParagraphNode>(doc, range) : nullptr;
}

std::shared_ptr<model::CTRPrWml> ParagraphHint::GetProperty() const {
  if (!doc) return nullptr;
  auto rpr = std::make_shared<model::CTRPrWml>();
  const style::ParagraphDefaultStyle& defaults = doc->default_style().paragraph();
  // A hint with an unknown code still gets the button colour.
  rpr->mutable_color()->mutable_val()->set_value(type == HintType::kNone
                                                     ? defaults.hint_text_color().value()
                                                     : defaults.hint_button_color().value());
  const std::shared_ptr<model::CTPPr> ppr =
      GetParagraph()->GetProperty(PropertyInheritanceToggle::kInheritanceOff);
  if (ppr && ppr->ByteSizeLong() != 0 && ppr->has_r_pr() && ppr->r_pr().ByteSizeLong() != 0 &&
      ppr->r_pr().has_sz()) {
    *rpr->mutable_sz() = ppr->r_pr().sz();
  } else {
    rpr->mutable_sz()->mutable_val()->set_value(defaults.hint_font_size_twips().value());
  }
  return rpr;
}

// A begin character inside an open hint is ordinary content. The start_ test keeps an empty piece
// from appearing between two adjacent hints.
void ParagraphHintParser::ParseBegin(char16_t unit) {
  if (unit != kBegin || state_ != 0) return;
  state_ = 1;
  if (start_ != index_) pieces_.emplace_back(text_.substr(start_, index_ - start_));
  start_ = index_;
  hint_begin_ = index_;
}

void ParagraphHintParser::ParseSeparate(char16_t unit) {
  if (unit == kSeparate && state_ == 1) state_ = 2;
}

// An end character closes a hint only after a separator; before one, the hint stays open.
void ParagraphHintParser::ParseEnd(char16_t unit) {
  if (unit != kEnd || state_ != 2) return;
  state_ = 0;
  pieces_.emplace_back(text_.substr(start_, index_ - start_ + 1));
  start_ = index_ + 1;
}

const std::vector<std::u16string>& ParagraphHintParser::Parse() {
  // index_, start_ and state_ are not reset, so a parser serves one call.
  pieces_.clear();
  for (; index_ < text_.size(); ++index_) {
    const char16_t unit = text_[index_];
    ParseBegin(unit);
    ParseSeparate(unit);
    ParseEnd(unit);
  }
  if (text_.empty() || text_.back() == kEnd) return pieces_;
  // Text after the last closed hint is one plain piece.
  if (state_ == 0) {
    pieces_.emplace_back(text_.substr(start_));
  } else if (hint_begin_ == 0) {
    // The open hint began at 0, so no piece was cut before it and the whole text is the piece.
    pieces_.emplace_back(text_);
  } else {
    // The plain text before the open hint is already a piece. The begin character is left off, so
    // the rest reads as plain text.
    pieces_.emplace_back(text_.substr(hint_begin_ + 1));
  }
  return pieces_;
}

std::vector<std::shared_ptr<ParagraphHint>> ParagraphNode::GetHints() const {
  std::vector<std::shared_ptr<ParagraphHint>> hints;
  const std::shared_ptr<model::CTPPr> ppr = GetProperty(PropertyInheritanceToggle::kInheritanceOff);
  if (!ppr || ppr->ByteSizeLong() == 0 || !ppr->has_hint_type()) return hints;
  const std::optional<std::u16string> text = lexconv::UtfConv<char16_t>(ppr->hint_type().value());
  if (!text) return hints;
  // The parser keeps a view of text, which therefore has to live through the loop.
  ParagraphHintParser parser(*text);
  for (const std::u16string& piece : parser.Parse()) {
    hints.push_back(std::make_shared<ParagraphHint>(document_, range_, piece));
  }
  return hints;
}

}  // namespace brevane::docs::core
