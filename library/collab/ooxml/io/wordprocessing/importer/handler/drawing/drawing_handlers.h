// Drawings in the text (w:drawing, w:pict, and mc:AlternateContent around them), and the roots of
// the parts that drawings refer to: charts with their styles and colours, the parts of a diagram,
// and ink.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {

// w:drawing: the drawing mark and the drawing, unless the drawing holds a diagram, ink or a chart
// whose import feature is off; then nothing at all.
class CTDrawingWmlHandler final : public CommHandler<model::CTDrawingWml> {
 public:
  explicit CTDrawingWmlHandler(const HandlerArgs& args) : CommHandler(args) {}

 protected:
  void OnXsdImportBefore(const std::shared_ptr<ImportContext>& context) override;
  void BeforeLeaveScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
  void Submit() override;

 private:
  bool skipped_ = false;
};

// w:pict: the picture mark and the picture. A VML text box gives its shape the id of its story.
class CTPictureWmlHandler final : public CommHandler<model::CTPictureWml> {
 public:
  explicit CTPictureWmlHandler(const HandlerArgs& args) : CommHandler(args) {}

 protected:
  void BeforeLeaveScope() override;
  ErrorRef OnProcessEnd(const PartContextPtr& context) override;
};

// mc:AlternateContent: the branch that we understand, or else the fallback, walked as if it stood
// in the block's place.
class AlternateContentHandler final : public WordBaseHandler {
 public:
  explicit AlternateContentHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
};

// mc:Fallback where the handlers walk it: one that the markup-compatibility step kept beside the
// branch that it chose, for the mapping of a drawing to consult. Its content is not read, since the
// chosen branch stands for it. Any other Fallback, which stands in no block, is read through.
class KeptFallbackHandler final : public WordBaseHandler {
 public:
  explicit KeptFallbackHandler(const HandlerArgs& args) : WordBaseHandler(args) {}

  bool IsEnabled() override;

 protected:
  ErrorRef OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                          const StartEvent& event) override;
};

// Whether a drawing holds what an import feature that is off leaves out.
bool ShouldSkipDrawing(const model::CTDrawingWml& drawing);

// Gives the drawing's text boxes the ids of their stories, and the drawing a package-wide id.
void TransDrawingId(model::CTDrawingWml& drawing, const PartContextPtr& context);

// The rows of drawings and of the roots of drawing parts.
std::span<const ElementRow> DrawingRows();

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
