// The part visitors of the presentation exporter, one per relationship type.
#pragma once

#include <memory>

#include "collab/core/slide/presentation/presentation.h"
#include "collab/ooxml/io/exporter/processor/ooxml_exporter.h"
#include "collab/ooxml/io/exporter/visitor/visitor.h"

namespace brevane::docs::ooxml::exporter::slide {

inline constexpr ErrorConst kInvalidSlideModelError{15026, "invalid slide model"};
inline constexpr ErrorConst kLayoutNotFoundError{15030,
                                                 "can not find slide layout by slide layout id {}"};
inline constexpr ErrorConst kMasterNotFoundError{15031,
                                                 "can not find slide master by slide master id"};

// The package relationships to the presentation and the two property parts; no tree.
BREVANE_VISITOR(RootVisitor);
// p:presentation: the masters, slides and notes master, sizes, fonts, sections and guides.
BREVANE_VISITOR(PresentationVisitor);
// p:sld of the slide whose id the relationship names. A slide that the model lacks fails 15026.
BREVANE_VISITOR(SlideVisitor);
// p:sldLayout, or 15030 for a layout that the model lacks.
BREVANE_VISITOR(SlideLayoutVisitor);
// p:sldMaster, or 15031 for a master that the model lacks.
BREVANE_VISITOR(SlideMasterVisitor);
// p:notesMaster (15033 without one) and p:notes of the notes page that the relationship names
// (15032 for one that the model lacks).
BREVANE_VISITOR(NotesMasterVisitor);
BREVANE_VISITOR(NotesSlideVisitor);
// The parts that the presentation holds as whole messages: p:presentationPr (15029 without it),
// p:viewPr (15027) and a:tblStyleLst (15028), whose default style is Office's when it names none.
BREVANE_VISITOR(PresProsVisitor);
BREVANE_VISITOR(ViewPropsVisitor);
BREVANE_VISITOR(TableStylesVisitor);
// a:theme of the theme that the relationship stands for; an unknown one is written empty.
BREVANE_VISITOR(ThemeVisitor);
// inkml:ink of the ink that the part's key names (15026 "ink page not found", "ink shape not
// found").
BREVANE_VISITOR(InkVisitor);

// The parts of one chart, each named by the chart's key (its page id, ":" and its shape id): the
// chart part, which relates its colour and chart style parts and its theme override when the chart
// has them and its embedded workbook, and those three parts. A key whose page or chart the model
// lacks fails 15026 "chart page not found" or "chart shape not found".
enum class ChartPart { kChartSpace, kColorStyle, kChartStyle, kThemeOverride };

template <ChartPart kPart>
class ChartPartVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 protected:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

using ChartVisitor = ChartPartVisitor<ChartPart::kChartSpace>;
using ColorVisitor = ChartPartVisitor<ChartPart::kColorStyle>;
using StyleVisitor = ChartPartVisitor<ChartPart::kChartStyle>;
using ThemeOverrideVisitor = ChartPartVisitor<ChartPart::kThemeOverride>;

// The diagram parts of a SmartArt, named by its key as a chart's are; the data part names the
// drawing part, which the slide relates. A key whose page or SmartArt the model lacks fails 15026.
enum class DiagramPart { kData, kLayout, kStyle, kColors, kDrawing };

template <DiagramPart kPart>
class DiagramPartVisitor final : public Visitor {
 public:
  using Visitor::Visitor;

 protected:
  ErrorOr<TreeNodePtr> OnProcess(const std::shared_ptr<PartContext>& part,
                                 const std::shared_ptr<RelationshipSet>& relationships) override;
};

using DiagramDataVisitor = DiagramPartVisitor<DiagramPart::kData>;
using DiagramLayoutVisitor = DiagramPartVisitor<DiagramPart::kLayout>;
using DiagramStyleVisitor = DiagramPartVisitor<DiagramPart::kStyle>;
using DiagramColorsVisitor = DiagramPartVisitor<DiagramPart::kColors>;
using DiagramDrawingVisitor = DiagramPartVisitor<DiagramPart::kDrawing>;

// The exporter of presentations: a presentation model in, a .pptx package out.
class PresentationExporter final : public OOXMLExporter {
 protected:
  std::shared_ptr<VisitorFactory> CreateMainVisitorBuilderFactory() override;
  core::DocsType GetDocsType() const override { return core::DocsType::kSlide; }
};

// Which visitor writes the parts of each relationship type of a .pptx.
class PresentationVisitorFactory final : public VisitorFactory {
 public:
  PresentationVisitorFactory();
};

}  // namespace brevane::docs::ooxml::exporter::slide
