#include "collab/ooxml/io/html/markdown/markdown_importer.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bedrock/charset/encoding_detection.h"
#include "bedrock/nio/buffer/buffer.h"
#include "bedrock/nio/device/buffered_source.h"
#include "bedrock/nio/local/local_file_system.h"
#include "bedrock/nio/path/path.h"
#include "bedrock/strings/ascii.h"
#include "collab/ooxml/io/html/document/link_target.h"
#include "collab/ooxml/io/html/import/html_parser.h"
#include "collab/ooxml/io/html/import/html_processor.h"
#include "collab/ooxml/io/html/markdown/heading_ids.h"
#include "collab/ooxml/io/importer/base/not_text.h"

namespace brevane::docs::ooxml::importer::markdown {
namespace {

// The GitHub extensions that the renderer attaches. Markdown is mostly written as GitHub reads it:
// without the last three, struck words, bare links and task boxes would come in as their marks.
constexpr std::string_view kExtensions[] = {"table", "strikethrough", "autolink", "tasklist"};

// The library's own allocator ends the process where memory runs out; this one throws
// std::bad_alloc, which the job answers as memory that ran out.
void* CallocOrThrow(size_t count, size_t size) {
  void* memory = std::calloc(count, size);
  if (memory == nullptr && count != 0 && size != 0) throw std::bad_alloc();
  return memory;
}

void* ReallocOrThrow(void* memory, size_t size) {
  void* moved = std::realloc(memory, size);
  if (moved == nullptr && size != 0) throw std::bad_alloc();
  return moved;
}

cmark_mem throwing_allocator = {
    .calloc = CallocOrThrow, .realloc = ReallocOrThrow, .free = std::free};

struct ParserFree {
  void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeFree {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};

// Calls `visit` with `root` and each node under it, in the order of the text. `visit` must not
// change the tree.
template <typename Visit>
void ForEachNode(cmark_node* root, Visit visit) {
  cmark_iter* iter = cmark_iter_new(root);
  for (cmark_event_type event = cmark_iter_next(iter); event != CMARK_EVENT_DONE;
       event = cmark_iter_next(iter)) {
    if (event == CMARK_EVENT_ENTER) visit(cmark_iter_get_node(iter));
  }
  cmark_iter_free(iter);
}

// The text of a heading as a reader sees it: its texts and code, without marks.
std::string HeadingText(cmark_node* heading) {
  std::string text;
  ForEachNode(heading, [&](cmark_node* node) {
    const cmark_node_type type = cmark_node_get_type(node);
    if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE) {
      if (const char* literal = cmark_node_get_literal(node)) text += literal;
    } else if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
      text += '\n';
    }
  });
  return text;
}

// Collects the places that the links of `document` lead to, and starts each heading whose id is
// one of them with an element of that id, which the import makes a bookmark. An id holds only
// letters, marks, digits, connectors and "-", so it needs no escape in the attribute.
std::unordered_set<std::string> MarkLinkedHeadings(cmark_node* document) {
  std::unordered_set<std::string> places;
  std::vector<cmark_node*> headings;
  ForEachNode(document, [&](cmark_node* node) {
    if (cmark_node_get_type(node) == CMARK_NODE_HEADING) {
      headings.push_back(node);
    } else if (cmark_node_get_type(node) == CMARK_NODE_LINK) {
      if (const char* url = cmark_node_get_url(node)) {
        if (std::optional<std::string> place = doc::InPageTarget(url)) {
          places.insert(*std::move(place));
        }
      }
    }
  });
  if (places.empty()) return places;
  HeadingIds ids;
  for (cmark_node* heading : headings) {
    const std::string id = ids.Next(HeadingText(heading));
    if (!places.contains(id)) continue;
    cmark_node* mark = cmark_node_new_with_mem(CMARK_NODE_CUSTOM_INLINE, &throwing_allocator);
    cmark_node_set_on_enter(mark, ("<span id=\"" + id + "\"></span>").c_str());
    cmark_node_prepend_child(heading, mark);
  }
  return places;
}

// The line `line` (from 1) of `text`, whose lines end as the parser ends them: at LF, CR or CR LF.
std::string_view LineOf(std::string_view text, int line) {
  size_t start = 0;
  for (int at = 1; at < line; ++at) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) return {};
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  const size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
}

cmark_node* NewText(std::string_view literal) {
  cmark_node* node = cmark_node_new_with_mem(CMARK_NODE_TEXT, &throwing_allocator);
  cmark_node_set_literal(node, std::string(literal).c_str());
  return node;
}

