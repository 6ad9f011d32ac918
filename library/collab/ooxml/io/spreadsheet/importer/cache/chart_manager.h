// The charts of one worksheet's drawings as the model keeps them: each chart with its style and
// colours in one CTChartDataZu, and each reference to cells that a chart's data makes a workbook
// range of its own, named by an id.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bedrock/text/string_map.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

// The chart being read, from its style, colour and theme override parts to the end of its chart
// part.
class ChartBuilder {
 public:
  void SetChart(const model::CTChartSpace& chart) { *data_->mutable_chart() = chart; }
  void SetChartMsEx(const model::CTChartSpaceMsChartEx& chart) {
    *data_->mutable_ms_chart_ex() = chart;
  }
  void SetChartStyle(const model::CTChartStyle& style) { *data_->mutable_style() = style; }
  void SetChartColor(const model::CTColorStyle& color) { *data_->mutable_color() = color; }
  void SetThemeOverride(const model::CTBaseStylesOverride& theme) {
    *data_->mutable_theme_override() = theme;
  }
  void AppendRange(const std::string& id) { data_->add_range()->set_value(id); }

  // Sets the chart type from the plot area of the chart, else of the extended chart, and returns
  // the data itself.
  std::shared_ptr<model::CTChartDataZu> BuildChartData();

 private:
  std::shared_ptr<model::CTChartDataZu> data_ = std::make_shared<model::CTChartDataZu>();
};

// One per worksheet, for its whole import.
class ChartManager {
 public:
  // `ids` belongs to the package context, which outlives every cache it keeps; null without one.
  explicit ChartManager(GlobalIDResolver* ids) : ids_(ids) {}

  const std::shared_ptr<ChartBuilder>& GetBuilder() const { return builder_; }
  // The next chart starts empty.
  void CleanBuilder() { builder_ = std::make_shared<ChartBuilder>(); }

  // By the chart part's resource location; later data of a key replaces the earlier.
  void PutChartData(const std::string& key, std::shared_ptr<model::CTChartDataZu> data) {
    charts_.insert_or_assign(key, std::move(data));
  }
  std::shared_ptr<model::CTChartDataZu> GetChartData(const std::string& key) const;

  // A new package-unique id standing for the reference text.
  std::string Ref2WorkbookRangeId(const std::string& ref);
  // The reference that the id stands for; nothing for an id that none was recorded for.
  std::optional<std::string> GetRefByWorkbookRangeId(const std::string& id) const;

 private:
  std::shared_ptr<ChartBuilder> builder_ = std::make_shared<ChartBuilder>();
  StringMap<std::shared_ptr<model::CTChartDataZu>> charts_;
  StringMap<std::string> range_refs_;
  GlobalIDResolver* ids_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
