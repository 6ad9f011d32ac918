/*
 * Turns the math nodes of a document into Office Math messages. OMathResolve and OMathArgResolve
 * hand their own node to EGOMathElementsResolve, which adds elements for the objects, run pieces
 * and tracked changes in it; MathFuncResolve converts an object's arguments through
 * OMathArgResolve, so the classes recurse as deep as the equation is nested. Objects are filled
 * through protobuf reflection, with descriptors looked up by the names in kMathObjectKinds, and
 * only the matrix has code of its own. In MathFuncResolve, ConvertInner must run before
 * ResolveChild, because it lays out the slots that ResolveChild fills.
 */
#include "collab/ooxml/io/wordprocessing/exporter/resolve/math_resolve.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/math_objects.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using google::protobuf::FieldDescriptor;

using Layout = core::doc::MathLayout;
using MathObjectRow = core::doc::MathObjectKind;

// The descriptors of one row, resolved once.
struct MathObjectFields {
  const MathObjectRow* row = nullptr;
  const FieldDescriptor* element = nullptr;     // In EGOMathElements.
  const FieldDescriptor* properties = nullptr;  // In CTOMathPr.
  const FieldDescriptor* own_properties = nullptr;
  std::vector<const FieldDescriptor*> arguments;  // kFixed: one each; otherwise `e`.
};

const MathObjectFields* FieldsOf(model::STOMathType type) {
  // The table is built on the first call and never freed, so the pointers handed out stay valid
  // until the process ends. A function's static is initialised once, even when several threads
  // arrive together.
  static const auto* table = [] {
    auto* fields = new std::vector<MathObjectFields>();
    const auto* element = model::EGOMathElements::descriptor();
    const auto* math = model::CTOMathPr::descriptor();
    for (const MathObjectRow& row : core::doc::kMathObjectKinds) {
      MathObjectFields entry{.row = &row,
                             .element = element->FindFieldByName(std::string(row.field))};
      // The properties bear the object's field name with "_pr" behind it, both in CTOMathPr and in
      // the object itself: "m" gives "m_pr". The names in kMathObjectKinds must match the schema,
      // as FindFieldByName gives null for a name it does not know.
      const std::string properties = std::string(row.field) + "_pr";
      entry.properties = math->FindFieldByName(properties);
      const auto* object = entry.element->message_type();
      entry.own_properties = object->FindFieldByName(properties);
      if (row.layout == Layout::kFixed) {
        for (const std::string_view name : row.arguments) {
          // An empty name holds no argument and is skipped, so `arguments` keeps one descriptor
          // for each named argument, in the order of the row.
          if (!name.empty()) entry.arguments.push_back(object->FindFieldByName(std::string(name)));
        }
      } else if (row.layout == Layout::kRepeated) {
        entry.arguments.push_back(object->FindFieldByName("e"));
      }
      // A matrix arrives here with no arguments, since its cells lie in matrix rows that
      // MathFuncResolve::ConvertInner adds itself.
      fields->push_back(entry);
    }
    return fields;
  }();
  for (const MathObjectFields& fields : *table) {
    if (fields.row->type == type) return &fields;
  }
  return nullptr;
}

// The fields of the math objects in an element of an equation and in an item of a tracked change,
// which bear the same names.
const std::vector<std::pair<const FieldDescriptor*, const FieldDescriptor*>>& ChangeItemFields() {
  static const auto* pairs = [] {
    auto* fields = new std::vector<std::pair<const FieldDescriptor*, const FieldDescriptor*>>();
    const auto* element = model::EGOMathElements::descriptor();
    const auto* item = model::EGRunTrackChangeContent::descriptor();
    for (const MathObjectRow& row : core::doc::kMathObjectKinds) {
      const std::string name(row.field);
      fields->emplace_back(element->FindFieldByName(name), item->FindFieldByName(name));
    }
    return fields;
  }();
  return *pairs;
}

// Moves the math object of `element` into `item`.
void MoveObject(model::EGOMathElements& element, model::EGRunTrackChangeContent& item) {
  const auto* from = element.GetReflection();
  const auto* to = item.GetReflection();
  for (const auto& [source, target] : ChangeItemFields()) {
    if (!from->HasField(element, source)) continue;
    google::protobuf::Message* object = to->MutableMessage(&item, target);
    // Swapping hands the content over without a deep copy on the same arena or heap. It needs both
    // messages to be of one type, so the paired fields must share theirs.
    object->GetReflection()->Swap(object, from->MutableMessage(&element, source));
  }
}

