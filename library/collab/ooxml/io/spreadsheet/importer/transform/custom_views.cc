#include "collab/ooxml/io/spreadsheet/importer/transform/custom_views.h"

#include <memory>
#include <string>
#include <vector>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/custom_view_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/filters.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;

constexpr Logger kLog{"BuildACustomView"};

std::string UserIdOf(const PartContext& part) {
  const std::shared_ptr<PackageContext>& package = part.GetPackageContext();
  if (!package) return {};
  const auto user = FindCollector<UserInfoCollector>(package->collectors, CollectorType::kUserInfo);
  return user ? user->user_id : std::string();
}

// Each range within the worksheet range, hidden by the user.
void AddDimensionInfos(const std::vector<core::sheet::GridRange>& ranges,
                       const WorksheetCache& sheet, model::STDimensionType type,
                       std::vector<std::shared_ptr<pb::DimensionInfo>>& infos) {
  const bool rows = type == model::STDimensionType_row;
  const core::sheet::Location& used_end = sheet.worksheet_range.rect.end;
  for (const core::sheet::GridRange& range : ranges) {
    if (range.IsInvalid()) continue;
    const core::sheet::Rect& rect = range.rect;
    const int64_t start = rows ? rect.start.row : rect.start.col;
    const int64_t end = rows ? rect.end.row : rect.end.col;
    if (end > (rows ? used_end.row : used_end.col)) continue;
    auto info = std::make_shared<pb::DimensionInfo>();
    info->set_type(type);
    info->mutable_range()->set_start_index(static_cast<int32_t>(start));
    info->mutable_range()->set_end_index(static_cast<int32_t>(end));
    if (rows) {
      info->mutable_row()->mutable_hidden_by_user()->set_value(true);
    } else {
      info->mutable_col()->mutable_hidden_by_user()->set_value(true);
    }
    infos.push_back(std::move(info));
  }
}

// The sheet on which a workbook view shows its custom views.
const std::string& ViewSheet(const WorkbookViewManager& views,
                             const model::CTCustomWorkbookView& view) {
  const auto found = views.sheet_ids_by_number().find(view.active_sheet_id().value());
  return found == views.sheet_ids_by_number().end() ? views.active_sheet_id : found->second;
}

}  // namespace

ErrorOr<core::MutationList> BuildAddCustomViewMutation(const PartContext& part,
                                                       const WorkbookCache& workbook,
                                                       const WorksheetCache& sheet) {
  core::MutationList mutations;
  if (!sheet.custom_view_manager) return mutations;
  const std::string user_id = UserIdOf(part);
  if (user_id.empty()) kLog.W("Import CustomView with empty uid");
  const WorkbookViewManager& views = workbook.view_manager;
  GlobalIDResolver own_ids;
  GlobalIDResolver& ids =
      part.GetPackageContext() ? part.GetPackageContext()->global_id_resolver() : own_ids;
  for (const CustomView& custom : sheet.custom_view_manager->views()) {
    model::CTCustomSheetView& view = *custom.view;
    const auto found = views.custom_workbook_views().find(view.guid().value());
    if (found == views.custom_workbook_views().end()) continue;
    const model::CTCustomWorkbookView& book_view = found->second;
    if (ViewSheet(views, book_view) != sheet.sheet_info.id) continue;
    view.mutable_creator_id()->set_value(user_id);
    view.mutable_name()->set_value(book_view.name().value());

    // The view's filter becomes a filter range that the view names.
    std::shared_ptr<core::sheet::AddWorkbookRangeMutation> filter = BuildCustomViewFilterMutation(
        view, custom.filter.get(), workbook, sheet, ids, view.guid().value());
    if (filter != nullptr) {
      view.mutable_filter_id()->set_value(filter->id());
      view.clear_auto_filter();
    }

    std::vector<std::shared_ptr<pb::DimensionInfo>> infos;
    if (view.has_hidden_rows() || view.has_hidden_columns()) {
      const std::string guid = GenerateGuid2UnderlineFmt(view.guid().value());
      const auto hidden = [&](std::string_view what, bool flag, model::STDimensionType type) {
        const auto named = workbook.defined_name_ranges.find(Format("Z_{}_.wvu.{}", guid, what));
        if (flag && named != workbook.defined_name_ranges.end()) {
          AddDimensionInfos(named->second.ranges, sheet, type, infos);
        }
      };
      hidden("Rows", view.hidden_rows().value(), model::STDimensionType_row);
      hidden("Cols", view.hidden_columns().value(), model::STDimensionType_col);
    }
    auto mutation =
        std::make_shared<core::sheet::AddCustomSheetViewMutation>(sheet.sheet_info.id, view, infos);
    if (mutation->IsInvalid()) {
      kLog.W(
          "custom view [{}] left out: the model takes no view without a creator, a name of at "
          "most 30 units or valid hidden lines",
          view.guid().value());
      continue;
    }
    if (filter != nullptr) mutations.push_back(std::move(filter));
    mutations.push_back(std::move(mutation));
  }
  return mutations;
}

}  // namespace brevane::docs::ooxml::importer::sheet
