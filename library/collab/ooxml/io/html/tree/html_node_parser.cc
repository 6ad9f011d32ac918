#include "collab/ooxml/io/html/tree/html_node_parser.h"

#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "bedrock/charset/encoding_detection.h"
#include "bedrock/charset/text_decoder.h"
#include "bedrock/limits/limits.h"
#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/css_attr.h"
#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/selector/css_selector_matcher.h"
#include "collab/core/base/css/selector/gumbo_nodes.h"
#include "collab/ooxml/io/html/tree/gumbo_options.h"
#include "collab/ooxml/io/html/tree/html_presentational_hints.h"
#include "collab/ooxml/io/html/tree/html_tag_nesting.h"
#include "collab/ooxml/io/importer/base/not_text.h"
#include "gumbo.h"

namespace brevane::docs::ooxml::importer {
namespace {

namespace css = core::css;
using Value = std::shared_ptr<css::CssPropertyValue>;

// The declarations of a style attribute or a rule that have a colon and a name, in their order,
// each value parsed by its property's kind. CSS matches property names whatever their case, so
// the names are in lower case.
std::vector<std::pair<std::string, Value>> ParsedDeclarations(std::string_view text) {
  std::vector<std::pair<std::string, Value>> parsed;
  for (const css::CssDeclaration& declaration : css::SplitCssDeclarations(text)) {
    if (!declaration.has_colon || declaration.name.empty()) continue;
    std::string name = ToLowerAscii(declaration.name);
    Value value = css::CreateCssPropertyValueBuilder(name)(declaration.value);
    parsed.emplace_back(std::move(name), std::move(value));
  }
  return parsed;
}

bool IsElementNamed(const GumboNode* node, GumboTag tag) {
  return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

// The quotation marks that a browser draws around a `q` of a language, as HTML's rendering sets
// them from the locale data: the outer pair, then the pair of a quotation inside another.
struct QuoteMarks {
  std::string open = "\u201C", close = "\u201D", inner_open = "\u2018", inner_close = "\u2019";
};

// The marks of the language that `tag` names; English's where the locale data holds none.
QuoteMarks LookUpQuoteMarks(const std::string& tag) {
  QuoteMarks marks;
  UErrorCode status = U_ZERO_ERROR;
  char locale[ULOC_FULLNAME_CAPACITY] = {};
  int32_t parsed = 0;
  uloc_forLanguageTag(tag.c_str(), locale, sizeof locale, &parsed, &status);
  if (U_FAILURE(status) || parsed == 0 || locale[0] == '\0') return marks;
  ULocaleData* data = ulocdata_open(locale, &status);
  if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) {
    if (data != nullptr) ulocdata_close(data);
    return marks;
  }
  const auto delimiter = [&](ULocaleDataDelimiterType type, std::string& mark) {
    UChar text[8];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = ulocdata_getDelimiter(data, type, text, 8, &error);
    if (U_FAILURE(error) || length <= 0 || length > 8) return;
    std::string utf8;
    icu::UnicodeString(text, length).toUTF8String(utf8);
    mark = std::move(utf8);
  };
  delimiter(ULOCDATA_QUOTATION_START, marks.open);
  delimiter(ULOCDATA_QUOTATION_END, marks.close);
  delimiter(ULOCDATA_ALT_QUOTATION_START, marks.inner_open);
  delimiter(ULOCDATA_ALT_QUOTATION_END, marks.inner_close);
  ulocdata_close(data);
  return marks;
}

// The marks of the language that `tag` names, looked up once for each language. A page names
// what it likes, so the languages kept are bounded; the rest are looked up each time.
QuoteMarks QuoteMarksOfTag(std::string_view tag) {
  constexpr size_t kMostLanguagesKept = 1024;
  static std::mutex mutex;
  static absl::flat_hash_map<std::string, QuoteMarks> known;
  std::string key(tag);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](char c) { return c == '_' ? '-' : AsciiToLower(c); });
  std::lock_guard lock(mutex);
  if (auto found = known.find(key); found != known.end()) return found->second;
  QuoteMarks marks = LookUpQuoteMarks(key);
  if (known.size() < kMostLanguagesKept) known.emplace(std::move(key), marks);
  return marks;
}

