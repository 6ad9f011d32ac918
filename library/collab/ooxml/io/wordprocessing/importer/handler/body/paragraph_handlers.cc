/*
 * Turns the body, paragraphs, runs, text, marks and section properties of a word part into
 * characters and property messages for the committer. A handler reads its attributes when its
 * element starts, writes its characters while its scope is open or just after, and submits the
 * message that describes them last. Paragraphs and runs also collect their children's messages in
 * Receive, so what they submit is complete only at the end. Sections are the shared state: the
 * body handler puts one BodySectprManager into the part context, where paragraphs that end a
 * section and section properties inside content controls look it up. At any time in the body one
 * section scope is open, and whoever closes it for a paragraph must open the next.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/body/paragraph_handlers.h"

#include <string>
#include <utility>
#include <vector>

#include "bedrock/lexconv/number.h"
#include "bedrock/lexconv/utf.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/propertylist/defaults/default_properties.h"
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/story/comment_threads.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::importer::doc {

using committer::TakeAs;
using core::PlaceHolder;

// Serves both as the name of the scope around a section and as the name its properties are
// submitted under; InSection recognises a section by it.
constexpr std::string_view kSectionScope = "sectScope";

// A later message replaces an earlier one, while one of another type leaves the stored section as
// it is.
void BodySectprManager::Receive(std::string_view name, MessagePtr message) {
  if (name != "sectPr") return;
  if (std::unique_ptr<model::CTSectPr> section = TakeAs<model::CTSectPr>(message)) {
    body_section_ = std::move(section);
  }
}

// Closes the section scope that is still open at the end of the body, opened by
// CTBodyHandler::AfterEnterScope or by the last PHandler::EndSection. A body that delivered no
// section properties ends with the default ones.
void BodySectprManager::Finish() {
  if (!body_section_) {
    body_section_ = std::make_unique<model::CTSectPr>(core::doc::propertylist::DefaultSectPr());
  }
  // The mark must be written before the scope is left, so that it belongs to the section it ends;
  // the properties follow once the scope is closed. PHandler::EndSection keeps the same order.
  committer_.SubmitMark(PlaceHolder::kSectionBreak);
  committer_.LeaveScope();
  committer_.Submit(kSectionScope, std::make_unique<model::CTSectPr>(*body_section_));
}

namespace element::handler {
namespace {

// Puts the package-wide id of the header or footer part in place of the relationship id.
void MutateHeaderFooterRefId(const PartContext& context, model::CTHdrFtrRef& reference) {
  if (!reference.has_id()) return;
  const std::string& id = reference.id().value();
  (void)context.ResolvePartReference(id, /*process=*/false);
  // `id` refers to the very string that is overwritten here, so it must not be read after this
  // line as the relationship id.
  reference.mutable_id()->set_value(context.PartReferenceGlobalID(id));
}

// Only the ids inside the references change; the map keys, which tell the kinds of header and
// footer apart, stay.
void MutateHeaderFooterRefIds(const PartContext& context, model::CTSectPr& section) {
  for (auto& [key, reference] : *section.mutable_header_reference()) {
    MutateHeaderFooterRefId(context, reference);
  }
  for (auto& [key, reference] : *section.mutable_footer_reference()) {
    MutateHeaderFooterRefId(context, reference);
  }
}

// The own run of a character: run properties that mark it as a place-holder.
std::unique_ptr<model::CTRWml> OwnRun() {
  auto run = std::make_unique<model::CTRWml>();
  run->mutable_r_pr()->set_is_placeholder(true);
  return run;
}

}  // namespace

ErrorRef CTBodyHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                       const StartEvent&) {
  sections_ = std::make_shared<BodySectprManager>(committer());
  // Without a context the manager is known to this handler alone, and the handlers that would look
  // it up take their other path.
  if (context) context->PutExtra(ExtraType::kBodySectprManager, sections_);
  return {};
}

// Opens the first section. The manager is told of each section scope that stays open for following
// content, here and in EndSection.
void CTBodyHandler::AfterEnterScope() {
  committer().EnterScope(kSectionScope);
  sections_->ObserveNewSection();
}

