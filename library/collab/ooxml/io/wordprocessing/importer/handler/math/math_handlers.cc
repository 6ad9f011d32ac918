/*
 * Turns Office Math elements into marks in the story text and tokens that describe them. A zone or
 * object raises the nesting level in the part context at its start tag, reads ahead any properties
 * it needs, then writes its start mark and submits the token; the end tag puts the level back.
 * Arguments take the level as they find it and write end marks. Runs merge two sets of run
 * properties into one message. The table at the end binds element names to handlers.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/math/math_handlers.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/body/paragraph_handlers.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

using committer::TakeAs;
using core::PlaceHolder;

// ---- The nesting level of the part ----

std::shared_ptr<IntExtra> StoredLevel(const PartContextPtr& context) {
  return context ? context->FindExtra<IntExtra>(ExtraType::kMathNestingLevel) : nullptr;
}

// Gives 0 when nothing is stored, so the first zone gets level 0 + 1 = 1.
int CurrentLevel(const PartContextPtr& context) {
  const std::shared_ptr<IntExtra> stored = StoredLevel(context);
  return stored && stored->value ? *stored->value : 0;
}

// The first call adds the extra, and later calls change it in place. Without a context nothing is
// kept, and CurrentLevel goes on giving 0.
void StoreLevel(const PartContextPtr& context, int level) {
  if (!context) return;
  if (const std::shared_ptr<IntExtra> stored = StoredLevel(context)) {
    stored->value = level;
  } else {
    context->PutExtra(ExtraType::kMathNestingLevel, std::make_shared<IntExtra>(level));
  }
}

}  // namespace

// ---- Zones and objects ----

ErrorRef MathFuncHandler::OnProcessStart(const PartContextPtr& context, Extractor& extractor,
                                         const StartEvent&) {
  context_ = context;
  // The level must be stored before the children start, since arguments and nested objects read
  // it. A fraction in a zone gets 2, its m:num also 2, and a radical inside that m:num gets 3.
  level_ = CurrentLevel(context) + 1;
  StoreLevel(context, level_);
  ReadProperties(context, extractor);
  return {};
}

// The property element comes first: only it is read ahead, and then walked as usual.
void MathFuncHandler::ReadProperties(const PartContextPtr& context, Extractor& extractor) {
  const TreeNodePtr ahead = extractor.ExtractSub({.consume = false, .extract_limit = 1});
  // An object without children has no properties, but its token still gets a type and a level.
  if (ahead->children.empty()) return;
  const TreeNodePtr& first = ahead->children.front();
  // For m:f the first child must be called "fPr". Only the local name is compared, and any other
  // first child leaves the properties unset.
  if (first && first->local_name() == std::string(name()) + "Pr") MapProperties(context, first);
}

void MathFuncHandler::MapProperties(const PartContextPtr& context, const TreeNodePtr& node) {
  // The field is looked up by number, so one handler class serves every kind of object: the row
  // for f leads to the field of its FPr. A number that names no message field maps nothing.
  const google::protobuf::FieldDescriptor* field =
      model::CTOMathPr::descriptor()->FindFieldByNumber(spec<MathObjectSpec>().token_field);
  if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_MESSAGE) return;
  auto import_context = std::make_shared<ImportContext>();
  import_context->part_context = context;
  import_context->document_kind = DocumentKind::kWord;
  // This creates the field, so it counts as present even when the element is empty or nothing in
  // it maps.
  google::protobuf::Message* properties =
      token_->GetReflection()->MutableMessage(token_.get(), field);
  // What does not map is left out.
  (void)rio::ImportMessage(std::make_shared<TreeNode>(*node), *properties, import_context);
}

void MathFuncHandler::AfterEnterScope() {
  // The mark alone in a scope, so that the token describes it.
  committer().EnterScope(name());
  WriteMark(PlaceHolder::kMathStart);
  committer().LeaveScope();
  std::unique_ptr<model::CTOMathPr> begin = GenerateMathObjectPr();
  begin->mutable_is_begin()->set_value(true);
  SubmitAs("math_token", std::move(begin));
}

// Hands the token over and leaves token_ null, so it can run only once, and neither token() nor
// MapProperties may be used after it. Properties therefore have to be read at the start tag.
std::unique_ptr<model::CTOMathPr> MathFuncHandler::GenerateMathObjectPr() {
  token_->set_type(spec<MathObjectSpec>().type);
  token_->mutable_nesting_level()->set_value(level_);
  return std::move(token_);
}

ErrorRef MathFuncHandler::OnProcessEnd(const PartContextPtr& context) {
  // This is the level found at the start tag. After a fraction at level 2 ends, 1 is stored again,
  // and the next object beside it also gets 2.
  StoreLevel(context, level_ - 1);
  return {};
}

// Reads the whole matrix ahead without consuming it, because the widest row is known only after
// all rows are seen. Rows with two and three m:e give a width of 3. The cells are still walked as
// usual afterwards.
void CTMHandler::ReadProperties(const PartContextPtr& context, Extractor& extractor) {
  const TreeNodePtr matrix = extractor.ExtractSub({.consume = false});
  int width = 0;
  for (const TreeNodePtr& child : matrix->children) {
    if (!child) continue;
    if (child->local_name() == "mPr") {
      MapProperties(context, child);
    } else if (child->local_name() == "mr") {
      const auto cells = std::ranges::count_if(child->children, [](const TreeNodePtr& cell) {
        return cell && cell->local_name() == "e";
      });
      width = std::max(width, static_cast<int>(cells));
    }
  }
  // Without a column description the matrix would read as a single row.
  model::CTMPr& properties = *token().mutable_m_pr();
  // A column list without entries counts as no description. Columns that the file gives are kept,
  // even if their count differs from the width found above.
  if (properties.has_mcs() && properties.mcs().mc_size() > 0) return;
  model::CTMCPr& column = *properties.mutable_mcs()->add_mc()->mutable_mc_pr();
  column.mutable_count()->mutable_val()->set_value(width);
  column.mutable_mc_jc()->set_val(model::STXAlign_center);
}

// The table row of m:oMath carries no MathObjectSpec, so the base version, which reads one, cannot
// serve here. The type is set directly.
std::unique_ptr<model::CTOMathPr> CTOMathHandler::GenerateMathObjectPr() {
  auto begin = std::make_unique<model::CTOMathPr>();
  begin->set_type(model::STOMathType_oMath);
  begin->mutable_nesting_level()->set_value(level());
  return begin;
}

void CTOMathHandler::AfterEnterScope() {
  // The last scope is the zone's own and the one before it encloses it. Equal starts mean that no
  // text comes before the zone: after an "x" in the paragraph the starts differ and opened_ stays
  // null. It also stays null when the enclosing subscriber is not a PHandler, such as m:oMathPara.
  // The reference into the scopes is dropped before the base call, which enters another scope.
  const std::vector<committer::Scope>& scopes = committer().GetRecorder().scopes;
  if (scopes.size() >= 2) {
    const committer::Scope& around = scopes[scopes.size() - 2];
    if (around.start == scopes.back().start) opened_ = dynamic_cast<PHandler*>(around.subscriber);
  }
  MathFuncHandler::AfterEnterScope();
}

void CTOMathHandler::BeforeLeaveScope() { WriteMark(PlaceHolder::kMathEnd); }

void CTOMathHandler::Submit() {
  auto end = std::make_unique<model::CTOMathPr>();
  end->set_type(model::STOMathType_oMath);
  // Set to false rather than left unset, because the start and end tokens of a zone share type and
  // level, and this field tells them apart.
  end->mutable_is_begin()->set_value(false);
  end->mutable_nesting_level()->set_value(level());
  SubmitAs("math_token", std::move(end));
  if (opened_ != nullptr) opened_->OpeningEquationEnds(committer().current_scope().end);
}

// ---- Arguments ----

ErrorRef CTOMathArgHandler::OnProcessStart(const PartContextPtr& context, Extractor&,
                                           const StartEvent&) {
  // An argument opens no level of its own. It takes the one its object stored, so m:num and m:den
  // of a fraction directly in a zone both carry 2.
  token_->mutable_nesting_level()->set_value(CurrentLevel(context));
  token_->set_type(spec<model::STOMathType>());
  return {};
}

// A later message of the same name replaces the earlier one. Other names, and messages that TakeAs
// cannot turn into the expected type, leave the token as it was.
void CTOMathArgHandler::Receive(std::string_view name, MessagePtr message) {
  if (name == "argPr") {
    if (auto properties = TakeAs<model::CTOMathArgPr>(message)) {
      *token_->mutable_arg_pr() = std::move(*properties);
    }
  } else if (name == "ctrlPr") {
    if (auto properties = TakeAs<model::CTCtrlPr>(message)) {
      *token_->mutable_ctrl_pr() = std::move(*properties);
    }
  }
}

void CTOMathArgHandler::BeforeLeaveScope() { WriteMark(PlaceHolder::kMathEnd); }

void CTOMathArgHandler::Submit() { SubmitAs("math_token", std::move(token_)); }

// ---- Math paragraphs and runs ----

void CTOMathParaHandler::Receive(std::string_view name, MessagePtr message) {
  if (name != "oMathParaPr") return;
  if (auto properties = TakeAs<model::CTOMathParaPr>(message)) properties_ = std::move(properties);
}

void CTOMathParaHandler::Submit() {
  auto paragraph = std::make_unique<model::CTOMathPara>();
  // The message is submitted even without properties, since its arrival alone tells the paragraph
  // that it holds math.
  if (properties_) *paragraph->mutable_o_math_para_pr() = std::move(*properties_);
  SubmitAs("oMathPara", std::move(paragraph));
}

// The two kinds of properties may arrive in either order. The math ones live in a field inside the
// word ones, so assigning a new word message would wipe them. With m:rPr first and w:rPr second,
// the math part is moved out, the word part assigned and the math part put back.
void CTRShdMHandler::Receive(std::string_view name, MessagePtr message) {
  model::CTRPrWml& properties = *run_->mutable_eg_r_pr()->mutable_r_pr();
  if (name == "rPr") {
    auto word = TakeAs<model::CTRPrWml>(message);
    if (!word) return;
    model::CTRPRShdM math;
    // Asked before mutable_m_r_pr, which would itself create the field and make every run look as
    // if it had math properties.
    const bool has_math = properties.has_m_r_pr();
    if (has_math) math = std::move(*properties.mutable_m_r_pr());
    properties = std::move(*word);
    if (has_math) *properties.mutable_m_r_pr() = std::move(math);
  } else if (name == "rpr_shd_m") {
    if (auto math = TakeAs<model::CTRPRShdM>(message))
      *properties.mutable_m_r_pr() = std::move(*math);
  }
}

void CTRShdMHandler::Submit() { SubmitAs("r_shd_m", std::move(run_)); }

// ---- The rows ----

namespace {

constexpr std::string_view kM = xmlns::kM;

#define BREVANE_MATH_ARG(name, type) \
  constexpr model::STOMathType kArg_##name = model::STOMathType_##type;
// Each type becomes a named constant because the table rows take its address.
BREVANE_MATH_ARG(e, argE)
BREVANE_MATH_ARG(num, argNum)
BREVANE_MATH_ARG(den, argDen)
BREVANE_MATH_ARG(fName, argFName)
BREVANE_MATH_ARG(lim, argLim)
BREVANE_MATH_ARG(deg, argDeg)
BREVANE_MATH_ARG(sub, argSub)
BREVANE_MATH_ARG(sup, argSup)
#undef BREVANE_MATH_ARG

using Token = model::CTOMathPr;

// The math objects: each one's type and the token field of its properties.
#define BREVANE_MATH_OBJECT(name, field) \
  constexpr MathObjectSpec kObject_##name{model::STOMathType_##name, Token::k##field##FieldNumber};
// The second name picks the field number constant that protobuf generates, here kAccPrFieldNumber,
// so a name that the message lacks does not compile.
BREVANE_MATH_OBJECT(acc, AccPr)
BREVANE_MATH_OBJECT(bar, BarPr)
BREVANE_MATH_OBJECT(borderBox, BorderBoxPr)
BREVANE_MATH_OBJECT(box, BoxPr)
BREVANE_MATH_OBJECT(d, DPr)
BREVANE_MATH_OBJECT(eqArr, EqArrPr)
BREVANE_MATH_OBJECT(f, FPr)
BREVANE_MATH_OBJECT(func, FuncPr)
BREVANE_MATH_OBJECT(groupChr, GroupChrPr)
BREVANE_MATH_OBJECT(limLow, LimLowPr)
BREVANE_MATH_OBJECT(limUpp, LimUppPr)
BREVANE_MATH_OBJECT(m, MPr)
BREVANE_MATH_OBJECT(nary, NaryPr)
BREVANE_MATH_OBJECT(phant, PhantPr)
BREVANE_MATH_OBJECT(rad, RadPr)
BREVANE_MATH_OBJECT(sPre, SPrePr)
BREVANE_MATH_OBJECT(sSub, SSubPr)
BREVANE_MATH_OBJECT(sSubSup, SSubSupPr)
BREVANE_MATH_OBJECT(sSup, SSupPr)
#undef BREVANE_MATH_OBJECT

#define BREVANE_ARG_ROW(name) Row<CTOMathArgHandler>(kM, #name, &kArg_##name)
#define BREVANE_OBJECT_ROW(name) Row<MathFuncHandler>(kM, #name, &kObject_##name)

const ElementRow kMathRows[] = {
    Row<CTOMathParaHandler>(kM, "oMathPara"),
    Row<CTOMathHandler>(kM, "oMath"),
    Row<CTRShdMHandler>(kM, "r"),
    Row<CTRPRShdMHandler>(kM, "rPr"),
    Row<THandler>(kM, "t"),
    BREVANE_ARG_ROW(e),
    BREVANE_ARG_ROW(num),
    BREVANE_ARG_ROW(den),
    BREVANE_ARG_ROW(fName),
    BREVANE_ARG_ROW(lim),
    BREVANE_ARG_ROW(deg),
    BREVANE_ARG_ROW(sub),
    BREVANE_ARG_ROW(sup),
    BREVANE_OBJECT_ROW(acc),
    BREVANE_OBJECT_ROW(bar),
    BREVANE_OBJECT_ROW(borderBox),
    BREVANE_OBJECT_ROW(box),
    BREVANE_OBJECT_ROW(d),
    BREVANE_OBJECT_ROW(eqArr),
    BREVANE_OBJECT_ROW(f),
    BREVANE_OBJECT_ROW(func),
    BREVANE_OBJECT_ROW(groupChr),
    BREVANE_OBJECT_ROW(limLow),
    BREVANE_OBJECT_ROW(limUpp),
    Row<CTMHandler>(kM, "m", &kObject_m),
    BREVANE_OBJECT_ROW(nary),
    BREVANE_OBJECT_ROW(phant),
    BREVANE_OBJECT_ROW(rad),
    BREVANE_OBJECT_ROW(sPre),
    BREVANE_OBJECT_ROW(sSub),
    BREVANE_OBJECT_ROW(sSubSup),
    BREVANE_OBJECT_ROW(sSup),
};

#undef BREVANE_ARG_ROW
#undef BREVANE_OBJECT_ROW

}  // namespace

// The span refers to a static array and stays valid for the whole program. The row for m uses
// CTMHandler instead of MathFuncHandler, as a matrix may need its columns worked out.
std::span<const ElementRow> MathRows() { return kMathRows; }

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
