// Markdown into a word document: rendered to HTML with GitHub's tables, strikethrough, autolinks
// and task lists, then imported through the tag handlers. A heading that a link of the file leads
// to is a bookmark of the id that GitHub gives it. Raw HTML in the Markdown is left out, as
// the renderer's safe mode omits it. The text is decoded as every text input is (see
// charset::DetectEncoding), and only there: the page rendered of it is read as the UTF-8 it is.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>

#include "bedrock/error/error.h"
#include "collab/ooxml/io/importer/base/object_importer.h"

namespace brevane::docs::ooxml::importer::markdown {

inline constexpr ErrorConst kMarkdownFileNotExistError{33001, "Markdown File Not Exist."};
inline constexpr ErrorConst kMarkdownOpenError{33002, "Markdown open fail."};
inline constexpr ErrorConst kMarkdownReadError{33003, "Markdown read fail."};
inline constexpr ErrorConst kMarkdownConvertError{33004, "Markdown convert html fail."};

// Every import but of a file that does not exist reaches the listeners between a start and an end
// event, or a failed one: the refusal of bytes that are no text, too.
class MarkdownImporter : public ObjectImporter {
 public:
  ErrorRef Import(const std::string& path, const ImportConfig& config) override;
  ErrorRef Import(nio::Source source, const ImportConfig& config) override;

  // The import of the decoded `text`, within the events that Import sends around it. An empty
  // text is an empty document.
  ErrorRef ConvertHtmlImport(const std::string& text, const ImportConfig& config);

  // The Markdown fills a section that exists: the body opens none.
  bool skip_section = false;
};

struct RenderedMarkdown {
  std::string html;
  // The places inside the file that its links lead to ("#name", decoded). A heading whose
  // GitHub id (see HeadingIds) is one of them starts with an empty element of that id.
  std::unordered_set<std::string> link_places;
};

// The HTML of a Markdown text; nothing when the renderer fails.
std::optional<RenderedMarkdown> RenderMarkdown(const std::string& text);

}  // namespace brevane::docs::ooxml::importer::markdown
