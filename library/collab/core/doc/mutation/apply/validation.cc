// The checks that a mutation fits the document before anything else looks at it.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/document/sdt_adjustment.h"
#include "collab/core/doc/mutation/apply/mutation_kinds_internal.h"
#include "collab/core/doc/mutation/modify_property_mutation.h"
#include "collab/core/doc/mutation/range_mutations.h"
#include "collab/core/doc/mutation/text_mutations.h"

namespace brevane::docs::core::doc::apply {
namespace {

namespace pb = mutation::pb;

inline constexpr ErrorConst ValidationError{16024, ""};

// Whether an edit may start or end at `index`: inside the text, and not between the two halves of
// a surrogate pair. Every other boundary between code points is a place, a combining mark's too:
// editors type and delete such marks one at a time.
bool IsValidIndex(const Document& document, int64_t index) {
  if (index < 0 || index > document.length()) return false;
  if (index == 0 || index == document.length()) return true;
  return !lexconv::IsHighSurrogate(document.CharAt(index - 1)) ||
         !lexconv::IsLowSurrogate(document.CharAt(index));
}

// [start, end) lies in the text and does not run backwards.
bool IsValidSpan(const Document& document, int64_t start, int64_t end) {
  return 0 <= start && start <= end && end <= document.length();
}

// The key of an entry: one past the character that carries it.
bool IsValidKey(const Document& document, int64_t key) {
  return 1 <= key && key <= document.length();
}

// Why `index` cannot start or end an edit; empty when it can.
std::string IndexFault(const Document& document, int64_t index) {
  if (index < 0) return Format("{} is before the start of the text", index);
  if (index > document.length()) {
    return Format("{} is past the end of the text, {} long", index, document.length());
  }
  if (!IsValidIndex(document, index)) return Format("{} lies inside a character", index);
  return {};
}

using PlaceHolder = core::PlaceHolder;

// How refusals name the structures of one kind: with their article, and in the advice.
struct Family {
  std::string_view one;     // "a table"
  std::string_view advice;  // "delete whole tables, rows or cells"
};

constexpr Family kTables{"a table", "delete whole tables, rows or cells"};
constexpr Family kFields{"a field", "delete whole fields"};
constexpr Family kControls{"a content control", "delete whole content controls"};
constexpr Family kMath{"a math object", "delete whole math objects"};

// The families of the sub-stories, by model::STStoryType.
constexpr std::array<Family, model::STStoryType_ARRAYSIZE> kSubstories = {{
    {"", ""},
    {"", ""},
    {"a header", "delete whole headers"},
    {"a footer", "delete whole footers"},
    {"a footnote", "delete whole footnotes"},
    {"an endnote", "delete whole endnotes"},
    {"a comment", "delete whole comments"},
    {"a text box", "delete whole text boxes"},
}};

// What a deletion may do with a mark of one kind.
enum class Keep : uint8_t {
  kWithStructure,  // It goes only with the whole structure that it opens, divides or closes.
  kLastOfStory,    // The last of its story stays: the break that ends a document's last section.
  kAlways,         // It stays: the break that ends a story.
};

// The structure that the mark at `at` belongs to, which a deletion that takes the mark must take
// whole; invalid for a mark without a partner, as a damaged document has, which may go alone.
using FindStructure = Int64Range (*)(const Document& document, int64_t at);

template <typename List>
Int64Range PairOf(const List& list, int64_t at) {
  return list.FindExact(at + 1) ? list.FindPairHolding(at) : kInvalidInt64Range;
}

Int64Range TableOf(const Document& document, int64_t at) { return PairOf(document.tables(), at); }
Int64Range FieldOf(const Document& document, int64_t at) { return PairOf(document.fields(), at); }
Int64Range ControlOf(const Document& document, int64_t at) { return PairOf(document.sdts(), at); }
Int64Range RowOf(const Document& document, int64_t at) {
  return document.table_rows().FindExact(at + 1) ? document.FindRowRange(at) : kInvalidInt64Range;
}
Int64Range CellOf(const Document& document, int64_t at) {
  return document.table_cols().FindExact(at + 1) ? document.FindCellRange(at) : kInvalidInt64Range;
}
// A math object: from its start mark to behind the end mark of its last argument.
Int64Range MathOf(const Document& document, int64_t at) {
  return document.mathes().FindExact(at + 1) ? document.FindMathRange(at) : kInvalidInt64Range;
}
Int64Range SubstoryOf(const Document& document, int64_t at) {
  const Int64Range substory = document.FindSubstoryRangeByPos(at, model::STStoryType_PBDEFAULT);
  return substory.start == at || substory.end == at + 1 ? substory : kInvalidInt64Range;
}

// What may stand just before a table: anything that ends a paragraph or a structure, or begins one.
constexpr std::u16string_view kBeforeBlocks(u"\0\r\x03\x06\x07\x0f\x1a\x1b\x1c\x1e", 10);

// One kind of mark that the text holds for its structure.
struct MarkRule {
  char16_t unit;
  std::string_view mark;  // "start mark"
  std::string_view part;  // What it belongs to: "row"; empty where that is its family's one.
  const Family* family;   // Null for sub-stories, which are named by their story.
  Keep keep;
  FindStructure find;  // Of kWithStructure.
  // The units that may stand just before it, where what the export writes before it has to end
  // there; empty where anything may. A deletion that ends at it takes none of them from there
  // unless it leaves another. U+0000 stands for the start of the text.
  std::u16string_view after;
  std::string_view called;  // How a refusal for that names it; empty: its mark of its part.
};

// Every mark that has a partner or that the export needs, whatever the document around it. The
// outer structures come first.
constexpr MarkRule kMarkRules[] = {
    {PlaceHolder::kStoryBreak, "story break", "story", nullptr, Keep::kAlways, nullptr, u"", ""},
    {PlaceHolder::kSectionBreak, "section break", "section", nullptr, Keep::kLastOfStory, nullptr,
     u"\r\x1b", "section break"},
    {PlaceHolder::kSubStoryBegin, "start mark", "", nullptr, Keep::kWithStructure, SubstoryOf, u"",
     ""},
    {PlaceHolder::kSubStoryEnd, "end mark", "", nullptr, Keep::kWithStructure, SubstoryOf, u"\r",
     ""},
    {PlaceHolder::kTableStart, "start mark", "table", &kTables, Keep::kWithStructure, TableOf,
     kBeforeBlocks, "table"},
    {PlaceHolder::kTableEnd, "end mark", "table", &kTables, Keep::kWithStructure, TableOf, u"", ""},
    {PlaceHolder::kTableRowBreak, "row break", "row", &kTables, Keep::kWithStructure, RowOf, u"",
     ""},
    {PlaceHolder::kTableCellBreak, "cell break", "cell", &kTables, Keep::kWithStructure, CellOf,
     u"\r\x1b", "cell break"},
    {PlaceHolder::kSdtStart, "start mark", "content control", &kControls, Keep::kWithStructure,
     ControlOf, u"", ""},
    {PlaceHolder::kSdtEnd, "end mark", "content control", &kControls, Keep::kWithStructure,
     ControlOf, u"", ""},
    {PlaceHolder::kMathStart, "start mark", "math object", &kMath, Keep::kWithStructure, MathOf,
     u"", ""},
    {PlaceHolder::kMathEnd, "end mark of an argument", "math object", &kMath, Keep::kWithStructure,
     MathOf, u"", ""},
    {PlaceHolder::kFieldBegin, "begin mark", "field", &kFields, Keep::kWithStructure, FieldOf, u"",
     ""},
    {PlaceHolder::kFieldSeparate, "separator", "field", &kFields, Keep::kWithStructure, FieldOf,
     u"", ""},
    {PlaceHolder::kFieldEnd, "end mark", "field", &kFields, Keep::kWithStructure, FieldOf, u"", ""},
};

// The rule of each code unit below 32, or null.
const MarkRule* RuleOf(char16_t unit) {
  static constexpr auto kByUnit = [] {
    std::array<const MarkRule*, 32> rules{};
    for (const MarkRule& rule : kMarkRules) rules[rule.unit] = &rule;
    return rules;
  }();
  return unit < kByUnit.size() ? kByUnit[unit] : nullptr;
}

// Whether the section break at `at` ends the last section of its story.
bool EndsLastSection(const Document& document, int64_t at) {
  const auto next = document.sections().FindUpper(at + 1);
  const auto story = document.stories().FindUpper(at);
  return !next || (story && next.position() > story.position());
}

// The family of the sub-story whose mark is at `at`.
const Family& SubstoryFamily(const Document& document, int64_t at) {
  const auto story = document.stories().FindUpper(at);
  const int type = story ? story.value().story_type() : 0;
  return kSubstories[type >= 0 && type < std::ssize(kSubstories) ? type : 0];
}

const Family& FamilyOf(const Document& document, const MarkRule& rule, int64_t at) {
  return rule.family != nullptr ? *rule.family : SubstoryFamily(document, at);
}

// "table", "row", "comment".
std::string_view PartOf(const MarkRule& rule, const Family& family) {
  return rule.part.empty() ? family.one.substr(family.one.find(' ') + 1) : rule.part;
}

// Why a deletion of [start, end) may not take the mark of `rule` at `at`; empty when it may.
std::string MarkFault(const Document& document, const MarkRule& rule, int64_t at, int64_t start,
                      int64_t end) {
  switch (rule.keep) {
    case Keep::kAlways:
      return Format("takes the story break at {}, which ends a story: the document keeps it", at);
    case Keep::kLastOfStory:
      if (!EndsLastSection(document, at)) return {};
      return Format(
          "takes the section break at {}, which ends the document's last section: the document "
          "keeps it",
          at);
    case Keep::kWithStructure:
      break;
  }
  const Int64Range structure = rule.find(document, at);
  if (!structure.IsValid() || (start <= structure.start && structure.end <= end)) return {};
  const Family& family = FamilyOf(document, rule, at);
  if (family.one.empty()) return {};
  const std::string_view part = PartOf(rule, family);
  return Format("cuts into {}: it takes the {} of the {} at [{}, {}) but not the whole {}; {}",
                family.one, rule.mark, part, structure.start, structure.end, part, family.advice);
}

// Whether `unit` may stand just before the mark of `rule` (U+0000 for the start of the text).
bool Fits(const MarkRule& rule, char16_t unit) { return rule.after.find(unit) != rule.after.npos; }

std::string WithoutParagraph(const Document& document, const MarkRule& rule, int64_t at) {
  const std::string called =
      rule.called.empty()
          ? Format("{} of the {}", rule.mark, PartOf(rule, FamilyOf(document, rule, at)))
          : std::string(rule.called);
  return Format("leaves the {} at {} without the paragraph mark that it needs before it", called,
                at);
}

// Why deleting [start, end) would leave a structure without a mark that it needs: a mark with a
// partner without the whole structure, the break of the last section or of a story, or the
// paragraph mark before a mark that needs one. Empty when it leaves every structure sound, and for
// the whole text, which leaves none: the undo of a document's creation deletes it. The end marks of
// `kept` go with the deletion, as they are put in again behind it.
std::string StructureCut(const Document& document, int64_t start, int64_t end, bool leaves,
                         std::span<const int64_t> kept = {}) {
  if (start >= end || (start == 0 && end == document.length())) return {};
  std::vector<std::pair<const MarkRule*, int64_t>> marks;
  int64_t at = start;
  document.ForEachTextChunk(start, end - start, [&](std::u16string_view chunk) {
    for (const char16_t unit : chunk) {
      if (const MarkRule* rule = RuleOf(unit)) marks.emplace_back(rule, at);
      ++at;
    }
  });
  // The outer structures are named first: a table before its rows, a row before its cells.
  std::ranges::sort(marks);
  for (const auto& [rule, position] : marks) {
    if (std::ranges::binary_search(kept, position)) continue;
    std::string fault = MarkFault(document, *rule, position, start, end);
    if (!fault.empty()) return fault;
  }
  // What stands before the mark behind the deletion once it is done.
  if (!leaves) return {};
  const MarkRule* behind = RuleOf(document.CharAt(end));
  if (behind == nullptr || behind->after.empty()) return {};
  if (!Fits(*behind, document.CharAt(end - 1)) || Fits(*behind, document.CharAt(start - 1))) {
    return {};
  }
  return WithoutParagraph(document, *behind, end);
}

// The code point of the first character that XML cannot hold in `text` (UTF-8): a control
// character but a tab, a line feed and a carriage return, U+FFFE or U+FFFF. Nothing where it holds
// them all.
std::optional<char32_t> FirstUnheldInXml(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return byte;
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
    if (byte == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
      return 0xFFFE + (static_cast<unsigned char>(text[i + 2]) & 1);
    }
  }
  return std::nullopt;
}

// Where a string of `message`, or of a message inside it, holds a character that XML cannot
// hold: the path of the field by the names of its JSON, appended to `path`, and the character.
// Linear in the message.
std::optional<char32_t> UnheldString(const google::protobuf::Message& message, std::string& path) {
  using google::protobuf::FieldDescriptor;
  const google::protobuf::Reflection& reflection = *message.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  reflection.ListFields(message, &fields);
  // A wrapper's value is written as the wrapper, in JSON as in the package.
  const bool wrapper = message.GetDescriptor()->file()->package() == "google.protobuf";
  for (const FieldDescriptor* field : fields) {
    const size_t length = path.size();
    if (!wrapper) {
      path += path.empty() ? "" : ".";
      path += field->json_name();
    }
    const int count = field->is_repeated() ? reflection.FieldSize(message, field) : 1;
    for (int i = 0; i < count; ++i) {
      std::optional<char32_t> unheld;
      if (field->type() == FieldDescriptor::TYPE_STRING) {
        std::string scratch;
        unheld = FirstUnheldInXml(
            field->is_repeated()
                ? reflection.GetRepeatedStringReference(message, field, i, &scratch)
                : reflection.GetStringReference(message, field, &scratch));
      } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
        unheld =
            UnheldString(field->is_repeated() ? reflection.GetRepeatedMessage(message, field, i)
                                              : reflection.GetMessage(message, field),
                         path);
      }
      if (unheld) return unheld;
    }
    path.resize(length);
  }
  return std::nullopt;
}

