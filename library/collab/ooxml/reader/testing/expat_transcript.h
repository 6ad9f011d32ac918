// What a reader of a part makes of its bytes, as text, to hold the event stream to bare Expat.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::importer::testing {

// Each start event as "<name" with " name=value" per attribute and "{uri}" of its name's prefix,
// the characters between two tags as "#text", each end as "/name"; then the error code and whether
// the root ended. The error of an input that ends inside the root, or inside a tag, a character or
// a CDATA section, is none, as the stream's is.
// Bare Expat is held to the stream's limits of depth, namespaces and entities: past them it stops
// with XML_ERROR_ABORTED, as the stream does. It reads the encodings that the stream reads beside
// Expat's own, and is told the encoding of a part where the stream tells Expat (a byte-order mark
// of UTF-16 beside another name, UTF-8 in another spelling).
std::string BareExpat(std::string_view xml);
// The same of the events that the event stream gives for `xml`.
std::string ThroughTheStream(std::string_view xml);

}  // namespace brevane::docs::ooxml::importer::testing
