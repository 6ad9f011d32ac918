// The queries of paragraphs, character properties, stories and blocks.
#include <memory>
#include <string>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "collab/core/doc/data/codeblock.h"
#include "collab/core/doc/data/doc_data_impl.h"

namespace brevane::docs::core {
namespace {

// Lists the units of the ASCII regex class \w, so a letter such as 'é' ends the word run.
bool IsRegexWordUnit(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         (unit >= u'0' && unit <= u'9') || unit == u'_';
}

// Whether `text` holds "MENTION_", a run of word characters, a blank, `id` and a blank.
bool HoldsMention(std::u16string_view text, std::u16string_view id) {
  constexpr std::u16string_view kPrefix = u"MENTION_";
  // Each occurrence of the prefix is tried in turn, because one that names another id may stand
  // before the wanted one.
  for (size_t at = text.find(kPrefix); at != std::u16string_view::npos;
       at = text.find(kPrefix, at + 1)) {
    size_t end = at + kPrefix.size();
    const size_t word = end;
    while (end < text.size() && IsRegexWordUnit(text[end])) ++end;
    if (end == word) continue;
    const std::u16string_view rest = text.substr(end);
    // The size test must come first, so that the closing blank can be read at id.size() + 1. For
    // id "42" the rest " 42 x" matches; for id "4" the unit after the id is '2', so an id never
    // matches as the start of a longer one.
    if (rest.size() > id.size() + 1 && rest[0] == u' ' && rest.substr(1, id.size()) == id &&
        rest[id.size() + 1] == u' ') {
      return true;
    }
  }
  return false;
}

const std::string& DrawingId(const model::CTNonVisualDrawingProps& properties) {
  return properties.id().value();
}

}  // namespace

NodeRef DocDataImpl::root_node() const { return std::make_shared<DocumentNode>(document_); }

int64_t DocDataImpl::local_revision() const { return document_->local_revision(); }

// The document is a parameter because the callers differ: an anchor brings its own document, while
// a bare data index is looked up in document_. Null means that no paragraph covers `pos`.
std::shared_ptr<ParagraphNode> GetParagraphNodeInDocument(const DocumentRef& document,
                                                          int64_t pos) {
  if (!document || pos < 0 || pos >= document->length()) return nullptr;
  // The list is keyed by the exclusive end of each entry, so the first key above `pos` closes the
  // entry that covers it. With paragraphs [0,3) and [3,6), position 2 gives key 3 and position 3
  // gives key 6.
  const auto entry = document->paragraphs().FindUpper(pos);
  if (!entry) return nullptr;
  // The node at a paragraph's last character, its mark, is the paragraph itself; asking at `pos`
  // could give a text node instead.
  const NodeRef node = DocDataImpl(document).GetDocNode(entry.position() - 1);
  // The entry may stand for a structure mark such as a section break, so type and span are checked
  // before the cast.
  if (!node || node->GetType() != DocNodeType::kParagraph || !node->GetDataRange().Contains(pos)) {
    return nullptr;
  }
  return std::static_pointer_cast<ParagraphNode>(node);
}

std::shared_ptr<ParagraphNode> DocDataImpl::GetParagraphNodeByDataIndex(int64_t pos) const {
  return GetParagraphNodeInDocument(document_, pos);
}

std::shared_ptr<ParagraphNode> DocDataImpl::GetParagraphNodeByDocAnchor(
    const DocAnchor& anchor) const {
  if (anchor.IsInvalid()) return nullptr;
  return GetParagraphNodeInDocument(anchor.node->document(), anchor.DataIndex());
}

std::shared_ptr<ParagraphNode> DocDataImpl::GetLastParagraphInMainStory() const {
  const auto story = FindMainStoryNode({0, 0});
  if (!story) return nullptr;
  const int64_t end = story->GetDataRange().end;
  const auto& paragraphs = document_->paragraphs();
  // Walks back from the first entry at or past the story's end. Place-holders and keys not below
  // `end` are passed over, so the structure marks closing the story do not hide the last real
  // paragraph.
  for (auto entry = paragraphs.FindUpper(end - 1); entry; --entry) {
    const int64_t key = entry.position();
    if (paragraphs.IsPlaceholder(entry.value()) || key >= end) continue;
    const NodeRef node = GetDocNode(key - 1);
    if (node && node->GetType() == DocNodeType::kParagraph) {
      return std::static_pointer_cast<ParagraphNode>(node);
    }
    if (key < 2) return nullptr;
  }
  return nullptr;
}

// Null means that no node lies at `pos`; a position outside every paragraph gives empty properties
// instead, so callers must tell the two apart.
std::shared_ptr<model::CTRPrWml> DocDataImpl::GetCharacterPropertyAtIndex(int64_t pos) const {
  NodeRef node = GetDocNode(pos);
  if (!node) return nullptr;
  // A paragraph of length 1 is just its mark, with no neighbouring character to take formatting
  // from.
  if (node->GetType() == DocNodeType::kParagraph && node->GetDataLength() == 1) {
    return static_cast<const ParagraphNode&>(*node).GetInheritedCharacterProperty();
  }
  while (node && node->GetType() != DocNodeType::kParagraph &&
         node->GetType() != DocNodeType::kDocument) {
    node = node->GetParent();
  }
  if (!node || node->GetType() == DocNodeType::kDocument) {
    kDocNodeLogger.E("index is not in paragraph. maybe wrong index {}", pos);
    return std::make_shared<model::CTRPrWml>();
  }
  // At a paragraph's start the caret takes the formatting of the character after it; elsewhere,
  // of the character before it.
  const int64_t start = node->GetDataRange().start;
  // The run list is asked for a character, not a caret: in a paragraph [0,5), position 0 reads
  // character 0, and position 4, the mark, reads character 3.
  const int64_t at = pos <= 0 ? 0 : pos == start ? pos : pos - 1;
  return RunNode(document_, document_->runs().Range(at))
      .GetProperty(PropertyInheritanceToggle::kInheritanceOn);
}

std::u16string DocDataImpl::GetTextInRange(Int64Range range) const {
  if (!range.IsValid() || range.end > document_->length()) return {};
  return document_->SubText(range.start, range.length());
}

std::u16string DocDataImpl::GetTextInRange(DocRange range) const {
  if (range.IsInvalid()) return {};
  return GetTextInRange(range.GetDataRange());
}

int64_t DocDataImpl::FindFirstPlaceholderInRange(const Int64Range& range,
                                                 PlaceHolder::PlaceHolderType type) const {
  for (int64_t at = range.start; at < range.end; ++at) {
    if (PlaceholderTypeAt(at) == type) return at;
  }
  return -1;
}

int64_t DocDataImpl::FindLastPlaceholderInRange(const Int64Range& range,
                                                PlaceHolder::PlaceHolderType type) const {
  for (int64_t at = range.end - 1; at >= range.start; --at) {
    if (PlaceholderTypeAt(at) == type) return at;
  }
  return -1;
}

// The story must hold the whole range, so a range crossing from one story into the next gives
// null.
NodeRef DocDataImpl::FindStoryNode(const Int64Range& range) const {
  if (!range.IsValid()) return nullptr;
  for (const NodeRef& story : DocumentNode(document_).GetChildren()) {
    if (!story) continue;
    const Int64Range span = story->GetDataRange();
    if (span.IsValid() && span.Contains(range)) return story;
  }
  return nullptr;
}

std::shared_ptr<MainStoryNode> DocDataImpl::FindMainStoryNode(const Int64Range& range) const {
  // Stories are keyed by their exclusive end and the main story comes first, so this key is its
  // length.
  const auto entry = document_->stories().FindUpper(0);
  if (!entry || !range.IsValid()) return nullptr;
  const int64_t end = entry.position();
  if (end < 0 || range.end > end) return nullptr;
  return std::make_shared<MainStoryNode>(document_, Int64Range{0, end});
}

std::vector<Int64Range> DocDataImpl::FindSubStoryBreaks() const {
  std::vector<Int64Range> breaks;
  for (const auto& [key, story] : document_->stories()) {
    if (story.story_type() != model::STStoryType_mainDocument) breaks.push_back({key - 1, key});
  }
  return breaks;
}

const model::CTTextBoxStoryPr* DocDataImpl::TextBoxStoryProperty(const DocRange& range) const {
  const NodeRef story = FindStoryNode(range.GetDataRange());
  if (!story || story->GetType() != DocNodeType::kTextBox) return nullptr;
  // The key is the end of the text box node, not that of its story entry, which lies one character
  // further on. The caller does not own the result and must not keep it across changes to the
  // document.
  return document_->textbox_contents().Find(story->GetDataRange().end);
}

bool DocDataImpl::IsInTextBox(const DocRange& range) const {
  const NodeRef story = FindStoryNode(range.GetDataRange());
  return story && story->GetType() == DocNodeType::kTextBox;
}

bool DocDataImpl::IsInCodeBlock(const DocRange& range) const {
  const model::CTTextBoxStoryPr* story = TextBoxStoryProperty(range);
  // A language without the flag still marks a code block.
  return story && (story->is_code_block().value() || story->has_language());
}

bool DocDataImpl::IsInLightBlock(const DocRange& range) const {
  const model::CTTextBoxStoryPr* story = TextBoxStoryProperty(range);
  return story && story->is_light_block().value();
}

std::shared_ptr<model::CTRPrWml> DocDataImpl::GetCodeBlockLineProperty(ColorType color) const {
  return QueryCodeBlockLineProperty(color);
}

DocRange DocDataImpl::FindMentionRange(const std::string& id) const {
  if (id.empty()) return DocRange::InvalidDocRange();
  const std::u16string wanted = lexconv::ToU16String(id);
  if (wanted.empty()) return DocRange::InvalidDocRange();  // Not UTF-8: no field names it.
  // A field whose text does not convert to UTF-8 is passed over before the search for the mention.
  const Int64Range found = FindOuterField([&](Int64Range field) {
    const std::u16string text = document_->SubText(field.start, field.length());
    return lexconv::UtfConv<char>(std::u16string_view(text)) && HoldsMention(text, wanted);
  });
  return found.IsValid() ? GetDocRange(found) : DocRange::InvalidDocRange();
}

Int64Range DocDataImpl::FindDrawingRange(const std::string& id) const {
  // The list is walked in key order and the first match wins, so a duplicated id gives the drawing
  // nearest the start.
  for (const auto& [key, drawing] : document_->drawings()) {
    if (drawing.has_inline_keyword() && DrawingId(drawing.inline_keyword().doc_pr()) == id) {
      return {key - 1, key};
    }
    if (drawing.has_anchor() && DrawingId(drawing.anchor().doc_pr()) == id) return {key - 1, key};
  }
  return kInvalidInt64Range;
}

Int64Range DocDataImpl::FindSdtRange(int64_t pos) const { return document_->FindSdtRange(pos); }

}  // namespace brevane::docs::core