// The marks of the language of `node`, which its nearest `lang` names.
QuoteMarks QuoteMarksOf(const GumboNode* node) {
  for (const GumboNode* at = node; at != nullptr && at->type == GUMBO_NODE_ELEMENT;
       at = at->parent) {
    const GumboAttribute* lang = gumbo_get_attribute(&at->v.element.attributes, "lang");
    if (lang != nullptr) return QuoteMarksOfTag(lang->value);
  }
  return QuoteMarksOfTag("en");
}

// Whether `node` is an element of preformatted text, whose white space shows as written.
bool IsPreformatted(const GumboNode* node) {
  return IsElementNamed(node, GUMBO_TAG_PRE) || IsElementNamed(node, GUMBO_TAG_LISTING) ||
         IsElementNamed(node, GUMBO_TAG_XMP) || IsElementNamed(node, GUMBO_TAG_PLAINTEXT);
}

// The parts of a table, which mean nothing outside the table, row or group around them.
bool IsTablePart(const GumboNode* node) {
  if (node->type != GUMBO_NODE_ELEMENT) return false;
  switch (node->v.element.tag) {
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
      return true;
    default:
      return false;
  }
}

// Whether content hung from the node would stand where a table holds only its parts.
bool HoldsOnlyTableParts(const HtmlDomNode& node) {
  static const auto* kTags = new std::unordered_set<std::string_view>{"table", "colgroup", "thead",
                                                                      "tbody", "tfoot",    "tr"};
  return kTags->contains(node.tag_name);
}

std::string RemoveAll(std::string text, std::string_view marker) {
  std::string result;
  result.reserve(text.size());
  size_t at = 0;
  for (size_t found; (found = text.find(marker, at)) != std::string::npos;) {
    result.append(text, at, found - at);
    at = found + marker.size();
  }
  result.append(text, at);
  return result;
}

// Public identifiers that put a page in quirks mode, by prefix, as HTML lists them.
constexpr std::string_view kQuirksPublicPrefixes[] = {
    "+//Silmaril//dtd html Pro v0r11 19970101//",
    "-//AS//DTD HTML 3.0 asWedit + extensions//",
    "-//AdvaSoft Ltd//DTD HTML 3.0 asWedit + extensions//",
    "-//IETF//DTD HTML 2.0 Level 1//",
    "-//IETF//DTD HTML 2.0 Level 2//",
    "-//IETF//DTD HTML 2.0 Strict Level 1//",
    "-//IETF//DTD HTML 2.0 Strict Level 2//",
    "-//IETF//DTD HTML 2.0 Strict//",
    "-//IETF//DTD HTML 2.0//",
    "-//IETF//DTD HTML 2.1E//",
    "-//IETF//DTD HTML 3.0//",
    "-//IETF//DTD HTML 3.2 Final//",
    "-//IETF//DTD HTML 3.2//",
    "-//IETF//DTD HTML 3//",
    "-//IETF//DTD HTML Level 0//",
    "-//IETF//DTD HTML Level 1//",
    "-//IETF//DTD HTML Level 2//",
    "-//IETF//DTD HTML Level 3//",
    "-//IETF//DTD HTML Strict Level 0//",
    "-//IETF//DTD HTML Strict Level 1//",
    "-//IETF//DTD HTML Strict Level 2//",
    "-//IETF//DTD HTML Strict Level 3//",
    "-//IETF//DTD HTML Strict//",
    "-//IETF//DTD HTML//",
    "-//Metrius//DTD Metrius Presentational//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 2.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 2.0 Tables//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML Strict//",
    "-//Microsoft//DTD Internet Explorer 3.0 HTML//",
    "-//Microsoft//DTD Internet Explorer 3.0 Tables//",
    "-//Netscape Comm. Corp.//DTD HTML//",
    "-//Netscape Comm. Corp.//DTD Strict HTML//",
    "-//O'Reilly and Associates//DTD HTML 2.0//",
    "-//O'Reilly and Associates//DTD HTML Extended 1.0//",
    "-//O'Reilly and Associates//DTD HTML Extended Relaxed 1.0//",
    "-//SQ//DTD HTML 2.0 HoTMetaL + extensions//",
    "-//SoftQuad Software//DTD HoTMetaL PRO 6.0::19990601::extensions to HTML 4.0//",
    "-//SoftQuad//DTD HoTMetaL PRO 4.0::19971010::extensions to HTML 4.0//",
    "-//Spyglass//DTD HTML 2.0 Extended//",
    "-//Sun Microsystems Corp.//DTD HotJava HTML//",
    "-//Sun Microsystems Corp.//DTD HotJava Strict HTML//",
    "-//W3C//DTD HTML 3 1995-03-24//",
    "-//W3C//DTD HTML 3.2 Draft//",
    "-//W3C//DTD HTML 3.2 Final//",
    "-//W3C//DTD HTML 3.2//",
    "-//W3C//DTD HTML 3.2S Draft//",
    "-//W3C//DTD HTML 4.0 Frameset//",
    "-//W3C//DTD HTML 4.0 Transitional//",
    "-//W3C//DTD HTML Experimental 19960712//",
    "-//W3C//DTD HTML Experimental 970421//",
    "-//W3C//DTD W3 HTML//",
    "-//W3O//DTD W3 HTML 3.0//",
    "-//WebTechs//DTD Mozilla HTML 2.0//",
    "-//WebTechs//DTD Mozilla HTML//",
};

