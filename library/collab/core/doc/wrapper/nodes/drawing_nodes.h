// The drawings and Office Math objects that stand in a paragraph's text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/doc/wrapper/nodes/story_nodes.h"

namespace brevane::docs::core {

enum class DrawingKind : uint8_t {
  kNone = 0,
  kPicture = 1,
  kShape = 2,
  kGroupShape = 3,
  kChart = 4,
  kDiagram = 5,
  kTextBox = 6,
};

// The graphic data of the anchored form when it has one, else of the inline form.
bool IsInlinePicture(const model::CTDrawingWml& drawing);
bool IsAnchorPicture(const model::CTDrawingWml& drawing);
// The id of the text-box story that the drawing's shape holds; empty for none.
std::string GetTextBoxId(const model::CTDrawingWml& drawing);
DrawingKind GetDrawingType(const model::CTDrawingWml& drawing);

// One drawing character; its parent is the run that holds it.
class DrawingNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kDrawing; }
  NodeRef GetNextSibling() const override { return NoSibling(); }
  NodeRef GetPrevSibling() const override { return NoSibling(); }
  NodeRef GetParent() const override;
  std::u16string GetText() const override { return {}; }

  std::shared_ptr<model::CTDrawingWml> GetProperty() const;
  bool IsPicture() const;
  bool IsAnchorPicture() const;
  bool IsInlinePicture() const;
  std::shared_ptr<model::CTPictureDmlPct> GetPictureProperty() const;
  std::optional<std::string> PictureResourceId() const;
  // The pictures with a resource id in the story of this drawing, in text order.
  std::shared_ptr<std::vector<std::shared_ptr<DrawingNode>>> GetPictureDrawings() const;
  // This picture's index among them, kept once found; -1 for none.
  int64_t GetPictureDrawingIndex() const;
  bool IsSignbar() const;
  bool IsSign() const;
  bool IsLatex() const;
  bool IsTextBox() const;
  std::shared_ptr<TextBoxNode> GetTextBoxStoryNode() const;
  std::shared_ptr<TextBoxNode> GetTextBoxStoryNode(const std::string& id) const;
  bool IsChart() const;
  std::shared_ptr<model::CTChartGroup> GetChartProperty() const;
  int32_t GetRotation() const;

 private:
  const model::CTDrawingWml* Stored() const;

  mutable int64_t picture_index_ = -1;
};

// One math object, from its start mark through its end mark.
class MathNode final : public DocNode {
 public:
  using DocNode::DocNode;
  DocNodeType GetType() const override { return DocNodeType::kMath; }
  // The runs inside.
  NodeList GetChildren() const override;
  // The enclosing math object, or the paragraph.
  NodeRef GetParent() const override;
  std::u16string GetText() const override { return {}; }

  NodeRef GetFirstRunNode() const;
};

}  // namespace brevane::docs::core
