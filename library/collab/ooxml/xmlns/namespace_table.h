// The one table of the XML namespaces that the system knows. Every map between ids, prefixes and
// URIs derives from it.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "collab/core/base/hosts/hosts.h"

namespace brevane::docs::ooxml {

// Index of a row of kKnownNamespaces. The annotated schemas name namespaces by it ("nsId"), so an
// id never changes.
using NamespaceId = int32_t;

// A row holds views of string literals, so it can be read in constant expressions and its texts
// stay valid for the whole run. The maps built from the table use these views as keys without
// copying the texts.
struct KnownNamespace {
  // Equals the row's position, which a static_assert in namespace_map.cc checks.
  // Index2MainFullNsMap and NamespaceBinding::main_uri index the array with it directly.
  NamespaceId id;
  // Must differ from row to row: NamespaceIdOfPrefix stops at the first match, so a second row
  // with the same prefix could not be reached through it. A document may bind the same prefix to
  // something else, so it identifies a namespace here but not in a file that is read.
  std::string_view prefix;  // The prefix that we write.
  // Must differ too, since GlobalNsFull2Index keeps the first row that has a given URI. URIs are
  // compared whole and byte for byte.
  std::string_view uri;     // The main URI, which we write and under which handlers are registered.
};

// A new namespace goes at the end with the next number, as 65 after "mc"; putting it in between
// would shift the rows behind it away from their ids. A row also becomes a usual prefix in the
// sheet and slide resolvers, through kGlobalDefaults.
inline constexpr KnownNamespace kKnownNamespaces[] = {
    {0, "c14", "http://schemas.microsoft.com/office/drawing/2007/8/2/chart"},
    {1, "dsp", "http://schemas.microsoft.com/office/drawing/2008/diagram"},
    {2, "a14", "http://schemas.microsoft.com/office/drawing/2010/main"},
    {3, "c15", "http://schemas.microsoft.com/office/drawing/2012/chart"},
    {4, "cs", "http://schemas.microsoft.com/office/drawing/2012/chartStyle"},
    {5, "cx", "http://schemas.microsoft.com/office/drawing/2014/chartex"},
    {6, "a1611", "http://schemas.microsoft.com/office/drawing/2016/11/main"},
    {7, "asvg", "http://schemas.microsoft.com/office/drawing/2016/SVG/main"},
    {8, "am3d", "http://schemas.microsoft.com/office/drawing/2017/model3d"},
    {9, "ahyp", "http://schemas.microsoft.com/office/drawing/2018/hyperlinkcolor"},
    {10, "ask", "http://schemas.microsoft.com/office/drawing/2018/sketchyshapes"},
    {11, "xm", "http://schemas.microsoft.com/office/excel/2006/main"},
    {12, "p14", "http://schemas.microsoft.com/office/powerpoint/2010/main"},
    {13, "p15", "http://schemas.microsoft.com/office/powerpoint/2012/main"},
    {14, "x14", "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"},
    {15, "x15", "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main"},
    {16, "x19", "http://schemas.microsoft.com/office/spreadsheetml/2014/11/main"},
    {17, "xr", "http://schemas.microsoft.com/office/spreadsheetml/2014/revision"},
    {18, "xr2", "http://schemas.microsoft.com/office/spreadsheetml/2015/revision2"},
    {19, "xr10", "http://schemas.microsoft.com/office/spreadsheetml/2016/revision10"},
    {20, "xr6", "http://schemas.microsoft.com/office/spreadsheetml/2016/revision6"},
    {21, "tc2018", "http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments"},
    {22, "tc2020", "http://schemas.microsoft.com/office/spreadsheetml/2020/threadedcomments2"},
    {23, "thm15", "http://schemas.microsoft.com/office/thememl/2012/main"},
    {24, "w14", "http://schemas.microsoft.com/office/word/2010/wordml"},
    {25, "wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas"},
    {26, "wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"},
    {27, "wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape"},
    {28, "w15", "http://schemas.microsoft.com/office/word/2012/wordml"},
    {29, "c", "http://schemas.openxmlformats.org/drawingml/2006/chart"},
    {30, "cdr", "http://schemas.openxmlformats.org/drawingml/2006/chartDrawing"},
    {31, "dgm", "http://schemas.openxmlformats.org/drawingml/2006/diagram"},
    {32, "lc", "http://schemas.openxmlformats.org/drawingml/2006/lockedCanvas"},
    {33, "a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {34, "pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
    {35, "xdr", "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"},
    {36, "wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {37, "b", "http://schemas.openxmlformats.org/officeDocument/2006/bibliography"},
    {38, "ac", "http://schemas.openxmlformats.org/officeDocument/2006/characteristics"},
    {39, "op", "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"},
    {40, "ds", "http://schemas.openxmlformats.org/officeDocument/2006/customXml"},
    {41, "vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    {42, "ap", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
    {43, "m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {44, "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {45, "s", "http://schemas.openxmlformats.org/officeDocument/2006/sharedTypes"},
    {46, "p", "http://schemas.openxmlformats.org/presentationml/2006/main"},
    {47, "sl", "http://schemas.openxmlformats.org/schemaLibrary/2006/main"},
    {48, "x", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"},
    {49, "w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {50, "zu", "http://schemas.brevane.invalid/brevaneDocument/2021/word"},
    {51, "zuc", "http://schemas.brevane.invalid/brevaneDocument/2022/common"},
    {52, "zudml", "http://schemas.brevane.invalid/brevaneDocument/2022/dml"},
    {53, "zuds", "http://schemas.brevane.invalid/brevaneDocument/2022/sheet"},
    {54, "zup", "http://schemas.brevane.invalid/brevaneDocument/2023/slide"},
    {55, "mathml", "http://www.w3.org/1998/Math/MathML"},
    {56, "xsd", "http://www.w3.org/2001/XMLSchema"},
    {57, "inkml", "http://www.w3.org/2003/InkML"},
    {58, "xml", "http://www.w3.org/XML/1998/namespace"},
    {59, "xv", "urn:schemas-microsoft-com:office:excel"},
    {60, "o", "urn:schemas-microsoft-com:office:office"},
    {61, "pvml", "urn:schemas-microsoft-com:office:powerpoint"},
    {62, "w10", "urn:schemas-microsoft-com:office:word"},
    {63, "v", "urn:schemas-microsoft-com:vml"},
    {64, "mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
};

// Row 50 is "zu", the first of the five rows that spell this host out. If the constant changes,
// the build stops here until the row follows, and rows 51 to 54 need the same edit.
static_assert(kKnownNamespaces[50].uri.find(core::hosts::kSchemaHost) != std::string_view::npos,
              "the suite's own namespaces lie on its schema host");

// A further URI (Strict or pre-standard) that is read as the namespace with the given prefix.
struct NamespaceAlias {
  // Must be the prefix of a row above. GlobalNsFull2Index turns it into an id with
  // NamespaceIdOfPrefix, and for a prefix without a row that gives kUnknownNamespaceId, so the URI
  // would count as unknown.
  std::string_view prefix;
  std::string_view uri;
};

// One prefix may have several rows here, as "w" has five. The Strict URI of "w" is looked up as id
// 49, and that id leads to the 2006 main URI, so both spellings end at one name.
inline constexpr NamespaceAlias kNamespaceAliases[] = {
    {"c", "http://purl.oclc.org/ooxml/drawingml/chart"},
    {"cdr", "http://purl.oclc.org/ooxml/drawingml/chartDrawing"},
    {"dgm", "http://purl.oclc.org/ooxml/drawingml/diagram"},
    {"lc", "http://purl.oclc.org/ooxml/drawingml/lockedCanvas"},
    {"a", "http://purl.oclc.org/ooxml/drawingml/main"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/3/main"},
    {"pic", "http://purl.oclc.org/ooxml/drawingml/picture"},
    {"xdr", "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing"},
    {"wp", "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing"},
    {"b", "http://purl.oclc.org/ooxml/officeDocument/bibliography"},
    {"op", "http://purl.oclc.org/ooxml/officeDocument/customProperties"},
    {"ds", "http://purl.oclc.org/ooxml/officeDocument/customXml"},
    {"ds", "http://purl.oclc.org/ooxml/officeDocument/relationships/customXml"},
    {"vt", "http://purl.oclc.org/ooxml/officeDocument/docPropsVTypes"},
    {"ap", "http://purl.oclc.org/ooxml/officeDocument/extendedProperties"},
    {"m", "http://purl.oclc.org/ooxml/officeDocument/math"},
    {"r", "http://purl.oclc.org/ooxml/officeDocument/relationships"},
    {"s", "http://purl.oclc.org/ooxml/officeDocument/sharedTypes"},
    {"p", "http://purl.oclc.org/ooxml/presentationml/main"},
    {"p", "http://schemas.openxmlformats.org/presentationml/2006/3/main"},
    {"sl", "http://purl.oclc.org/ooxml/schemaLibrary/main"},
    {"x", "http://purl.oclc.org/ooxml/spreadsheetml/main"},
    {"x", "http://schemas.openxmlformats.org/spreadsheetml/2006/5/main"},
    {"x", "http://schemas.openxmlformats.org/spreadsheetml/2006/7/main"},
    {"w", "http://purl.oclc.org/ooxml/wordprocessingml/main"},
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/3/main"},
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/5/main"},
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/6/main"},
    // Word's Strict files write the content of a text box as wne:txbxContent.
    {"w", "http://schemas.microsoft.com/office/word/2006/wordml"},
    {"w15", "http://schemas.microsoft.com/office/word/2010/11/wordml"},
};

// Comes to 65, with ids from 0 to 64. It sizes PrefixLists and the resolver's kGlobalDefaults,
// which grow with the table.
inline constexpr NamespaceId kNamespaceCount = std::size(kKnownNamespaces);
// Lies outside the table, so an id that may be unknown has to be checked before it is used as an
// index.
inline constexpr NamespaceId kUnknownNamespaceId = -1;

// The id of the namespace that we write with `prefix`, or kUnknownNamespaceId. A linear search,
// meant for constants.
constexpr NamespaceId NamespaceIdOfPrefix(std::string_view prefix) {
  for (const KnownNamespace& known : kKnownNamespaces) {
    // The comparison is exact and minds case. "mc" is found at the last of the 65 rows.
    if (known.prefix == prefix) return known.id;
  }
  return kUnknownNamespaceId;
}

// The main URI of the namespace that we write with `prefix`; an unknown prefix does not compile.
consteval std::string_view MainUriOfPrefix(std::string_view prefix) {
  // For an unknown prefix the index is -1, which a constant expression may not use on an array;
  // that is what stops the build.
  return kKnownNamespaces[NamespaceIdOfPrefix(prefix)].uri;
}

// XML itself binds this prefix, so documents may use it without declaring it.
// NamespaceMap::prefix_lists therefore enters it without looking for a binding.
inline constexpr std::string_view kXmlNsShort = "xml";
// Comes to 58. prefix_lists uses it as an index with no check, so the "xml" row must stay in the
// table.
inline constexpr NamespaceId kXmlNamespaceId = NamespaceIdOfPrefix(kXmlNsShort);
// Comes to 64. NamespaceIdOfPrefix compiles with an unknown prefix too and would give -1 here,
// unlike MainUriOfPrefix.
inline constexpr NamespaceId kMcNamespaceId = NamespaceIdOfPrefix("mc");

namespace xmlns {

// The constants from here to kXVml are views of the table's main URIs, so a changed row reaches
// them with no edit here. They can be compared with main_uri() and full_ns, which hold the main
// URI of a known namespace; a raw URI from a document may be an alias and has to be mapped first.
inline constexpr std::string_view kA = MainUriOfPrefix("a");
inline constexpr std::string_view kAppExtended = MainUriOfPrefix("ap");
inline constexpr std::string_view kC = MainUriOfPrefix("c");
inline constexpr std::string_view kCs = MainUriOfPrefix("cs");
// Row 5, the chartex namespace that has an id. kCx1, kCx2 and kCx4 below are other URIs, which the
// table does not lead back to this one.
inline constexpr std::string_view kCx = MainUriOfPrefix("cx");
// Row 0, whose URI ends in 2007/8/2/chart; in spite of the name it is not one of the chartex URIs.
inline constexpr std::string_view kCx9 = MainUriOfPrefix("c14");
inline constexpr std::string_view kCustomProperties = MainUriOfPrefix("op");
inline constexpr std::string_view kDgm = MainUriOfPrefix("dgm");
inline constexpr std::string_view kDsp = MainUriOfPrefix("dsp");
inline constexpr std::string_view kInkml = MainUriOfPrefix("inkml");
inline constexpr std::string_view kM = MainUriOfPrefix("m");
inline constexpr std::string_view kMc = MainUriOfPrefix("mc");
inline constexpr std::string_view kO = MainUriOfPrefix("o");
inline constexpr std::string_view kR = MainUriOfPrefix("r");
inline constexpr std::string_view kSLideMain = MainUriOfPrefix("p");
inline constexpr std::string_view kSheetDrawing = MainUriOfPrefix("xdr");
// Row 48. SheetXmlnsResolver also gives it as the fallback for an empty prefix.
inline constexpr std::string_view kSheetMain = MainUriOfPrefix("x");
inline constexpr std::string_view kSheetThreadComment = MainUriOfPrefix("tc2018");
inline constexpr std::string_view kV = MainUriOfPrefix("v");
inline constexpr std::string_view kVt = MainUriOfPrefix("vt");
inline constexpr std::string_view kW = MainUriOfPrefix("w");
inline constexpr std::string_view kW14 = MainUriOfPrefix("w14");
inline constexpr std::string_view kW15 = MainUriOfPrefix("w15");
inline constexpr std::string_view kWP = MainUriOfPrefix("wp");
inline constexpr std::string_view kXVml = MainUriOfPrefix("xv");

// Namespaces without an id: no schema maps their elements.
inline constexpr std::string_view kCp =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
// GlobalNsFull2Index gives kUnknownNamespaceId for this URI, so a binding to it keeps the declared
// text as its main_uri() and prefix_lists leaves it out. WordXmlnsResolver still gives it as the
// fallback for "cx1".
inline constexpr std::string_view kCx1 =
    "http://schemas.microsoft.com/office/drawing/2015/9/8/chartex";
inline constexpr std::string_view kCx2 =
    "http://schemas.microsoft.com/office/drawing/2015/10/21/chartex";
inline constexpr std::string_view kCx4 =
    "http://schemas.microsoft.com/office/drawing/2016/5/10/chartex";
// The slash at the end belongs to the name; a URI without it is a different one.
inline constexpr std::string_view kDc = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view kDcmitype = "http://purl.org/dc/dcmitype/";
inline constexpr std::string_view kDcterms = "http://purl.org/dc/terms/";
inline constexpr std::string_view kWpi =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingInk";
// Begins with the whole URI of row 56, "xsd", but look-ups compare entire URIs, so the two stay
// apart.
inline constexpr std::string_view kXsi = "http://www.w3.org/2001/XMLSchema-instance";
// Attributes only (a font list's knownFonts, a row's dyDescent), on elements of other namespaces.
inline constexpr std::string_view kX14ac =
    "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";

// Not a namespace: the key under which element factories keep elements that are in none.
inline constexpr std::string_view kGlobal = "__global__";

}  // namespace xmlns
}  // namespace brevane::docs::ooxml
