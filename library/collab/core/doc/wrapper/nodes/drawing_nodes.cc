/*
 * Answers what a drawing character holds and how a math object fits into its paragraph. A
 * drawing's properties are read from the document on each query, and its graphic data may sit on
 * an anchored or an inline side, so most queries first settle which side to read. From there a
 * drawing leads to its picture, its chart or, through a content id, the text-box story elsewhere
 * in the document. Math nodes find their parent and runs purely from positions.
 */
#include "collab/core/doc/wrapper/nodes/drawing_nodes.h"

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/wrapper/nodes/paragraph_node.h"
#include "collab/core/doc/wrapper/nodes/run_nodes.h"

namespace brevane::docs::core {
namespace {

using GraphicData = model::CTGraphicalObjectData;

// Protobuf returns an empty default message for an unset field, so a size of 0 covers both a field
// that was never set and one that was set but left empty.
bool Present(const google::protobuf::Message& message) { return message.ByteSizeLong() != 0; }

bool HoldsPicture(const GraphicData& data) {
  return Present(data.pic()) && data.pic().has_blip_fill();
}

// Null means the anchored side has no graphic. The pointer reaches into drawing and must not
// outlive it.
const GraphicData* AnchoredData(const model::CTDrawingWml& drawing) {
  if (!Present(drawing.anchor()) || !Present(drawing.anchor().graphic())) return nullptr;
  return &drawing.anchor().graphic().graphic_data();
}

const GraphicData* InlineData(const model::CTDrawingWml& drawing) {
  if (!Present(drawing.inline_keyword()) || !Present(drawing.inline_keyword().graphic())) {
    return nullptr;
  }
  return &drawing.inline_keyword().graphic().graphic_data();
}

// Anchored first; the inline side only when the anchored side has no graphic data.
const GraphicData& ChosenData(const model::CTDrawingWml& drawing) {
  // Tests has_ and not the size, so graphic data that is set but empty on the anchored side still
  // wins. With neither side set, the result is an empty default message, on which the has_ checks
  // of the callers fail.
  if (drawing.anchor().has_graphic() && drawing.anchor().graphic().has_graphic_data()) {
    return drawing.anchor().graphic().graphic_data();
  }
  return drawing.inline_keyword().graphic().graphic_data();
}

// A content id is enough by itself; without one the tx_box flag decides.
bool WspIsTextBox(const model::CTWordprocessingShapeMsWps& wsp) {
  if (Present(wsp.txbx()) && wsp.txbx().has_content_id()) return true;
  return Present(wsp.c_nv_sp_pr()) && wsp.c_nv_sp_pr().tx_box().value();
}

// Unlike the wsp form, this one goes by the flag alone and ignores a content id.
bool WspSameIsTextBox(const model::CTWordprocessingShapeDmlWp& wsp) {
  return Present(wsp) && Present(wsp.c_nv_sp_pr()) && wsp.c_nv_sp_pr().has_tx_box() &&
         wsp.c_nv_sp_pr().tx_box().value();
}

}  // namespace

bool IsInlinePicture(const model::CTDrawingWml& drawing) {
  const GraphicData* data = InlineData(drawing);
  return data && HoldsPicture(*data);
}

bool IsAnchorPicture(const model::CTDrawingWml& drawing) {
  const GraphicData* data = AnchoredData(drawing);
  return data && HoldsPicture(*data);
}

std::string GetTextBoxId(const model::CTDrawingWml& drawing) {
  const GraphicData& data = ChosenData(drawing);
  if (!Present(data)) return {};
  // When wsp_same is present it decides alone: if its content id is empty the result is empty, and
  // wsp is not consulted.
  if (data.has_wsp_same()) return data.wsp_same().txbx().content_id().value();
  if (data.has_wsp()) return data.wsp().txbx().content_id().value();
  return {};
}

// The order of the tests settles overlaps. A text box is also a shape, so it must be tested first:
// a wsp with a content id gives kTextBox, while one with neither id nor flag falls through to
// kShape.
DrawingKind GetDrawingType(const model::CTDrawingWml& drawing) {
  const GraphicData& data = ChosenData(drawing);
  if (HoldsPicture(data)) return DrawingKind::kPicture;
  if (WspSameIsTextBox(data.wsp_same())) return DrawingKind::kTextBox;
  if (Present(data.wsp()) && WspIsTextBox(data.wsp())) return DrawingKind::kTextBox;
  if (data.has_chart() || data.has_chart_same()) return DrawingKind::kChart;
  if (data.has_wgp()) return DrawingKind::kGroupShape;
  if (data.has_wsp_same() || data.has_wsp()) return DrawingKind::kShape;
  if (data.has_dgm_ex()) return DrawingKind::kDiagram;
  return DrawingKind::kNone;
}

// ---- Drawing ----

const model::CTDrawingWml* DrawingNode::Stored() const {
  // Drawings are keyed by the position after their character, so the one at [7,8) is found under
  // 8. The pointer belongs to the document; the public getters hand out copies.
  return document_ ? document_->drawings().Find(range_.end) : nullptr;
}

NodeRef DrawingNode::GetParent() const { return ResolveParentRunNode(document_, range_); }

std::shared_ptr<model::CTDrawingWml> DrawingNode::GetProperty() const {
  const model::CTDrawingWml* drawing = Stored();
  return drawing ? std::make_shared<model::CTDrawingWml>(*drawing) : nullptr;
}

bool DrawingNode::IsAnchorPicture() const {
  const model::CTDrawingWml* drawing = Stored();
  return drawing && core::IsAnchorPicture(*drawing);
}

bool DrawingNode::IsInlinePicture() const {
  const model::CTDrawingWml* drawing = Stored();
  return drawing && core::IsInlinePicture(*drawing);
}

bool DrawingNode::IsPicture() const { return IsAnchorPicture() || IsInlinePicture(); }

// The inline side is asked first here, whereas ChosenData prefers the anchored side. Dereferencing
// the data is valid because the picture test just before it succeeds only for non-null data.
std::shared_ptr<model::CTPictureDmlPct> DrawingNode::GetPictureProperty() const {
  const model::CTDrawingWml* drawing = Stored();
  if (!drawing) return nullptr;
  if (core::IsInlinePicture(*drawing)) {
    return std::make_shared<model::CTPictureDmlPct>(InlineData(*drawing)->pic());
  }
  if (core::IsAnchorPicture(*drawing)) {
    return std::make_shared<model::CTPictureDmlPct>(AnchoredData(*drawing)->pic());
  }
  return nullptr;
}

// An embed that is set but empty gives an empty string, not nullopt, so callers that need a usable
// id check for both.
std::optional<std::string> DrawingNode::PictureResourceId() const {
  const std::shared_ptr<model::CTPictureDmlPct> picture = GetPictureProperty();
  if (!picture || !picture->has_blip_fill() || !picture->blip_fill().has_blip() ||
      !picture->blip_fill().blip().has_embed()) {
    return std::nullopt;
  }
  return picture->blip_fill().blip().embed().value();
}

std::shared_ptr<std::vector<std::shared_ptr<DrawingNode>>> DrawingNode::GetPictureDrawings() const {
  auto pictures = std::make_shared<std::vector<std::shared_ptr<DrawingNode>>>();
  if (!document_) return pictures;
  const auto story = document_->stories().Range(range_.start);
  // Entry positions are range ends, so the search beyond story.start begins with the story's first
  // character, and an entry at 8 becomes the node [7,8).
  for (auto entry = document_->drawings().FindUpper(story.start);
       entry && entry.position() < story.end; ++entry) {
    auto node = std::make_shared<DrawingNode>(document_,
                                              Int64Range{entry.position() - 1, entry.position()});
    if (!node->IsPicture()) continue;
    const std::optional<std::string> id = node->PictureResourceId();
    if (id && !id->empty()) pictures->push_back(std::move(node));
  }
  return pictures;
}

// The index counts only pictures with a non-empty resource id, so a picture without one answers -1
// and does not shift the others. Finding it scans the whole story, hence the cached value. As -1
// also means not yet found, a miss is searched again on the next call.
int64_t DrawingNode::GetPictureDrawingIndex() const {
  if (!IsPicture()) return -1;
  const std::optional<std::string> id = PictureResourceId();
  if (!id || id->empty()) return -1;
  if (picture_index_ >= 0) return picture_index_;
  const auto pictures = GetPictureDrawings();
  for (size_t i = 0; i < pictures->size(); ++i) {
    if ((*pictures)[i]->GetDataRange() == range_) return picture_index_ = static_cast<int64_t>(i);
  }
  return -1;
}

bool DrawingNode::IsLatex() const {
  const model::CTDrawingWml* drawing = Stored();
  // The addon source is read from the inline side only, so a drawing that is purely anchored
  // answers false here and in the two queries below.
  return drawing && drawing->has_inline_keyword() &&
         drawing->inline_keyword().addon_source() == model::STAddonSourceType_latex;
}

bool DrawingNode::IsSign() const {
  const model::CTDrawingWml* drawing = Stored();
  return drawing && drawing->has_inline_keyword() &&
         drawing->inline_keyword().addon_source() == model::STAddonSourceType_sign;
}

bool DrawingNode::IsSignbar() const {
  const model::CTDrawingWml* drawing = Stored();
  return drawing && drawing->has_inline_keyword() &&
         drawing->inline_keyword().addon_source() == model::STAddonSourceType_signbar;
}

// Does not rule out pictures first, as GetDrawingType does, so data holding both a picture and a
// flagged text box is true here but kPicture there.
bool DrawingNode::IsTextBox() const {
  const model::CTDrawingWml* drawing = Stored();
  if (!drawing || !Present(*drawing)) return false;
  const GraphicData& data = ChosenData(*drawing);
  if (!Present(data)) return false;
  if (WspSameIsTextBox(data.wsp_same())) return true;
  if (!Present(data.wsp())) return false;
  return WspIsTextBox(data.wsp());
}

std::shared_ptr<TextBoxNode> DrawingNode::GetTextBoxStoryNode() const {
  const model::CTDrawingWml* drawing = Stored();
  return drawing ? GetTextBoxStoryNode(GetTextBoxId(*drawing)) : nullptr;
}

std::shared_ptr<TextBoxNode> DrawingNode::GetTextBoxStoryNode(const std::string& id) const {
  if (id.empty() || !document_) return nullptr;
  const int64_t begin = document_->FindSubstoryBeginPos(model::STStoryType_textboxContent, id);
  const int64_t end = document_->FindSubstoryEndPos(model::STStoryType_textboxContent, id);
  // The node starts one position before begin, so begin must be at least 1 to keep the start from
  // going negative. For example, begin 13 and end 20 give [12,20).
  if (begin < 1 || end < begin) return nullptr;
  return std::make_shared<TextBoxNode>(document_, Int64Range{begin - 1, end});
}

bool DrawingNode::IsChart() const {
  const model::CTDrawingWml* drawing = Stored();
  if (!drawing) return false;
  const auto holds_chart = [](const GraphicData* data) {
    return data && (data->has_chart() || data->has_chart_same());
  };
  return holds_chart(InlineData(*drawing)) || holds_chart(AnchoredData(*drawing));
}

// Any chart drawing gets a non-null copy, but it is empty where the chosen side stores no
// chart_ex. Stored() can be dereferenced because IsChart has already ruled out null.
std::shared_ptr<model::CTChartGroup> DrawingNode::GetChartProperty() const {
  if (!IsChart()) return nullptr;
  const model::CTDrawingWml& drawing = *Stored();
  const GraphicData& data = drawing.has_inline_keyword()
                                ? drawing.inline_keyword().graphic().graphic_data()
                                : drawing.anchor().graphic().graphic_data();
  return std::make_shared<model::CTChartGroup>(data.chart_ex());
}

// Returns the stored value without converting it; 0 also stands for a drawing with no picture or
// no transform.
int32_t DrawingNode::GetRotation() const {
  const std::shared_ptr<model::CTPictureDmlPct> picture = GetPictureProperty();
  if (!picture || !picture->has_sp_pr() || !picture->sp_pr().has_xfrm()) return 0;
  return picture->sp_pr().xfrm().rot().value();
}

// ---- Math ----

NodeRef MathNode::GetParent() const {
  if (!document_) return nullptr;
  const Int64Range paragraph = document_->FindParagraphRange(range_.start);
  if (paragraph == kInvalidInt64Range) {
    kDocNodeLogger.E("MathNode::GetParent find range failed. {} -> [{},{})", range_.start, -1, -1);
    return nullptr;
  }
  // Looks just before this object's own start mark. For [5,9) it asks at 4: an object [3,12)
  // contains the range and is the parent, while a neighbour [2,5) is also found there but fails
  // Contains, which leaves the paragraph.
  const Int64Range outer = document_->FindMathRange(range_.start - 1);
  if (outer.IsValid() && outer.Contains(range_)) return MakeNode<MathNode>(document_, outer);
  return MakeNode<ParagraphNode>(document_, paragraph);
}

NodeList MathNode::GetChildren() const {
  NodeList nodes;
  if (!document_) return nodes;
  // Skips the start mark, and the loop stops short of the end mark. In [5,12) with runs ending at
  // 8 and 11, the children are [6,8) and [8,11).
  int64_t at = range_.start + 1;
  while (at < range_.end - 1) {
    if (document_->CharAt(at) == PlaceHolder::kMathStart) {
      kDocNodeLogger.E("MathNode cannot have child as math");
      // Drops the runs gathered so far as well, so callers get an empty list and never a partial
      // one.
      return {};
    }
    const auto run = document_->runs().FindUpper(at);
    if (!run) break;
    nodes.push_back(MakeNode<RunNode>(document_, {at, run.position()}));
    if (run.position() >= range_.end - 1) break;
    at = run.position();
  }
  return nodes;
}

// Null when GetChildren is empty, which includes the case where it met a nested start mark.
NodeRef MathNode::GetFirstRunNode() const {
  const NodeList children = GetChildren();
  if (children.empty()) return nullptr;
  if (children.front()->GetType() == DocNodeType::kMath) {
    return static_cast<const MathNode&>(*children.front()).GetFirstRunNode();
  }
  return children.front();
}

}  // namespace brevane::docs::core
