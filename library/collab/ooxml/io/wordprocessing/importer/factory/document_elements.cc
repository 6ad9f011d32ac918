// The element tables of the word importer. Adding an element is adding a row.
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"
#include "collab/ooxml/io/wordprocessing/importer/base/mapping_rules.h"
#include "collab/ooxml/io/wordprocessing/importer/factory/word_factory.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/body/paragraph_handlers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/drawing/drawing_handlers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/field/field_handlers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/comm_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/generic/record_specs.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/math/math_handlers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/numbering/numbering_handlers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/sdt/sdt_handlers.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/settings/settings_elements.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/story/comment_threads.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/story/sub_story_handler.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/table/table_handlers.h"
#include "collab/ooxml/rio/types/str_helpers.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

using namespace element::handler;  // NOLINT: the handler classes
using core::PlaceHolder;

constexpr std::string_view kW = xmlns::kW;
constexpr std::string_view kM = xmlns::kM;
constexpr std::string_view kA = xmlns::kA;
constexpr std::string_view kWp = xmlns::kWP;
constexpr std::string_view kV = xmlns::kV;
constexpr std::string_view kW15 = xmlns::kW15;

// ---- Kinds of rows ----

// The same, for an element that stands in the text as one mark.
template <typename T, char16_t kMark, ImportFeature kFeature = ImportFeature::kBasic>
class MappedMark final : public CommHandler<T> {
 public:
  explicit MappedMark(const HandlerArgs& args) : CommHandler<T>(args, kFeature) {}

 protected:
  void BeforeLeaveScope() override { this->WriteMark(kMark); }
};

constexpr ElementRow Revision(ElementRow row) {
  row.needs_revisions = true;
  return row;
}

// ---- Specs of the table-driven rows ----

constexpr MarkSpec kTab{.character = u'\t', .after_scope = true};
constexpr MarkSpec kCr{.character = PlaceHolder::kLineBreak, .own_run = true};
constexpr MarkSpec kNoBreakHyphen{.character = u'\u2011'};
constexpr MarkSpec kSoftHyphen{.character = u'\u00AD'};
constexpr MarkSpec kSeparator{.character = PlaceHolder::kRunContentProperty,
                              .own_run = true,
                              .placeholder_type = model::STRunPlaceholderType_separator};
constexpr MarkSpec kContinuationSeparator{
    .character = PlaceHolder::kRunContentProperty,
    .own_run = true,
    .placeholder_type = model::STRunPlaceholderType_continuationSeparator};
constexpr MarkSpec kFootnoteRef{.character = PlaceHolder::kRunContentProperty,
                                .own_run = true,
                                .placeholder_type = model::STRunPlaceholderType_footnoteRef};
constexpr MarkSpec kEndnoteRef{.character = PlaceHolder::kRunContentProperty,
                               .own_run = true,
                               .placeholder_type = model::STRunPlaceholderType_endnoteRef};

// A tracked change around runs, wherever the runs stand: under a paragraph, a hyperlink, a
// content control or a smart tag. Its message goes out under a token of its own, and covers what
// its content wrote.
constexpr AttributeRule kRunTrackChangeAttributes[] = {
    {attr::kAuthor, "author"},
    {attr::kDate, "date", Conversion::kTimestamp},
    {attr::kId, "id"},
};
#define BREVANE_RUN_TRACK_CHANGE(kind)                    \
  const RecordSpec k##kind##RunTrackChange{               \
      .prototype = &PrototypeOf<model::CTRunTrackChange>, \
      .attributes = kRunTrackChangeAttributes,            \
      .submit_as = #kind "_run_track_change_token",       \
      .feature = ImportFeature::kRevision,                \
  };
BREVANE_RUN_TRACK_CHANGE(ins)
BREVANE_RUN_TRACK_CHANGE(del)
BREVANE_RUN_TRACK_CHANGE(moveFrom)
BREVANE_RUN_TRACK_CHANGE(moveTo)
#undef BREVANE_RUN_TRACK_CHANGE