// Whether HTML reads a page with this doctype in quirks mode. A system identifier that is
// present but empty counts as missing: Gumbo tells the two apart to nobody.
bool IsQuirksDoctype(const GumboDocument& doctype) {
  const std::string_view name = doctype.name, public_id = doctype.public_identifier;
  const std::string_view system_id = doctype.system_identifier;
  if (name != "html") return true;
  if (EqualsIgnoreCase(public_id, "-//W3O//DTD W3 HTML Strict 3.0//EN//") ||
      EqualsIgnoreCase(public_id, "-/W3C/DTD HTML 4.0 Transitional/EN") ||
      EqualsIgnoreCase(public_id, "HTML") ||
      EqualsIgnoreCase(system_id, "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd")) {
    return true;
  }
  if (system_id.empty() &&
      (StartsWithIgnoreCase(public_id, "-//W3C//DTD HTML 4.01 Frameset//") ||
       StartsWithIgnoreCase(public_id, "-//W3C//DTD HTML 4.01 Transitional//"))) {
    return true;
  }
  return std::ranges::any_of(kQuirksPublicPrefixes, [&](std::string_view prefix) {
    return StartsWithIgnoreCase(public_id, prefix);
  });
}

// Where the page's doctype ends, past its ">", or 0 when the page starts with none: only blanks
// and comments may come before it.
size_t DoctypeEnd(std::string_view html) {
  size_t at = html.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (at < html.size()) {
    if (IsAsciiWhitespace(html[at])) {
      ++at;
    } else if (html.substr(at).starts_with("<!--")) {
      const size_t end = html.find("-->", at + 4);
      if (end == std::string_view::npos) return 0;
      at = end + 3;
    } else {
      break;
    }
  }
  if (!StartsWithIgnoreCase(html.substr(at), "<!doctype")) return 0;
  const size_t end = html.find('>', at);
  return end == std::string_view::npos ? 0 : end + 1;
}

// `html`, or in `storage` the same page with a doctype that Gumbo reads in quirks mode where
// HTML does: Gumbo matches few of the public identifiers that call for it, and a table would
// then close the paragraph that holds it.
std::string_view WithQuirksHonoured(std::string_view html, std::string& storage) {
  const size_t end = DoctypeEnd(html);
  if (end == 0) return html;
  GumboOutput* head = gumbo_parse_with_options(&html::PageOptions(), html.data(), end);
  const GumboDocument& doctype = head->document->v.document;
  const bool rewrite = doctype.has_doctype &&
                       doctype.doc_type_quirks_mode == GUMBO_DOCTYPE_NO_QUIRKS &&
                       IsQuirksDoctype(doctype);
  gumbo_destroy_output(&html::PageOptions(), head);
  if (!rewrite) return html;
  storage.reserve(html.size());
  storage.assign("<!DOCTYPE quirks>").append(html.substr(end));
  return storage;
}