// The tracked change `child` inside an equation, in the element that its type selects; nothing
// for a change that is not run-level.
std::optional<model::EGRunLevelElts> MathChange(const NodePtr& child,
                                                const ResolveContextPtr& context, PartContext& part,
                                                RelationshipSet& relationships) {
  const auto& block = static_cast<const RevisionBlockNode&>(*child);
  if (!block.properties()) return std::nullopt;
  model::EGRunLevelElts changes;
  // RunChangeOf already makes the chosen element present in `changes`, but `changes` is local, so
  // a failed conversion below leaves nothing behind in the equation.
  model::CTRunTrackChange* slot = RunChangeOf(changes, block.properties()->type());
  if (!slot) return std::nullopt;
  auto change = ConvertNode<RevisionBlockResolve>(child, context, part, relationships,
                                                  RevisionBlockResolve::Content::kMath);
  if (!change) return std::nullopt;
  *slot = std::move(*change);
  return changes;
}

// Gives the count of the first column group, or `total`, which puts all arguments in a single row,
// when that count is missing or not above zero. The result is 0 only if `total` is 0.
int32_t MatrixColumns(const model::CTOMathPr& properties, size_t total) {
  const auto& groups = properties.m_pr().mcs().mc();
  if (groups.empty() || !groups[0].mc_pr().count().has_val()) return static_cast<int32_t>(total);
  const int32_t count = groups[0].mc_pr().count().val().value();
  return count > 0 ? count : static_cast<int32_t>(total);
}

OMathElements ConvertElements(const NodePtr& node, const ResolveContextPtr& context,
                              PartContext& part, RelationshipSet& relationships) {
  auto elements = ConvertNode<EGOMathElementsResolve>(node, context, part, relationships);
  return elements ? std::move(*elements) : OMathElements();
}

// A math run keeps a list of each kind of what it holds (text, breaks, tabs, references, field
// characters), which the package writes one after the other, so that a run holding two kinds would
// change their order: a break typed behind text would come before it. Such a run is cut into runs
// of one kind each, every mark and tab apart from the text around it, with the same properties.
Nodes MathRunPieces(const NodePtr& child) {
  const auto& run = static_cast<const RunNode&>(*child);
  const std::u16string text = run.document().SubText(run.start(), run.end() - run.start());
  const auto apart = [](char16_t unit) {
    return unit == u'\t' || core::PlaceHolder::IsPlaceHolder(unit);
  };
  // A run of a single unit, or one without marks and tabs, needs no cutting and goes on as the
  // node it was.
  if (text.size() < 2 || std::ranges::none_of(text, apart)) return {child};
  Nodes pieces;
  const auto piece = [&](size_t from, size_t to) {
    pieces.push_back(
        std::make_shared<RunNode>(run.source(), run.start() + static_cast<int64_t>(from),
                                  run.start() + static_cast<int64_t>(to), run.property_key()));
  };
  size_t from = 0;
  // One UTF-16 unit takes one document position, so offsets in `text` are added to the run's
  // start. For a run at 10 holding "ab", a tab and "c", the pieces are 10 to 12, 12 to 13 and 13
  // to 14. The checks on `from` keep empty pieces out when marks adjoin or stand at an edge.
  for (size_t i = 0; i < text.size(); ++i) {
    if (!apart(text[i])) continue;
    if (i > from) piece(from, i);
    piece(i, i + 1);
    from = i + 1;
  }
  if (from < text.size()) piece(from, text.size());
  return pieces;
}

// Each marker in an element of its own at the end of `list`.
RangeMarkupProducer ElementsMarkupProducer(OMathElements& list) {
  // The producer refers to `list` and must not outlive it. Each call appends, so a marker's place
  // depends on when the producer is called.
  return [&list] {
    return list.Add()
        ->add_eg_content_run_content_base()
        ->add_eg_run_level_elts()
        ->add_eg_range_markup_elements();
  };
}

}  // namespace

// The children passed in are not used: EGOMathElementsResolve is run over this same node and goes
// through its children itself.
void OMathResolve::ResolveChildren(PartContext& part, const Nodes&, RelationshipSet& relationships,
                                   model::CTOMath& out) {
  *out.mutable_eg_o_math_elements() =
      ConvertElements(node(), resolve_context(), part, relationships);
}

RangeMarkupProducer OMathResolve::AddRangeMarkup(model::CTOMath& out) {
  return ElementsMarkupProducer(*out.mutable_eg_o_math_elements());
}

