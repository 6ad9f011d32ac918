#include "collab/core/doc/wrapper/nodes/paragraph_node.h"

#include <algorithm>
#include <string_view>

#include "bedrock/intrinsic/check.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/markup.h"
#include "collab/ooxml/io/wordprocessing/exporter/node/node.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::PlaceHolder;

template <typename T>
bool Present(const T& message) {
  return &message != &T::default_instance();
}

bool IsParagraphRevision(model::STRevisionType type) {
  return type >= model::STRevisionType_paraDel && type <= model::STRevisionType_paraMoveTo;
}

model::CTTrackChange* MarkChange(model::EGParaRPrTrackChanges& changes,
                                 model::STRevisionType type) {
  switch (type) {
    case model::STRevisionType_paraDel:
      return changes.mutable_del();
    case model::STRevisionType_paraIns:
      return changes.mutable_ins();
    case model::STRevisionType_paraMoveFrom:
      return changes.mutable_move_from();
    case model::STRevisionType_paraMoveTo:
      return changes.mutable_move_to();
    default:
      CHECK_NOT_HERE();
  }
}

// The word node view's paragraph over the same range: the one place where a paragraph's numbering
// is looked up.
core::ParagraphNode NumberingView(const OOXMLNode& node) {
  return core::ParagraphNode(node.source()->shared_document(), node.range());
}

// The marks that a paragraph's walk writes as their structures, not as a run's text.
bool CutsRuns(char16_t unit) {
  switch (unit) {
    case PlaceHolder::kSdtStart:
    case PlaceHolder::kSdtEnd:
    case PlaceHolder::kMathStart:
    case PlaceHolder::kFieldBegin:
    case PlaceHolder::kFieldSeparate:
    case PlaceHolder::kFieldEnd:
      return true;
    default:
      return false;
  }
}

// A field's mark as a run of its own, with the properties of the run around it: the field's entry
// makes it the mark, whatever the runs about it hold. None where the field list has no entry there.
NodePtr FieldMarkRun(const NodeSourcePtr& source, int64_t at) {
  const core::doc::Document& document = source->document();
  if (document.fields().Find(at + 1) == nullptr) return nullptr;
  const core::Int64Range run = document.runs().Range(at);
  if (!run.IsValid() || run.end <= at) return nullptr;
  return std::make_shared<RunNode>(source, at, at + 1, run.end);
}

}  // namespace

NodePtr InlineChild(const NodeSourcePtr& source, std::u16string_view text, int64_t first,
                    int64_t& i, int64_t limit) {
  const core::doc::Document& document = source->document();
  const auto at = [&](int64_t p) { return text[static_cast<size_t>(p - first)]; };
  NodePtr child;
  switch (at(i)) {
    case PlaceHolder::kSdtStart:
      child = ResolveSdtNode(source, i);
      break;
    case PlaceHolder::kSdtEnd:
      ++i;
      return nullptr;
    case PlaceHolder::kMathStart:
      child = ResolveMath(source, i);
      break;
    case PlaceHolder::kFieldBegin: {
      const core::Int64Range field = document.FindFieldRange(i);
      if (field.IsValid() && !FieldNode(source, field.start, field.end).IsValid()) {
        // A field that cannot be written is left out whole.
        i = std::max(field.end, i + 1);
        return nullptr;
      }
      child = FieldMarkRun(source, i);
      break;
    }
    case PlaceHolder::kFieldSeparate:
    case PlaceHolder::kFieldEnd:
      child = FieldMarkRun(source, i);
      break;
    case PlaceHolder::kRunContentProperty:
      child = std::make_shared<RunNode>(source, i, i + 1);
      break;
    default:
      break;
  }
  // A run is cut where a change starts (at `limit`), and where it holds a structure's mark, which
  // is written as that structure.
  if (!child) {
    const core::Int64Range run = document.runs().Range(i);
    if (run.IsValid() && run.end > i) limit = std::min(limit, run.end);
    int64_t cut = i + 1;
    while (cut < limit && !CutsRuns(at(cut))) ++cut;
    child = RunSpan(source, i, cut);
  }
  if (!child || child->end() <= i) {
    ++i;  // No run holds the position: step over it.
    return nullptr;
  }
  return child;
}

