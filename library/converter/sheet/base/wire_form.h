// A check of stored messages that reads the common forms of a sheet's cells without a parse: a
// large sheet is checked to read before it is applied, cell by cell, and a parse builds each
// cell's messages only to drop them.
#pragma once

#include <string_view>

namespace brevane::docs::converter::sheet {

// The messages that the check knows.
enum class WireForm {
  kPosition,  // A CellDeltaAtPosition.
  kFormula,   // A CTCellFormulaZuds.
};

// True only when `bytes` surely parse as a message of `form`: every record a field of the message
// that holds numbers (no text, which a parse checks to be UTF-8) or a message that does, with the
// wire type of its kind, each varint and size complete, each tag at most two bytes. False leaves
// the answer to a parse, which reads every other form as well.
bool HasWireForm(std::string_view bytes, WireForm form);

}  // namespace brevane::docs::converter::sheet
