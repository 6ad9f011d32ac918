#include "collab/ooxml/io/wordprocessing/exporter/visitor/bound_properties.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/custom_property_values.h"
#include "collab/ooxml/xmlns/namespace_map.h"
#include "collab/ooxml/xmlns/namespace_table.h"
#include "collab/ooxml/xmlns/prefix_mappings.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

// The data stores that Word keeps for the two property parts, by their fixed item ids.
constexpr std::string_view kCoreStore = "{6C3C8BC8-F283-45AE-878A-BAB7291924A1}";
constexpr std::string_view kExtendedStore = "{6668398D-A668-4E3E-A5EB-62B293D839F1}";

constexpr std::string_view kSpaces = " \t\r\n";
constexpr std::string_view kWordEnds = " \t\r\n\\";

// One property that a control may bind to: the namespace and local name of its element below the
// part's root, and the name that the export writes it by; and the field keyword of its own and the
// name that DOCPROPERTY knows it by, where a field shows it, and whether the keyword's argument
// sets it (AUTHOR "Jane Doe").
struct BindableProperty {
  std::string_view uri;
  std::string_view local_name;
  std::string_view written;
  std::string_view keyword = {};
  std::string_view field_name = {};
  bool set_by_argument = false;
};

constexpr std::array kCoreProperties = {
    BindableProperty{xmlns::kDc, "title", "dc:title", "TITLE", "Title", true},
    BindableProperty{xmlns::kDc, "subject", "dc:subject", "SUBJECT", "Subject", true},
    BindableProperty{xmlns::kDc, "creator", "dc:creator", "AUTHOR", "Author", true},
    BindableProperty{xmlns::kCp, "keywords", "cp:keywords", "KEYWORDS", "Keywords", true},
    BindableProperty{xmlns::kDc, "description", "dc:description", "COMMENTS", "Comments", true},
    BindableProperty{xmlns::kCp, "category", "cp:category", {}, "Category"},
    BindableProperty{xmlns::kCp, "contentStatus", "cp:contentStatus"},
    BindableProperty{xmlns::kDc, "identifier", "dc:identifier"},
    BindableProperty{xmlns::kDc, "language", "dc:language"},
    BindableProperty{xmlns::kCp, "version", "cp:version"},
    BindableProperty{xmlns::kCp, "lastModifiedBy", "cp:lastModifiedBy", "LASTSAVEDBY",
                     "LastSavedBy"},
    BindableProperty{xmlns::kCp, "revision", "cp:revision", "REVNUM", "RevisionNumber"},
};
constexpr std::array kExtendedProperties = {
    BindableProperty{xmlns::kAppExtended, "Manager", "Manager", {}, "Manager"},
    BindableProperty{xmlns::kAppExtended, "Company", "Company", {}, "Company"},
    BindableProperty{xmlns::kAppExtended, "Template", "Template", "TEMPLATE", "Template"},
    BindableProperty{xmlns::kAppExtended, "HyperlinkBase", "HyperlinkBase", {}, "HyperlinkBase"},
};

// A name of the path, its prefix resolved.
struct Step {
  std::string uri;
  std::string_view local_name;
};

// The steps of an absolute path of element names, each naming its first match ("/ns1:a[1]/ns0:b"),
// with their namespaces the main names of theirs. Nothing for any other expression.
std::optional<std::vector<Step>> ParsePath(std::string_view xpath,
                                           std::span<const PrefixMapping> mappings) {
  xpath = TrimAsciiWhitespace(xpath);
  if (!xpath.starts_with('/')) return std::nullopt;
  std::vector<Step> steps;
  while (!xpath.empty()) {
    xpath.remove_prefix(1);  // the '/'
    const std::string_view step = xpath.substr(0, xpath.find('/'));
    xpath.remove_prefix(step.size());
    std::string_view name = step;
    if (name.ends_with("[1]")) name.remove_suffix(3);
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos || name.empty()) return std::nullopt;
    const std::string_view local_name = name.substr(colon + 1);
    if (local_name.empty() || std::ranges::any_of(local_name, [](char c) {
          return c == '[' || c == ']' || c == '@' || c == '(' || c == ' ';
        })) {
      return std::nullopt;
    }
    const std::string_view prefix = name.substr(0, colon);
    const auto mapping = std::ranges::find(mappings, prefix, &PrefixMapping::prefix);
    if (mapping == mappings.end()) return std::nullopt;
    // The Strict name of a namespace stands for the same namespace.
    const std::string_view main = Index2MainFullNsMap(GlobalNsFull2Index(mapping->uri));
    steps.push_back({std::string(main.empty() ? mapping->uri : main), local_name});
  }
  return steps;
}