// Why the strings of the properties that `mutation` sends cannot be written: the package writes
// them in XML, which holds no such character, as a run holds none in its text; empty when they
// can.
std::string PropertyStringFault(const DocMutation& mutation) {
  if (!mutation.data().has_property()) return {};
  std::string path;
  const std::optional<char32_t> unheld = UnheldString(mutation.data().property(), path);
  if (!unheld) return {};
  return Format(
      "leaves the character U+{:04X} in the property \"{}\": XML holds no such character, and "
      "the export would leave it out",
      static_cast<uint32_t>(*unheld), path);
}

bool CarriesItsProperty(const ModifyPropertyMutation& change) {
  switch (change.modify_type()) {
    case pb::run:
      return change.run_property() != nullptr;
#define BREVANE_ROW(kind, field, Message, accessor, ...) \
  case pb::kind:                                         \
    return change.accessor() != nullptr;
      BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
    default:
      return true;
  }
}

}  // namespace

ErrorRef ValidateInsertTextMutation(const Document& document, const DocMutation& mutation) {
  const auto& insert = static_cast<const InsertTextMutation&>(mutation);
  const std::string fault = IndexFault(document, insert.index());
  if (!fault.empty()) return ValidationError("insert pos is invalid: {}", fault);
  return {};
}

ErrorRef ValidateDeleteTextMutation(const Document& document, const DocMutation& mutation) {
  return ValidateDeletion(document, mutation, true);
}

