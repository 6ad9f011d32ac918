#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/slide/mutation/pb/shape_mutation_data.pb.h"
#include "collab/core/slide/shape/chart.h"
#include "collab/core/slide/shape/non_visual_props.h"
#include "collab/core/slide/text/text_body.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

using ShapeType = mutation::pb::ShapeType;

// A node of a page's shape tree. Shapes are data holders shared between their group, the page's
// index and readers: a member held by shared pointer may be shared with a copy of the shape, and
// a merge changes the object in place. Members made with the shape are never null; the transform
// and the styles start null. type() is fixed per class and tells the kind.
class BaseShape {
 public:
  virtual ~BaseShape() = default;

  ShapeType type() const { return type_; }
  // The drawing name of the shape's own non-visual record.
  virtual std::string name() const = 0;

  const std::string& id() const { return id_; }
  // The id of the group that holds the shape; empty for a page's root and for a shape no group has
  // taken in. Only a group writes it.
  const std::string& parent_id() const { return parent_id_; }
  void set_parent_id(std::string parent_id) { parent_id_ = std::move(parent_id); }

  const std::shared_ptr<model::CTTransform2D>& transform() const { return transform_; }
  // Holds a new copy of `transform`; the old object is released, not changed.
  void SetTransform(const model::CTTransform2D& transform);
  // Merges into the held transform in place, or holds a copy of `patch`, clear flags and all.
  void MergeTransform(const model::CTTransform2D& patch);
  void ClearTransform() { transform_.reset(); }

 protected:
  BaseShape(std::string id, ShapeType type) : id_(std::move(id)), type_(type) {}
  // The base part of `other`, as a shape of kind `type`.
  BaseShape(const BaseShape& other, ShapeType type)
      : id_(other.id_), parent_id_(other.parent_id_), transform_(other.transform_), type_(type) {}

 private:
  std::string id_;
  std::string parent_id_;
  std::shared_ptr<model::CTTransform2D> transform_;
  ShapeType type_;
};

// A shape kind with shape properties and a non-visual record of type NvProps.
template <typename NvProps>
class PropertiedShape : public BaseShape {
 public:
  std::string name() const override { return nv_props_->name; }

  const std::shared_ptr<model::CTShapeProperties>& sp_pr() const { return sp_pr_; }
  void set_sp_pr(std::shared_ptr<model::CTShapeProperties> sp_pr) { sp_pr_ = std::move(sp_pr); }
  const std::shared_ptr<NvProps>& nv_props() const { return nv_props_; }

 protected:
  PropertiedShape(std::string id, ShapeType type) : BaseShape(std::move(id), type) {}
  PropertiedShape(const PropertiedShape& other, ShapeType type)
      : BaseShape(other, type), sp_pr_(other.sp_pr_), nv_props_(other.nv_props_) {}

  std::shared_ptr<model::CTShapeProperties> sp_pr_ = std::make_shared<model::CTShapeProperties>();
  std::shared_ptr<NvProps> nv_props_ = std::make_shared<NvProps>();
};

// The style a shape kind may hold; null until set.
class StyledShape {
 public:
  const std::shared_ptr<model::CTShapeStyle>& style() const { return style_; }
  void set_style(std::shared_ptr<model::CTShapeStyle> style) { style_ = std::move(style); }

 protected:
  std::shared_ptr<model::CTShapeStyle> style_;
};

// p:sp: a shape with a text body.
class Shape : public PropertiedShape<ShapeNonVisualProps>, public TextBody, public StyledShape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_SHAPE;

  explicit Shape(std::string id) : Shape(std::move(id), kType) {}
  // Shares every member held by pointer; the text is copied and the text lists shared.
  Shape(const Shape& other) : Shape(other, kType) {}

  bool use_bg_fill() const { return use_bg_fill_; }
  void set_use_bg_fill(bool use_bg_fill) { use_bg_fill_ = use_bg_fill; }

 protected:
  Shape(std::string id, ShapeType type) : PropertiedShape(std::move(id), type) {}
  Shape(const Shape& other, ShapeType type)
      : PropertiedShape(other, type),
        TextBody(other),
        StyledShape(other),
        use_bg_fill_(other.use_bg_fill_) {}

 private:
  bool use_bg_fill_ = false;
};

// p:grpSp: a group of shapes. Its children are in z-order, the first drawn first (at the back).
// A group changes which children it has only through these operations, which set the parent id of
// a child taken in and never touch a page's index.
class GroupShape : public PropertiedShape<GroupShapeNonVisualProps> {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_GROUP_SHAPE;