// What the control between `begin` and `end` (the positions of its marks) shows as one text, its
// paragraphs and lines separated by line feeds.
std::string ShownText(const core::doc::Document& document, int64_t begin, int64_t end) {
  using core::PlaceHolder;
  constexpr core::PlaceHolderSet kLineEnds{PlaceHolder::kParagraphReturn, PlaceHolder::kLineBreak,
                                           PlaceHolder::kCarriageReturn};
  std::u16string text;
  for (const char16_t unit : document.SubText(begin + 1, end - begin - 1)) {
    if (!PlaceHolder::IsPlaceHolder(unit)) {
      text += unit;
    } else if (kLineEnds.Holds(unit)) {
      text += u'\n';
    }
  }
  while (text.ends_with(u'\n')) text.pop_back();
  return lexconv::ToU8String(text);
}

// A word of a field instruction: a run of anything but spaces and backslashes, what lies between a
// pair of quotes, inside which a backslash makes the next character plain (\" or \\), or a switch,
// which needs no space before it nor before its argument (TITLE\*Upper, Amount\#"0,00").
struct InstructionWord {
  std::string_view text;  // Of a quoted word, as the instruction spells it: see Plain().
  bool quoted = false;

  bool IsSwitch() const { return !quoted && text.size() == 2 && text.front() == '\\'; }
  // The text that the word stands for, without the backslashes of a quoted one.
  std::string Plain() const {
    if (!quoted) return std::string(text);
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      plain += text[i];
    }
    return plain;
  }
};

