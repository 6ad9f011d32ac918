// The DocData over one document. Made by DocDataWith; the queries call one another through the
// virtual interface, so a derived class that overrides one changes the others that use it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/doc/data/doc_data.h"

namespace brevane::docs::core {

class DocDataImpl : public DocData {
 public:
  explicit DocDataImpl(DocumentRef document) : document_(std::move(document)) {}

  DocumentRef document() const override { return document_; }
  NodeRef root_node() const override;
  int64_t local_revision() const override;
  int64_t length() const override;

  char16_t ValueAt(int64_t pos) const override;
  PlaceHolder::PlaceHolderType PlaceholderTypeAt(int64_t pos) const override;
  std::u16string StringOf(Int64Range range) const override;
  NodeRef GetDocNode(int64_t pos) const override;
  NodeRef GetDocNode(Int64Range range) const override;
  NodeRef GetSubStoryNode(const std::string& id) const override;
  NodeRef GetSubStoryNodeByDocAnchor(const DocAnchor& anchor) const override;
  NodeList GetDocNodesInRange(Int64Range range) const override;
  NodeList GetDocNodesInRangeIf(Int64Range range, const DocNodePredicate& accept) const override;

  DocAnchor GetDocAnchor(int64_t pos) const override;
  DocAnchor GetPrevDocAnchor(const DocAnchor& anchor) const override;
  DocAnchor GetNextDocAnchor(const DocAnchor& anchor) const override;
  DocAnchor GetVisibleDocAnchor(const DocAnchor& anchor, bool forward) const override;
  DocAnchor GetFloorDocAnchor(int64_t pos) const override;
  DocRange GetDocRange(Int64Range range) const override;
  bool IsInTempRange(int64_t pos) const override;

  FieldResult CheckAndGetField(int64_t pos) const override;
  Int64Range FindFieldRange(int64_t pos) const override;
  Int64Range FindTableRange(int64_t pos) const override;
  HyperLinkResult CheckAndGetHyperLink(const DocAnchor& anchor) const override;
  HyperLinkResult CheckAndGetHyperLink(const DocRange& range) const override;
  HyperLinkResult CheckAndGetHyperLink(const FieldResult& field) const override;
  Int64Range FindFieldRangeWithAnchorId(const std::string& id) const override;

  NodeList GetNumberingParagraphs(Int64Range range, int64_t limit) const override;
  std::vector<std::shared_ptr<CommentNode>> GetCommentNodes() const override;
  std::vector<DocTextComment> GetTextComments() const override;
  NodeList GetCompleteDocNodesCoveredByDocRanges(
      const std::vector<DocRange>& ranges) const override;
  RunNodeList GetRunNodesCoveredByDocRange(const DocRange& range) const override;
  RunNodeList GetRunNodesCoveredByDataRange(Int64Range range) const override;
  ParagraphNodeList GetParagraphNodesCoveredByDocRange(const DocRange& range) const override;
  ParagraphNodeList GetParagraphNodesCoveredByDataRange(Int64Range range) const override;

  std::shared_ptr<ParagraphNode> GetParagraphNodeByDocAnchor(
      const DocAnchor& anchor) const override;
  std::shared_ptr<ParagraphNode> GetParagraphNodeByDataIndex(int64_t pos) const override;
  std::shared_ptr<ParagraphNode> GetLastParagraphInMainStory() const override;
  std::shared_ptr<model::CTRPrWml> GetCharacterPropertyAtIndex(int64_t pos) const override;
  std::u16string GetTextInRange(DocRange range) const override;
  std::u16string GetTextInRange(Int64Range range) const override;
  int64_t FindFirstPlaceholderInRange(const Int64Range& range,
                                      PlaceHolder::PlaceHolderType type) const override;
  int64_t FindLastPlaceholderInRange(const Int64Range& range,
                                     PlaceHolder::PlaceHolderType type) const override;
  NodeRef FindStoryNode(const Int64Range& range) const override;
  std::shared_ptr<MainStoryNode> FindMainStoryNode(const Int64Range& range) const override;
  std::shared_ptr<model::CTRPrWml> GetCodeBlockLineProperty(ColorType color) const override;
  DocRange FindMentionRange(const std::string& id) const override;
  bool IsInCodeBlock(const DocRange& range) const override;
  bool IsInLightBlock(const DocRange& range) const override;
  bool IsInTextBox(const DocRange& range) const override;
  Int64Range FindSdtRange(int64_t pos) const override;
  std::vector<Int64Range> FindSubStoryBreaks() const override;
  Int64Range FindDrawingRange(const std::string& id) const override;

  // The words of [start, end), counted segment by segment between place-holder runs: field code is
  // left out and each non-empty numbered paragraph adds one word for its label. Text after the
  // last place-holder run that ends before `end` is not counted. 0 unless 0 <= start <= end.
  int64_t CountWord(int64_t start, int64_t end) const;

  DocTextComment ResolveTextComment(const std::shared_ptr<CommentNode>& node) const;

 private:
  // The first field in text order whose range `matches` accepts, each field tested before those
  // nested in it, which are passed over; kInvalidInt64Range for none.
  Int64Range FindOuterField(const std::function<bool(Int64Range)>& matches) const;
  // The text-box story's properties stored with the end mark of the story that holds the range;
  // null outside a text box.
  const model::CTTextBoxStoryPr* TextBoxStoryProperty(const DocRange& range) const;

  DocumentRef document_;
};

}  // namespace brevane::docs::core