  explicit GroupShape(std::string id) : GroupShape(std::move(id), kType) {}
  // Holds the same children in the same order, and shares every member held by pointer.
  GroupShape(const GroupShape& other) : GroupShape(other, kType) {}

  const std::shared_ptr<mutation::pb::CTGroupChildTransform>& ch_xfrm() const { return ch_xfrm_; }
  void set_ch_xfrm(std::shared_ptr<mutation::pb::CTGroupChildTransform> ch_xfrm) {
    ch_xfrm_ = std::move(ch_xfrm);
  }

  size_t size() const { return children_.size(); }
  // The children in z-order.
  const std::vector<std::shared_ptr<BaseShape>>& GetAllShapes() const { return children_; }
  // The direct child with this id, or null.
  std::shared_ptr<BaseShape> GetChildById(const std::string& id) const;
  // The position of a direct child; error 34 "out of range value for shape id" for any other id.
  ErrorOr<int> GetIndexById(const std::string& id) const;
  // Null at or past the end.
  std::shared_ptr<BaseShape> GetShapeByIndex(size_t position) const;

  // Take a shape in: at the end (in front of all), or before the child at `position`, a position
  // outside 0..size() appending. A child of the same id is replaced.
  void AddShape(std::shared_ptr<BaseShape> shape);
  void AddShape(std::shared_ptr<BaseShape> shape, int position);
  // Puts `shapes`, in order, before the child at `position`. Error 22 "index is nagetive or out of
  // range" for a position outside 0..size(), and then nothing changes.
  ErrorOr<void> Append(const std::vector<std::shared_ptr<BaseShape>>& shapes, int position);

  // Takes a direct child out; a missing id changes nothing. The child keeps its parent id and its
  // own children.
  void RemoveShapeById(const std::string& id);
  // The same, or else the same in the plain groups below (not inside a SmartArt).
  void RemoveDescendantById(const std::string& id);
  void RemoveChildShapeById(const std::string& id);

  // Moves the child at `from` to stand at `to`; both are taken modulo the count, so -1 is the last.
  void MoveShape(int from, int to);
  // One z-order step of the child `id`.
  void MoveShape(const std::string& id, mutation::pb::ReorderOpType op);
  // Moves the child at `from` (modulo the count) into `destination` before its child at `to`,
  // clamped into 0..count; within this group, as MoveShape(from, to).
  void MoveShapeTo(int from, GroupShape& destination, int to);

 protected:
  GroupShape(std::string id, ShapeType type) : PropertiedShape(std::move(id), type) {}
  GroupShape(const GroupShape& other, ShapeType type)
      : PropertiedShape(other, type),
        ch_xfrm_(other.ch_xfrm_),
        children_(other.children_),
        shapes_(other.shapes_) {}

 private:
  void Insert(std::shared_ptr<BaseShape> shape, size_t position);
  void EraseAt(size_t position);

  std::shared_ptr<mutation::pb::CTGroupChildTransform> ch_xfrm_ =
      std::make_shared<mutation::pb::CTGroupChildTransform>();
  std::vector<std::shared_ptr<BaseShape>> children_;
  std::unordered_map<std::string, std::shared_ptr<BaseShape>> shapes_;
};

// p:cxnSp.
class Connector : public PropertiedShape<ConnectorNonVisualProps>, public StyledShape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_CONNECTOR;

  explicit Connector(std::string id) : PropertiedShape(std::move(id), kType) {}

  // Merges into the held style in place, or holds a copy of `style`.
  void SetShapeStyle(const model::CTShapeStyle& style);
};

// p:pic.
class Picture : public PropertiedShape<PictureNonVisualProps>, public StyledShape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_PICTURE;

  explicit Picture(std::string id) : Picture(std::move(id), kType) {}
  // The picture part of `other`, which may be an ink, OLE object or 3D model; members shared.
  Picture(const Picture& other) : Picture(other, kType) {}

  const std::shared_ptr<model::CTBlipFillProperties>& blip_fill() const { return blip_fill_; }
  void set_blip_fill(std::shared_ptr<model::CTBlipFillProperties> blip_fill) {
    blip_fill_ = std::move(blip_fill);
  }

 protected:
  Picture(std::string id, ShapeType type) : PropertiedShape(std::move(id), type) {}
  Picture(const Picture& other, ShapeType type)
      : PropertiedShape(other, type), StyledShape(other), blip_fill_(other.blip_fill_) {}

 private:
  std::shared_ptr<model::CTBlipFillProperties> blip_fill_ =
      std::make_shared<model::CTBlipFillProperties>();
};

