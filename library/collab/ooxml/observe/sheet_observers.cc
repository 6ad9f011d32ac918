#include <algorithm>
#include <optional>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/sheet_text.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/pb/sheet.pb.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/tree/markup_compatibility.h"
#include "collab/ooxml/xmlns/namespace_map.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml {
namespace {

constexpr size_t kEscapeSize = 7;  // "_x" HHHH "_"

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the escape at `position`, if one stands there.
std::optional<char16_t> EscapeAt(std::string_view text, size_t position) {
  if (position + kEscapeSize > text.size() || text[position] != '_' || text[position + 1] != 'x' ||
      text[position + kEscapeSize - 1] != '_') {
    return std::nullopt;
  }
  uint32_t unit = 0;
  for (size_t i = position + 2; i < position + kEscapeSize - 1; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return std::nullopt;
    unit = unit * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<char16_t>(unit);
}

void AppendUtf8(std::string& out, char32_t c) {
  out += lexconv::UtfConv<char>(std::u32string_view(&c, 1)).value_or(std::string());
}

}  // namespace

std::string GetReplaceUnicodeString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t position = 0;
  while (position < text.size()) {
    const size_t start = text.find("_x", position);
    if (start == std::string::npos) break;
    const std::optional<char16_t> unit = EscapeAt(text, start);
    if (!unit) {
      out.append(text, position, start + 1 - position);
      position = start + 1;
      continue;
    }
    out.append(text, position, start - position);
    position = start + kEscapeSize;
    if (lexconv::IsHighSurrogate(*unit)) {
      const std::optional<char16_t> low = EscapeAt(text, position);
      if (low && lexconv::IsLowSurrogate(*low)) {
        AppendUtf8(out, lexconv::JoinSurrogates(*unit, *low));
        position += kEscapeSize;
        continue;
      }
    }
    if (lexconv::IsHighSurrogate(*unit) || lexconv::IsLowSurrogate(*unit)) {
      // No character to give; the escape stays, so that nothing is lost.
      out.append(text, start, kEscapeSize);
    } else {
      AppendUtf8(out, *unit);
    }
  }
  out.append(text, position, std::string::npos);
  return out;
}

namespace {

// The escaped form of `text`, or nothing when it needs no escape.
std::optional<std::string> EscapedSheetText(std::string_view text) {
  const auto needs_escape = [&](size_t i) -> std::optional<char16_t> {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return byte;
    if (byte == 0xEF && text.substr(i, 2) == "\xEF\xBF" && i + 2 < text.size()) {
      const auto last = static_cast<unsigned char>(text[i + 2]);
      if (last == 0xBE) return u'\uFFFE';
      if (last == 0xBF) return u'\uFFFF';
    }
    if (byte != '_') return std::nullopt;
    // An escape of a lone surrogate reads back as written; any other escape would be read.
    const std::optional<char16_t> read = EscapeAt(text, i);
    if (!read) return std::nullopt;
    if (!lexconv::IsHighSurrogate(*read) && !lexconv::IsLowSurrogate(*read)) return u'_';
    const std::optional<char16_t> low = EscapeAt(text, i + kEscapeSize);
    if (lexconv::IsHighSurrogate(*read) && low && lexconv::IsLowSurrogate(*low)) return u'_';
    return std::nullopt;
  };
  std::string out;
  size_t done = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::optional<char16_t> unit = needs_escape(i);
    if (!unit) continue;
    out.append(text, done, i - done);
    out += Format("_x{:04X}_", static_cast<uint32_t>(*unit));
    // U+FFFE and U+FFFF take three bytes; an escaped "_" only itself.
    done = i + (*unit >= 0xFFFE ? 3 : 1);
    i = done - 1;
  }
  if (done == 0) return std::nullopt;
  out.append(text, done, std::string_view::npos);
  return out;
}

}  // namespace

bool HasOuterBlank(std::string_view text) {
  // Any of XML's white space: a reader that is not told to keep it strips it from the text's ends,
  // and a text of a tab or a carriage return alone is then lost.
  const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
  return !text.empty() && (blank(text.front()) || blank(text.back()));
}

std::string EscapeSheetText(std::string_view text) {
  return EscapedSheetText(text).value_or(std::string(text));
}

void HandleXmlSpaceWithTElement(const TreeNodePtr& element, std::string_view prefix) {
  if (!element) return;
  const std::string text_name = std::string(prefix).append(kTElement);
  const std::string run_name = std::string(prefix).append(kRElement);
  for (const TreeNodePtr& child : element->children) {
    if (child->name == text_name) {
      if (HasOuterBlank(child->text)) child->attributes.Insert("xml:space", "preserve");
    } else if (child->name == run_name) {
      HandleXmlSpaceWithTElement(child, prefix);
    }
  }
}

