// The handlers of the part roots of a presentation package. Each reads its whole part as one
// element tree; a page part first gives up its shape tree, which becomes slide mutations kept in
// the presentation cache. At the root's end tag a function of the part's kind turns the mapped
// message into a command, or keeps it in the cache for the shapes that refer to it.
#pragma once

#include <memory>
#include <utility>

#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/handler/base_factory.h"
#include "collab/ooxml/io/importer/handler/tree_node_processor.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/io/presentation/importer/presentation_committer.h"
#include "collab/ooxml/pb/slide.pb.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/walker/handler.h"

namespace brevane::docs::ooxml::importer::slide {

// What a part's end tag does with the message that the part was read into.
template <typename T>
using PartEnd = ErrorRef (*)(const PartContextPtr& context, const std::shared_ptr<T>& message,
                             PresentationCommitter& committer);

// Reads the tree of the part whose root starts now, with the import context of a presentation.
// With `shape_tree`, the first p:spTree under the first p:cSld is taken out of the tree and packed
// into the cache under the part's id first; a shape tree that the model cannot hold fails the part.
ErrorOr<TreeNodePtr> ReadPartTree(const PartContextPtr& context, Extractor& extractor,
                                  const std::shared_ptr<TreeNodeProcessor>& processor,
                                  bool shape_tree, std::shared_ptr<ImportContext>& import_context);

// Commits the add-theme mutation of `theme` under `id`, and records it in the cache.
void CommitTheme(PresentationCache& cache, PresentationCommitter& committer, std::string id,
                 model::CTOfficeStyleSheet& theme);

// With kWholeOnly, a part that breaks off before its root ends keeps nothing, as one whose message
// would be no valid one: a chart without its axes.
template <typename T, bool kShapeTree, PartEnd<T> kEnd, bool kWholeOnly = false>
class SlideHandler final : public Handler {
 public:
  SlideHandler(std::shared_ptr<PresentationCommitter> committer,
               std::shared_ptr<TreeNodeProcessor> processor)
      : committer_(std::move(committer)), processor_(std::move(processor)) {}

  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                           const StartEvent& event) override {
    std::shared_ptr<ImportContext> import_context;
    ASSIGN_OR_RETURN(const TreeNodePtr tree,
                     ReadPartTree(context, extractor, processor_, kShapeTree, import_context));
    if (kWholeOnly && !tree->closed) {
      context->WarnBrokenOff();
      message_ = nullptr;
      return {};
    }
    // What does not map is left out of the message, which goes on all the same.
    (void)rio::Import(tree, *message_, import_context);
    return {};
  }

  ErrorRef ProcessEndTag(const PartContextPtr& context, Extractor& extractor,
                         const EndEvent& event) override {
    return message_ ? kEnd(context, message_, *committer_) : ErrorRef();
  }

 private:
  std::shared_ptr<PresentationCommitter> committer_;
  std::shared_ptr<TreeNodeProcessor> processor_;
  std::shared_ptr<T> message_ = std::make_shared<T>();
};

// The event that says the slide at `position` of the list is complete.
inline core::ImportEvent SlideCompleted(uint64_t position) {
  return {position == 0 ? core::ImportEventType::kFirstSlice : core::ImportEventType::kSlice, {}};
}

// The add-page mutations of the slides and the section mutations that wait for the first slide,
// taken from the cache. A slide whose layout no master registered takes the default layout.
core::MutationList TakePendingMutations(PresentationCache& cache);

// The end tags of the part kinds.
ErrorRef EndPresentation(const PartContextPtr& context,
                         const std::shared_ptr<model::CTPresentation>& presentation,
                         PresentationCommitter& committer);
ErrorRef EndSlide(const PartContextPtr& context, const std::shared_ptr<model::CTSlide>& slide,
                  PresentationCommitter& committer);
ErrorRef EndSlideMaster(const PartContextPtr& context,
                        const std::shared_ptr<model::CTSlideMaster>& master,
                        PresentationCommitter& committer);
ErrorRef EndSlideLayout(const PartContextPtr& context,
                        const std::shared_ptr<model::CTSlideLayout>& layout,
                        PresentationCommitter& committer);
ErrorRef EndNotesMaster(const PartContextPtr& context,
                        const std::shared_ptr<model::CTNotesMaster>& master,
                        PresentationCommitter& committer);
ErrorRef EndNotesSlide(const PartContextPtr& context,
                       const std::shared_ptr<model::CTNotesSlide>& notes,
                       PresentationCommitter& committer);
ErrorRef EndTheme(const PartContextPtr& context,
                  const std::shared_ptr<model::CTOfficeStyleSheet>& theme,
                  PresentationCommitter& committer);
