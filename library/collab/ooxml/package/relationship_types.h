// The relationship types that importers and exporters name, in their transitional form. A part's
// type is the type of the relationship that leads to it.
#pragma once

#include <string>
#include <string_view>

namespace brevane::docs::ooxml::reltype {

// The types of the parts that describe the package itself, to which no relationship leads. The
// first two are also the XML namespaces of those parts.
inline constexpr std::string_view kContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Unlike its neighbours this is no address but the same text as kPackageRootLocation, so it can't
// be confused with the type of a real relationship.
inline constexpr std::string_view kPackageRoot = "/";

// Open Packaging Conventions.
inline constexpr std::string_view kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
// Lies under the package's base, while its Strict form lies under the officeDocument one as
// "metadata/thumbnail"; ToTransitional therefore needs a table entry for it.
inline constexpr std::string_view kThumbnail =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";
// A signature is reached in two steps: the package root leads to the origin part by this type, and
// the origin part leads to each signature by kSignature.
inline constexpr std::string_view kSignatureOrigin =
    "http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/origin";
inline constexpr std::string_view kSignature =
    "http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/signature";

// ECMA-376.
inline constexpr std::string_view kAttachedTemplate =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/attachedTemplate";
inline constexpr std::string_view kAudio =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/audio";
// Derived data, the order in which formula cells are calculated. Excel rebuilds it when the part
// is absent, but may report a workbook as damaged if the chain names cells that hold no formula.
inline constexpr std::string_view kCalcChain =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
inline constexpr std::string_view kChart =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
// A workbook's list of sheets doesn't say what kind each one is; the type of the relationship
// does, as this one, kDialogsheet or kWorksheet.
inline constexpr std::string_view kChartsheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet";
// Word, Excel and PowerPoint files share this type, though the XML behind it differs with the
// format, so the type alone doesn't settle how to read the part.
inline constexpr std::string_view kComments =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
// Hyphenated here but "customProperties" in Strict files; ToTransitional maps the one to the other
// by this constant, as it does for kExtendedProperties.
inline constexpr std::string_view kCustomProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
inline constexpr std::string_view kCustomXml =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml";
// A SmartArt graphic names four parts by separate relationships: its data, layout, quick style and
// colors. The drawing saved along with them has an Office type, kDiagramDrawing.
inline constexpr std::string_view kDiagramColors =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/diagramColors";
inline constexpr std::string_view kDiagramData =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/diagramData";
inline constexpr std::string_view kDiagramLayout =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/diagramLayout";
inline constexpr std::string_view kDiagramQuickStyle =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/diagramQuickStyle";
inline constexpr std::string_view kDialogsheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/dialogsheet";
inline constexpr std::string_view kDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
inline constexpr std::string_view kEndnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes";
// Leads from a workbook to a part inside the package; that part's own relationship then names the
// other workbook, whose target is external.
inline constexpr std::string_view kExternalLink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink";
inline constexpr std::string_view kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
// An embedded font file, reached from the font table in a Word document and from the presentation
// part in a presentation.
inline constexpr std::string_view kFont =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/font";
inline constexpr std::string_view kFontTable =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable";
inline constexpr std::string_view kFooter =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr std::string_view kFootnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes";
// A second document within a Word package, with styles, settings and a font table of its own.
// Types such as kStyles can therefore occur twice in one package, told apart by the part they
// start from.
inline constexpr std::string_view kGlossaryDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/glossaryDocument";
inline constexpr std::string_view kHeader =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
// The target is usually an outside address, of the sort that HasUrlScheme recognizes, rather than
// the location of a part.
inline constexpr std::string_view kHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr std::string_view kImage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view kMailMergeHeaderSource =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/mailMergeHeaderSource";
inline constexpr std::string_view kMailMergeSource =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/mailMergeSource";
inline constexpr std::string_view kNotesMaster =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster";
inline constexpr std::string_view kNotesSlide =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide";
inline constexpr std::string_view kNumbering =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
// Leads from the package root to the main part, whether that is a document, a workbook or a
// presentation; the part's content type tells which.
inline constexpr std::string_view kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kOleObject =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject";
// An embedded file that is itself an Office package, such as the workbook behind a chart; embedded
// objects in other formats come under kOleObject.
inline constexpr std::string_view kPackage =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/package";
// The workbook and the pivot table both lead to the cache definition, which in turn leads to its
// records by kPivotCacheRecords.
inline constexpr std::string_view kPivotCacheDefinition =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheDefinition";
inline constexpr std::string_view kPivotCacheRecords =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotCacheRecords";
inline constexpr std::string_view kPivotTable =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/pivotTable";
// Printer driver data in binary form, not XML, despite its name's likeness to kSettings.
inline constexpr std::string_view kPrinterSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings";
inline constexpr std::string_view kPresProps =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/presProps";
inline constexpr std::string_view kSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr std::string_view kSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr std::string_view kSlide =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
// A slide leads to its layout and the layout to its master, but the master leads back to its
// layouts by this same type. A walk along relationships meets cycles here and must remember the
// parts it has visited.
inline constexpr std::string_view kSlideLayout =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout";
inline constexpr std::string_view kSlideMaster =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster";
inline constexpr std::string_view kStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
// A table of a worksheet, which has a part of its own. Tables in Word and PowerPoint stand inline
// in their parts, and kTableStyles belongs to presentations.
inline constexpr std::string_view kTable =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/table";
inline constexpr std::string_view kTableStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/tableStyles";
inline constexpr std::string_view kTheme =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr std::string_view kThemeOverride =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/themeOverride";
inline constexpr std::string_view kVideo =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/video";
inline constexpr std::string_view kViewProps =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/viewProps";
// The older drawing format, which Excel still uses for the boxes of cell comments, so a sheet may
// have this relationship beside kDrawing.
inline constexpr std::string_view kVmlDrawing =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";
inline constexpr std::string_view kWebSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/webSettings";
inline constexpr std::string_view kWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";

// Office extensions.
inline constexpr std::string_view kChartColorStyle =
    "http://schemas.microsoft.com/office/2011/relationships/chartColorStyle";
// The year in these addresses varies from type to type, and some carry a month as well, so none
// can be derived from another by its last segment.
inline constexpr std::string_view kChartEx =
    "http://schemas.microsoft.com/office/2014/relationships/chartEx";
inline constexpr std::string_view kChartStyle =
    "http://schemas.microsoft.com/office/2011/relationships/chartStyle";
inline constexpr std::string_view kCommentsExtended =
    "http://schemas.microsoft.com/office/2011/relationships/commentsExtended";
inline constexpr std::string_view kCommentsExtensible =
    "http://schemas.microsoft.com/office/2018/08/relationships/commentsExtensible";
inline constexpr std::string_view kCommentsIds =
    "http://schemas.microsoft.com/office/2016/09/relationships/commentsIds";
inline constexpr std::string_view kDiagramDrawing =
    "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing";
// The address ends in lower-case "hdphoto", unlike the constant's name; relationship types are
// compared exactly.
inline constexpr std::string_view kHdPhoto =
    "http://schemas.microsoft.com/office/2007/relationships/hdphoto";
// PowerPoint 2010 and later name an embedded clip twice, by this type and by kVideo or kAudio for
// older readers, so two relationships can share one target.
inline constexpr std::string_view kMedia =
    "http://schemas.microsoft.com/office/2007/relationships/media";
// The authors of comments in a Word document; kPerson is the counterpart for threaded comments in
// a workbook.
inline constexpr std::string_view kPeople =
    "http://schemas.microsoft.com/office/2011/relationships/people";
inline constexpr std::string_view kPerson =
    "http://schemas.microsoft.com/office/2017/10/relationships/person";
// Word 2010's copy of the styles, with text effects, for Word 2007; Word 2010 and later ignore it.
inline constexpr std::string_view kStylesWithEffects =
    "http://schemas.microsoft.com/office/2007/relationships/stylesWithEffects";
// Excel also writes a plain comment under kComments for each thread, as a fallback for versions
// without threads.
inline constexpr std::string_view kThreadedComment =
    "http://schemas.microsoft.com/office/2017/10/relationships/threadedComment";

// The transitional twin of a Strict type; any other type unchanged.
std::string ToTransitional(std::string_view type);

}  // namespace brevane::docs::ooxml::reltype
