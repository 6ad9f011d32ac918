// The applier classes, one per mutation kind. GetMutationApplier hands them out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/slide/applier/mutation_applier.h"

namespace brevane::docs::core::slide {

// The presentation as a whole: its properties, sizes and sections. Each check is the mutation's
// own test, and for sections whether the section exists.
#define BREVANE_PRESENTATION_APPLIER(Name)                                      \
  class Name final : public MutationApplier {                                   \
   public:                                                                      \
    void ApplyInPresentation(Presentation& presentation,                        \
                             const BaseSlideMutation& mutation) const override; \
    MutationErrorPtr Check(const Presentation& presentation,                    \
                           const BaseSlideMutation& mutation) const override;   \
  }

BREVANE_PRESENTATION_APPLIER(SetPresentationPropertiesApplier);
BREVANE_PRESENTATION_APPLIER(SetSlideSizeApplier);
BREVANE_PRESENTATION_APPLIER(SetNotesSizeApplier);
BREVANE_PRESENTATION_APPLIER(AddSectionApplier);
BREVANE_PRESENTATION_APPLIER(RemoveSectionApplier);
BREVANE_PRESENTATION_APPLIER(SetSectionPropertiesApplier);
BREVANE_PRESENTATION_APPLIER(BindSectionToSlideApplier);
BREVANE_PRESENTATION_APPLIER(AddThemeApplier);
// A theme that a slide master names stays (13095); setting one replaces it, last in order.
BREVANE_PRESENTATION_APPLIER(RemoveThemeApplier);
BREVANE_PRESENTATION_APPLIER(SetThemeApplier);
// Adds a resource, or merges into the one of its id; one of another kind is refused (13097).
BREVANE_PRESENTATION_APPLIER(UpdateResourceMapApplier);

#undef BREVANE_PRESENTATION_APPLIER

// Page structure: adding binds the new page to its layout, master or theme; removing empties it.
class AddPageApplier final : public MutationApplier {
 public:
  void ApplyInPresentation(Presentation& presentation,
                           const BaseSlideMutation& mutation) const override;
  MutationErrorPtr Check(const Presentation& presentation,
                         const BaseSlideMutation& mutation) const override;
  void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override;
  // The page that the mutation adds.
  std::optional<std::string> GetAffectedPageId(const Presentation& presentation,
                                               const BaseSlideMutation& mutation) const override;
  bool ShouldApplyInPage(const Page* page) const override {
    return page != nullptr && page->HasLoaded();
  }
};

class RemovePageApplier final : public PageMutationApplier<RemovePageMutation> {
 public:
  void ApplyInPresentation(Presentation& presentation,
                           const BaseSlideMutation& mutation) const override;
  MutationErrorPtr Check(const Presentation& presentation,
                         const BaseSlideMutation& mutation) const override;
  void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override;
};

class MovePageApplier final : public PageMutationApplier<MovePageMutation> {
 public:
  void ApplyInPresentation(Presentation& presentation,
                           const BaseSlideMutation& mutation) const override;
  MutationErrorPtr Check(const Presentation& presentation,
                         const BaseSlideMutation& mutation) const override;
  void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override;
};

// A page's own properties, merged into what it has.
class SetPagePropertiesApplier final : public PageMutationApplier<SetPagePropertiesMutation> {
 public:
  MutationErrorPtr Check(const Presentation& presentation,
                         const BaseSlideMutation& mutation) const override;
  void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override;
  bool KeepsRelations(const Presentation& presentation,
                      const BaseSlideMutation& mutation) const override;
};

// Shapes as such. A table is made with its size bounded as the table appliers bound it.
class AddShapeApplier final : public PageMutationApplier<AddShapeMutation> {
 public:
  MutationErrorPtr Check(const Presentation& presentation,
                         const BaseSlideMutation& mutation) const override;
  void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override;
  // The members of its shape data that the new shape's kind does not hold.
  std::vector<std::string> MembersLeftOut(const Presentation& presentation,
                                          const BaseSlideMutation& mutation) const override;
};

// The checks of these three are the shared shape check.
#define BREVANE_SHAPE_APPLIER(Name, Mutation)                                       \
  class Name final : public PageMutationApplier<Mutation> {                         \
   public:                                                                          \
    MutationErrorPtr Check(const Presentation& presentation,                        \
                           const BaseSlideMutation& mutation) const override;       \
    void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override; \
  }

BREVANE_SHAPE_APPLIER(RemoveShapeApplier, RemoveShapeMutation);
// Grouping gathers shapes of one parent into a new group at the place of the topmost; ungrouping
// puts a group's children in its place.
BREVANE_SHAPE_APPLIER(GroupApplier, GroupMutation);
BREVANE_SHAPE_APPLIER(UngroupApplier, UngroupMutation);
// Recomputing a group's frame from its children (13011 without the page, 13043 without the group,
// 13046 for another kind, 13112 for a group without children) keeps its rotation and flips; a
// SmartArt becomes its plain group first, and the shape tree keeps its frame.
BREVANE_SHAPE_APPLIER(ComputeGroupTransformApplier, ComputeGroupTransformMutation);
BREVANE_SHAPE_APPLIER(MoveShapeApplier, MoveShapeMutation);
// Besides the shared shape check, the data of a kind that the shape is not is refused (it names
// another shape); a member of a property family that the shape's kind does not hold is left out,
// and the rest applied.
class SetShapePropertiesApplier final : public PageMutationApplier<SetShapePropertiesMutation> {
 public:
  MutationErrorPtr Check(const Presentation& presentation,
                         const BaseSlideMutation& mutation) const override;
  void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override;
  std::vector<std::string> MembersLeftOut(const Presentation& presentation,
                                          const BaseSlideMutation& mutation) const override;
};

// Sets the properties of `delta` on the shape `shape_id` of the page, as a set-shape-properties
// mutation does; nothing when the page has no such shape.
void ApplyShapeDelta(Page& page, const std::string& shape_id,
                     const mutation::pb::ShapeDelta& delta);
// The members of `delta` that a shape of `kind` does not hold, each its path after `prefix` and
// why, in words that carry none of its content; with `with_kind_data`, the data of another kind
// too. A special kind sent none of its own data is judged as its plain form, as it takes it.
std::vector<std::string> MembersNotHeld(mutation::pb::ShapeType kind,
                                        const mutation::pb::ShapeDelta& delta,
                                        std::string_view prefix, bool with_kind_data);

class TransformShapeApplier final : public PageMutationApplier<TransformShapeMutation> {
 public:
  MutationErrorPtr Check(const Presentation& presentation,
                         const BaseSlideMutation& mutation) const override;
  void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override;
};

// The size of a slide table, as the table mutations bound it (13072 beyond).
inline constexpr int64_t kMaxTableRows = 200'000;
inline constexpr int64_t kMaxTableColumns = 2'000;
inline constexpr int64_t kMaxTableCells = 1'500'000;

// Whether a table of `rows` by `cols` is past those bounds or past the model's own
// (CheckTableSize), which holds a table to fewer rows and cells. The checks refuse both, so that
// a table which the page would not make is a refusal that the command reports, not a table that
// goes missing from a command that succeeded, with each later change to it refused as one to no
// shape.
bool ExceedsTableLimits(int64_t rows, int64_t cols);

// The rows, columns, merges, extents and cell properties of a table. Each check first finds a
// table; a table keeps within the limits of ExceedsTableLimits (13072).
BREVANE_SHAPE_APPLIER(InsertTableRowApplier, InsertTableRowMutation);
BREVANE_SHAPE_APPLIER(InsertTableColApplier, InsertTableColMutation);
BREVANE_SHAPE_APPLIER(DeleteTableRowApplier, DeleteTableRowMutation);
BREVANE_SHAPE_APPLIER(DeleteTableColApplier, DeleteTableColMutation);
BREVANE_SHAPE_APPLIER(MergeTableCellsApplier, MergeTableCellsMutation);
BREVANE_SHAPE_APPLIER(UnmergeTableCellsApplier, UnmergeTableCellsMutation);
BREVANE_SHAPE_APPLIER(SetTableCellPropertiesApplier, SetTableCellPropertiesMutation);
BREVANE_SHAPE_APPLIER(SetTableColWidthsApplier, SetTableColWidthsMutation);
BREVANE_SHAPE_APPLIER(SetTableRowHeightsApplier, SetTableRowHeightsMutation);

// Text of a shape, an equation or a table cell.
BREVANE_SHAPE_APPLIER(InsertTextApplier, InsertTextMutation);
BREVANE_SHAPE_APPLIER(DeleteTextApplier, DeleteTextMutation);
BREVANE_SHAPE_APPLIER(SetTextPropertiesApplier, SetTextPropertiesMutation);
BREVANE_SHAPE_APPLIER(SetTextDataApplier, SetTextDataMutation);
BREVANE_SHAPE_APPLIER(SetTextBodyPropertiesApplier, SetTextBodyPropertiesMutation);

#undef BREVANE_SHAPE_APPLIER

// The appliers of the kinds that differ in their page checks and their one model call alone.
#define BREVANE_APPLIER_FAMILY(Family)                                              \
  template <typename M>                                                             \
  class Family final : public PageMutationApplier<M> {                              \
   public:                                                                          \
    MutationErrorPtr Check(const Presentation& presentation,                        \
                           const BaseSlideMutation& mutation) const override;       \
    void ApplyInPage(Page& page, const BaseSlideMutation& mutation) const override; \
  }

// The animation sequences of a page's timing. Each check is the shared shape check, then the
// trigger shape of an interactive sequence (13043), the position in the sequence (13083) and, for
// an existing node, whether it animates the mutation's shape (13084 to 13086).
BREVANE_APPLIER_FAMILY(AnimationApplier);
using AddAnimationApplier = AnimationApplier<AddAnimationMutation>;
using RemoveAnimationApplier = AnimationApplier<RemoveAnimationMutation>;
using SetAnimationPropertiesApplier = AnimationApplier<SetAnimationPropertiesMutation>;
using MoveAnimationApplier = AnimationApplier<MoveAnimationMutation>;

// A chart's properties and sub-charts. A shape that is missing or no chart answers 13043 caused by
// the shared check's error; a sub-chart position outside the plot area answers 13061.
BREVANE_APPLIER_FAMILY(ChartApplier);
using SetChartSpacePropertiesApplier = ChartApplier<SetChartSpacePropertiesMutation>;
using AddSubChartApplier = ChartApplier<AddSubChartMutation>;
using SetSubChartPropertiesApplier = ChartApplier<SetSubChartPropertiesMutation>;
using RemoveChartApplier = ChartApplier<RemoveSubChartMutation>;
using MoveChartApplier = ChartApplier<MoveSubChartMutation>;

#undef BREVANE_APPLIER_FAMILY

// Succeeds for any sequence but an interactive one, whose trigger id must name a shape of the
// page (13043 otherwise).
ErrorRef AnimTriggerShapeCheck(const Page& page, model::STTLTimeNodeType seq_type,
                               const std::string& trigger_id);

// Sub-chart positions: an existing one, and one where a sub-chart may be inserted.
bool IsSubChartIndexValid(const std::shared_ptr<Chart>& chart, int index);
bool IsSubChartIndexValid4Add(const std::shared_ptr<Chart>& chart, int index);

// The merges of the chart mutations. A member whose clear flag is set becomes absent; one that is
// sent replaces the held one whole; the others stay. The chart properties and the plot area are
// merged member by member and never removed.
void ApplyChartSpaceProps(const std::shared_ptr<ChartSpace>& chart_space,
                          const mutation::pb::ChartSpaceProperties& properties);
void ApplyChartProps(const std::shared_ptr<ChartProps>& chart,
                     const mutation::pb::ChartProperties& properties);
void ApplyPlotArea(const std::shared_ptr<PlotArea>& plot_area,
                   const mutation::pb::ChartPlotAreaProperties& properties);
// A sent plot replaces the sub-chart's; the axes are cleared, replaced with their index, or kept.
void ApplySubChart(const std::shared_ptr<SubChart>& sub_chart,
                   const SetSubChartPropertiesMutation& mutation);

// Applies the property entries of a set-text-data mutation to `body`, each over a fresh copy of its
// message, skipping those that break the text's rules.
void SetTextProperties(TextBody& body, const SetTextDataMutation& mutation);

}  // namespace brevane::docs::core::slide
