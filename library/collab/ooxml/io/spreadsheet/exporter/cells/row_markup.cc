#include "collab/ooxml/io/spreadsheet/exporter/cells/row_markup.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "collab/ooxml/io/exporter/xmlwriter/xml_writer.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/rio/types/text_converters.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

namespace cv = convtype;

// The names of the types of a cell and of a formula, by their numbers; 0 is no type.
constexpr std::array<std::string_view, 8> kCellTypes = {"",  "b",   "n",         "e",
                                                        "s", "str", "inlineStr", "d"};
constexpr std::array<std::string_view, 5> kFormulaTypes = {"", "normal", "array", "dataTable",
                                                           "shared"};

// Appends ` name="value"` for a value that needs no escapes: a number or a name of the schema's.
void AppendPlain(std::string& out, std::string_view name, std::string_view value) {
  out.append(" ").append(name).append("=\"").append(value) += '"';
}

// As the converter of xsd:unsignedInt writes a number.
void AppendUnsigned(std::string& out, std::string_view name, uint32_t value) {
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, std::end(digits), value);
  AppendPlain(out, name, std::string_view(digits, end.ptr));
}

// Writes the attributes of one message in the order of its type's schema text, each as its
// converter gives it.
class Attributes {
 public:
  explicit Attributes(std::string& out) : out_(out) {}

  void Text(std::string_view name, bool has, const google::protobuf::StringValue& value) {
    if (has) WriteData(out_, name, value.value());
  }
  void Text(std::string_view name, const std::string* value) {
    if (value != nullptr) WriteData(out_, name, *value);
  }
  void Unsigned(std::string_view name, bool has, const google::protobuf::Int32Value& value) {
    if (has) AppendUnsigned(out_, name, static_cast<uint32_t>(value.value()));
  }
  void Boolean(std::string_view name, bool has, const google::protobuf::BoolValue& value) {
    if (has) AppendPlain(out_, name, value.value() ? "true" : "false");
  }
  void Double(std::string_view name, bool has, const google::protobuf::DoubleValue& value) {
    if (has && cv::FromXsdDouble(value, text_) == ResultType::kSuccess) {
      WriteData(out_, name, text_);
    }
  }
  template <size_t N>
  void Enum(std::string_view name, int value, const std::array<std::string_view, N>& names) {
    if (value != 0) AppendPlain(out_, name, names[value]);
  }

 private:
  std::string& out_;
  std::string text_;
};

// Whether the writer knows every field of the formula that its schema text writes.
bool KnownFormula(const model::CTCellFormula& formula) {
  return formula.t() >= 0 && static_cast<size_t>(formula.t()) < kFormulaTypes.size();
}

// Whether the writer knows every field of the cell that its schema text writes.
bool KnownCell(const model::CTCell& cell) {
  return !cell.has_is() && !cell.has_ext_lst() && cell.t() >= 0 &&
         static_cast<size_t>(cell.t()) < kCellTypes.size() &&
         (!cell.has_f() || KnownFormula(cell.f()));
}

// An element of text content: empty, it closes itself.
void AppendText(std::string& out, std::string_view open, std::string_view text,
                std::string_view close) {
  out += open;
  if (text.empty()) {
    out += "/>";
    return;
  }
  out += '>';
  XmlStringEscape(out, text);
  out += close;
}

// The element of a formula: the attributes of `formula` under the type and reference given, `ref`
// null for none.
void AppendFormula(const model::CTCellFormula& formula, model::STCellFormulaType type,
                   const std::string* ref, std::string_view text, std::string& out) {
  out += "<f";
  Attributes attributes(out);
  attributes.Enum("t", type, kFormulaTypes);
  attributes.Boolean("aca", formula.has_aca(), formula.aca());
  attributes.Text("ref", ref);
  attributes.Boolean("dt2D", formula.has_dt2_d(), formula.dt2_d());
  attributes.Boolean("dtr", formula.has_dtr(), formula.dtr());
  attributes.Boolean("del1", formula.has_del1(), formula.del1());
  attributes.Boolean("del2", formula.has_del2(), formula.del2());
  attributes.Text("r1", formula.has_r1(), formula.r1());
  attributes.Text("r2", formula.has_r2(), formula.r2());
  attributes.Boolean("ca", formula.has_ca(), formula.ca());
  attributes.Unsigned("si", formula.has_si(), formula.si());
  attributes.Boolean("bx", formula.has_bx(), formula.bx());
  AppendText(out, "", text, "</f>");
}

