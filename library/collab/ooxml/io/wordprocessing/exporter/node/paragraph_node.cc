#include "bedrock/intrinsic/check.h"
#include "bedrock/lexconv/number.h"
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

// The numbering id in `pr`, or the one of its paragraph style.
std::optional<std::string> NumIdOf(const core::doc::Document& document, const model::CTPPr& pr) {
  if (pr.has_num_pr() && pr.num_pr().has_num_id()) return pr.num_pr().num_id().val().value();
  if (!pr.has_p_style()) return std::nullopt;
  const model::CTStyleWml* style = document.GetStyleByID(pr.p_style().val().value());
  if (style && style->has_p_pr() && style->p_pr().has_num_pr() &&
      style->p_pr().num_pr().has_num_id()) {
    return style->p_pr().num_pr().num_id().val().value();
  }
  return std::nullopt;
}

}  // namespace

Nodes InlineContent(const NodeSourcePtr& source, int64_t first, int64_t last) {
  Nodes children;
  if (last <= first) return children;
  const core::doc::Document& document = source->document();
  const std::u16string text = document.SubText(first, last - first);
  const RunRevisionIndex* revisions =
      source->run_revisions().empty() ? nullptr : &source->run_revisions();
  int64_t i = first;
  while (i < last) {
    if (revisions) {
      if (const RunRevision* revision = revisions->Outermost(i, {})) {
        const int64_t block_end = std::min(revision->end, last);
        children.push_back(std::make_shared<RevisionBlockNode>(
            source, i, block_end, revision->properties, std::vector<int32_t>{revision->order}));
        i = block_end;
        continue;
      }
    }
    NodePtr child;
    switch (text[static_cast<size_t>(i - first)]) {
      case PlaceHolder::kSdtStart:
        child = ResolveSdtNode(source, i);
        break;
      case PlaceHolder::kSdtEnd:
        ++i;
        continue;
      case PlaceHolder::kMathStart:
        child = ResolveMath(source, i);
        break;
      case PlaceHolder::kFieldBegin: {
        const core::Int64Range field = document.FindFieldRange(i);
        if (field.IsValid() && !FieldNode(source, field.start, field.end).IsValid()) {
          // A field that cannot be written is left out whole.
          i = std::max(field.end, i + 1);
          continue;
        }
        break;
      }
      case PlaceHolder::kRunContentProperty:
        child = std::make_shared<RunNode>(source, i, i + 1);
        break;
      default:
        break;
    }
    // A run that a change starts inside is cut there.
    if (!child) child = RunSpan(source, i, revisions ? revisions->NextStart(i, last) : last);
    if (!child || child->end() <= i) {
      ++i;  // No run holds the position: step over it.
      continue;
    }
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
  const model::CTPPr* pr = document().paragraphs().Find(end());
  if (!pr) return std::nullopt;
  return NumIdOf(document(), *pr);
}

std::optional<std::string> ParagraphNode::GetParagraphAbstractNumId() const {
  const std::optional<std::string> num_id = GetParagraphNumId();
  if (!num_id) return std::nullopt;
  for (const auto& [key, num] : document().numberings().num()) {
    if (num.num_id().value() == *num_id && num.has_abstract_num_id()) {
      return num.abstract_num_id().val().value();
    }
  }
  return std::nullopt;
}

std::shared_ptr<model::CTAbstractNum> ParagraphNode::GetParagraphAbstractNum() const {
  const std::optional<std::string> id = GetParagraphAbstractNumId();
  if (!id) return nullptr;
  const auto& lists = document().numberings().abstract_num();
  const auto found = lists.find(*id);
  return found == lists.end() ? nullptr : std::make_shared<model::CTAbstractNum>(found->second);
}

std::optional<int64_t> ParagraphNode::GetParagraphLvlId() const {
  const model::CTPPr* pr = document().paragraphs().Find(end());
  if (!pr) return std::nullopt;
  if (pr->has_num_pr() && pr->num_pr().has_ilvl()) return pr->num_pr().ilvl().val().value();
  if (!pr->has_p_style()) return std::nullopt;
  const std::string& style_id = pr->p_style().val().value();
  const model::CTStyleWml* style = document().GetStyleByID(style_id);
  if (!style || !style->has_p_pr() || !style->p_pr().has_num_pr() ||
      !style->p_pr().num_pr().has_num_id()) {
    return std::nullopt;
  }
  const model::CTAbstractNum* list =
      document().GetAbstractNumByNumId(style->p_pr().num_pr().num_id().val().value());
  if (!list) return std::nullopt;
  for (const auto& [key, level] : list->lvl()) {
    if (level.has_p_style() && level.p_style().val().value() == style_id) {
      const ErrorOr<int64_t> number = lexconv::FromBasicString<int64_t>(key);
      if (!number.ok() || !number.val) return std::nullopt;
      return *number.val;
    }
  }
  return std::nullopt;
}

std::shared_ptr<model::CTLvlWml> ParagraphNode::GetLvlByLvlId(int64_t level) const {
  if (!HasNumbering()) return nullptr;
  const std::shared_ptr<model::CTAbstractNum> list = GetParagraphAbstractNum();
  if (!list) return nullptr;
  const auto found = list->lvl().find(std::to_string(level));
  return found == list->lvl().end() ? nullptr : std::make_shared<model::CTLvlWml>(found->second);
}

bool ParagraphNode::HasNumbering() const {
  const std::shared_ptr<model::CTPPr> pr = GetProperty();
  return pr && pr->has_num_pr() && pr->num_pr().has_num_id() && pr->num_pr().has_ilvl();
}

std::optional<model::STNumberFormat> ParagraphNode::LevelFormat() const {
  if (!HasNumbering()) return std::nullopt;
  const std::optional<int64_t> level_id = GetParagraphLvlId();
  const std::shared_ptr<model::CTLvlWml> level = level_id ? GetLvlByLvlId(*level_id) : nullptr;
  if (!level || !level->has_num_fmt()) return std::nullopt;
  return level->num_fmt().val();
}

bool ParagraphNode::IsTask() const { return LevelFormat() == model::STNumberFormat_task; }

bool ParagraphNode::IsTaskDone() const {
  if (!IsTask()) return false;
  const std::shared_ptr<model::CTPPr> pr = GetProperty();
  return pr && pr->has_task_pr() && pr->task_pr().task_state() == model::STTaskState_done;
}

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
