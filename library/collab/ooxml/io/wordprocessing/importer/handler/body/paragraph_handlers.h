// The handlers of the body, of paragraphs and runs and of what stands inside a run for one
// character. Each writes its characters into the innermost scope and submits its message to the
// enclosing one.
#pragma once

#include <memory>
#include <string_view>

#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc {

// Divides the body into sections: every section is a scope "sectScope" that ends with a section
// mark, and its properties are submitted under "sectScope" into the scope around it. The body's own
// w:sectPr, or the built-in default, goes to the last section.
class BodySectprManager final : public Extra, public committer::Observable {
 public:
  explicit BodySectprManager(DocumentCommitter& committer) : committer_(committer) {}

  bool empty() const override { return false; }

  // Hears the section scope that has just been entered, for the body's own w:sectPr.
  void ObserveNewSection() { committer_.Subscribe(*this); }
  void Receive(std::string_view name, MessagePtr message) override;
  // Closes the last section.
  void Finish();

 private:
  DocumentCommitter& committer_;
  std::unique_ptr<model::CTSectPr> body_section_;
};

namespace element::handler {

class CTBodyHandler final : public WordBaseHandler {
 public:
  explicit CTBodyHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override { sections_->Finish(); }

 private:
  std::shared_ptr<BodySectprManager> sections_;
};

// Ends its text with a paragraph mark and submits its properties under "p". Section properties
// among them end the section that the paragraph closes.
class PHandler final : public WordBaseHandler {
 public:
  explicit PHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

  void Receive(std::string_view name, MessagePtr message) override;

  // An equation (m:oMath) that opened the paragraph's text has ended at `end`. Where the
  // paragraph's text ends there too, the equation fills it, which the export writes as a math
  // paragraph: the paragraph is one, as an m:oMathPara would make it.
  void OpeningEquationEnds(int64_t end) { opening_equation_end_ = end; }

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
  void Submit() override;

 private:
  void EndSection();

  int64_t opening_equation_end_ = -1;

  PartContextPtr context_;
  // While a comment is read, its w14:paraId (ExtraType::kCommentParagraphId).
  std::optional<std::string> comment_paragraph_id_;
  std::unique_ptr<model::CTP> paragraph_ = std::make_unique<model::CTP>();
  std::unique_ptr<model::CTSectPr> section_;
  std::unique_ptr<model::CTOMathParaPr> math_paragraph_;
  bool is_math_paragraph_ = false;
};

// Submits the run's properties under "r", after all that the run wrote.
class RHandler final : public WordBaseHandler {
 public:
  explicit RHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  void Submit() override { SubmitAs("r", std::move(run_)); }

 private:
  std::unique_ptr<model::CTRWml> run_ = std::make_unique<model::CTRWml>();
};

// Writes its characters as they come, spaces kept. A line feed or carriage return, which would
// otherwise be read as a mark of the structure, is a space.
class THandler final : public WordBaseHandler {
 public:
  explicit THandler(const HandlerArgs& args) : WordBaseHandler(args) {}

  ErrorRef ProcessCharacters(const PartContextPtr& context, Extractor& extractor,
                             const CharacterEvent& event) override;
};

// What an element that stands for one character writes, and whether it gives that character run
// properties of its own (an own run, submitted under "r" before the run around it).
struct MarkSpec {
  char16_t character;
  bool own_run = false;
  model::STRunPlaceholderType placeholder_type = model::STRunPlaceholderType_PBDEFAULT;
  // Written after the element's scope, so that it belongs to the enclosing run alone.
  bool after_scope = false;
};

// w:cr, w:tab, w:noBreakHyphen, w:softHyphen, and the empty run elements w:separator,
// w:continuationSeparator, w:footnoteRef and w:endnoteRef.
class MarkHandler final : public WordBaseHandler {
 public:
  explicit MarkHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  void BeforeLeaveScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
  void Submit() override;
};

// w:br: a line, page or column break, whose clearing the own run keeps.
class CTBrHandler final : public WordBaseHandler {
 public:
  explicit CTBrHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override { WriteMark(mark_); }
  void Submit() override;

 private:
  char16_t mark_ = 0;
  model::STBrClear clear_ = model::STBrClear_PBDEFAULT;
};

// w:ptab: a tab whose alignment the own run keeps.
class CTPTabHandler final : public WordBaseHandler {
 public:
  explicit CTPTabHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override { WriteMark(u'\t'); }
  void Submit() override;

 private:
  model::CTPTab tab_;
};

// w:sym: the character that it names, in the font that it names.
class CTSymHandler final : public WordBaseHandler {
 public:
  explicit CTSymHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  std::u16string character_;
  std::string font_;
};

// A w:sectPr, its header and footer references named by package-wide ids. One inside block-level
// content controls that stand in the body, where the body's own belongs (a file can put it there),
// holds the properties of the body's last section, unless the body has its own after it.
class CTSectPrHandler : public CommHandler<model::CTSectPr> {
 public:
  explicit CTSectPrHandler(const HandlerArgs& args) : CommHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void Submit() override;

 private:
  PartContextPtr context_;
};

// A w:sectPr read ahead of the body, for the main story sent in slices: submitted under
// "skeletonSectScope". It is mapped whole, revision ids and the tracked change of the properties
// (w:sectPrChange) among them, as the body's own reading maps it: the sections of a sliced story
// are those that a story sent whole would have, and a tracked change of a section is not lost for
// being sliced.
class CTSkeletonSectPrHandler final : public CTSectPrHandler {
 public:
  explicit CTSkeletonSectPrHandler(const HandlerArgs& args) : CTSectPrHandler(args) {}

 protected:
  void Submit() override { SubmitAs("skeletonSectScope", TakeMessage()); }
};

// The start or end marker of a comment's range, or the end of a bookmark: its id, which for a
// comment becomes the package-wide id of the comment that it refers to. A marker without an id
// marks no range and is left out; it does not stop the part, as a strict reading would, since all
// that follows it would be lost.
class CTMarkupRangeHandler final : public WordBaseHandler {
 public:
  explicit CTMarkupRangeHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void Submit() override {
    if (range_) SubmitAs(name(), std::move(range_));
  }

 private:
  // Null for a marker that is left out.
  std::unique_ptr<model::CTMarkupRange> range_ = std::make_unique<model::CTMarkupRange>();
};

}  // namespace element::handler
}  // namespace brevane::docs::ooxml::importer::doc
