// The field and hyperlink queries.
#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <string_view>

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/data/doc_data_impl.h"

namespace brevane::docs::core {
namespace {

constexpr std::u16string_view kHyperLinkKeyword = u"HYPERLINK ";
constexpr std::u16string_view kMentionPrefix = u"MENTION_";
constexpr std::u16string_view kFieldAnchorIdSwitch = u"\\zuaci ";

struct KindKeyword {
  std::u16string_view keyword;
  HyperLinkKind kind;
};

// The keywords that name a link's kind after its target.
constexpr std::u16string_view kAddonIframeKeyword = u" addonIframe ";
// The blanks on both sides keep a word inside a URL from counting as a kind. The link is trimmed
// before the search, so "u audio" with nothing after it does not match and stays whole as the URL.
constexpr std::u16string_view kAudioKeyword = u" audio ";
constexpr std::u16string_view kLocationKeyword = u" location ";
constexpr std::u16string_view kDocLinkKeyword = u" docLink ";
constexpr std::u16string_view kNormalKeyword = u" normalLink";  // letters may follow
constexpr std::u16string_view kAddonLinkKeyword = u" addonLink ";

// Searched in this order; the first that occurs in a link decides its kind.
constexpr KindKeyword kKeywordTypeList[] = {
    {kAddonIframeKeyword, HyperLinkKind::kAddonIframe},
    {kAudioKeyword, HyperLinkKind::kAudio},
    {kLocationKeyword, HyperLinkKind::kLocation},
    {kDocLinkKeyword, HyperLinkKind::kDocLink},
    {kNormalKeyword, HyperLinkKind::kNormalLink},
    {kAddonLinkKeyword, HyperLinkKind::kNormalLink},
};

struct DisplayName {
  std::u16string_view name;
  HyperlinkDisplayType type;
};

constexpr DisplayName kDisplayTypes[] = {
    {u"text", HyperlinkDisplayType::kText},     {u"inline", HyperlinkDisplayType::kInline},
    {u"card", HyperlinkDisplayType::kCard},     {u"preview", HyperlinkDisplayType::kPreview},
    {u"iframe", HyperlinkDisplayType::kIframe}, {u"tessel", HyperlinkDisplayType::kTessel},
};

bool IsQuoteOrSpace(char16_t unit) { return unit == u'"' || std::iswspace(unit) != 0; }

std::u16string_view TrimQuotesAndSpaces(std::u16string_view text) {
  while (!text.empty() && IsQuoteOrSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsQuoteOrSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The pointer reaches into link.params and is good only while that map keeps the entry. Null means
// the switch is missing, which is_inline has to tell from a switch with an empty value.
const std::u16string* FindParam(const HyperLinkResult& link, std::u16string_view name) {
  const auto found = link.params.find(std::u16string(name));
  return found == link.params.end() ? nullptr : &found->second;
}

HyperlinkDisplayType GetHyperlinkDisplayType(const std::u16string* value) {
  if (!value) return HyperlinkDisplayType::kNone;
  for (const DisplayName& display : kDisplayTypes) {
    if (display.name == *value) return display.type;
  }
  return HyperlinkDisplayType::kNone;
}

// White space as a regular expression's \s reads it in a byte string.
bool IsRegexSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// The id of "\zuaci <id> " in the field's text: the first such switch whose id, a run of
// characters other than white space, is followed by a blank. Empty for none, and for a text that
// is not well-formed.
std::u16string FieldAnchorId(const doc::Document& document, Int64Range field) {
  // Takes the text of the whole field, result and nested fields included, so an outer field also
  // answers for a switch inside a nested one.
  const std::u16string text = document.SubText(field.start, field.length());
  if (!lexconv::UtfConv<char>(std::u16string_view(text))) return {};
  for (size_t at = text.find(kFieldAnchorIdSwitch); at != std::u16string::npos;
       at = text.find(kFieldAnchorIdSwitch, at + 1)) {
    const size_t begin = at + kFieldAnchorIdSwitch.size();
    size_t end = begin;
    while (end < text.size() && !IsRegexSpace(text[end])) ++end;
    // In "\zuaci a2" followed by a tab the run ends at the tab, not at a blank, so the search goes
    // on one unit further. An empty run, from two blanks after the switch, is passed over too.
    if (end > begin && end < text.size() && text[end] == u' ') {
      return text.substr(begin, end - begin);
    }
  }
  return {};
}

}  // namespace

Int64Range DocDataImpl::FindFieldRange(int64_t pos) const { return document_->FindFieldRange(pos); }

Int64Range DocDataImpl::FindTableRange(int64_t pos) const { return document_->FindTableRange(pos); }

bool IndexIsInFieldCodeRange(const FieldResult& field, int64_t pos) {
  return std::any_of(field.code_ranges.begin(), field.code_ranges.end(),
                     [pos](const DocRange& code) { return code.GetDataRange().Contains(pos); });
}

// Walks the nodes between the field's two marks, sorts them into code and result pieces, then
// takes the kind from the code. A node that cannot be resolved ends the walk with range and
// begin_node set but valid still false, so callers must test valid first.
FieldResult DocDataImpl::CheckAndGetField(int64_t pos) const {
  FieldResult field;
  const Int64Range range = document_->FindFieldRange(pos);
  if (!range.IsValid() || range.end > document_->length()) return field;
  field.range = range;
  field.begin_node = GetDocNode(range.start);
  bool separated = false;
  for (int64_t at = range.start + 1; at < range.end - 1;) {
    const char16_t unit = document_->CharAt(at);
    // The node of such a mark is its whole sub-story, so following it would carry the walk past
    // the story's text. Stepping over the mark alone keeps that text in the pieces.
    if (unit == PlaceHolder::kSubStoryBegin || unit == PlaceHolder::kSubStoryEnd) {
      ++at;
      continue;
    }
    const NodeRef node = GetDocNode(at);
    if (!node) return field;
    const Int64Range span = node->GetDataRange();
    // Once the first separator is met, the pieces that follow are results; a later separator is
    // collected but does not switch back.
    if (IsRunField(node, RunNode::RunType::kFieldSeparator)) {
      field.separator_nodes.push_back(node);
      separated = true;
    } else {
      // A node may begin before `at`, as a paragraph does when it is found at its closing break.
      // For a paragraph [10,30) reached at 29 the piece runs from offset 19 to 20, the break
      // alone, so text already collected is not taken twice.
      const DocRange piece{{node, at - span.start},
                           {node, std::min(span.length(), range.end - span.start)}};
      (separated ? field.result_ranges : field.code_ranges).push_back(piece);
    }
    at = span.end;
  }
  field.end_node = GetDocNode(range.end - 1);
  for (const DocRange& code : field.code_ranges) {
    const std::u16string text = code.anchor.node->GetText();
    if (text.starts_with(kMentionPrefix)) {
      field.kind = HyperLinkKind::kMention;
      break;
    }
    if (text.find(kHyperLinkKeyword) == std::u16string::npos) continue;
    const std::u16string result =
        field.result_ranges.empty() ? u"" : field.result_ranges.front().anchor.node->GetText();
    const HyperLinkResult link = ResolveHyperLink(text, result);
    if (link.valid) {
      field.kind = link.kind;
      break;
    }
  }
  field.valid = true;
  return field;
}

// Reads name, blank, value, blank in turn. In "\zult card \zufe 7" the first name ends at blank 5
// and its value at blank 10, the next name starts at 11, and the last value runs to the end of the
// text. A repeated name keeps its last value.
std::unordered_map<std::u16string, std::u16string> ResolveHyperLinkParams(
    std::u16string_view text) {
  std::unordered_map<std::u16string, std::u16string> params;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t blank = text.find(u' ', pos);
    if (blank == std::u16string_view::npos || blank + 1 == text.size()) break;
    std::u16string name(text.substr(pos, blank - pos));
    // Two blanks in a row stand for an empty value and both are consumed. A further word is then
    // read as a name: "\zult  card \zufe 7" pairs card with \zufe and drops the 7.
    if (text[blank + 1] == u' ') {
      params[std::move(name)].clear();
      pos = blank + 2;
      continue;
    }
    const size_t next = text.find(u' ', blank + 1);
    if (next == std::u16string_view::npos) {
      params[std::move(name)] = text.substr(blank + 1);
      break;
    }
    params[std::move(name)] = text.substr(blank + 1, next - blank - 1);
    pos = next + 1;
  }
  return params;
}

HyperLinkResult ResolveHyperLink(std::u16string_view code, std::u16string_view result) {
  HyperLinkResult link;
  if (code.size() < kHyperLinkKeyword.size()) return link;
  // Word writes the keyword after a blank; the suite writes it first.
  const size_t keyword = code.find(kHyperLinkKeyword);
  code.remove_prefix(keyword == std::u16string_view::npos ? kHyperLinkKeyword.size()
                                                          : keyword + kHyperLinkKeyword.size());
  std::u16string target(TrimQuotesAndSpaces(code));
  // Quotes inside go as well, so "u" \l "x" becomes u \l x, and neither the URL nor a switch value
  // carries one.
  std::erase(target, u'"');
  link.valid = true;
  link.url = target;
  link.text = result;
  // The order of the table wins over the position in the text: "u audio x addonIframe y" is an
  // add-on iframe with the URL "u audio x".
  for (const KindKeyword& kind : kKeywordTypeList) {
    const size_t at = target.find(kind.keyword);
    if (at == std::u16string::npos) continue;
    const std::u16string_view whole(target);
    link.url = TrimQuotesAndSpaces(whole.substr(0, at));
    link.kind = kind.kind;
    link.params =
        ResolveHyperLinkParams(TrimQuotesAndSpaces(whole.substr(at + kind.keyword.size())));
    break;
  }
  const std::u16string* display = FindParam(link, u"\\zult");
  // An explicit \zult decides alone, so a docLink with "card" is not inline. Without the switch,
  // docLink is the one kind that is inline.
  link.is_inline = display ? *display == u"inline" : link.kind == HyperLinkKind::kDocLink;
  if (const std::u16string* layout = FindParam(link, u"\\zuly")) {
    link.layout = *layout == u"text" ? 1 : *layout == u"container" ? 2 : 0;
  }
  link.display_type = GetHyperlinkDisplayType(display);
  if (const std::u16string* ext = FindParam(link, u"\\zufe")) {
    if (const auto number = lexconv::FromBasicString<int32_t>(std::u16string_view(*ext));
        number.ok()) {
      link.file_ext = *number;
    }
  }
  if (const std::u16string* embed = FindParam(link, u"\\zueu"); embed && !embed->empty()) {
    link.embed_url = *embed;
  }
  return link;
}

// Decodes the first code piece that holds the keyword, so the target and its switches must lie in
// that one piece; the shown text is joined from the whole result.
HyperLinkResult DocDataImpl::CheckAndGetHyperLink(const FieldResult& field) const {
  if (!field.valid) return {};
  for (const DocRange& code : field.code_ranges) {
    const std::u16string text = code.GetText();
    if (text.find(kHyperLinkKeyword) == std::u16string::npos) continue;
    std::u16string result;
    for (const DocRange& piece : field.result_ranges) result += piece.GetText();
    return ResolveHyperLink(text, result);
  }
  return {};
}

HyperLinkResult DocDataImpl::CheckAndGetHyperLink(const DocAnchor& anchor) const {
  return CheckAndGetHyperLink(CheckAndGetField(anchor.DataIndex()));
}

HyperLinkResult DocDataImpl::CheckAndGetHyperLink(const DocRange& range) const {
  const DocRange forward = range.Forward();
  const Int64Range field = document_->FindFieldRange(forward.anchor.DataIndex());
  // Both ends are exclusive, so a focus equal to field.end still lies in the field and one unit
  // more is refused.
  if (!field.IsValid() || field.end < forward.focus.DataIndex()) return {};
  return CheckAndGetHyperLink(forward.anchor);
}

Int64Range DocDataImpl::FindOuterField(const std::function<bool(Int64Range)>& matches) const {
  const auto& fields = document_->fields();
  for (auto entry = fields.begin(); entry;) {
    // Entries sit one past the unit they describe, hence the -1.
    const Int64Range field = document_->FindFieldRange(entry.position() - 1);
    if (!field.IsValid()) {
      ++entry;
      continue;
    }
    if (matches(field)) return field;
    // Past the field and the fields nested in it.
    entry = fields.FindUpper(field.end);
  }
  return kInvalidInt64Range;
}

// FieldAnchorId answers with an empty string for a field that has no id. An empty wanted id would
// therefore match the first such field, which is why an empty id and one that converts to nothing
// are turned away first.
Int64Range DocDataImpl::FindFieldRangeWithAnchorId(const std::string& id) const {
  if (id.empty()) return kInvalidInt64Range;
  const std::u16string wanted = lexconv::ToU16String(id);
  if (wanted.empty()) return kInvalidInt64Range;  // Not UTF-8: no field carries it.
  return FindOuterField(
      [&](Int64Range field) { return FieldAnchorId(*document_, field) == wanted; });
}

}  // namespace brevane::docs::core
