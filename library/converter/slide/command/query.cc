/*
 * Loads a model file and finds which of its stored resources the pages reference. Process sends
 * each page through the collectors, which enter resource ids in one shared in-use table, while the
 * attachments of shapes go straight into the answer as they are met. Once the pages are done, the
 * table is matched against the presentation's resource map, so an id that names no stored resource
 * is dropped. A table value that is not empty is an attachment key, and it turns an image into a
 * preview entry.
 */
#include "converter/slide/command/query.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/slide/presentation/presentation.h"
#include "collab/core/slide/shape/chart.h"
#include "collab/core/slide/table/table.h"
#include "collab/core/slide/timing/timing_manager.h"
#include "converter/base/check_paths.h"
#include "converter/slide/command/model_file.h"

namespace brevane::docs::converter::slide::command {
namespace {

using core::slide::ShapeType;

// A member of a mirror message counts only when it is set and holds something.
template <typename M>
bool Present(bool has, const M& member) {
  return has && member.ByteSizeLong() > 0;
}

void Enter(const std::string& id, InUseTable& in_use) {
  // try_emplace leaves an existing entry alone. If a picture has already stored an attachment key
  // under "r2", a later plain reference to "r2" must not reset it to empty, or the image would be
  // listed as an ordinary picture.
  if (!id.empty()) in_use.try_emplace(id);
}

// The picture fill of a properties message (shape, table cell or text run properties).
template <typename Properties>
void FromBlipFill(const Properties* properties, InUseTable& in_use) {
  // Null is accepted here so that callers can pass the raw pointer of an optional properties
  // object without testing it first.
  if (properties == nullptr || !properties->has_blip_fill()) return;
  const model::CTBlipFillProperties& fill = properties->blip_fill();
  if (fill.has_blip()) GetResourceFromBlip(fill.blip(), in_use);
}

template <typename Properties>
void FromSpPr(const std::shared_ptr<Properties>& properties, InUseTable& in_use) {
  FromBlipFill(properties.get(), in_use);
}

// For a part of a chart that may carry shape properties. Callers that hold the part by pointer
// test the pointer themselves and pass true for `has`.
template <typename Holder>
void FromMemberSpPr(bool has, const Holder& holder, InUseTable& in_use) {
  if (Present(has, holder) && holder.has_sp_pr()) FromBlipFill(&holder.sp_pr(), in_use);
}

void FromRuns(const std::shared_ptr<core::slide::propertylist::Run>& runs, InUseTable& in_use) {
  if (runs == nullptr) return;
  // The position of a run plays no part; a picture fill counts wherever in the text it is used.
  for (const auto& [position, properties] : *runs) FromBlipFill(&properties, in_use);
}

void FromParagraphs(const std::shared_ptr<core::slide::ParagraphList>& paragraphs,
                    InUseTable& in_use) {
  if (paragraphs == nullptr) return;
  for (const auto& [position, properties] : *paragraphs) {
    // Of the paragraph properties only the picture bullet is read, as that is where a paragraph
    // can name an image of its own.
    if (Present(properties.has_bu_blip(), properties.bu_blip()) &&
        properties.bu_blip().has_blip()) {
      GetResourceFromBlip(properties.bu_blip().blip(), in_use);
    }
  }
}

void FromTextBody(const core::slide::TextBody& body, InUseTable& in_use) {
  FromRuns(body.runs(), in_use);
  FromParagraphs(body.paragraphs(), in_use);
}

// Covers the fills of the single labels, of the label group and of the leader lines. Reading
// `labels` from an unset member is fine, since protobuf getters then return an empty default
// message, and `has` ends the call.
void FromLabels(const model::CTDLbls& labels, bool has, InUseTable& in_use) {
  if (!Present(has, labels)) return;
  for (const model::CTDLbl& label : labels.d_lbl()) {
    if (label.has_sp_pr()) FromBlipFill(&label.sp_pr(), in_use);
  }
  if (labels.has_sp_pr()) FromBlipFill(&labels.sp_pr(), in_use);
  FromMemberSpPr(labels.has_leader_lines(), labels.leader_lines(), in_use);
}

// The series of a chart: each series' fill, its data points' fills, its labels.
template <typename Chart>
void FromSeries(const Chart& chart, InUseTable& in_use) {
  for (const auto& series : chart.ser()) {
    if (series.has_sp_pr()) FromBlipFill(&series.sp_pr(), in_use);
    // The test is made at compile time for each series type. A type without data points gives only
    // its own fill, and a type with `d_pt` must also have `d_lbls`, or the template does not
    // compile.
    if constexpr (requires { series.d_pt(); }) {
      for (const model::CTDPt& point : series.d_pt()) {
        if (point.has_sp_pr()) FromBlipFill(&point.sp_pr(), in_use);
      }
      FromLabels(series.d_lbls(), series.has_d_lbls(), in_use);
    }
  }
}

// One chart kind of a plot: its series, then what the chart itself holds.
template <typename Chart>
void FromChart(bool has, const Chart& chart, InUseTable& in_use) {
  if (!has) return;
  FromSeries(chart, in_use);
  if constexpr (requires { chart.d_lbls(); }) {
    FromLabels(chart.d_lbls(), chart.has_d_lbls(), in_use);
  }
  if constexpr (requires { chart.drop_lines(); } && !requires { chart.hi_low_lines(); }) {
    FromMemberSpPr(chart.has_drop_lines(), chart.drop_lines(), in_use);
  }
  if constexpr (requires { chart.up_down_bars(); }) {
    if (Present(chart.has_up_down_bars(), chart.up_down_bars())) {
      const model::CTUpDownBars& bars = chart.up_down_bars();
      if (bars.has_up_bars() && bars.up_bars().has_sp_pr()) {
        FromBlipFill(&bars.up_bars().sp_pr(), in_use);
      }
      if (bars.has_down_bars() && bars.down_bars().has_sp_pr()) {
        FromBlipFill(&bars.down_bars().sp_pr(), in_use);
      }
    }
  }
  if constexpr (requires { chart.hi_low_lines(); }) {
    FromMemberSpPr(chart.has_hi_low_lines(), chart.hi_low_lines(), in_use);
  }
  if constexpr (requires { chart.ser_lines(); }) {
    // The series lines are a repeated field, so each entry is looked at instead of one optional
    // member.
    for (const model::CTChartLines& lines : chart.ser_lines()) {
      if (lines.has_sp_pr()) FromBlipFill(&lines.sp_pr(), in_use);
    }
  }
}

// Serves the value, category, date and series axes alike. The title is read only when the axis
// itself is present and not empty.
template <typename Axis>
void FromAxis(bool has, const Axis& axis, InUseTable& in_use) {
  if (!Present(has, axis)) return;
  if (axis.has_sp_pr()) FromBlipFill(&axis.sp_pr(), in_use);
  if (axis.has_title() && axis.title().has_sp_pr()) FromBlipFill(&axis.title().sp_pr(), in_use);
}

void FromChartShape(const core::slide::Chart& chart, InUseTable& in_use) {
  const std::shared_ptr<core::slide::ChartSpace>& space = chart.chart_space();
  // Parts of a chart may be missing at each level, so the walk tests every pointer before going
  // deeper and keeps what it has entered so far.
  if (space == nullptr) return;
  FromSpPr(space->sp_pr, in_use);
  const std::shared_ptr<core::slide::ChartProps>& props = space->chart;
  if (props == nullptr) return;
  if (const std::shared_ptr<core::slide::PlotArea>& area = props->plot_area) {
    FromSpPr(area->sp_pr, in_use);
    for (const std::shared_ptr<core::slide::SubChart>& sub : area->subcharts()) {
      if (sub == nullptr) continue;
      if (sub->plot != nullptr) GetResourcesFromChartEgPlot(*sub->plot, in_use);
      for (const std::shared_ptr<model::EGAxis>& axis : sub->axes) {
        if (axis == nullptr) continue;
        // All four axis kinds are tried on each entry; FromAxis drops the ones that are not set,
        // so no switch over the kind is needed.
        FromAxis(axis->has_val_ax(), axis->val_ax(), in_use);
        FromAxis(axis->has_cat_ax(), axis->cat_ax(), in_use);
        FromAxis(axis->has_date_ax(), axis->date_ax(), in_use);
        FromAxis(axis->has_ser_ax(), axis->ser_ax(), in_use);
      }
    }
  }
  if (props->title != nullptr) FromMemberSpPr(true, *props->title, in_use);
  if (props->legend != nullptr) FromMemberSpPr(true, *props->legend, in_use);
}

// A picture's fills, its preview key and its media.
void FromPicture(const core::slide::Picture& picture, InUseTable& in_use) {
  FromSpPr(picture.sp_pr(), in_use);
  const auto& nv = picture.nv_props();
  if (const std::shared_ptr<model::CTBlipFillProperties>& fill = picture.blip_fill()) {
    // This enters the blip's ids with an empty value. The key is assigned further down, after this
    // step, so that it replaces the empty value.
    if (fill->ByteSizeLong() > 0 && fill->has_blip()) GetResourceFromBlip(fill->blip(), in_use);
    std::string key;
    // Only an attachment classified as an image makes this picture its preview; with another class
    // the key stays empty and the picture counts as an ordinary one.
    if (nv != nullptr && nv->attachment &&
        nv->attachment->classify() == model::STAttachmentClassify_image) {
      key = nv->attachment->obj_key().value();
    }
    // An inline image is no attachment of the store.
    if (!key.empty() && !key.starts_with("data:image") && fill->ByteSizeLong() > 0 &&
        fill->has_blip()) {
      const model::CTBlip& blip = fill->blip();
      // The link wins over the embed when both are set. With embed "r2" and link "r5", both ids
      // are in use but only "r5" gets the key; with an empty link, "r2" gets it.
      const std::string& id =
          blip.link().value().empty() ? blip.embed().value() : blip.link().value();
      // Assignment, not Enter, because the id is already in the table. When two pictures share an
      // id, the key of the later one stays.
      if (!id.empty()) in_use[id] = key;
    }
  }
  if (nv == nullptr || !nv->eg_media) return;
  const model::EGMedia& media = *nv->eg_media;
  if (Present(media.has_audio_file(), media.audio_file())) {
    Enter(media.audio_file().link().value(), in_use);
  }
  if (Present(media.has_video_file(), media.video_file())) {
    Enter(media.video_file().link().value(), in_use);
  }
}

// Calls GetInUseResourceFromTimingNode for each child, which calls back here for sequences and
// parallel groups, so the two walk the whole timing tree. The recursion ends at nodes without
// child lists.
void FromCommonTimeNode(const model::CTTLCommonTimeNodeData& node, InUseTable& in_use) {
  for (const model::EGTimeNodeChoice& child : node.child_tn_lst().eg_time_node_choice()) {
    GetInUseResourceFromTimingNode(child, in_use);
  }
  for (const model::EGTimeNodeChoice& child : node.sub_tn_lst().eg_time_node_choice()) {
    GetInUseResourceFromTimingNode(child, in_use);
  }
}

void FromMediaNode(const model::CTTLCommonMediaNodeData& node, InUseTable& in_use) {
  if (!Present(node.has_tgt_el(), node.tgt_el())) return;
  const model::CTTLTimeTargetElement& target = node.tgt_el();
  // Only a sound target names a resource by id here; a media node with another target adds
  // nothing.
  if (Present(target.has_snd_tgt(), target.snd_tgt())) {
    Enter(target.snd_tgt().embed().value(), in_use);
  }
}

void FromPageBackground(const core::slide::Page& page, InUseTable& in_use) {
  const std::shared_ptr<model::CTBackgroundPml>& background = page.bg();
  // A background that has no properties of its own, or whose properties are not a picture fill,
  // adds nothing.
  if (background == nullptr || !Present(background->has_bg_pr(), background->bg_pr())) return;
  const model::CTBackgroundProperties& properties = background->bg_pr();
  if (Present(properties.has_blip_fill(), properties.blip_fill()) &&
      properties.blip_fill().has_blip()) {
    GetResourceFromBlip(properties.blip_fill().blip(), in_use);
  }
}

void FromTiming(const core::slide::Page& page, InUseTable& in_use) {
  const std::shared_ptr<core::slide::TimingManager>& timing = page.timing_manager();
  if (timing == nullptr || timing->unit_time_node_map() == nullptr) return;
  // What starts an animation does not matter, so the trigger is ignored and the nodes of every
  // unit are walked.
  for (const auto& [trigger, unit] : *timing->unit_time_node_map()) {
    for (const std::shared_ptr<core::slide::AnimNode>& node : unit.anim_nodes) {
      if (node != nullptr && node->time_node() != nullptr) {
        GetInUseResourceFromTimingNode(*node->time_node(), in_use);
      }
    }
  }
}

// Fills only `from` and `type`; a preview entry gets its `extra` from the caller.
pb::ResourceMapping Mapping(const std::string& from, std::string_view type) {
  pb::ResourceMapping mapping;
  mapping.mutable_from()->set_value(from);
  mapping.mutable_type()->set_value(std::string(type));
  return mapping;
}

}  // namespace

void GetResourceFromBlip(const model::CTBlip& blip, InUseTable& in_use) {
  Enter(blip.embed().value(), in_use);
  Enter(blip.link().value(), in_use);
  // The extension list can name further images for the same picture, such as the vector form of an
  // SVG whose raster form is the blip itself. Without this part they would count as unused.
  if (!blip.has_ext_lst()) return;
  for (const model::CTOfficeArtExtension& extension : blip.ext_lst().ext()) {
    for (const model::CTPhoto& photo : extension.img_props()) {
      if (Present(photo.has_img_layer(), photo.img_layer())) {
        Enter(photo.img_layer().embed().value(), in_use);
      }
    }
    for (const model::CTSVGBlip& svg : extension.svg_blip()) {
      Enter(svg.embed().value(), in_use);
      Enter(svg.link().value(), in_use);
    }
  }
}

void GetResourceFromShape(const core::slide::Shape& shape, pb::Data& data, InUseTable& in_use,
                          UniqueFilter& filter) {
  const auto& nv = shape.nv_props();
  if (nv != nullptr && nv->attachment) {
    const std::string& key = nv->attachment->obj_key().value();
    // The attachment goes into the answer at once and is not matched against the resource map.
    // `filter` is shared by all pages, so a key used on two slides is listed once.
    if (!key.empty() && !filter.Seen(key))
      *data.add_attachmentmappings() = Mapping(key, "Attachment");
  }
  FromSpPr(shape.sp_pr(), in_use);
  FromTextBody(shape, in_use);
}

void GetResourcesFromGroupShape(const core::slide::GroupShape* group, InUseTable& in_use) {
  if (group == nullptr) return;
  FromSpPr(group->sp_pr(), in_use);
  for (const std::shared_ptr<core::slide::BaseShape>& child : group->GetAllShapes()) {
    // Only tables are read among the children. This is the only collector that looks into table
    // cells, since the switch in GetInUseResourceFromShapes has no case for a table. The type test
    // also makes the static cast below valid.
    if (child == nullptr || child->type() != ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE) {
      continue;
    }
    const auto& table = static_cast<const core::slide::Table&>(*child);
    for (int64_t row = 0; row < table.row_count(); ++row) {
      for (int64_t col = 0; col < table.col_count(); ++col) {
        const std::shared_ptr<core::slide::Cell> cell = table.GetCell(row, col);
        // A row and column position may have no cell, so null is skipped, not treated as the end
        // of the row.
        if (cell == nullptr) continue;
        FromSpPr(cell->properties, in_use);
        FromTextBody(cell->text_body, in_use);
      }
    }
  }
}

// Every chart kind is tried because a plot holds each in a member of its own; FromChart returns at
// once for one that is not set. A new chart kind needs a line here, or its fills count as unused.
void GetResourcesFromChartEgPlot(const model::EGPlot& plot, InUseTable& in_use) {
  FromChart(plot.has_bar3_d_chart(), plot.bar3_d_chart(), in_use);
  FromChart(plot.has_pie_chart(), plot.pie_chart(), in_use);
  FromChart(plot.has_pie3_d_chart(), plot.pie3_d_chart(), in_use);
  FromChart(plot.has_doughnut_chart(), plot.doughnut_chart(), in_use);
  FromChart(plot.has_bubble_chart(), plot.bubble_chart(), in_use);
  FromChart(plot.has_scatter_chart(), plot.scatter_chart(), in_use);
  FromChart(plot.has_radar_chart(), plot.radar_chart(), in_use);
  FromChart(plot.has_area_chart(), plot.area_chart(), in_use);
  FromChart(plot.has_area3_d_chart(), plot.area3_d_chart(), in_use);
  FromChart(plot.has_line3_d_chart(), plot.line3_d_chart(), in_use);
  FromChart(plot.has_line_chart(), plot.line_chart(), in_use);
  FromChart(plot.has_stock_chart(), plot.stock_chart(), in_use);
  FromChart(plot.has_bar_chart(), plot.bar_chart(), in_use);
  FromChart(plot.has_of_pie_chart(), plot.of_pie_chart(), in_use);
  FromChart(plot.has_surface_chart(), plot.surface_chart(), in_use);
  FromChart(plot.has_surface3_d_chart(), plot.surface3_d_chart(), in_use);
}

// Sounds can lie deep in the tree. A sequence whose child is a parallel group holding an audio
// node with embed "r7" goes through FromCommonTimeNode twice, then through FromMediaNode, which
// enters "r7".
void GetInUseResourceFromTimingNode(const model::EGTimeNodeChoice& node, InUseTable& in_use) {
  if (Present(node.has_audio(), node.audio()) && node.audio().has_c_media_node()) {
    FromMediaNode(node.audio().c_media_node(), in_use);
  }
  if (Present(node.has_video(), node.video()) && node.video().has_c_media_node()) {
    FromMediaNode(node.video().c_media_node(), in_use);
  }
  if (Present(node.has_seq(), node.seq()) && node.seq().has_c_tn()) {
    FromCommonTimeNode(node.seq().c_tn(), in_use);
  }
  if (Present(node.has_par(), node.par()) && node.par().has_c_tn()) {
    FromCommonTimeNode(node.par().c_tn(), in_use);
  }
}

void GetInUseResourceFromShapes(const core::slide::Page& page, pb::Data& data, InUseTable& in_use,
                                UniqueFilter& filter) {
  // In the order of the shape ids, so that the attachments come out the same every time.
  std::vector<std::pair<std::string, std::shared_ptr<core::slide::BaseShape>>> shapes(
      page.shape_map().begin(), page.shape_map().end());
  // The ids compare as strings, so "10" comes before "2"; what counts is that the order does not
  // depend on the map.
  std::ranges::sort(shapes, {}, [](const auto& entry) { return entry.first; });
  for (const auto& [id, shape] : shapes) {
    if (shape == nullptr) continue;
    switch (shape->type()) {
      case ShapeType::SHAPE_TYPE_SHAPE:
      // An equation is read through the same class as an ordinary shape, so its text and
      // attachment are collected too.
      case ShapeType::SHAPE_TYPE_EQUATION:
        GetResourceFromShape(static_cast<const core::slide::Shape&>(*shape), data, in_use, filter);
        break;
      case ShapeType::SHAPE_TYPE_GROUP_SHAPE:
        GetResourcesFromGroupShape(static_cast<const core::slide::GroupShape*>(shape.get()),
                                   in_use);
        break;
      case ShapeType::SHAPE_TYPE_CONNECTOR:
        FromSpPr(static_cast<const core::slide::Connector&>(*shape).sp_pr(), in_use);
        break;
      case ShapeType::SHAPE_TYPE_PICTURE:
        FromPicture(static_cast<const core::slide::Picture&>(*shape), in_use);
        break;
      case ShapeType::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART:
        FromChartShape(static_cast<const core::slide::Chart&>(*shape), in_use);
        break;
      // A table ends up here; Process reaches tables through the page's shape tree instead.
      default:
        break;
    }
  }
}

ErrorRef SlideQueryConverter::CheckOpts(const std::shared_ptr<DocContext>& ctx) {
  return CheckPaths(*ctx->opts, false);
}

ErrorRef SlideQueryConverter::Process(const std::shared_ptr<DocContext>& ctx) {
  // Unlike import and export, this command does not override Execute, so the options are checked
  // here, before the file is read.
  RETURN_IF_ERROR(CheckOpts(ctx));
  ErrorOr<core::slide::Presentation> presentation = ReadPresentationModel(ctx->opts->src_path);
  RETURN_IF_ERROR(presentation);

  auto data = std::make_shared<pb::Data>();
  InUseTable in_use;
  // Declared outside the page loop so that repeated attachment keys are recognised across pages.
  UniqueFilter filter(true);
  const auto pages = presentation->page_manager()->pages();
  for (const std::shared_ptr<core::slide::Page>& page : *pages) {
    if (page == nullptr) continue;
    GetInUseResourceFromShapes(*page, *data, in_use, filter);
    FromPageBackground(*page, in_use);
    GetResourcesFromGroupShape(page->shape_tree().get(), in_use);
    FromTiming(*page, in_use);
  }

  // The first resource of an id stays; the lists go by id.
  std::vector<std::shared_ptr<core::slide::BaseResource>> resources;
  StringSet seen;
  for (const auto& resource : presentation->resource_map_manager()->GetResources()) {
    if (resource != nullptr && seen.insert(resource->id()).second) resources.push_back(resource);
  }
  // The ids are unique by now, so no two entries tie and the order is fully determined.
  std::ranges::sort(resources, {}, [](const auto& resource) { return resource->id(); });
  for (const auto& resource : resources) {
    const auto used = in_use.find(resource->id());
    if (used == in_use.end()) continue;
    switch (resource->type()) {
      case core::slide::mutation::pb::ResourceType_image:
        // With in_use holding "r1" with an empty value and "r2" with "k", image "r1" goes to the
        // image list under its source, while image "r2" goes to the attachment list with `from`
        // "k" and `extra` "r2".
        if (used->second.empty()) {
          *data->add_imagemappings() = Mapping(resource->src(), "Image");
        } else {
          pb::ResourceMapping& preview = *data->add_attachmentmappings();
          preview = Mapping(used->second, "ImagePreview");
          // Has to follow the assignment above, which replaces the whole message and would clear
          // `extra`.
          preview.mutable_extra()->set_value(resource->id());
        }
        break;
      case core::slide::mutation::pb::ResourceType_audio:
        *data->add_attachmentmappings() = Mapping(resource->src(), "Audio");
        break;
      case core::slide::mutation::pb::ResourceType_video:
        *data->add_attachmentmappings() = Mapping(resource->src(), "Video");
        break;
      // Resources of other types are left out even when a page references them.
      default:
        break;
    }
  }
  // `data` is attached only here, so an earlier failure or an empty result leaves the context's
  // data as it was.
  if (data->imagemappings_size() > 0 || data->attachmentmappings_size() > 0) ctx->data = data;
  return {};
}

}  // namespace brevane::docs::converter::slide::command
