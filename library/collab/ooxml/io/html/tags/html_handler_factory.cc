/*
 * Turns a tag name into a fresh handler through a table of plain function pointers. What a row
 * needs beyond the tag, such as a marker, a list type, a document part or a header flag, is fixed
 * as a template argument, so that the rows share one signature. Each builder constructs the
 * handler over the committer and then sets its tag, which must be there before ProcessStartTag
 * names a scope after it. Handlers hold the state of one element, so none is reused.
 */
#include "collab/ooxml/io/html/tags/html_handler_factory.h"

#include <unordered_map>

#include "collab/ooxml/io/html/tags/block_handlers.h"
#include "collab/ooxml/io/html/tags/inline_handlers.h"
#include "collab/ooxml/io/html/tags/object_handlers.h"
#include "collab/ooxml/io/html/tags/structure_handlers.h"
#include "collab/ooxml/io/html/tags/table_handlers.h"
#include "collab/ooxml/io/html/tags/text_handler.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using Builder = HtmlHandlerFactory::Builder;

// Serves the classes that are built from the committer alone. For "h2" it gives a HeadingHandler
// whose tag is "h2"; the tag is all that tells the six heading rows apart here.
template <typename T>
std::shared_ptr<HtmlHandler> BuildHandler(const std::string& tag,
                                          std::shared_ptr<DocumentCommitter> committer) {
  auto handler = std::make_shared<T>(std::move(committer));
  handler->set_tag(tag);
  return handler;
}

// A reference template argument must name an object of static storage duration, which is why the
// markers are constants at namespace scope. The handler keeps its own copy.
template <const Marker& kMarker>
std::shared_ptr<HtmlHandler> BuildMarker(const std::string& tag,
                                         std::shared_ptr<DocumentCommitter> committer) {
  auto handler = std::make_shared<MarkerHandler>(std::move(committer), kMarker);
  handler->set_tag(tag);
  return handler;
}

template <NumListType kType>
std::shared_ptr<HtmlHandler> BuildList(const std::string& tag,
                                       std::shared_ptr<DocumentCommitter> committer) {
  auto handler = std::make_shared<ListHandler>(std::move(committer), kType);
  handler->set_tag(tag);
  return handler;
}

template <DocumentPart kPart>
std::shared_ptr<HtmlHandler> BuildPart(const std::string& tag,
                                       std::shared_ptr<DocumentCommitter> committer) {
  auto handler = std::make_shared<DocumentPartHandler>(std::move(committer), kPart);
  handler->set_tag(tag);
  return handler;
}

// "th" and "thnull" pass true for kHeader, "td" and "tdnull" false; Cell separates the real cells
// from the null ones.
template <typename Cell, bool kHeader>
std::shared_ptr<HtmlHandler> BuildCell(const std::string& tag,
                                       std::shared_ptr<DocumentCommitter> committer) {
  auto handler = std::make_shared<Cell>(std::move(committer), kHeader);
  handler->set_tag(tag);
  return handler;
}

constexpr Marker kBold{"bold", ""};
constexpr Marker kItalic{"italic", ""};
constexpr Marker kStruck{"del", ""};
// Used by "ins": it writes a single underline without looking at "text-underline".
constexpr Marker kUnderline{"underline", "single"};
// An underline of the kind that a "text-underline" declaration names, else a single one.
constexpr Marker kUnderlineOfKind{"underline", "single", false, "text-underline"};
constexpr Marker kMonospace{"font-family", "'Courier New', monospace"};
// A "font" element whose color attribute is "red" hands down "color: red"; one without the
// attribute writes nothing.
constexpr Marker kFontColor{"color", "", /*from_attribute=*/true};
// Without a name the handler returns before it touches the CSS, so "span" and "tbody" add no
// declaration and only open and close a scope.
constexpr Marker kNoMarker{};

