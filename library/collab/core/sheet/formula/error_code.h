// Formula error values: the detailed error kinds of the formula engine, their display texts and the
// two fields in which the model stores an error (a cell's error code and a message id).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/store/value_store.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

// 0 is no error; 1 to 50 are the detailed kinds. Several kinds share one display text and differ in
// the message shown with it.
enum FormulaError : int32_t {};

inline constexpr FormulaError kNoFormulaError{0};
inline constexpr FormulaError kNumError{1};
inline constexpr FormulaError kDivZeroError{2};
inline constexpr FormulaError kNotAvailableError{3};
inline constexpr FormulaError kValueError{4};
inline constexpr FormulaError kRefError{5};
inline constexpr FormulaError kNullError{6};
inline constexpr FormulaError kNameError{7};
inline constexpr FormulaError kSpillError{8};
inline constexpr FormulaError kGenericError{9};
inline constexpr FormulaError kLastFormulaError{50};

// An error in the model's terms, as a cell or an external value holds it.
struct FormulaErrorOption {
  STErrorCode error_code{1};
  model::STFormulaErrorMessageId message_id = model::STFormulaErrorMessageId_PBDEFAULT;
  std::vector<std::string> args;  // the texts that fill the message
};

// Texts are compared byte for byte: "#n/a" and " #N/A" are no error texts.

// The kind of one of the eleven error texts, 0 for any other text.
FormulaError GetFormulaError(const std::string& text);
// The model code of an error text; 1 (that of "#ERROR!", the error that names no kind) for any
// other text, which a newer program may have written for an error it knows.
STErrorCode GetSTErrorCode(const std::string& text);
// The model code of a kind; 1 ("#ERROR!") outside 1 to 50.
STErrorCode GetSTErrorCode(FormulaError error);
// The text of a kind's code; empty for the codes that have none.
std::string GetErrorStr(const FormulaError& error);
std::string GetErrorStr(STErrorCode code);
// The text of a kind wherever a text must stand for it, as in a pivot cache's items: that of its
// code, or for the codes that have none that of GetFileErrorText, so that it never reads back as
// another error.
std::string GetWrittenErrorStr(FormulaError error);

// A cell error in SpreadsheetML. Files spell the errors of codes 2 to 8 and 11 alone. The others,
// "#ERROR!", "#SPILL!", "#VIEW_ERROR!" and the codes without a text, are written "#VALUE!", the
// error that a spreadsheet program reads for them; so they come back as code 4.
std::string_view GetFileErrorText(STErrorCode code);
// The code of a file's error text: one of the eight above, else 1 ("#ERROR!").
STErrorCode GetSTErrorCodeOfFileText(std::string_view text);
// The message shown with a kind; 0 (none) for most.
model::STFormulaErrorMessageId GetSTErrorHelperMessageId(FormulaError error);

// The kind that a code alone stands for; 9 outside 2 to 18.
FormulaError ConvertToFormulaError(STErrorCode code);
// The kind of a code and message id together: the message id decides when it is set; 9 for a
// message id outside 0 to 34.
FormulaError ConvertToFormulaError(const FormulaErrorOption& option);

}  // namespace brevane::docs::core::sheet::formula