// What the model has no place for: each is counted, and its content read as if it were not there.
constexpr LeftOutKind kRangePermission = LeftOutKind::kRangePermission;
constexpr LeftOutKind kRunDirection = LeftOutKind::kRunDirection;
constexpr LeftOutKind kAlternativeChunk = LeftOutKind::kAlternativeChunk;
constexpr LeftOutKind kSubDocument = LeftOutKind::kSubDocument;
constexpr LeftOutKind kSmartTag = LeftOutKind::kSmartTag;
constexpr LeftOutKind kCustomXml = LeftOutKind::kCustomXml;

// ---- The elements that carry one value ----

constexpr std::string_view kOnOffElements[] = {
    // Sections.
    "formProt",
    "rtlGutter",
    "titlePg",
    "noEndnote",
    // Tables, rows and cells.
    "noWrap",
    "tcFitText",
    "hideMark",
    "cantSplit",
    "tblHeader",
    "hidden",
    "bidiVisual",
    // Fonts and numbering.
    "notTrueType",
    "isLgl",
    // The settings and their compatibility options follow from SettingsOnOffElements().
    // Content controls and form fields.
    "temporary",
    "showingPlcHdr",
    "docPartUnique",
    "enabled",
    "calcOnExit",
};

constexpr std::string_view kStringElements[] = {
    "pStyle",
    "tblStyle",
    "header",
    "tblCaption",
    "tblDescription",
    "name",
    "altName",
    "styleLink",
    "numStyleLink",
    "clickAndTypeStyle",
    "defaultTableStyle",
    "attachedSchema",
    "decimalSymbol",
    "listSeparator",
    "alias",
    "tag",
    "dateFormat",
    "docPartGallery",
    "docPartCategory",
};

constexpr std::string_view kDecimalNumberElements[] = {
    "gridSpan",
    "divId",
    "gridBefore",
    "gridAfter",
    "tblStyleRowBandSize",
    "tblStyleColBandSize",
    "start",
    "lvlRestart",
    "startOverride",
    "consecutiveHyphenLimit",
    "bookFoldPrintingSheets",
    "displayHorizontalDrawingGridEvery",
    "displayVerticalDrawingGridEvery",
    "numStart",
    "label",
};

constexpr std::string_view kIdStringElements[] = {"numIdMacAtCleanup", "lvlPicBulletId",
                                                  "abstractNumId"};
constexpr std::string_view kMergeElements[] = {"vMerge", "hMerge"};
constexpr std::string_view kLanguageElements[] = {"themeFontLang", "lid"};
// Unsigned, as the schema says, also inside a mapped w:ffData: a w:tabIndex of "-1" is left out,
// since written back it would make the document invalid.
constexpr std::string_view kUnsignedDecimalNumberElements[] = {"tabIndex"};

void AddRecords(std::vector<ElementRow>& rows, std::span<const std::string_view> names,
                const RecordSpec& spec) {
  for (const std::string_view name : names) rows.push_back(RecordRow(kW, name, spec));
}

// ---- The document table ----