namespace observe {
namespace {

constexpr std::string_view kOpaqueAlpha = "FF";
constexpr size_t kArgbSize = 8;
constexpr int32_t kDataField = -2;

bool ImportRichText(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr&,
                    model::CTRst& text) {
  if (text.has_t()) text.mutable_t()->set_value(GetReplaceUnicodeString(text.t().value()));
  for (model::CTRElt& run : *text.mutable_r()) {
    if (run.has_t()) run.mutable_t()->set_value(GetReplaceUnicodeString(run.t().value()));
  }
  return false;
}

// The texts of `element` and of its runs, escaped.
void EscapeTexts(const TreeNodePtr& element, std::string_view text_name,
                 std::string_view run_name) {
  for (const TreeNodePtr& child : element->children) {
    if (child->name == text_name) {
      if (std::optional<std::string> escaped = EscapedSheetText(child->text)) {
        child->text = std::move(*escaped);
      }
    } else if (child->name == run_name) {
      EscapeTexts(child, text_name, run_name);
    }
  }
}

bool ExportRichText(const std::shared_ptr<ExportContext>&, bool&, const model::CTRst&,
                    TreeNodePtr& node) {
  if (!node) return false;
  const size_t colon = node->name.find(':');
  const std::string_view prefix = colon == std::string::npos
                                      ? std::string_view()
                                      : std::string_view(node->name).substr(0, colon + 1);
  EscapeTexts(node, std::string(prefix).append(kTElement), std::string(prefix).append(kRElement));
  HandleXmlSpaceWithTElement(node, prefix);
  return false;
}

// A colour that is fully transparent is shown opaque.
bool ImportColor(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr&,
                 model::CTColorSml& color) {
  const std::string& rgb = color.rgb().value();
  if (rgb.size() == kArgbSize && rgb.starts_with("00")) {
    color.mutable_rgb()->set_value(std::string(kOpaqueAlpha).append(rgb.substr(2)));
  }
  return false;
}

// The attribute is unsigned in the file; -2 stands for the data field.
bool ExportPivotAreaReference(const std::shared_ptr<ExportContext>&, bool&,
                              const model::CTPivotAreaReference& reference, TreeNodePtr& node) {
  if (!node) return false;
  if (!node->attributes.Contains(kFieldProperty)) {
    node->attributes.Append(kFieldProperty,
                            lexconv::ToBasicString(static_cast<uint32_t>(kDataField)));
  }
  if (reference.field().value() < 0) {
    node->attributes.Set(kFieldProperty,
                         lexconv::ToBasicString(static_cast<uint32_t>(reference.field().value())));
  }
  return false;
}

// Whether `node` is the element `local_name` of the namespace with the prefix `known`, whatever
// prefix the part gives it.
bool IsElement(const TreeNode& node, std::string_view known, std::string_view local_name) {
  if (node.local_name() != local_name || !node.namespaces) return false;
  const NamespaceBinding* binding = node.namespaces->Find(node.prefix());
  return binding && binding->id == NamespaceIdOfPrefix(known);
}

// Whether a paragraph of the shape's text holds an equation (a14:m), for which the workbook's
// text has no place.
bool HoldsMath(const TreeNode& shape) {
  for (const TreeNodePtr& body : shape.children) {
    if (!body || !IsElement(*body, "xdr", "txBody")) continue;
    for (const TreeNodePtr& paragraph : body->children) {
      if (!paragraph || !IsElement(*paragraph, "a", "p")) continue;
      for (const TreeNodePtr& run : paragraph->children) {
        if (run && IsElement(*run, "a14", "m")) return true;
      }
    }
  }
  return false;
}

// A text box that holds an equation is written as an mc:AlternateContent whose choice holds the
// math and whose fallback the same text as plain runs; the markup-compatibility step hung that
// fallback below the chosen shape as its last child. The math would leave its paragraphs empty, so
// the shape's text becomes the fallback's, and keeps the choice's text settings.
bool ImportShape(const std::shared_ptr<ImportContext>& context, bool&, TreeNodePtr& node,
                 model::CTShapeDmlXdr& shape) {
  if (!node || node->children.empty() || !HoldsMath(*node)) return false;
  const TreeNodePtr& fallback = node->children.back();
  if (!fallback || fallback->local_name() != "Fallback" ||
      !fallback->attributes.Find(kChoiceRequiresAttribute) || fallback->children.size() != 1 ||
      !IsElement(*fallback->children.front(), "xdr", "sp")) {
    return false;
  }
  model::CTShapeDmlXdr stand_in;
  if (!rio::Import(fallback->children.front(), stand_in, context) || !stand_in.has_tx_body()) {
    return false;
  }
  *shape.mutable_tx_body()->mutable_p() = std::move(*stand_in.mutable_tx_body()->mutable_p());
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTShapeDmlXdr", .import_after = rio::MakeObserveImportFunc<ImportShape>()},
    {.type = "CTRst",
     .import_after = rio::MakeObserveImportFunc<ImportRichText>(),
     .export_after = rio::MakeObserveExportFunc<ExportRichText>()},
    {.type = "CTColorSml", .import_after = rio::MakeObserveImportFunc<ImportColor>()},
    {.type = "CTPivotAreaReference",
     .export_after = rio::MakeObserveExportFunc<ExportPivotAreaReference>()},
    {.type = "CTExtensionSml",
     .export_before = rio::MakeObserveExportFunc<LeaveOutEmptyExtension<model::CTExtensionSml>>()},
    {.type = "CTExtensionListSml",
     .export_before = rio::MakeObserveExportFunc<
         LeaveOutEmptyExtensionList<model::CTExtensionListSml,
                                    [](const model::CTExtensionListSml& list) -> const auto& {
                                      return list.eg_extension_list_sml().ext();
                                    }>>()},
};

}  // namespace

HookTable SheetObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
