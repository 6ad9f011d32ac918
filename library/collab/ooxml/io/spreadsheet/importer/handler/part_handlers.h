// The ends of the spreadsheet's part roots: what each does with its part once it has been mapped.
#pragma once

#include <memory>
#include <string_view>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/sheet_handler.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/rio/hooks/observer_hooks.h"

namespace brevane::docs::ooxml::importer::sheet {

using CTWorkbookHandler = SheetHandler<model::CTWorkbook>;
using CTWorksheetHandler = SheetHandler<model::CTWorksheet>;
using CTStyleSheetHandler = SheetHandler<model::CTStylesheet>;
using CTOfficeStyleSheetHandler = SheetHandler<model::CTOfficeStyleSheet>;
using CTTableHandler = SheetHandler<model::CTTableSml>;
using CTCommentsSmlHandler = SheetHandler<model::CTCommentsSml>;
using CTThreadedCommentsHandler = SheetHandler<model::CTThreadedComments>;
using CTPersonListHandler = SheetHandler<model::CTPersonList>;
using CTDrawingDmlXdrHandler = SheetHandler<model::CTDrawingDmlXdr>;
using CTChartSpaceHandler = SheetHandler<model::CTChartSpace>;
using CTChartSpaceMsHandler = SheetHandler<model::CTChartSpaceMsChartEx>;
using CTChartStyleHandler = SheetHandler<model::CTChartStyle>;
using CTColorStyleHandler = SheetHandler<model::CTColorStyle>;
using CTThemeOverrideHandler = SheetHandler<model::CTBaseStylesOverride>;
using CTPivotTableDefinitionHandler = SheetHandler<model::CTPivotTableDefinition>;
using CTPivotCacheDefinitionHandler = SheetHandler<model::CTPivotCacheDefinition>;
using CTPivotCacheRecordsHandler = SheetHandler<model::CTPivotCacheRecords>;

// Fills the workbook cache with the sheets, names, properties and views, then commits the command
// that inserts one placeholder sheet per worksheet. Fails with 14022 when the workbook lists no
// worksheet.
ErrorRef EndWorkbookPart(const PartContextPtr& context, CTWorkbookHandler& handler);
// The workbook's end, with each sheet of its list mapped on its own.
extern const CTWorkbookHandler::Actions kWorkbookPartActions;
// Matches the worksheet to its sheet, works out its used range, fills its cache and commits its
// commands, whole or in row slices. A worksheet that the workbook does not list gives nothing.
ErrorRef EndWorksheetPart(const PartContextPtr& context, CTWorksheetHandler& handler);
// The worksheet's end, with its rows mapped one at a time as they are read.
extern const CTWorksheetHandler::Actions kWorksheetPartActions;
// These only keep their part in the workbook cache.
ErrorRef EndStylesPart(const PartContextPtr& context, CTStyleSheetHandler& handler);
// Keeps the table in the table manager of the worksheet being read, unless the package's metadata
// holds kSheetTableOffKey, which leaves tables out of the import.
ErrorRef EndTablePart(const PartContextPtr& context, CTTableHandler& handler);
// These keep the notes and the threaded comments of the worksheet being read for its comment
// builder, each replacing the part before, and the persons of the workbook for every builder.
ErrorRef EndCommentsPart(const PartContextPtr& context, CTCommentsSmlHandler& handler);
ErrorRef EndThreadedCommentsPart(const PartContextPtr& context, CTThreadedCommentsHandler& handler);
ErrorRef EndPersonListPart(const PartContextPtr& context, CTPersonListHandler& handler);
// Keeps the pivot table in the worksheet being read, marked to be laid out again (no title row,
// no formats, compact data unless the file says otherwise), with the id of its cache.
ErrorRef EndPivotTablePart(const PartContextPtr& context, CTPivotTableDefinitionHandler& handler);
// Keeps a cache definition whose source is a worksheet range (a sheet and a block, or a name) in
// the workbook cache; others are left out, with a warning when the range is not told.
ErrorRef EndPivotCacheDefinitionPart(const PartContextPtr& context,
                                     CTPivotCacheDefinitionHandler& handler);
// Commits the theme's command.
ErrorRef EndThemePart(const PartContextPtr& context, CTOfficeStyleSheetHandler& handler);

// A worksheet's drawing part goes to the drawing manager of the worksheet being read, with a
// linked workbook range for each hyperlink into the workbook. A part of more anchors than the
// job's budget fails with 14039.
extern const CTDrawingDmlXdrHandler::Actions kDrawingPartActions;
// The chart parts complete one chart each in the worksheet's chart manager, under the chart or
// extended chart part's resource location; their references to cells become workbook range ids.
// The style, colour and theme override parts, read first, go into the chart that follows them.
extern const CTChartSpaceHandler::Actions kChartPartActions;
extern const CTChartSpaceMsHandler::Actions kChartExPartActions;
extern const CTChartStyleHandler::Actions kChartStylePartActions;
extern const CTColorStyleHandler::Actions kColorStylePartActions;
extern const CTThemeOverrideHandler::Actions kThemeOverridePartActions;

// The handler of the shared strings part: it keeps the part's table in the workbook cache, where
// the worksheets read after it find their texts by index. The items are read one at a time as the
// part is walked, each into the table at once, so the part is never held whole; an item of one
// plain text is read without the mapping. The root's attributes and its other children are
// mapped at its end, as the whole part would be. A part that breaks off keeps the items read.
class CTSstHandler final : public Handler {
 public:
  explicit CTSstHandler(std::shared_ptr<TreeNodeProcessor> processor);

  ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                           const StartEvent& event) override;
  ErrorRef ProcessEndTag(const PartContextPtr& context, Extractor& extractor,
                         const EndEvent& event) override;
  HandlerPtr SpecificSubHandler(const XmlnsValue& xmlns, std::string_view local_name) override;