void PHandler::Receive(std::string_view name, MessagePtr message) {
  if (name == "pPr") {
    std::unique_ptr<model::CTPPr> properties = TakeAs<model::CTPPr>(message);
    if (!properties) return;
    // The last properties received decide: if they carry no section, one taken from earlier
    // properties is forgotten. A section is released from the paragraph properties, so it is not
    // submitted with the paragraph but by EndSection.
    section_.reset();
    if (properties->has_sect_pr()) {
      section_.reset(properties->release_sect_pr());
      if (context_) MutateHeaderFooterRefIds(*context_, *section_);
    }
    paragraph_->set_allocated_p_pr(properties.release());
  } else if (name == "oMathPara") {
    std::unique_ptr<model::CTOMathPara> math = TakeAs<model::CTOMathPara>(message);
    if (!math) return;
    is_math_paragraph_ = true;
    if (math->has_o_math_para_pr()) {
      // Kept apart from the paragraph until OnProcessEnd, because a `pPr` received later replaces
      // the whole property message.
      math_paragraph_.reset(math->release_o_math_para_pr());
    }
  }
}

ErrorRef PHandler::OnProcessStart(const PartContextPtr& context, Extractor&, const StartEvent&) {
  context_ = context;
  BeginParagraph(context);
  if (context && context->FindExtra<StringExtra>(ExtraType::kCommentParagraphId)) {
    constexpr AttributeName kParagraphId{NamespaceIdOfPrefix("w14"), "paraId"};
    // Set even when the attribute is missing, so that the last paragraph of a comment replaces the
    // id left by an earlier one in either case.
    comment_paragraph_id_ = std::string(FindAttribute(element(), kParagraphId).value_or(""));
  }
  return {};
}

void PHandler::BeforeLeaveScope() {
  // Has to be compared before the paragraph mark is written, which would move the end of the scope
  // past the equation.
  if (opening_equation_end_ == committer().current_scope().end) is_math_paragraph_ = true;
  WriteMark(PlaceHolder::kParagraphReturn);
}

ErrorRef PHandler::OnProcessEnd(const PartContextPtr& context) {
  EndParagraph(context);
  if (comment_paragraph_id_ && context) {
    // The paragraph that ends last is the comment's last, which commentsExtended knows it by.
    if (const auto last = context->FindExtra<StringExtra>(ExtraType::kCommentParagraphId)) {
      last->value = std::move(comment_paragraph_id_);
    }
  }
  if (!is_math_paragraph_) return {};
  // Runs after the children have delivered their messages and before Submit moves the paragraph
  // away. A paragraph without properties gets them created here.
  model::CTPPr& properties = *paragraph_->mutable_p_pr();
  *properties.mutable_o_math_para_pr() =
      math_paragraph_ ? *math_paragraph_ : model::CTOMathParaPr();
  properties.mutable_is_o_math_para()->set_value(true);
  return {};
}

// The paragraph goes first, since EndSection may close the section scope that it lies in.
void PHandler::Submit() {
  SubmitAs(name(), std::move(paragraph_));
  if (section_) EndSection();
}

namespace {

// Whether the paragraph that is being submitted stands in a section: directly, or inside
// block-level content controls that stand in one. Elsewhere (in a cell, a text box, a header) there
// is no section to end, and its properties are dropped.
bool InSection(const std::vector<committer::Scope>& scopes) {
  // Walks from the innermost scope outwards. `sectScope`, `sdt`, `sdtContent` gives true;
  // `sectScope`, `tc`, `sdt` gives false, as the walk stops at `tc`. An empty list gives false.
  for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
    if (scope->name == kSectionScope) return true;
    if (scope->name != "sdt" && scope->name != "sdtContent") return false;
  }
  return false;
}

}  // namespace

// Directly in a section, the paragraph closes the section's scope and opens the next one. Inside a
// content control, whose scopes stay open, the section ends at its mark, which a scope of its own
// holds, so that the control keeps its paragraphs on both sides of the break.
void PHandler::EndSection() {
  const std::vector<committer::Scope>& scopes = committer().GetRecorder().scopes;
  if (!InSection(scopes)) return;
  // InSection has returned true, so the list is not empty and back() is valid.
  if (scopes.back().name != kSectionScope) {
    // This scope holds nothing but the mark. The outer section scope stays open around the content
    // control, which is why the manager is not told of a new section here.
    committer().EnterScope(kSectionScope);
    WriteMark(PlaceHolder::kSectionBreak);
    committer().LeaveScope();
    SubmitAs(kSectionScope, std::move(section_));
    return;
  }
  WriteMark(PlaceHolder::kSectionBreak);
  committer().LeaveScope();
  SubmitAs(kSectionScope, std::move(section_));
  // Opened even if no content follows, because BodySectprManager::Finish leaves one section scope
  // at the end of the body.
  committer().EnterScope(kSectionScope);
  if (!context_) return;
  if (const auto sections = context_->FindExtra<BodySectprManager>(ExtraType::kBodySectprManager)) {
    sections->ObserveNewSection();
  }
}

