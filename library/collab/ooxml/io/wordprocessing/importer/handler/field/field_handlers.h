// Fields. A field character writes its mark (begin, separate or end) and then a CTFldChar under
// "fldChar" with its nesting level, the number of fields open in the part. Simple fields,
// hyperlinks and ruby become fields of their own: begin, the instruction, separate, what the
// element holds as the result, end.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// w:fldChar. A separate or end character with no field open in the part is left out.
class FldCharHandler final : public WordBaseHandler {
 public:
  explicit FldCharHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
  void Submit() override;

 private:
  bool detached() const { return level_ == 0; }

  int level_ = 0;
  std::unique_ptr<model::CTFldChar> field_ = std::make_unique<model::CTFldChar>();
};

// An element that stands for a whole field, whose instruction it makes from what it reads.
class EmittedFieldHandler : public WordBaseHandler {
 public:
  using WordBaseHandler::WordBaseHandler;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) final;
  void AfterEnterScope() final;
  void BeforeLeaveScope() final;
  ErrorRef OnProcessEnd(const PartContextPtr& context) final;

  virtual void Read(const PartContextPtr& context, Extractor& extractor) = 0;
  // None leaves the instruction out.
  virtual std::optional<std::string> Instruction() const = 0;
  virtual bool locked() const { return false; }
  virtual bool dirty() const { return false; }

 private:
  void Emit(model::STFldCharType type);

  int level_ = 0;
};

// w:fldSimple.
class FldSimpleHandler final : public EmittedFieldHandler {
 public:
  using EmittedFieldHandler::EmittedFieldHandler;

 protected:
  void Read(const PartContextPtr& context, Extractor& extractor) override;
  std::optional<std::string> Instruction() const override;
  bool locked() const override { return field_.fld_lock().value(); }
  bool dirty() const override { return field_.dirty().value(); }

 private:
  model::CTSimpleField field_;
};

// w:hyperlink: a HYPERLINK field around its runs.
class HyperlinkHandler final : public EmittedFieldHandler {
 public:
  using EmittedFieldHandler::EmittedFieldHandler;

 protected:
  void Read(const PartContextPtr& context, Extractor& extractor) override;
  std::optional<std::string> Instruction() const override;

 private:
  model::CTHyperlinkWml link_;
};

// w:ruby: an EQ field whose instruction holds the ruby text over the base text, and no result.
class RubyHandler final : public EmittedFieldHandler {
 public:
  using EmittedFieldHandler::EmittedFieldHandler;

 protected:
  void Read(const PartContextPtr& context, Extractor& extractor) override;
  std::optional<std::string> Instruction() const override;

 private:
  model::CTRuby ruby_;
};

// The HYPERLINK instruction of a link. Quotes and backslashes in values are escaped.
std::string HyperLinkToString(const model::CTHyperlinkWml& link);
// The EQ instruction of a ruby. Commas, brackets and backslashes in its texts are escaped.
std::string RubyCodeConvert(const model::CTRuby& ruby);

// The rows of fields.
std::span<const ElementRow> FieldRows();

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