// Whether the formula has an attribute of its own, past its type and reference.
bool HasFormulaAttributes(const model::CTCellFormula& formula) {
  return formula.has_aca() || formula.has_dt2_d() || formula.has_dtr() || formula.has_del1() ||
         formula.has_del2() || formula.has_r1() || formula.has_r2() || formula.has_ca() ||
         formula.has_si() || formula.has_bx();
}

// The start tag of a cell's element, open: `ref` null for none, the rest from `cell`.
void AppendCellStart(const model::CTCell& cell, const std::string* ref, std::string& out) {
  out += "<c";
  Attributes attributes(out);
  attributes.Text("r", ref);
  attributes.Unsigned("s", cell.has_s(), cell.s());
  attributes.Enum("t", cell.t(), kCellTypes);
  attributes.Unsigned("cm", cell.has_cm(), cell.cm());
  attributes.Unsigned("vm", cell.has_vm(), cell.vm());
  attributes.Boolean("ph", cell.has_ph(), cell.ph());
}

void AppendKnownCell(const model::CTCell& cell, std::string& out) {
  AppendCellStart(cell, cell.has_r() ? &cell.r().value() : nullptr, out);
  if (!cell.has_f() && !cell.has_v()) {
    out += "/>";
    return;
  }
  out += '>';
  if (cell.has_f()) {
    const model::CTCellFormula& formula = cell.f();
    AppendFormula(formula, formula.t(), formula.has_ref() ? &formula.ref().value() : nullptr,
                  formula.character_data().value(), out);
  }
  if (cell.has_v()) AppendText(out, "<v", cell.v().value(), "</v>");
  out += "</c>";
}

}  // namespace

GeneralMarkup MappedMarkup(const std::shared_ptr<ExportContext>& context) {
  return [context, namespaces = CreateTreeNodeWithDefaultNsMap()->namespaces](
             google::protobuf::Message& message, std::string_view name, std::string& out) {
    TreeNodePtr element = std::make_shared<TreeNode>();
    element->namespaces = namespaces;
    if (!rio::ExportMessage(message, element, context) || !element) return false;
    element->name = name;
    AppendMarkup(out, *element);
    return true;
  };
}

bool AppendRowMarkup(model::CTRowSml& row, std::string_view cells, const GeneralMarkup& general,
                     std::string& out) {
  if (row.has_ext_lst()) {
    // The mapping writes the row's own children; the cells go before them, after the start tag,
    // whose end is its first '>' since attribute values escape theirs.
    std::string element;
    if (!general(row, "row", element)) return false;
    const size_t tag_end = element.find('>');
    if (element[tag_end - 1] == '/') {
      if (cells.empty()) {
        out += element;
        return true;
      }
      out.append(element, 0, tag_end - 1).append(1, '>').append(cells) += "</row>";
      return true;
    }
    out.append(element, 0, tag_end + 1).append(cells).append(element, tag_end + 1);
    return true;
  }
  AppendRowElement(
      row,
      {.r = row.has_r() ? std::optional(row.r().value()) : std::nullopt,
       .spans =
           row.has_spans() ? std::optional<std::string_view>(row.spans().value()) : std::nullopt,
       .s = row.has_s() ? std::optional(row.s().value()) : std::nullopt,
       .hidden = row.has_hidden() ? std::optional(row.hidden().value()) : std::nullopt},
      cells, out);
  return true;
}