// The style sheets of every style element of the page, in document order, wherever it stands: a
// browser applies one inside a division, a cell or a paragraph (as mail bodies and fragments of
// pages have them) to the whole page, as it does one in the head. A template's content is inert.
// HTML comment markers around a style sheet belong to no rule.
void LoadStyleSheets(const GumboNode* document, HtmlNodeCssSelector& style_sheets) {
  std::vector<const GumboNode*> pending = {document};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (IsElementNamed(node, GUMBO_TAG_STYLE)) {
      const GumboVector& children = node->v.element.children;
      if (children.length == 0) continue;
      const GumboNode* text = selector::ChildAt(children, 0);
      if (text->type != GUMBO_NODE_TEXT) continue;
      style_sheets.LoadFromCssString(RemoveAll(RemoveAll(text->v.text.text, "<!--"), "-->"));
      continue;
    }
    if (node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_ELEMENT) continue;
    const GumboVector& children = *selector::ChildrenOf(node);
    for (size_t i = children.length; i > 0; --i)
      pending.push_back(selector::ChildAt(children, i - 1));
  }
}

constexpr bool IsWordChar(char c) { return IsAsciiAlnum(c) || c == '_'; }

}  // namespace

std::optional<bool> EvaluateConditionalComment(std::string_view text,
                                               const std::vector<std::string>& supported) {
  if (text.size() > 6 && EndsWithIgnoreCase(text, "[endif]")) return false;
  // "[if", blanks, "!" perhaps, "support" and word characters, "]", anywhere in the text.
  for (size_t at = text.find("[if"); at != std::string_view::npos; at = text.find("[if", at + 1)) {
    size_t i = at + 3;
    const size_t blanks = i;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == blanks) continue;
    const bool negated = i < text.size() && text[i] == '!';
    if (negated) ++i;
    const size_t name = i;
    if (text.substr(i, 7) != "support") continue;
    i += 7;
    const size_t word = i;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    if (i == word || i >= text.size() || text[i] != ']') continue;
    const std::string_view condition = text.substr(name, i - name);
    const bool holds = std::find(supported.begin(), supported.end(), condition) != supported.end();
    return holds == negated;
  }
  return std::nullopt;
}

// One parse: the tree under construction and the stack of the elements open on the walk.
struct HtmlNodeParser::Build {
  struct Frame {
    const GumboNode* source;
    // Null for a part of a table that the depth limit leaves out.
    std::shared_ptr<HtmlDomNode> node;
    // Where the children hang: the node, or the element at the depth limit.
    std::shared_ptr<HtmlDomNode> children_parent;
    size_t depth;
    size_t next_child = 0;
  };

  HtmlNodeParser& parser;
  std::vector<std::string> conditions;
  // How many elements of preformatted text are open: white space alone is text there, as a line
  // end between "<pre>" and a bold word opens a line.
  size_t open_preformatted = 0;
  // How many quotations are open.
  size_t open_quotations = 0;
  // The element inside which a false conditional comment stands, while it is in force.
  const GumboNode* skip_owner = nullptr;
  bool skipping = false;
  HtmlAncestorFilter ancestors;
  // The controls that the texts' character references gave, left out.
  int64_t stray_controls = 0;

  // Adds the parent's values of the inherited properties that the node does not set. A list
  // takes no "list-style-type" from outside: a browser's own style sheet gives every ol decimal
  // and every ul its bullet by depth, which outranks what the list would inherit, so a list
  // nested in a lettered list shows its own kind's marker. Its items inherit its style as ever.
  void Inherit(HtmlDomNode& node, const HtmlDomNode& parent) {
    const bool list = IsListElement(node.tag_name);
    for (const auto& [name, value] : parent.css_properties) {
      if (css::IsCssPropertyNotInheritable(name)) continue;
      if (list && name == css::kListStyleType) continue;
      node.css_properties.try_emplace(name, value);
    }
  }

