/*
 * Supplies the spreadsheet side of the package import: which parts are read and in what order,
 * which handlers and committer serve a part, and what is still made once the parts are read. The
 * importer creates the strategy, the package descriptor and the package processor, and the
 * strategy loads the priority table when it is built. The processor drops the ignored types and
 * orders each group of parts. It shares the workbook cache, found through the package context,
 * with the handlers that read the parts. AfterProcess takes the pivot tables still pending in that
 * cache, so it has to run after the parts.
 */
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_importer.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/pivot_table_cache.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/committer/sheet_import_command.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/spreadsheet_factory.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/transform.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kProcessorLog{"SpreadsheetProcessor"};

// The parts that are read ahead of the part that refers to them, by the referrer's type. Those
// without a rule follow the framework: XML after, the rest before.
struct PriorityRule {
  std::string_view referrer;
  std::string_view related;
  PartPriority priority;
};
// The rows chain together: a chart style is read before its chart, the chart before its drawing
// and the drawing before its worksheet, so a worksheet is walked when everything below it is
// already known. Changing one kBefore to kAfter breaks the chain for all that hangs under that
// part.
constexpr PriorityRule kPriorities[] = {
    {reltype::kOfficeDocument, reltype::kSharedStrings, PartPriority::kBefore},
    {reltype::kOfficeDocument, reltype::kStyles, PartPriority::kBefore},
    {reltype::kOfficeDocument, reltype::kPivotCacheDefinition, PartPriority::kAfter},
    {reltype::kOfficeDocument, reltype::kDrawing, PartPriority::kAfter},
    {reltype::kOfficeDocument, reltype::kPerson, PartPriority::kAfter},
    {reltype::kWorksheet, reltype::kPivotTable, PartPriority::kBefore},
    {reltype::kWorksheet, reltype::kDrawing, PartPriority::kBefore},
    {reltype::kWorksheet, reltype::kHyperlink, PartPriority::kBefore},
    {reltype::kWorksheet, reltype::kComments, PartPriority::kBefore},
    {reltype::kWorksheet, reltype::kThreadedComment, PartPriority::kBefore},
    {reltype::kWorksheet, reltype::kTable, PartPriority::kBefore},
    {reltype::kDrawing, reltype::kChart, PartPriority::kBefore},
    {reltype::kDrawing, reltype::kChartEx, PartPriority::kBefore},
    {reltype::kChart, reltype::kChartStyle, PartPriority::kBefore},
    {reltype::kChart, reltype::kChartColorStyle, PartPriority::kBefore},
    {reltype::kChart, reltype::kThemeOverride, PartPriority::kBefore},
    {reltype::kChartEx, reltype::kChartStyle, PartPriority::kBefore},
    {reltype::kChartEx, reltype::kChartColorStyle, PartPriority::kBefore},
};

// The parts that the import does not read. Of custom XML, the package processor has left out the
// data already: what remains is ink.
constexpr std::array kIgnoredTypes = {
    reltype::kCustomXml,         reltype::kChartsheet, reltype::kDialogsheet,
    reltype::kPivotCacheRecords, reltype::kVmlDrawing, reltype::kCoreProperties,
};

bool IsWorksheet(const PartPtr& part) { return part->type == reltype::kWorksheet; }

}  // namespace

// ---- Importers ----

ErrorRef SpreadsheetImporter::Import(const std::string& path, const ImportConfig& config) {
  return ImportBetweenEvents(path, config);
}

bool SpreadsheetImporter::OnValidateImportConfig(ImportConfig& config) {
  config.resource_scheme = "xlsx";
  return true;
}

std::shared_ptr<PackageStrategy> SpreadsheetImporter::CreateStrategy(const ImportConfig& config) {
  return std::make_shared<SpreadsheetStrategy>(command_listener(), event_listener(), config);
}

std::shared_ptr<Package> SpreadsheetImporter::CreatePackageDescriptor() {
  auto package = std::make_shared<Package>();
  package->AddGlobalReferencePartType({reltype::kStyles});
  return package;
}

std::unique_ptr<processor::PackageProcessor> SpreadsheetImporter::CreatePackageProcessor(
    nio::FileSystem file_system, std::shared_ptr<Package> package) {
  return std::make_unique<SpreadsheetProcessor>(std::move(file_system), std::move(package));
}

// ---- Strategies ----

SpreadsheetStrategy::SpreadsheetStrategy(std::shared_ptr<CommandListener> command_listener,
                                         std::shared_ptr<ImportEventListener> event_listener,
                                         const ImportConfig& config)
    : PackageStrategy(config), committers_(std::move(command_listener), std::move(event_listener)) {
  for (const PriorityRule& rule : kPriorities) {
    SetPartPriority(rule.referrer, rule.related, rule.priority);
  }
}

PartStrategyList SpreadsheetStrategy::CommonStrategyProvider(const PartPtr& part) {
  std::shared_ptr<SpreadsheetCommitter> committer =
      committers_.CreateCommitter(config().slice_option);
  return {std::make_shared<PartStrategy>(part,
                                         std::make_shared<SpreadsheetFactory>(std::move(committer)),
                                         nullptr, xmlns_resolver(), nullptr)};
}

std::shared_ptr<SpreadsheetCommitter> SpreadsheetStrategy::CreateCommitter() const {
  return committers_.CreateCommitter(config().slice_option);
}

std::shared_ptr<XmlnsResolver> SpreadsheetStrategy::CreateXmlnsResolver() {
  return std::make_shared<xmlns::SheetXmlnsResolver>();
}

// ---- Processors ----

