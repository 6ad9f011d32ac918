// Strangers' workbooks: no part of a spreadsheet may crash or hang its import, nor the execution of
// what it gives the workbook, as a job executes it.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/importer/spreadsheet_importer.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"
#include "converter/impexp/sheet_importer_state.h"

namespace {

namespace sheet_testing = brevane::docs::ooxml::importer::sheet::testing;

// The input as the part that its first byte picks, inside a workbook of two sheets; the notes
// and threaded comments are the second sheet's, the persons the workbook's.
enum class PartKind : uint8_t {
  kWorksheet,
  kSharedStrings,
  kStyles,
  kWorkbook,
  kDrawing,
  kChart,
  kComments,
  kThreadedComments,
  kPersons,
  kCount
};

constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kOffice2017 =
    "http://schemas.microsoft.com/office/2017/10/relationships";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kThreads =
    "http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments";
// The notes of a thread, for the threaded comments of the input to stand for.
constexpr std::string_view kThreadNotes =
    R"(<authors><author>tc={0A1B2C3D-0000-4000-8000-00000000000A}</author></authors>)"
    R"(<commentList><comment ref="B2" authorId="0"><text><t>x</t></text></comment></commentList>)";

// A drawing of one chart, or the chart of such a drawing, for the input to stand in for.
constexpr std::string_view kDrawing =
    R"(<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><xdr:oneCellAnchor>)"
    R"(<xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row>)"
    R"(<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="9525" cy="9525"/><xdr:graphicFrame>)"
    R"(<xdr:nvGraphicFramePr><xdr:cNvPr id="2" name="c"/><xdr:cNvGraphicFramePr/>)"
    R"(</xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic><a:graphicData uri="http://schemas.)"
    R"(openxmlformats.org/drawingml/2006/chart"><c:chart xmlns:c="http://schemas.openxmlformats.)"
    R"(org/drawingml/2006/chart" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships" r:id="rId1"/></a:graphicData></a:graphic></xdr:graphicFrame>)"
    R"(<xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>)";
constexpr std::string_view kChart =
    R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart>)"
    R"(<c:plotArea><c:barChart><c:ser><c:idx val="0"/><c:order val="0"/><c:val><c:numRef>)"
    R"(<c:f>One!$A$1:$A$2</c:f></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart>)"
    R"(</c:chartSpace>)";

// The part at `path` whose root `root` in `ns` holds `content`, and the relationship of `type`
// to it in `relationships`.
void AddPart(sheet_testing::Workbook& workbook, std::string& relationships, std::string_view base,
             std::string_view type, std::string_view path, std::string_view root,
             std::string_view ns, std::string_view content) {
  relationships.append(R"(<Relationship Id="r)").append(root).append(R"(" Type=")");
  relationships.append(base).append("/").append(type).append(R"(" Target="/)").append(path);
  relationships.append(R"("/>)");
  std::string part = std::string("<").append(root).append(R"( xmlns=")").append(ns);
  part.append(R"(">)").append(content).append("</").append(root).append(">");
  workbook.parts.emplace_back(std::string(path), std::move(part));
}

}  // namespace

// The logs of millions of inputs would cost more than their conversion.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const google::protobuf::LogSilencer silencer;
  std::string xml(reinterpret_cast<const char*>(data + 1), size - 1);
  sheet_testing::Workbook workbook{
      .sheets = {{"One", "", "<sheetData><row><c><v>1</v></c></row></sheetData>"},
                 {"Two", "hidden", ""}}};
  const auto kind =
      static_cast<PartKind>((data[0] & 0x7f) % static_cast<uint8_t>(PartKind::kCount));
  if (kind == PartKind::kDrawing || kind == PartKind::kChart) {
    workbook.sheets[0].content += R"(<drawing r:id="rIdD"/>)";
    workbook.sheets[0].relationships =
        std::string(R"(<Relationship Id="rIdD" Type=")")
            .append(kRelationships)
            .append(R"(/drawing" Target="../drawings/drawing1.xml"/>)");
    workbook.parts = {
        {"xl/drawings/drawing1.xml", kind == PartKind::kDrawing ? xml : std::string(kDrawing)},
        {"xl/drawings/_rels/drawing1.xml.rels",
         std::string(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/)"
                     R"(relationships"><Relationship Id="rId1" Type=")")
             .append(kRelationships)
             .append(R"(/chart" Target="../charts/chart1.xml"/></Relationships>)")},
        {"xl/charts/chart1.xml", kind == PartKind::kChart ? xml : std::string(kChart)}};
  }
  switch (kind) {
    case PartKind::kWorksheet:
      workbook.sheets[1].content = std::move(xml);
      break;
    case PartKind::kSharedStrings:
      workbook.shared_strings = std::move(xml);
      break;
    case PartKind::kStyles:
      workbook.styles = std::move(xml);
      break;
    case PartKind::kWorkbook:
      workbook.workbook = std::move(xml);
      break;
    case PartKind::kComments:
      workbook.sheets[1].content = R"(<legacyDrawing r:id="rV"/>)";
      AddPart(workbook, workbook.sheets[1].relationships, kRelationships, "comments",
              "xl/comments1.xml", "comments", kMain, xml);
      break;
    case PartKind::kThreadedComments:
      AddPart(workbook, workbook.sheets[1].relationships, kOffice2017, "threadedComment",
              "xl/threadedComments/threadedComment1.xml", "ThreadedComments", kThreads, xml);
      AddPart(workbook, workbook.sheets[1].relationships, kRelationships, "comments",
              "xl/comments1.xml", "comments", kMain, kThreadNotes);
      break;
    case PartKind::kPersons:
      AddPart(workbook, workbook.relationships, kOffice2017, "person", "xl/persons/person.xml",
              "personList", kThreads, xml);
      break;
    default:
      break;
  }
  sheet_testing::SheetImportTest fixture;
  // The commands are executed on a workbook, and a whole import writes its plain cells straight
  // into it. Sliced on odd bytes, so that both roads are walked.
  namespace ooxml = brevane::docs::ooxml;
  namespace importer = ooxml::importer;
  auto state = std::make_shared<brevane::docs::converter::SheetImporterState>();
  importer::sheet::SpreadsheetImporter sheets;
  (void)sheets.Regist(std::static_pointer_cast<importer::CommandListener>(state));
  (void)sheets.Regist(std::static_pointer_cast<importer::ImportEventListener>(state));
  importer::ImportConfig config;
  config.slice_option = {.mode = data[0] & 0x80 ? brevane::docs::core::ImportMode::kSliced
                                                : brevane::docs::core::ImportMode::kNormal,
                         .size = 7};
  config.file_type = ooxml::ImportFileType::kXlsx;
  config.collectors = std::make_shared<ooxml::CollectorTable>();
  (void)sheets.Import(fixture.Write(workbook), config);
  return 0;
}
