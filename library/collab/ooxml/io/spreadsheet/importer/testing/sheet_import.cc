/*
 * Builds small xlsx packages from text fragments, runs them through the spreadsheet importer and
 * turns the outcome into values that tests can compare. The ZIP entries are composed first, then
 * written to a numbered file in the fixture's temporary directory, whose path goes to the importer
 * while two recorders gather the commands and events it sends. Cells are then read back out of the
 * recorded commands as text, with most ids replaced by what they name in the tables of their own
 * mutation.
 */
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"

#include <fmt/format.h>

#include "bedrock/text/format.h"
#include "collab/core/base/designpattern/observer.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/core/sheet/mutation/pb/cell_mutation_data.pb.h"
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_importer.h"

namespace brevane::docs::ooxml::importer::sheet::testing {
namespace {

namespace pb = core::sheet::mutation::pb;

constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Shares ownership of what it is sent and keeps it in order of arrival, so the items can be read
// once the import has returned.
template <typename T>
class Recorder final : public core::designpattern::Listener<T> {
 public:
  void Notify(std::shared_ptr<T> item) override { items.push_back(std::move(item)); }
  std::vector<std::shared_ptr<T>> items;
};

// The bytes serve for comparison, not for reading; a message with no field set gives an empty
// string.
std::string Serialized(const google::protobuf::MessageLite& message) {
  std::string bytes;
  message.SerializeToString(&bytes);
  return bytes;
}

}  // namespace

// Each text starts with the number of the cell type and a colon, then holds the value and, if the
// cell has one, its format. When several mutations set the same cell, the last one stands, as it
// would after applying them in order.
ResolvedCells CellsOf(const Imported& imported) {
  ResolvedCells cells;
  for (const auto& range : imported.Find<pb::SetRangeMutationData>()) {
    // Ids count within one mutation, so the tables must come from the same range as the delta: the
    // same id can name another string in the next mutation.
    const pb::ValueDelta& values = range->value_delta();
    const pb::XfDelta& styles = range->xf_delta();
    for (const pb::CellDeltaAtPosition& position : range->cell_delta_at_positions()) {
      const pb::CellDelta& delta = position.cell_delta();
      std::string cell = Format("{}:", static_cast<int>(delta.type()));
      const int32_t id = delta.value_id().value();
      switch (delta.type()) {
        case model::STCellType_string:
          cell += values.strings(id).value();
          break;
        case model::STCellType_richString:
          cell += Serialized(values.rich_strings(id));
          break;
        case model::STCellType_number:
          // Ids up to 128 are printed as they are, and larger ones index the numbers table from
          // 129 on: id 5 gives 5, id 129 reads entry 0 and id 131 entry 2.
          cell += id > 128 ? Format("{}", values.numbers(id - 129).value()) : Format("{}", id);
          break;
        // A formula gives the type of its result, the result itself and then its calculation data.
        // String results are looked up in the same table as plain string cells, and number results
        // follow the same split at 128.
        case model::STCellType_formula: {
          const model::CTCellFormulaZuds& formula = values.formulas(id);
          const model::CTCellFormulaResult& result = formula.formula_result();
          const int32_t result_id = result.value_id().value();
          cell += Format("{}:", static_cast<int>(result.type()));
          if (result.type() == model::STCellValueType_string) {
            cell += values.strings(result_id).value();
          } else if (result.type() == model::STCellValueType_number && result_id > 128) {
            cell += Format("{}", values.numbers(result_id - 129).value());
          } else {
            // Number results up to 128 land here too, along with results of the other types, whose
            // id is printed unresolved.
            cell += Format("{}", result_id);
          }
          cell += Serialized(values.formula_calc_datas(formula.formula_calc_data_id().value()));
          break;
        }
        default:
          cell += Format("{}", id);
      }
      // The format takes two steps: the delta's id finds the xf, whose own ids then find the font,
      // fill and border. Parts that the xf lacks add nothing.
      if (delta.has_xf_id()) {
        const model::CTXf& xf = styles.xfs(delta.xf_id().value());
        if (xf.has_font_id()) cell += Serialized(styles.fonts(xf.font_id().value()));
        if (xf.has_fill_id()) cell += Serialized(styles.fills(xf.fill_id().value()));
        if (xf.has_border_id()) cell += Serialized(styles.borders(xf.border_id().value()));
        // Added whether or not the xf has them, so even a bare format leaves a 0 behind and
        // differs from a cell with no format at all.
        cell += Serialized(xf.alignment()) + Format("{}", xf.num_fmt_id().value());
      }
      // Sheet id, row and column form the key, so the order of the mutations doesn't affect the
      // order of the map.
      cells[{range->grid_range_data().sheet_id(), position.row_index(), position.col_index()}] =
          std::move(cell);
    }
  }
  return cells;
}

// The fragments go into the XML as they are, without escaping, so names and contents must already
// be well-formed there. Relationships that a test adds to the workbook part must avoid rId1, rId2
// and the ids from rId10 on that the worksheets take.
std::vector<std::pair<std::string, std::string>> SheetImportTest::PackageFiles(
    const Workbook& workbook) {
  std::string overrides;
  std::string entries;
  std::string rels =
      fmt::format(R"(<Relationship Id="rId1" Type="{0}/sharedStrings" Target="sharedStrings.xml"/>)"
                  R"(<Relationship Id="rId2" Type="{0}/styles" Target="styles.xml"/>)",
                  kRelationships);
  rels += workbook.relationships;
  std::vector<std::pair<std::string, std::string>> sheets;
  for (size_t i = 0; i < workbook.sheets.size(); ++i) {
    const Worksheet& sheet = workbook.sheets[i];
    // The ZIP entry has no leading slash, while the content type override needs one and the
    // workbook's relationship is relative to xl/.
    const std::string part = fmt::format("xl/worksheets/sheet{}.xml", i + 1);
    overrides += fmt::format(
        R"(<Override PartName="/{}" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)",
        part);
    // Sheet ids count from 1 and relationship ids from 10: the second sheet gets sheetId 2, rId11
    // and sheet2.xml. The id here must match the one in the relationship below, or the entry leads
    // to no part.
    entries += fmt::format(R"(<sheet name="{}" sheetId="{}"{} r:id="rId{}"/>)", sheet.name, i + 1,
                           sheet.state.empty() ? "" : " state=\"" + sheet.state + "\"", i + 10);
    rels += fmt::format(
        R"(<Relationship Id="rId{}" Type="{}/worksheet" Target="worksheets/sheet{}.xml"/>)", i + 10,
        kRelationships, i + 1);
    sheets.emplace_back(part, fmt::format(R"(<worksheet xmlns="{}" xmlns:r="{}">{}</worksheet>)",
                                          kMain, kRelationships, sheet.content));
    // The relationships part is found by its name, which must repeat the worksheet's file name
    // with .rels after it.
    if (!sheet.relationships.empty()) {
      sheets.emplace_back(fmt::format("xl/worksheets/_rels/sheet{}.xml.rels", i + 1),
                          fmt::format(R"(<Relationships xmlns="{}">{}</Relationships>)",
                                      kPackageRelationships, sheet.relationships));
    }
  }
  std::vector<std::pair<std::string, std::string>> files = {
      {"[Content_Types].xml",
       fmt::format(
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Default Extension="xml" ContentType="application/xml"/>)"
           R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
           R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
           R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
           R"({}</Types>)",
           overrides)},
      {"_rels/.rels",
       fmt::format(R"(<Relationships xmlns="{}">)"
                   R"(<Relationship Id="rId1" Type="{}/officeDocument" Target="xl/workbook.xml"/>)"
                   R"(</Relationships>)",
                   kPackageRelationships, kRelationships)},
      {"xl/workbook.xml",
       fmt::format(R"(<workbook xmlns="{}" xmlns:r="{}"><sheets>{}</sheets>{}</workbook>)", kMain,
                   kRelationships, entries, workbook.workbook)},
      {"xl/_rels/workbook.xml.rels",
       fmt::format(R"(<Relationships xmlns="{}">{}</Relationships>)", kPackageRelationships, rels)},
      {"xl/sharedStrings.xml",
       fmt::format(R"(<sst xmlns="{}">{}</sst>)", kMain, workbook.shared_strings)},
      {"xl/styles.xml",
       fmt::format(R"(<styleSheet xmlns="{}">{}</styleSheet>)", kMain, workbook.styles)},
  };
  files.insert(files.end(), sheets.begin(), sheets.end());
  // Extra parts get no override, so one ending in .xml falls under the default type
  // application/xml. An entry named like one above is added beside it and does not replace it.
  files.insert(files.end(), workbook.parts.begin(), workbook.parts.end());
  return files;
}

