// Computing with part locations, the absolute names of a package's parts ("/word/document.xml").
// They follow the rules of nio::Path, under which a web address has no extension.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::ooxml {

inline constexpr std::string_view kPackageRootLocation = "/";
inline constexpr std::string_view kContentTypesLocation = "/[Content_Types].xml";

inline constexpr std::string_view kXmlContentType = "application/xml";
inline constexpr std::string_view kVmlDrawingContentType =
    "application/vnd.openxmlformats-officedocument.vmlDrawing";

// "/word" for "/word/document.xml"; "/" for "/document.xml" and for "/"; "" for "document.xml".
std::string GetParentPath(std::string_view location);

// The last segment; empty for "/".
std::string GetFileName(std::string_view location);

// ".xml" for "/word/document.xml"; empty when there is none, as for "/_rels/.rels". A leading
// "file://" is skipped.
std::string GetExtension(std::string_view location);

// The extension without its dot.
std::string GetPartLocationExtension(std::string_view location);

// `target` seen from the folder `base`, with "." and ".." resolved. A rooted target starts at the
// package root, and nothing climbs above the root.
std::string Join(std::string_view base, std::string_view target);

template <typename... More>
std::string Join(std::string_view first, std::string_view second, std::string_view third,
                 const More&... more) {
  return Join(first, Join(second, third, more...));
}

// The location that a relationship of the part at `source_location` names as `target`.
std::string JoinRelationshipLocation(std::string_view source_location, std::string_view target);

// Whether a relationship's `target` is an address with a scheme of its own, as
// "https://a.test/", "mailto:a@b.test" or "file:///c:/a.docx": a letter, then letters, digits,
// "+", "-" or ".", then a colon. No part's name reads so. A scheme of one letter is taken for a
// drive's.
bool HasUrlScheme(std::string_view target);

// "/word/_rels/document.xml.rels" for "/word/document.xml"; "/_rels/.rels" for "/".
std::string DefaultRelsLocation(std::string_view location);

// The reverse of DefaultRelsLocation; whatever precedes the path ("docx:") stays. Any other text
// comes back unchanged.
std::string DefaultPartLocation(std::string_view rels_location);

// ".xml" or ".rels", in lower case.
bool IsXMLByExtension(std::string_view location);
// The subtype is "xml" or ends in "+xml".
bool IsXMLByContentType(std::string_view content_type);
bool IsXML(std::string_view location, std::string_view content_type);

inline bool IsVmlDrawing(std::string_view content_type) {
  return content_type == kVmlDrawingContentType;
}

}  // namespace brevane::docs::ooxml