// A paragraph that refers to each footnote that `text` may define ("[^label]:" anywhere, as
// the parser's definitions start), to stand before it: the parser keeps only the definitions that
// something refers to, and one that nothing does would be lost with its text. Empty where `text`
// defines none; a label that defines nothing is a text of the paragraph alone.
std::string CallsOfEveryFootnote(std::string_view text) {
  std::string calls;
  for (size_t open = text.find("[^"); open != std::string_view::npos;
       open = text.find("[^", open + 2)) {
    const size_t end = text.find_first_of("] \t\r\n", open + 2);
    if (end == std::string_view::npos || end == open + 2 || text.compare(end, 2, "]:") != 0) {
      continue;
    }
    calls.append(text.substr(open, end + 1 - open)).push_back(' ');
  }
  if (!calls.empty()) calls += "\n\n";
  return calls;
}

// A footnote's reference as `text` writes it at its place ("[^Note]" of a definition "[^note]:"),
// or else "[^label]".
std::string WrittenReference(cmark_node* reference, std::string_view text, std::string_view label) {
  const std::string_view line = LineOf(text, cmark_node_get_start_line(reference));
  const int column = cmark_node_get_start_column(reference);
  if (column >= 1 && static_cast<size_t>(column) <= line.size()) {
    const std::string_view written = line.substr(static_cast<size_t>(column) - 1);
    const size_t close = written.find(']');
    if (written.starts_with("[^") && close != std::string_view::npos &&
        EqualsIgnoreCase(written.substr(2, close - 2), label)) {
      return std::string(written.substr(0, close + 1));
    }
  }
  return "[^" + std::string(label) + "]";
}

// Writes the footnotes of `document`, parsed from `text`, as the plain text that they are written
// in: each reference "[^label]" where it stands, and each definition's blocks, the first starting
// "[^label]: ", after the rest, in the order of their first references, and then those that
// nothing refers to in the order of the text. Read as CommonMark alone, a definition would be a
// link's target, its text lost. `called`: the document starts with the paragraph of
// CallsOfEveryFootnote, which is left out.
void WriteFootnotesAsText(cmark_node* document, std::string_view text, bool called) {
  if (cmark_node* calls = cmark_node_first_child(document);
      called && calls != nullptr && cmark_node_get_type(calls) == CMARK_NODE_PARAGRAPH) {
    cmark_node_free(calls);
  }
  std::vector<cmark_node*> definitions;
  std::vector<cmark_node*> references;
  ForEachNode(document, [&](cmark_node* node) {
    const cmark_node_type type = cmark_node_get_type(node);
    if (type == CMARK_NODE_FOOTNOTE_DEFINITION) definitions.push_back(node);
    if (type == CMARK_NODE_FOOTNOTE_REFERENCE) references.push_back(node);
  });
  // The parser numbers the definitions in the order of their first references, and sets them so.
  std::vector<std::string> labels;
  for (cmark_node* definition : definitions) {
    const std::string_view line = LineOf(text, cmark_node_get_start_line(definition));
    const size_t open = line.find("[^");
    const size_t close = open == std::string_view::npos ? open : line.find("]:", open);
    labels.emplace_back(close == std::string_view::npos ? std::string_view()
                                                        : line.substr(open + 2, close - open - 2));
  }
  std::vector<size_t> order;
  std::vector<bool> placed(definitions.size());
  for (cmark_node* reference : references) {
    const char* number = cmark_node_get_literal(reference);
    const size_t index = number == nullptr ? 0 : std::strtoul(number, nullptr, 10);
    const bool known = index >= 1 && index <= labels.size();
    if (known && !placed[index - 1]) {
      placed[index - 1] = true;
      order.push_back(index - 1);
    }
    cmark_node_replace(reference,
                       NewText(known ? WrittenReference(reference, text, labels[index - 1])
                                     : "[^" + std::string(number ? number : "") + "]"));
    cmark_node_free(reference);
  }
  for (size_t i = 0; i < definitions.size(); ++i) {
    if (!placed[i]) order.push_back(i);
  }
  for (const size_t i : order) {
    cmark_node* definition = definitions[i];
    cmark_node* first = cmark_node_first_child(definition);
    if (first == nullptr || cmark_node_get_type(first) != CMARK_NODE_PARAGRAPH) {
      first = cmark_node_new_with_mem(CMARK_NODE_PARAGRAPH, &throwing_allocator);
      cmark_node_prepend_child(definition, first);
    }
    cmark_node_prepend_child(first, NewText("[^" + labels[i] + "]: "));
    while (cmark_node* child = cmark_node_first_child(definition)) {
      cmark_node_append_child(document, child);
    }
  }
  for (cmark_node* definition : definitions) cmark_node_free(definition);
}

// `path` names the file in the refusal of bytes that are no text; empty for a source of none.
ErrorRef ReadAndConvert(MarkdownImporter& importer, const nio::BufferedSource& source,
                        const ImportConfig& config, std::string_view path) {
  ErrorOr<std::string> bytes = source.ReadUtf8();
  static_cast<void>(source.Close());
  if (!bytes.ok()) return kMarkdownReadError();
  const std::optional<std::string> text = DecodeText(*bytes, charset::TextSyntax::kPlain);
  if (!text) return path.empty() ? kNotTextError() : NotTextError(path);
  return importer.ConvertHtmlImport(*text, config);
}

}  // namespace