const ElementRow kDocumentRows[] = {
    // Body, paragraphs, runs and what stands in a run for one character.
    Row<CTBodyHandler>(kW, "body"),
    Row<PHandler>(kW, "p"),
    RememberedRow<model::CTPPr>(kW, "pPr"),
    Row<RHandler>(kW, "r"),
    RememberedRow<model::CTRPrWml>(kW, "rPr"),
    Row<THandler>(kW, "t"),
    Revision(Row<THandler>(kW, "delText")),
    Row<CTBrHandler>(kW, "br"),
    Row<MarkHandler>(kW, "cr", &kCr),
    Row<MarkHandler>(kW, "tab", &kTab),
    Row<CTPTabHandler>(kW, "ptab"),
    Row<CTSymHandler>(kW, "sym"),
    Row<MarkHandler>(kW, "noBreakHyphen", &kNoBreakHyphen),
    Row<MarkHandler>(kW, "softHyphen", &kSoftHyphen),
    Row<MarkHandler>(kW, "separator", &kSeparator),
    Row<MarkHandler>(kW, "continuationSeparator", &kContinuationSeparator),
    Row<MarkHandler>(kW, "footnoteRef", &kFootnoteRef),
    Row<MarkHandler>(kW, "endnoteRef", &kEndnoteRef),
    Row<MappedMark<model::CTObject, PlaceHolder::kEmbeddedObjectAnchor, ImportFeature::kObject>>(
        kW, "object"),
    MappedRow<model::CTBackgroundWml>(kW, "background"),

    // Sections.
    Row<CTSectPrHandler>(kW, "sectPr"),
    MappedRow<model::CTPageBorders>(kW, "pgBorders"),

    // Notes and bookmarks.
    Row<FootnoteHandler>(kW, "footnote"),
    Row<EndnoteHandler>(kW, "endnote"),
    Row<HeaderHandler>(kW, "hdr"),
    Row<FooterHandler>(kW, "ftr"),
    Row<CTCommentHandler>(kW, "comment"),
    Row<CommentExHandler>(kW15, "commentEx"),
    Row<CTTxbxContentHandler>(kW, "txbxContent"),
    Row<CTCommentRefHandler>(kW, "commentReference"),
    Row<CTFtnEdnRefHandler>(kW, "footnoteReference"),
    Row<CTFtnEdnRefHandler>(kW, "endnoteReference"),
    MappedRow<model::CTBookmark>(kW, "bookmarkStart"),
    Row<CTMarkupRangeHandler>(kW, "bookmarkEnd"),
    Row<CTMarkupRangeHandler>(kW, "commentRangeStart"),
    Row<CTMarkupRangeHandler>(kW, "commentRangeEnd"),

    // Tables.
    MappedRow<model::CTTblGrid>(kW, "tblGrid"),

    // Left out.
    Row<LeftOutHandler>(kW, "permStart", &kRangePermission),
    Row<LeftOutHandler>(kW, "bdo", &kRunDirection),
    Row<LeftOutHandler>(kW, "dir", &kRunDirection),
    Row<LeftOutHandler>(kW, "altChunk", &kAlternativeChunk),
    Row<LeftOutHandler>(kW, "subDoc", &kSubDocument),
    Row<LeftOutHandler>(kW, "smartTag", &kSmartTag),
    Row<LeftOutHandler>(kW, "customXml", &kCustomXml),

    // Content controls, styles and settings.
    MappedRow<model::CTSdtPr>(kW, "sdtPr"),
    MappedRow<model::CTStyles>(kW, "styles"),
    MappedRow<model::CTSettings>(kW, "settings"),

    // Revisions.
    Revision(RecordRow(kW, "ins", kinsRunTrackChange)),
    Revision(RecordRow(kW, "del", kdelRunTrackChange)),
    Revision(RecordRow(kW, "moveFrom", kmoveFromRunTrackChange)),
    Revision(RecordRow(kW, "moveTo", kmoveToRunTrackChange)),
    Revision(MappedRow<model::CTSectPrChange>(kW, "sectPrChange")),
    Revision(MappedRow<model::CTTcPrChange>(kW, "tcPrChange")),
    Revision(MappedRow<model::CTTblPrChange>(kW, "tblPrChange")),
    Revision(MappedRow<model::CTTrPrChange>(kW, "trPrChange")),
    Revision(MappedRow<model::CTTblPrExChange>(kW, "tblPrExChange")),
    Revision(MappedRow<model::CTMoveBookmark>(kW, "moveFromRangeStart")),
    Revision(MappedRow<model::CTMarkupRange>(kW, "moveFromRangeEnd")),
    Revision(MappedRow<model::CTMoveBookmark>(kW, "moveToRangeStart")),
    Revision(MappedRow<model::CTMarkupRange>(kW, "moveToRangeEnd")),
    Revision(MappedRow<model::CTMarkup>(kW, "customXmlDelRangeEnd")),
    Revision(MappedRow<model::CTTrackChange>(kW, "customXmlDelRangeStart")),
    Revision(MappedRow<model::CTMarkup>(kW, "customXmlInsRangeEnd")),
    Revision(MappedRow<model::CTTrackChange>(kW, "customXmlInsRangeStart")),
    Revision(MappedRow<model::CTMarkup>(kW, "customXmlMoveFromRangeEnd")),
    Revision(MappedRow<model::CTTrackChange>(kW, "customXmlMoveFromRangeStart")),
    Revision(MappedRow<model::CTMarkup>(kW, "customXmlMoveToRangeEnd")),
    Revision(MappedRow<model::CTTrackChange>(kW, "customXmlMoveToRangeStart")),

    // Office Math.
    MappedRow<model::CTOMathParaPr>(kM, "oMathParaPr"),
    MappedRow<model::CTMathPr>(kM, "mathPr"),
    MappedRow<model::CTOMathArgPr>(kM, "argPr"),
    MappedRow<model::CTCtrlPr>(kM, "ctrlPr"),

    // VML.
    MappedRow<model::CTShapetype>(kV, "shapetype"),
    MappedRow<model::CTShapeVmlM>(kV, "shape"),

// DrawingML inside drawings, and the roots of theme and table style parts, under both the main
// and the word drawing namespace. A chart's theme override part, under the main namespace, is
// one of the drawing rows: it goes into its chart.
#define BREVANE_DRAWING_ROWS(ns)                                                                \
  MappedRow<model::CTVideoFile>(ns, "videoFile"),                                               \
      MappedRow<model::CTGraphicalObject>(ns, "graphic"), MappedRow<model::CTBlip>(ns, "blip"), \
      MappedRow<model::CTOfficeStyleSheet>(ns, "theme"),                                        \
      MappedRow<model::CTEmptyElement>(ns, "themeManager"),                                     \
      MappedRow<model::CTTableDmlA>(ns, "tbl"),                                                 \
      MappedRow<model::CTTableStyleList>(ns, "tblStyleLst")
    BREVANE_DRAWING_ROWS(kA),
    BREVANE_DRAWING_ROWS(kWp),
    MappedRow<model::CTBaseStylesOverride>(kWp, "themeOverride"),
#undef BREVANE_DRAWING_ROWS
};

