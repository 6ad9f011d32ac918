// The event stream and the element tree beside bare Expat on the same XML. The part is the file
// that BREVANE_BENCH_XML names, or else a generated document body of about 27 MB.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "bedrock/nio/buffer/buffer.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/xml_reader.h"

namespace brevane::docs::ooxml {
namespace {

// Paragraphs of one shape, told apart only by their index, which fills each bookmark's id and
// name, the insertion's id and the text.
std::string GeneratedBody() {
  std::string xml =
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
      "<w:body>";
  // The size is tested before each paragraph, so the text ends with the first paragraph that
  // reaches 27 << 20 = 28,311,552 bytes, never in the middle of one.
  for (int i = 0; xml.size() < (27 << 20); ++i) {
    fmt::format_to(
        std::back_inserter(xml),
        "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:bookmarkStart w:id=\"{0}\" w:name=\"b{0}\"/>"
        "<w:r><w:rPr><w:b/></w:rPr><w:t>Paragraph {0} with some words,</w:t></w:r>"
        "<w:ins w:id=\"{0}\" w:author=\"A\"><w:r><w:t xml:space=\"preserve\"> inserted</w:t></w:r>"
        "</w:ins><w:bookmarkEnd w:id=\"{0}\"/><w:r><w:tab/><w:t>and an end.</w:t></w:r></w:p>",
        i);
  }
  return xml + "<w:sectPr/></w:body></w:document>";
}

// The part is made on the first call and then shared. Callers fetch it before their timed loop, so
// neither generating nor reading it counts as parsing time. The string is held by a pointer that
// is never deleted, so no destructor runs for it at exit.
const std::string& Part() {
  static const std::string* const xml = [] {
    const char* path = std::getenv("BREVANE_BENCH_XML");
    if (!path) return new std::string(GeneratedBody());
    std::ostringstream text;
    // If the file cannot be opened, nothing is copied and the part is empty, which Expat rejects
    // as a document without a root element.
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return new std::string(std::move(text).str());
  }();
  return *xml;
}

// Only a pointer and a length are handed over, so the string must outlive the stream; callers
// declare it outside their loop.
nio::Source SourceOf(std::string_view xml) {
  return nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource();
}

void SetBytes(benchmark::State& state, std::string_view xml) {
  state.SetBytesProcessed(state.iterations() * std::ssize(xml));
}

// What the others are measured against: Expat with handlers that do nothing, given all at once.
void ParseWithExpatAlone(benchmark::State& state) {
  const std::string& xml = Part();
  for (auto _ : state) {
    // A parser is spent once it has taken its final input, so each iteration creates and frees its
    // own, and that cost is part of the baseline.
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(
        parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK) {
      state.SkipWithError("Expat failed");
    }
    XML_ParserFree(parser);
  }
  SetBytes(state, xml);
}

void StreamEvents(benchmark::State& state) {
  const std::string& xml = Part();
  for (auto _ : state) {
    importer::EventStream stream(SourceOf(xml));
    int64_t events = 0;
    // Counting the events gives the loop a result to keep. The error is read after the stream has
    // been drained.
    for (; !stream.Empty(); stream.Pop()) ++events;
    benchmark::DoNotOptimize(events);
    if (!stream.error().ok()) state.SkipWithError("the stream failed");
  }
  SetBytes(state, xml);
}

void BuildAndFreeTree(benchmark::State& state) {
  const std::string& xml = Part();
  for (auto _ : state) {
    // The tree goes out of scope at the end of each iteration, so freeing it is timed along with
    // building it.
    ErrorOr<TreeNodePtr> root = ReadXmlFromString(xml);
    if (!root.ok()) state.SkipWithError("the reader failed");
    benchmark::DoNotOptimize(root);
  }
  SetBytes(state, xml);
}

// One attribute of `state.range(0)` bytes, which Expat scans again at every step of input.
void StreamLongAttribute(benchmark::State& state) {
  // The markup around the value adds 9 bytes: an argument of 4 << 20 gives 4,194,304 + 9 =
  // 4,194,313 bytes in a single tag.
  const std::string xml = "<a v=\"" + std::string(state.range(0), 'x') + "\"/>";
  for (auto _ : state) {
    importer::EventStream stream(SourceOf(xml));
    for (; !stream.Empty(); stream.Pop()) {
    }
  }
  SetBytes(state, xml);
}

BENCHMARK(ParseWithExpatAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildAndFreeTree)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamLongAttribute)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brevane::docs::ooxml
