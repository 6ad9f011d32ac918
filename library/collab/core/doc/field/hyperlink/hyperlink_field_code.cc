#include "collab/core/doc/field/hyperlink/hyperlink_field_code.h"

#include <algorithm>

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/field/base/field_text.h"
#include "collab/core/doc/field/hyperlink/switch_names.h"

namespace brevane::docs::core::doc::field {
namespace {

constexpr char16_t kQuote = u'"';

bool LeavesQuoteOpen(std::u16string_view word) {
  return word.starts_with(kQuote) && (word.size() == 1 || !word.ends_with(kQuote));
}

// Joins the second word with those after it, up to the closing quote or else the last word.
void JoinQuotedAddress(std::vector<std::u16string_view>& words) {
  const auto first = words.begin() + 1;
  auto last = std::find_if(first + 1, words.end(),
                           [](std::u16string_view word) { return word.ends_with(kQuote); });
  if (last == words.end()) --last;
  *first = std::u16string_view(first->data(), last->data() + last->size());
  words.erase(first + 1, last + 1);
}

// As in `HYPERLINK \l location`, which leads to a bookmark and has no address.
bool IsOneLetterSwitch(std::u16string_view word) { return word.size() == 2 && word[0] == u'\\'; }

}  // namespace

HyperlinkWords::HyperlinkWords(std::u16string_view code)
    : words(StrSplitSkipEmpty(code)), code_length(code.size()) {
  if (words.size() <= 2) return;
  if (LeavesQuoteOpen(words[1])) {
    JoinQuotedAddress(words);
  } else if (!IsOneLetterSwitch(words[1])) {
    sub_type = GetFieldHyperLinkType(words[2]);
  }
}

HyperlinkFieldCode::HyperlinkFieldCode(const HyperlinkKind& kind, const HyperlinkWords& code,
                                       std::u16string_view result)
    : FieldCode(result), kind_(&kind), switches_(kind.switches), code_length_(code.code_length) {
  const Words words = code.words;
  valid_ = ResolveHeader(words) && switches_.Decode(words.subspan(kHeaderSize)) &&
           switches_.ResolveSwitches();
}

HyperlinkFieldCode::HyperlinkFieldCode(const HyperlinkKind& kind, std::u16string_view link,
                                       bool valid)
    : FieldCode(u""), kind_(&kind), link_(link), switches_(kind.switches), valid_(valid) {}

bool HyperlinkFieldCode::ResolveHeader(Words words) {
  if (words.size() > 1) link_ = words[1];
  return words.size() >= kHeaderSize && words[0] == GetTypeU16String(Type()) &&
         words[2] == GetTypeU16String(SubType());
}

std::string HyperlinkFieldCode::Code() const {
  Builder code;
  code.Append(GetTypeU16String(Type()))
      .Append(lexconv::ToU16String(Link()))
      .Append(GetTypeU16String(SubType()));
  switches_.Write(code);
  FillStringLength(code);
  return code.U8String();
}

void HyperlinkFieldCode::FillStringLength(Builder& code) const {
  code.FillLengthTo(code_length_ > 0 ? code_length_ : code.size() + 1);
}

std::string HyperlinkFieldCode::Result() const {
  if (!valid_ && !result_text().empty()) return FieldCode::Result();
  std::string text = Text();
  return text.empty() ? Link() : text;
}

std::string HyperlinkFieldCode::ResultUnlessLink() const {
  return result_text() == link_ ? std::string() : FieldCode::Result();
}

std::string HyperlinkFieldCode::Link() const { return lexconv::ToU8String(link_); }

std::string HyperlinkFieldCode::Switch() const {
  Builder text;
  switches_.Write(text);
  return text.U8String();
}

FieldLayoutType HyperlinkFieldCode::LayoutType() const {
  const auto keyword = switches_.Find(kSwitchNameLayoutType);
  return keyword ? GetLayoutType(*keyword) : kind_->default_layout;
}

void HyperlinkFieldCode::SetArgument(std::u16string_view name, std::string_view argument) {
  switches_.Set(name, lexconv::ToU16String(argument));
}

std::u16string HyperlinkFieldCode::ConfusedFullText() const {
  Builder code = BeginConfusedText();
  code.Append(GetTypeU16String(SubType()));
  return FinishConfusedText(code, /*with_separate=*/true);
}

Builder HyperlinkFieldCode::BeginConfusedText() const {
  Builder code;
  code.Append(GetTypeU16String(Type())).Append(kind_->mask_link(link_));
  return code;
}

std::u16string HyperlinkFieldCode::FinishConfusedText(Builder& code, bool with_separate) const {
  switches_.WriteMasked(code);
  FillStringLength(code);
  return MakeFieldCode(code.U16String(), kind_->mask_result(result_text()), with_separate);
}

}  // namespace brevane::docs::core::doc::field
