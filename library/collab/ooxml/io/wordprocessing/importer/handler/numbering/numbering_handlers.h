// The numbering part and the font table, each read whole into one message. The ids by which
// other parts name numbering definitions, picture bullets and styles become the package's.
#pragma once

#include <span>

#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// w:numbering: definitions, instances and picture bullets under their package-wide ids.
class CTNumberingHandler final : public CommHandler<model::CTNumbering> {
 public:
  explicit CTNumberingHandler(const HandlerArgs& args) : CommHandler(args) {}

 protected:
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
};

// w:fonts: the fonts by name, the first of a name whole, with what a file may give in a form that
// the model does not take left out.
class CTFontsListHandler final : public CommHandler<model::CTFontsList> {
 public:
  explicit CTFontsListHandler(const HandlerArgs& args) : CommHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
};

// The rows of the numbering part and the font table.
std::span<const ElementRow> NumberingRows();

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
