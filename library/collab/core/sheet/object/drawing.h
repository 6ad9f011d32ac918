#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// A floating object of a sheet: one DrawingML drawing message whose anchor pins it to cells or to a
// place on the sheet. Only the first anchor counts for the queries; row and column edits move every
// anchor. The drawing keeps its own copy of the message.
class Drawing {
 public:
  Drawing(std::string sheet_id, std::string drawing_id, std::string object_id, int32_t z_index,
          model::STDrawingType drawing_type, const model::CTDrawingDmlXdr& drawing);
  Drawing(std::string sheet_id, std::string drawing_id, std::string object_id,
          model::STDrawingType drawing_type, const model::CTDrawingDmlXdr& drawing)
      : Drawing(std::move(sheet_id), std::move(drawing_id), std::move(object_id), -1, drawing_type,
                drawing) {}

  const std::string& sheet_id() const { return sheet_id_; }
  const std::string& drawing_id() const { return drawing_id_; }
  const std::string& object_id() const { return object_id_; }
  model::STDrawingType drawing_type() const { return drawing_type_; }
  const model::CTDrawingDmlXdr& drawing() const { return *drawing_; }
  int32_t ZIndex() const { return z_index_; }

  bool IsTwoCellAnchor() const;
  bool IsOneCellAnchor() const;
  bool IsAbsoluteAnchor() const;
  // 0 moves with its cells, 1 moves and sizes with them, 2 neither.
  int32_t GetEditType() const;

  bool IsShape() const { return drawing_type_ == model::STDrawingType_shape; }
  bool IsPicture() const { return drawing_type_ == model::STDrawingType_pic; }
  bool IsChart() const { return drawing_type_ == model::STDrawingType_chart; }
  bool IsAddon() const { return drawing_type_ == model::STDrawingType_addon; }

  // Copies of the first anchor's object, or null for another drawing type or no such object; a
  // picture or chart drawing without its object gives an empty message.
  std::shared_ptr<model::CTShapeDmlXdr> ShapeData() const;
  std::shared_ptr<model::CTConnectorDmlXdr> ConnectorData() const;
  std::shared_ptr<model::CTPictureDmlXdr> PictureData() const;
  std::shared_ptr<model::CTGraphicalObjectFrameDmlXdr> GraphicFrameData() const;
  bool IsNormalShape() const { return ShapeData() != nullptr; }
  bool IsConnectorShape() const { return ConnectorData() != nullptr; }

  std::string ChartId() const;
  double GetRotation() const;  // In degrees.
  bool IsNoChangeAspect() const;
  std::string name() const;
  bool IsFlipH() const;
  bool IsFlipV() const;
  // The from cell of a one- or two-cell first anchor; (-1, -1) otherwise.
  Location top_left_anchor() const;

  // Rows or columns inserted before `index`, or deleted from it. A drawing is never removed here.
  void InsertRow(int32_t index, int32_t count) { Shift(true, true, index, count); }
  void InsertCol(int32_t index, int32_t count) { Shift(false, true, index, count); }
  void DeleteRow(int32_t index, int32_t count) { Shift(true, false, index, count); }
  void DeleteCol(int32_t index, int32_t count) { Shift(false, false, index, count); }

 private:
  const model::EGAnchorDmlXdr* FirstAnchor() const;
  // The shape properties of the first anchor's shape, connector or picture, or null.
  const model::CTShapeProperties* ShapeProperties() const;
  void Shift(bool rows, bool insert, int32_t index, int32_t count);

  std::string sheet_id_;
  std::string drawing_id_;
  std::string object_id_;
  model::STDrawingType drawing_type_;
  int32_t z_index_;
  std::shared_ptr<model::CTDrawingDmlXdr> drawing_;
};

// Every drawing of the workbook by drawing id, in the order first added, with the chart and add-on
// data of chart and add-on drawings. Stored drawings never change: a change stores a new one.
class DrawingManager {
 public:
  using Drawings = absl::flat_hash_map<std::string, std::shared_ptr<const Drawing>>;

  // Refused for a drawing id in use.
  void AddDrawing(std::shared_ptr<const Drawing> drawing);
  // Replaces the drawing of an id in use.
  void UpdateDrawing(std::shared_ptr<const Drawing> drawing);
  // Removes the drawing; its chart and add-on data stay.
  void RemoveDrawing(const std::string& drawing_id);
  std::shared_ptr<const Drawing> GetDrawing(const std::string& drawing_id) const;

  void AddChart(const std::string& drawing_id, std::shared_ptr<const model::CTChartDataZu> chart);
  void UpdateChart(const std::string& drawing_id,
                   std::shared_ptr<const model::CTChartDataZu> chart);
  std::shared_ptr<const model::CTChartDataZu> GetChart(const std::string& drawing_id) const;
  void AddAddon(const std::string& drawing_id, std::shared_ptr<const model::CTAddonData> addon);
  void UpdateAddon(const std::string& drawing_id, std::shared_ptr<const model::CTAddonData> addon);
  std::shared_ptr<const model::CTAddonData> GetAddon(const std::string& drawing_id) const;
  // Removing an id without a record changes nothing.
  void RemoveChart(const std::string& drawing_id) { charts_.erase(drawing_id); }
  void RemoveAddon(const std::string& drawing_id) { addons_.erase(drawing_id); }

  // Moves the anchors of the drawings of one sheet.
  void InsertDimension(const std::string& sheet_id, int32_t index, int32_t count,
                       model::STDimensionType type);
  void DeleteDimension(const std::string& sheet_id, int32_t index, int32_t count,
                       model::STDimensionType type);

  const Drawings& drawings() const { return drawings_; }
  const std::vector<std::string>& drawing_ids() const { return drawing_ids_; }

 private:
  void Shift(bool insert, const std::string& sheet_id, int32_t index, int32_t count,
             model::STDimensionType type);

  Drawings drawings_;
  std::vector<std::string> drawing_ids_;
  absl::flat_hash_map<std::string, std::shared_ptr<const model::CTChartDataZu>> charts_;
  absl::flat_hash_map<std::string, std::shared_ptr<const model::CTAddonData>> addons_;
};

}  // namespace brevane::docs::core::sheet
