// Strangers' packages: no part of a presentation, nor a chart on its slides, may crash or hang
// its import.

#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/testing/zip_package.h"
#include "collab/ooxml/io/presentation/importer/testing/import_recorder.h"

namespace {

namespace deck = brevane::docs::ooxml::importer::slide::testing;

// The parts of the deck that the input may stand for.
constexpr std::string_view kParts[] = {
    "ppt/presentation.xml",
    "ppt/slideMasters/slideMaster1.xml",
    "ppt/slideLayouts/slideLayout1.xml",
    "ppt/slides/slide1.xml",
    "ppt/theme/theme1.xml",
    "ppt/_rels/presentation.xml.rels",
    "ppt/slides/_rels/slide1.xml.rels",
    "ppt/slideMasters/_rels/slideMaster1.xml.rels",
    "ppt/charts/chart1.xml",
};

// A chart frame on each slide, and the chart part it names.
constexpr std::string_view kChartFrame =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"3\" name=\"Chart\"/><p:cNvGraphicFramePr/>"
    "<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"400\" "
    "cy=\"300\"/></p:xfrm><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rIdChart\"/>"
    "</a:graphicData></a:graphic></p:graphicFrame>";
// This takes the place of the closing tag of a slide's relationships, so it must end with that tag
// itself. Its Id has to match the r:id in kChartFrame, and its Target is relative to ppt/slides,
// which leads to ppt/charts/chart1.xml.
constexpr std::string_view kChartRelationship =
    "<Relationship Id=\"rIdChart\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
    "Target=\"../charts/chart1.xml\"/></Relationships>";
// One bar series with two cached points, and two axes that name each other by id, so the import
// has a complete chart to read when the input stands for some other part.
constexpr std::string_view kChart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:plotArea>"
    "<c:barChart><c:barDir val=\"col\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:val>"
    "<c:numRef><c:f>Sheet1!$B$2:$B$3</c:f><c:numCache><c:ptCount val=\"2\"/><c:pt idx=\"0\">"
    "<c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt></c:numCache></c:numRef></c:val>"
    "</c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart><c:catAx><c:axId val=\"1\"/>"
    "<c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/><c:crossAx val=\"1\"/>"
    "</c:valAx></c:plotArea></c:chart></c:chartSpace>";

}  // namespace

// The logs of millions of inputs would cost more than their import.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte is read below, and size - 1 would wrap round for an empty input.
  if (size == 0) return 0;
  // Keeps protobuf's own log quiet until the function returns, so it covers the import too.
  const google::protobuf::LogSilencer silencer;
  // The first byte picks the part that the rest replaces.
  const std::string_view name = kParts[data[0] % std::size(kParts)];
  deck::Files files = deck::Deck(
      2, "p", deck::TextBox(2, "<a:p><a:r><a:t>x</a:t></a:r></a:p>") + std::string(kChartFrame));
  // Added before the loop, so that the chart can be replaced by the input like the other parts.
  files.emplace_back("ppt/charts/chart1.xml", kChart);
  for (auto& [file, content] : files) {
    constexpr std::string_view kEnd = "</Relationships>";
    // The last closing tag is the one swapped, so the new relationship becomes the last child.
    // Parts outside the slides' relationships, or without that tag, stay as they are.
    if (const size_t end = content.rfind(kEnd);
        file.starts_with("ppt/slides/_rels/") && end != std::string::npos) {
      content.replace(end, kEnd.size(), kChartRelationship);
    }
    // This comes after the relationship is put in, so the chosen part holds exactly the input's
    // bytes, even if it is a slide's relationships. A first byte of 10 gives 10 % 9 = 1, the slide
    // master; an input of one byte leaves its part empty.
    if (file == name) content.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  const auto directory = brevane::docs::nio::TemporaryDirectory::Create();
  // Failing to get a directory says nothing about the input, so the run ends without a report.
  if (!directory.ok()) return 0;
  const std::string path = brevane::docs::nio::zip::testing::WriteZipPackage(
      directory->path().text() + "/in.pptx", files);
  (void)deck::ImportPresentation(path);
  return 0;
}
