// Mapping a worksheet of a million cells from its element tree to its message and back, beside the
// time that Expat alone takes to parse the same XML.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "collab/ooxml/pb/package_files.h"
#include "collab/ooxml/reader/xml_reader.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::rio {
namespace {

// Columns are named by a single letter counted from 'A', so kColumns may not pass 26; twenty
// columns end at T.
constexpr int kRows = 50'000;
constexpr int kColumns = 20;

// The text is built on the first call and kept until the process ends, so the benchmarks share one
// copy and the reference stays valid.
const std::string& WorksheetXml() {
  static const std::string* const xml = [] {
    auto* text = new std::string(
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        "<sheetData>");
    for (int row = 1; row <= kRows; ++row) {
      const std::string number = std::to_string(row);
      text->append("<row r=\"").append(number).append("\">");
      for (int column = 0; column < kColumns; ++column) {
        // Odd columns carry a style and the shared-string type, even ones a bare number. Row 3,
        // column 1 gives cell B3 with s="1", t="s" and the value 3 * 20 + 1 = 61.
        text->append("<c r=\"").append(1, static_cast<char>('A' + column)).append(number);
        text->append(column % 2 ? "\" s=\"1\" t=\"s\"><v>" : "\"><v>");
        text->append(std::to_string(row * kColumns + column)).append("</v></c>");
      }
      text->append("</row>");
    }
    text->append("</sheetData></worksheet>");
    return text;
  }();
  return *xml;
}

// The type is looked up by name at run time. The factory keeps the prototype, and New returns an
// empty message that the caller owns.
std::unique_ptr<google::protobuf::Message> NewWorksheet() {
  const google::protobuf::Descriptor* descriptor = model::FindMirrorMessage("CTWorksheet");
  return std::unique_ptr<google::protobuf::Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
}

void ParseWithExpatAlone(benchmark::State& state) {
  const std::string& xml = WorksheetXml();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\n');
    // Without handlers Expat would skip these calls; the empty ones keep their cost in the
    // measurement while building nothing.
    XML_SetElementHandler(
        parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    benchmark::DoNotOptimize(XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1));
    XML_ParserFree(parser);
  }
}
BENCHMARK(ParseWithExpatAlone)->Unit(benchmark::kMillisecond);

void TreeToMessage(benchmark::State& state) {
  // Parsed before the loop, so the time covers only the mapping and the making and freeing of each
  // message.
  const TreeNodePtr tree = *ReadXmlFromString(WorksheetXml());
  for (auto _ : state) {
    const std::unique_ptr<google::protobuf::Message> worksheet = NewWorksheet();
    if (!ImportMessage(tree, *worksheet, std::make_shared<ImportContext>()))
      state.SkipWithError("import");
    benchmark::DoNotOptimize(worksheet.get());
  }
}
BENCHMARK(TreeToMessage)->Unit(benchmark::kMillisecond);

void MessageToTree(benchmark::State& state) {
  // The benchmark library may call this function several times while it settles the iteration
  // count; a static message is imported only in the first call.
  static const std::unique_ptr<google::protobuf::Message> worksheet = [] {
    std::unique_ptr<google::protobuf::Message> message = NewWorksheet();
    (void)ImportMessage(*ReadXmlFromString(WorksheetXml()), *message,
                        std::make_shared<ImportContext>());
    return message;
  }();
  for (auto _ : state) {
    TreeNodePtr root = MakeNode("worksheet");
    if (!ExportMessage(*worksheet, root, std::make_shared<ExportContext>()))
      state.SkipWithError("export");
    benchmark::DoNotOptimize(root.get());
  }
}
BENCHMARK(MessageToTree)->Unit(benchmark::kMillisecond);

// What a job that converts one small part maps: run properties, into a message and back.
void MapOneSmallWordPart(benchmark::State& state) {
  constexpr std::string_view kRunProperties =
      R"(<w:rPr xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      R"(<w:rFonts w:ascii="Arial"/><w:b/><w:color w:val="FF0000"/><w:sz w:val="24"/></w:rPr>)";
  for (auto _ : state) {
    // The lookup stays inside the loop so that whatever the first use of a type costs is timed
    // too.
    const google::protobuf::Descriptor* descriptor = model::FindMirrorMessage("CTRPrWml");
    std::unique_ptr<google::protobuf::Message> message(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
    TreeNodePtr root = MakeNode("w:rPr");
    if (!ImportMessage(*ReadXmlFromString(kRunProperties), *message,
                       std::make_shared<ImportContext>()) ||
        !ExportMessage(*message, root, std::make_shared<ExportContext>()))
      state.SkipWithError("mapping");
  }
}
// A single iteration keeps the cost of first use from being averaged away over later, warmer
// passes.
BENCHMARK(MapOneSmallWordPart)->Iterations(1);

// This program started anew, mapping that part or nothing: the cost of binding types at start.
void NewProcess(benchmark::State& state, const char* filter) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe");
  const std::string argument = std::string("--benchmark_filter=") + filter;
  char* const arguments[] = {const_cast<char*>(program.c_str()),
                             const_cast<char*>(argument.c_str()), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    posix_spawn_file_actions_t* no_actions = nullptr;
    if (posix_spawn(&child, program.c_str(), no_actions, nullptr, arguments, environ) != 0) {
      state.SkipWithError("spawn");
      // Leaves before waitpid, which with child still 0 would wait for any child in the process
      // group.
      break;
    }
    int status = 0;
    // Waiting here makes an iteration span the child's whole life, keeps children from running
    // side by side and reaps each one.
    waitpid(child, &status, 0);
  }
}
// No benchmark here has this name, so the child only starts and exits, which gives the baseline
// for the next line. A filter must not match NewProcess itself, or each child would start another.
BENCHMARK_CAPTURE(NewProcess, mapping_nothing, "^Nothing$")->Unit(benchmark::kMillisecond);
// The pattern has no closing $ because a fixed iteration count adds "/iterations:1" to the
// registered name.
BENCHMARK_CAPTURE(NewProcess, mapping_one_small_part, "^MapOneSmallWordPart")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml::rio