// ---- The section table: the section properties read ahead of the body ----

const ElementRow kSectionRows[] = {
    Row<CTSkeletonSectPrHandler>(kW, "sectPr"),
    // A markup-compatibility block around section properties: the branch that the body reads.
    Row<AlternateContentHandler>(xmlns::kMc, "AlternateContent"),
    Row<KeptFallbackHandler>(xmlns::kMc, "Fallback"),
    MappedRow<model::CTPageBorders>(kW, "pgBorders"),
    Row<MarkHandler>(kW, "footnoteRef", &kFootnoteRef),
    Row<MarkHandler>(kW, "endnoteRef", &kEndnoteRef),
    Row<FootnoteHandler>(kW, "footnote"),
    Row<EndnoteHandler>(kW, "endnote"),
    Row<CTFtnEdnRefHandler>(kW, "footnoteReference"),
    Row<CTFtnEdnRefHandler>(kW, "endnoteReference"),
};

// ---- The reading rules of the elements that are mapped whole ----

using enum MappingRuleKind;

constexpr std::string_view kFootnotePositions[] = {"pageBottom", "beneathText", "sectEnd",
                                                   "docEnd"};
constexpr std::string_view kEndnotePositions[] = {"sectEnd", "docEnd"};
constexpr std::string_view kRestarts[] = {"continuous", "eachSect", "eachPage"};
constexpr std::string_view kPageKinds[] = {"even", "default", "first"};
// The children of w:ffData, each of which counts once.
constexpr std::string_view kFormFieldData[] = {
    "name",      "label",    "tabIndex",   "enabled",  "calcOnExit", "entryMacro",
    "exitMacro", "helpText", "statusText", "checkBox", "ddList",     "textInput"};
