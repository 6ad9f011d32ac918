// Strangers' parts: the event stream, which reads plain markup itself and gives the rest to Expat,
// must give the events and the error that bare Expat gives for the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "collab/ooxml/reader/testing/expat_transcript.h"

namespace {

namespace testing = brevane::docs::ooxml::importer::testing;

// The size of the stream's first step, where the bytes of a part are cut for the first time.
constexpr size_t kFirstStep = 16 << 10;
constexpr std::string_view kRoot = R"(<r xmlns="urn:a" xmlns:p="urn:p">)";

}  // namespace

// The first two bytes say how the rest is read. With the first even, the rest is the part;
// otherwise it is the content of a root element, after plain markup that ends the stream's first
// step at the byte of the content that the second picks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string xml;
  if (data[0] % 2 == 0) {
    xml = input;
  } else {
    xml = kRoot;
    const size_t padding = kFirstStep - kRoot.size() - data[1] % (input.size() + 1);
    // Plain markup of few events: one element of text.
    constexpr std::string_view kStart = "<c>", kEnd = "</c>";
    if (padding >= kStart.size() + kEnd.size()) {
      xml.append(kStart).append(padding - kStart.size() - kEnd.size(), 'x').append(kEnd);
    } else {
      xml.append(padding, ' ');
    }
    xml.append(input).append("</r>");
  }
  const std::string expected = testing::BareExpat(xml);
  const std::string read = testing::ThroughTheStream(xml);
  if (read != expected) {
    std::fprintf(stderr, "the stream read:\n%s\nbare Expat:\n%s\n", read.c_str(), expected.c_str());
    std::abort();
  }
  return 0;
}