// The counter rises before use, giving book1.xlsx, book2.xlsx and so on, so a test can write
// several packages without overwriting the earlier ones.
std::string SheetImportTest::Write(const Workbook& workbook) {
  return nio::zip::testing::WriteZipPackage(
      (dir_.path() / fmt::format("book{}.xlsx", ++count_)).text(), PackageFiles(workbook));
}

Imported SheetImportTest::Import(const std::string& path, SliceOption option,
                                 std::shared_ptr<CollectorTable> collectors,
                                 std::shared_ptr<Meta> meta) {
  SpreadsheetImporter importer;
  auto commands = std::make_shared<Recorder<core::Command>>();
  auto events = std::make_shared<Recorder<core::ImportEvent>>();
  // Both recorders must be registered before the import starts, or they would miss what it sends.
  importer.Regist(commands);
  importer.Regist(events);
  ImportConfig config;
  config.slice_option = option;
  config.file_type = ImportFileType::kXlsx;
  config.meta = std::move(meta);
  config.collectors = collectors ? std::move(collectors) : std::make_shared<CollectorTable>();
  Imported imported;
  // Shares the table with the config, so what the import puts into it is visible to the test
  // afterwards.
  imported.collectors = config.collectors;
  // A failure is kept and not asserted here, so tests can check errors together with the commands
  // sent before them.
  imported.error = importer.Import(path, config);
  imported.commands = std::move(commands->items);
  for (const auto& event : events->items) imported.events.push_back(event->type);
  return imported;
}

}  // namespace brevane::docs::ooxml::importer::sheet::testing