  // Stores `value` unless a present important value outranks it. "inherit" takes the parent's.
  static void Put(CssPropertyMap& map, const std::string& name, const Value& value,
                  const HtmlDomNode& parent) {
    if (value->inherit) {
      const auto inherited = parent.css_properties.find(name);
      if (inherited == parent.css_properties.end()) {
        map.erase(name);
      } else {
        map[name] = inherited->second;
      }
      return;
    }
    auto [place, added] = map.try_emplace(name, value);
    if (!added && !(place->second->important && !value->important)) place->second = value;
  }

  void ApplyRules(const GumboNode* source, HtmlDomNode& node, const HtmlDomNode& parent) {
    CssPropertyMap cascaded;
    for (const HtmlCssRule* rule :
         parser.style_sheets_->GetHtmlNodeCssSelectors(source, &ancestors)) {
      for (const auto& [name, value] :
           parser.GetCssStylesBySelectorRule(rule->declarations)->values) {
        if (value->valid || value->inherit) Put(cascaded, name, value, parent);
      }
    }
    for (auto& [name, value] : cascaded) node.css_properties[name] = std::move(value);
  }

  void ApplyInlineStyle(std::string_view style, HtmlDomNode& node, const HtmlDomNode& parent) {
    // Within the attribute the last declaration of a name wins; against the rules, importance.
    CssPropertyMap last;
    for (auto& [name, value] : ParsedDeclarations(style)) {
      if (value->valid || value->inherit) last[std::move(name)] = std::move(value);
    }
    for (const auto& [name, value] : last) Put(node.css_properties, name, value, parent);
  }

  HtmlDisplay DisplayOf(const HtmlDomNode& node) const {
    if ((parser.options_ & kHtmlDisplayFromCss) != 0) {
      if (const auto found = node.css_properties.find("display");
          found != node.css_properties.end()) {
        switch (css::ParseType<css::DisplayType>(found->second->value)) {
          case css::DisplayType::kBlock:
            return HtmlDisplay::kBlock;
          case css::DisplayType::kInlineBlock:
            return HtmlDisplay::kInlineBlock;
          default:
            return HtmlDisplay::kInline;
        }
      }
    }
    if (IsBlockElement(node.tag_name)) return HtmlDisplay::kBlock;
    if (IsInlineElement(node.tag_name)) return HtmlDisplay::kInline;
    return HtmlDisplay::kInlineBlock;
  }

  std::shared_ptr<HtmlDomNode> MakeElement(const GumboNode* source,
                                           const std::shared_ptr<HtmlDomNode>& parent) {
    auto node = std::make_shared<HtmlDomNode>();
    node->tag_name = selector::HTMLCSSRefAdaptor::elementName(source);
    if (node->tag_name == "head" && source->type == GUMBO_NODE_ELEMENT) return nullptr;
    node->parent = parent;
    if (!parser.strategy_->Check(node)) return nullptr;
    std::string_view style;
    const GumboVector& attributes = source->v.element.attributes;
    for (size_t i = 0; i < attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
      if (std::string_view(attribute->name) == "style") {
        style = attribute->value;
      } else {
        node->attributes.try_emplace(attribute->name, attribute->value);
      }
    }
    ApplyPresentationalHints(*node);
    ApplyRules(source, *node, *parent);
    ApplyInlineStyle(style, *node, *parent);
    Inherit(*node, *parent);
    node->display = DisplayOf(*node);
    return node;
  }