// As with paragraphs, later run properties replace earlier ones.
void RHandler::Receive(std::string_view name, MessagePtr message) {
  if (name != "rPr") return;
  if (std::unique_ptr<model::CTRPrWml> properties = TakeAs<model::CTRPrWml>(message)) {
    run_->set_allocated_r_pr(properties.release());
  }
}

ErrorRef THandler::ProcessCharacters(const PartContextPtr&, Extractor&,
                                     const CharacterEvent& event) {
  const std::string_view characters = event.characters();
  // Two scans for one character each, which run wide, where a scan for either steps by characters.
  if (characters.find('\n') == std::string_view::npos &&
      characters.find('\r') == std::string_view::npos) {
    WriteText(characters);
    return {};
  }
  // A carriage return in the text would read as a paragraph mark, so line breaks become spaces.
  // Each is replaced one for one: "a\r\nb" becomes "a", two spaces and "b". Both are single bytes
  // that never occur inside a longer UTF-8 sequence, so no other character is touched.
  std::string text(characters);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  WriteText(text);
  return {};
}

// Exactly one of this method and OnProcessEnd writes the character: here it falls inside the
// element's scope, there behind it.
void MarkHandler::BeforeLeaveScope() {
  if (!spec<MarkSpec>().after_scope) WriteMark(spec<MarkSpec>().character);
}

ErrorRef MarkHandler::OnProcessEnd(const PartContextPtr&) {
  if (spec<MarkSpec>().after_scope) WriteMark(spec<MarkSpec>().character);
  return {};
}

void MarkHandler::Submit() {
  const MarkSpec& mark = spec<MarkSpec>();
  if (!mark.own_run) return;
  std::unique_ptr<model::CTRWml> run = OwnRun();
  if (mark.placeholder_type != model::STRunPlaceholderType_PBDEFAULT) {
    run->mutable_r_pr()->set_placeholder_type(mark.placeholder_type);
  }
  // Submitted as "r" and not under the element's own name, so that the mark gets run properties
  // like ordinary text.
  SubmitAs("r", std::move(run));
}

ErrorRef CTBrHandler::OnProcessStart(const PartContextPtr&, Extractor&, const StartEvent&) {
  const std::string_view type = FindAttribute(element(), attr::kType).value_or("");
  // The comparison is exact, and a missing or unknown type gives a line break.
  mark_ = type == "page"     ? PlaceHolder::kPageBreak
          : type == "column" ? PlaceHolder::kColumnBreak
                             : PlaceHolder::kLineBreak;
  if (const auto clear = FindAttribute(element(), attr::kClear)) {
    clear_ = ConvertEnum("STBrClear", model::STBrClear_Parse, *clear);
    // A value that names no known kind counts as `none`; a missing attribute leaves the member as
    // it was.
    if (clear_ == model::STBrClear_PBDEFAULT) clear_ = model::STBrClear_none;
  }
  return {};
}

void CTBrHandler::Submit() {
  std::unique_ptr<model::CTRWml> run = OwnRun();
  run->mutable_r_pr()->set_br_clear(clear_);
  SubmitAs("r", std::move(run));
}

// Attributes that are missing leave their fields unset.
ErrorRef CTPTabHandler::OnProcessStart(const PartContextPtr&, Extractor&, const StartEvent&) {
  const TreeNode& node = element();
  if (const auto text = FindAttribute(node, attr::W("relativeTo"))) {
    tab_.set_relative_to(ConvertEnum("STPTabRelativeTo", model::STPTabRelativeTo_Parse, *text));
  }
  if (const auto text = FindAttribute(node, attr::W("alignment"))) {
    tab_.set_alignment(ConvertEnum("STPTabAlignment", model::STPTabAlignment_Parse, *text));
  }
  if (const auto text = FindAttribute(node, attr::W("leader"))) {
    tab_.set_leader(ConvertEnum("STPTabLeader", model::STPTabLeader_Parse, *text));
  }
  return {};
}