// The literals of ST_NumberFormat, of every value but the one that stands for none.
std::span<const std::string_view> NumberFormats() {
  static const std::vector<std::string_view> kFormats = [] {
    const google::protobuf::EnumDescriptor& type = *model::STNumberFormat_descriptor();
    const rio::EnumLiterals& literals = rio::EnumLiterals::Of(type);
    std::vector<std::string_view> formats;
    for (int i = 0; i < type.value_count(); ++i) {
      const int number = type.value(i)->number();
      const std::string* literal = literals.LiteralOf(number);
      if (number != 0 && literal) formats.emplace_back(*literal);
    }
    return formats;
  }();
  return kFormats;
}

// The children of a section whose attributes are measures, and those attributes.
struct Measures {
  std::string_view parent;
  std::string_view element;
  std::initializer_list<std::string_view> attributes;
};

const MappingRule kMappingRules[] = {
    // Numbering: of definitions, instances, bullets and levels of one id, the first counts. A
    // level without a number is level 0.
    {.parent = "numbering",
     .element = "numPicBullet",
     .kind = kFirstByKey,
     .attribute = attr::W("numPicBulletId")},
    {.parent = "numbering",
     .element = "abstractNum",
     .kind = kFirstByKey,
     .attribute = attr::W("abstractNumId")},
    {.parent = "numbering", .element = "num", .kind = kFirstByKey, .attribute = attr::W("numId")},
    // Styles: of two styles of one id, the first counts whole, as of two fonts of one name.
    {.parent = "styles", .element = "style", .kind = kFirstByKey, .attribute = attr::W("styleId")},
    // w15:restartNumberingAfterBreak of w:abstractNum is kept, although no rule of ours reads
    // it: the export writes it back, and without it a list that Word restarts after a section
    // break would run on. A template code is eight hexadecimal digits, padded in front; one that
    // is no code costs the code, where failing the part, as a strict reading does, would lose the
    // document's numbering whole.
    {.element = "lvl", .kind = kLongHex, .attribute = attr::W("tplc")},
    // So are a definition's own code and its template's, which are left out without one: the
    // schema does not let them be written without it.
    {.parent = "abstractNum", .element = "nsid", .kind = kLongHexValue},
    {.parent = "abstractNum", .element = "tmpl", .kind = kLongHexValue},
    {.element = "lvl", .kind = kOnOff, .attribute = attr::W("tentative")},
    {.element = "lvlText", .kind = kOnOff, .attribute = attr::W("null")},
    {.element = "legacy", .kind = kOnOff, .attribute = attr::W("legacy")},
    // A legacy measure out of its pattern, pixels among them, which the mapping would read, costs
    // that measure, not the numbering, which a strict reading fails.
    {.element = "legacy", .kind = kTwipsMeasure, .attribute = attr::W("legacySpace")},
    {.element = "legacy", .kind = kSignedTwipsMeasure, .attribute = attr::W("legacyIndent")},
    // Paragraphs, tables and levels read start and end as left and right.
    {.element = "jc", .kind = kJustification},
    {.element = "lvlJc", .kind = kJustification},
    // Form-field data.
    {.parent = "checkBox", .element = "checked", .kind = kOnOff},
    {.parent = "checkBox", .element = "default", .kind = kOnOff},
    {.parent = "checkBox", .element = "sizeAuto", .kind = kOnOff},
    {.parent = "ddList", .element = "result", .kind = kLeadingNumber},
    {.parent = "ddList", .element = "default", .kind = kLeadingNumber},
    {.parent = "textInput", .element = "maxLength", .kind = kLeadingNumber},
    // Fonts: whether an embedded font holds a subset matches exactly.
    {.element = "embedRegular", .kind = kOnOff, .attribute = attr::W("subsetted")},
    {.element = "embedBold", .kind = kOnOff, .attribute = attr::W("subsetted")},
    {.element = "embedItalic", .kind = kOnOff, .attribute = attr::W("subsetted")},
    {.element = "embedBoldItalic", .kind = kOnOff, .attribute = attr::W("subsetted")},
    // Content controls: the first building block of a placeholder, gallery, category and
    // uniqueness count. A data binding without its path or its store is kept as it stands: it is
    // mapped with the properties, which never fail on it, and leaving it out would lose it. A
    // lock, calendar or date mapping without a value stays without one, which means the default
    // that a strict reading would write out.
    {.parent = "placeholder", .element = "docPart", .kind = kFirst},
    {.parent = "sdtPr", .element = "text", .kind = kOnOff, .attribute = attr::W("multiLine")},
    // Notes: the first position and number format count. A position or restart that names none
    // of its kind is left out, where it would come back as an empty value; it does not fail the
    // part, as a strict reading does, which would lose all that the part holds after it: the rest
    // of the body for a section's, the settings whole for the document's.
    {.parent = "footnotePr", .element = "pos", .kind = kFirst},
    {.parent = "footnotePr", .element = "numFmt", .kind = kFirst},
    {.parent = "endnotePr", .element = "pos", .kind = kFirst},
    {.parent = "endnotePr", .element = "numFmt", .kind = kFirst},
    {.parent = "footnotePr", .element = "pos", .kind = kOneOf, .values = kFootnotePositions},
    {.parent = "endnotePr", .element = "pos", .kind = kOneOf, .values = kEndnotePositions},
    {.element = "numRestart", .kind = kOneOf, .values = kRestarts},
};

