#include "converter/sheet/base/drawing_utils.h"

#include <google/protobuf/message.h>

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/sheet/object/drawing.h"
#include "converter/base/resource_names.h"
#include "converter/sheet/base/grid_cells.h"

namespace brevane::docs::converter::sheet {
namespace {

using Table = std::unordered_map<std::string, std::string>;

// The blip's link and embed, then the SVG files of an SVG picture, whose embed is its raster
// rendition.
void AppendBlip(const model::CTBlip& blip, bool distinct, std::vector<std::string>& references) {
  const std::string& link = blip.link().value();
  const std::string& embed = blip.embed().value();
  if (!link.empty()) references.push_back(link);
  if (!embed.empty() && (!distinct || embed != link)) references.push_back(embed);
  for (const auto& extension : blip.ext_lst().ext()) {
    for (const auto& svg : extension.svg_blip()) {
      if (!svg.embed().value().empty()) references.push_back(svg.embed().value());
    }
  }
}

void GetAnchorPic(const model::CTPictureDmlXdr& picture, std::vector<std::string>& references) {
  if (picture.has_blip_fill() && picture.blip_fill().has_blip()) {
    AppendBlip(picture.blip_fill().blip(), true, references);
  }
}

void GetAnchorSpPic(const model::CTShapeDmlXdr& shape, std::vector<std::string>& references) {
  if (shape.has_sp_pr() && shape.sp_pr().has_blip_fill() && shape.sp_pr().blip_fill().has_blip()) {
    AppendBlip(shape.sp_pr().blip_fill().blip(), false, references);
  }
}

// A group filled with a picture names it in its own properties.
bool HasGroupPicture(const model::CTGroupShapeDmlXdr& group) {
  return group.has_grp_sp_pr() && group.grp_sp_pr().has_blip_fill() &&
         group.grp_sp_pr().blip_fill().has_blip();
}

void GetAnchorGrpSpShapePic(const model::CTGroupShapeDmlXdr& group,
                            std::vector<std::string>& references) {
  if (HasGroupPicture(group)) AppendBlip(group.grp_sp_pr().blip_fill().blip(), false, references);
  for (const model::EGGrpSpShape& child : group.eg_grp_sp_shape()) {
    if (child.has_grp_sp()) GetAnchorGrpSpShapePic(child.grp_sp(), references);
    if (child.has_pic()) GetAnchorPic(child.pic(), references);
    if (child.has_sp()) GetAnchorSpPic(child.sp(), references);
  }
}

// Each set field of the blip takes the value of the last of the blip's own references (its link
// and embed) that `table` maps; each SVG file takes that of its own.
void RewriteBlip(model::CTBlip& blip, const std::vector<std::string>& references,
                 const Table& table) {
  const std::string link = blip.link().value();
  const std::string embed = blip.embed().value();
  for (const std::string& reference : references) {
    if (reference != link && reference != embed) continue;
    const auto found = table.find(reference);
    if (found == table.end()) continue;
    if (!link.empty()) blip.mutable_link()->set_value(found->second);
    if (!embed.empty()) blip.mutable_embed()->set_value(found->second);
  }
  if (!blip.has_ext_lst()) return;
  for (auto& extension : *blip.mutable_ext_lst()->mutable_ext()) {
    for (auto& svg : *extension.mutable_svg_blip()) {
      const auto found = table.find(svg.embed().value());
      if (found != table.end()) svg.mutable_embed()->set_value(found->second);
    }
  }
}

void ModifyAnchorPic(model::CTPictureDmlXdr& picture, const Table& table) {
  std::vector<std::string> references;
  GetAnchorPic(picture, references);
  if (!references.empty()) {
    RewriteBlip(*picture.mutable_blip_fill()->mutable_blip(), references, table);
  }
}

void ModifyAnchorSpPic(model::CTShapeDmlXdr& shape, const Table& table) {
  std::vector<std::string> references;
  GetAnchorSpPic(shape, references);
  if (!references.empty()) {
    RewriteBlip(*shape.mutable_sp_pr()->mutable_blip_fill()->mutable_blip(), references, table);
  }
}

void ModifyAnchorGrpSpShapePic(model::CTGroupShapeDmlXdr& group, const Table& table) {
  if (HasGroupPicture(group)) {
    std::vector<std::string> references;
    AppendBlip(group.grp_sp_pr().blip_fill().blip(), false, references);
    RewriteBlip(*group.mutable_grp_sp_pr()->mutable_blip_fill()->mutable_blip(), references, table);
  }
  for (model::EGGrpSpShape& child : *group.mutable_eg_grp_sp_shape()) {
    if (child.has_grp_sp()) {
      ModifyAnchorGrpSpShapePic(*child.mutable_grp_sp(), table);
    } else if (child.has_pic()) {
      ModifyAnchorPic(*child.mutable_pic(), table);
    } else if (child.has_sp()) {
      ModifyAnchorSpPic(*child.mutable_sp(), table);
    }
  }
}

// Calls `visit` on each present anchor of the drawing: one-cell, two-cell, then absolute.
template <typename Message, typename Visit>
void ForEachAnchor(Message& drawing, Visit visit) {
  for (auto& anchor : *drawing.mutable_eg_anchor_dml_xdr()) {
    if (anchor.has_one_cell_anchor()) visit(*anchor.mutable_one_cell_anchor());
    if (anchor.has_two_cell_anchor()) visit(*anchor.mutable_two_cell_anchor());
    if (anchor.has_absolute_anchor()) visit(*anchor.mutable_absolute_anchor());
  }
}

// Calls `visit` on each blip inside `message`, depth first in field order. A chart may fill any of
// its parts with a picture (the chart space, the plot area, a series, a point, a title), so every
// set field is looked into; a message holds few beside the points of its caches. `Message` is
// `google::protobuf::Message`, const to read and not to change.
template <typename Message, typename Visit>
void ForEachBlipIn(Message& message, const Visit& visit) {
  using google::protobuf::FieldDescriptor;
  constexpr bool kChange = !std::is_const_v<Message>;
  using Blip = std::conditional_t<kChange, model::CTBlip, const model::CTBlip>;
  const google::protobuf::Reflection* reflection = message.GetReflection();
  std::vector<const FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  const auto child = [&](Message& inner) {
    if (inner.GetDescriptor() == model::CTBlip::descriptor()) {
      visit(static_cast<Blip&>(inner));
    } else {
      ForEachBlipIn(inner, visit);
    }
  };
  for (const FieldDescriptor* field : fields) {
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (!field->is_repeated()) {
      if constexpr (kChange) {
        child(*reflection->MutableMessage(&message, field));
      } else {
        child(reflection->GetMessage(message, field));
      }
      continue;
    }
    const int count = reflection->FieldSize(message, field);
    for (int i = 0; i < count; ++i) {
      if constexpr (kChange) {
        child(*reflection->MutableRepeatedMessage(&message, field, i));
      } else {
        child(reflection->GetRepeatedMessage(message, field, i));
      }
    }
  }
}

// The pictures of a chart's parts, looked up as those of a drawing are, each blip once. A chart
// whose pictures no lookup answers, as most hold none, is read once and not copied.
void ModifyChartImages(core::sheet::DrawingManager& drawings, const std::string& id,
                       const PictureLookup& lookup) {
  const std::shared_ptr<const model::CTChartDataZu> chart = drawings.GetChart(id);
  if (chart == nullptr) return;
  // The references and answers of each blip, in the order of the walk.
  std::vector<std::pair<std::vector<std::string>, Table>> blips;
  bool answered = false;
  ForEachBlipIn<const google::protobuf::Message>(*chart, [&](const model::CTBlip& blip) {
    auto& [references, table] = blips.emplace_back();
    AppendBlip(blip, true, references);
    for (const std::string& reference : references) {
      if (std::string answer = lookup(reference); !answer.empty()) {
        table.insert_or_assign(reference, std::move(answer));
      }
    }
    answered = answered || !table.empty();
  });
  if (!answered) return;
  auto message = std::make_shared<model::CTChartDataZu>(*chart);
  size_t at = 0;
  ForEachBlipIn<google::protobuf::Message>(*message, [&](model::CTBlip& blip) {
    const auto& [references, table] = blips[at++];
    if (!table.empty()) RewriteBlip(blip, references, table);
  });
  drawings.UpdateChart(id, std::move(message));
}

bool HoldsPictures(model::STDrawingType type) {
  return type == model::STDrawingType_shape || type == model::STDrawingType_pic ||
         type == model::STDrawingType_group;
}

// Opens the job's source package into `manager` for copying; a package that cannot be opened fails
// the job, which would answer without its pictures. Sources that are no package leave the manager
// closed, so that nothing can be copied. Opening reads the package again (a legacy file is
// converted again): it is opened only for a job that holds a workbook.
ErrorRef OpenSource(const DocContext& ctx, ResourceManager& manager) {
  if (ctx.file_type == ImportFileType::kXlsx || ctx.file_type == ImportFileType::kLegacy03) {
    return InitJobFs(manager, ctx);
  }
  return {};
}

core::sheet::Workbook* WorkbookOf(const DocContext& ctx) {
  return ctx.impexp_ctx ? dynamic_cast<core::sheet::Workbook*>(ctx.impexp_ctx->docs.get())
                        : nullptr;
}

Table MappingTable(const pb::Data& data) {
  Table table;
  for (const pb::ResourceMapping& mapping : data.imagemappings()) {
    table.try_emplace(mapping.from().value(), mapping.to().value());
  }
  return table;
}

}  // namespace

void ModifyDrawingImagesProperty(core::sheet::Workbook& workbook, const PictureLookup& lookup) {
  core::sheet::DrawingManager& drawings = workbook.mutable_drawing_manager();
  const std::vector<std::string> ids = drawings.drawing_ids();
  for (const std::string& id : ids) {
    const std::shared_ptr<const core::sheet::Drawing> drawing = drawings.GetDrawing(id);
    if (drawing == nullptr) continue;
    if (drawing->IsChart()) ModifyChartImages(drawings, id, lookup);
    if (!HoldsPictures(drawing->drawing_type())) continue;
    model::CTDrawingDmlXdr message = drawing->drawing();
    std::vector<std::string> references;
    ForEachAnchor(message, [&](auto& anchor) {
      if (anchor.has_pic()) GetAnchorPic(anchor.pic(), references);
      if (anchor.has_sp()) GetAnchorSpPic(anchor.sp(), references);
      if (anchor.has_grp_sp()) GetAnchorGrpSpShapePic(anchor.grp_sp(), references);
    });
    Table table;
    for (const std::string& reference : references) {
      if (reference.empty()) continue;
      std::string answer = lookup(reference);
      if (!answer.empty()) table.insert_or_assign(reference, std::move(answer));
    }
    if (table.empty()) continue;
    ForEachAnchor(message, [&](auto& anchor) {
      if (anchor.has_pic()) ModifyAnchorPic(*anchor.mutable_pic(), table);
      if (anchor.has_sp()) ModifyAnchorSpPic(*anchor.mutable_sp(), table);
      if (anchor.has_grp_sp()) ModifyAnchorGrpSpShapePic(*anchor.mutable_grp_sp(), table);
    });
    drawings.UpdateDrawing(std::make_shared<const core::sheet::Drawing>(
        drawing->sheet_id(), drawing->drawing_id(), drawing->object_id(), drawing->ZIndex(),
        drawing->drawing_type(), message));
  }
}

ErrorRef ModifyPictureMapping(DocContext& ctx, const pb::Data& data) {
  core::sheet::Workbook* workbook = WorkbookOf(ctx);
  if (workbook == nullptr) return {};
  ResourceManager source;
  RETURN_IF_ERROR(OpenSource(ctx, source));
  const ResourceMappings mappings(data.imagemappings());
  UnmappedResources unmapped(source);
  // A picture's copy is named by its digest: each reference is read once.
  Table answers;
  ModifyDrawingImagesProperty(*workbook, [&](const std::string& reference) -> std::string {
    auto [answer, added] = answers.try_emplace(reference);
    if (!added) return answer->second;
    const std::string path = source.GetLocalResourcePath(reference);
    if (const std::string* to = mappings.FindCopy(path)) {
      answer->second = *to;
    } else if (!path.empty()) {
      unmapped.Add(reference, true);
    }
    return answer->second;
  });
  return unmapped.Report(ctx);
}

ErrorRef GetPictureMapping(const DocContext& ctx, pb::Data& data, bool resolve) {
  core::sheet::Workbook* workbook = WorkbookOf(ctx);
  if (workbook == nullptr) return {};
  ResourceManager source;
  if (resolve) RETURN_IF_ERROR(OpenSource(ctx, source));
  UniqueFilter seen(resolve || ctx.opts->res_filter_switch != 0);
  ErrorRef unwritten;
  ModifyDrawingImagesProperty(*workbook, [&](const std::string& reference) {
    if (seen.Seen(reference)) return std::string();
    std::string from = reference;
    if (resolve) {
      ErrorOr<std::string> local = source.GetResource(reference);
      if (local.ok()) {
        from = *local;
      } else if (IsUnreadableEntry(local)) {
        return std::string();  // The import has said that it cannot be read.
      } else if (CopyFailed(local) && !unwritten) {
        unwritten = std::move(local.error);
      }
    }
    data.add_imagemappings()->mutable_from()->set_value(std::move(from));
    return std::string();
  });
  return unwritten;
}

ErrorRef ProcessPictureMappingOnce(const DocContext& ctx, const std::string& pattern) {
  core::sheet::Workbook* workbook = WorkbookOf(ctx);
  if (workbook == nullptr) return {};
  ResourceManager source;
  RETURN_IF_ERROR(OpenSource(ctx, source));
  ErrorRef unwritten;
  ModifyDrawingImagesProperty(*workbook, [&](const std::string& reference) {
    ErrorOr<std::string> local = source.GetResource(reference);
    if (CopyFailed(local) && !unwritten) unwritten = local.error.Clone();
    return local.ok() ? BuildLocalUrl(pattern, *local) : std::string();
  });
  return unwritten;
}

std::string ExtractImgUrl(std::string_view value) {
  const size_t first = value.find('"');
  const size_t last = value.rfind('"');
  if (first == std::string_view::npos || last <= first + 1) return {};
  return std::string(value.substr(first + 1, last - first - 1));
}

std::string ReplaceExtendValue(std::string_view value, std::string_view url) {
  const size_t first = value.find('"');
  const size_t last = value.rfind('"');
  if (first == std::string_view::npos || last <= first + 1) return std::string(value);
  std::string replaced(value.substr(0, first + 1));
  replaced.append(url);
  replaced.append(value.substr(last));
  return replaced;
}

namespace {

// Calls `visit(sheet, row, column, data)` on each image cell of the grid sheets.
template <typename Visit>
void ForEachCellPicture(const core::sheet::Workbook& workbook, Visit visit) {
  ForEachStoredCell(workbook, [&](core::sheet::Worksheet& sheet, int32_t row, int32_t column) {
    const std::shared_ptr<const core::sheet::TxData> data = sheet.GetTxDataOrNull(row, column);
    if (data != nullptr && data->ext_type == model::STCellExtType_image) {
      visit(sheet, row, column, *data);
    }
  });
}

}  // namespace

void ModifySheetPictureMappingHandler(core::sheet::Workbook& workbook,
                                      const PictureLookup& lookup) {
  struct Change {
    core::sheet::Worksheet* sheet;
    int32_t row;
    int32_t column;
    core::sheet::TxData data;
  };
  std::vector<Change> changes;
  ForEachCellPicture(workbook, [&](core::sheet::Worksheet& sheet, int32_t row, int32_t column,
                                   const core::sheet::TxData& data) {
    const std::string url = ExtractImgUrl(data.ext_value);
    if (url.empty()) return;
    const std::string answer = lookup(url);
    if (answer.empty()) return;
    changes.push_back({&sheet,
                       row,
                       column,
                       {data.ext_type, ReplaceExtendValue(data.ext_value, answer), data.author}});
  });
  // Written once the walk is over, so that no grid changes under its own view.
  for (const Change& change : changes)
    change.sheet->SetTxData(change.row, change.column, change.data);
}

void GetSheetPictureMapping(const core::sheet::Workbook& workbook, pb::Data& data) {
  ForEachCellPicture(workbook, [&](const core::sheet::Worksheet&, int32_t, int32_t,
                                   const core::sheet::TxData& cell) {
    const std::string url = ExtractImgUrl(cell.ext_value);
    if (!url.empty()) data.add_imagemappings()->mutable_from()->set_value(url);
  });
}

void ModifySheetPictureMapping(core::sheet::Workbook& workbook, const pb::Data& data) {
  const Table table = MappingTable(data);
  ModifySheetPictureMappingHandler(workbook, [&](const std::string& url) {
    const auto found = table.find(url);
    return found == table.end() ? std::string() : found->second;
  });
}

void ProcessSheetPictureMappingOnce(core::sheet::Workbook& workbook, const std::string& pattern,
                                    const std::string& dir) {
  ModifySheetPictureMappingHandler(workbook, [&](const std::string& url) {
    ErrorOr<std::string> local = ExtractLocalUrl(pattern, url, dir);
    return local.ok() ? *local : std::string();
  });
}

}  // namespace brevane::docs::converter::sheet