void AppendRowElement(const model::CTRowSml& stored, const RowAttributes& own,
                      std::string_view cells, std::string& out) {
  out += "<row";
  if (own.r) AppendUnsigned(out, "r", static_cast<uint32_t>(*own.r));
  if (own.spans) WriteData(out, "spans", *own.spans);
  if (own.s) AppendUnsigned(out, "s", static_cast<uint32_t>(*own.s));
  Attributes attributes(out);
  attributes.Boolean("customFormat", stored.has_custom_format(), stored.custom_format());
  attributes.Double("ht", stored.has_ht(), stored.ht());
  if (own.hidden) AppendPlain(out, "hidden", *own.hidden ? "true" : "false");
  attributes.Boolean("customHeight", stored.has_custom_height(), stored.custom_height());
  attributes.Unsigned("outlineLevel", stored.has_outline_level(), stored.outline_level());
  attributes.Boolean("collapsed", stored.has_collapsed(), stored.collapsed());
  attributes.Boolean("thickTop", stored.has_thick_top(), stored.thick_top());
  attributes.Boolean("thickBot", stored.has_thick_bot(), stored.thick_bot());
  attributes.Boolean("ph", stored.has_ph(), stored.ph());
  if (cells.empty()) {
    out += "/>";
    return;
  }
  out.append(1, '>').append(cells) += "</row>";
}

void AppendCellMarkup(model::CTCell& cell, const GeneralMarkup& general, std::string& out) {
  if (KnownCell(cell)) {
    AppendKnownCell(cell, out);
  } else {
    static_cast<void>(general(cell, "c", out));
  }
}

bool HasCellTypeName(model::STCellType type) {
  return type >= 0 && static_cast<size_t>(type) < kCellTypes.size();
}

void AppendCellMarkup(const CellElement& cell, std::string& out) {
  // The element, where its texts need no escapes and fit, is written into a room of its greatest
  // size and goes into `out` at once.
  constexpr size_t kMostText = 64;
  char room[96 + 2 * kMostText];
  char* end = room;
  const auto add = [&end](std::string_view text) {
    std::memcpy(end, text.data(), text.size());
    end += text.size();
  };
  const auto add_text = [&add](std::string_view open, std::string_view text,
                               std::string_view close) {
    if (text.empty()) {
      add(open);
      add("/>");
      return;
    }
    add(open);
    add(">");
    add(text);
    add(close);
  };
  add("<c r=\"");
  end = WriteColumnRef(cell.column, end);
  if (cell.numbered_row == cell.row) {
    // The whole room of the number is copied, in a size known here; the end takes its own.
    std::memcpy(end, cell.row_number.data(), cell.row_number.size());
    end += cell.row_number_size;
  } else {
    end = WriteRowRef(cell.row, end);
  }
  if (cell.style) {
    add("\" s=\"");
    end = std::to_chars(end, end + 10, static_cast<uint32_t>(*cell.style)).ptr;
  }
  if (cell.type != 0) {
    add("\" t=\"");
    add(kCellTypes[cell.type]);
  }
  if (!cell.has_formula && !cell.has_value) {
    add("\"/>");
    out.append(room, static_cast<size_t>(end - room));
    return;
  }
  add("\">");
  const model::CTCellFormula& stored = cell.stored_formula != nullptr
                                           ? *cell.stored_formula
                                           : model::CTCellFormula::default_instance();
  const std::string_view formula_text = cell.has_formula_text
                                            ? std::string_view(cell.formula_text)
                                            : std::string_view(stored.character_data().value());
  // A number, a name or an error text is never empty and holds nothing to escape.
  const bool plain_value =
      !cell.has_value ||
      (cell.value.size() <= kMostText && (!cell.value_is_text || !MayNeedXmlEscape(cell.value)));
  const bool plain_formula =
      !cell.has_formula || (cell.formula_type == model::STCellFormulaType_PBDEFAULT &&
                            cell.formula_ref.empty() && !HasFormulaAttributes(stored) &&
                            formula_text.size() <= kMostText && !MayNeedXmlEscape(formula_text));
  if (plain_value && plain_formula) {
    if (cell.has_formula) add_text("<f", formula_text, "</f>");
    if (cell.has_value) add_text("<v", cell.value, "</v>");
    add("</c>");
    out.append(room, static_cast<size_t>(end - room));
    return;
  }
  out.append(room, static_cast<size_t>(end - room));
  if (cell.has_formula) {
    AppendFormula(stored, cell.formula_type, cell.formula_ref.empty() ? nullptr : &cell.formula_ref,
                  formula_text, out);
  }
  if (cell.has_value) AppendText(out, "<v", cell.value, "</v>");
  out += "</c>";
}

}  // namespace brevane::docs::ooxml::exporter::sheet
