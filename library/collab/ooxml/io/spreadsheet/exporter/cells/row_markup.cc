#include "collab/ooxml/io/spreadsheet/exporter/cells/row_markup.h"

#include <array>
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

// Writes the attributes of one message in the order of its type's schema text, each as its
// converter gives it.
class Attributes {
 public:
  explicit Attributes(std::string& out) : out_(out) {}

  void Text(std::string_view name, bool has, const google::protobuf::StringValue& value) {
    if (has) WriteData(out_, name, value.value());
  }
  void Unsigned(std::string_view name, bool has, const google::protobuf::Int32Value& value) {
    if (has && cv::FromXsdUint32(value, text_) == ResultType::kSuccess) Put(name);
  }
  void Boolean(std::string_view name, bool has, const google::protobuf::BoolValue& value) {
    if (has && cv::FromXsdBoolean(value, text_) == ResultType::kSuccess) Put(name);
  }
  void Double(std::string_view name, bool has, const google::protobuf::DoubleValue& value) {
    if (has && cv::FromXsdDouble(value, text_) == ResultType::kSuccess) Put(name);
  }
  template <size_t N>
  void Enum(std::string_view name, int value, const std::array<std::string_view, N>& names) {
    if (value != 0) WriteData(out_, name, names[value]);
  }

 private:
  void Put(std::string_view name) { WriteData(out_, name, text_); }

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

void AppendFormula(const model::CTCellFormula& formula, std::string& out) {
  out += "<f";
  Attributes attributes(out);
  attributes.Enum("t", formula.t(), kFormulaTypes);
  attributes.Boolean("aca", formula.has_aca(), formula.aca());
  attributes.Text("ref", formula.has_ref(), formula.ref());
  attributes.Boolean("dt2D", formula.has_dt2_d(), formula.dt2_d());
  attributes.Boolean("dtr", formula.has_dtr(), formula.dtr());
  attributes.Boolean("del1", formula.has_del1(), formula.del1());
  attributes.Boolean("del2", formula.has_del2(), formula.del2());
  attributes.Text("r1", formula.has_r1(), formula.r1());
  attributes.Text("r2", formula.has_r2(), formula.r2());
  attributes.Boolean("ca", formula.has_ca(), formula.ca());
  attributes.Unsigned("si", formula.has_si(), formula.si());
  attributes.Boolean("bx", formula.has_bx(), formula.bx());
  AppendText(out, "", formula.character_data().value(), "</f>");
}

void AppendCell(const model::CTCell& cell, std::string& out) {
  out += "<c";
  Attributes attributes(out);
  attributes.Text("r", cell.has_r(), cell.r());
  attributes.Unsigned("s", cell.has_s(), cell.s());
  attributes.Enum("t", cell.t(), kCellTypes);
  attributes.Unsigned("cm", cell.has_cm(), cell.cm());
  attributes.Unsigned("vm", cell.has_vm(), cell.vm());
  attributes.Boolean("ph", cell.has_ph(), cell.ph());
  if (!cell.has_f() && !cell.has_v()) {
    out += "/>";
    return;
  }
  out += '>';
  if (cell.has_f()) AppendFormula(cell.f(), out);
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

bool AppendRowMarkup(model::CTRowSml& row, const GeneralMarkup& general, std::string& out) {
  if (row.has_ext_lst()) return general(row, "row", out);
  out += "<row";
  Attributes attributes(out);
  attributes.Unsigned("r", row.has_r(), row.r());
  attributes.Text("spans", row.has_spans(), row.spans());
  attributes.Unsigned("s", row.has_s(), row.s());
  attributes.Boolean("customFormat", row.has_custom_format(), row.custom_format());
  attributes.Double("ht", row.has_ht(), row.ht());
  attributes.Boolean("hidden", row.has_hidden(), row.hidden());
  attributes.Boolean("customHeight", row.has_custom_height(), row.custom_height());
  attributes.Unsigned("outlineLevel", row.has_outline_level(), row.outline_level());
  attributes.Boolean("collapsed", row.has_collapsed(), row.collapsed());
  attributes.Boolean("thickTop", row.has_thick_top(), row.thick_top());
  attributes.Boolean("thickBot", row.has_thick_bot(), row.thick_bot());
  attributes.Boolean("ph", row.has_ph(), row.ph());
  const size_t start = out.size();
  out += '>';
  for (model::CTCell& cell : *row.mutable_c()) {
    if (KnownCell(cell)) {
      AppendCell(cell, out);
    } else {
      static_cast<void>(general(cell, "c", out));
    }
  }
  if (out.size() == start + 1) {
    out.back() = '/';
    out += '>';
    return true;
  }
  out += "</row>";
  return true;
}

}  // namespace brevane::docs::ooxml::exporter::sheet