Nodes InlineContent(const NodeSourcePtr& source, int64_t first, int64_t last, bool own_changes) {
  Nodes children;
  if (last <= first) return children;
  const std::u16string text = source->document().SubText(first, last - first);
  const RunRevisionIndex* revisions =
      source->run_revisions().empty() ? nullptr : &source->run_revisions();
  for (int64_t i = first; i < last;) {
    if (revisions) {
      std::vector<int32_t> enclosing;
      const RunRevision* revision =
          own_changes ? revisions->OutermostFrom(i, first, enclosing) : revisions->Outermost(i, {});
      if (revision) {
        if (!own_changes) enclosing.push_back(revision->order);
        const int64_t block_end = std::min(revision->end, last);
        children.push_back(std::make_shared<RevisionBlockNode>(
            source, i, block_end, revision->properties, std::move(enclosing)));
        i = block_end;
        continue;
      }
    }
    NodePtr child =
        InlineChild(source, text, first, i, revisions ? revisions->NextStart(i, last) : last);
    if (!child) continue;
    i = child->end();
    children.push_back(std::move(child));
  }
  return children;
}

Nodes ParagraphNode::GetChildren() const { return InlineContent(source(), start(), end() - 1); }

std::shared_ptr<model::CTPPr> ParagraphNode::GetProperty() const {
  auto properties = std::make_shared<model::CTPPr>();
  return GetProperty(*properties) ? properties : nullptr;
}

bool ParagraphNode::GetProperty(model::CTPPr& properties) const {
  const model::CTPPr* stored = document().paragraphs().Find(end());
  if (!stored) return false;
  properties.MergeFrom(*stored);  // Into empty properties, which need no clearing.
  if (const model::CTRPrWml* mark = document().runs().Find(end())) {
    *properties.mutable_r_pr() = source()->MarkProperties(properties.r_pr(), *mark);
  }
  if (document().revision_ranges().empty()) return true;
  const auto* points = document().revision_ranges().Find(end());
  if (!points) return true;
  for (const auto& point : points->points) {
    if (point.type != core::doc::propertylist::PointType::kEnd ||
        !IsParagraphRevision(point.value->type())) {
      continue;
    }
    // A mark may be both inserted and deleted, by two authors or at two times.
    model::EGParaRPrTrackChanges& changes =
        *properties.mutable_r_pr()->mutable_eg_para_r_pr_track_changes();
    RevisionPrToMarkupElements(*point.value, *MarkChange(changes, point.value->type()));
  }
  return true;
}

std::optional<std::string> ParagraphNode::GetParagraphNumId() const {
  return NumberingView(*this).GetParagraphNumId();
}

std::optional<std::string> ParagraphNode::GetParagraphAbstractNumId() const {
  return NumberingView(*this).GetParagraphAbstractNumId();
}

std::shared_ptr<model::CTAbstractNum> ParagraphNode::GetParagraphAbstractNum() const {
  return NumberingView(*this).GetParagraphAbstractNum();
}

std::optional<int64_t> ParagraphNode::GetParagraphLvlId() const {
  return NumberingView(*this).GetParagraphLvlId();
}

std::shared_ptr<model::CTLvlWml> ParagraphNode::GetLvlByLvlId(int64_t level) const {
  return NumberingView(*this).GetLvlByLvlId(level);
}

bool ParagraphNode::HasNumbering() const { return NumberingView(*this).HasNumbering(); }

std::optional<model::STNumberFormat> ParagraphNode::LevelFormat() const {
  const std::shared_ptr<model::CTLvlWml> level = NumberingView(*this).GetParagraphLvl();
  if (!level || !level->has_num_fmt()) return std::nullopt;
  return level->num_fmt().val();
}

bool ParagraphNode::IsTask() const { return NumberingView(*this).IsTask(); }

bool ParagraphNode::IsTaskDone() const { return NumberingView(*this).IsTaskDone(); }

bool ParagraphNode::IsOrderList() const {
  const auto format = LevelFormat();
  return format && *format != model::STNumberFormat_bullet;
}

bool ParagraphNode::IsBulletList() const { return LevelFormat() == model::STNumberFormat_bullet; }

std::string ParagraphNode::StyleName() const {
  const std::shared_ptr<model::CTPPr> pr = GetProperty();
  if (!pr) return "";
  const model::CTStyleWml* style = document().GetStyleByID(pr->p_style().val().value());
  return style && style->has_name() ? style->name().val().value() : "";
}

bool ParagraphNode::ParentIsTableCell() const {
  return document().FindTableRange(start()) != core::kInvalidInt64Range;
}

}  // namespace brevane::docs::ooxml::exporter::doc
