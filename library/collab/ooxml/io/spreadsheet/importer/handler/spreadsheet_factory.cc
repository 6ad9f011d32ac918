/*
 * Maps the root element of a spreadsheet part, by namespace and local name, to a function that
 * builds its handler. BuildPartRoots lists the roots as PartRoot rows, most of them made by the
 * two Root templates, and turns them into the nested table that BaseFactory is given. The table is
 * built once and shared by the factories; the committer and the processor reach a builder only
 * when it is called, so the table holds nothing of a single import.
 */
#include "collab/ooxml/io/spreadsheet/importer/handler/spreadsheet_factory.h"

#include <string_view>
#include <utility>

#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

using Factory = BaseFactory<SpreadsheetCommitter>;

// One row of the table: the root's namespace, its local name without prefix, and the builder of
// its handler.
struct PartRoot {
  std::string_view ns;
  std::string_view name;
  Factory::HandlerBuilder build;
};

// For a part that needs only an end action. The action is a template argument, so the lambda
// captures nothing; nullptr is accepted too, and then the part is read but its message goes
// nowhere.
template <typename T, typename SheetHandler<T>::End kEnd>
PartRoot Root(std::string_view ns, std::string_view name) {
  return {ns, name,
          [](const std::shared_ptr<SpreadsheetCommitter>& committer,
             std::shared_ptr<TreeNodeProcessor> processor) -> HandlerPtr {
            // The other actions keep their defaults: no limit on the root's children, nothing
            // taken ahead of the mapping, and a part that breaks off is still mapped as far as it
            // was read.
            return std::make_shared<SheetHandler<T>>(
                committer, std::move(processor), typename SheetHandler<T>::Actions{.end = kEnd});
          }};
}

// For a part that needs more than an end action. The compiler picks between the two Root templates
// by the second argument, a function or an Actions object; the object must have static storage to
// be named there, and each handler copies it.
template <typename T, const typename SheetHandler<T>::Actions& kActions>
PartRoot Root(std::string_view ns, std::string_view name) {
  return {ns, name,
          [](const std::shared_ptr<SpreadsheetCommitter>& committer,
             std::shared_ptr<TreeNodeProcessor> processor) -> HandlerPtr {
            return std::make_shared<SheetHandler<T>>(committer, std::move(processor), kActions);
          }};
}

// The namespace is part of the key because a local name can recur: chartSpace stands under both kC
// and kCx, with a different message and actions for each.
std::shared_ptr<const Factory::ElementTable> BuildPartRoots() {
  const PartRoot roots[] = {
      Root<model::CTWorkbook, kWorkbookPartActions>(xmlns::kSheetMain, "workbook"),
      Root<model::CTWorksheet, kWorksheetPartActions>(xmlns::kSheetMain, "worksheet"),
      Root<model::CTStylesheet, EndStylesPart>(xmlns::kSheetMain, "styleSheet"),
      {xmlns::kSheetMain, "sst",
       [](const std::shared_ptr<SpreadsheetCommitter>&,
          std::shared_ptr<TreeNodeProcessor> processor) -> HandlerPtr {
         // The one root without a SheetHandler, as its items are read one at a time. It gets no
         // committer because it only fills the workbook cache.
         return std::make_shared<CTSstHandler>(std::move(processor));
       }},
      Root<model::CTOfficeStyleSheet, EndThemePart>(xmlns::kA, "theme"),
      Root<model::CTTableSml, EndTablePart>(xmlns::kSheetMain, "table"),
      Root<model::CTCommentsSml, EndCommentsPart>(xmlns::kSheetMain, "comments"),
      Root<model::CTPivotTableDefinition, EndPivotTablePart>(xmlns::kSheetMain,
                                                             "pivotTableDefinition"),
      Root<model::CTPivotCacheDefinition, EndPivotCacheDefinitionPart>(xmlns::kSheetMain,
                                                                       "pivotCacheDefinition"),
      // Records are not kept: the cache is rebuilt from its source when the file is written.
      Root<model::CTPivotCacheRecords, nullptr>(xmlns::kSheetMain, "pivotCacheRecords"),
      Root<model::CTThreadedComments, EndThreadedCommentsPart>(xmlns::kSheetThreadComment,
                                                               "ThreadedComments"),
      Root<model::CTPersonList, EndPersonListPart>(xmlns::kSheetThreadComment, "personList"),
      Root<model::CTDrawingDmlXdr, kDrawingPartActions>(xmlns::kSheetDrawing, "wsDr"),
      Root<model::CTChartSpace, kChartPartActions>(xmlns::kC, "chartSpace"),
      Root<model::CTChartSpaceMsChartEx, kChartExPartActions>(xmlns::kCx, "chartSpace"),
      Root<model::CTChartStyle, kChartStylePartActions>(xmlns::kCs, "chartStyle"),
      Root<model::CTColorStyle, kColorStylePartActions>(xmlns::kCs, "colorStyle"),
      Root<model::CTBaseStylesOverride, kThemeOverridePartActions>(xmlns::kA, "themeOverride"),
  };
  auto table = std::make_shared<Factory::ElementTable>();
  // The first row of a namespace creates its inner table, and later rows of that namespace join
  // it.
  for (const PartRoot& root : roots) (*table)[root.ns].emplace(root.name, root.build);
  return table;
}

}  // namespace

SpreadsheetFactory::SpreadsheetFactory(std::shared_ptr<SpreadsheetCommitter> committer)
    : BaseFactory(
          [] {
            // Initialised by the first factory constructed, once even if several threads construct
            // one together, and only read afterwards.
            static const std::shared_ptr<const Factory::ElementTable> table = BuildPartRoots();
            return table;
          }(),
          std::move(committer)) {}

}  // namespace brevane::docs::ooxml::importer::sheet