  std::shared_ptr<HtmlDomNode> MakeText(std::string_view text,
                                        const std::shared_ptr<HtmlDomNode>& parent) {
    auto node = std::make_shared<HtmlDomNode>();
    node->tag_name = kHtmlTextTag;
    node->text = text;
    // A reference gives what the decoder left out of the bytes: "&#1;", or one of the five
    // numbers of 128-159 that windows-1252 leaves undefined ("&#129;").
    stray_controls += charset::EraseStrayControls(node->text);
    node->parent = parent;
    if (!parser.strategy_->Check(node)) return nullptr;
    Inherit(*node, *parent);
    return node;
  }

  // The at-rule blocks that the element's values refer to ("mso-list" to "@list"). They come
  // after the children are made, so that no child inherits them.
  void ExpandAtRules(HtmlDomNode& node) {
    std::vector<std::string> blocks;
    for (const auto& [name, value] : node.css_properties) {
      if (name.empty() || value == nullptr) continue;
      for (std::string& block : parser.style_sheets_->GetHtmlNodeCssAtRule(name, value->value)) {
        blocks.push_back(std::move(block));
      }
    }
    for (const std::string& block : blocks) {
      for (const auto& [name, value] : parser.GetCssStylesBySelectorRule(block)->values) {
        node.css_properties.try_emplace(name, value);
      }
    }
  }

  // Whether white space stands between words: between two pieces of inline content, or alone in
  // an inline element ("a<b> </b>b"). Elsewhere it only lays out the source. What a browser does
  // not draw (a comment, a script, a style sheet, a data list), and white space beside it, stand
  // between no words: the content on either side of them decides ("a <script></script> b").
  static bool SeparatesInlineContent(const GumboNode* node) {
    const GumboNode* parent = node->parent;
    if (parent == nullptr || parent->type != GUMBO_NODE_ELEMENT) return false;
    // Beside the inline elements, the older phrasing ones that office programs still write, and
    // the pictures and controls of forms that stand in a line.
    static const auto* kPhrasing = new std::unordered_set<std::string_view>{
        "font",  "tt",  "big",   "strike", "del",      "ins",   "nobr",
        "label", "img", "input", "select", "textarea", "button"};
    static const auto* kNotDrawn =
        new std::unordered_set<std::string_view>{"script", "style", "datalist"};
    const auto is_inline = [](const GumboNode* sibling) {
      if (sibling->type == GUMBO_NODE_TEXT) return true;
      if (sibling->type != GUMBO_NODE_ELEMENT) return false;
      const std::string_view name = gumbo_normalized_tagname(sibling->v.element.tag);
      return IsInlineElement(name) || kPhrasing->contains(name);
    };
    const auto hidden = [](const GumboNode* sibling) {
      return sibling->type == GUMBO_NODE_COMMENT || sibling->type == GUMBO_NODE_TEMPLATE ||
             (sibling->type == GUMBO_NODE_ELEMENT &&
              kNotDrawn->contains(gumbo_normalized_tagname(sibling->v.element.tag)));
    };
    const GumboVector& siblings = parent->v.element.children;
    if (siblings.length == 1) return is_inline(parent);
    const auto sibling = [&](size_t at) {
      return static_cast<const GumboNode*>(siblings.data[at]);
    };
    // The nearest drawn sibling on each side must be inline content. Of the blanks between the
    // same two, the first stands for them all, so that each sibling is passed over once.
    size_t before = node->index_within_parent;
    while (before > 0 && hidden(sibling(before - 1))) --before;
    if (before == 0 || sibling(before - 1)->type == GUMBO_NODE_WHITESPACE ||
        !is_inline(sibling(before - 1))) {
      return false;
    }
    size_t after = node->index_within_parent + 1;
    while (after < siblings.length &&
           (hidden(sibling(after)) || sibling(after)->type == GUMBO_NODE_WHITESPACE)) {
      ++after;
    }
    return after < siblings.length && is_inline(sibling(after));
  }