ErrorRef ValidateDeletion(const Document& document, const DocMutation& mutation, bool leaves,
                          bool keeps_control_ends) {
  const auto& deletion = static_cast<const DeleteTextMutation&>(mutation);
  const int64_t start = deletion.start_index();
  const int64_t end = deletion.end_index();
  // A span that runs backwards would make its reverse read a negative length.
  if (start > end)
    return ValidationError("delete range is invalid: [{}, {}) runs backwards", start, end);
  for (const int64_t index : {start, end}) {
    const std::string fault = IndexFault(document, index);
    if (!fault.empty()) return ValidationError("delete range is invalid: {}", fault);
  }
  const std::vector<int64_t> kept =
      keeps_control_ends ? ControlEndsInLastRows(document, start, end) : std::vector<int64_t>();
  const std::string cut = StructureCut(document, start, end, leaves, kept);
  if (!cut.empty()) return ValidationError("delete range [{}, {}) {}", start, end, cut);
  return {};
}

ErrorRef ValidateModifyPropertyMutation(const Document& document, const DocMutation& mutation) {
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  if (!CarriesItsProperty(change)) return ValidationError("modify property is null");
  // Positions from a file are refused before an applier or a reverse walks them.
  switch (change.modify_type()) {
    case pb::run:
    case pb::markTemp:
    case pb::unMarkTemp:
      if (!IsValidSpan(document, change.start_idx(), change.end_idx())) {
        return ValidationError("modify range is invalid");
      }
      return {};
#define BREVANE_ROW(kind, ...) case pb::kind:
      BREVANE_POINT_PROPERTIES(BREVANE_ROW)
#undef BREVANE_ROW
      if (!IsValidKey(document, change.end_idx())) {
        return ValidationError("modify position is invalid");
      }
      return {};
    default:
      return {};
  }
}