std::optional<RenderedMarkdown> RenderMarkdown(const std::string& text) {
  cmark_gfm_core_extensions_ensure_registered();
  // The default options are the safe mode: raw HTML and unsafe link targets are left out.
  std::unique_ptr<cmark_parser, ParserFree> parser(
      cmark_parser_new_with_mem(CMARK_OPT_DEFAULT | CMARK_OPT_FOOTNOTES, &throwing_allocator));
  if (parser == nullptr) return std::nullopt;
  std::unique_ptr<cmark_node, NodeFree> document;
  char* html = nullptr;
  RenderedMarkdown rendered;
  try {
    for (std::string_view name : kExtensions) {
      if (cmark_syntax_extension* extension =
              cmark_find_syntax_extension(std::string(name).c_str())) {
        cmark_parser_attach_syntax_extension(parser.get(), extension);
      }
    }
    // A document holds no U+0000, so the text and HTML roads drop it. The parser would make it
    // U+FFFD, so it is dropped before.
    std::string without_nul;
    std::string_view fed = text;
    if (text.find('\0') != std::string::npos) {
      without_nul = text;
      std::erase(without_nul, '\0');
      fed = without_nul;
    }
    // Every footnote's definition is referred to, by a paragraph before the text, so that the
    // parser keeps it.
    std::string called = CallsOfEveryFootnote(fed);
    if (!called.empty()) {
      called += fed;
      fed = called;
    }
    cmark_parser_feed(parser.get(), fed.data(), fed.size());
    document.reset(cmark_parser_finish(parser.get()));
    if (document == nullptr) return std::nullopt;
    WriteFootnotesAsText(document.get(), fed, !called.empty());
    rendered.link_places = MarkLinkedHeadings(document.get());
    html = cmark_render_html_with_mem(document.get(), CMARK_OPT_DEFAULT,
                                      cmark_parser_get_syntax_extensions(parser.get()),
                                      &throwing_allocator);
  } catch (const std::bad_alloc&) {
    // The library's structures are not whole once an allocation has failed inside it: they are
    // left as they lie, unfreed, as the job is ending.
    static_cast<void>(parser.release());
    static_cast<void>(document.release());
    throw;
  }
  if (html == nullptr) return std::nullopt;
  rendered.html = html;
  throwing_allocator.free(html);
  // The renderer writes the non-characters U+FFFE and U+FFFF, which only a reference gives
  // ("&#xFFFE;"), as the bytes FE and FF, which are no UTF-8; they are written as the UTF-8 that
  // they stand for, which the page's reader leaves out and counts as it does the text's own.
  for (size_t at = rendered.html.find_first_of("\xFE\xFF"); at != std::string::npos;
       at = rendered.html.find_first_of("\xFE\xFF", at + 3)) {
    rendered.html.replace(at, 1, rendered.html[at] == '\xFE' ? "\xEF\xBF\xBE" : "\xEF\xBF\xBF");
  }
  return rendered;
}

ErrorRef MarkdownImporter::Import(const std::string& path, const ImportConfig& config) {
  const nio::Path file(path);
  if (!nio::GetLocalFileSystem().FileExists(file).GetOr(false)) {
    return kMarkdownFileNotExistError("{} {}", kMarkdownFileNotExistError.message, path);
  }
  return ImportBetweenEvents([&]() -> ErrorRef {
    ErrorOr<nio::BufferedSource> source = nio::GetLocalFileSystem().OpenBufferedRead(file);
    if (!source.ok()) return kMarkdownOpenError();
    return ReadAndConvert(*this, *source, config, path);
  });
}

ErrorRef MarkdownImporter::Import(nio::Source source, const ImportConfig& config) {
  return ImportBetweenEvents(
      [&] { return ReadAndConvert(*this, nio::BufferedSource(source), config, {}); });
}

ErrorRef MarkdownImporter::ConvertHtmlImport(const std::string& text, const ImportConfig& config) {
  std::optional<RenderedMarkdown> rendered = RenderMarkdown(text);
  if (!rendered) return kMarkdownConvertError();
  const std::string& html = rendered->html;
  html::HtmlProcessor processor;
  processor.markdown_switch = true;
  processor.link_places = std::move(rendered->link_places);
  processor.skip_section = skip_section;
  processor.table_processors_manager.skip_section = skip_section;
  auto parser = std::make_shared<html::HtmlParser>(
      nio::Buffer::Wrap(html.data(), static_cast<int64_t>(html.size())).AsSource());
  return processor.Process(command_listener(), event_listener(), std::move(parser), config);
}

}  // namespace brevane::docs::ooxml::importer::markdown
