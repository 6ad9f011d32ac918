// The rows behind part_info.h. They are part of the output format.
#pragma once

#include <cstdint>
#include <string_view>

#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::part_tables {

// Bits that a row joins with |, so 3 means both and a new flag needs the next free bit, 4. The
// enum is unscoped so that the joined value, an int, can stand in a row's uint8_t; being a
// constant that fits, it needs no cast. kPlain is the absence of both: the location is relative to
// the referring part's folder, and the part's relationships also go to the part that refers to it.
enum PartFlags : uint8_t { kPlain = 0, kOwnsRelationships = 1, kAbsolute = 2 };

// The location is prefix, slot and suffix; without a suffix it is the prefix alone.
struct PartRow {
  // The key of the row. The search stops at the first match, so a second row for the same part
  // type in one table would never be reached. The same type may stand in several tables with
  // different locations, as kChart does, because the document's kind selects the table first.
  std::string_view part_type;
  // PartInfoMaker keeps this as a view and does not copy it, so it must point to text that lives
  // as long as the program, as a literal does. In the rows marked kAbsolute it starts with a
  // slash, hyperlinks apart. In a relative row the final folder depends on which part refers to
  // this one.
  std::string_view prefix;
  // Holds the dot as well, since it is appended to the slot as it stands. When it is empty the
  // slot is dropped, so each request for that part type gives the same name; a part that can occur
  // more than once in a package therefore needs a suffix.
  std::string_view suffix;
  // PartFlags joined with |. FindPartMakerByPartType tests each bit and hands them on as two
  // separate bools.
  uint8_t flags;
  // Takes precedence over the content type of the extension, which matters because nearly all rows
  // end in ".xml" and would otherwise share "application/xml". An empty one, as for hyperlinks, is
  // returned as it is and does not lead to the lookup by extension.
  std::string_view content_type;
};