// A bookmark or comment range may begin or end between the runs and objects of an equation.
RangeMarkupProducer EGOMathElementsResolve::AddRangeMarkup(OMathElements& out) {
  return ElementsMarkupProducer(out);
}

// An equation emptied of its runs and objects still holds the place between its marks, where a
// bookmark or a comment's range may begin or end, which no child's edge would visit. An argument
// begins at that place itself.
void EGOMathElementsResolve::ResolveChildren(PartContext& part, const Nodes& children,
                                             RelationshipSet& relationships, OMathElements& out) {
  if (children.empty() && node()->GetType() == OOXMLNodeType::kMathFunc) {
    InsertMarkers(part, node()->start() + 1, out);
  }
  DocNodeResolve::ResolveChildren(part, children, relationships, out);
}

void EGOMathElementsResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                          RelationshipSet& relationships, OMathElements& out) {
  // The same node type stands for an equation when a paragraph holds it and for a math object when
  // it lies inside an equation or argument. The parent's resolver decides which, here the object.
  if (child->GetType() == OOXMLNodeType::kMathFunc) {
    if (auto element = ConvertChild<MathFuncResolve>(child, part, relationships)) {
      *out.Add() = std::move(*element);
    }
  } else if (child->GetType() == OOXMLNodeType::kRun) {
    for (const NodePtr& piece : MathRunPieces(child)) {
      if (auto run = ConvertChild<MathRunResolve>(piece, part, relationships)) {
        *out.Add()->mutable_r_m() = std::move(*run);
      }
    }
  } else if (child->GetType() == OOXMLNodeType::kRevisionBlock) {
    if (auto changes = MathChange(child, resolve_context(), part, relationships)) {
      *out.Add()->add_eg_content_run_content_base()->add_eg_run_level_elts() = std::move(*changes);
    }
  }
}

// A deleted math run keeps its text as math text: math has no deleted text of its own.
void AddMathChangeItem(const NodePtr& child, const ResolveContextPtr& context, PartContext& part,
                       RelationshipSet& relationships,
                       google::protobuf::RepeatedPtrField<model::EGRunTrackChangeContent>& items) {
  switch (child->GetType()) {
    case OOXMLNodeType::kRun:
      for (const NodePtr& piece : MathRunPieces(child)) {
        if (auto run = ConvertNode<MathRunResolve>(piece, context, part, relationships)) {
          *items.Add()->mutable_r_m() = std::move(*run);
        }
      }
      break;
    case OOXMLNodeType::kMathFunc:
      if (auto object = ConvertNode<MathFuncResolve>(child, context, part, relationships)) {
        // The items of a tracked change hold math objects in fields of their own, so the object is
        // moved over from the element that MathFuncResolve filled. An object that fails to convert
        // adds no item.
        MoveObject(*object, *items.Add());
      }
      break;
    case OOXMLNodeType::kRevisionBlock:
      if (auto changes = MathChange(child, context, part, relationships)) {
        *items.Add()->add_eg_run_level_elts() = std::move(*changes);
      }
      break;
    default:
      break;
  }
}

void OMathArgResolve::ConvertInner(PartContext&, RelationshipSet&, model::CTOMathArg& out) {
  // An argument's record is keyed by its end, unlike that of an object, which is looked up just
  // behind its start. An argument without a record is written without properties.
  const model::CTOMathPr* properties = document().mathes().Find(node()->end());
  if (!properties) return;
  if (properties->has_arg_pr()) *out.mutable_arg_pr() = properties->arg_pr();
  if (properties->has_ctrl_pr()) *out.mutable_ctrl_pr() = properties->ctrl_pr();
}

void OMathArgResolve::ResolveChildren(PartContext& part, const Nodes&,
                                      RelationshipSet& relationships, model::CTOMathArg& out) {
  *out.mutable_eg_o_math_elements() =
      ConvertElements(node(), resolve_context(), part, relationships);
}