void CTPTabHandler::Submit() {
  std::unique_ptr<model::CTRWml> run = OwnRun();
  *run->mutable_r_pr()->mutable_ptab() = std::move(tab_);
  SubmitAs("r", std::move(run));
}

// The character is written in hexadecimal; one beyond Unicode, or a surrogate, is left out.
ErrorRef CTSymHandler::OnProcessStart(const PartContextPtr&, Extractor&, const StartEvent&) {
  const TreeNode& node = element();
  font_ = std::string(FindAttribute(node, attr::kFont).value_or(""));
  const ErrorOr<int64_t> code = lexconv::FromBasicString<int64_t>(
      FindAttribute(node, attr::kChar).value_or(""), {.radix = 16});
  // Example: "F041" parses to 0xF041, passes and becomes one UTF-16 unit, while "1F600" becomes
  // the pair D83D DE00. "D800" is refused, being half of such a pair.
  if (!code.ok() || *code <= 0 || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) {
    return {};
  }
  const char32_t unit = static_cast<char32_t>(*code);
  if (const auto text = lexconv::UtfConv<char16_t>(std::u32string_view(&unit, 1))) {
    character_ = *text;
  }
  // A control character would be read as a mark of the structure.
  if (character_.size() == 1 && character_[0] < 0x20) character_.clear();
  return {};
}

void CTSymHandler::BeforeLeaveScope() {
  if (!character_.empty()) committer().SubmitText(std::u16string_view(character_));
}

void CTSymHandler::Submit() {
  // The run exists only to carry the font. Without a font the character is still written as text,
  // but gets no run of its own.
  if (character_.empty() || font_.empty()) return;
  auto run = std::make_unique<model::CTRWml>();
  model::CTFontsWml& fonts = *run->mutable_r_pr()->mutable_r_fonts();
  // All four slots get the font, since the slot that applies depends on the script the character
  // is counted under.
  fonts.mutable_ascii()->set_value(font_);
  fonts.mutable_h_ansi()->set_value(font_);
  fonts.mutable_east_asia()->set_value(font_);
  fonts.mutable_cs()->set_value(font_);
  SubmitAs("r", std::move(run));
}

ErrorRef CTSectPrHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                         const StartEvent& event) {
  // Must come first: the ids are rewritten in the message as this call leaves it.
  RETURN_IF_ERROR(CommHandler::OnProcessStart(context, extractor, event));
  context_ = context;
  if (context) MutateHeaderFooterRefIds(*context, message());
  return {};
}

void CTSectPrHandler::Submit() {
  const std::vector<committer::Scope>& scopes = committer().GetRecorder().scopes;
  // Properties inside a content control that stands in a section cannot go to the section
  // directly, as the control's scopes lie between. They are handed to the manager, and Finish
  // submits them for the last section. Directly in a section, or below any other scope, the usual
  // submission applies.
  if (context_ && !scopes.empty() && scopes.back().name != kSectionScope && InSection(scopes)) {
    if (const auto sections =
            context_->FindExtra<BodySectprManager>(ExtraType::kBodySectprManager)) {
      sections->Receive(name(), TakeMessage());
      return;
    }
  }
  CommHandler::Submit();
}

ErrorRef CTMarkupRangeHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                              const StartEvent&) {
  const TreeNode& node = element();
  const auto id = FindAttribute(node, attr::kId);
  if (!id) {
    // Dropping the message keeps a marker without an id from being submitted.
    range_.reset();
    return {};
  }
  if (name() == "commentRangeStart" || name() == "commentRangeEnd") {
    // Comment ids are translated through CommentGlobalId, which is also told which end of the
    // range this is; the ids of other markers are kept as written.
    const CommentMark mark =
        name() == "commentRangeStart" ? CommentMark::kRangeStart : CommentMark::kRangeEnd;
    range_->mutable_id()->set_value(CommentGlobalId(context, mark, *id));
  } else {
    range_->mutable_id()->set_value(std::string(*id));
  }
  if (const auto displaced = FindAttribute(node, attr::W("displacedByCustomXml"))) {
    range_->set_displaced_by_custom_xml(
        ConvertEnum("STDisplacedByCustomXml", model::STDisplacedByCustomXml_Parse, *displaced));
  }
  return {};
}

}  // namespace element::handler
}  // namespace brevane::docs::ooxml::importer::doc
