/*
 * Turns field markup into marks in the text, with a message submitted for each mark. A w:fldChar
 * writes the one mark that its type calls for, while w:fldSimple, w:hyperlink and w:ruby are each
 * expanded into a begin mark, an instruction, a separate mark and an end mark, with what is walked
 * in between as the result. For the last two the instruction is built here as a HYPERLINK or EQ
 * code. All of them share a count of open fields, kept on the part context, from which each mark
 * gets its nesting level; a handler takes its level on entry and restores the count on its way
 * out.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/field/field_handlers.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/body/paragraph_handlers.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

using committer::TakeAs;
using core::PlaceHolder;

// ---- The number of fields open in the part ----

int FieldDepth(const PartContextPtr& context) {
  // No context, no stored entry and an entry without a value all count as no open field.
  const auto stored =
      context ? context->FindExtra<IntExtra>(ExtraType::kFieldNestingLevel) : nullptr;
  return stored && stored->value ? *stored->value : 0;
}

void SetFieldDepth(const PartContextPtr& context, int depth) {
  if (!context) return;
  // The entry is changed in place once it exists; the first field of the part creates it.
  if (const auto stored = context->FindExtra<IntExtra>(ExtraType::kFieldNestingLevel)) {
    stored->value = depth;
  } else {
    context->PutExtra(ExtraType::kFieldNestingLevel, std::make_shared<IntExtra>(depth));
  }
}

char16_t MarkOf(model::STFldCharType type) {
  switch (type) {
    case model::STFldCharType_begin:
      return PlaceHolder::kFieldBegin;
    case model::STFldCharType_separate:
      return PlaceHolder::kFieldSeparate;
    case model::STFldCharType_end:
      return PlaceHolder::kFieldEnd;
    default:
      // Zero stands for no mark. BeforeLeaveScope and Submit both test for it, so that a mark and
      // its message are left out together.
      return 0;
  }
}

// `field` makes the value's message, only when the attribute is there.
template <typename Field>
void ReadOnOff(const TreeNode& node, AttributeName name, const Field& field) {
  // The message is made through a callback because calling a mutable accessor already marks the
  // field as present. An absent attribute thus stays absent, which later has_ checks such as the
  // one for w:instr rely on.
  if (const auto text = FindAttribute(node, name)) field()->set_value(ConvertOnOff(*text));
}

template <typename Field>
void ReadText(const TreeNode& node, AttributeName name, const Field& field) {
  if (const auto text = FindAttribute(node, name)) field()->set_value(std::string(*text));
}

// ---- Instructions ----

// A quoted argument, in which a quote or a backslash stands behind a backslash.
void AppendQuoted(std::string& code, std::string_view value) {
  code += '"';
  for (const char c : value) {
    // For example, a"b becomes "a\"b". Unescaped, the quote would end the argument early.
    if (c == '"' || c == '\\') code += '\\';
    code += c;
  }
  code += '"';
}

// The switch name is written as given, with its own backslash, and only the value is quoted: \l
// with top gives \l "top" after a space.
void AppendSwitch(std::string& code, std::string_view name, std::string_view value) {
  code += ' ';
  code += name;
  code += ' ';
  AppendQuoted(code, value);
}

// An argument of an EQ expression, in which commas, brackets and backslashes are escaped.
void AppendEquationText(std::string& code, std::string_view text) {
  for (const char c : text) {
    // For example, f(x,y) becomes f\(x\,y\). An unescaped comma would split the argument and a
    // bracket would open or close a group.
    if (c == ',' || c == '(' || c == ')' || c == '\\') code += '\\';
    code += c;
  }
}

std::string RubyContentText(const model::CTRubyContent& content) {
  std::string text;
  for (const model::EGRubyContent& item : content.eg_ruby_content()) {
    // Only the w:t text of plain runs counts; other content of the ruby adds nothing.
    if (!item.has_r()) continue;
    for (const model::EGRunInnerContent& inner : item.r().eg_run_inner_content()) {
      if (inner.has_t()) text += inner.t().character_data().value();
    }
  }
  return text;
}

const model::CTRPrWml& RunProperties(const model::CTRWml& run) {
  // The properties may sit in the run's property group or on the run itself, and the group wins.
  // With neither, this is the empty default message, so a caller reads an empty font name and
  // needs no check.
  return run.eg_r_pr().has_r_pr() ? run.eg_r_pr().r_pr() : run.r_pr();
}

// A measure in twips as half-points, truncated to whole twips.
double HalfPoints(const model::CTTwipsMeasurePrecise& measure) {
  // A half-point is 10 twips, so 105.7 twips are cut to 105 and give 10.5.
  return std::trunc(measure.val().value()) / 10;
}

std::string_view AlignmentCode(model::STRubyAlign align) {
  switch (align) {
    case model::STRubyAlign_distributeLetter:
      return " \\* jc1";
    case model::STRubyAlign_distributeSpace:
      return " \\* jc2";
    case model::STRubyAlign_left:
      return " \\* jc3";
    case model::STRubyAlign_right:
      return " \\* jc4";
    case model::STRubyAlign_rightVertical:
      return " \\* jc5";
    default:
      return " \\* jc0";
  }
}

std::string_view AlignmentSwitch(model::STRubyAlign align) {
  switch (align) {
    case model::STRubyAlign_distributeLetter:
    case model::STRubyAlign_distributeSpace:
      return " \\o\\ad";
    case model::STRubyAlign_left:
      return " \\o\\al";
    case model::STRubyAlign_right:
      return " \\o\\ar";
    default:
      return " \\o";
  }
}

// A text cut to at most `size` bytes, whole characters only.
void CutUtf8(google::protobuf::StringValue* text, size_t size) {
  std::string& value = *text->mutable_value();
  // This return also keeps value[size] in range below. That byte is the first one to be dropped;
  // while it continues a character, the cut moves back. With 47 characters of three bytes and a
  // limit of 140, bytes 140 and 139 are continuations and 138 starts a character, so 138 bytes, or
  // 46 characters, remain.
  if (value.size() <= size) return;
  while (size > 0 && (static_cast<unsigned char>(value[size]) & 0xC0) == 0x80) --size;
  value.resize(size);
}

// w:ffData, with its texts cut to the lengths that form fields allow.
class CTFFDataHandler final : public CommHandler<model::CTFFData> {
 public:
  explicit CTFFDataHandler(const HandlerArgs& args) : CommHandler(args) {}

 protected:
  ErrorRef OnProcessEnd(const PartContextPtr&) override {
    model::CTFFData& data = message();
    // Each text is tested first, since the mutable accessors would otherwise add an empty entry to
    // form data that has none.
    if (data.has_help_text()) CutUtf8(data.mutable_help_text()->mutable_val(), 256);
    if (data.has_status_text()) CutUtf8(data.mutable_status_text()->mutable_val(), 140);
    if (data.has_entry_macro()) CutUtf8(data.mutable_entry_macro()->mutable_val(), 33);
    if (data.has_exit_macro()) CutUtf8(data.mutable_exit_macro()->mutable_val(), 33);
    return {};
  }
};

}  // namespace

// An anchor top with the tooltip say "hi" and no target gives HYPERLINK \l "top" \o "say \"hi\"".
std::string HyperLinkToString(const model::CTHyperlinkWml& link) {
  std::string code = "HYPERLINK";
  if (!link.id().value().empty()) {
    code += ' ';
    AppendQuoted(code, link.id().value());
  }
  const std::string& location =
      link.has_anchor() ? link.anchor().value() : link.doc_location().value();
  if (!location.empty()) AppendSwitch(code, "\\l", location);
  if (link.has_tooltip()) AppendSwitch(code, "\\o", link.tooltip().value());
  if (link.has_tgt_frame()) AppendSwitch(code, "\\t", link.tgt_frame().value());
  return code;
}

std::string RubyCodeConvert(const model::CTRuby& ruby) {
  std::string code = "EQ";
  // A properties element that is present but empty counts as none, though it still lets the texts
  // be written further down.
  const bool has_properties = ruby.has_ruby_pr() && ruby.ruby_pr().ByteSizeLong() > 0;
  const model::CTRubyPr& properties = ruby.ruby_pr();
  if (has_properties && properties.has_ruby_align()) {
    code += AlignmentCode(properties.ruby_align().val());
  }
  if (ruby.rt().eg_ruby_content_size() > 0) {
    const model::EGRubyContent& first = ruby.rt().eg_ruby_content(0);
    // The font comes from the first run of the ruby text alone; if that item is no run, the name
    // is empty and the font is left out.
    const std::string& font = RunProperties(first.r()).r_fonts().ascii().value();
    if (!font.empty()) {
      code += " \\* ";
      AppendQuoted(code, "Font:" + font);
    }
  }
  if (has_properties && properties.has_hps()) {
    const double size = properties.hps().has_val() ? HalfPoints(properties.hps()) : 10;
    code += fmt::format(" \\* hps{}", size);
  }
  if (has_properties && properties.has_ruby_align()) {
    code += AlignmentSwitch(properties.ruby_align().val());
  }
  if (ruby.has_ruby_pr() && ruby.has_rt() && ruby.has_ruby_base()) {
    // The raise is in points, so half-points are halved. An explicit raise of 190 twips gives 9.5.
    // Failing that, the base text's size less one point is used: 210 twips are 10.5 points and
    // give 9.5. With neither, it stays 9.
    double raise = 9;
    if (!has_properties) {
      raise = 9;
    } else if (properties.has_hps_raise()) {
      raise = HalfPoints(properties.hps_raise()) * 0.5;
    } else if (properties.has_hps_base_text()) {
      raise = HalfPoints(properties.hps_base_text()) * 0.5 - 1;
    }
    code += fmt::format("(\\s\\up {}(", raise);
    AppendEquationText(code, RubyContentText(ruby.rt()));
    code += "),";
    AppendEquationText(code, RubyContentText(ruby.ruby_base()));
    code += ')';
  }
  return code;
}

// ---- Field characters ----

ErrorRef FldCharHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                        const StartEvent&) {
  const TreeNode& node = element();
  ReadOnOff(node, attr::W("dirty"), [&] { return field_->mutable_dirty(); });
  ReadOnOff(node, attr::W("fldLock"), [&] { return field_->mutable_fld_lock(); });
  if (const auto type = FindAttribute(node, attr::W("fldCharType"))) {
    field_->set_fld_char_type(ConvertEnum("STFldCharType", model::STFldCharType_Parse, *type));
  }
  // The marks of one field share a level. With a field inside another, the outer begin raises the
  // count to 1 and the inner begin to 2; the inner separate and end read 2, after which the count
  // falls to 1 for the rest of the outer field.
  level_ = FieldDepth(context);
  if (field_->fld_char_type() == model::STFldCharType_begin) SetFieldDepth(context, ++level_);
  return {};
}

// Child elements deliver their messages here by name, and they are moved into the field before it
// is submitted. Other names are ignored.
void FldCharHandler::Receive(std::string_view name, MessagePtr message) {
  if (name == "ffData") {
    if (auto data = TakeAs<model::CTFFData>(message)) *field_->mutable_ff_data() = std::move(*data);
  } else if (name == "numberingChange") {
    if (auto change = TakeAs<model::CTTrackChangeNumbering>(message)) {
      *field_->mutable_numbering_change() = std::move(*change);
    }
  }
}

void FldCharHandler::BeforeLeaveScope() {
  if (const char16_t mark = MarkOf(field_->fld_char_type()); mark != 0 && !detached()) {
    WriteMark(mark);
  }
}

ErrorRef FldCharHandler::OnProcessEnd(const PartContextPtr& context) {
  if (field_->fld_char_type() == model::STFldCharType_end && !detached()) {
    // The count falls only after the end mark has taken its level, so the end carries the same
    // level as its begin.
    SetFieldDepth(context, level_ - 1);
  }
  return {};
}

// A character of no known type writes no mark, so its message would land on the character before.
void FldCharHandler::Submit() {
  if (detached() || MarkOf(field_->fld_char_type()) == 0) return;
  // The level has to be set before SubmitAs takes the message over. Whatever else reads field_,
  // OnProcessEnd included, has to run before this too.
  field_->mutable_nesting_level()->set_value(level_);
  SubmitAs("fldChar", std::move(field_));
}

// ---- Fields that one element stands for ----

ErrorRef EmittedFieldHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                             const StartEvent&) {
  // The level is settled and the attributes are read here, before AfterEnterScope writes the first
  // marks from them.
  level_ = FieldDepth(context) + 1;
  SetFieldDepth(context, level_);
  Read(context, extractor);
  return {};
}

// The mark is written first, because a submitted message belongs to the character written last.
// The lock and dirty flags are set on each mark, also when they are false.
void EmittedFieldHandler::Emit(model::STFldCharType type) {
  committer().EnterScope("fldChar");
  WriteMark(MarkOf(type));
  committer().LeaveScope();
  auto field = std::make_unique<model::CTFldChar>();
  field->set_fld_char_type(type);
  field->mutable_fld_lock()->set_value(locked());
  field->mutable_dirty()->set_value(dirty());
  field->mutable_nesting_level()->set_value(level_);
  SubmitAs("fldChar", std::move(field));
}

void EmittedFieldHandler::AfterEnterScope() {
  Emit(model::STFldCharType_begin);
  // An absent instruction, as for a w:fldSimple without w:instr, writes no instrText at all, while
  // an empty one still opens its scope.
  if (std::optional<std::string> instruction = Instruction()) {
    // A line break in a value would read as a mark of the structure.
    for (char& c : *instruction) {
      if (c == '\r' || c == '\n') c = ' ';
    }
    committer().EnterScope("instrText");
    WriteText(*instruction);
    committer().LeaveScope();
  }
  // From here until the end mark, whatever the element's children write is the result of the
  // field.
  Emit(model::STFldCharType_separate);
}

void EmittedFieldHandler::BeforeLeaveScope() { Emit(model::STFldCharType_end); }

ErrorRef EmittedFieldHandler::OnProcessEnd(const PartContextPtr& context) {
  // The count is set back to what it was on entry, not lowered by one, so a field left open inside
  // the element does not carry over to the text after it.
  SetFieldDepth(context, level_ - 1);
  return {};
}

void FldSimpleHandler::Read(const PartContextPtr&, Extractor&) {
  ReadOnOff(element(), attr::W("dirty"), [&] { return field_.mutable_dirty(); });
  ReadOnOff(element(), attr::W("fldLock"), [&] { return field_.mutable_fld_lock(); });
  ReadText(element(), attr::W("instr"), [&] { return field_.mutable_instr(); });
}

std::optional<std::string> FldSimpleHandler::Instruction() const {
  if (!field_.has_instr()) return std::nullopt;
  return field_.instr().value();
}

void HyperlinkHandler::Read(const PartContextPtr& context, Extractor&) {
  const TreeNode& node = element();
  ReadText(node, attr::W("anchor"), [&] { return link_.mutable_anchor(); });
  ReadText(node, attr::W("docLocation"), [&] { return link_.mutable_doc_location(); });
  ReadText(node, attr::W("tgtFrame"), [&] { return link_.mutable_tgt_frame(); });
  ReadText(node, attr::W("tooltip"), [&] { return link_.mutable_tooltip(); });
  if (const auto id = FindAttribute(node, attr::kRId)) {
    // A relationship that is lacking costs the link its target, not its text: an empty location
    // makes HyperLinkToString leave the target out.
    if (context) context->WarnIfLacking("a hyperlink", *id, "it keeps its text without its target");
    link_.mutable_id()->set_value(context ? context->GetReferenceLocation(*id) : std::string());
  }
}

std::optional<std::string> HyperlinkHandler::Instruction() const {
  return HyperLinkToString(link_);
}

// The runs of the ruby are read into the message only: the field has no result.
void RubyHandler::Read(const PartContextPtr& context, Extractor& extractor) {
  // The ruby's content gets an import context of its own that shares the part context. The result
  // of the read is dropped, so an error in the ruby does not stop the import, and the instruction
  // is built from what ruby_ then holds.
  auto import_context = std::make_shared<ImportContext>();
  import_context->part_context = context;
  import_context->document_kind = DocumentKind::kWord;
  (void)rio::ImportMessage(extractor.ExtractSub({}), ruby_, import_context);
}

std::optional<std::string> RubyHandler::Instruction() const { return RubyCodeConvert(ruby_); }

namespace {

// Instruction text, deleted or not, goes through the handler of ordinary text. The form data has a
// row of its own so that its texts are cut before they reach the field character.
const ElementRow kFieldRows[] = {
    Row<FldCharHandler>(xmlns::kW, "fldChar"),     Row<THandler>(xmlns::kW, "instrText"),
    Row<THandler>(xmlns::kW, "delInstrText"),      Row<FldSimpleHandler>(xmlns::kW, "fldSimple"),
    Row<HyperlinkHandler>(xmlns::kW, "hyperlink"), Row<RubyHandler>(xmlns::kW, "ruby"),
    Row<CTFFDataHandler>(xmlns::kW, "ffData"),
};

}  // namespace

// The span refers to a static array and so stays valid for the life of the program.
std::span<const ElementRow> FieldRows() { return kFieldRows; }

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
