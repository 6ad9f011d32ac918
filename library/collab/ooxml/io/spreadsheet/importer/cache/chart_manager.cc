/*
 * Settles the type of the chart being built and looks up stored charts and cell references.
 * BuildChartData hands out the builder's own object, so later setters still change it until
 * CleanBuilder makes a new builder. Unknown keys give null or nothing.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/chart_manager.h"

#include "collab/ooxml/io/base/chart/chart_helpers.h"

namespace brevane::docs::ooxml::importer::sheet {

std::shared_ptr<model::CTChartDataZu> ChartBuilder::BuildChartData() {
  if (data_->has_chart()) {
    data_->set_chart_type(
        util::ParseChartAreaType(*data_->mutable_chart()->mutable_chart()->mutable_plot_area()));
  } else {
    data_->set_chart_type(util::ParseMsChartAreaType(data_->ms_chart_ex().chart().plot_area()));
  }
  return data_;
}

std::shared_ptr<model::CTChartDataZu> ChartManager::GetChartData(const std::string& key) const {
  const auto found = charts_.find(key);
  return found == charts_.end() ? nullptr : found->second;
}

std::string ChartManager::Ref2WorkbookRangeId(const std::string& ref) {
  // Without a resolver the ids count up, "1" on the empty map and then "2", and are distinct only
  // within this manager.
  std::string id = ids_ ? ids_->GenerateIoUniqueId() : std::to_string(range_refs_.size() + 1);
  range_refs_.insert_or_assign(id, ref);
  return id;
}

std::optional<std::string> ChartManager::GetRefByWorkbookRangeId(const std::string& id) const {
  const auto found = range_refs_.find(id);
  if (found == range_refs_.end()) return std::nullopt;
  return found->second;
}

}  // namespace brevane::docs::ooxml::importer::sheet
