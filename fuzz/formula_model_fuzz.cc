// Formula models come from model files as well as from parsed text: a model of any parts, with
// offsets anywhere in 32 bits and ids that name nothing, must print without a crash to text that
// the parser reads (or keeps whole), and the A1 readers must take any text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/formula_text.h"
#include "collab/core/sheet/formula/testing/sheet_list_source.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace formula = brevane::docs::core::sheet::formula;
namespace formula_model = brevane::docs::core::sheet::formula_model;
namespace model = brevane::docs::model;

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Int() {
    // Small offsets mostly, and now and then one near the ends of 32 bits.
    const uint8_t kind = Byte();
    if (kind < 200) return static_cast<int32_t>(Byte()) - 128;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
    int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string Text() {
    const size_t length = Byte() % 12;
    std::string text;
    for (size_t i = 0; i < length && !empty(); ++i) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const char* const kSheets[] = {"", "id-Sheet1", "id-My Sheet", "id-Gone", "#REF!", "id-S3"};

std::string SheetId(Reader& in) { return kSheets[in.Byte() % std::size(kSheets)]; }

void ReadA1(std::string_view text) {
  (void)formula::IsCellName(text);
  (void)formula::IsRangeName(text);
  (void)formula::IsColRangeName(text);
  (void)formula::IsRowRangeName(text);
  (void)formula::IsSheetNameNeedAddSingleQuote(text);
  (void)formula::SplitWithNameDelimiter(text);
  (void)formula::GetRangePositionByRangeName(text);
  (void)formula::GetRowPositionByRowName(text);
  (void)formula::GetColPositionByColName(text);
  (void)formula::GetCellGridRange(text, "s");
  // A cell name, its sheet prefix dropped, reads as a cell of the sheet.
  const size_t bang = text.find('!');
  const std::string_view bare = bang == std::string_view::npos ? text : text.substr(bang + 1);
  const formula::CellPosition cell = formula::GetCellPositionByCellName(bare);
  if (formula::IsCellName(text) &&
      (cell.row < 0 || cell.col < 0 || cell.row >= 1048576 || cell.col >= 16384)) {
    std::abort();
  }
  (void)formula_model::Range2CellRangeWithFixedInfo(text, 3, 3, "id-Sheet1");
}

}  // namespace

// The parser logs each sheet name that names no sheet: millions of inputs would spend more time on
// these logs than on the formulas.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brevane::docs::SetLogEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadA1(std::string_view(reinterpret_cast<const char*>(data), size));

  Reader in(data, size);
  model::CTFormulaModel model;
  while (!in.empty() && model.formula_part_list_size() < 64) {
    model::CTFormulaItem& part = *model.add_formula_part_list();
    switch (in.Byte() % 4) {
      case 0:
        part.mutable_part_str()->set_value(in.Text());
        break;
      case 1: {
        model::CTFormulaRangeInfo& range = *part.mutable_range_info();
        range.mutable_start_row_index()->set_value(in.Int());
        range.mutable_start_col_index()->set_value(in.Int());
        range.mutable_end_row_index()->set_value(in.Int());
        range.mutable_end_col_index()->set_value(in.Int());
        const uint8_t flags = in.Byte();
        range.mutable_is_row()->set_value(flags & 1);
        range.mutable_is_col()->set_value(flags & 2);
        range.mutable_is_start_row_relative()->set_value(flags & 4);
        range.mutable_is_start_col_relative()->set_value(flags & 8);
        range.mutable_is_end_row_relative()->set_value(flags & 16);
        range.mutable_is_end_col_relative()->set_value(flags & 32);
        range.mutable_is_invalid_cell_range_reference()->set_value(flags & 64);
        range.mutable_start_sheet_id()->set_value(SheetId(in));
        range.mutable_end_sheet_id()->set_value(SheetId(in));
        break;
      }
      case 2:
        part.mutable_defined_name_info()->mutable_id()->set_value(in.Byte() % 2 ? "n1" : "n9");
        break;
      default:
        break;
    }
  }
  formula::SheetListSource source({"Sheet1", "My Sheet", "S3"});
  const int64_t row = in.Int();
  const int64_t col = in.Int();
  for (const auto type :
       {formula_model::FormulaSerializeType::kModel, formula_model::FormulaSerializeType::kXlsx}) {
    const std::string text = formula_model::FormulaModel2String(
        model, row, col,
        [&source](const std::string& id) { return source.GetSheetNameBySheetId(id); },
        [&source](const std::string& id) {
          return id == "n1" ? source.GetDefinedNameByName("rate") : nullptr;
        },
        type);
    (void)formula_model::String2FormulaModel(text, 0, 0, "id-Sheet1", &source,
                                             formula::ParseType::kCell);
  }
  (void)formula_model::SerializeFormulaModel(&model);
  return 0;
}