// Section measures that do not convert read as 0.
constexpr Measures kSectionMeasures[] = {
    {"sectPr", "pgSz", {"w", "h"}},
    {"sectPr", "pgMar", {"top", "right", "bottom", "left", "header", "footer", "gutter"}},
    {"sectPr", "lnNumType", {"distance"}},
    {"sectPr", "cols", {"space"}},
    {"cols", "col", {"w", "space"}},
};

std::vector<MappingRule> DocumentMappingRules() {
  std::vector<MappingRule> rules(std::begin(kMappingRules), std::end(kMappingRules));
  // A number format of a level or of notes that names no format is left out: the schema does not
  // let it be written without one, and the level or the notes keep their default format.
  rules.push_back({.element = "numFmt", .kind = kOneOf, .values = NumberFormats()});
  rules.insert(rules.end(), TableMappingRules().begin(), TableMappingRules().end());
  for (const auto [parent, note] :
       {std::pair("footnotePr", "footnote"), {"endnotePr", "endnote"}}) {
    // The settings name at most three separator notes of each kind, the first of an id.
    rules.push_back({.parent = parent,
                     .element = note,
                     .kind = kFirstByKey,
                     .attribute = attr::kId,
                     .limit = 3});
  }
  for (const std::string_view reference : {"headerReference", "footerReference"}) {
    // The first reference of a page kind counts. One without a kind, or of a kind that the schema
    // does not list, is the default one, as the mapping keys it and as Word reads it: keying it
    // as no kind would lose its header, which no page kind then shows.
    rules.push_back({.parent = "sectPr",
                     .element = reference,
                     .kind = kFirstByKey,
                     .attribute = attr::kType,
                     .absent_key = "default",
                     .values = kPageKinds});
  }
  for (const auto [parent, level] : {std::pair("abstractNum", "lvl"), {"num", "lvlOverride"}}) {
    rules.push_back({.parent = parent,
                     .element = level,
                     .kind = kFirstByKey,
                     .attribute = attr::W("ilvl"),
                     .absent_key = "0",
                     .numeric_key = true});
  }
  for (const std::string_view child : kFormFieldData) {
    rules.push_back({.parent = "ffData", .element = child, .kind = kFirst});
  }
  for (const std::string_view parent : {"docPartObj", "docPartList"}) {
    for (const std::string_view child : {"docPartGallery", "docPartCategory", "docPartUnique"}) {
      rules.push_back({.parent = parent, .element = child, .kind = kFirst});
    }
  }
  for (const Measures& measures : kSectionMeasures) {
    for (const std::string_view attribute : measures.attributes) {
      rules.push_back({.parent = measures.parent,
                       .element = measures.element,
                       .kind = kMeasureOrZero,
                       .attribute = attr::W(attribute)});
    }
  }
  // Section booleans match exactly; w:bidi, which a paragraph has too, only in a section here.
  for (const std::string_view flag : {"equalWidth", "sep"}) {
    rules.push_back(
        {.parent = "sectPr", .element = "cols", .kind = kOnOff, .attribute = attr::W(flag)});
  }
  rules.push_back({.parent = "sectPr", .element = "bidi", .kind = kOnOff});
  // The elements of one value read as their own rows read them, inside a mapped element too.
  const auto add = [&rules](std::span<const std::string_view> names, MappingRuleKind kind) {
    for (const std::string_view name : names) rules.push_back({.element = name, .kind = kind});
  };
  add(kOnOffElements, kOnOff);
  add(SettingsOnOffElements(), kOnOff);
  for (const std::string_view name : kDecimalNumberElements) {
    // Borders and cell margins have a w:start too, whose w:val is no number.
    rules.push_back(
        {.parent = name == "start" ? "lvl" : "", .element = name, .kind = kLeadingNumber});
  }
  return rules;
}

