// One structural change of a workbook as the formula managers see it: rows or columns inserted or
// deleted, a band of whole rows or columns moved, or a sheet inserted, deleted or moved. Records
// are built on the caller's stack and read during the call only.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace brevane::docs::core::sheet::formula {

enum class FormulaMutationType : int32_t {
  kInsertDimension = 0,
  kDeleteDimension = 1,
  kMapRange = 2,
  kInsertSheet = 5,
  kDeleteSheet = 6,
  kMoveSheet = 7,
};

// The values of model::STDimensionType.
enum class DimensionKind : int32_t { kRows = 1, kCols = 2 };

// Rows or columns `index` .. `index` + `count` - 1 of `sheet_id`, inserted or deleted.
struct DimensionMutationData {
  int32_t index = 0;
  int32_t count = 0;
  std::string sheet_id;
  DimensionKind dimension = DimensionKind::kRows;
};
struct InsertDimensionMutationData : DimensionMutationData {
  static constexpr FormulaMutationType kType = FormulaMutationType::kInsertDimension;
};
struct DeleteDimensionMutationData : DimensionMutationData {
  static constexpr FormulaMutationType kType = FormulaMutationType::kDeleteDimension;
};

// A band of whole rows (src_start_row .. src_end_row to dest_row) or, when dest_row is -1, of
// whole columns, moved within one sheet.
struct MapRangeMutationData {
  static constexpr FormulaMutationType kType = FormulaMutationType::kMapRange;
  std::string sheet_id;
  int32_t dest_row = -1;
  int32_t src_start_row = 0;
  int32_t src_end_row = 0;
  int32_t dest_col = -1;
  int32_t src_start_col = 0;
  int32_t src_end_col = 0;
};

struct InsertSheetMutationData {
  static constexpr FormulaMutationType kType = FormulaMutationType::kInsertSheet;
  std::string sheet_id;
  int32_t index = -1;  // the new sheet's position
};

struct DeleteSheetMutationData {
  static constexpr FormulaMutationType kType = FormulaMutationType::kDeleteSheet;
  std::string sheet_id;
};

// Names no sheet of its own: GetAffectedSheetId answers the empty text.
struct MoveSheetMutationData {
  static constexpr FormulaMutationType kType = FormulaMutationType::kMoveSheet;
  int32_t index = 0;  // the moved sheet's position after the move
};

using FormulaMutation =
    std::variant<InsertDimensionMutationData, DeleteDimensionMutationData, MapRangeMutationData,
                 InsertSheetMutationData, DeleteSheetMutationData, MoveSheetMutationData>;

inline FormulaMutationType GetMutationType(const FormulaMutation& mutation) {
  return std::visit([](const auto& record) { return record.kType; }, mutation);
}

inline std::string GetAffectedSheetId(const FormulaMutation& mutation) {
  return std::visit(
      [](const auto& record) -> std::string {
        if constexpr (requires { record.sheet_id; }) {
          return record.sheet_id;
        } else {
          return {};
        }
      },
      mutation);
}

}  // namespace brevane::docs::core::sheet::formula