// A shape kind that adds to its base a set of messages made with it, never null.
#define BREVANE_SLIDE_SHAPE_MESSAGE(Type, name)                                \
 public:                                                                       \
  const std::shared_ptr<Type>& name() const { return name##_; }                \
  void set_##name(std::shared_ptr<Type> value) { name##_ = std::move(value); } \
                                                                               \
 private:                                                                      \
  std::shared_ptr<Type> name##_ = std::make_shared<Type>()

// A shape that falls back to its base kind reports the name of this record where it has one.
class FramedShape {
 public:
  const std::shared_ptr<GraphicalObjectFrameNonVisualProps>& frame_nv_props() const {
    return frame_nv_props_;
  }

 protected:
  std::shared_ptr<GraphicalObjectFrameNonVisualProps> frame_nv_props_ =
      std::make_shared<GraphicalObjectFrameNonVisualProps>();
};

// Ink, drawn with InkML; falls back to its picture.
class Ink : public Picture {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_INK;

  explicit Ink(std::string id) : Picture(std::move(id), kType) {}
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTInkInkML, ink_data);
};

// An Office Math equation; falls back to its shape.
class Equation : public Shape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_EQUATION;

  explicit Equation(std::string id) : Shape(std::move(id), kType) {}
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTOMathPara, math_data);
};

// An OLE object; falls back to its picture.
class OleObject : public Picture, public FramedShape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT;

  explicit OleObject(std::string id) : Picture(std::move(id), kType) {}
  std::string name() const override { return frame_nv_props_->name; }
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTOleObjectPml, object);
};

// A 3D model; falls back to its picture.
class Model3D : public Picture, public FramedShape {
 public:
  static constexpr ShapeType kType =
      mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL;

  explicit Model3D(std::string id) : Picture(std::move(id), kType) {}
  std::string name() const override { return frame_nv_props_->name; }
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTModel3D, model_data);
};

// A SmartArt diagram; a group of its drawn shapes, to which it falls back when edited.
class SmartArt : public GroupShape, public FramedShape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART;

  explicit SmartArt(std::string id) : GroupShape(std::move(id), kType) {}
  std::string name() const override { return frame_nv_props_->name; }
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTDataModel, data);
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTColorTransform, color_def);
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTDiagramDefinition, layout_def);
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTStyleDefinition, style_def);
  BREVANE_SLIDE_SHAPE_MESSAGE(model::CTDrawingMsDsp, drawing);
};

#undef BREVANE_SLIDE_SHAPE_MESSAGE

// p:graphicFrame of a kind the model does not know; only the base of Chart.
class GraphicObjectFrame : public BaseShape {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_UNKNOWN;

  explicit GraphicObjectFrame(std::string id) : GraphicObjectFrame(std::move(id), kType) {}

  std::string name() const override { return nv_props_->name; }
  const std::shared_ptr<GraphicalObjectFrameNonVisualProps>& nv_props() const { return nv_props_; }

 protected:
  GraphicObjectFrame(std::string id, ShapeType type) : BaseShape(std::move(id), type) {}

 private:
  std::shared_ptr<GraphicalObjectFrameNonVisualProps> nv_props_ =
      std::make_shared<GraphicalObjectFrameNonVisualProps>();
};

// A chart; its content is a chart space.
class Chart : public GraphicObjectFrame {
 public:
  static constexpr ShapeType kType = mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART;

  explicit Chart(std::string id) : GraphicObjectFrame(std::move(id), kType) {}

  const std::shared_ptr<ChartSpace>& chart_space() const { return chart_space_; }

  // These forward to the plot area.
  void AddSubChart(int index, mutation::pb::SubChartType type) {
    plot_area()->AddSubChart(index, type);
  }
  void RemoveSubChart(int index) { plot_area()->RemoveSubChart(index); }
  void MoveSubChart(int from, int to) { plot_area()->MoveSubChart(from, to); }

 private:
  std::shared_ptr<PlotArea> plot_area() const { return chart_space_->chart->plot_area; }

  std::shared_ptr<ChartSpace> chart_space_ = std::make_shared<ChartSpace>();
};

// A new, empty shape with this id, owned by the caller: a Shape, GroupShape, Connector or Picture
// for those four kinds; null for any other kind, which only an import or a page operation makes.
std::unique_ptr<BaseShape> CreateShape(std::string id, ShapeType kind);

}  // namespace brevane::docs::core::slide
