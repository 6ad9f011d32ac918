// Office Math in a paragraph becomes story text. A zone (m:oMath) and every math object write a
// math start mark, each argument and the zone a math end mark, and each mark gets a math token, a
// CTOMathPr submitted under "math_token" right after it: what the mark belongs to, its nesting
// level, and the properties of its object or argument. The runs write their text between the marks.
//
// The nesting level is shared through the part context: 1 inside a zone, one more inside each
// object; the arguments of an object carry the object's level.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// One kind of math object. Its property element is the object's name followed by "Pr", and a copy
// of it goes into the token field of that number.
struct MathObjectSpec {
  model::STOMathType type;
  int token_field;
};

// A zone or a math object: the start mark and its token at the start tag.
class MathFuncHandler : public WordBaseHandler {
 public:
  explicit MathFuncHandler(const HandlerArgs& args) : WordBaseHandler(args, ImportFeature::kMath) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void AfterEnterScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;

  // The token of the start mark, without is_begin.
  virtual std::unique_ptr<model::CTOMathPr> GenerateMathObjectPr();
  // Reads ahead what the token needs.
  virtual void ReadProperties(const PartContextPtr& context, Extractor& extractor);

  // Maps `node` into the token field that the math object's table row names.
  void MapProperties(const PartContextPtr& context, const TreeNodePtr& node);

  int level() const { return level_; }
  model::CTOMathPr& token() { return *token_; }

 private:
  int level_ = 0;
  PartContextPtr context_;
  std::unique_ptr<model::CTOMathPr> token_ = std::make_unique<model::CTOMathPr>();
};

// m:m: when its properties describe no columns, one column group as wide as its widest row, so
// that the rows keep their length.
class CTMHandler final : public MathFuncHandler {
 public:
  using MathFuncHandler::MathFuncHandler;

 protected:
  void ReadProperties(const PartContextPtr& context, Extractor& extractor) override;
};

class PHandler;

// m:oMath: also the end mark, and its token in the enclosing scope. An equation that stands in a
// paragraph itself and opens its text tells the paragraph where it ends.
class CTOMathHandler final : public MathFuncHandler {
 public:
  using MathFuncHandler::MathFuncHandler;

 protected:
  void ReadProperties(const PartContextPtr&, Extractor&) override {}
  std::unique_ptr<model::CTOMathPr> GenerateMathObjectPr() override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  PHandler* opened_ = nullptr;  // The paragraph whose text it opens, which outlives it.
};

// m:e, m:num and the other arguments: the end mark, with a token that carries the argument's
// type (from its table row), its level and the properties that its m:argPr and m:ctrlPr submitted.
class CTOMathArgHandler final : public WordBaseHandler {
 public:
  explicit CTOMathArgHandler(const HandlerArgs& args)
      : WordBaseHandler(args, ImportFeature::kMath) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void BeforeLeaveScope() override;
  void Submit() override;

 private:
  std::unique_ptr<model::CTOMathPr> token_ = std::make_unique<model::CTOMathPr>();
};

// m:oMathPara: tells the paragraph that it holds math, with the last properties given.
class CTOMathParaHandler final : public WordBaseHandler {
 public:
  explicit CTOMathParaHandler(const HandlerArgs& args)
      : WordBaseHandler(args, ImportFeature::kMath) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  void Submit() override;

 private:
  std::unique_ptr<model::CTOMathParaPr> properties_;
};

// m:r: the word run properties and the math run properties in one CTRPrWml, for the run's text.
class CTRShdMHandler final : public WordBaseHandler {
 public:
  explicit CTRShdMHandler(const HandlerArgs& args) : WordBaseHandler(args, ImportFeature::kMath) {}

  void Receive(std::string_view name, MessagePtr message) override;

 protected:
  void Submit() override;

 private:
  std::unique_ptr<model::CTRShdM> run_ = std::make_unique<model::CTRShdM>();
};

// m:rPr, submitted under a name of its own, apart from the w:rPr of the same run.
class CTRPRShdMHandler final : public CommHandler<model::CTRPRShdM> {
 public:
  explicit CTRPRShdMHandler(const HandlerArgs& args)
      : CommHandler<model::CTRPRShdM>(args, ImportFeature::kMath) {}

 protected:
  void Submit() override { SubmitAs("rpr_shd_m", TakeMessage()); }
};

// The rows of the math namespace.
std::span<const ElementRow> MathRows();

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
