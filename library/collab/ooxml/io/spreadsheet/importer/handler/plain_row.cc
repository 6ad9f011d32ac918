#include "collab/ooxml/io/spreadsheet/importer/handler/plain_row.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "collab/ooxml/reader/event_stream.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/rio/types/str_helpers.h"
#include "collab/ooxml/rio/types/text_converters.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace cv = convtype;

constexpr NamespaceId kMainNamespaceId = NamespaceIdOfPrefix("x");

// One attribute of an element: its local name, and how its text fills the message. A text that
// does not convert answers false.
template <typename Message>
struct AttributeRule {
  std::string_view name;
  bool (*read)(std::string_view text, Message& message);
};

// A number of up to nine digits without a leading zero, as nearly every row number, style and
// index is written: read here, since any reading of an unsigned number gives it alike.
std::optional<int32_t> ShortNumber(std::string_view text) {
  constexpr size_t kDigits = 9;
  if (text.empty() || text.size() > kDigits || (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  int32_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The built-in types, through the converters that the general mapping binds to them.
template <auto kMutable>
bool Unsigned(std::string_view text, auto& message) {
  if (const std::optional<int32_t> number = ShortNumber(text)) {
    (message.*kMutable)()->set_value(*number);
    return true;
  }
  return cv::ToXsdUint32(text, *(message.*kMutable)()) == ResultType::kSuccess;
}
template <auto kMutable>
bool Boolean(std::string_view text, auto& message) {
  return cv::ToXsdBoolean(text, *(message.*kMutable)()) == ResultType::kSuccess;
}
template <auto kMutable>
bool Double(std::string_view text, auto& message) {
  return cv::ToXsdDouble(text, *(message.*kMutable)()) == ResultType::kSuccess;
}
template <auto kMutable>
bool Text(std::string_view text, auto& message) {
  (message.*kMutable)()->set_value(std::string(text));
  return true;
}

// An enum attribute by the literals of its enum, as the general mapping reads it.
template <typename Enum>
bool ReadEnum(const google::protobuf::EnumDescriptor& descriptor, std::string_view text,
              Enum& value) {
  static const rio::EnumLiterals& literals = rio::EnumLiterals::Of(descriptor);
  int number = 0;
  if (!literals.NumberOf(text, number)) return false;
  value = static_cast<Enum>(number);
  return true;
}

// A cell's fields, read without its message.
template <auto kField>
bool CellNumber(std::string_view text, CellFields& cell) {
  if (const std::optional<int32_t> short_number = ShortNumber(text)) {
    cell.*kField = *short_number;
    return true;
  }
  google::protobuf::Int32Value number;
  if (cv::ToXsdUint32(text, number) != ResultType::kSuccess) return false;
  cell.*kField = number.value();
  return true;
}

bool CellReference(std::string_view text, CellFields& cell) {
  cell.r = text;
  cell.has_r = true;
  return true;
}

bool CellPlaceholder(std::string_view text, CellFields& cell) {
  google::protobuf::BoolValue value;
  if (cv::ToXsdBoolean(text, value) != ResultType::kSuccess) return false;
  cell.ph = value.value();
  return true;
}

bool CellType(std::string_view text, CellFields& cell) {
  return ReadEnum(*model::STCellType_descriptor(), text, cell.t);
}

bool FormulaType(std::string_view text, model::CTCellFormula& formula) {
  model::STCellFormulaType type{};
  if (!ReadEnum(*model::STCellFormulaType_descriptor(), text, type)) return false;
  formula.set_t(type);
  return true;
}

using model::CTCellFormula;
using model::CTRowSml;

constexpr AttributeRule<CTRowSml> kRowAttributes[] = {
    {"r", Unsigned<&CTRowSml::mutable_r>},
    {"spans", Text<&CTRowSml::mutable_spans>},
    {"s", Unsigned<&CTRowSml::mutable_s>},
    {"customFormat", Boolean<&CTRowSml::mutable_custom_format>},
    {"ht", Double<&CTRowSml::mutable_ht>},
    {"hidden", Boolean<&CTRowSml::mutable_hidden>},
    {"customHeight", Boolean<&CTRowSml::mutable_custom_height>},
    {"outlineLevel", Unsigned<&CTRowSml::mutable_outline_level>},
    {"collapsed", Boolean<&CTRowSml::mutable_collapsed>},
    {"thickTop", Boolean<&CTRowSml::mutable_thick_top>},
    {"thickBot", Boolean<&CTRowSml::mutable_thick_bot>},
    {"ph", Boolean<&CTRowSml::mutable_ph>},
};

constexpr AttributeRule<CellFields> kCellAttributes[] = {
    {"r", CellReference},
    {"s", CellNumber<&CellFields::s>},
    {"t", CellType},
    {"cm", CellNumber<&CellFields::cm>},
    {"vm", CellNumber<&CellFields::vm>},
    {"ph", CellPlaceholder},
};

constexpr AttributeRule<CTCellFormula> kFormulaAttributes[] = {
    {"t", FormulaType},
    {"aca", Boolean<&CTCellFormula::mutable_aca>},
    {"ref", Text<&CTCellFormula::mutable_ref>},
    {"dt2D", Boolean<&CTCellFormula::mutable_dt2_d>},
    {"dtr", Boolean<&CTCellFormula::mutable_dtr>},
    {"del1", Boolean<&CTCellFormula::mutable_del1>},
    {"del2", Boolean<&CTCellFormula::mutable_del2>},
    {"r1", Text<&CTCellFormula::mutable_r1>},
    {"r2", Text<&CTCellFormula::mutable_r2>},
    {"ca", Boolean<&CTCellFormula::mutable_ca>},
    {"si", Unsigned<&CTCellFormula::mutable_si>},
    {"bx", Boolean<&CTCellFormula::mutable_bx>},
};

// Reads the attributes that `rules` name. One that the rules do not name is passed over, as the
// general mapping does, but a prefixed one with the local name of a rule is left to it.
template <typename Message>
bool ReadAttributes(const Attributes& attributes, std::span<const AttributeRule<Message>> rules,
                    Message& message) {
  for (const Attribute attribute : attributes) {
    const auto [prefix, local_name] = SplitNamespace(attribute.name);
    const auto rule = std::ranges::find(rules, local_name, &AttributeRule<Message>::name);
    if (rule == rules.end()) continue;
    if (!prefix.empty() || !rule->read(attribute.value, message)) return false;
  }
  return true;
}

// An element of the plain form: unprefixed, in the row's namespaces.
bool IsPlain(const TreeNode& node, const TreeNode& row) {
  return node.namespaces == row.namespaces && node.name.find(':') == std::string::npos;
}

// Reads the inline string `element` of the form that writers give nearly all of them, one `t` of
// text alone, into the empty `text` as the general mapping would; answers false, leaving `text`
// alone, for any other form. A text that may hold an escape of a character ("_x000D_") is left to
// the mapping, whose observers read the escapes.
bool ReadPlainInlineString(const TreeNode& element, const TreeNode& row, model::CTRst& text) {
  if (element.children.size() != 1 || !element.attributes.empty()) return false;
  const TreeNode& child = *element.children.front();
  if (!IsPlain(child, row) || child.name != "t" || !child.children.empty() ||
      child.text.find("_x") != std::string::npos) {
    return false;
  }
  for (const Attribute attribute : child.attributes) {
    if (attribute.name != "xml:space") return false;
  }
  text.mutable_t()->set_value(child.text);
  return true;
}

// The messages of a cell's formula and inline string, made once for the cells of a row; and, for
// the reading of events, whose texts move as the stream reads on, the cell's reference and value.
struct CellParts {
  CTCellFormula formula;
  model::CTRst inline_string;
  std::string reference;
  std::string value;
  std::string text;
};

bool ReadCell(const TreeNode& element, const TreeNode& row, CellFields& cell, CellParts& parts,
              const std::shared_ptr<ImportContext>& context) {
  if (!ReadAttributes<CellFields>(element.attributes, kCellAttributes, cell)) return false;
  // The children in schema order: f, v, is; each at most once.
  constexpr std::string_view kOrder[] = {"f", "v", "is"};
  size_t next = 0;
  for (const TreeNodePtr& child : element.children) {
    if (!IsPlain(*child, row)) return false;
    while (next < std::size(kOrder) && kOrder[next] != child->name) ++next;
    if (next == std::size(kOrder)) return false;
    switch (next++) {
      case 0:
        if (!child->children.empty()) return false;
        parts.formula.Clear();
        if (!ReadAttributes<CTCellFormula>(child->attributes, kFormulaAttributes, parts.formula)) {
          return false;
        }
        parts.formula.mutable_character_data()->set_value(child->text);
        cell.f = &parts.formula;
        break;
      case 1:
        if (!child->children.empty() || !child->attributes.empty()) return false;
        cell.v = child->text;
        break;
      default:
        parts.inline_string.Clear();
        if (!ReadPlainInlineString(*child, row, parts.inline_string) &&
            !rio::Import(child, parts.inline_string, context)) {
          return false;
        }
        cell.is = &parts.inline_string;
        break;
    }
  }
  return true;
}

// An element of the plain form, as its start event gives it.
bool IsPlain(const XmlEvent& start, const NamespaceMapPtr& namespaces) {
  return *start.namespace_map == namespaces && start.text.find(':') == std::string_view::npos;
}

// Reads the character data of the element whose start event was just popped, up to and including
// its end event, into `text`, joined as a tree node's; false for an element with children.
bool ReadLeafText(EventStream& stream, std::string& text) {
  text.clear();
  while (!stream.Empty()) {
    const XmlEvent& event = stream.Front();
    if (event.type == EventType::kStart) return false;
    stream.Pop();
    if (event.type == EventType::kEnd) return true;
    text += event.text;
  }
  return false;
}

// What follows in the element being read, once the characters before it are popped: the start
// event of a child, the element's end, which is popped too, or the end of the stream.
enum class Next : uint8_t { kChild, kEnd, kOut };

Next SkipToChild(EventStream& stream) {
  while (!stream.Empty()) {
    const EventType type = stream.Front().type;
    if (type == EventType::kStart) return Next::kChild;
    stream.Pop();
    if (type == EventType::kEnd) return Next::kEnd;
  }
  return Next::kOut;
}

// ReadPlainInlineString over the events of `is`, whose start event is the stream's next.
bool ReadPlainInlineString(EventStream& stream, const NamespaceMapPtr& namespaces,
                           std::string& scratch, model::CTRst& text) {
  if (!stream.Front().attributes.empty()) return false;
  stream.Pop();
  bool read = false;
  Next next;
  while ((next = SkipToChild(stream)) == Next::kChild) {
    const XmlEvent& event = stream.Front();
    if (read || !IsPlain(event, namespaces) || event.text != "t") return false;
    for (const Attribute attribute : event.attributes) {
      if (attribute.name != "xml:space") return false;
    }
    stream.Pop();
    if (!ReadLeafText(stream, scratch) || scratch.find("_x") != std::string::npos) return false;
    text.mutable_t()->set_value(scratch);
    read = true;
  }
  return next == Next::kEnd && read;
}

// ReadCell over the events of a cell, whose start event is the stream's next; an inline string of
// another form than ReadPlainInlineString's answers false here.
bool ReadCell(EventStream& stream, const NamespaceMapPtr& namespaces, CellFields& cell,
              CellParts& parts) {
  const XmlEvent& start = stream.Front();
  if (!IsPlain(start, namespaces) || start.text != "c" ||
      !ReadAttributes<CellFields>(start.attributes, kCellAttributes, cell)) {
    return false;
  }
  if (cell.has_r) cell.r = parts.reference.assign(cell.r);
  stream.Pop();
  constexpr std::string_view kOrder[] = {"f", "v", "is"};
  size_t order = 0;
  Next next;
  while ((next = SkipToChild(stream)) == Next::kChild) {
    const XmlEvent& event = stream.Front();
    if (!IsPlain(event, namespaces)) return false;
    while (order < std::size(kOrder) && kOrder[order] != event.text) ++order;
    if (order == std::size(kOrder)) return false;
    switch (order++) {
      case 0:
        parts.formula.Clear();
        if (!ReadAttributes<CTCellFormula>(event.attributes, kFormulaAttributes, parts.formula)) {
          return false;
        }
        stream.Pop();
        if (!ReadLeafText(stream, parts.text)) return false;
        parts.formula.mutable_character_data()->set_value(parts.text);
        cell.f = &parts.formula;
        break;
      case 1:
        if (!event.attributes.empty()) return false;
        stream.Pop();
        if (!ReadLeafText(stream, parts.value)) return false;
        cell.v = parts.value;
        break;
      default:
        parts.inline_string.Clear();
        if (!ReadPlainInlineString(stream, namespaces, parts.text, parts.inline_string)) {
          return false;
        }
        cell.is = &parts.inline_string;
        break;
    }
  }
  return next == Next::kEnd;
}

bool ReadRowEvents(EventStream& stream, const NamespaceMapPtr& namespaces, model::CTRowSml& row,
                   CellRows* kept) {
  const XmlEvent& start = stream.Front();
  if (namespaces == nullptr || !IsPlain(start, namespaces) || start.text != "row") return false;
  const NamespaceBinding* main = namespaces->Find("");
  if (main == nullptr || main->id != kMainNamespaceId ||
      !ReadAttributes<CTRowSml>(start.attributes, kRowAttributes, row)) {
    return false;
  }
  stream.Pop();
  CellParts parts;
  Next next;
  while ((next = SkipToChild(stream)) == Next::kChild) {
    CellFields cell;
    if (!ReadCell(stream, namespaces, cell, parts)) return false;
    if (kept) {
      kept->AddCell(cell);
    } else {
      cell.Fill(*row.add_c());
    }
  }
  return next == Next::kEnd;
}

}  // namespace

bool ReadPlainRow(EventStream& stream, const NamespaceMapPtr& namespaces, model::CTRowSml& row,
                  CellRows* kept) {
  stream.KeepConsumedEvents();
  if (ReadRowEvents(stream, namespaces, row, kept)) {
    stream.DropConsumedEvents();
    if (kept) kept->EndRow();
    return true;
  }
  stream.RestoreConsumedEvents();
  if (kept) kept->DiscardCells();
  return false;
}

bool ReadPlainRow(const TreeNode& element, model::CTRowSml& row,
                  const std::shared_ptr<ImportContext>& context, CellRows* kept) {
  if (element.namespaces == nullptr) return false;
  const NamespaceBinding* main = element.namespaces->Find("");
  if (main == nullptr || main->id != kMainNamespaceId || !IsPlain(element, element)) return false;
  if (!ReadAttributes<CTRowSml>(element.attributes, kRowAttributes, row)) return false;
  CellParts parts;
  for (const TreeNodePtr& child : element.children) {
    CellFields cell;
    if (!IsPlain(*child, element) || child->name != "c" ||
        !ReadCell(*child, element, cell, parts, context)) {
      if (kept) kept->DiscardCells();
      return false;
    }
    if (kept) {
      kept->AddCell(cell);
    } else {
      cell.Fill(*row.add_c());
    }
  }
  return true;
}

}  // namespace brevane::docs::ooxml::importer::sheet