void MathFuncResolve::ConvertInner(PartContext&, RelationshipSet&, model::EGOMathElements& out) {
  if (node()->GetType() != OOXMLNodeType::kMathFunc) {
    kLogger.E("MathFuncResolve type is not kMathFunc");
  }
  // Without a record the default instance stands in, and the default value of its type then
  // decides which object, if any, is made.
  const model::CTOMathPr* stored = document().mathes().Find(node()->start() + 1);
  const model::CTOMathPr& properties = stored ? *stored : model::CTOMathPr::default_instance();
  const Nodes children = node()->GetChildren();
  const MathObjectFields* fields = FieldsOf(properties.type());
  if (!fields) {
    kLogger.E("invalidate STOMathType:{}", static_cast<int32_t>(properties.type()));
  } else {
    const auto* reflection = out.GetReflection();
    google::protobuf::Message& object = *reflection->MutableMessage(&out, fields->element);
    const auto* object_reflection = object.GetReflection();
    google::protobuf::Message& own =
        *object_reflection->MutableMessage(&object, fields->own_properties);
    // GetMessage gives an empty default when the properties were not set, so the object carries a
    // properties element in either case.
    own.CopyFrom(properties.GetReflection()->GetMessage(properties, fields->properties));
    switch (fields->row->layout) {
      case Layout::kFixed:
        // A slot is made for every argument of the layout, whatever the number of children. An
        // object of two arguments with one child therefore keeps its second argument as an empty
        // element.
        for (const FieldDescriptor* argument : fields->arguments) {
          slots_.push_back(static_cast<model::CTOMathArg*>(
              object_reflection->MutableMessage(&object, argument)));
        }
        break;
      case Layout::kRepeated:
        for (size_t i = 0; i < children.size(); ++i) {
          // RepeatedPtrField allocates each message separately, so the pointers in slots_ stay
          // valid while more are added. They point into `out`, which must stay in place until the
          // last argument is resolved.
          slots_.push_back(static_cast<model::CTOMathArg*>(
              object_reflection->AddMessage(&object, fields->arguments[0])));
        }
        break;
      case Layout::kMatrix: {
        model::CTM& matrix = *out.mutable_m();
        const int32_t columns = MatrixColumns(properties, children.size());
        // The test for a positive count keeps the division from dividing by zero when the matrix
        // has no arguments. An uneven total is logged and still written: 5 arguments in 3 columns
        // give a row of 3 and a row of 2.
        if (columns > 0 && children.size() % static_cast<size_t>(columns) != 0) {
          kLogger.E("invalidate math: [m], colum:{} row:{}, total size:{}", columns,
                    children.size() / static_cast<size_t>(columns), children.size());
        }
        for (size_t i = 0; i < children.size(); ++i) {
          // A new row opens whenever the index reaches a multiple of the column count: with 4
          // cells in 2 columns, at 0 and at 2.
          if (i % static_cast<size_t>(columns) == 0) matrix.add_mr();
          slots_.push_back(matrix.mutable_mr(matrix.mr_size() - 1)->add_e());
        }
        break;
      }
    }
  }
  // The checks from here on only log. For an unknown type there are no slots at all, so
  // ResolveChild drops every argument.
  if (children.size() != slots_.size()) kLogger.E("GetChildren size is wrong");
  for (const NodePtr& child : children) {
    if (child->GetType() != OOXMLNodeType::kMathArg) {
      kLogger.E("type of children is wrong");
      break;
    }
  }
}

void MathFuncResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                   RelationshipSet& relationships, model::EGOMathElements&) {
  if (child->GetType() != OOXMLNodeType::kMathArg) return;
  auto argument = ConvertChild<OMathArgResolve>(child, part, relationships);
  if (argument && next_slot_ < slots_.size()) *slots_[next_slot_] = std::move(*argument);
  // The slot counts as used even when its argument gave nothing, so the arguments behind it keep
  // their places: if the first of two fails, the second still lands in the second slot. Arguments
  // beyond the last slot are dropped by the check above.
  ++next_slot_;
}

void MathRunResolve::ConvertInner(PartContext& part, RelationshipSet& relationships,
                                  model::CTRShdM& out) {
  const auto& run = static_cast<const RunNode&>(*node());
  const model::CTRPrWml* stored = document().runs().Find(run.property_key());
  // The record serves twice: the whole of it becomes the word properties of the run, and its
  // m_r_pr part the math properties. Without a record, an empty math properties element is still
  // written.
  if (stored) {
    *out.mutable_eg_r_pr()->mutable_r_pr() = *stored;
    *out.mutable_r_pr() = stored->m_r_pr();
  } else {
    out.mutable_r_pr();
  }
  // A run of type 0 carries no field character. For other types the run's own node, not a child of
  // it, is converted by FieldResolve.
  if (run.GetRunType() == 0) return;
  if (auto field = ConvertChild<FieldResolve>(node(), part, relationships)) {
    *out.add_fld_char() = std::move(*field);
  }
}

void MathRunResolve::ResolveChild(PartContext& part, const NodePtr& child,
                                  RelationshipSet& relationships, model::CTRShdM& out) {
  ResolveRunChild(child, resolve_context(), part, relationships, out, false);
}

}  // namespace brevane::docs::ooxml::exporter::doc
