/*
 * Writes the events of an XML text in one line-based form by two routes, one driving Expat's
 * callbacks directly and one popping the event stream, so that the two strings can be compared
 * whole. On the first route the callbacks share one struct through Expat's user data: character
 * data gathers there until a tag or the end of the input flushes it, and namespace declarations
 * grow and shrink with the open elements. Both routes end in a line with the error code and
 * completeness, so a difference in how reading stopped shows too.
 */
#include "collab/ooxml/reader/testing/expat_transcript.h"

// Expat declares its protection against entity expansion only when told that it was built with it.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/charset/lead_byte_decoder.h"
#include "bedrock/limits/limits.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/reader/namespace_scopes.h"
#include "collab/ooxml/reader/plain_markup.h"

namespace brevane::docs::ooxml::importer::testing {
namespace {

struct Transcript {
  std::string events;
  std::string characters;
  // The declarations in force, innermost last, and where those of each open element begin.
  std::vector<std::pair<std::string, std::string>> declarations;
  std::vector<size_t> scopes;
  int depth = 0;
  bool complete = false;
  XML_Parser parser = nullptr;
  // The stream's limits, held by the stream's own bookkeeping of scopes: beyond them the stream
  // stops with XML_ERROR_ABORTED, so the transcript stops there too.
  NamespaceScopes limits;
  std::optional<charset::LeadByteDecoder> decoder;

  // Stopped, the parser answers XML_ERROR_ABORTED.
  void Abort() {
    // After a stop in the start handler Expat may still report the end of an empty element. The
    // end handler would then pop a scope that was never pushed, so both handlers go first.
    XML_SetElementHandler(parser, nullptr, nullptr);
    XML_StopParser(parser, /*resumable=*/XML_FALSE);
  }

  // Expat may split one run of text over several calls; joined here, `a&amp;b` becomes the single
  // line `#a&b`.
  void Flush() {
    if (!characters.empty()) events.append("#").append(characters).append("\n");
    characters.clear();
  }
  std::string UriOf(std::string_view name) const {
    const size_t colon = name.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? "" : name.substr(0, colon);
    for (auto it = declarations.rbegin(); it != declarations.rend(); ++it) {
      if (it->first == prefix) return it->second;
    }
    return "";
  }
};

}  // namespace

std::string BareExpat(std::string_view xml) {
  Transcript transcript;
  XML_Parser parser = XML_ParserCreate(nullptr);
  transcript.parser = parser;
  XML_SetUserData(parser, &transcript);
  XML_SetElementHandler(
      parser,
      [](void* data, const char* name, const char** attributes) {
        auto& t = *static_cast<Transcript*>(data);
        if (t.limits.depth() == limits::kMaxXmlDepth) return t.Abort();
        t.Flush();
        const size_t outer = t.declarations.size();
        std::string line = std::string("<") + name;
        // The count covers names and values together, 4 for two attributes, hence the step of 2.
        // Defaults from a DTD are not in it.
        const int specified = XML_GetSpecifiedAttributeCount(t.parser);
        for (int i = 0; i < specified; i += 2) {
          if (const auto prefix = XmlnsAttrPrefix(attributes[i])) {
            t.declarations.emplace_back(*prefix, attributes[i + 1]);
            t.limits.Declare(*prefix, attributes[i + 1]);
          } else {
            line.append(" ").append(attributes[i]).append("=").append(attributes[i + 1]);
          }
        }
        // `line` is still local, so an element refused here leaves no line in the events.
        if (t.limits.OpenElement() == nullptr) return t.Abort();
        t.scopes.push_back(outer);
        // The URI is looked up only after all attributes are read, because an element's own
        // declarations apply to its own name.
        t.events.append(line).append(" {").append(t.UriOf(name)).append("}\n");
        ++t.depth;
      },
      [](void* data, const char* name) {
        auto& t = *static_cast<Transcript*>(data);
        t.Flush();
        t.events.append("/").append(name).append("\n");
        // An element that declared one prefix with two already in force has stored 2, so its end
        // cuts the list from 3 to 2.
        t.declarations.resize(t.scopes.back());
        t.scopes.pop_back();
        t.limits.CloseElement();
        t.complete = --t.depth == 0;
      });
  XML_SetCharacterDataHandler(parser, [](void* data, const char* text, int size) {
    static_cast<Transcript*>(data)->characters.append(text, static_cast<size_t>(size));
  });
  XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser,
                                                           limits::kMaxXmlEntityAmplification);
  // The encodings that the stream reads beside Expat's own, by the same decoder.
  XML_SetUnknownEncodingHandler(
      parser,
      [](void* data, const char* name, XML_Encoding* encoding) -> int {
        auto& decoder = static_cast<Transcript*>(data)->decoder;
        *encoding = {};
        decoder = charset::LeadByteDecoder::Open(name);
        if (!decoder) return XML_STATUS_ERROR;
        std::ranges::copy(decoder->lead_bytes(), encoding->map);
        // Expat keeps this pointer while it parses, so the decoder lives in the transcript, which
        // outlasts the parser.
        encoding->data = &*decoder;
        encoding->convert = [](void* self, const char* bytes) {
          return static_cast<const charset::LeadByteDecoder*>(self)->Decode(bytes);
        };
        return XML_STATUS_OK;
      },
      &transcript);
  // Told the encoding where the stream tells Expat it, before a byte is read.
  if (const char* encoding = markup::ReadingEncoding(xml)) XML_SetEncoding(parser, encoding);
  int code = 0;
  if (XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK) {
    switch (const XML_Error error = XML_GetErrorCode(parser)) {
      // These mean that the input ended too early: `<a>text` leaves code 0 and `complete` false.
      case XML_ERROR_NO_ELEMENTS:
      case XML_ERROR_UNCLOSED_TOKEN:
      case XML_ERROR_PARTIAL_CHAR:
      case XML_ERROR_UNCLOSED_CDATA_SECTION:
        break;
      default:
        code = error;
    }
  }
  XML_ParserFree(parser);
  // Text after the last tag has no later tag to flush it when the input ends early or the parser
  // stops.
  transcript.Flush();
  return transcript.events + Format("error {} complete {}\n", code, transcript.complete);
}

std::string ThroughTheStream(std::string_view xml) {
  EventStream stream(nio::Buffer::Wrap(xml.data(), std::ssize(xml)).AsSource());
  std::string events;
  for (; !stream.Empty(); stream.Pop()) {
    const XmlEvent& event = stream.Front();
    switch (event.type) {
      case EventType::kStart: {
        events.append("<").append(event.text);
        for (const Attribute attribute : event.attributes) {
          events.append(" ").append(attribute.name).append("=").append(attribute.value);
        }
        const size_t colon = event.text.find(':');
        const std::string_view prefix =
            colon == std::string_view::npos ? "" : event.text.substr(0, colon);
        const NamespaceBinding* binding = (*event.namespace_map)->Find(prefix);
        events.append(" {").append(binding ? binding->uri : "").append("}\n");
        break;
      }
      case EventType::kCharacter:
        // Each event gets its own line, so a run of text that the stream gave in two events would
        // differ from bare Expat's one.
        events.append("#").append(event.text).append("\n");
        break;
      case EventType::kEnd:
        events.append("/").append(event.text).append("\n");
        break;
    }
  }
  return events + Format("error {} complete {}\n", stream.error().code(), stream.complete());
}

}  // namespace brevane::docs::ooxml::importer::testing
