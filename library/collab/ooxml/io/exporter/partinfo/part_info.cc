/*
 * Turns a part type or a file extension into the name and content type of a part, by lookups in
 * the constant tables of part_tables.h. The resolver picks a row and copies it into a
 * PartInfoMaker, which then makes one PartInfo for each slot it is given. Parts that are written
 * are found by part type in the table of the document's kind; files that are copied are found by
 * extension first.
 */
#include "collab/ooxml/io/exporter/partinfo/part_info.h"

#include <algorithm>
#include <span>

#include "bedrock/strings/ascii.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/exporter/partinfo/part_tables.h"

namespace brevane::docs::ooxml::exporter {
namespace {

using part_tables::AssetRow;
using part_tables::PartRow;

// A kind without a table gets an empty span, so that lookups by part type find nothing instead of
// failing.
std::span<const PartRow> PartsOf(core::DocsType docs_type) {
  switch (docs_type) {
    case core::DocsType::kWord:
      return part_tables::kWordParts;
    case core::DocsType::kSheet:
      return part_tables::kSheetParts;
    case core::DocsType::kSlide:
      return part_tables::kSlideParts;
    default:
      return {};
  }
}

// Compares the whole part type, case included. The result points into the table itself, not into
// the span, and the first of two equal rows wins.
template <typename Row>
const Row* FindByPartType(std::span<const Row> rows, std::string_view part_type) {
  const auto found = std::ranges::find(rows, part_type, &Row::part_type);
  return found == rows.end() ? nullptr : &*found;
}

// Compares whole words: "tif" does not match "tiff". A row with no extensions is passed over.
template <typename Row, size_t kCount>
const Row* FindByExtension(const Row (&rows)[kCount], std::string_view extension) {
  for (const Row& row : rows) {
    for (std::string_view rest = row.extensions; !rest.empty();) {
      const std::string_view word = rest.substr(0, rest.find(' '));
      if (EqualsIgnoreCase(word, extension)) return &row;
      // The cap matters at the last word, which no space follows: "docx docm" drops 5 characters,
      // then 4 rather than 5.
      rest.remove_prefix(std::min(word.size() + 1, rest.size()));
    }
  }
  return nullptr;
}

// Whether a part may be named with this lower-case extension from a document, and still be copied
// rather than visited.
bool IsPlainExtension(std::string_view extension) {
  // Letters and digits alone also keep dots and slashes out of the part's name.
  return !extension.empty() && std::ranges::all_of(extension, IsAsciiAlnum<char>) &&
         extension != "xml" && extension != "rels";
}

std::string AssetContentType(const std::string& extension, std::string_view part_type) {
  if (const auto* row = FindByExtension(part_tables::kCommonContentTypes, extension)) {
    return std::string(row->content_type);
  }
  // An image of an unlisted type, say "heic", becomes "image/heic".
  return part_type == reltype::kImage ? "image/" + extension : "application/octet-stream";
}

constexpr std::string_view kPresentationAssetFolder = "/ppt/";

}  // namespace

std::string PartInfoMaker::GetLocation(std::string_view slot) const {
  std::string location(folder);
  location.append(prefix);
  // Prefix "header", slot "2" and suffix ".xml" give "header2.xml", while "styles.xml" ignores the
  // slot.
  if (!suffix.empty()) location.append(slot).append(suffix);
  return location;
}

PartInfo PartInfoMaker::Make(std::string_view slot) const {
  // Filled by position: the two flags must stay in the order of PartInfo's fields, as a swap would
  // still compile.
  return {part_type, GetLocation(slot), content_type, owns_relationships, absolute_location};
}

std::string PartInfoResolver::ResolveContentType(std::string_view part_type,
                                                 std::string_view extension) const {
  // A hyperlink ends here with its empty content type, without a warning.
  if (const PartRow* row = FindByPartType(PartsOf(docs_type_), part_type)) {
    return std::string(row->content_type);
  }
  if (const auto* row = FindByExtension(part_tables::kCommonContentTypes, extension)) {
    return std::string(row->content_type);
  }
  kLogger.W("context_type_info find failure, type {} part_type {}, ext{}",
            static_cast<int>(docs_type_), part_type, extension);
  return {};
}

std::optional<PartInfoMaker> PartInfoResolver::FindPartMakerByPartType(
    std::string_view part_type) const {
  const PartRow* row = FindByPartType(PartsOf(docs_type_), part_type);
  if (!row) return std::nullopt;
  return PartInfoMaker{.part_type = std::string(part_type),
                       .prefix = row->prefix,
                       .suffix = std::string(row->suffix),
                       .content_type = std::string(row->content_type),
                       .owns_relationships = (row->flags & part_tables::kOwnsRelationships) != 0,
                       .absolute_location = (row->flags & part_tables::kAbsolute) != 0};
}

std::optional<PartInfoMaker> PartInfoResolver::FindPartInfoMakerByExtension(
    std::string_view extension, std::string_view part_type,
    std::string_view source_part_type) const {
  static constexpr AssetRow kChartWorkbook{"", reltype::kPackage,
                                           "../embeddings/Microsoft_Excel_Worksheet"};
  static constexpr AssetRow kThumbnail{"", reltype::kThumbnail, "docProps/thumbnail"};

  const std::string lower = ToLowerAscii(extension);
  const bool in_chart =
      source_part_type == reltype::kChart || source_part_type == reltype::kChartEx;
  const AssetRow* row = FindByExtension(part_tables::kAssets, lower);
  // Only an extension without a row is checked, so "jpg!d" passes through its row in kAssets.
  if (!row && !IsPlainExtension(lower)) return std::nullopt;
  if (in_chart && lower == "xlsx") {
    row = &kChartWorkbook;
  } else if (part_type == reltype::kThumbnail) {
    row = &kThumbnail;
  } else if (!row) {
    // The row type is spelled out because it cannot be deduced from an array.
    row = FindByPartType<AssetRow>(part_tables::kOtherAssets, part_type);
    if (!row) return std::nullopt;
  }
  // A presentation keeps the files of all its parts in one folder, as PowerPoint does, so that a
  // picture that a slide, its layout and its master show is stored once.
  const bool shared =
      docs_type_ == core::DocsType::kSlide && row != &kThumbnail && !row->prefix.starts_with("../");
  // The caller's part type wins over the row's, but the content type follows the row. A "PNG" in a
  // presentation gets the folder "/ppt/", the prefix "media/image" and the suffix ".png".
  return PartInfoMaker{.part_type = std::string(part_type.empty() ? row->part_type : part_type),
                       .folder = shared ? kPresentationAssetFolder : "",
                       .prefix = row->prefix,
                       .suffix = "." + lower,
                       .content_type = AssetContentType(lower, row->part_type),
                       .absolute_location = shared};
}

}  // namespace brevane::docs::ooxml::exporter
