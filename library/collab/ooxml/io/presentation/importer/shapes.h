// The shapes of a page's shape tree as slide mutations: one walk over the tree, with a handler for
// each kind of shape element. Within a page the shapes come in document order, each group after its
// children; a shape's own mutations are its add-shape, set-shape-properties and transform
// mutations, then its text.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/slide/mutation/pb/shape_mutation_data.pb.h"
#include "collab/ooxml/context/import_context.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::ooxml::importer::slide {

// The ids given out on one page.
using UsedIds = std::set<std::string>;

// What a shape packer makes of one shape, to be appended in this order.
struct PackMutationResult {
  std::string assigned_id;
  core::slide::mutation::pb::AddShapeMutationData add_shape;
  core::slide::mutation::pb::SetShapePropertiesMutationData set_properties;
  std::optional<core::slide::mutation::pb::TransformShapeMutationData> transform;
  core::MutationList text_mutations;

  void AppendTo(core::MutationList& mutations);
};

// `id`, or a new id when the page has given it out already; either way recorded as used.
std::string GetUnRepeatedShapeId(const PartContext& context, std::string id, UsedIds& used);

// The global id of a shape whose p:cNvPr has the local `id`, unique on its page.
std::string ShapeIdOf(const PartContext& context, std::string_view local_id, UsedIds& used);

PackMutationResult PackShapeToMutations(const PartContext& context, const std::string& page_id,
                                        const model::CTShapePml& shape, UsedIds& used);

// A picture's add-shape, set-shape-properties and transform mutations. `shape_id`, when not empty,
// is taken as it stands; otherwise the picture's own id, made unique on the page.
PackMutationResult PackPicToMutations(const PartContext& context, const std::string& page_id,
                                      const model::CTPicturePml& picture, UsedIds& used,
                                      const std::string& shape_id);

// The text of a text body as one insert-text mutation, its paragraph, run and field properties as
// set-text-properties mutations, and its body properties. Positions are UTF-16 code units of the
// text inserted: U+000D ends each paragraph, U+000B is a line break, and U+0013 and U+0015 enclose
// a field's text.
core::MutationList PackTextBodyMutations(const std::string& page_id, const std::string& shape_id,
                                         const model::CTTextBody& body, uint32_t column,
                                         uint32_t row);

// The add-shape mutation of a table, completed from `add_shape`, then per cell in row-major order
// its properties and text, then the row heights, the column widths and the merged areas. Spans are
// cut at the table's edge; a row's cells past the first row's count are not read.
void PackTableToMutations(core::slide::mutation::pb::AddShapeMutationData& add_shape,
                          const std::string& page_id, const std::string& shape_id,
                          const model::CTTableDmlA& table, core::MutationList& mutations);

// Sets the prepared add-shape mutation's kind to chart and appends it, then the chart mutations of
// the chart part that `reference` names, as the cache keeps it: its properties with its chart and
// colour styles and its embedded workbook as a resource, then per plot its sub-chart with the axes
// that it uses. A chart part that the cache lacks leaves an empty chart.
void PackChartToMutations(const PartContextPtr& context,
                          core::slide::mutation::pb::AddShapeMutationData& add_shape,
                          const std::string& page_id, const std::string& shape_id,
                          const model::CTRelId& reference, core::MutationList& mutations);

// The mutations of the shapes of a page's p:spTree; records the page's shape-tree id and the ids
// of its shapes in the cache. Fails, with 14005, for groups nested deeper than the model holds.
ErrorOr<core::MutationList> WalkShapeTree(const PartContextPtr& context,
                                          const std::shared_ptr<ImportContext>& import_context,
                                          const std::string& page_id, const TreeNodePtr& tree);

}  // namespace brevane::docs::ooxml::importer::slide