const MappingRules& DocumentMappingRulesTable() {
  static const MappingRules kRules(DocumentMappingRules());
  return kRules;
}

}  // namespace

std::span<const ElementRow> DocumentRows() {
  static const std::vector<ElementRow> kRows = [] {
    std::vector<ElementRow> rows(std::begin(kDocumentRows), std::end(kDocumentRows));
    rows.insert(rows.end(), MathRows().begin(), MathRows().end());
    rows.insert(rows.end(), DrawingRows().begin(), DrawingRows().end());
    rows.insert(rows.end(), NumberingRows().begin(), NumberingRows().end());
    rows.insert(rows.end(), TableRows().begin(), TableRows().end());
    rows.insert(rows.end(), FieldRows().begin(), FieldRows().end());
    rows.insert(rows.end(), SdtRows().begin(), SdtRows().end());
    AddRecords(rows, kOnOffElements, kOnOffRecord);
    AddRecords(rows, SettingsOnOffElements(), kOnOffRecord);
    AddRecords(rows, kStringElements, kStringRecord);
    AddRecords(rows, kDecimalNumberElements, kDecimalNumberRecord);
    AddRecords(rows, kIdStringElements, kIdStringRecord);
    AddRecords(rows, kMergeElements, kMergeRecord);
    AddRecords(rows, kLanguageElements, kLanguageRecord);
    AddRecords(rows, kUnsignedDecimalNumberElements, kUnsignedDecimalNumberRecord);
    return rows;
  }();
  return kRows;
}

const ElementTable& DocumentElements() {
  static const std::vector<ChildRow> kChildRows = [] {
    std::vector<ChildRow> rows(TableChildRows().begin(), TableChildRows().end());
    rows.insert(rows.end(), SdtChildRows().begin(), SdtChildRows().end());
    return rows;
  }();
  static const ElementTable kTable(DocumentRows(), kChildRows, &DocumentMappingRulesTable());
  return kTable;
}

const ElementTable& SectionElements() {
  static const ElementTable kTable(kSectionRows, {}, &DocumentMappingRulesTable());
  return kTable;
}

const ElementTable& SettingsElements() {
  static const ElementTable kTable(SettingsRows(), {}, &DocumentMappingRulesTable());
  return kTable;
}

}  // namespace brevane::docs::ooxml::importer::doc