  // A `q` shows the quotation marks of its language around its content, as a browser draws them:
  // the inner pair inside another quotation.
  static bool IsQuotation(const Frame& frame) {
    return frame.node != nullptr && frame.node == frame.children_parent &&
           frame.source->type == GUMBO_NODE_ELEMENT && frame.source->v.element.tag == GUMBO_TAG_Q;
  }
  void Quote(const std::shared_ptr<HtmlDomNode>& quotation, bool open, const GumboNode* source) {
    if (!open) --open_quotations;
    const QuoteMarks marks = QuoteMarksOf(source);
    const bool inner = open_quotations > 0;
    const std::string_view mark =
        open ? (inner ? marks.inner_open : marks.open) : (inner ? marks.inner_close : marks.close);
    if (open) ++open_quotations;
    if (std::shared_ptr<HtmlDomNode> text = MakeText(mark, quotation)) {
      AppendHtmlDomChild(quotation, text);
      text->prev_flow_element = GeneratePrevBrotherElement(text);
    }
  }

  // The node that a child of the library's tree becomes, or null when it stays out.
  std::shared_ptr<HtmlDomNode> MakeChild(const GumboNode* child, const Frame& frame) {
    const uint64_t options = parser.options_;
    const std::shared_ptr<HtmlDomNode>& parent = frame.children_parent;
    if (child->type == GUMBO_NODE_COMMENT) {
      if (const std::optional<bool> skip =
              EvaluateConditionalComment(child->v.text.text, conditions)) {
        skipping = *skip;
        skip_owner = skipping ? frame.source : nullptr;
      }
      return (options & kHtmlKeepComments) != 0 ? MakeText(child->v.text.text, parent) : nullptr;
    }
    if (skipping) return nullptr;
    switch (child->type) {
      case GUMBO_NODE_ELEMENT:
        return MakeElement(child, parent);
      case GUMBO_NODE_TEMPLATE:
        return (options & kHtmlKeepTemplates) != 0 ? MakeElement(child, parent) : nullptr;
      case GUMBO_NODE_TEXT:
        return MakeText(child->v.text.text, parent);
      case GUMBO_NODE_CDATA:
        return (options & kHtmlKeepCdata) != 0 ? MakeText(child->v.text.text, parent) : nullptr;
      case GUMBO_NODE_WHITESPACE:
        return (options & kHtmlKeepWhitespaceText) != 0 || open_preformatted > 0 ||
                       SeparatesInlineContent(child)
                   ? MakeText(child->v.text.text, parent)
                   : nullptr;
      default:
        return nullptr;
    }
  }

  std::shared_ptr<HtmlDomNode> Run(const GumboNode* document) {
    auto root = std::make_shared<HtmlDomNode>();
    root->tag_name = kHtmlRootTag;
    root->display = HtmlDisplay::kBlock;
    conditions = parser.strategy_->GetSupportConditions();
    LoadStyleSheets(document, *parser.style_sheets_);

    std::vector<Frame> stack = {{document, root, root, 0}};
    while (!stack.empty()) {
      Frame& frame = stack.back();
      const GumboVector& children = *selector::ChildrenOf(frame.source);
      if (frame.next_child == children.length) {
        if (frame.source->type != GUMBO_NODE_DOCUMENT) {
          if (frame.node != nullptr) ExpandAtRules(*frame.node);
          if (IsQuotation(frame)) Quote(frame.node, /*open=*/false, frame.source);
          ancestors.Pop(frame.source);
          open_preformatted -= IsPreformatted(frame.source);
        }
        if (skipping && skip_owner == frame.source) skipping = false;
        stack.pop_back();
        continue;
      }
      const GumboNode* child = selector::ChildAt(children, frame.next_child++);
      const size_t depth = frame.depth + 1;
      if (depth >= limits::kMaxHtmlDepth && IsTablePart(child)) {
        // Past the depth the parts of a table are not made, as a row or cell hanging beside its
        // table would make no table; their content hangs on outside the table.
        std::shared_ptr<HtmlDomNode> hang = frame.children_parent;
        while (HoldsOnlyTableParts(*hang)) {
          std::shared_ptr<HtmlDomNode> up = hang->parent.lock();
          if (up == nullptr) break;
          hang = std::move(up);
        }
        ancestors.Push(child);
        open_preformatted += IsPreformatted(child);
        stack.push_back({child, nullptr, std::move(hang), depth});
        continue;
      }
      std::shared_ptr<HtmlDomNode> node = MakeChild(child, frame);
      if (node == nullptr) continue;
      AppendHtmlDomChild(frame.children_parent, node);
      node->prev_flow_element = GeneratePrevBrotherElement(node);
      if (selector::ChildrenOf(child) == nullptr || node->tag_name == kHtmlTextTag) continue;
      std::shared_ptr<HtmlDomNode> children_parent =
          depth < limits::kMaxHtmlDepth ? node : frame.children_parent;
      ancestors.Push(child);
      open_preformatted += IsPreformatted(child);
      stack.push_back({child, std::move(node), std::move(children_parent), depth});
      if (IsQuotation(stack.back())) Quote(stack.back().node, /*open=*/true, child);
    }
    return root;
  }
};

