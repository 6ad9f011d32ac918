// The handlers of elements that hold a story of their own: notes, comments, headers, footers and
// text boxes. Each works in a root scope of its own, whose text begins with a sub-story begin mark
// and ends with an end mark; after each mark the story's properties are submitted under
// "substory", with is_begin saying which mark they belong to.
#pragma once

#include <memory>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

template <typename StoryPr>
class WordSubStoryHandler : public WordBaseHandler {
 public:
  explicit WordSubStoryHandler(const HandlerArgs& args)
      : WordBaseHandler(args, ImportFeature::kBasic, /*own_root_scope=*/true) {}

 protected:
  // The story's properties, from the element's attributes.
  virtual StoryPr GenerateSubStoryPr(const PartContextPtr& context) = 0;
  // What the story's content says of its properties, given to the end mark alone.
  virtual void CompleteSubStoryPr(const PartContextPtr& context, StoryPr& properties) {}

  void AfterEnterRootScope(const PartContextPtr& context) override {
    properties_ = GenerateSubStoryPr(context);
    SubmitSubStoryPlaceHolder(core::PlaceHolder::kSubStoryBegin);
  }
  void BeforeLeaveRootScope(const PartContextPtr& context) override {
    CompleteSubStoryPr(context, properties_);
    SubmitSubStoryPlaceHolder(core::PlaceHolder::kSubStoryEnd);
  }

 private:
  void SubmitSubStoryPlaceHolder(core::PlaceHolder::PlaceHolderType mark) {
    committer().EnterScope(name());
    WriteMark(mark);
    committer().LeaveScope();
    properties_.mutable_is_begin()->set_value(mark == core::PlaceHolder::kSubStoryBegin);
    SubmitAs("substory", std::make_unique<StoryPr>(properties_));
  }

  StoryPr properties_;
};

// w:footnote and w:endnote: the id is the package-wide id of the note's definition, and a type
// that names nothing is a normal note.
template <typename StoryPr>
class CTFtnEdnHandler final : public WordSubStoryHandler<StoryPr> {
 public:
  using WordSubStoryHandler<StoryPr>::WordSubStoryHandler;

 protected:
  StoryPr GenerateSubStoryPr(const PartContextPtr& context) override;
};

using FootnoteHandler = CTFtnEdnHandler<model::CTFtnStoryPr>;
using EndnoteHandler = CTFtnEdnHandler<model::CTEdnStoryPr>;

// w:hdr and w:ftr: a header or footer part holds one story, whose id is the part's.
template <typename StoryPr>
class CTHdrFtrHandler final : public WordSubStoryHandler<StoryPr> {
 public:
  using WordSubStoryHandler<StoryPr>::WordSubStoryHandler;

 protected:
  StoryPr GenerateSubStoryPr(const PartContextPtr& context) override {
    StoryPr properties;
    if (context) properties.mutable_id()->set_value(context->PartGlobalID());
    return properties;
  }
};

using HeaderHandler = CTHdrFtrHandler<model::CTHdrStoryPr>;
using FooterHandler = CTHdrFtrHandler<model::CTFtrStoryPr>;

// w:txbxContent: the story of a text box, whose id is that of the shape or drawing around it, so
// that both meet.
class CTTxbxContentHandler final : public WordSubStoryHandler<model::CTTextBoxStoryPr> {
 public:
  using WordSubStoryHandler::WordSubStoryHandler;

 protected:
  model::CTTextBoxStoryPr GenerateSubStoryPr(const PartContextPtr& context) override;
};

// w:comment: its id is the package-wide id of its definition, which its references meet. Its
// end mark says the thread it belongs to and whether it is done (comment_threads.h).
class CTCommentHandler final : public WordSubStoryHandler<model::CTCommentStoryPr> {
 public:
  using WordSubStoryHandler::WordSubStoryHandler;

 protected:
  model::CTCommentStoryPr GenerateSubStoryPr(const PartContextPtr& context) override;
  void CompleteSubStoryPr(const PartContextPtr& context,
                          model::CTCommentStoryPr& properties) override;
};

// w:footnoteReference, w:endnoteReference and w:commentReference: a reference mark `kMark` with
// the id of the note or comment that it refers to, whichever of the two parts comes first.
template <typename Reference, core::PlaceHolder::PlaceHolderType kMark>
class ReferenceMarkHandler final : public WordBaseHandler {
 public:
  explicit ReferenceMarkHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override { WriteMark(kMark); }
  void Submit() override { SubmitAs(name(), std::move(reference_)); }

 private:
  std::unique_ptr<Reference> reference_ = std::make_unique<Reference>();
};

using CTFtnEdnRefHandler =
    ReferenceMarkHandler<model::CTFtnEdnRef, core::PlaceHolder::kFootnoteEndnoteReference>;
using CTCommentRefHandler =
    ReferenceMarkHandler<model::CTMarkup, core::PlaceHolder::kCommentReference>;

template <>
ErrorRef CTFtnEdnRefHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                            const StartEvent& event);
template <>
ErrorRef CTCommentRefHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                             const StartEvent& event);

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