// Most locations are relative, so they rest on who refers to the part. From the package root the
// main part is "word/document.xml"; from there "header" with slot 2 is "header2.xml", which lies
// at word/header2.xml. The rows for a chart's colors and style have no folder because the chart
// refers to them: from word/charts/chart1.xml, "colors1.xml" lies at word/charts/colors1.xml. A
// folder added to them would be looked for below word/charts. The diagram drawing is absolute,
// unlike the four other diagram parts, and so does not depend on the referring part.
inline constexpr PartRow kWordParts[] = {
    {reltype::kOfficeDocument, "word/document.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {reltype::kExtendedProperties, "docProps/app.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
    {reltype::kCoreProperties, "docProps/core.xml", "", kPlain,
     "application/vnd.openxmlformats-package.core-properties+xml"},
    {reltype::kStyles, "styles.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"},
    {reltype::kNumbering, "numbering.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"},
    {reltype::kSettings, "settings.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"},
    {reltype::kFontTable, "fontTable.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"},
    {reltype::kFootnotes, "footnotes.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"},
    {reltype::kEndnotes, "endnotes.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml"},
    {reltype::kComments, "comments.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"},
    {reltype::kTheme, "theme/theme", ".xml", kPlain,
     "application/vnd.openxmlformats-officedocument.theme+xml"},
    {reltype::kHeader, "header", ".xml", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"},
    {reltype::kFooter, "footer", ".xml", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"},
    {reltype::kChart, "charts/chart", ".xml", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
    {reltype::kChartEx, "charts/chartEx", ".xml", kOwnsRelationships,
     "application/vnd.ms-office.chartex+xml"},
    {reltype::kChartColorStyle, "colors", ".xml", kPlain,
     "application/vnd.ms-office.chartcolorstyle+xml"},
    {reltype::kChartStyle, "style", ".xml", kPlain, "application/vnd.ms-office.chartstyle+xml"},
    {reltype::kDiagramData, "diagrams/data", ".xml", kPlain,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml"},
    {reltype::kDiagramLayout, "diagrams/layout", ".xml", kPlain,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramLayout+xml"},
    {reltype::kDiagramQuickStyle, "diagrams/quickStyle", ".xml", kPlain,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramStyle+xml"},
    {reltype::kDiagramColors, "diagrams/colors", ".xml", kPlain,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramColors+xml"},
    {reltype::kDiagramDrawing, "/word/diagrams/drawing", ".xml", kAbsolute,
     "application/vnd.ms-office.drawingml.diagramDrawing+xml"},
    {reltype::kCustomXml, "ink/ink", ".xml", kPlain, "application/inkml+xml"},
    {reltype::kHyperlink, "", "", kAbsolute, ""},
};

// Much here is referred to from a worksheet, which lies in xl/worksheets. A relative
// "drawings/drawing1.xml" would lead from there to xl/worksheets/drawings, so such rows name their
// place from the package root. Rows that stay relative suit their referrer: the workbook reaches
// "worksheets/sheet1.xml", and a pivot cache definition finds its records,
// "pivotCacheRecords1.xml", in its own folder. Comments take a slot, as in "/xl/comments2.xml",
// where a Word document has a single comments.xml. The VML drawing is the one row whose suffix is
// not ".xml".
inline constexpr PartRow kSheetParts[] = {
    {reltype::kOfficeDocument, "xl/workbook.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {reltype::kWorksheet, "worksheets/sheet", ".xml", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"},
    {reltype::kDrawing, "/xl/drawings/drawing", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.drawing+xml"},
    {reltype::kVmlDrawing, "/xl/drawings/vmlDrawing", ".vml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.vmlDrawing"},
    {reltype::kPerson, "/xl/persons/person.xml", "", kOwnsRelationships | kAbsolute,
     "application/vnd.ms-excel.person+xml"},
    {reltype::kComments, "/xl/comments", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"},
    {reltype::kThreadedComment, "/xl/threadedComments/threadedComment", ".xml",
     kOwnsRelationships | kAbsolute, "application/vnd.ms-excel.threadedcomments+xml"},
    {reltype::kChart, "/xl/charts/chart", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
    {reltype::kChartEx, "/xl/charts/chartEx", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.ms-office.chartex+xml"},
    {reltype::kChartColorStyle, "/xl/charts/colors", ".xml", kAbsolute,
     "application/vnd.ms-office.chartcolorstyle+xml"},
    {reltype::kChartStyle, "/xl/charts/style", ".xml", kAbsolute,
     "application/vnd.ms-office.chartstyle+xml"},
    {reltype::kSharedStrings, "sharedStrings.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"},
    {reltype::kStyles, "styles.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"},
    {reltype::kTheme, "theme/theme", ".xml", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.theme+xml"},
    {reltype::kExtendedProperties, "docProps/app.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
    {reltype::kCoreProperties, "docProps/core.xml", "", kPlain,
     "application/vnd.openxmlformats-package.core-properties+xml"},
    {reltype::kPivotTable, "/xl/pivotTables/pivotTable", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml"},
    {reltype::kPivotCacheDefinition, "/xl/pivotCache/pivotCacheDefinition", ".xml",
     kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml"},
    {reltype::kPivotCacheRecords, "pivotCacheRecords", ".xml", kPlain,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml"},
    {reltype::kHyperlink, "", "", kAbsolute, ""},
    {reltype::kTable, "/xl/tables/table", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml"},
};

// Slides, layouts, masters and notes refer to one another from different folders, so their rows
// are absolute: slot 3 of kSlide is "/ppt/slides/slide3.xml" from wherever it is named. The notes
// master has its number written into the prefix and no suffix, so there is one for the package,
// whatever the slot. The colors and style of a chart stay relative and land beside it in
// /ppt/charts. For a part type without a row, FindPartMakerByPartType returns nullopt, and
// ResolveContentType goes on to the extension.
inline constexpr PartRow kSlideParts[] = {
    {reltype::kCoreProperties, "docProps/core.xml", "", kPlain,
     "application/vnd.openxmlformats-package.core-properties+xml"},
    {reltype::kExtendedProperties, "docProps/app.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
    {reltype::kOfficeDocument, "/ppt/presentation.xml", "", kOwnsRelationships,
     "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
    {reltype::kNotesMaster, "/ppt/notesMasters/notesMaster1.xml", "",
     kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml"},
    {reltype::kPresProps, "presProps.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.presentationml.presProps+xml"},
    {reltype::kTableStyles, "tableStyles.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml"},
    {reltype::kViewProps, "viewProps.xml", "", kPlain,
     "application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml"},
    {reltype::kNotesSlide, "/ppt/notesSlides/notesSlide", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml"},
    {reltype::kSlideMaster, "/ppt/slideMasters/slideMaster", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"},
    {reltype::kSlideLayout, "/ppt/slideLayouts/slideLayout", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"},
    {reltype::kTheme, "/ppt/theme/theme", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.theme+xml"},
    {reltype::kSlide, "/ppt/slides/slide", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"},
    {reltype::kHyperlink, "", "", kAbsolute, ""},
    // Charts of every page stand together, as Office keeps them.
    {reltype::kChart, "/ppt/charts/chart", ".xml", kOwnsRelationships | kAbsolute,
     "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
    {reltype::kChartColorStyle, "colors", ".xml", kPlain,
     "application/vnd.ms-office.chartcolorstyle+xml"},
    {reltype::kChartStyle, "style", ".xml", kPlain, "application/vnd.ms-office.chartstyle+xml"},
    {reltype::kCustomXml, "/ppt/ink/ink", ".xml", kAbsolute, "application/inkml+xml"},
    {reltype::kDiagramData, "/ppt/diagrams/data", ".xml", kAbsolute,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml"},
    {reltype::kDiagramLayout, "/ppt/diagrams/layout", ".xml", kAbsolute,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramLayout+xml"},
    {reltype::kDiagramQuickStyle, "/ppt/diagrams/quickStyle", ".xml", kAbsolute,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramStyle+xml"},
    {reltype::kDiagramColors, "/ppt/diagrams/colors", ".xml", kAbsolute,
     "application/vnd.openxmlformats-officedocument.drawingml.diagramColors+xml"},
    {reltype::kDiagramDrawing, "/ppt/diagrams/drawing", ".xml", kAbsolute,
     "application/vnd.ms-office.drawingml.diagramDrawing+xml"},
};

// Describes where a copied file goes. It holds no content type, which AssetContentType works out
// from the extension, and no suffix, which is the file's own extension in lower case. Rows are
// reached in two ways: by extension in kAssets, and by part type in kOtherAssets, where the
// extensions are left empty.
struct AssetRow {
  // Exactly one space may stand between two words and none before the first. A second space would
  // make an empty word, which FindByExtension would match with an empty extension, and a file
  // without an extension would then get this row.
  std::string_view extensions;  // In lower case, with a space between them.
  // Used for the result only if the caller names no part type. It also steers the content type:
  // for an extension that kCommonContentTypes lacks, kImage here gives "image/" and the extension,
  // and other types give "application/octet-stream".
  std::string_view part_type;
  // Written without a leading slash, because a presentation puts "/ppt/" before it. One that
  // starts with "../" is left relative in a presentation too.
  std::string_view prefix;
};

// The extension alone picks the row, even if the caller names another part type: a "bin" that is
// linked as an image is still stored under "embeddings/oleObject", with the caller's part type.
// Each extension stands in one row only, as a second would never be reached. Audio and video share
// a prefix, so with equal slots only the extension tells them apart, as in media1.mp3 and
// media1.mp4. The slot follows the prefix directly, underscores included: "docx" with slot 1 gives
// "embeddings/Microsoft_Word___1.docx". An extension listed here also skips the check for plain
// extensions.
inline constexpr AssetRow kAssets[] = {
    {"png jpg jpg!d jpeg bmp gif svg tiff emf wmf eps ico pcx tif emz wmz webp", reltype::kImage,
     "media/image"},
    {"wdp", reltype::kHdPhoto, "media/hdphoto"},
    {"m4a mp3 au aiff wma ogg raw mid wav oga mpga aac flac", reltype::kAudio, "media/media"},
    {"mp4 mov wmv asf asx avi mpeg mpg", reltype::kVideo, "media/media"},
    {"fntdata", reltype::kFont, "fonts/font"},
    {"dotx dot", reltype::kAttachedTemplate, "embedding/template__"},
    {"ttf", reltype::kFont, "fonts/embedded__"},
    {"doc", reltype::kOleObject, "embeddings/Microsoft_Word_97_-_2003___"},
    {"docx docm", reltype::kPackage, "embeddings/Microsoft_Word___"},
    {"ppt", reltype::kOleObject, "embeddings/Microsoft_PowerPoint_97_-_2003___"},
    {"pptx pptm", reltype::kPackage, "embeddings/Microsoft_PowerPoint___"},
    {"xls", reltype::kOleObject, "embeddings/Microsoft_Excel_97_-_2004____"},
    {"bin", reltype::kOleObject, "embeddings/oleObject"},
    {"xlsx xlsm xlsb", reltype::kPackage, "embeddings/Excel__"},
};

// Where a file goes whose extension has no row, by the relationship that leads to it.
inline constexpr AssetRow kOtherAssets[] = {
    {"", reltype::kImage, "media/image"},
    {"", reltype::kAudio, "media/media"},
    {"", reltype::kVideo, "media/media"},
    {"", reltype::kMedia, "media/media"},
    {"", reltype::kOleObject, "embeddings/oleObject"},
    {"", reltype::kPackage, "embeddings/oleObject"},
};

// Ties extensions to a content type whatever the document's kind. Both ResolveContentType, after
// its search by part type, and AssetContentType read these rows.
struct ContentTypeRow {
  std::string_view extensions;  // As in AssetRow.
  // Copied into a string by both readers, so no result refers back to the table.
  std::string_view content_type;
};

// Separate from kAssets, since a file may have a known type but no folder of its own: a "pdf"
// linked as an embedded object takes its place from kOtherAssets and "application/pdf" from here.
// The rows for "xml" and "rels" serve ResolveContentType alone, because
// FindPartInfoMakerByExtension refuses both extensions. An extension in kAssets that is missing
// here falls back on the rule in AssetContentType, so a new row there usually wants one here too.
// The order of rows has no effect while each extension occurs once.
inline constexpr ContentTypeRow kCommonContentTypes[] = {
    {"txt", "text/plain"},
    {"html", "text/html"},
    {"css", "text/css"},
    {"rtf", "text/rtf"},
    {"csv", "text/csv"},
    {"tsv", "text/tab-separated-values"},
    {"png", "image/png"},
    {"jpg jpg!d jpeg", "image/jpeg"},
    {"bmp", "image/bmp"},
    {"tiff tif", "image/tiff"},
    {"gif", "image/gif"},
    {"wdp", "image/vnd.ms-photo"},
    {"wmf", "image/x-wmf"},
    {"emf", "image/x-emf"},
    {"svg", "image/svg+xml"},
    {"emz", "image/x-emz"},
    {"wmz", "image/x-wmz"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"eps", "image/x-eps"},
    {"pcx", "image/x-pcx"},
    {"mp3", "audio/mp3"},
    {"au", "audio/basic"},
    {"aiff", "audio/aiff"},
    {"wma", "audio/x-ms-wma"},
    {"ogg oga", "audio/ogg"},
    {"raw", "audio/raw"},
    {"mid", "audio/midi"},
    {"wav", "audio/wav"},
    {"mpga", "audio/mpeg"},
    {"m4a", "audio/mp4"},
    {"aac", "audio/aac"},
    {"flac", "audio/unknown"},
    {"wmv", "video/x-ms-wmv"},
    {"mov", "video/quicktime"},
    {"mp4", "video/mp4"},
    {"asf asx", "video/x-ms-asf"},
    {"avi", "video/avi"},
    {"h264", "video/H264"},
    {"h265", "video/H265"},
    {"mpg mpeg", "video/mpeg"},
    {"otf", "font/otf"},
    {"sfnt", "font/sfnt"},
    {"ttf", "application/x-font-ttf"},
    {"woff", "application/font-woff"},
    {"woff2", "font/woff2"},
    {"fntdata", "application/x-fontdata"},
    {"doc", "application/msword"},
    {"xls", "application/vnd.ms-excel"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"xml", "application/xml"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12"},
    {"xlsb", "application/vnd.ms-excel.sheet.binary.macroEnabled.12"},
    {"docm", "application/vnd.ms-word.document.macroEnabled.12"},
    {"pptm", "application/vnd.ms-powerpoint.presentation.macroEnabled.12"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
    {"dotx dot", "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
    {"pdf", "application/pdf"},
    {"zip", "application/zip"},
    {"zlib", "application/zlib"},
    {"ogx", "application/ogg"},
    {"cif", "chemical/x-cif"},
    {"bin", "application/vnd.openxmlformats-officedocument.oleObject"},
};

}  // namespace brevane::docs::ooxml::exporter::part_tables
