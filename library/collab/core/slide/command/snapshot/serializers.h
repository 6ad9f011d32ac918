// A presentation described as slide mutations, appended to slide commands: replayed in order into
// an empty presentation, they rebuild it with the same ids. The serialisers only read the
// presentation, never check it, and report nothing: what cannot be described is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/slide/command/slide_command.h"
#include "collab/core/slide/mutation/mutation_kinds.h"
#include "collab/core/slide/presentation/presentation.h"

namespace brevane::docs::core::slide {

// Each flag leaves a special kind's own data out of its properties, so that a replay degrades the
// shape to its plain form.
struct SerializeShapesOptions {
  bool omit_ink_properties = false;
  bool omit_equation_properties = false;
  bool omit_smart_art_properties = false;
  bool omit_ole_object_properties = false;
  bool omit_model3d_properties = false;
};

// ---- The presentation as a whole ----

// Nothing when the presentation has none of its properties, table styles, view properties and
// default text style.
void SerializeSetPresentationPropertiesMutation(const Presentation& presentation, Command& command);
void SerializeSetSlideSizeMutation(const Presentation& presentation, Command& command);
void SerializeSetNotesSizeMutation(const Presentation& presentation, Command& command);
// Null for a resource of a kind that the map does not carry.
std::shared_ptr<UpdateResourceMapMutation> CreateUpdateResourceMapMutationByResource(
    const std::shared_ptr<BaseResource>& resource);
// Every resource, in the order of their ids.
void SerializeResourceMapMutation(const Presentation& presentation, Command& command);
void SerializeResourceMapMutationByIds(const Presentation& presentation,
                                       const std::vector<std::string>& ids, Command& command);
// Each section, then its binding to its first slide when that slide is in the slide order.
void SerializeSectionsMutation(const Presentation& presentation, Command& command);
void SerializeBindSectionToSlideMutation(const Section& section, int32_t first_slide_index,
                                         Command& command);
void SerializeAddSectionsMutation(const Presentation& presentation, Command& command);
void SerializeAddThemeMutation(const Presentation& presentation, Command& command);

// ---- Pages ----

// Every slide master with its content, each followed by its layouts with theirs.
void SerializeMasterAndLayoutMutation(const Presentation& presentation,
                                      const SerializeShapesOptions& options, Command& command);
void SerializeNotesMasterMutation(const Presentation& presentation,
                                  const SerializeShapesOptions& options, Command& command);
// The bare pages: each slide, and its notes page after it.
void SerializeAddSlideAndNotesMutation(const Presentation& presentation, Command& command);
void SerializeAddSlideMutation(const Presentation& presentation, Command& command);
void SerializeAddSingleSlideMutation(const std::shared_ptr<Page>& slide, uint64_t index,
                                     Command& command);
void SerializeAddSingleNotesMutation(const std::shared_ptr<Page>& notes, Command& command);
// A page's content: its properties, its shapes, its animations.
void SerializePageMutation(const std::shared_ptr<Page>& page, const SerializeShapesOptions& options,
                           Command& command);
void SerializeAllShapesMutation(const std::shared_ptr<Page>& page,
                                const SerializeShapesOptions& options, Command& command);
void SerializeSetPagePropertiesMutation(const std::shared_ptr<Page>& page, Command& command);
// A page's properties as a set-page-properties mutation carries them: messages copied, flags
// written only where they differ from a new page's, no clear flag set. Each of a kind's gives null
// for a page of another kind.
std::shared_ptr<mutation::pb::PageProperties> SerializePageProperties(
    const std::shared_ptr<Page>& page);
std::shared_ptr<mutation::pb::SlideProperties> SerializeSlideProperties(
    const std::shared_ptr<Page>& page);
std::shared_ptr<mutation::pb::SlideLayoutProperties> SerializeSlideLayoutProperties(
    const std::shared_ptr<Page>& page);
std::shared_ptr<mutation::pb::SlideMasterProperties> SerializeSlideMasterProperties(
    const std::shared_ptr<Page>& page);
std::shared_ptr<mutation::pb::NotesMasterProperties> SerializeNotesMasterProperties(
    const std::shared_ptr<Page>& page);

// ---- Shapes ----

// A page's shape tree. Members of a group are laid into the group's parent at the places where the
// group will stand, and the group mutation then gathers them.
void SerializeShapeTreeMutation(const std::string& page_id,
                                const std::shared_ptr<GroupShape>& shape_tree,
                                const SerializeShapesOptions& options, Command& command);
void SerializeGroupMutation(const std::string& page_id, const std::shared_ptr<GroupShape>& group,
                            const SerializeShapesOptions& options, Command& command,
                            const std::string& parent_id, int32_t offset, int32_t position);
void SerializeSingleShapeMutation(const std::string& page_id,
                                  const std::shared_ptr<BaseShape>& shape,
                                  const SerializeShapesOptions& options, Command& command,
                                  const std::string& parent_id, int32_t offset, int32_t position);

// The mutations of one shape of each kind that is no group, placed at `index` of `parent_id`: its
// add-shape, its text where it has some, its properties and its transform. The kinds built on a
// picture take the picture's properties and, unless `omit` is set, their own data.
void SerializeShapeData(const std::string& page_id, const Shape& shape, Command& command,
                        const std::string& parent_id, int32_t index);
void SerializeConnectorData(const std::string& page_id, const Connector& connector,
                            Command& command, const std::string& parent_id, int32_t index);
void SerializePictureData(const std::string& page_id, const Picture& picture, Command& command,
                          const std::string& parent_id, int32_t index);
void SerializeInkShape(const std::string& page_id, const Ink& ink, bool omit, Command& command,
                       const std::string& parent_id, int32_t index);
void SerializeEquationShape(const std::string& page_id, const Equation& equation, bool omit,
                            Command& command, const std::string& parent_id, int32_t index);
void SerializeOleObjectShape(const std::string& page_id, const OleObject& ole_object, bool omit,
                             Command& command, const std::string& parent_id, int32_t index);
void SerializeModel3DShape(const std::string& page_id, const Model3D& model_3d, bool omit,
                           Command& command, const std::string& parent_id, int32_t index);
// A SmartArt: its drawn shapes laid into `parent_id` from `index` on, then the group mutation
// that gathers them as a SmartArt (a plain group when its parts are left out), its properties
// with its parts, and its transform.
void SerializeSmartArtShape(const std::string& page_id, const std::shared_ptr<SmartArt>& smart_art,
                            const SerializeShapesOptions& options, Command& command,
                            const std::string& parent_id, int32_t index);

// The transform-shape mutation that restores a shape's transform, with a group's (or a
// SmartArt's) child transform; nothing without a transform.
void SerializeTransform(const std::string& page_id, const BaseShape& shape, Command& command);
void SerializeShapeTransform(const std::string& page_id, const BaseShape& shape, Command& command);
void SerializeGroupShapeTransform(const std::string& page_id, const GroupShape& group,
                                  Command& command);
// The transforms of a page's shape tree. A replay merges them over those that every tree begins
// with (Page::ResetShapeTree), so what the tree has lost must be said: a tree without a transform
// is written as a clearing, and a field that either transform lacks as its tag.
void SerializeShapeTreeTransform(const std::string& page_id, const GroupShape& tree,
                                 Command& command);

// The property deltas of the shape kinds: what the model holds, without clear flags.
void SerializeShapeProperties(const Shape& shape, mutation::pb::ShapeDelta& delta);
void SerializeGroupShapeProperties(const GroupShape& group, mutation::pb::ShapeDelta& delta);
void SerializeConnectorProperties(const Connector& connector, mutation::pb::ShapeDelta& delta);
void SerializePictureProperties(const Picture& picture, mutation::pb::ShapeDelta& delta);
// A table's properties and its frame's non-visual properties, its locks with them.
void SerializeTableProperties(const Table& table, mutation::pb::ShapeDelta& delta);
// The special kinds' own data, each into its part of the delta.
void SerializeInkProperties(const Ink& ink, mutation::pb::ShapeDelta& delta);
void SerializeEquationProperties(const Equation& equation, mutation::pb::ShapeDelta& delta);
void SerializeSmartArtProperties(const SmartArt& smart_art, mutation::pb::ShapeDelta& delta);
void SerializeOleObjectProperties(const OleObject& ole_object, mutation::pb::ShapeDelta& delta);
void SerializeModel3DProperties(const Model3D& model_3d, mutation::pb::ShapeDelta& delta);

// A record's non-visual properties: its application part, its drawing part, its lock block when
// a lock is set, then the part of its kind.
void SerializeApplicationNonVisualProperties(const ApplicationNonVisualProps& props,
                                             mutation::pb::NonVisualPropertiesDelta& delta);
void SerializeDrawingNonVisualProperties(const DrawingNonVisualProps& props,
                                         mutation::pb::NonVisualPropertiesDelta& delta);
void SerializeShapeNonVisualProperties(const ShapeNonVisualProps& props,
                                       mutation::pb::NonVisualPropertiesDelta& delta);
void SerializeGroupShapeNonVisualProperties(const GroupShapeNonVisualProps& props,
                                            mutation::pb::NonVisualPropertiesDelta& delta);
void SerializeConnectorNonVisualProperties(const ConnectorNonVisualProps& props,
                                           mutation::pb::NonVisualPropertiesDelta& delta);
void SerializePictureNonVisualProperties(const PictureNonVisualProps& props,
                                         mutation::pb::NonVisualPropertiesDelta& delta);
void SerializeGraphicObjectFrameNonVisualProperties(const GraphicalObjectFrameNonVisualProps& props,
                                                    mutation::pb::NonVisualPropertiesDelta& delta);
// The lock flags that are set, each as true: the five that every kind has, then each kind's own.
void SerializeCommonLocking(const CommonLocking& locks, mutation::pb::LockingDelta& delta);
void SerializeShapeLocking(const ShapeLocking& locks, mutation::pb::LockingDelta& delta);
void SerializeConnectorLocking(const ConnectorLocking& locks, mutation::pb::LockingDelta& delta);
void SerializePictureLocking(const PictureLocking& locks, mutation::pb::LockingDelta& delta);
void SerializeGroupShapeLocking(const GroupShapeLocking& locks, mutation::pb::LockingDelta& delta);
void SerializeGraphicObjectFrameLocking(const GraphicalObjectFrameLocking& locks,
                                        mutation::pb::LockingDelta& delta);

// A table: its size, then its widths and heights, the properties of each cell, its merged
// ranges, the text of each cell, its own properties and its transform.
void SerializeTableData(const std::string& page_id, const Table& table, Command& command,
                        const std::string& parent_id, int32_t index);
// Each list of sizes in order, left out whole when one size cannot be read; an empty list for a
// table without columns or rows.
void SerializeSetTableColWidths(const std::string& page_id, const Table& table, Command& command);
void SerializeSetTableRowHeights(const std::string& page_id, const Table& table, Command& command);
// One mutation per cell, row by row, over that cell alone.
void SerializeSetTableCellProperties(const std::string& page_id, const Table& table,
                                     Command& command);
// One mutation per merged range, in the merge manager's order.
void SerializeMergeTableCells(const std::string& page_id, const Table& table, Command& command);
// Row by row, each cell's text with its properties when it has text, then its body properties.
void SerializeTableText(const std::string& page_id, const Table& table, Command& command);
// The application and drawing parts of a graphic frame's record; not its locks.
void SerializeGraphicObjectFrameProperties(const GraphicObjectFrame& frame,
                                           mutation::pb::ShapeDelta& delta);

// ---- Charts ----

// A chart: its frame (add-shape, properties, transform), its chart-space properties, then each
// sub-chart's add mutation followed by its plot and axes, in plot-area order.
void SerializeChartData(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                        Command& command, const std::string& parent_id, int32_t index);
void SerializeGraphicObjectFrame(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                                 Command& command, const std::string& parent_id, int32_t index);
void SerializeChartSpaceProps(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                              Command& command);
void SerializeAllSubChart(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                          Command& command);
// What the model holds, without clear flags; the sub-charts are not in them.
std::shared_ptr<mutation::pb::ChartSpaceProperties> CreateChartSpaceProps(
    const std::shared_ptr<ChartSpace>& chart_space);
std::shared_ptr<mutation::pb::ChartProperties> CreateChartProps(
    const std::shared_ptr<ChartProps>& chart);
std::shared_ptr<mutation::pb::ChartPlotAreaProperties> CreatePlotAreaProps(
    const std::shared_ptr<PlotArea>& plot_area);

// ---- Animations ----

// For each animation node of each sequence, an add-animation and a set-animation-properties
// mutation at consecutive indexes of its sequence. A node whose shape is not on the page, and one
// whose shape's media entry holds no media, is left out; a media-call node gets the video or audio
// of its shape's media entry back. The page is not changed.
void SerializeAddAnimationMutation(const Page& page, Command& command);

// ---- Text ----

// The entries that rebuild a text body's run, paragraph and field lists over its text.
void CreateTextProperties(std::vector<std::shared_ptr<mutation::pb::TextPropertyData>>& out,
                          const TextBody& body);

}  // namespace brevane::docs::core::slide
