// The handlers of elements that hold a story of their own: notes, comments, headers, footers and
// text boxes. Each works in a root scope of its own, whose text begins with a sub-story begin mark
// and ends with an end mark; after each mark the story's properties are submitted under
// "substory", with is_begin saying which mark they belong to.
#pragma once

#include <memory>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/doc/element/base/word_base_handler.h"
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

  void AfterEnterRootScope(const PartContextPtr& context) override {
    properties_ = GenerateSubStoryPr(context);
    SubmitSubStoryPlaceHolder(core::PlaceHolder::kSubStoryBegin);
  }
  void BeforeLeaveRootScope(const PartContextPtr&) override {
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

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