ErrorRef ValidateInsertRange(const Document& document, const DocMutation& mutation) {
  if (!IsValidSpan(document, mutation.start_idx(), mutation.end_idx())) {
    return ValidationError("insert range is invalid");
  }
  return ValidateRangeIds(document, mutation);
}

ErrorRef ValidateRangeIds(const Document&, const DocMutation& mutation) {
  const auto& range = static_cast<const RangeMutation&>(mutation);
  std::string fault = range.IdFault();
  // The permission of a commenter is judged by the kind named, the range set by the kind carried.
  if (fault.empty()) fault = range.KindFault();
  if (!fault.empty()) return ValidationError("range is invalid: {}", fault);
  return {};
}

ErrorRef ValidateCarriedRange(const Document& document, const DocMutation& mutation) {
  const auto& insert = static_cast<const RangeMutation&>(mutation);
  bool carried = false;
  // The list keeps the first range of an id and drops the others; one that a deletion left
  // empty takes the extent sent instead (GiveWayToRangesSent).
#define BREVANE_ROW(kind, field, Message, accessor, list, ...)                                \
  if (const model::Message* range = insert.accessor()) {                                      \
    carried = true;                                                                           \
    const Int64Range held = document.list().FindRange(range->id().value());                   \
    if (held.IsValid() && held.start < held.end) {                                            \
      return ValidationError(                                                                 \
          "range is invalid: its id \"{}\" is that of the {} at [{}, {}), which holds text: " \
          "delete that range first",                                                          \
          range->id().value(), #kind, held.start, held.end);                                  \
    }                                                                                         \
  }
  BREVANE_RANGE_KINDS(BREVANE_ROW)
#undef BREVANE_ROW
  // The package writes a bookmark's start with its name, which the schema requires.
  if (const model::CTBookmark* bookmark = insert.bookmark_range();
      bookmark != nullptr && !bookmark->has_name()) {
    return ValidationError(
        "range is invalid: it carries a bookmark of no name, which the package writes only with "
        "its name");
  }
  if (carried) return {};
  // The lists set nothing for it: the range that the sender holds would be in no list.
  if (insert.range_type() == pb::unknownRange) {
    return ValidationError("range is invalid: it carries no range in its properties");
  }
  return ValidationError(
      "range is invalid: it carries no range of its kind \"{}\" in its properties",
      pb::RangeType_Name(insert.range_type()));
}

}  // namespace brevane::docs::core::doc::apply

