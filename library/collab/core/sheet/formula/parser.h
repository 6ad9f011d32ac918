// The formula parser: formula text in, the formula's nodes out in reverse-Polish order (every
// operator or function node after the nodes of its operands, each carrying its operand count).
// References are resolved to sheet ids through a data source; a name of no sheet becomes an
// invalid reference and a reference past the edge of the sheet the "#NAME?" error, neither of which
// fails the parse.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bedrock/error/error.h"
#include "bedrock/error/error_or.h"
#include "bedrock/limits/limits.h"
#include "collab/core/sheet/formula/ast_node.h"
#include "collab/core/sheet/formula/scanner.h"
#include "collab/core/sheet/workbook/defined_name.h"

namespace brevane::docs::core::sheet::formula {

// What the parser asks of a workbook. Sheets are named by their display names and ids; lists are in
// workbook order.
class SupportedParseDataSource {
 public:
  virtual ~SupportedParseDataSource() = default;

  // The sheets from one to the other, both included, whichever comes first.
  virtual std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first_id,
                                                             const std::string& second_id) = 0;
  virtual std::vector<std::string> GetSheetNames() = 0;
  virtual std::optional<std::string> GetSheetNameBySheetId(const std::string& id) = 0;
  virtual std::optional<std::string> GetSheetIdBySheetName(const std::string& name) = 0;
  // Null when the workbook has no defined name of that text.
  virtual std::shared_ptr<const DefinedName> GetDefinedNameByName(
      const std::string& name) const = 0;
};

// A data source over any object with the same five questions, such as DefinedNameParseDataSource.
template <typename Source>
class ParseDataSourceOf : public SupportedParseDataSource {
 public:
  explicit ParseDataSourceOf(const Source& source) : source_(source) {}

  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first_id,
                                                     const std::string& second_id) override {
    return source_.GetSheetIdsAmongTwoSheets(first_id, second_id);
  }
  std::vector<std::string> GetSheetNames() override { return source_.GetSheetNames(); }
  std::optional<std::string> GetSheetNameBySheetId(const std::string& id) override {
    return source_.GetSheetNameBySheetId(id);
  }
  std::optional<std::string> GetSheetIdBySheetName(const std::string& name) override {
    return source_.GetSheetIdBySheetName(name);
  }
  std::shared_ptr<const DefinedName> GetDefinedNameByName(const std::string& name) const override {
    return source_.GetDefinedNameByName(name);
  }

 private:
  const Source& source_;
};

// 0: ordinary and shared cell formulas; 1: array and data-table formulas, conditional formats and
// defined names.
enum class ParseType : int32_t { kCell = 0, kOther = 1 };

inline constexpr ErrorConst kCannotParseFormula{12502, "parse failed"};

// The longest formula text, in bytes after FixFormulaStr.
inline constexpr size_t kMaxFormulaLength = limits::kMaxFormulaBytes;

// The text that Parse scans: one leading "=" dropped, then white space at both ends.
std::string FixFormulaStr(const std::string& formula);

// An A1 cell and an A1 range; a flag is true where the coordinate was written without "$".
struct CellPosition {
  int32_t row = 0;
  int32_t col = 0;
  std::string sheet_id;
  bool is_col_relative = true;
  bool is_row_relative = true;
};

struct RangePosition {
  int32_t row_start = 0;
  int32_t row_end = 0;  // inclusive
  int32_t col_start = 0;
  int32_t col_end = 0;  // inclusive
  std::string sheet_id;
  bool is_row_start_relative = true;
  bool is_row_end_relative = true;
  bool is_col_start_relative = true;
  bool is_col_end_relative = true;
};

RangePosition TransformCellPositionToRangePosition(const CellPosition& cell);

// The sheets of a sheet prefix such as "Sheet1!", "'It''s'!" or "Sheet1:Sheet3!": names while the
// prefix is read, ids once resolved. Equal names stand for one sheet.
struct SheetSection {
  std::string start_sheet;
  std::string end_sheet;
};

// The names of a prefix, unquoted; two empty names for a text that is no prefix.
SheetSection GetSheetSection(const std::string& prefix);

// Marking static sub-expressions, whose value does not depend on the cell that holds the formula:
// each gets a "HOTCODE" function node of one argument right after its root.
struct ParseOptimizeOption {
  bool enabled = false;
  bool relative_col_static = false;  // a reference with a relative column still counts as static
  bool relative_row_static = false;  // the same for a relative row
};

// False for the functions and operators whose calls are never marked static: "@", "OP_AT", ROW,
// COLUMN, NOW, RAND, RANDBETWEEN, STOCK, IMPORTRANGE, INDIRECT, TRANSLATE, QRCODE.
bool IsFunctionNeedOptimize(std::string_view name);
// Whether one operand root counts as static: a "HOTCODE" marker, a literal, a name, or a reference
// whose relative coordinates the options let count as static. Calls and operators are static only
// through their marker.
bool IsStaticNode(const BaseNode& node, const ParseOptimizeOption& options);

// The state of one parse. Lives on its caller's stack; Parse may be called again.
class Parser {
 public:
  // `data_source` is not owned and must outlive the parser.
  explicit Parser(SupportedParseDataSource* data_source) : data_source_(data_source) {}

  // The nodes of `formula`, written on sheet `sheet_id`, or kCannotParseFormula for an empty or
  // too long text or one that is no formula.
  ErrorOr<std::vector<BaseNodePtr>> Parse(const std::string& formula, const std::string& sheet_id,
                                          ParseType type);

  // The tokens of the text itself, without FixFormulaStr.
  std::vector<Token> Tokenize(const std::string& formula) const;

  void set_allow_internal_function(bool allow) { allow_internal_function_ = allow; }
  void set_limit_formula_length(bool limit) { limit_formula_length_ = limit; }
  void set_optimize_option(const ParseOptimizeOption& option) { optimize_option_ = option; }
  // Whether 0 divided by a product of "range = value" conditions becomes one FASTCOMBINESEARCH
  // call of the ranges and values. Off by default.
  void set_enable_template_replace(bool enable) { enable_template_replace_ = enable; }

  // The sheets that the last parse's references over spans of sheets named.
  const std::unordered_set<std::string>& three_dimension_sheet_ids() const {
    return three_dimension_sheet_ids_;
  }

 private:
  friend class Grammar;

  SupportedParseDataSource* data_source_;
  ParseType parse_type_ = ParseType::kOther;
  bool allow_internal_function_ = false;
  bool limit_formula_length_ = true;
  bool enable_template_replace_ = false;
  ParseOptimizeOption optimize_option_;
  std::string sheet_id_;
  std::unordered_set<std::string> three_dimension_sheet_ids_;
};

}  // namespace brevane::docs::core::sheet::formula