ErrorRef EndPresentationProperties(const PartContextPtr& context,
                                   const std::shared_ptr<model::CTPresentationProperties>& message,
                                   PresentationCommitter& committer);
ErrorRef EndTableStyles(const PartContextPtr& context,
                        const std::shared_ptr<model::CTTableStyleList>& message,
                        PresentationCommitter& committer);
ErrorRef EndViewProperties(const PartContextPtr& context,
                           const std::shared_ptr<model::CTViewProperties>& message,
                           PresentationCommitter& committer);
// Keeps the part's message in the cache under the part's own id.
template <typename T>
ErrorRef KeepReferencedPart(const PartContextPtr& context, const std::shared_ptr<T>& message,
                            PresentationCommitter&);
// Keeps the part's message under the id of the part that it was read for, a chart.
template <typename T>
ErrorRef KeepChartStylePart(const PartContextPtr& context, const std::shared_ptr<T>& message,
                            PresentationCommitter&);
// Keeps a chart's theme override as its style parts are kept; that of a page is left out with a
// warning, as the model has no place for it.
ErrorRef KeepThemeOverride(const PartContextPtr& context,
                           const std::shared_ptr<model::CTBaseStylesOverride>& message,
                           PresentationCommitter& committer);

using CTPresentationHandler = SlideHandler<model::CTPresentation, false, EndPresentation>;
using CTPresentationPropertiesHandler =
    SlideHandler<model::CTPresentationProperties, false, EndPresentationProperties>;
using CTSlideHandler = SlideHandler<model::CTSlide, true, EndSlide>;
using CTSlideMasterHandler = SlideHandler<model::CTSlideMaster, true, EndSlideMaster>;
using CTSlideLayoutHandler = SlideHandler<model::CTSlideLayout, true, EndSlideLayout>;
using CTNotesMasterHandler = SlideHandler<model::CTNotesMaster, true, EndNotesMaster>;
using CTNotesSlideHandler = SlideHandler<model::CTNotesSlide, true, EndNotesSlide>;
using CTViewProsHandler = SlideHandler<model::CTViewProperties, false, EndViewProperties>;
using CTThemeHandler = SlideHandler<model::CTOfficeStyleSheet, false, EndTheme>;
using CTTableStylesHandler = SlideHandler<model::CTTableStyleList, false, EndTableStyles>;
using CTInkInkMLHandler =
    SlideHandler<model::CTInkInkML, false, KeepReferencedPart<model::CTInkInkML>>;
using CTColorTransformHandler =
    SlideHandler<model::CTColorTransform, false, KeepReferencedPart<model::CTColorTransform>>;
using CTDataModelHandler =
    SlideHandler<model::CTDataModel, false, KeepReferencedPart<model::CTDataModel>>;
using CTStyleDefinitionHandler =
    SlideHandler<model::CTStyleDefinition, false, KeepReferencedPart<model::CTStyleDefinition>>;
using CTDiagramDefinitionHandler =
    SlideHandler<model::CTDiagramDefinition, false, KeepReferencedPart<model::CTDiagramDefinition>>;
using CTDrawingMsDspHandler =
    SlideHandler<model::CTDrawingMsDsp, false, KeepReferencedPart<model::CTDrawingMsDsp>>;
// Keeps a chart part as KeepReferencedPart does; a link to a workbook that the package does not
// hold, as one on another disk, is left out with a warning, as there is no file to go with it.
ErrorRef KeepChartSpace(const PartContextPtr& context,
                        const std::shared_ptr<model::CTChartSpace>& message,
                        PresentationCommitter& committer);
using CTChartSpaceHandler = SlideHandler<model::CTChartSpace, false, KeepChartSpace, true>;
using CTChartStyleHandler =
    SlideHandler<model::CTChartStyle, false, KeepChartStylePart<model::CTChartStyle>>;
using CTColorStyleHandler =
    SlideHandler<model::CTColorStyle, false, KeepChartStylePart<model::CTColorStyle>>;
using CTThemeOverrideHandler = SlideHandler<model::CTBaseStylesOverride, false, KeepThemeOverride>;

// The root of a page's legacy VML drawing, in which Office 2007 keeps the pictures of a page's OLE
// objects: the picture of each shape is kept in the cache under the drawing's location and the
// shape's id, which the object names. Nothing else of the drawing is read.
class VmlDrawingHandler final : public Handler {
 public:
  VmlDrawingHandler(std::shared_ptr<PresentationCommitter>, std::shared_ptr<TreeNodeProcessor>) {}

  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                           const StartEvent& event) override;
};

// The element table of every part of a presentation: its part roots, by namespace and local name.
class PresentationFactory final : public BaseFactory<PresentationCommitter> {
 public:
  explicit PresentationFactory(std::shared_ptr<PresentationCommitter> committer);
};

}  // namespace brevane::docs::ooxml::importer::slide