namespace brevane::docs::core::doc {

namespace {

// The end marks in [from, to] of the block controls that hold `table` from in front of its start,
// which stand in front of the paragraph mark of its last cell. Ascending.
std::vector<int64_t> EndsOfControlsAround(const Document& document, Int64Range table, int64_t from,
                                          int64_t to) {
  std::vector<int64_t> found;
  for (auto mark = document.sdts().FindUpper(from); mark && mark.position() <= to; ++mark) {
    const int64_t at = mark.position() - 1;
    if (document.CharAt(at) != PlaceHolder::kSdtEnd) continue;
    const Int64Range control = document.sdts().FindPairHolding(at);
    const model::EGSdtPr* opened =
        control.IsValid() ? document.sdts().Find(control.start + 1) : nullptr;
    if (opened != nullptr && control.start < table.start &&
        opened->type().val() == model::STSdtType_block) {
      found.push_back(at);
    }
  }
  return found;
}

}  // namespace

std::vector<int64_t> ControlEndsInLastRows(const Document& document, int64_t start, int64_t end) {
  if (start <= 0 || end >= document.length() || start >= end || document.sdts().empty() ||
      document.CharAt(end) != PlaceHolder::kTableEnd ||
      document.CharAt(start - 1) != PlaceHolder::kTableRowBreak) {
    return {};
  }
  const Int64Range table = document.FindTableRange(end);
  if (!table.IsValid() || table.start >= start || document.FindTableRange(start - 1) != table) {
    return {};
  }
  return EndsOfControlsAround(document, table, start, end);
}

CellsAddedBehind ControlEndsBeforeAddedCells(const Document& document, int64_t at,
                                             std::u16string_view text) {
  if (at <= 0 || at >= document.length() || document.sdts().empty() ||
      text.find(PlaceHolder::kTableCellBreak) == std::u16string_view::npos) {
    return {};
  }
  const Int64Range table = document.FindTableRange(at);
  if (!table.IsValid() || table.end - 1 < at ||
      document.CharAt(table.end - 1) != PlaceHolder::kTableEnd) {
    return {};
  }
  const int64_t mark = LastCellParagraphMark(document, table.end - 1);
  int64_t first = mark;
  while (first > table.start && document.CharAt(first - 1) == PlaceHolder::kSdtEnd) --first;
  // Cells typed in front of the marks stand in front of the last cell, which keeps them.
  if (mark < 0 || first == mark || at <= mark - 1) return {};
  return {EndsOfControlsAround(document, table, first, mark),
          table.end - 1 + static_cast<int64_t>(text.size())};
}

std::string MarkWithoutParagraph(const Document& document, int64_t at) {
  if (at < 0 || at >= document.length()) return {};
  const apply::MarkRule* rule = apply::RuleOf(document.CharAt(at));
  // A mark at the start of the text has U+0000 before it, as the rules write the start.
  const char16_t before = at == 0 ? u'\0' : document.CharAt(at - 1);
  if (rule == nullptr || rule->after.empty() || apply::Fits(*rule, before)) return {};
  return apply::WithoutParagraph(document, *rule, at);
}

std::optional<int64_t> ParagraphPropertiesDroppedAt(const Document& document,
                                                    const DocMutation& mutation) {
  if (mutation.kind() != MutationType::kModifyProperty) return std::nullopt;
  const auto& change = static_cast<const ModifyPropertyMutation&>(mutation);
  if (change.modify_type() != apply::pb::paragraph || change.paragraph_property() == nullptr)
    return std::nullopt;
  const model::CTPPr& properties = *change.paragraph_property();
  if (properties.is_placeholder_i()) return std::nullopt;
  const int64_t key = change.end_idx();
  const auto entry = document.paragraphs().FindCeiling(key);
  if (!entry || entry.position() != key || !document.paragraphs().IsPlaceholder(entry.value())) {
    return std::nullopt;
  }
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  properties.GetReflection()->ListFields(properties, &fields);
  if (std::ranges::all_of(fields, [](const google::protobuf::FieldDescriptor* field) {
        return field->name() == "is_placeholder";
      })) {
    return std::nullopt;
  }
  return key - 1;
}

void FixBaselenCaculation(const Document& document, DocMutation& mutation) {
  if (!mutation.has_base_len()) mutation.set_base_len(document.length());
}

ErrorRef ValidateBeforeApply(const Document& document, const DocMutation& mutation,
                             bool judged_after, bool keeps_control_ends) {
  if (mutation.has_base_len() && mutation.base_len() != document.length()) {
    return apply::ValidationError("Apply mutation error, base len mismatch: {} != {}",
                                  mutation.base_len(), document.length());
  }
  if (judged_after) {
    if (mutation.kind() == MutationType::kDeleteText) {
      return apply::ValidateDeletion(document, mutation, false, keeps_control_ends);
    }
    if (std::string fault = apply::PropertyStringFault(mutation); !fault.empty()) {
      return apply::ValidationError(fault);
    }
    if (mutation.kind() == MutationType::kInsertRange) {
      if (ErrorRef refused = apply::ValidateInsertRange(document, mutation)) return refused;
      return apply::ValidateCarriedRange(document, mutation);
    }
  }
  const apply::MutationKind* kind = apply::FindMutationKind(mutation.kind());
  if (kind == nullptr || kind->validate == nullptr) return {};
  return kind->validate(document, mutation);
}

}  // namespace brevane::docs::core::doc