// Where the quote that closes a quoted word beginning `code` stands; npos where none does.
size_t ClosingQuote(std::string_view code) {
  for (size_t i = 1; i < code.size(); ++i) {
    if (code[i] == '\\') {
      ++i;
    } else if (code[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

std::vector<InstructionWord> InstructionWords(std::string_view code) {
  std::vector<InstructionWord> words;
  for (size_t start = code.find_first_not_of(kSpaces); start != std::string_view::npos;
       start = code.find_first_not_of(kSpaces)) {
    code.remove_prefix(start);
    size_t end = 0;
    if (code.front() == '"') {
      end = ClosingQuote(code);
      words.push_back({.text = code.substr(1, end - 1), .quoted = true});
      if (end != std::string_view::npos) ++end;
    } else if (code.front() == '\\' && code.size() > 1) {
      end = 2;
      words.push_back({.text = code.substr(0, end)});
    } else {
      // A name ends where a switch begins.
      end = code.find_first_of(kWordEnds, 1);
      words.push_back({.text = code.substr(0, end)});
    }
    code.remove_prefix(std::min(end, code.size()));
  }
  return words;
}

// What a field instruction names as the property it shows: DOCPROPERTY and the property's name,
// quoted or not, or a keyword of the property's own, with the value that its argument gives the
// property where it has one; and how its switches show it. Nothing for an instruction with a
// switch that no such field takes, or more than one argument, or that shows no property.
struct PropertyField {
  bool by_name;  // DOCPROPERTY
  std::string name;
  std::optional<std::string> argument;  // AUTHOR "Jane Doe"
  // Whether a switch other than \* MERGEFORMAT and \* CHARFORMAT shows the property otherwise
  // than it is (\* Upper, \@, \#): the result is then only what the switch made of it.
  bool switched = false;
  bool full_path = false;           // TEMPLATE \p, which shows the template's folders too.
  std::string_view date_picture;    // Of \@.
  std::string_view number_picture;  // Of \#.
};

std::optional<PropertyField> ReadPropertyField(std::string_view code) {
  const std::vector<InstructionWord> words = InstructionWords(code);
  if (words.empty() || words[0].quoted) return std::nullopt;
  PropertyField field{.by_name = EqualsIgnoreCase(words[0].text, "DOCPROPERTY"),
                      .name = std::string(words[0].text)};
  size_t next = 1;
  if (field.by_name) {
    if (words.size() < 2 || words[1].IsSwitch()) return std::nullopt;
    field.name = words[1].Plain();
    next = 2;
  }
  if (field.name.empty()) return std::nullopt;
  const bool template_field = !field.by_name && EqualsIgnoreCase(field.name, "TEMPLATE");
  for (size_t i = next; i < words.size(); ++i) {
    if (!words[i].IsSwitch()) {
      if (field.by_name || field.argument || i != next) return std::nullopt;
      field.argument = words[i].Plain();
      continue;
    }
    const std::string_view name = words[i].text;
    if (template_field && EqualsIgnoreCase(name, "\\p")) {
      field.full_path = true;
      continue;
    }
    if (i + 1 == words.size() || words[i + 1].IsSwitch()) return std::nullopt;
    const std::string_view argument = words[++i].text;
    if (name == "\\*") {
      field.switched |=
          !EqualsIgnoreCase(argument, "MERGEFORMAT") && !EqualsIgnoreCase(argument, "CHARFORMAT");
    } else if (name == "\\@") {
      field.switched = true;
      field.date_picture = argument;
    } else if (name == "\\#") {
      field.switched = true;
      field.number_picture = argument;
    } else {
      return std::nullopt;
    }
  }
  return field;
}

// What Word shows for a DOCPROPERTY of a name that the file's properties lack.
constexpr std::string_view kUnknownProperty = "Error! Unknown document property name.";

// Whether a field's result shows what the property holds: not a placeholder nor an error.
bool ShowsValue(std::string_view text) {
  text = TrimAsciiWhitespace(text);
  return !text.empty() && !EqualsIgnoreCase(text, kUnknownProperty);
}

// Calls `take(code, separate, end)` for every field of `document` whose result holds no other
// field, with its instruction and the positions of its separator and end marks, in the order of
// the fields' ends. A field in the instruction stands there for its result, as Word reads it
// (AUTHOR "{ QUOTE "Jane" }" sets the author Jane); one without a result for nothing.
template <typename Take>
void ForEachPlainField(const core::doc::Document& document, Take take) {
  struct Inner {
    int64_t begin;
    int64_t separate;
    int64_t end;  // Its end mark.
  };
  struct Open {
    int64_t begin;
    int64_t separate = -1;
    bool result_nests = false;  // Its result holds another field.
    std::vector<Inner> inner;   // The fields of its instruction, outside one another, in order.
  };
  std::vector<Open> open;
  for (auto entry = document.fields().begin(); entry; ++entry) {
    const int64_t position = entry.position() - 1;
    switch (entry.value().fld_char_type()) {
      case model::STFldCharType_begin:
        open.push_back({.begin = position});
        break;
      case model::STFldCharType_separate:
        if (!open.empty() && open.back().separate < 0) open.back().separate = position;
        break;
      case model::STFldCharType_end: {
        if (open.empty()) break;
        Open field = std::move(open.back());
        open.pop_back();
        if (!open.empty()) {
          Open& outer = open.back();
          if (outer.separate < 0) {
            outer.inner.push_back({field.begin, field.separate, position});
          } else {
            outer.result_nests = true;
          }
        }
        if (field.result_nests || field.separate < 0) break;
        std::string code;
        int64_t from = field.begin + 1;
        for (const Inner& inner : field.inner) {
          code += lexconv::ToU8String(document.SubText(from, inner.begin - from));
          if (inner.separate >= 0) code += ShownText(document, inner.separate, inner.end);
          from = inner.end + 1;
        }
        code += lexconv::ToU8String(document.SubText(from, field.separate - from));
        take(std::string_view(code), field.separate, position);
        break;
      }
      default:
        break;
    }
  }
}

// Fills the `values` still missing from the fields of `document` that show properties of
// `bindable`, where a field shows the property as it is before one whose switch changed it. A
// field whose argument sets its property shows it as the argument gives it.
void TakeShownByFields(const core::doc::Document& document,
                       std::span<const BindableProperty> bindable,
                       std::vector<std::optional<std::string>>& values) {
  std::vector<bool> switched(values.size(), false);
  ForEachPlainField(document, [&](std::string_view code, int64_t separate, int64_t end) {
    const std::optional<PropertyField> field = ReadPropertyField(code);
    if (!field) return;
    const auto property = std::ranges::find_if(bindable, [&](const BindableProperty& known) {
      const std::string_view name = field->by_name ? known.field_name : known.keyword;
      return !name.empty() && EqualsIgnoreCase(field->name, name);
    });
    if (property == bindable.end() || (field->argument && !property->set_by_argument)) return;
    const size_t index = property - bindable.begin();
    const bool as_it_is = field->argument || !field->switched;
    if (values[index] && (!as_it_is || !switched[index])) return;
    std::string text =
        field->argument ? std::string(*field->argument) : ShownText(document, separate, end);
    if (!ShowsValue(text)) return;
    // The template's name, without the folders that \p shows.
    if (field->full_path) text.erase(0, text.find_last_of("\\/") + 1);
    values[index] = std::move(text);
    switched[index] = !as_it_is;
  });
}

// The names that DOCPROPERTY gives the properties of the file and its statistics, which no custom
// property stands for.
constexpr std::string_view kBuiltInNames[] = {"Author",
                                              "Bytes",
                                              "Category",
                                              "Characters",
                                              "CharactersWithSpaces",
                                              "Comments",
                                              "Company",
                                              "CreateTime",
                                              "HyperlinkBase",
                                              "Keywords",
                                              "LastPrinted",
                                              "LastSavedBy",
                                              "LastSavedTime",
                                              "Lines",
                                              "Manager",
                                              "NameofApplication",
                                              "ODMADocID",
                                              "Pages",
                                              "Paragraphs",
                                              "RevisionNumber",
                                              "Security",
                                              "Subject",
                                              "Template",
                                              "Title",
                                              "TotalEditingTime",
                                              "Words"};

// The language of the document's text, by its default run properties or else by the theme's
// fonts; empty where it names none.
std::string_view DocumentLanguage(const core::doc::Document& document) {
  const std::string& text =
      document.styles().doc_defaults().r_pr_default().r_pr().lang().val().value();
  return text.empty() ? document.settings().theme_font_lang().val().value() : text;
}

// The custom properties that DOCPROPERTY fields of `document` show, each by name as the first
// field spells it, in the order of the fields' ends, with the result of the first such field that
// shows it as it is, or else of the first, typed as it reads. A field that shows Word's error for
// a name the file lacks makes no property.
PropertyElements CustomProperties(const core::doc::Document& document) {
  // Dates and numbers are shown as the document's language writes them.
  const ShownLanguage language = ShownLanguage::Of(DocumentLanguage(document));
  PropertyElements elements;
  std::vector<bool> switched;
  // The index in `elements` of each name, in lower case, as names match whatever their case.
  std::unordered_map<std::string, size_t> indices;
  ForEachPlainField(document, [&](std::string_view code, int64_t separate, int64_t end) {
    const std::optional<PropertyField> field = ReadPropertyField(code);
    if (!field || !field->by_name) return;
    const auto same = [&](std::string_view name) { return EqualsIgnoreCase(field->name, name); };
    if (std::ranges::any_of(kBuiltInNames, same)) return;
    const auto known = indices.find(ToLowerAscii(field->name));
    if (known != indices.end() && (field->switched || !switched[known->second])) return;
    const std::string text = ShownText(document, separate, end);
    if (!ShowsValue(text)) return;
    CustomValue value = ReadCustomValue(text, field->date_picture, field->number_picture, language);
    if (known == indices.end()) {
      indices.emplace(ToLowerAscii(field->name), elements.size());
      elements.push_back({field->name, std::move(value.text), value.type});
      switched.push_back(field->switched);
    } else {
      PropertyElement& element = elements[known->second];
      element.value = std::move(value.text);
      element.type = value.type;
      switched[known->second] = field->switched;
    }
  });
  return elements;
}

// An on/off value without `val` is off, as the export writes it.
bool ShowsPlaceholder(const model::CTSdtPr& properties) {
  return properties.showing_plc_hdr().val().value();
}

}  // namespace

PropertyElements BoundProperties(const core::doc::Document& document, PropertyPart part) {
  if (part == PropertyPart::kCustom) return CustomProperties(document);
  const bool core = part == PropertyPart::kCore;
  const std::string_view store = core ? kCoreStore : kExtendedStore;
  const std::string_view root_uri = core ? xmlns::kCp : xmlns::kAppExtended;
  const std::string_view root_name = core ? "coreProperties" : "Properties";
  const std::span<const BindableProperty> bindable =
      core ? std::span<const BindableProperty>(kCoreProperties) : kExtendedProperties;

  std::vector<std::optional<std::string>> values(bindable.size());
  const auto& sdts = document.sdts();
  for (auto entry = sdts.begin(); entry; ++entry) {
    const model::EGSdtPr& mark = entry.value();
    if (core::doc::propertylist::Sdt::IsBegin(mark) || !mark.has_sdt_pr()) continue;
    const model::CTSdtPr& properties = mark.sdt_pr();
    if (!properties.has_data_binding() || ShowsPlaceholder(properties)) continue;
    const model::CTDataBindingWml& binding = properties.data_binding();
    if (!EqualsIgnoreCase(binding.store_item_id().value(), store)) continue;
    const std::optional<std::vector<Step>> steps =
        ParsePath(binding.xpath().value(), ParsePrefixMappings(binding.prefix_mappings().value()));
    if (!steps || steps->size() != 2 || (*steps)[0].uri != root_uri ||
        (*steps)[0].local_name != root_name) {
      continue;
    }
    const auto property = std::ranges::find_if(bindable, [&](const BindableProperty& known) {
      return known.uri == (*steps)[1].uri && known.local_name == (*steps)[1].local_name;
    });
    if (property == bindable.end()) continue;
    std::optional<std::string>& value = values[property - bindable.begin()];
    if (value) continue;
    const int64_t end = entry.position() - 1;
    const core::Int64Range control = sdts.Range(end);
    if (control.end != end + 1 || control.start < 0 || control.start >= end) continue;
    if (std::string text = ShownText(document, control.start, end); !text.empty()) {
      value = std::move(text);
    }
  }

  TakeShownByFields(document, bindable, values);

  PropertyElements elements;
  for (size_t i = 0; i < bindable.size(); ++i) {
    if (values[i]) elements.push_back({std::string(bindable[i].written), std::move(*values[i])});
  }
  return elements;
}

}  // namespace brevane::docs::ooxml::exporter::doc