  const std::shared_ptr<model::CTSst>& message() const { return message_; }

 private:
  // Takes each child of the root whole.
  class Child final : public Handler {
   public:
    explicit Child(CTSstHandler& table) : table_(table) {}
    ErrorRef ProcessStartTag(const PartContextPtr& context, Extractor& extractor,
                             const StartEvent& event) override;

   private:
    CTSstHandler& table_;
  };

  void TakeChild(TreeNodePtr child);
  // Adds an item of one plain text, as the mapping would with the hooks it runs; false for any
  // other item, which is left to the mapping.
  bool TakePlainItem(TreeNodePtr& item);

  std::shared_ptr<TreeNodeProcessor> processor_;
  std::shared_ptr<ImportContext> import_context_;
  const rio::HookSlots& hooks_;  // Those of an item.
  // The root without its items: its attributes, and its children from the first that is no item.
  TreeNodePtr rest_;
  std::shared_ptr<Child> child_;
  std::shared_ptr<model::CTSst> message_ = std::make_shared<model::CTSst>();
};

// Commits the command of a transform, or passes its failure up.
ErrorRef CommitCommand(SpreadsheetCommitter& committer,
                       ErrorOr<core::sheet::SheetImportCommand> command);

// Only its presence counts.
inline constexpr std::string_view kSheetTableOffKey = "sheetTableOff";

// Only its presence counts: the cells inside a pivot table that is made are left out, since the
// table lays them out itself.
inline constexpr std::string_view kSheetPivotCellDataClearKey = "sheetPivotCellDataClear";

// Only their presence counts: two-cell anchors stay two-cell ones, groups stay whole.
inline constexpr std::string_view kSheetTwoCell2OneCellOffKey = "sheetTwoCell2OneCellOff";
inline constexpr std::string_view kSheetSplitGrpOffKey = "sheetSplitGrpOff";
// The anchors read of one drawing part, the value kImportNodeDrawType of kImportNodeLimitOn.
inline constexpr std::string_view kImportNodeLimitOn = "importNodeLimitOn";
inline constexpr std::string_view kImportNodeDrawType = "importNodeDrawType";

inline constexpr ErrorConst kNoWorksheetError{14022, "the workbook lists no worksheet"};
inline constexpr ErrorConst kDrawingAnchorLimitError{
    14039, "a drawing part holds more anchors than the budget of "};

}  // namespace brevane::docs::ooxml::importer::sheet