ErrorRef SpreadsheetProcessor::ResolveSamePartsPriorities(std::vector<PartPtr>& parts,
                                                          const PartPtr&) {
  // Parts are dealt into three lists and the group is rebuilt from them. A hyperlink part goes
  // into none of the three, and that is how it drops out of the import.
  std::vector<PartPtr> worksheets;
  std::vector<PartPtr> threaded_comments;
  std::vector<PartPtr> others;
  for (const PartPtr& part : parts) {
    if (IsWorksheet(part)) {
      worksheets.push_back(part);
    } else if (part->type == reltype::kThreadedComment) {
      threaded_comments.push_back(part);
    } else if (part->type != reltype::kHyperlink) {
      others.push_back(part);
    }
  }
  // Checked before parts is rewritten, so a refused group is left as it was. A count equal to the
  // limit still passes.
  if (worksheets.size() > limits::kMaxWorksheets) {
    return kTooManyWorksheetsError(" sheet size is {} has exceeded the limit!!", worksheets.size());
  }
  parts = std::move(threaded_comments);
  parts.insert(parts.end(), others.begin(), others.end());
  // One worksheet needs no sorting, so the workbook's extra is not asked for. With two or more the
  // order depends on it, and its absence ends the import with an error.
  if (worksheets.size() > 1) {
    const std::shared_ptr<WorkbookExtra> extra =
        package_context()->GetExtra<WorkbookExtra>(ExtraType::kImportWorkbook);
    if (!extra) return kLostWorkbookError();
    struct Ordered {
      bool hidden;
      int64_t position;
      PartPtr part;
    };
    std::vector<Ordered> ordered;
    ordered.reserve(worksheets.size());
    for (PartPtr& worksheet : worksheets) {
      const auto [position, info] = extra->workbook_cache->GetSheetInfoCache(
          package_context()->PartGlobalID(worksheet->location));
      // The global id is looked up from the location before the pointer is moved away here. The
      // moves leave null pointers in worksheets, which is why it is cleared before it is filled
      // again.
      ordered.push_back({info.state == model::STSheetState_hidden, position, std::move(worksheet)});
    }
    // Sorts by the pair (hidden, position), where false comes before true. Sheets at positions 0
    // and 2 with a hidden one at 1 give (false, 0), (false, 2), (true, 1), so the hidden sheet
    // goes last. Being stable, the sort keeps parts of equal keys in the order in which the group
    // had them.
    std::ranges::stable_sort(
        ordered, {}, [](const Ordered& entry) { return std::pair(entry.hidden, entry.position); });
    worksheets.clear();
    for (Ordered& entry : ordered) worksheets.push_back(std::move(entry.part));
  }
  parts.insert(parts.end(), worksheets.begin(), worksheets.end());
  return {};
}

ErrorRef SpreadsheetProcessor::AfterProcess(const std::shared_ptr<PackageStrategy>& strategy) {
  const std::shared_ptr<WorkbookExtra> extra =
      package_context()->GetExtra<WorkbookExtra>(ExtraType::kImportWorkbook);
  const auto* sheets = dynamic_cast<const SpreadsheetStrategy*>(strategy.get());
  // No workbook, no pending pivot tables or a strategy of another class all mean that there is
  // nothing to add, which counts as success and not as a failure.
  if (!extra || extra->workbook_cache->pending_pivot_tables.empty() || sheets == nullptr) {
    return {};
  }
  std::vector<std::pair<std::string, core::MutationList>> pivots =
      PivotTableCache::PendingToCommands(*extra->workbook_cache,
                                         package_context()->global_id_resolver());
  if (pivots.empty()) return {};
  const std::shared_ptr<SpreadsheetCommitter> committer = sheets->CreateCommitter();
  for (auto& [sheet_id, mutations] : pivots) {
    auto command = std::make_shared<core::sheet::SheetImportCommand>();
    command->sheet_id = sheet_id;
    command->set_mutations(std::move(mutations));
    committer->Commit(std::move(command));
  }
  // A sliced import gets a slice event after these late commands; a whole import gets the commands
  // alone.
  if (committer->slice_option().mode == core::ImportMode::kSliced) {
    committer->Commit(core::ImportEvent{core::ImportEventType::kSlice});
  }
  return {};
}

void SpreadsheetProcessor::IgnoreCertainParts(std::vector<PartPtr>& parts) {
  std::erase_if(parts, [](const PartPtr& part) {
    if (std::ranges::find(kIgnoredTypes, part->type) == kIgnoredTypes.end()) return false;
    kProcessorLog.I("ignore certain xml:{} ", part->location);
    return true;
  });
}

std::unique_ptr<processor::XMLProcessor> SpreadsheetProcessor::CreateXmlProcessor() {
  return std::make_unique<SheetXmlProcessor>(package_context());
}

bool SheetXmlProcessor::InterceptWalkerError(const PartContextPtr& context, const Error& error) {
  const std::string& type = context->part()->type;
  // The part type is tested before the error code, so in the workbook and the worksheets even the
  // two tolerated codes stay errors. Returning false leaves the error standing.
  if (type == reltype::kOfficeDocument || type == reltype::kWorksheet) return false;
  // Expat's "reference to invalid character number" and "encoding specified in XML declaration is
  // incorrect".
  constexpr int32_t kBadCharacterReference = 14;
  constexpr int32_t kBadEncoding = 19;
  if (error.code != kBadCharacterReference && error.code != kBadEncoding) return false;
  processor::WarnReadAsFarAsItGoes(context->GetPackageContext().get(), context->PartLocation(),
                                   error);
  return true;
}

}  // namespace brevane::docs::ooxml::importer::sheet
