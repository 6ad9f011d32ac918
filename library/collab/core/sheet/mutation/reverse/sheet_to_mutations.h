// A worksheet as the mutations that build it again. Applied in order to a workbook that holds a
// freshly inserted empty sheet of the same id, row count and column count, they give it back its
// metadata, cells, merges, row and column properties, conditional formats, drawings, filter, pivot
// tables, custom sheet views, comment anchors, tables and the workbook ranges that lie on it. The
// undo of a sheet deletion is an insert followed by this list. Stores keyed by id are walked in
// the order of their ids, so one workbook always gives the same list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/object/workbook_range.h"

namespace brevane::docs::core::sheet {

class Worksheet;

// Reads the workbook and the worksheet; changes nothing. Used for one Convert call.
class SheetToMutationsConverter {
 public:
  SheetToMutationsConverter(std::shared_ptr<Workbook> workbook,
                            std::shared_ptr<Worksheet> worksheet);

  Mutations Convert() const;

  Mutations GenerateAddWorkbookRangeMutationsByType(model::STWorkbookRangeType type) const;
  std::shared_ptr<Mutation> GenerateSetSheetMetadataMutation() const;
  std::shared_ptr<Mutation> GenerateSetRangeMutation() const;
  Mutations GenerateMergeCellsMutations() const;
  std::shared_ptr<Mutation> GenerateSetDimensionPropertiesMutation() const;
  Mutations GenerateAddConditionalFormattingMutations() const;
  Mutations GenerateDrawingRelatedMutations() const;
  Mutations GenerateFilterRelatedMutations() const;
  Mutations GeneratePivotTableRelatedMutations() const;
  Mutations GenerateCustomSheetViewRelatedMutations() const;
  // What a deletion also takes with the sheet: the comment groups anchored on it, and its tables
  // with the styles that no table of another sheet uses.
  Mutations GenerateCommentMutations() const;
  Mutations GenerateTableRelatedMutations() const;

 private:
  GridRange WholeSheet() const;

  std::shared_ptr<Workbook> workbook_;
  std::shared_ptr<Worksheet> worksheet_;
};

Mutations ConvertSheetToMutations(std::shared_ptr<Workbook> workbook,
                                  std::shared_ptr<Worksheet> worksheet);

// The stored cells of `range`, row by row, as one set-range mutation with its own value and style
// tables holding exactly what those cells use; null when the range holds no stored cell.
std::shared_ptr<SetRangeMutation> BuildSetRangeMutation(std::shared_ptr<const Worksheet> worksheet,
                                                        const GridRange& range);

// The workbook range ids of a chart's data, in field order; empty for a null chart.
std::vector<std::string> GetAllDataRangeIdsFromChart(
    std::shared_ptr<const model::CTChartDataZu> chart);

}  // namespace brevane::docs::core::sheet
