/*
 * Works on part names as text: splits them, resolves relationship targets against a source, and
 * maps a part to its relationships part and back. Join does the resolving, and the relationship
 * helpers feed it the source's folder. The XML tests at the end judge by name, by content type or
 * by either. Nothing here checks that a part exists.
 */
#include "collab/ooxml/package/part_location.h"

#include <algorithm>
#include <vector>

#include "bedrock/nio/path/path.h"
#include "bedrock/strings/ascii.h"

namespace brevane::docs::ooxml {
namespace {

constexpr std::string_view kRelsFolder = "_rels";
constexpr std::string_view kRelsExtension = ".rels";

}  // namespace

std::string GetParentPath(std::string_view location) {
  // The root counts as its own folder, so targets of package-level relationships resolve from it.
  return location == kPackageRootLocation ? std::string(location)
                                          : nio::Path(location).GetParent().text();
}

std::string GetFileName(std::string_view location) {
  return nio::Path(location).GetFilename().text();
}

std::string GetExtension(std::string_view location) {
  const std::string extension = GetPartLocationExtension(location);
  return extension.empty() ? extension : "." + extension;
}

std::string GetPartLocationExtension(std::string_view location) {
  constexpr std::string_view kFileScheme = "file://";
  if (location.starts_with(kFileScheme)) location.remove_prefix(kFileScheme.size());
  return nio::Path(location).GetExtension().text();
}

std::string Join(std::string_view base, std::string_view target) {
  const nio::Path path = target.starts_with('/') ? nio::Path(target) : nio::Path(base) / target;
  const bool rooted = path.text().starts_with('/');

  // Not Path::ToCanonical, in which ".." can remove the root.
  std::vector<std::string_view> segments;
  for (const std::string_view segment : path.GetParts()) {
    // The root is dropped as a segment and put back when the text is rebuilt.
    if (segment == nio::posix::kPosixRoot || segment == nio::posix::kDot) continue;
    const bool climbs = segment == nio::posix::kDotDot;
    // "/word" with "../media/a.png" pops "word" and gives "/media/a.png". A ".." that was kept is
    // not popped, so a relative "../../a" stays whole.
    if (climbs && !segments.empty() && segments.back() != nio::posix::kDotDot) {
      segments.pop_back();
    } else if (!climbs || !rooted) {
      segments.push_back(segment);
    }
  }

  std::string joined = rooted ? "/" : "";
  for (const std::string_view segment : segments) {
    if (!joined.empty() && !joined.ends_with('/')) joined += '/';
    joined += segment;
  }
  return joined;
}

bool HasUrlScheme(std::string_view target) {
  const size_t colon = target.find(':');
  // A scheme needs two characters or more, so a drive letter as in "C:/a.docx", with its colon at
  // index 1, is not taken for one.
  if (colon == std::string_view::npos || colon < 2 || !IsAsciiAlpha(target[0])) return false;
  return std::all_of(target.begin() + 1, target.begin() + static_cast<ptrdiff_t>(colon),
                     [](char c) { return IsAsciiAlnum(c) || c == '+' || c == '-' || c == '.'; });
}

std::string JoinRelationshipLocation(std::string_view source_location, std::string_view target) {
  return Join(GetParentPath(source_location), target);
}

std::string DefaultRelsLocation(std::string_view location) {
  // "/word/document.xml" gives "/word/_rels/document.xml.rels".
  return Join(GetParentPath(location), kRelsFolder, GetFileName(location).append(kRelsExtension));
}

std::string DefaultPartLocation(std::string_view rels_location) {
  // Matched from the end, since the names of folders and parts may contain "_rels" and ".rels" too.
  const size_t slash = rels_location.rfind('/');
  if (slash == std::string_view::npos) return std::string(rels_location);
  std::string_view folder = rels_location.substr(0, slash);
  // The file keeps its leading slash, which joins it to the folder again:
  // "/word/_rels/document.xml.rels" ends as "/word" plus "/document.xml", and "/_rels/.rels" as
  // "/".
  std::string_view file = rels_location.substr(slash);
  if (!folder.ends_with(kRelsFolder) || !file.ends_with(kRelsExtension))
    return std::string(rels_location);
  folder.remove_suffix(kRelsFolder.size());
  // Drops the slash before "_rels"; a relative "_rels/a.rels" has none to drop.
  if (!folder.empty()) folder.remove_suffix(1);
  file.remove_suffix(kRelsExtension.size());
  return std::string(folder).append(file);
}

bool IsXMLByExtension(std::string_view location) {
  const std::string extension = GetExtension(location);
  // The package's own relationships part is named just ".rels", a name that may count as having no
  // extension, so the whole name is compared too.
  return extension == ".xml" || extension == kRelsExtension ||
         GetFileName(location) == kRelsExtension;
}

bool IsXMLByContentType(std::string_view content_type) {
  const size_t slash = content_type.find('/');
  const std::string_view subtype =
      slash == std::string_view::npos ? content_type : content_type.substr(slash + 1);
  // "application/xml" and "image/svg+xml" both pass. An empty type fails, which leaves IsXML to
  // decide by the name.
  return subtype == "xml" || subtype.ends_with("+xml");
}

bool IsXML(std::string_view location, std::string_view content_type) {
  return IsXMLByContentType(content_type) || IsXMLByExtension(location);
}

}  // namespace brevane::docs::ooxml