HtmlNodeParser::HtmlNodeParser(std::shared_ptr<HtmlNodeStrategy> strategy,
                               std::shared_ptr<HtmlNodeCssSelector> style_sheets, uint64_t options)
    : strategy_(std::move(strategy)), style_sheets_(std::move(style_sheets)), options_(options) {}

ErrorOr<HtmlDomNode> HtmlNodeParser::Parse(std::string_view path) {
  if (path.empty()) return HtmlPathEmptyError();
  const nio::FileSystem file_system = nio::GetLocalFileSystem();
  ErrorOr<nio::Source> source = file_system.OpenRead(nio::Path(nio::GetLocalPathPrinciple(), path));
  if (!source.ok()) return HtmlOpenFailedError();
  return Parse(*source);
}

ErrorOr<HtmlDomNode> HtmlNodeParser::Parse(nio::Source source) {
  nio::BufferedSource buffered(source);
  ErrorOr<std::string> text = buffered.ReadUtf8();
  (void)buffered.Close();
  if (!text.ok() || !text.val) return HtmlReadFailedError();
  // A page in any encoding that it declares, or that its bytes show, reaches the parser as UTF-8.
  const std::optional<std::string> page = DecodeText(*text, charset::TextSyntax::kHtml);
  if (!page) return kNotTextError();
  return ParseHtml(*page);
}

ErrorOr<HtmlDomNode> HtmlNodeParser::ParseHtml(std::string_view page) {
  std::string without_tabs;
  std::string capped;
  const std::string_view nested = CapTagNesting(
      html::WithVerticalTabsAsLineEnds(page, without_tabs), limits::kMaxHtmlOpenTags, capped);
  std::string quirks;
  const std::string_view html = WithQuirksHonoured(nested, quirks);
  GumboOutput* output = gumbo_parse_with_options(&html::PageOptions(), html.data(), html.size());
  Build build{.parser = *this};
  std::shared_ptr<HtmlDomNode> root = build.Run(output->document);
  gumbo_destroy_output(&html::PageOptions(), output);
  charset::ReportStrayControls(build.stray_controls);

  std::vector<std::shared_ptr<HtmlDomNode>> stack = {root};
  while (!stack.empty()) {
    std::shared_ptr<HtmlDomNode> node = std::move(stack.back());
    stack.pop_back();
    strategy_->Apply(node);
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
      stack.push_back(*child);
    }
  }
  return MakeOKWithShared(std::move(root));
}

std::shared_ptr<HtmlNodeParser::SelectorParseCache> HtmlNodeParser::GetCssStylesBySelectorRule(
    std::string_view declarations) {
  // Looked up without a copy of the text.
  const absl::string_view key(declarations.data(), declarations.size());
  if (const auto found = rule_cache_.find(key); found != rule_cache_.end()) {
    return found->second;
  }
  auto [place, added] = rule_cache_.try_emplace(std::string(declarations));
  auto cache = std::make_shared<SelectorParseCache>();
  for (auto& [name, value] : ParsedDeclarations(declarations)) {
    cache->values[std::move(name)] = std::move(value);
  }
  place->second = cache;
  return cache;
}

}  // namespace brevane::docs::ooxml::importer
