/*
 * Turns the content of one run in the document tree into the run messages of the OOXML model, for
 * word runs and math runs alike. The entry points take either run type and pass it to a shared
 * template, which reaches the right field through small overloads. Text is converted to UTF-8 and
 * cut at its control characters, so that breaks and tabs become items of their own. Drawings,
 * pictures, objects and references go through their own resolvers and are added only when these
 * return a result. The run's properties must be in place before its text, because they decide how
 * a break or a tab is written.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/drawing_resolve.h"
#include "collab/ooxml/io/wordprocessing/exporter/resolve/resolvers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;

// The delimiters inside run text that become items of their own, as UTF-8 bytes.
constexpr std::string_view kDelimiters = "\x0B\x0C\x0E\x02\x05\x09\x10";
// Those of them inside a field's instruction: the breaks, which XML text cannot hold. A tab stays
// in the instruction's text.
constexpr std::string_view kInstructionDelimiters = "\x0B\x0C\x0E\x10";

// The caller passes only the three break characters, so the default stands for the line break.
model::STBrType BreakType(char unit) {
  switch (unit) {
    case PlaceHolder::kPageBreak:
      return model::STBrType_page;
    case PlaceHolder::kColumnBreak:
      return model::STBrType_column;
    default:
      return model::STBrType_textWrapping;
  }
}

// This pair, like the Add and New overloads below, lets one template serve both run types. A word
// run holds its content in a single list of items, while a math run has a list for each kind.
const model::CTRPrWml& RunProperties(const model::CTRWml& run) { return run.eg_r_pr().r_pr(); }
const model::CTRPrWml& RunProperties(const model::CTRShdM& run) { return run.eg_r_pr().r_pr(); }

// Whatever the type, the item just added gets a member set. That matters because the writer ends a
// run's content at an item that holds nothing.
model::CTTextWml* AddText(model::CTRWml& run, TextType type) {
  model::EGRunInnerContent& item = *run.add_eg_run_inner_content();
  switch (type) {
    case TextType::kDelText:
      return item.mutable_del_text();
    case TextType::kInstrText:
      return item.mutable_instr_text();
    case TextType::kDelInstrText:
      return item.mutable_del_instr_text();
    default:
      return item.mutable_t();
  }
}

template <typename Text>
void FillTextItem(Text& item, std::string text) {
  // XML readers may trim spaces at the ends of a text element unless it is marked to preserve
  // them. The test for empty text comes first because front() and back() are undefined on an empty
  // string.
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
    item.set_space(model::STSpace_preserve);
  }
  item.mutable_character_data()->set_value(std::move(text));
}

void FillText(model::CTRWml& run, std::string_view text, TextType type) {
  FillTextItem(*AddText(run, type), std::string(text));
}

// The math run's counterpart of AddText and FillText in one: each text type has its own repeated
// field here.
void FillText(model::CTRShdM& run, std::string_view text, TextType type) {
  switch (type) {
    case TextType::kDelText:
      return FillTextItem(*run.add_del_text(), std::string(text));
    case TextType::kInstrText:
      return FillTextItem(*run.add_instr_text(), std::string(text));
    case TextType::kDelInstrText:
      return FillTextItem(*run.add_del_instr_text(), std::string(text));
    default:
      return FillTextItem(*run.add_t_m(), std::string(text));
  }
}

model::CTBr* AddBreak(model::CTRWml& run) { return run.add_eg_run_inner_content()->mutable_br(); }
model::CTBr* AddBreak(model::CTRShdM& run) { return run.add_br(); }
void AddTab(model::CTRWml& run) { run.add_eg_run_inner_content()->mutable_tab()->set_value(true); }
void AddTab(model::CTRShdM& run) { run.add_tab()->set_value(true); }
void AddCr(model::CTRWml& run) { run.add_eg_run_inner_content()->mutable_cr()->set_value(true); }
void AddCr(model::CTRShdM& run) { run.add_cr()->set_value(true); }
model::CTPTab* AddPtab(model::CTRWml& run) {
  return run.add_eg_run_inner_content()->mutable_ptab();
}
model::CTPTab* AddPtab(model::CTRShdM& run) { return run.add_ptab(); }

// Writes one piece cut by ResolveTextInto, either a lone delimiter or a stretch of text without
// any. `delimiters` must be the set the text was cut with: a tab alone in a field instruction is
// not in that set, so it falls through to FillText and stays text.
template <typename Run>
void ProcessSplitText(std::string_view piece, Run& run, TextType type,
                      std::string_view delimiters) {
  if (piece.size() == 1 && delimiters.find(piece[0]) != std::string_view::npos) {
    switch (piece[0]) {
      case PlaceHolder::kLineBreak:
      case PlaceHolder::kPageBreak:
      case PlaceHolder::kColumnBreak: {
        model::CTBr& br = *AddBreak(run);
        br.set_type(BreakType(piece[0]));
        // The clear setting lives in the run's properties, not in the text, so all breaks of a run
        // share it. Zero means that none is set, and the attribute is left off.
        if (RunProperties(run).br_clear() != 0) br.set_clear(RunProperties(run).br_clear());
        return;
      }
      case '\t':
        // A positioned tab is stored in the text as a plain tab character, and only the run's
        // properties tell the two apart.
        if (RunProperties(run).has_ptab()) {
          *AddPtab(run) = RunProperties(run).ptab();
        } else {
          AddTab(run);
        }
        return;
      case PlaceHolder::kCarriageReturn:
        AddCr(run);
        return;
      default:  // The reference marks are written by their own nodes.
        return;
    }
  }
  FillText(run, piece, type);
}

// An unpaired surrogate becomes U+FFFD; the rest of its text stays.
std::string Utf8Of(std::u16string_view text) {
  // The mask matches D800 to DFFF, so both halves of a valid pair count too: U+1F600 is D83D DE00
  // and takes the slower path below. Text without surrogates is converted without a copy.
  if (std::ranges::none_of(text, [](char16_t unit) { return (unit & 0xF800) == 0xD800; })) {
    return lexconv::ToU8String(text);
  }
  std::u16string mended(text);
  lexconv::ReplaceUnpairedSurrogates(mended);
  return lexconv::ToU8String(mended);
}

// Cuts the node's text at the delimiters and writes the pieces in order. The search can go byte by
// byte because the delimiters are ASCII, and an ASCII byte never occurs inside a multi-byte UTF-8
// character.
template <typename Run>
void ResolveTextInto(const TextNode& node, Run& run, TextType type) {
  std::u16string storage;
  const std::string text = Utf8Of(node.Text(storage));
  const bool instruction = type == TextType::kInstrText || type == TextType::kDelInstrText;
  const std::string_view delimiters = instruction ? kInstructionDelimiters : kDelimiters;
  // An instruction without breaks is written whole, even when it is empty. Empty text of the other
  // types writes nothing, as the loop below does not run for it.
  if (instruction && text.find_first_of(delimiters) == std::string::npos) {
    FillText(run, text, type);
    return;
  }
  // For "a\t\tb" the loop writes "a" and a tab and moves to 2, writes the second tab and moves to
  // 3, then finds no further delimiter and writes "b" as the rest.
  size_t start = 0;
  while (start < text.size()) {
    const size_t found = text.find_first_of(delimiters, start);
    if (found == std::string::npos) {
      ProcessSplitText(std::string_view(text).substr(start), run, type, delimiters);
      break;
    }
    // Without this test, a delimiter at the start or right after another would put an empty text
    // item into the run.
    if (found > start) {
      ProcessSplitText(std::string_view(text).substr(start, found - start), run, type, delimiters);
    }
    ProcessSplitText(std::string_view(text).substr(found, 1), run, type, delimiters);
    start = found + 1;
  }
}

}  // namespace

void ResolveText(const TextNode& node, model::CTRWml& run, TextType type) {
  ResolveTextInto(node, run, type);
}

void ResolveText(const TextNode& node, model::CTRShdM& run, TextType type) {
  ResolveTextInto(node, run, type);
}

TextType TextTypeFor(const TextNode& node, bool deleted) {
  // Only the node's first position is looked up, so the whole node counts as instruction or as
  // plain text.
  const bool instruction = node.source()->IsFieldInstruction(node.start());
  if (deleted) return instruction ? TextType::kDelInstrText : TextType::kDelText;
  return instruction ? TextType::kInstrText : TextType::kText;
}

namespace {

// Where each kind of run content goes in a word run and in a math run.
model::CTDrawingWml* NewDrawing(model::CTRWml& run) {
  return run.add_eg_run_inner_content()->mutable_drawing();
}
model::CTDrawingWml* NewDrawing(model::CTRShdM& run) { return run.add_drawing(); }
model::CTPictureWml* NewPicture(model::CTRWml& run) {
  return run.add_eg_run_inner_content()->mutable_pict();
}
model::CTPictureWml* NewPicture(model::CTRShdM& run) { return run.add_pict(); }
model::CTObject* NewObject(model::CTRWml& run) {
  return run.add_eg_run_inner_content()->mutable_object();
}
model::CTObject* NewObject(model::CTRShdM& run) { return run.add_object(); }
model::CTFtnEdnRef* NewNoteReference(model::CTRWml& run, bool footnote) {
  model::EGRunInnerContent& item = *run.add_eg_run_inner_content();
  return footnote ? item.mutable_footnote_reference() : item.mutable_endnote_reference();
}
model::CTFtnEdnRef* NewNoteReference(model::CTRShdM& run, bool footnote) {
  return footnote ? run.add_footnote_reference() : run.add_endnote_reference();
}
model::CTMarkup* NewCommentReference(model::CTRWml& run) {
  return run.add_eg_run_inner_content()->mutable_comment_reference();
}
model::CTMarkup* NewCommentReference(model::CTRShdM& run) { return run.add_comment_reference(); }

template <typename Run>
void ResolveRunChildInto(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                         RelationshipSet& relationships, Run& out, bool deleted) {
  // Each item is added to the run only after its conversion has succeeded, so a child that yields
  // nothing leaves no empty item behind. Node types not listed are passed over.
  switch (child->GetType()) {
    case OOXMLNodeType::kText: {
      const auto& text = static_cast<const TextNode&>(*child);
      ResolveText(text, out, TextTypeFor(text, deleted));
      break;
    }
    case OOXMLNodeType::kDrawing:
      if (auto drawing = ConvertNode<DrawingResolve>(child, context, part, relationships)) {
        *NewDrawing(out) = std::move(*drawing);
      }
      break;
    case OOXMLNodeType::kPicture:
      if (auto picture = ConvertNode<PictureResolve>(child, context, part, relationships)) {
        *NewPicture(out) = std::move(*picture);
      }
      break;
    case OOXMLNodeType::kEmbeddedObject:
      if (auto object = ConvertNode<ObjectResolve>(child, context, part, relationships)) {
        *NewObject(out) = std::move(*object);
      }
      break;
    case OOXMLNodeType::kFootnoteRef:
    case OOXMLNodeType::kEndnoteRef:
      if (auto reference = ConvertNode<FtnEdnRefResolve>(child, context, part, relationships)) {
        *NewNoteReference(out, child->GetType() == OOXMLNodeType::kFootnoteRef) =
            std::move(*reference);
      }
      break;
    case OOXMLNodeType::kCommentRef:
      // One reference node can stand for several comments; the callback adds a mark for each one
      // it is given.
      ForEachCommentReference(child, context, part, relationships, [&out](model::CTMarkup&& mark) {
        *NewCommentReference(out) = std::move(mark);
      });
      break;
    default:
      break;
  }
}

}  // namespace

void ResolveRunChild(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                     RelationshipSet& relationships, model::CTRWml& out, bool deleted) {
  ResolveRunChildInto(child, context, part, relationships, out, deleted);
}

void ResolveRunChild(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                     RelationshipSet& relationships, model::CTRShdM& out, bool deleted) {
  ResolveRunChildInto(child, context, part, relationships, out, deleted);
}

// ---- Word runs ----

void RunResolve::FixRpr(model::CTRPrWml& properties) {
  // A highlight that holds only the enum's default value, or a style reference without a value,
  // says nothing and is removed rather than written.
  if (properties.has_highlight() &&
      properties.highlight().val() == model::STHighlightColor_PBDEFAULT) {
    properties.clear_highlight();
  }
  if (properties.has_r_style() && !properties.r_style().has_val()) properties.clear_r_style();
}

void RunResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                              model::CTRWml& out) {
  const auto& run = static_cast<const RunNode&>(*node());
  // Without stored properties the run gets neither properties nor a field character; the error is
  // logged with the run's range.
  const model::CTRPrWml* stored = document().runs().Find(run.property_key());
  if (!stored) {
    kLogger.E("RunResolve::ConvertInner: Invalid Run[{},{})!!", run.start(), run.end());
    return;
  }
  // The run is new, so its properties are merged into nothing rather than cleared first.
  model::CTRPrWml& properties = *out.mutable_eg_r_pr()->mutable_r_pr();
  properties.MergeFrom(*stored);
  FixRpr(properties);
  // Type 0 is a run without a field character. For the others the run's own node is converted
  // again, as a field, and FieldResolve finds the record by the node's end.
  if (run.GetRunType() == 0) return;
  if (auto field = ConvertChild<FieldResolve>(node(), part, relationships)) {
    *out.add_eg_run_inner_content()->mutable_fld_char() = std::move(*field);
  }
}

void RunResolve::ResolveChild(PartContext& part, const NodePtr& child,
                              RelationshipSet& relationships, model::CTRWml& out) {
  // A content property node has no text of its own: its end position leads to run properties whose
  // placeholder type names the item to add. Other children only need to know whether the text is
  // deleted, as TextTypeFor finds out about instructions for each node.
  if (child->GetType() != OOXMLNodeType::kRunContentProperty) {
    ResolveRunChild(child, resolve_context(), part, relationships, out,
                    text_type_ == TextType::kDelText);
  } else if (const model::CTRPrWml* properties = document().runs().Find(child->end())) {
    AppendRunContent(properties->placeholder_type(), out);
  }
}

void RunResolve::AfterResolveChildren(PartContext&, model::CTRWml& out) {
  // The item of a drawing left out goes with it: the writer ends a run's content at an item that
  // holds nothing, and the text behind it in the run would go as well.
  auto& items = *out.mutable_eg_run_inner_content();
  // The remaining items keep their order, which is the order of the run's content.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const model::EGRunInnerContent& item) {
                               return item.has_drawing() && IsInvalid(item.drawing());
                             }),
              items.end());
}

void AppendRunContent(model::STRunPlaceholderType type, model::CTRWml& run) {
  // The pointer selects which flag of the item to set. An unknown type returns before an item is
  // added, since an empty one would cut off the content after it.
  google::protobuf::BoolValue* (model::EGRunInnerContent::*flag)() = nullptr;
  switch (type) {
    case model::STRunPlaceholderType_separator:
      flag = &model::EGRunInnerContent::mutable_separator;
      break;
    case model::STRunPlaceholderType_continuationSeparator:
      flag = &model::EGRunInnerContent::mutable_continuation_separator;
      break;
    case model::STRunPlaceholderType_footnoteRef:
      flag = &model::EGRunInnerContent::mutable_footnote_ref;
      break;
    case model::STRunPlaceholderType_endnoteRef:
      flag = &model::EGRunInnerContent::mutable_endnote_ref;
      break;
    default:
      return;
  }
  (run.add_eg_run_inner_content()->*flag)()->set_value(true);
}

// ---- Field characters and references ----

void FieldResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTFldChar& out) {
  // Field records are keyed by the end position of their node. When there is none, the output
  // stays as it was and the error is logged.
  if (const model::CTFldChar* stored = document().fields().Find(node()->end())) {
    out = *stored;
  } else {
    kLogger.E("FieldResolve::ConvertInner: Invalid Field!!");
  }
}

void FtnEdnRefResolve::ConvertInner(PartContext& part, RelationshipSet&, model::CTFtnEdnRef& out) {
  const bool footnote = node()->GetType() == OOXMLNodeType::kFootnoteRef;
  if (!footnote && node()->GetType() != OOXMLNodeType::kEndnoteRef) return;
  const model::CTFtnEdnRef* stored = footnote ? document().footnote_refs().Find(node()->end())
                                              : document().endnote_refs().Find(node()->end());
  // A reference whose note was deleted whole names none, and is left out.
  if (!stored) {
    kLogger.D(footnote ? "FtnEdnRefResolve::ConvertInner: Invalid FootnoteRef!!"
                       : "FtnEdnRefResolve::ConvertInner: Invalid EndnoteRef!!");
    return;
  }
  // The copy keeps the record's other attributes. Its id names the note's story in the model, so
  // it is replaced with the id that the part gives out for that story.
  out = *stored;
  out.mutable_id()->set_value(NoteReferenceId(part, footnote, stored->id().value()));
}

std::string NoteReferenceId(PartContext& part, bool footnote, const std::string& story_id) {
  // Footnotes and endnotes are requested under different relationship types, with the story's id
  // as the source.
  return part.GenerateReferenceID(footnote ? reltype::kFootnotes : reltype::kEndnotes, "",
                                  story_id);
}

void CommentRefResolve::ConvertInner(PartContext& part, RelationshipSet&, model::CTMarkup& out) {
  // The record is found by position, but the id written comes from comment_id_, so references at
  // one position can still name different comments.
  const model::CTMarkup* stored = document().comments().Find(node()->end());
  if (!stored) {
    kLogger.E("Invalid CommentRef!!");
    return;
  }
  out = *stored;
  out.mutable_id()->set_value(CommentReferenceId(part, comment_id_));
}

}  // namespace brevane::docs::ooxml::exporter::doc
