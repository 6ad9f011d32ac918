// Content controls, at the four levels where they stand: among blocks, among the runs of a
// paragraph, among the rows of a table and among the cells of a row. One handler serves all four;
// the level comes from the row that made it, which the parent's name chose. A content control
// writes its start and end marks around its content, each with a record under "sdt_token": the
// start record as it opens, and at its end one with its properties. The content's own handlers
// write the content.
#pragma once

#include <memory>
#include <span>

#include "collab/ooxml/io/wordprocessing/importer/base/word_base_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

struct SdtLevel {
  model::STSdtType type;
};

// w:sdt at the level that its table row gives.
class CTSdtHandler final : public WordBaseHandler {
 public:
  explicit CTSdtHandler(const HandlerArgs& args) : WordBaseHandler(args, ImportFeature::kSdt) {}

  void Receive(std::string_view name, MessagePtr message) override;
  // A run, row or cell content control's content keeps the level for the controls inside it.
  HandlerPtr SpecificSubHandler(const XmlnsValue& xmlns, std::string_view local_name) override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  void AfterEnterScope() override;
  void BeforeLeaveScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
  void Submit() override;

 private:
  int level_ = 0;
  std::unique_ptr<model::EGSdtPr> end_ = std::make_unique<model::EGSdtPr>();
};

// w:sdtContent of a run, row or cell content control.
class CTSdtContentHandler final : public WordBaseHandler {
 public:
  explicit CTSdtContentHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

  HandlerPtr SpecificSubHandler(const XmlnsValue& xmlns, std::string_view local_name) override;
};

// The content control of the block level, and those that their parents choose.
std::span<const ElementRow> SdtRows();
std::span<const ChildRow> SdtChildRows();

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