// Beside the tags of rich text, the renderer writes emphasis as "em", inline code as "code", a
// table's body as "tbody" and a task item's box as "input": each has a row, so that emphasis is
// italic, code monospace and a box checked or not, instead of plain text.
const std::unordered_map<std::string_view, Builder>& Builders() {
  // Built on first use and never deleted, so a lookup during shutdown still finds it. The keys are
  // views that own no characters: the text of a new key must live as long as the program, as a
  // literal does.
  static const auto* kBuilders = new std::unordered_map<std::string_view, Builder>{
      {kHtmlNull, BuildHandler<NullHandler>},
      {"body", BuildHandler<BodyHandler>},
      {"div", BuildHandler<DivHandler>},
      {kHtmlText, BuildHandler<TextHandler>},
      {"p", BuildHandler<PHandler>},
      {"section", BuildHandler<PHandler>},
      {"pre", BuildHandler<PreHandler>},
      {"b", BuildMarker<kBold>},
      {"strong", BuildMarker<kBold>},
      {"i", BuildMarker<kItalic>},
      {"em", BuildMarker<kItalic>},
      {"del", BuildMarker<kStruck>},
      {"s", BuildMarker<kStruck>},
      {"strike", BuildMarker<kStruck>},
      {"ins", BuildMarker<kUnderline>},
      {"code", BuildMarker<kMonospace>},
      {"font", BuildMarker<kFontColor>},
      {"span", BuildMarker<kNoMarker>},
      {"q", BuildHandler<QHandler>},
      {"sub", BuildHandler<SubHandler>},
      {"sup", BuildHandler<SupHandler>},
      {"u", BuildMarker<kUnderlineOfKind>},
      {"h1", BuildHandler<HeadingHandler>},
      {"h2", BuildHandler<HeadingHandler>},
      {"h3", BuildHandler<HeadingHandler>},
      {"h4", BuildHandler<HeadingHandler>},
      {"h5", BuildHandler<HeadingHandler>},
      {"h6", BuildHandler<HeadingHandler>},
      {"blockquote", BuildHandler<BlockQuoteHandler>},
      {"br", BuildHandler<BrHandler>},
      {"hr", BuildHandler<HrHandler>},
      {"ol", BuildList<NumListType::kOrderedList>},
      {"ul", BuildList<NumListType::kUnorderedList>},
      {"li", BuildHandler<LiHandler>},
      {"a", BuildHandler<AHandler>},
      {"table", BuildHandler<TableHandler>},
      {"thead", BuildHandler<THeadHandler>},
      {"tbody", BuildMarker<kNoMarker>},
      {"tr", BuildHandler<TrHandler>},
      {"th", BuildCell<CellHandler, true>},
      {"td", BuildCell<CellHandler, false>},
      {"thnull", BuildCell<NullCellHandler, true>},
      {"tdnull", BuildCell<NullCellHandler, false>},
      {"img", BuildHandler<ImgHandler>},
      {"input", BuildHandler<InputHandler>},
      {"htmlStyles", BuildPart<DocumentPart::kStyles>},
      {"htmlNumbering", BuildPart<DocumentPart::kNumbering>},
      {"htmlFontTable", BuildPart<DocumentPart::kFonts>},
      {"htmlSettings", BuildPart<DocumentPart::kSettings>},
  };
  return *kBuilders;
}

}  // namespace

std::shared_ptr<HtmlHandler> HtmlHandlerFactory::CreateHandler(std::string_view tag) const {
  const auto found = Builders().find(tag);
  if (found == Builders().end()) return nullptr;
  // The handler keeps the committer held at this moment; a later change of committer_ reaches only
  // the handlers made after it.
  std::shared_ptr<HtmlHandler> handler = found->second(std::string(tag), committer_);
  handler->set_fragment_mode(fragment_mode_);
  return handler;
}

std::shared_ptr<HtmlHandler> HtmlHandlerFactory::CreateNullHandler() const {
  // Calls the builder directly, although "zudocNull" has a row, because CreateHandler would also
  // pass on fragment_mode_.
  return BuildHandler<NullHandler>(std::string(kHtmlNull), committer_);
}

bool HtmlHandlerFactory::HasHandler(std::string_view tag) { return Builders().contains(tag); }

}  // namespace brevane::docs::ooxml::importer::html
