/*
 * Translates an error between its text, its kind in the formula engine, and the code and message
 * id that the model stores, by lookup in constant tables. kErrorTexts joins texts and codes,
 * kKinds leads from a kind to its code and message id, and kKindOfMessage and kKindOfCode lead
 * back. A code is coarser than a kind: kind 10 is stored as code 13 with message id 10, and code
 * 13 alone reads back as 9.
 */
#include "collab/core/sheet/formula/error_code.h"

#include <array>
#include <string_view>

namespace brevane::docs::core::sheet::formula {
namespace {

// `error` is the one kind that a text reads as, though others may print it: "#NUM!" gives 1, and
// kind 39 prints "#NUM!" too.
struct ErrorText {
  std::string_view text;
  int32_t error;
  int32_t code;
  bool in_files;  // SpreadsheetML spells it, and spreadsheet programs read it
};

// Each model code has at most one text, so the table reads both ways. The codes without a text
// (10, 12 to 17) are the model's own and no file format spells them.
constexpr ErrorText kErrorTexts[] = {
    {"#NULL!", 6, 2, true},
    {"#DIV/0!", 2, 3, true},
    {"#VALUE!", 4, 4, true},
    {"#REF!", 5, 5, true},
    {"#NAME?", 7, 6, true},
    {"#NUM!", 1, 7, true},
    {"#N/A", 3, 8, true},
    {"#ERROR!", 9, 1, false},
    {"#SPILL!", 8, 9, false},
    {"#GETTING_DATA", 15, 11, true},
    {"#VIEW_ERROR!", 18, 18, false},
};

// What a file holds for a code that it cannot spell.
constexpr std::string_view kUnspelledFileText = "#VALUE!";

struct KindRow {
  int32_t code;
  int32_t message_id;
};

// By kind, 0 to 50.
constexpr std::array<KindRow, 51> kKinds = {{
    {1, 0},  {7, 0},   {3, 16}, {8, 0},   {4, 0},   {5, 0},  {2, 0},  {6, 0},  {9, 0},
    {1, 0},  {13, 10}, {4, 0},  {15, 13}, {14, 12}, {4, 0},  {11, 0}, {5, 0},  {17, 0},
    {18, 0}, {1, 8},   {1, 9},  {1, 0},   {1, 1},   {16, 2}, {16, 3}, {16, 4}, {16, 5},
    {16, 6}, {16, 7},  {1, 14}, {1, 15},  {1, 0},   {1, 0},  {4, 0},  {4, 0},  {4, 0},
    {4, 0},  {1, 20},  {4, 28}, {7, 30},  {7, 31},  {7, 32}, {7, 33}, {1, 26}, {7, 34},
    {4, 27}, {8, 29},  {4, 18}, {4, 19},  {8, 24},  {7, 25},
}};

// By message id, 1 to 34 (index 0 unused: the code decides then).
constexpr std::array<int32_t, 35> kKindOfMessage = {
    0,  22, 23, 24, 25, 26, 27, 28, 19, 20, 10, 9,  13, 12, 29, 30, 2,  7,
    47, 48, 37, 33, 34, 36, 49, 50, 43, 45, 38, 46, 39, 40, 41, 42, 44,
};

// By code, 0 to 18 (0 and 1 give 9).
constexpr std::array<int32_t, 19> kKindOfCode = {
    9, 9, 6, 2, 4, 5, 7, 1, 3, 8, 9, 15, 9, 9, 9, 9, 24, 17, 18,
};

// The pointer leads into the constant table and stays valid; null means that the text is not
// listed.
const ErrorText* FindText(std::string_view text) {
  for (const ErrorText& row : kErrorTexts) {
    if (row.text == text) return &row;
  }
  return nullptr;
}

}  // namespace

FormulaError GetFormulaError(const std::string& text) {
  const ErrorText* row = FindText(text);
  return FormulaError{row == nullptr ? 0 : row->error};
}

STErrorCode GetSTErrorCode(const std::string& text) {
  const ErrorText* row = FindText(text);
  return STErrorCode{row == nullptr ? 1 : row->code};
}

STErrorCode GetSTErrorCode(FormulaError error) {
  // The check also keeps the index inside kKinds.
  if (error < 1 || error > kLastFormulaError) return STErrorCode{1};
  return STErrorCode{kKinds[error].code};
}

std::string GetErrorStr(STErrorCode code) {
  for (const ErrorText& row : kErrorTexts) {
    if (row.code == code) return std::string(row.text);
  }
  return {};
}

// Kind 0, no error, has code 1 as well and prints "#ERROR!", so test for an error before asking
// for its text.
std::string GetErrorStr(const FormulaError& error) { return GetErrorStr(GetSTErrorCode(error)); }

// The view is of a string literal, so it outlives the call.
std::string_view GetFileErrorText(STErrorCode code) {
  for (const ErrorText& row : kErrorTexts) {
    if (row.code == code && row.in_files) return row.text;
  }
  return kUnspelledFileText;
}

STErrorCode GetSTErrorCodeOfFileText(std::string_view text) {
  const ErrorText* row = FindText(text);
  return STErrorCode{row == nullptr || !row->in_files ? 1 : row->code};
}

std::string GetWrittenErrorStr(FormulaError error) {
  const STErrorCode code = GetSTErrorCode(error);
  std::string text = GetErrorStr(code);
  // Code 13 has no text of its own and becomes "#VALUE!"; code 1 keeps "#ERROR!", which a file
  // would not.
  if (text.empty()) text = GetFileErrorText(code);
  return text;
}

model::STFormulaErrorMessageId GetSTErrorHelperMessageId(FormulaError error) {
  if (error < 2 || error > kLastFormulaError) return model::STFormulaErrorMessageId_PBDEFAULT;
  return static_cast<model::STFormulaErrorMessageId>(kKinds[error].message_id);
}

FormulaError ConvertToFormulaError(STErrorCode code) {
  if (code < 2 || code > 18) return kGenericError;
  return FormulaError{kKindOfCode[code]};
}

FormulaError ConvertToFormulaError(const FormulaErrorOption& option) {
  const int32_t id = option.message_id;
  // Without a message id the detail is gone: code 8 alone gives 3, code 8 with message id 24 gives
  // 49.
  if (id == 0) return ConvertToFormulaError(option.error_code);
  if (id < 1 || id > 34) return kGenericError;
  return FormulaError{kKindOfMessage[id]};
}

}  // namespace brevane::docs::core::sheet::formula
