// Strangers' parts: the event stream, which reads plain markup itself and gives the rest to Expat,
// must give the events and the error that bare Expat gives for the same bytes, within the stream's
// limits of depth, namespaces and entities, which the transcript of bare Expat keeps too.

#include <expat.h>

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

// Whether two transcripts differ only as Expat's own answer to bytes after the root differs with
// where its input is cut. A name that a step cuts after the root is junk to Expat at once (error
// 9), where Expat given the whole name may first meet a byte that no token has (error 4). Both
// refuse the part, having given the same events, so only the refusal is compared there.
bool DifferOnlyInTheCut(std::string_view read, std::string_view expected) {
  constexpr std::string_view kLast = "error ";
  const size_t read_at = read.rfind(kLast), expected_at = expected.rfind(kLast);
  if (read.substr(0, read_at) != expected.substr(0, expected_at)) return false;
  const std::string junk = std::to_string(XML_ERROR_JUNK_AFTER_DOC_ELEMENT);
  return read.substr(read_at) == "error " + junk + " complete true\n" &&
         expected.substr(expected_at).ends_with(" complete true\n") &&
         !expected.substr(expected_at).starts_with("error 0 ");
}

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
  // Bytes that the first step holds whole are never cut, and owe Expat's answer exactly.
  const bool cut = xml.size() > kFirstStep;
  if (read != expected && !(cut && DifferOnlyInTheCut(read, expected))) {
    std::fprintf(stderr, "the stream read:\n%s\nbare Expat:\n%s\n", read.c_str(), expected.c_str());
    std::abort();
  }
  return 0;
}
